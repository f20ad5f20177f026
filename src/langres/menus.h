// The menus and tool bars of the workbench, by number. Their entries are command numbers; a command's prompt and tip
// are the text of the same number, "prompt\ntip".
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace langres {

struct MenuItem {
    /// 0 for an entry of the menu bar, 1 for one of its pop-ups, 2 for one of a sub-menu.
    int32_t level;
    /// 0 for a pop-up or a separator.
    int32_t command;
    /// With '&' before the mnemonic. Empty for a separator.
    std::string_view label;
    /// In the form "Ctrl+Shift+F"; empty for none.
    std::string_view shortcut = {};
};

inline constexpr int32_t kMainMenu = 128;
inline constexpr int32_t kEditorMenu = 120;
inline constexpr int32_t kMakeFileEditorMenu = 121;
inline constexpr int32_t kValuePaneMenu = 122;
inline constexpr int32_t kEditorInTestMenu = 123;
inline constexpr int32_t kFrameMenu = 124;
inline constexpr int32_t kMessageListMenu = 179;

/// Empty for a number without a menu. A context menu is a single pop-up.
std::span<const MenuItem> menuOf(int32_t menu);

inline constexpr int32_t kStandardToolBar = 160;
inline constexpr int32_t kTestToolBar = 161;
inline constexpr int32_t kBookmarkToolBar = 171;

/// Command numbers; 0 is a separator.
std::span<const int32_t> toolBarOf(int32_t toolBar);

} // namespace langres
