// The state behind the two progress displays, and the steps of the bar within one block.
#include "workbench/compile/progress.h"

#include "base/logging.h"
#include "langres/langres.h"

#include <optional>
#include <utility>

// Two progress states live for the whole program, one for a compile and one for a make, and they
// turn phase numbers into bar positions. Show fills the content and opens the display; the setters
// first pump the display's events and then redraw, so a cancel pressed meanwhile stops the redraw.
// advanceToPhase looks at both objects, moves the one whose phase state is active and answers
// whether the run may go on.
CMrvProgress theProgress;
CMrvMakeProgress theMakeProgress;

namespace {

constexpr langres::TextId kSourceLabel = 32027;
constexpr langres::TextId kBlockLabel = 32028;
constexpr langres::TextId kRemainingLabel = 32029;
constexpr langres::TextId kRemainingLines = 32030;
constexpr langres::TextId kMakeFileLabel = 32031;

/// For each phase that moves the bar, how many thirds of the block's lines then count as done.
constexpr std::optional<int32_t> kThirdsDone[] = {1, std::nullopt, 2, 3, std::nullopt};
constexpr int32_t kPhaseCount = std::size(kThirdsDone);

std::string percentText(int32_t percent)
{
    if (percent < 0)
        return "< 0%";
    return percent > 100 ? ">100%" : std::to_string(percent) + "%";
}

} // namespace

CMrvProgress::CMrvProgress() : Progress(kRemainingLabel, true) {}

void CMrvProgress::showRemainingLines(int32_t lines)
{
    SetText3(langres::format(kRemainingLines, lines));
}

CMrvMakeProgress::CMrvMakeProgress() : Progress(kMakeFileLabel, false) {}

namespace workbench {

void Progress::Show(std::string_view title)
{
    if (!isShown_) {
        // Everything starts afresh except the total bar, which keeps its last value when the
        // dialog is opened again.
        content_ = {.title = std::string(title),
                    .labels = {langres::text(kSourceLabel), langres::text(kBlockLabel), langres::text(thirdLabel_)},
                    .values = {},
                    .source = {},
                    .total = content_.total};
        forgetCancel();
        PhaseActive = false;
        isShown_ = true;
    }
    if (display_)
        display_->show(content_);
}

void Progress::Hide()
{
    // After a cancel the display is already closed, so this leaves Cancelled set and
    // advanceToPhase still answers false.
    if (isShown_)
        forgetCancel();
    if (hideEndsPhase_)
        PhaseActive = false;
    close();
}

void Progress::OnCancel()
{
    Cancelled = true;
    close();
}

void Progress::close()
{
    if (std::exchange(isShown_, false) && display_)
        display_->hide();
}

void Progress::LogAbortOnce()
{
    if (!std::exchange(AbortLogged, true))
        rgLogMRVMessage(catalogue::kCompileCancelled, RG_MRV_COMPONENTS::Driver, 0, 0);
}

void Progress::forgetCancel()
{
    Cancelled = false;
    AbortLogged = false;
}

bool Progress::pumpAndContinue()
{
    if (!isShown_ || !display_)
        return false;
    display_->pump();
    // Read after the pump, because the pump may have called OnCancel.
    return !Cancelled;
}

void Progress::setBar(ProgressBar& bar, int32_t percent)
{
    if (!pumpAndContinue())
        return;
    if (percent != kKeepPercent)
        bar = {percent, percentText(percent)};
    display_->update(content_);
}

void Progress::setValue(size_t line, std::string_view text)
{
    if (!pumpAndContinue())
        return;
    if (!text.empty())
        content_.values[line] = text;
    display_->update(content_);
}

bool advanceToPhase(uint32_t phase)
{
    if (phase >= kPhaseCount)
        return true;
    Progress& target = theProgress.PhaseActive ? static_cast<Progress&>(theProgress) : theMakeProgress;
    // Multiplied before dividing: with base 20 and share 30, phase 1 gives 20 + 30 * 2 / 5 = 32.
    if (target.PhaseActive)
        target.SetPercent(target.PhaseBase + target.PhaseShare * static_cast<int32_t>(phase + 1) / kPhaseCount);
    // RemainingLines itself stays unchanged: with 300 remaining and a block of 90, phase 2 shows
    // 300 - 90 * 2 / 3 = 240.
    if (theProgress.PhaseActive && kThirdsDone[phase])
        theProgress.showRemainingLines(theProgress.RemainingLines - theProgress.BlockLines * *kThirdsDone[phase] / 3);
    return !theProgress.Cancelled && !theMakeProgress.Cancelled;
}

} // namespace workbench
