// The frame of a printed page, and the print loop.
#include "controls/print/print_view.h"

#include "host/files.h"
#include "suite/objapi/objapi.h"

#include <QDate>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <utility>

namespace print {
namespace {

/// The header's and the footer's line, as a part of the page's height.
constexpr int kBandLines = 2;
/// The rules are drawn alike on every page, and the text keeps half a line clear of them.
constexpr qreal kRulePoints = 0.5;
constexpr int kPointsPerInch = 72;

QString textOf(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

/// A stamp that was never set holds six blanks; it is no date.
bool isUnset(const host::TimeStamp& stamp)
{
    return std::ranges::all_of(stamp.bytes, [](uint8_t byte) { return byte == ' '; });
}

int bandHeight(const QPainter& painter)
{
    return painter.fontMetrics().height() * kBandLines;
}

int gapHeight(const QPainter& painter)
{
    return painter.fontMetrics().height() / 2;
}

QPen rulePen(const QPainter& painter)
{
    QPen pen(Qt::black, kRulePoints * painter.device()->logicalDpiY() / kPointsPerInch);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

/// A print into a PDF file writes its pages to memory, and they replace the file only when all of them are there: a
/// full disk or a failing write leaves the file that was there, or none, and never an empty or a cut one. The
/// preview paints on a printer that names the file too, but writes nothing.
class WholeFile {
public:
    explicit WholeFile(QPrinter& printer) : printer_(printer)
    {
        const QPaintEngine* engine = printer.paintEngine();
        if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty() || !engine ||
            engine->type() != QPaintEngine::Pdf)
            return;
        file_ = printer.outputFileName();
        if (const std::optional<std::string> why = host::whyNotWritable(file_.toStdString())) {
            failure_ = *why;
            return;
        }
        pages_ = host::FileDescriptor(memfd_create("print", MFD_CLOEXEC));
        if (!pages_) {
            failure_ = std::error_code(errno, std::generic_category()).message();
            return;
        }
        printer.setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(pages_.get()));
    }
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;
    ~WholeFile() { restoreName(); }

    /// Why the file cannot be written, before anything is printed.
    const std::optional<std::string>& failure() const { return failure_; }

    /// Puts the printed pages in place of the file; why not when they could not be.
    std::optional<std::string> finish()
    {
        restoreName();
        if (!pages_ || failure_)
            return failure_;
        const std::optional<std::string> pages = lseek(pages_.get(), 0, SEEK_SET) == 0
                                                     ? host::readFile(pages_, std::numeric_limits<size_t>::max() - 1)
                                                     : std::nullopt;
        if (!pages || !pages->ends_with(kEndOfFile))
            return whyCut(pages ? pages->size() : 0);
        if (const std::error_code error = host::replaceFile(file_.toStdString(), *pages))
            return error.message();
        return std::nullopt;
    }

private:
    /// What a PDF file ends with once its last page is written.
    static constexpr std::string_view kEndOfFile = "%%EOF\n";

    /// Why the pages stopped short: the system's reason for a write after them, such as a limit of the file's size.
    std::string whyCut(size_t size) const
    {
        const auto at = static_cast<off_t>(size);
        const int error = pwrite(pages_.get(), "\n", 1, at) == 1 ? EIO : errno;
        return std::error_code(error, std::generic_category()).message();
    }

    void restoreName()
    {
        if (pages_ && printer_.outputFileName() != file_)
            printer_.setOutputFileName(file_);
    }

    QPrinter& printer_;
    QString file_;
    host::FileDescriptor pages_;
    std::optional<std::string> failure_;
};

} // namespace

void CLumiroVWBase::SetLayoutObject(HObjectSet set, HObject object)
{
    layoutSet_ = set;
    layoutObject_ = object;
}

int32_t CLumiroVWBase::SetLayoutAttribute(int32_t attribute, std::string_view text)
{
    const objapi::CurrentSetGuard current(layoutSet_);
    return layoutObject_ && objapi::setTextAttribute(layoutObject_, attribute, text) == objapi::kOk ? 0 : kFailed;
}

int32_t CLumiroVWBase::SetLayoutLongAttribute(int32_t attribute, int32_t value)
{
    const objapi::CurrentSetGuard current(layoutSet_);
    return layoutObject_ && AUTSetLongAttribute(layoutObject_, attribute, value) == objapi::kOk ? 0 : kFailed;
}

int32_t CLumiroVWBase::SetLayoutTimestampAttribute(int32_t attribute, const host::TimeStamp& value)
{
    const objapi::CurrentSetGuard current(layoutSet_);
    return layoutObject_ && AUTSetTimestampAttribute(layoutObject_, attribute, &value) == objapi::kOk ? 0 : kFailed;
}

std::string CLumiroVWBase::layoutAttribute(int32_t attribute) const
{
    if (!layoutObject_)
        return {};
    const objapi::CurrentSetGuard current(layoutSet_);
    return objapi::textAttribute(layoutObject_, attribute);
}

std::optional<int32_t> CLumiroVWBase::layoutLongAttribute(int32_t attribute) const
{
    if (!layoutObject_)
        return std::nullopt;
    const objapi::CurrentSetGuard current(layoutSet_);
    return objapi::longAttribute(layoutObject_, attribute);
}

std::string CLumiroVWBase::layoutDate(int32_t attribute) const
{
    host::TimeStamp stamp;
    const objapi::CurrentSetGuard current(layoutSet_);
    if (!layoutObject_ || AUTGetTimestampAttribute(layoutObject_, attribute, &stamp) != objapi::kOk || isUnset(stamp))
        return {};
    const SYSTEMTIME time = host::toSystemTime(stamp);
    return QDate(time.wYear, time.wMonth, time.wDay).toString(Qt::ISODate).toStdString();
}

int32_t CLumiroVWBase::CalcFreeRect(QPainter& painter, PrintInfo& info) const
{
    if (!painter.isActive())
        return kFailed;
    const int margin = bandHeight(painter) + gapHeight(painter);
    info.drawingArea.adjust(0, margin, 0, -margin);
    return 0;
}

int32_t CLumiroVWBase::SetLayoutCurrentPage(int32_t page)
{
    if (page < 1)
        return kFailed;
    currentPage_ = page;
    return 0;
}

int32_t CLumiroVWBase::SetLayoutObjectText(std::string text)
{
    objectText_ = std::move(text);
    return 0;
}

int32_t CLumiroVWBase::PrintLayout(QPainter& painter, const PrintInfo& info) const
{
    if (!painter.isActive())
        return kFailed;
    const QRect text = info.drawingArea;
    const int band = bandHeight(painter);
    const int gap = gapHeight(painter);
    const QRect header(text.left(), text.top() - gap - band, text.width(), band);
    const QRect footer(text.left(), text.bottom() + 1 + gap, text.width(), band);
    painter.save();
    painter.setPen(Qt::black);
    painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, textOf(objectText_));
    painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter, textOf(layoutDate(layout::kChanged)));
    painter.setPen(rulePen(painter));
    painter.drawLine(QLineF(header.left(), header.bottom(), header.right(), header.bottom()));
    painter.drawLine(QLineF(footer.left(), footer.top(), footer.right(), footer.top()));
    painter.setPen(Qt::black);
    painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, textOf(layoutAttribute(layout::kProjectPath)));
    painter.drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter, textOf(layoutDate(layout::kCreated)));
    const QString page =
        QStringLiteral("%1 / %2").arg(currentPage_).arg(layoutLongAttribute(layout::kPageCount).value_or(0));
    painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter, page);
    painter.restore();
    return 0;
}

void CLumiroVWBase::CalledByLumiro(bool called)
{
    calledByServer_ = called;
    if (called)
        printObjects_.clear();
}

void CLumiroVWBase::endServerPrint()
{
    if (!calledByServer_ || !terminates_)
        return;
    calledByServer_ = openedNew_ = terminates_ = false;
    printObjects_.clear();
}

int32_t CLumiroVWBase::GetLumiroLongAttribute(uint32_t attribute, int32_t* value) const
{
    *value = 0;
    if (printObjects_.empty())
        return 0;
    const objapi::CurrentSetGuard current;
    const objapi::ScopedSet set(objapi::set_mode::kRead);
    for (const objapi::Identity& object : printObjects_) {
        int32_t read = 0;
        if (const HObject handle = objapi::objectOf(object);
            handle && AUTGetLongAttribute(handle, attribute, &read) == objapi::kOk && read != 0)
            *value = read;
    }
    return 0;
}

bool CLumiroView::OnPreparePrinting(QPrinter&, PrintInfo&)
{
    return layout_.isCalledByServer();
}

void CLumiroView::OnBeginPrinting(QPainter& painter, PrintInfo& info)
{
    if (!painter.isActive() && (!info.printer || !painter.begin(info.printer)))
        return;
    info.drawingArea = painter.viewport();
}

void CLumiroView::OnEndPrinting(QPainter&, PrintInfo&)
{
    layout_.endServerPrint();
}

bool CLumiroView::OnFilePrint(QPrinter& printer)
{
    whyNotWritten_.reset();
    rangeBeyondPages_.reset();
    printedPages_.clear();
    PrintInfo info{.printer = &printer};
    if (!OnPreparePrinting(printer, info))
        return false;
    // The pages that the print dialog asked for; all of them unless it named some.
    const QPageRanges asked = printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
    if (!asked.isEmpty())
        info.firstPage = asked.firstPage();
    WholeFile file(printer);
    QPainter painter;
    // A file that cannot be written ends the print as one whose printer does not begin.
    if (!file.failure())
        OnBeginPrinting(painter, info);
    if (!painter.isActive()) {
        OnEndPrinting(painter, info);
        whyNotWritten_ = file.failure();
        return false;
    }
    // A range that starts after the last page would print a blank page over the file, or on the printer's paper.
    if (!asked.isEmpty() && info.firstPage > info.lastPage) {
        rangeBeyondPages_ = RangeBeyondPages{asked.firstPage(), asked.lastPage(), info.lastPage};
        OnEndPrinting(painter, info);
        printer.abort();
        painter.end();
        return false;
    }
    const int32_t last = asked.isEmpty() ? info.lastPage : std::min<int32_t>(info.lastPage, asked.lastPage());
    bool printedOne = false;
    for (info.currentPage = info.firstPage; info.toContinue && info.currentPage <= last; ++info.currentPage) {
        if (!asked.isEmpty() && !asked.contains(info.currentPage))
            continue;
        if (std::exchange(printedOne, true))
            printer.newPage();
        if (!OnPrint(painter, info))
            break;
        if (!asked.isEmpty())
            printedPages_.push_back(info.currentPage);
    }
    OnEndPrinting(painter, info);
    if (!painter.end())
        return false;
    whyNotWritten_ = file.finish();
    return !whyNotWritten_;
}

} // namespace print
