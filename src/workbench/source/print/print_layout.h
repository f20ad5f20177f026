// The suite's layout object with which a document is printed, in an object set that lasts as long as the document,
// and how the next print of the document runs.
#pragma once

#include "suite/objapi/object_model.h"
#include "workbench/source/print/print_description.h"

#include <array>
#include <optional>

namespace workbench {

class PrintLayout {
public:
    static constexpr objapi::Attribute kFirstText = 50;

    /// Takes the standard layout. The current object set stays.
    PrintLayout();
    PrintLayout(const PrintLayout&) = delete;
    PrintLayout& operator=(const PrintLayout&) = delete;
    ~PrintLayout();

    HObjectSet objectSet() const { return objectSet_; }

    /// Reads the texts from the layout, in the current object set; a text that cannot be read is logged and left
    /// empty.
    void readTexts();
    /// As a print begins: the layout of the number in the source's environment, and then the one that its number
    /// attribute names. A layout that is not there is logged.
    void refetch(int32_t environmentType, int32_t environmentId);
    /// The chosen layout becomes the document's; its id becomes the number.
    void take(HObject chosen);
    /// Takes the first layout whose pages are turned that way (objapi::attribute::kPortrait or kLandscape), unless
    /// its own are already.
    void turn(int32_t orientation);
    /// The way that the pages of the layout are turned (objapi::attribute::kPortrait or kLandscape); nothing when it
    /// cannot be read.
    std::optional<int32_t> orientation() const;
    /// The way that the pages were turned in the print set-up, which the layouts of the documents opened later take
    /// too, until the program ends; nothing while no one has chosen. It is the latest word: the layouts chosen for
    /// sources before it are forgotten.
    static void preferOrientation(std::optional<int32_t> orientation);
    /// The layout of that number was chosen for the source: a document of it opened later takes it, until the
    /// program ends or the print set-up turns the pages.
    static void rememberChoice(const objapi::Identity& source, int32_t number);
    /// Takes the layout chosen last for the source, if one was.
    void takeChoiceFor(const objapi::Identity& source);

    HObject object = 0;
    int32_t number = 1;
    /// The object's text attributes from kFirstText on.
    std::array<std::string, 6> texts;

    /// A request prints at once: on its printer, without the print dialog.
    bool directPrint = false;
    /// The print server drives the next print; the print clears it.
    bool forPrintServer = false;
    /// What a print server's request prints with, for the preview that it asked for and that paints later.
    std::optional<PrintSettings> serverSettings;

private:
    HObjectSet objectSet_ = 0;
};

} // namespace workbench
