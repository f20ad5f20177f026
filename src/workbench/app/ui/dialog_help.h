// F1 in a dialog asks for the dialog's own help, as its Help button does.
#pragma once

class QObject;
class QPushButton;

namespace workbench {

/// Every dialog of the program, wherever its focus is, answers F1 with a click on its Help button; one without asks
/// for the help of dialogs that have no context of their own, the contents. The answer lasts as long as the owner.
void answerHelpKeyInDialogs(QObject& owner);

/// A button of a dialog that is its Help button without standing in a button box as one.
void markHelpButton(QPushButton& button);

} // namespace workbench
