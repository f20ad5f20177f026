// The progress of a compile and of a make: what is shown, how far the present block reaches, and the cancel flags.
#pragma once

#include "workbench/compile/progress_display.h"

#include <string_view>

namespace workbench {

/// A percentage that leaves the bar as it is.
inline constexpr int32_t kKeepPercent = 0x7FFF;

/// Updates are ignored while nothing is shown, and so after a cancel.
class Progress {
public:
    /// Null shows nothing.
    void setDisplay(ProgressDisplay* display) { display_ = display; }

    void Show(std::string_view title);
    /// The compile's dialog also ends the phase state, so that a later make's phases move the make's dialog; the
    /// make's keeps it until the next make begins.
    void Hide();
    void SetPercent(int32_t percent) { setBar(content_.source, percent); }
    // An empty text leaves the line as it is.
    void SetText1(std::string_view text) { setValue(0, text); }
    void SetText2(std::string_view text) { setValue(1, text); }
    void SetText3(std::string_view text) { setValue(2, text); }

    void OnCancel();
    void LogAbortOnce();
    /// At the start of a run.
    void forgetCancel();

    // The block that is being compiled covers PhaseShare percent from PhaseBase on.
    bool PhaseActive = false;
    int32_t PhaseBase = 0;
    int32_t PhaseShare = 0;
    bool Cancelled = false;
    bool AbortLogged = false;
    /// Keys meant for the text were typed while the display was up: they reach the text after the run, which took the
    /// text as it was before them. Set by the display; cleared by whoever starts a run that tells of it.
    bool TypedOn = false;

protected:
    Progress(int32_t thirdLabel, bool hideEndsPhase) : thirdLabel_(thirdLabel), hideEndsPhase_(hideEndsPhase) {}
    void setBar(ProgressBar& bar, int32_t percent);

    ProgressContent content_;

private:
    void setValue(size_t line, std::string_view text);
    bool pumpAndContinue();
    void close();

    int32_t thirdLabel_;
    bool hideEndsPhase_;
    ProgressDisplay* display_ = nullptr;
    bool isShown_ = false;
};

/// Moves the bar to a phase of the present block. False when the run has been cancelled.
bool advanceToPhase(uint32_t phase);

} // namespace workbench

class CMrvProgress final : public workbench::Progress {
public:
    CMrvProgress();
    void showRemainingLines(int32_t lines);

    int32_t RemainingLines = 0;
    int32_t BlockLines = 0;
};

class CMrvMakeProgress final : public workbench::Progress {
public:
    CMrvMakeProgress();
    void SetTotalPercent(int32_t percent) { setBar(content_.total, percent); }
};

extern CMrvProgress theProgress;
extern CMrvMakeProgress theMakeProgress;
