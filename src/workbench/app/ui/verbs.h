// What the suite does with an object for the user, as small dialogs on the project's data: the properties of an
// object, and the listing of a block or the description of a CPU.
#pragma once

class QWidget;

namespace workbench {

class WindowUser;

/// Installs the hook through which the suite's verbs show these dialogs.
void installVerbs(QWidget& parent, WindowUser& user);

} // namespace workbench
