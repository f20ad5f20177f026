// The letter of a check box or radio button in a dialog sets it at once.
#pragma once

class QObject;

namespace workbench {

/// Alt with the underlined letter of a dialog's check box or radio button clicks it as the key comes, not a moment
/// later as the toolkit's animated press does, so that an Enter typed right after it closes the dialog with the new
/// state. The answer lasts as long as the owner.
void pressMnemonicsAtOnceInDialogs(QObject& owner);

} // namespace workbench
