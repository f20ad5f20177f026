// Message boxes whose texts may hold paths and names of any length.
#pragma once

#include <QMessageBox>

#include <cstdint>

namespace workbench {

/// Lets a run of characters that no line of the box could hold, such as a long path, wrap at any character where it
/// has no space, instead of running out of the box. What the box gives as its text, and copies, stays as it is.
void wrapLongRuns(QMessageBox& box);

/// A box of the kind of QMessageBox's static ones, with its long runs wrapped. Without a default button the box
/// chooses one. F1 in it shows the help of that context; without one, the help of the command that opened it.
QMessageBox::StandardButton showMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                           const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                           uint32_t helpContext = 0);

} // namespace workbench
