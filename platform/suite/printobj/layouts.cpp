// Choosing a layout, its footer, and the printer's orientation that it asks for.
#include "controls/print/print_info.h"
#include "suite/objapi/objapi.h"
#include "suite/printobj/functions.h"

#include <QPrinter>

namespace printobj {

/// The print view writes the project's folder into this field of the footer.
constexpr objapi::Attribute kProjectPathField = 66;

namespace {

LayoutDialogHook& dialogHook()
{
    static LayoutDialogHook hook;
    return hook;
}

} // namespace

LayoutDialogHook setLayoutDialogHook(LayoutDialogHook hook)
{
    return std::exchange(dialogHook(), std::move(hook));
}

std::vector<LayoutEntry> layouts()
{
    std::vector<LayoutEntry> entries;
    // The store numbers its layouts from 1 without a gap.
    for (int32_t number = 1;; ++number) {
        const HObject layout = AUTGetObject(objapi::type::kPrintLayout, number, 0, 0, 0, 0);
        if (!layout)
            return entries;
        entries.push_back({layout, objapi::nameOf(layout)});
    }
}

} // namespace printobj

HObject AUTExtSelectLayoutDialog(HObject layout)
{
    const printobj::LayoutDialogHook& hook = printobj::dialogHook();
    return hook ? hook(printobj::layouts(), layout) : 0;
}

int32_t AUTExtUpdateFooterFromProject(HObject layout, HObject environment)
{
    host::SystemString path;
    if (!layout || !environment || AUTGetPath(environment, path.out()) != objapi::kOk)
        return printobj::kNotSupported;
    return objapi::setTextAttribute(layout, printobj::kProjectPathField, path.bytes()) == objapi::kOk
               ? 0
               : printobj::kNotSupported;
}

int32_t AUTAdaptPrinterOrientation(uint16_t* orientation, uint8_t* turned, HObject layout)
{
    const std::optional<int32_t> wanted =
        layout ? objapi::longAttribute(layout, objapi::attribute::kPrintLayoutOrientation) : std::nullopt;
    if (!orientation || !turned || !wanted)
        return printobj::kNotSupported;
    const auto value = static_cast<uint16_t>(*wanted);
    *turned = value != *orientation ? 1 : 0;
    *orientation = value;
    return 0;
}

int32_t printobj::adaptPrinterToLayout(void* device, void* printInfo, int32_t)
{
    auto* printer = static_cast<QPrinter*>(device);
    const auto* info = static_cast<const print::PrintInfo*>(printInfo);
    if (!printer || !info)
        return kNotSupported;
    const bool landscape = printer->pageLayout().orientation() == QPageLayout::Landscape;
    auto orientation = static_cast<uint16_t>(landscape ? objapi::attribute::kLandscape : objapi::attribute::kPortrait);
    uint8_t turned = 0;
    if (AUTAdaptPrinterOrientation(&orientation, &turned, info->layout) != 0)
        return kNotSupported;
    if (turned)
        printer->setPageOrientation(orientation == objapi::attribute::kLandscape ? QPageLayout::Landscape
                                                                                 : QPageLayout::Portrait);
    return 0;
}
