// F1 in a dialog asks for the dialog's own help, as its Help button does.
#pragma once

class QDialogButtonBox;

namespace workbench {

/// The dialog of the buttons, wherever its focus is, answers F1 with a click on their Help button.
void answerHelpKey(QDialogButtonBox& buttons);

} // namespace workbench
