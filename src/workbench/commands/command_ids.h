// The numbers of the workbench's commands and status panes.
#pragma once

#include <cstdint>

namespace workbench {
using CommandId = int32_t;
}

namespace workbench::command {

// File
inline constexpr CommandId kFileNew = 0xE100;
// The hexadecimal numbers run up to 0xE801, which is 59393, and even the decimal ones from 32771
// on exceed a signed 16-bit integer. CommandId has 32 bits, so they stay positive; kept in an
// int16_t, 0xE101 (57601) would turn into -7935 and match no command.
inline constexpr CommandId kFileOpen = 0xE101;
inline constexpr CommandId kFileClose = 0xE102;
// The groups are sorted by subject, not by number: 32880 stands between 0xE102 and 0xE103. A range
// test from the first to the last number of a group can therefore take in commands of other
// groups; name the commands one by one instead.
inline constexpr CommandId kCloseAll = 32880;
inline constexpr CommandId kFileSave = 0xE103;
inline constexpr CommandId kFileSaveAs = 0xE104;
inline constexpr CommandId kObjectProperties = 32771;
inline constexpr CommandId kCompile = 32773;
inline constexpr CommandId kCompileSelection = 32876;
inline constexpr CommandId kPrintLayout = 32774;
inline constexpr CommandId kPrintSetup = 0xE106;
inline constexpr CommandId kPrint = 0xE107;
inline constexpr CommandId kPrintPreview = 0xE109;
// The next higher number in use is 0xE122, kCopy. Entries counted up from this one have 18
// numbers, 0xE110 to 0xE121, before they would run into it.
inline constexpr CommandId kFirstRecentObject = 0xE110;
inline constexpr CommandId kExit = 0xE141;

// Edit
inline constexpr CommandId kUndo = 0xE12B;
inline constexpr CommandId kRedo = 32784;
inline constexpr CommandId kCut = 0xE123;
inline constexpr CommandId kCopy = 0xE122;
inline constexpr CommandId kPaste = 0xE125;
inline constexpr CommandId kDeleteSelection = 32789;
inline constexpr CommandId kSelectAll = 32790;
inline constexpr CommandId kDeselect = 32791;
inline constexpr CommandId kFindReplace = 32795;
inline constexpr CommandId kGoToLine = 32794;
inline constexpr CommandId kPreviousError = 32796;
inline constexpr CommandId kNextError = 32797;
inline constexpr CommandId kToggleBookmark = 32881;
inline constexpr CommandId kNextBookmark = 32882;
inline constexpr CommandId kPreviousBookmark = 32883;
inline constexpr CommandId kRemoveAllBookmarks = 32884;

// Insert
inline constexpr CommandId kInsertCall = 32866;
inline constexpr CommandId kInsertOb = 32800;
inline constexpr CommandId kInsertFb = 32801;
inline constexpr CommandId kInsertFc = 32802;
inline constexpr CommandId kInsertDb = 32803;
// Stands with the other data block by subject, but its number follows kInsertFor, 32815. The
// numbers 32800 to 32804 do not cover it.
inline constexpr CommandId kInsertInstanceDb = 32816;
inline constexpr CommandId kInsertUdt = 32804;
inline constexpr CommandId kInsertConstants = 32805;
inline constexpr CommandId kInsertSourceComment = 32811;
inline constexpr CommandId kInsertBlockComment = 32812;
inline constexpr CommandId kInsertParameters = 32810;
inline constexpr CommandId kInsertIf = 32813;
inline constexpr CommandId kInsertCase = 32814;
inline constexpr CommandId kInsertFor = 32815;
inline constexpr CommandId kInsertWhile = 32806;
inline constexpr CommandId kInsertRepeat = 32807;

// Controller
inline constexpr CommandId kDownload = 32830;
// Its neighbour 32876 is kCompileSelection in the File group, so counting on from here leads to a
// command that compiles.
inline constexpr CommandId kDownloadSelection = 32875;
inline constexpr CommandId kCpuStatus = 32831;
inline constexpr CommandId kModuleState = 32832;
inline constexpr CommandId kCpuMode = 32833;
inline constexpr CommandId kCpuReset = 32834;
inline constexpr CommandId kCpuClock = 32835;
inline constexpr CommandId kEditCpu = 32872;
inline constexpr CommandId kOnlineAccess = 32877;

// Test
inline constexpr CommandId kEndTest = 32840;
inline constexpr CommandId kMonitor = 32841;
inline constexpr CommandId kBreakpointTest = 32842;
inline constexpr CommandId kToggleBreakpoint = 32844;
inline constexpr CommandId kDeleteAllBreakpoints = 32845;
inline constexpr CommandId kEditBreakpoints = 32847;
inline constexpr CommandId kResume = 32848;
inline constexpr CommandId kRunToCaret = 32849;
inline constexpr CommandId kStepOver = 32850;
// Not next to kStepOver: 32851 to 32853 belong to other test commands, so the stepping commands
// form no unbroken run.
inline constexpr CommandId kStepInto = 32865;
inline constexpr CommandId kTestOption1 = 32851;
inline constexpr CommandId kTestOption2 = 32852;
inline constexpr CommandId kCallEnvironment = 32853;
/// An entry of the test pane that does nothing, and is always there to choose.
inline constexpr CommandId kTestPaneEntry = 32843;
inline constexpr CommandId kDisplayOption = 32861;
inline constexpr CommandId kChooseRedundantCpu = 40224;

// View and options
inline constexpr CommandId kStandardToolBar = 0xE800;
inline constexpr CommandId kTestToolBar = 32860;
// Follows directly on the bookmark commands, 32881 to 32884, so a range over those must end before
// this number, which belongs to a tool bar.
inline constexpr CommandId kBookmarkToolBar = 32885;
inline constexpr CommandId kStatusBar = 0xE801;
inline constexpr CommandId kOutputBar = 40175;
inline constexpr CommandId kOptions = 32871;
inline constexpr CommandId kCrossReferences = 32873;
inline constexpr CommandId kFilterReferences = 32879;

// The message list
inline constexpr CommandId kGoToMessage = 40183;
inline constexpr CommandId kShowWarnings = 40191;
inline constexpr CommandId kErrorsBeforeWarnings = 40192;

// Window
inline constexpr CommandId kArrangeIcons = 0xE131;
inline constexpr CommandId kCascade = 0xE132;
inline constexpr CommandId kTileHorizontally = 0xE133;
inline constexpr CommandId kTileVertically = 0xE134;

// Help
inline constexpr CommandId kAbout = 0xE140;
// 0xE141, between kAbout and this one, is kExit. A range that starts at kAbout to catch the help
// commands would catch the exit as well.
inline constexpr CommandId kHelpContents = 0xE142;
inline constexpr CommandId kUsingHelp = 0xE144;
inline constexpr CommandId kContextHelp = 0xE145;
inline constexpr CommandId kHelp = 0xE146;
inline constexpr CommandId kDefaultHelp = 0xE147;
inline constexpr CommandId kLanguageHelp = 32896;
inline constexpr CommandId kFirstStepsHelp = 32897;

// Without a menu entry
inline constexpr CommandId kCloseTestPane = 2000;
/// Runs whenever the program falls idle.
inline constexpr CommandId kIdle = 2001;

// Status panes, which have an update handler only
inline constexpr CommandId kModePane = 33024;
// Panes share one set of numbers with the commands, so a new pane must differ from both. The panes
// lie between 33000 and 33024, in the gap that the commands leave from 32897 to 40175.
inline constexpr CommandId kCaretPane = 33010;
inline constexpr CommandId kEditModePane = 33000;
inline constexpr CommandId kModifiedPane = 33013;
inline constexpr CommandId kUserPane = 33014;

} // namespace workbench::command
