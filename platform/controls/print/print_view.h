// The print base of a view: the page's frame, with a header that names the object and a footer with the project, the
// date and the page, and the loop that prints a view's pages on a printer.
#pragma once

#include "controls/print/print_info.h"
#include "host/time_stamp.h"
#include "suite/objapi/object_model.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPainter;
class QPrinter;

namespace print {

/// Attributes of a layout that a view writes.
namespace layout {
inline constexpr int32_t kNotLastPage = 56;
inline constexpr int32_t kLayoutNumber = 57;
inline constexpr int32_t kProjectPath = 66;
inline constexpr int32_t kPageCount = 67;
inline constexpr int32_t kCreated = 68;
inline constexpr int32_t kChanged = 69;
inline constexpr int32_t kObjectName = 70;
} // namespace layout

/// Of a print object: non-zero asks for a preview instead of a print.
inline constexpr uint32_t kPreviewAttribute = 1203;

/// A result below 0 is a failure.
inline constexpr int32_t kFailed = -1;

/// The page layout of a view: frame, header and footer.
class CLumiroVWBase {
public:
    /// The layout object of the store, in its object set, that the attributes are written into and read from.
    void SetLayoutObject(HObjectSet set, HObject object);
    /// Results below 0 are failures, also without a layout object.
    int32_t SetLayoutAttribute(int32_t attribute, std::string_view text);
    int32_t SetLayoutLongAttribute(int32_t attribute, int32_t value);
    int32_t SetLayoutTimestampAttribute(int32_t attribute, const host::TimeStamp& value);
    /// Empty when the layout does not hold it.
    std::string layoutAttribute(int32_t attribute) const;
    std::optional<int32_t> layoutLongAttribute(int32_t attribute) const;
    /// The date, as year-month-day; empty when the layout does not hold it.
    std::string layoutDate(int32_t attribute) const;

    /// Narrows the area to what the header and the footer leave.
    int32_t CalcFreeRect(QPainter& painter, PrintInfo& info) const;
    int32_t SetLayoutCurrentPage(int32_t page);
    int32_t SetLayoutObjectText(std::string text);
    /// Draws the frame of the current page around the area that CalcFreeRect left.
    int32_t PrintLayout(QPainter& painter, const PrintInfo& info) const;

    // A print that the print server drives: it prepares the view, hands over its print objects, and has the view
    // print or preview.
    /// Whether the document was opened for the server's print.
    void SetOpenNewDoc(bool openedNew) { openedNew_ = openedNew; }
    bool opensNewDocument() const { return openedNew_; }
    /// The server drives the next print, which asks for no printer. Print objects of an earlier one are forgotten.
    void CalledByLumiro(bool called);
    bool isCalledByServer() const { return calledByServer_; }
    /// The server's part ends with the print.
    void AutoTerminate(bool terminates) { terminates_ = terminates; }
    /// A print has ended: one of the server's that terminates by itself lets go of the server and its print objects.
    void endServerPrint();
    /// A print object of the print server.
    void SetTempPrintObj(const objapi::Identity& printObject) { printObjects_.push_back(printObject); }
    /// Read from the print objects handed over, in a set of their own; 0 without one.
    int32_t GetLumiroLongAttribute(uint32_t attribute, int32_t* value) const;

private:
    HObjectSet layoutSet_ = 0;
    HObject layoutObject_ = 0;
    std::string objectText_;
    int32_t currentPage_ = 1;
    bool openedNew_ = false;
    bool calledByServer_ = false;
    bool terminates_ = false;
    std::vector<objapi::Identity> printObjects_;
};

/// The print loop of a view, over a printer of the toolkit. The page layout is the view's.
class CLumiroView {
public:
    explicit CLumiroView(CLumiroVWBase& layout) : layout_(layout) {}
    virtual ~CLumiroView() = default;

    /// False when the print is not to run. The base runs a print that the print server drives, on the printer given,
    /// and no other.
    virtual bool OnPreparePrinting(QPrinter& printer, PrintInfo& info);
    /// Starts the document on the info's printer: the painter begins there, and the drawing area is the printer's
    /// page. A view that turns the printer's pages does so before it calls this step. The painter stays inactive
    /// when the print cannot begin.
    virtual void OnBeginPrinting(QPainter& painter, PrintInfo& info);
    /// False when nothing more is to be printed.
    virtual bool OnPrint(QPainter& painter, PrintInfo& info) = 0;
    /// The base ends the print server's part.
    virtual void OnEndPrinting(QPainter& painter, PrintInfo& info);

    /// Prints on that printer: the pages of the range that the printer names after OnPreparePrinting, or all of them.
    /// False when the print did not run or could not begin, or its file could not be written whole, or the range
    /// begins after the last page: then nothing is printed and a file is left as it was.
    bool OnFilePrint(QPrinter& printer);
    /// After a print into a file that failed: the system's reason why the file could not be written.
    const std::optional<std::string>& whyNotWritten() const { return whyNotWritten_; }

    /// A range of pages that a print was asked for and that holds no page of the document.
    struct RangeBeyondPages {
        int32_t first = 0;
        int32_t last = 0;
        int32_t pageCount = 0;
    };
    /// After a print that failed for that reason: the range and how many pages there are.
    const std::optional<RangeBeyondPages>& rangeBeyondPages() const { return rangeBeyondPages_; }

    /// After a print of a range: the pages of it that the document has, in their order; none after a print of all
    /// pages.
    const std::vector<int32_t>& printedPages() const { return printedPages_; }

    CLumiroVWBase& layout() { return layout_; }

private:
    CLumiroVWBase& layout_;
    std::optional<std::string> whyNotWritten_;
    std::optional<RangeBeyondPages> rangeBeyondPages_;
    std::vector<int32_t> printedPages_;
};

} // namespace print
