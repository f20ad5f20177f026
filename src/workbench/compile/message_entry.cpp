// Help and navigation for single entries.
#include "workbench/compile/message_entry.h"

#include "suite/catalogue/catalogue.h"
#include "workbench/app/user_interface.h"
#include "workbench/compile/message_list.h"

using namespace workbench;

namespace {

constexpr uint32_t kMessageListHelp = 131202;
constexpr uint32_t kSummaryHelp = 8192;

} // namespace

std::string workbench::shownText(const CErrEntry& entry)
{
    const bool isMessage = entry.GetKind() == MessageKind::Error || entry.GetKind() == MessageKind::Warning;
    // Headers, system lines and messages without a line stay as they are, and a text that already
    // holds its position does not get it twice.
    if (entry.GetEntryClass() != EntryClass::CompilerMessage || !isMessage || entry.GetLine() <= 0 ||
        catalogue::positionIn(entry.GetText()))
        return entry.GetText();
    return catalogue::positionText(entry.GetLine(), entry.GetColumn()) + entry.GetText();
}

bool CErrEntry::Show()
{
    // The owner is set when a list adds the entry; until then, as for a fresh clone, this answers
    // false.
    return owner_ && owner_->GoToSource(this);
}

bool CErrAscii::ShowHelp() const
{
    if (GetMessageNo() == 0) {
        user().showHelp(kMessageListHelp);
        return false;
    }
    // The help file is chosen by the whole number, the topic in it by the low 16 bits alone, so
    // the choice has to come first.
    if (!user().SelectHelpFile(GetMessageNo()))
        return false;
    user().showMessageHelp(static_cast<uint16_t>(GetMessageNo()), GetText());
    return true;
}

bool CErrSys::ShowHelp() const
{
    // A topic given to the line itself wins over the one for its kind.
    if (helpContext_) {
        user().showHelp(helpContext_);
        return false;
    }
    const bool isSummary = GetKind() == MessageKind::Summary;
    if (isSummary)
        user().SelectHelpFile(0);
    user().showHelp(isSummary ? kSummaryHelp : kMessageListHelp);
    return false;
}
