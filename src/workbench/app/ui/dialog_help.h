// F1 in a dialog asks for the dialog's own help, as its Help button does.
#pragma once

#include "workbench/commands/command_ids.h"

#include <cstdint>

class QDialogButtonBox;
class QObject;
class QPushButton;
class QWidget;

namespace workbench {

/// Every dialog of the program, wherever its focus is, answers F1 with a click on its Help button. One without asks for
/// its own help context; one without that too, for that of the command that opened it, and one opened by no command,
/// for the help of dialogs that have no context of their own, the contents. The answer lasts as long as the owner.
void answerHelpKeyInDialogs(QObject& owner);

/// The dialogs' help contexts: this number added to the dialog's resource.
inline constexpr uint32_t kDialogContexts = 0x20000;

/// The commands' help contexts: this number added to the command.
inline constexpr uint32_t kCommandHelpContexts = 0x10000;

constexpr uint32_t helpContextOfCommand(CommandId command)
{
    return kCommandHelpContexts + static_cast<uint32_t>(command);
}

/// The box that the link to the controller was lost, which a part of the help explains whatever command was running.
/// It has no resource: its context is a dialog's, past those of every resource.
inline constexpr uint32_t kLostControllerTopic = kDialogContexts + 0xFF01;
/// The download's question before it replaces a block that the controller holds, explained by the part on replacing
/// blocks and on the data blocks that take their start values again.
inline constexpr uint32_t kReplaceHeldBlockTopic = kDialogContexts + 0xFF02;

/// The box that refuses to close a window while a test with breakpoints runs in it, which the help on ending a test
/// explains whichever command, or the close button, asked for the close.
inline constexpr uint32_t kClosingDuringTestTopic = kDialogContexts + 0xFF03;

/// The question of Save As before it replaces another source, explained by the part on saving onto one rather than by
/// the top of the part on sources.
inline constexpr uint32_t kReplaceOpenSourceTopic = kDialogContexts + 0xFF04;

/// The help context of a dialog without a Help button, which F1 in it asks for.
void setHelpContext(QWidget& dialog, uint32_t context);

/// A button of a dialog that is its Help button without standing in a button box as one.
void markHelpButton(QPushButton& button);

/// Gives the Help button of the box its letter (Alt+H), which the box's own text lacks while OK and Cancel have theirs.
void letterHelpButton(QDialogButtonBox& buttons);

} // namespace workbench
