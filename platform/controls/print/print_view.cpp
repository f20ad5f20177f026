// The frame of a printed page, and the print loop.
#include "controls/print/print_view.h"

#include "suite/objapi/objapi.h"

#include <QDate>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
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
    PrintInfo info{.printer = &printer};
    if (!OnPreparePrinting(printer, info))
        return false;
    // The pages that the print dialog asked for; all of them unless it named some.
    const QPageRanges asked = printer.printRange() == QPrinter::PageRange ? printer.pageRanges() : QPageRanges();
    if (!asked.isEmpty())
        info.firstPage = asked.firstPage();
    QPainter painter;
    OnBeginPrinting(painter, info);
    if (!painter.isActive()) {
        OnEndPrinting(painter, info);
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
    }
    OnEndPrinting(painter, info);
    return painter.end();
}

} // namespace print
