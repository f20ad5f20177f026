// A modal dialog or question that opens over the values of a test moves off them: the toolkit centres it over the
// main window, where it may hide every line that shows values, and the test would look ended.
#pragma once

class QObject;

namespace workbench {

/// For every modal dialog of the program, as long as the owner lasts. A dialog that its code placed stays where it is.
void keepValuesInSightOfDialogs(QObject& owner);

} // namespace workbench
