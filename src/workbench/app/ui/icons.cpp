// The pictures, kept in the source as pixel maps.
#include "workbench/app/ui/icons.h"

#include <QPixmap>

#include <map>

// clang-format off
#include "workbench/app/ui/icons/application.xpm"
#include "workbench/app/ui/icons/breakpoint.xpm"
#include "workbench/app/ui/icons/breakpointtest.xpm"
#include "workbench/app/ui/icons/compile.xpm"
#include "workbench/app/ui/icons/copy.xpm"
#include "workbench/app/ui/icons/cut.xpm"
#include "workbench/app/ui/icons/deletebreakpoints.xpm"
#include "workbench/app/ui/icons/download.xpm"
#include "workbench/app/ui/icons/endtest.xpm"
#include "workbench/app/ui/icons/find.xpm"
#include "workbench/app/ui/icons/monitor.xpm"
#include "workbench/app/ui/icons/new.xpm"
#include "workbench/app/ui/icons/nextbookmark.xpm"
#include "workbench/app/ui/icons/open.xpm"
#include "workbench/app/ui/icons/output.xpm"
#include "workbench/app/ui/icons/paste.xpm"
#include "workbench/app/ui/icons/previousbookmark.xpm"
#include "workbench/app/ui/icons/print.xpm"
#include "workbench/app/ui/icons/redo.xpm"
#include "workbench/app/ui/icons/removebookmarks.xpm"
#include "workbench/app/ui/icons/resume.xpm"
#include "workbench/app/ui/icons/runtocursor.xpm"
#include "workbench/app/ui/icons/save.xpm"
#include "workbench/app/ui/icons/stepinto.xpm"
#include "workbench/app/ui/icons/stepover.xpm"
#include "workbench/app/ui/icons/togglebookmark.xpm"
#include "workbench/app/ui/icons/undo.xpm"
// clang-format on

namespace workbench::icons {
namespace {

// Turns pixel maps compiled into the program into icons, on request. The table pairs a command's
// id with its pixel map, and `ofCommand` looks the id up there, while `application` goes straight
// to its own picture and needs no entry. The table holds bare pointers to the arrays, not pixmaps,
// because it is built before `main` and a QPixmap needs the application object to exist first. An
// id listed twice would keep its first picture, without any error.
const std::map<CommandId, const char* const*> kCommandPictures = {
    {command::kBreakpointTest, breakpointtest_xpm},
    {command::kCompile, compile_xpm},
    {command::kCopy, copy_xpm},
    {command::kCut, cut_xpm},
    {command::kDeleteAllBreakpoints, deletebreakpoints_xpm},
    {command::kDownload, download_xpm},
    {command::kEndTest, endtest_xpm},
    {command::kFileNew, new_xpm},
    {command::kFileOpen, open_xpm},
    {command::kFileSave, save_xpm},
    {command::kFindReplace, find_xpm},
    {command::kMonitor, monitor_xpm},
    {command::kNextBookmark, nextbookmark_xpm},
    {command::kOutputBar, output_xpm},
    {command::kPaste, paste_xpm},
    {command::kPreviousBookmark, previousbookmark_xpm},
    {command::kPrint, print_xpm},
    {command::kRedo, redo_xpm},
    {command::kRemoveAllBookmarks, removebookmarks_xpm},
    {command::kResume, resume_xpm},
    {command::kRunToCaret, runtocursor_xpm},
    {command::kStepInto, stepinto_xpm},
    {command::kStepOver, stepover_xpm},
    {command::kToggleBookmark, togglebookmark_xpm},
    {command::kToggleBreakpoint, breakpoint_xpm},
    {command::kUndo, undo_xpm},
};

} // namespace

// Builds a new icon at each call, so a caller that wants it often should keep the result.
QIcon application()
{
    return QIcon(QPixmap(application_xpm));
}

// May be called with any id: `kCopy` gives the picture in `copy_xpm`, and an id outside the table
// gives a null icon.
QIcon ofCommand(CommandId id)
{
    // `find` makes a missing id an ordinary outcome, where `at` would throw.
    const auto found = kCommandPictures.find(id);
    // The end iterator must be ruled out before `second` is read. The pixmap is decoded from the
    // text of the pixel map here, not when the program starts.
    return found == kCommandPictures.end() ? QIcon() : QIcon(QPixmap(found->second));
}

} // namespace workbench::icons
