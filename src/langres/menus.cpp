// The English menus and the tool bars.
#include "langres/menus.h"

namespace langres {
namespace {

// A menu tree laid out flat, in display order. The first number is the depth: 0 opens a menu of
// the bar, 1 is an entry in it, 2 an entry of a submenu. The second is the command. With command
// 0, an empty text is a separating line and any other text is the title of a submenu, which owns
// the deeper entries right after it: "&Bookmarks" at depth 1 owns the four entries at depth 2.
// Moving an entry past a title therefore moves it to another menu. The last string, where present,
// is the shortcut shown beside the text.
constexpr MenuItem kMain[] = {
    {0, 0, "&File"},
    {1, 0xE100, "&New...", "Ctrl+N"},
    {1, 0xE101, "&Open...", "Ctrl+O"},
    {1, 0xE102, "&Close", "Ctrl+F4"},
    {1, 32880, "Clos&e All"},
    {1, 0, ""},
    {1, 0xE103, "&Save", "Ctrl+S"},
    {1, 0xE104, "Save &As..."},
    {1, 32771, "P&roperties..."},
    {1, 0, ""},
    {1, 32773, "Co&mpile", "Ctrl+B"},
    {1, 32876, "Compile Se&lection..."},
    {1, 0, ""},
    {1, 32774, "Print La&yout..."},
    {1, 0xE106, "Print Set&up..."},
    {1, 0xE109, "Print Pre&view"},
    {1, 0xE107, "&Print...", "Ctrl+P"},
    {1, 0, ""},
    {1, 0xE110, "Recen&t Source"},
    {1, 0, ""},
    {1, 0xE141, "E&xit", "Ctrl+Q"},

    {0, 0, "&Edit"},
    {1, 0xE12B, "&Undo", "Ctrl+Z"},
    {1, 32784, "&Redo", "Ctrl+Y"},
    {1, 0, ""},
    {1, 0xE123, "Cu&t", "Ctrl+X"},
    {1, 0xE122, "&Copy", "Ctrl+C"},
    {1, 0xE125, "&Paste", "Ctrl+V"},
    {1, 32789, "&Delete"},
    {1, 0, ""},
    {1, 32790, "Select &All", "Ctrl+A"},
    {1, 32791, "D&eselect"},
    {1, 0, ""},
    {1, 32795, "&Find and Replace...", "Ctrl+F"},
    {1, 32794, "&Go To Line...", "Ctrl+G"},
    {1, 0, ""},
    {1, 32796, "Pre&vious Error", "Shift+F4"},
    {1, 32797, "Ne&xt Error", "F4"},
    {1, 0, ""},
    {1, 0, "&Bookmarks"},
    {2, 32881, "T&oggle Bookmark", "Ctrl+F2"},
    {2, 32882, "&Next Bookmark", "F2"},
    {2, 32883, "&Previous Bookmark", "Shift+F2"},
    {2, 32884, "&Remove All Bookmarks", "Ctrl+Shift+F2"},

    {0, 0, "&Insert"},
    {1, 32866, "Block C&all..."},
    {1, 0, ""},
    {1, 0, "Block &Template"},
    {2, 32800, "&OB"},
    {2, 32801, "&FB"},
    {2, 32802, "F&C"},
    {2, 32803, "&DB"},
    {2, 32816, "&Instance DB"},
    {2, 32804, "&UDT"},
    {1, 0, "&Comment"},
    {2, 32811, "&Source Header"},
    {2, 32812, "&Block Header"},
    {1, 0, "&Declarations"},
    {2, 32805, "&Constants"},
    {2, 32810, "&Parameters"},
    {1, 0, "C&ontrol Statement"},
    {2, 32813, "&IF"},
    {2, 32814, "&CASE"},
    {2, 32815, "&FOR"},
    {2, 32806, "&WHILE"},
    {2, 32807, "&REPEAT"},

    {0, 0, "&PLC"},
    {1, 32830, "&Download", "Ctrl+L"},
    {1, 32875, "Download Se&lection..."},
    {1, 0, ""},
    {1, 32833, "Operating &Mode..."},
    {1, 32834, "&Reset Memory..."},
    {1, 32831, "CPU &Status..."},
    {1, 32832, "Module &Information..."},
    {1, 32835, "&Time of Day..."},
    {1, 0, ""},
    {1, 32872, "&Edit CPU"},
    {1, 32877, "&Online Access..."},

    {0, 0, "&Debug"},
    {1, 32841, "&Monitor", "Ctrl+F7"},
    {1, 32842, "Break&points Active"},
    {1, 32840, "&End Test"},
    {1, 0, ""},
    {1, 32844, "Set/Delete &Breakpoint", "F9"},
    {1, 32845, "Delete &All Breakpoints", "Ctrl+Shift+F9"},
    {1, 32847, "Edit Brea&kpoints..."},
    {1, 0, ""},
    {1, 32848, "Res&ume", "F5"},
    {1, 32849, "&Run to Cursor", "Ctrl+F10"},
    {1, 32850, "&Next Statement", "F10"},
    {1, 32865, "&Step Into", "F11"},
    {1, 0, ""},
    {1, 0, "&Test Environment"},
    {2, 32852, "&First Pass of a Loop"},
    {2, 32851, "&Last Pass of a Loop"},
    {1, 32853, "Call En&vironment..."},
    {1, 32861, "S&ymbolic Operands"},

    {0, 0, "&View"},
    {1, 0xE800, "&Standard Toolbar"},
    {1, 32860, "&Debug Toolbar"},
    {1, 32885, "Boo&kmark Toolbar"},
    {1, 0xE801, "Status &Bar"},
    {1, 40175, "&Output Window"},
    {1, 0, ""},
    {1, 32873, "&Reference Data"},
    {1, 32879, "Reference &Filter..."},

    {0, 0, "&Options"},
    {1, 32871, "&Customize...", "Ctrl+Alt+E"},

    {0, 0, "&Window"},
    {1, 0xE132, "&Cascade", "Shift+F5"},
    {1, 0xE133, "Tile &Horizontally"},
    {1, 0xE134, "Tile &Vertically"},
    {1, 0xE131, "Arrange &Icons"},

    {0, 0, "&Help"},
    {1, 0xE142, "&Contents"},
    {1, 0xE145, "&What's This?", "Shift+F1"},
    {1, 32896, "&Language Reference"},
    {1, 32897, "&First Steps"},
    {1, 0xE144, "&Using Help"},
    {1, 0, ""},
    {1, 0xE140, "&About MRV..."},
};

// The context menus have no title at depth 0 and start directly at depth 1. They repeat commands
// of kMain under the same numbers, so a number changed there must be changed here too. The
// shortcuts are left out.
constexpr MenuItem kEditor[] = {
    {1, 0xE123, "Cu&t"},
    {1, 0xE122, "&Copy"},
    {1, 0xE125, "&Paste"},
    {1, 0, ""},
    {1, 32795, "&Find and Replace..."},
    {1, 32794, "&Go To Line..."},
    {1, 32881, "T&oggle Bookmark"},
    {1, 0, ""},
    {1, 32866, "Insert Block C&all..."},
    {1, 32773, "Co&mpile"},
    {1, 32844, "Set/Delete &Breakpoint"},
};

// Command 32773 is the one that kEditor calls "Co&mpile"; here the same number reads "&Make". The
// entries for block calls and breakpoints are absent.
constexpr MenuItem kMakeFileEditor[] = {
    {1, 0xE123, "Cu&t"},
    {1, 0xE122, "&Copy"},
    {1, 0xE125, "&Paste"},
    {1, 0, ""},
    {1, 32795, "&Find and Replace..."},
    {1, 32794, "&Go To Line..."},
    {1, 32881, "T&oggle Bookmark"},
    {1, 0, ""},
    {1, 32773, "&Make"},
};

// The letter after & is the access key and is chosen for each menu. In the Debug menu 32861 is
// "S&ymbolic Operands", because S belongs to "&Step Into" there; here S is free.
constexpr MenuItem kValuePane[] = {
    {1, 32861, "&Symbolic Operands"},
    {1, 32840, "&End Test"},
};

// Of the editing commands only copying remains. The rest are the commands for breakpoints,
// stepping and ending the test, with the numbers they have in the Debug menu.
constexpr MenuItem kEditorInTest[] = {
    {1, 0xE122, "&Copy"},
    {1, 0, ""},
    {1, 32844, "Set/Delete &Breakpoint"},
    {1, 32848, "Res&ume"},
    {1, 32849, "&Run to Cursor"},
    {1, 32850, "&Next Statement"},
    {1, 32865, "&Step Into"},
    {1, 0, ""},
    {1, 32840, "&End Test"},
};

// Entries from the File and View menus that need no open source text, under the numbers they have
// in kMain.
constexpr MenuItem kFrame[] = {
    {1, 0xE100, "&New..."},           {1, 0xE101, "&Open..."},      {1, 0, ""},
    {1, 0xE800, "&Standard Toolbar"}, {1, 32860, "&Debug Toolbar"}, {1, 32885, "Boo&kmark Toolbar"},
    {1, 40175, "&Output Window"},
};

// Commands 40183, 40191 and 40192 occur in no other menu or tool bar here, while the two steps
// between errors are shared with the Edit menu.
constexpr MenuItem kMessageList[] = {
    {1, 40183, "&Go To Message"}, {1, 32796, "Pre&vious Error"},         {1, 32797, "Ne&xt Error"}, {1, 0, ""},
    {1, 40191, "Show &Warnings"}, {1, 40192, "&Errors Before Warnings"},
};

// A tool bar is a plain row of command numbers from left to right, and 0 leaves a gap between
// groups. Each other number also occurs in kMain, so a button and its menu entry give the same
// command.
constexpr int32_t kStandardBar[] = {0xE100, 0xE101, 0xE103, 0,     0xE123, 0xE122, 0xE125, 0, 0xE12B, 32784,
                                    0,      32795,  0,      32773, 32830,  0,      0xE107, 0, 40175};
// Three groups: the test itself, the breakpoints, then resuming and stepping, in the order of the
// Debug menu.
constexpr int32_t kTestBar[] = {32841, 32842, 32840, 0, 32844, 32845, 0, 32848, 32849, 32850, 32865};
constexpr int32_t kBookmarkBar[] = {32881, 32882, 32883, 32884};

} // namespace

// The result is a view of a constant table that lives as long as the program, so the caller may
// keep it and has nothing to free. Its length comes from the array, so a new entry needs no count
// to be updated. An unknown number gives an empty view, not an error.
std::span<const MenuItem> menuOf(int32_t menu)
{
    switch (menu) {
    case kMainMenu: return kMain;
    case kEditorMenu: return kEditor;
    case kMakeFileEditorMenu: return kMakeFileEditor;
    case kValuePaneMenu: return kValuePane;
    case kEditorInTestMenu: return kEditorInTest;
    case kFrameMenu: return kFrame;
    case kMessageListMenu: return kMessageList;
    default: return {};
    }
}

// Works as `menuOf` does, with an empty view for an unknown bar. The zeros are part of the view,
// so its size is larger than the number of buttons when a bar has groups: kBookmarkBar has 4
// elements and 4 buttons, kTestBar has 11 elements and 9 buttons.
std::span<const int32_t> toolBarOf(int32_t toolBar)
{
    switch (toolBar) {
    case kStandardToolBar: return kStandardBar;
    case kTestToolBar: return kTestBar;
    case kBookmarkToolBar: return kBookmarkBar;
    default: return {};
    }
}

} // namespace langres
