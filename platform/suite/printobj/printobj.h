// The print objects: the layouts of the store that frame printed pages. The library has no windows of its own: the
// program supplies the dialog in which the user chooses a layout, through a hook.
#pragma once

#include "suite/objapi/object_model.h"

#include <functional>
#include <string>
#include <vector>

namespace printobj {

struct LayoutEntry {
    HObject object;
    std::string name;
};

/// Gives the chosen one of the layouts, or 0 when the user cancelled; `current` is the one chosen so far.
using LayoutDialogHook = std::function<HObject(const std::vector<LayoutEntry>& layouts, HObject current)>;

/// Returns the previous hook.
LayoutDialogHook setLayoutDialogHook(LayoutDialogHook hook);

/// The layouts of the store, in the current set, in the order of their numbers.
std::vector<LayoutEntry> layouts();

/// Turns the pages of the printer (a QPrinter) as the layout of the print info (a print::PrintInfo) asks, before the
/// document starts: the library's entry that prepares a printer for a layout. 0, or -1 without a printer, a layout
/// or its orientation. The last argument is not used.
int32_t adaptPrinterToLayout(void* device, void* printInfo, int32_t unused);

} // namespace printobj

extern "C" {
/// Lets the user choose a layout, starting from `layout`. The chosen one in the current set, or 0 when the user
/// cancelled or there is no hook.
HObject AUTExtSelectLayoutDialog(HObject layout);
/// Writes the project's folder into the footer field of the layout. 0, or -1 when either object is not there.
int32_t AUTExtUpdateFooterFromProject(HObject layout, HObject environment);
/// Gives in `orientation` the way the layout turns its pages (the store's portrait or landscape), and in `turned` 1
/// when that is not the way `orientation` held on the call, else 0. 0, or -1 without either value, a layout or its
/// orientation, and then neither value changes.
int32_t AUTAdaptPrinterOrientation(uint16_t* orientation, uint8_t* turned, HObject layout);
}
