// The steps of a source's print.
#include "workbench/source/ui/source_print.h"

#include "controls/editor/control.h"
#include "suite/catalogue/shared_messages.h"
#include "suite/objapi/project.h"
#include "suite/objapi/trace.h"
#include "suite/printobj/printobj.h"
#include "workbench/app/application.h"
#include "workbench/app/ui/dialog_help.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/app/user_interface.h"
#include "workbench/commands/command_ids.h"
#include "workbench/source/automation/automation.h"
#include "workbench/source/document/document.h"
#include "workbench/source/print/print_layout.h"
#include "workbench/source/ui/source_view.h"

#include "host/code_page.h"
#include "host/files.h"
#include "host/scope_guard.h"
#include "langres/langres.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace workbench {
namespace {

constexpr langres::TextId kCaption = 32207;
constexpr size_t kMostParts = 6;
constexpr const char* kNoPath = " *";
constexpr uint32_t kCreatedAttribute = 4099;
constexpr uint32_t kChangedAttribute = 4100;
/// How long the text rests before an open preview lays its pages out again, so that typing is not held up by it.
constexpr int kPreviewFollowsAfterMs = 150;
/// Pages that take longer than this to lay out would hold up the typing in the source's window at each pause.
constexpr qint64 kLongLayoutMs = 500;
constexpr langres::TextId kPreparingPreview = 47831;
constexpr langres::TextId kPreviewOutOfDate = 48091;
constexpr langres::TextId kPrintSetupPrompt = 57606;

void logFailure()
{
    AUTLogError("MRV", catalogue::kInternalError, catalogue::kInternalError, objapi::kSeverityShow, nullptr);
}

void expect(int32_t result)
{
    if (result < 0)
        logFailure();
}

HObject environmentOf(HObject source)
{
    const objapi::Identity identity = objapi::identityOf(source);
    return objapi::objectOf(objapi::Identity{identity.EnvType, identity.EnvID, 0, 0, 0, 0});
}

std::string pathOf(HObject object)
{
    host::SystemString path;
    return AUTGetPath(object, path.out()) == objapi::kOk ? std::string(path.bytes()) : std::string();
}

std::string commentOf(HObject source)
{
    host::SystemString text;
    return AUTGetStringAttribute(source, objapi::attribute::kComment, text.out()) == objapi::kOk
               ? std::string(text.bytes())
               : std::string();
}

/// The source whose print dialog chose the printer's file last.
std::string fileChosenFor;

/// The folder of the source's project; empty when the project cannot be read.
std::filesystem::path projectFolderOf(const CMrvQuelleDoc& document)
{
    const objapi::CurrentSetGuard current;
    const objapi::ScopedSet set(objapi::set_mode::kRead);
    return objapi::folderOf(document.GetPath().GetObject());
}

/// The PDF file that the print dialog offers is named after the source: in the folder of the file that was printed
/// last, or else in the project's folder, so that a print adds no file among the project's sources. The source printed
/// last keeps the file that was chosen for it; a dialog that was cancelled chose nothing. Only the dialog's field is
/// filled, so that a printer that was chosen stays the one that the dialog starts from.
void offerFileNamedAfter(QPrintDialog& dialog, const QPrinter& printer, const CMrvQuelleDoc& document)
{
    const std::string& sourceFile = document.GetPathName();
    const QString last = printer.outputFileName();
    if (!last.isEmpty() && fileChosenFor == sourceFile)
        return;
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!field)
        return;
    const std::filesystem::path projectFolder = projectFolderOf(document);
    const std::filesystem::path firstFolder =
        projectFolder.empty() ? std::filesystem::path(sourceFile).parent_path() : projectFolder;
    const std::filesystem::path folder =
        last.isEmpty() ? firstFolder : std::filesystem::path(last.toStdString()).parent_path();
    field->setText(QString::fromStdString((folder / host::toUtf8(document.GetObjectName())).string() + ".pdf"));
}

/// The print dialog of a source, from its window and from its preview alike: on all the pages, whatever range the
/// printer's last print had, and offering the file named after the source. True when the person prints. Its help is
/// that of File > Print also from the preview, whose Print runs no command.
bool askForPrinter(QPrinter& printer, const CMrvQuelleDoc& document, QWidget* parent,
                   const std::function<int(QDialog&)>& execute)
{
    printer.setPrintRange(QPrinter::AllPages);
    QPrintDialog dialog(&printer, parent);
    setHelpContext(dialog, helpContextOfCommand(command::kPrint));
    offerFileNamedAfter(dialog, printer, document);
    if (execute(dialog) != QDialog::Accepted)
        return false;
    fileChosenFor = document.GetPathName();
    return true;
}

} // namespace

std::string layoutObjectText(std::string_view pathText)
{
    if (pathText.empty())
        return kNoPath;
    // Cut at each backslash but one at the very start; what follows the sixth part is dropped.
    std::vector<std::string_view> parts;
    for (size_t start = 0, cut = pathText.find('\\', 1); parts.size() < kMostParts; cut = pathText.find('\\', start)) {
        parts.push_back(pathText.substr(start, cut == std::string_view::npos ? cut : cut - start));
        if (cut == std::string_view::npos)
            break;
        start = cut + 1;
    }
    const size_t count = parts.size();
    parts.resize(kMostParts);
    std::string text = std::string(parts[0]) + "\\" + std::string(parts[1]) + "\\" + std::string(parts[2]);
    text += "\\...\\" + std::string(count == 4 ? parts[3] : parts[5]);
    return text + "  ";
}

SourcePrint::SourcePrint(CMrvQuelleDoc& document, CMrvSourceView& view, bool askUser)
    : CLumiroView(view.printBase()), document_(document), view_(view), askUser_(askUser)
{
}

bool SourcePrint::OnPreparePrinting(QPrinter& printer, print::PrintInfo& info)
{
    const PrintLayout& next = document_.printLayout();
    if (next.forPrintServer)
        return CLumiroView::OnPreparePrinting(printer, info);
    if (!askUser_ || next.directPrint)
        return true;
    cancelled_ = !askForPrinter(printer, document_, &view_, [](QDialog& dialog) {
        return mainFrame()->windowUser().executeBesideIdleWork(dialog);
    });
    return !cancelled_;
}

void SourcePrint::OnBeginPrinting(QPainter& painter, print::PrintInfo& info)
{
    // Laying out a long source takes a while.
    const WaitCursor wait;
    const objapi::CurrentSetGuard current;
    const objapi::ScopedSet set(objapi::set_mode::kRead);
    const HObject source = document_.GetPath().GetObject();
    const objapi::Identity identity = objapi::identityOf(source);
    print::CLumiroVWBase& frame = layout();
    PrintLayout& printLayout = document_.printLayout();
    printLayout.refetch(identity.EnvType, identity.EnvID);
    frame.SetLayoutObject(printLayout.objectSet(), printLayout.object);
    info.layout = printLayout.object;
    // Whether the pages are turned is the layout's to say; the print relies on no answer.
    printobj::adaptPrinterToLayout(info.printer, &info, 0);
    CLumiroView::OnBeginPrinting(painter, info);
    if (!painter.isActive())
        return;
    if (const HObject environment = environmentOf(source)) {
        expect(frame.SetLayoutAttribute(print::layout::kProjectPath, pathOf(environment)));
        expect(frame.SetLayoutAttribute(print::layout::kObjectName, commentOf(source)));
        for (const auto& [from, to] : {std::pair{kCreatedAttribute, print::layout::kCreated},
                                       std::pair{kChangedAttribute, print::layout::kChanged}}) {
            host::TimeStamp stamp;
            if (AUTGetTimestampAttribute(source, from, &stamp) == objapi::kOk)
                expect(frame.SetLayoutTimestampAttribute(to, stamp));
        }
    }
    expect(frame.CalcFreeRect(painter, info));
    if (info.drawingArea.height() <= 0) {
        info.toContinue = false;
        return;
    }
    editor::PrintRecord record{.pageIndex = 0, .area = info.drawingArea, .painter = &painter};
    view_.editorControl().BeginPrint(record);
    pageCount_ = record.pageCount;
    info.lastPage = pageCount_;
    info.toContinue = pageCount_ >= info.firstPage;
    expect(frame.SetLayoutLongAttribute(print::layout::kPageCount, pageCount_));
}

bool SourcePrint::OnPrint(QPainter& painter, print::PrintInfo& info)
{
    if (pageCount_ < info.currentPage)
        return false;
    if (info.toContinue) {
        const objapi::CurrentSetGuard current(document_.printLayout().objectSet());
        print::CLumiroVWBase& frame = layout();
        expect(frame.SetLayoutLongAttribute(print::layout::kNotLastPage, info.currentPage != pageCount_ ? 1 : 0));
        expect(frame.SetLayoutCurrentPage(info.currentPage));
        expect(frame.SetLayoutObjectText(layoutObjectText(document_.GetPath().GetParentPath())));
        expect(AUTExtUpdateFooterFromProject(document_.printLayout().object,
                                             environmentOf(document_.GetPath().GetObject())));
        expect(frame.PrintLayout(painter, info));
    }
    const editor::PrintRecord record{
        .pageIndex = info.currentPage - 1, .pageCount = 1, .area = info.drawingArea, .painter = &painter};
    view_.editorControl().PrintPage(record);
    return true;
}

void SourcePrint::OnEndPrinting(QPainter& painter, print::PrintInfo& info)
{
    CLumiroView::OnEndPrinting(painter, info);
    document_.printLayout().forPrintServer = false;
    view_.editorControl().EndPrint();
}

namespace {

/// Whether a request asked for the print: a box would hold its caller up.
enum class Asker { User, Request };

/// What the status line said of the file that the user's last print wrote.
std::string printedWord;

/// The pages of the range that the last print printed; none when it printed all.
std::vector<int32_t> lastPrintedPages;

/// "2 to 4 and 7": the runs of pages, each from its first page to its last.
std::string listOfPages(const std::vector<int32_t>& pages)
{
    std::vector<std::string> runs;
    for (size_t first = 0; first < pages.size();) {
        size_t last = first;
        while (last + 1 < pages.size() && pages[last + 1] == pages[last] + 1)
            ++last;
        runs.push_back(first == last ? std::to_string(pages[first])
                                     : std::to_string(pages[first]) + " to " + std::to_string(pages[last]));
        first = last + 1;
    }
    return langres::listOfNames(runs);
}

/// A file that may grow no further is as good as a full disk.
bool isFullDisk(const std::string& why)
{
    return why == std::generic_category().message(ENOSPC) || why == std::generic_category().message(EFBIG);
}

/// A PDF file that could not be written, or not whole, is named with the system's reason, and not told as damage;
/// on a full disk the box names the next step. Without a reason it is not the file, and false.
bool tellUnwritableFile(const CMrvQuelleDoc& document, const QPrinter& printer, const SourcePrint& print, Asker asker)
{
    constexpr langres::TextId kCannotWrite = 43520;
    constexpr langres::TextId kCannotWriteOnFullDisk = 46451;
    const std::string file = printer.outputFileName().toStdString();
    if (printer.outputFormat() != QPrinter::PdfFormat || file.empty())
        return false;
    const std::optional<std::string> why = print.whyNotWritten() ? print.whyNotWritten() : host::whyNotWritable(file);
    if (!why)
        return false;
    const std::string text = langres::format(isFullDisk(*why) ? kCannotWriteOnFullDisk : kCannotWrite,
                                             document.GetObjectName(), host::fromUtf8(file), *why);
    if (asker == Asker::Request) {
        user().setStatusText(text);
        automation().printWord = text;
        automation().printFailure = *why;
        return true;
    }
    // The line of the print before would read as this one's.
    if (!printedWord.empty())
        user().clearStatusText(std::exchange(printedWord, {}));
    user().alert(langres::text(kCaption), text, Severity::Error, false);
    return true;
}

/// A range of pages after the source's last page prints nothing: the person is told how many pages there are, and that
/// a file is left as it was.
void tellRangeBeyondPages(const CMrvQuelleDoc& document, const QPrinter& printer,
                          const print::CLumiroView::RangeBeyondPages& range, Asker asker)
{
    constexpr langres::TextId kRangeBeyondPages = 48562;
    constexpr langres::TextId kRangeBeyondPagesOfFile = 48563;
    const std::string file =
        printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName().toStdString() : "";
    const std::string pages = std::to_string(range.pageCount);
    const std::string first = std::to_string(range.first);
    const std::string last = std::to_string(range.last);
    const std::string text = file.empty()
                                 ? langres::format(kRangeBeyondPages, document.GetObjectName(), pages, first, last)
                                 : langres::format(kRangeBeyondPagesOfFile, document.GetObjectName(), pages, first,
                                                   last, host::fromUtf8(file));
    if (asker == Asker::Request) {
        user().setStatusText(text);
        automation().printWord = text;
        return;
    }
    if (!printedWord.empty())
        user().clearStatusText(std::exchange(printedWord, {}));
    user().alert(langres::text(kCaption), text, Severity::Error, false);
}

bool print(CMrvQuelleDoc& document, QPrinter& printer, bool askUser, Asker asker = Asker::User)
{
    auto* view = dynamic_cast<CMrvSourceView*>(document.GetSourceView());
    if (!view) {
        logFailure();
        return false;
    }
    // The settings may have changed since the view last read them.
    view->OnParametersChanged();
    SourcePrint print(document, *view, askUser);
    lastPrintedPages.clear();
    if (!print.OnFilePrint(printer)) {
        if (const auto& range = print.rangeBeyondPages())
            tellRangeBeyondPages(document, printer, *range, asker);
        else if (!print.cancelled() && !tellUnwritableFile(document, printer, print, asker))
            logFailure();
        return false;
    }
    lastPrintedPages = print.printedPages();
    return true;
}

} // namespace

bool printSource(CMrvQuelleDoc& document, QPrinter& printer)
{
    return print(document, printer, false);
}

namespace {

constexpr langres::TextId kLayoutCaption = 41120;
constexpr langres::TextId kLayoutPrompt = 41121;

HObject askForLayout(const std::vector<printobj::LayoutEntry>& layouts, HObject current)
{
    QDialog dialog(mainFrame());
    dialog.setWindowTitle(QString::fromLatin1(langres::text(kLayoutCaption)));
    auto* column = new QVBoxLayout(&dialog);
    column->addWidget(new QLabel(QString::fromLatin1(langres::text(kLayoutPrompt))));
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("layouts"));
    for (const printobj::LayoutEntry& layout : layouts) {
        list->addItem(QString::fromLatin1(layout.name));
        if (layout.object == current)
            list->setCurrentRow(list->count() - 1);
    }
    column->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    column->addWidget(buttons);
    if (mainFrame()->windowUser().executeBesideIdleWork(dialog) != QDialog::Accepted || list->currentRow() < 0)
        return 0;
    return layouts[static_cast<size_t>(list->currentRow())].object;
}

} // namespace

void OnPrintLayout(CMrvQuelleDoc& document)
{
    PrintLayout& printLayout = document.printLayout();
    const objapi::CurrentSetGuard current;
    if (printLayout.objectSet())
        expect(AUTSetCurrentObjectSet(printLayout.objectSet()));
    const HObject shown = AUTGetObject(objapi::type::kPrintLayout, printLayout.number, 0, 0, 0, 0);
    if (!shown)
        logFailure();
    const printobj::LayoutDialogHook previous = printobj::setLayoutDialogHook(askForLayout);
    const host::ScopeGuard restore([&previous] { printobj::setLayoutDialogHook(previous); });
    // No answer, cancelled or failed, keeps the layout: a print without one would have no page frame. It is noted
    // in the log only, since a cancel is no failure to show.
    if (const HObject chosen = AUTExtSelectLayoutDialog(shown)) {
        printLayout.take(chosen);
        // The choice is the source's, and holds when its window is closed and opened again.
        PrintLayout::rememberChoice(objapi::Identity(document.GetPath().GetIdentity()), printLayout.number);
    } else
        objapi::logMessage(objapi::kServiceMrv, catalogue::kInternalError, objapi::kSeverityLog);
}

namespace {

std::unique_ptr<QPrinter> thePrinter;

} // namespace

QPrinter& applicationPrinter()
{
    if (!thePrinter)
        thePrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *thePrinter;
}

void forgetApplicationPrinter()
{
    thePrinter.reset();
    PrintLayout::preferOrientation(std::nullopt);
}

namespace {

/// A printer tells of its own work; a file is written without a sign, so the status line names it. A page that holds
/// the window's text where the file holds another is said to, since it would pass for the saved source. A line that
/// named the file of an earlier print does not stay.
void tellWherePrinted(const CMrvQuelleDoc& document, const QPrinter& printer)
{

    constexpr langres::TextId kPrintedToFile = 43263;
    constexpr langres::TextId kPrintedUnsavedToFile = 46561;
    constexpr langres::TextId kPrintedUnsaved = 46562;
    // The same, for the pages of a range, as printed: what was asked may reach beyond the last page.
    constexpr langres::TextId kPagesPrintedToFile = 48766;
    constexpr langres::TextId kPagesPrintedUnsavedToFile = 48767;
    constexpr langres::TextId kPagesPrintedUnsaved = 48768;
    const bool isUnsaved = document.IsModified();
    const std::string& name = document.GetObjectName();
    const bool isRange = !lastPrintedPages.empty();
    const std::string pages = listOfPages(lastPrintedPages);
    printedWord.clear();
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        const std::string file = host::fromUtf8(printer.outputFileName().toStdString());
        if (isRange)
            printedWord =
                langres::format(isUnsaved ? kPagesPrintedUnsavedToFile : kPagesPrintedToFile, name, file, pages);
        else
            printedWord = langres::format(isUnsaved ? kPrintedUnsavedToFile : kPrintedToFile, name, file);
    } else if (isUnsaved) {
        printedWord =
            isRange ? langres::format(kPagesPrintedUnsaved, name, pages) : langres::format(kPrintedUnsaved, name);
    }
    user().setStatusText(printedWord);
}

} // namespace

bool printSourceAsked(CMrvQuelleDoc& document)
{
    if (document.printLayout().forPrintServer)
        return printForRequest(document);
    QPrinter& printer = applicationPrinter();
    if (!print(document, printer, true))
        return false;
    tellWherePrinted(document, printer);
    return true;
}

bool printForRequest(CMrvQuelleDoc& document)
{
    QPrinter printer(QPrinter::HighResolution);
    if (const std::string& file = automation().printFile; !file.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(file));
    }
    // After a request whose print failed, the status line says so until a later one prints.
    static bool failureShown = false;
    automation().printedUnsavedText = false;
    automation().printWord.clear();
    if (!print(document, printer, false, Asker::Request)) {
        failureShown = true;
        return false;
    }
    automation().printedUnsavedText = document.IsModified();
    if (std::exchange(failureShown, false) || document.IsModified()) {
        tellWherePrinted(document, printer);
        automation().printWord = printedWord;
    }
    return true;
}

namespace {

/// The preview's printer lives as long as its window.
struct PreviewPrinter {
    QPrinter ownPrinter{QPrinter::HighResolution};
};

class PrintPreview final : private PreviewPrinter, public QPrintPreviewDialog {
public:
    PrintPreview(const CMrvQuelleDoc& document, QWidget* parent)
        : QPrintPreviewDialog(&ownPrinter, parent), source_(document.GetPath().GetIdentity())
    {
        setAttribute(Qt::WA_DeleteOnClose);
        // The lines of a page are as high as on the application's printer, so the pages break where its do.
        takeDestination(ownPrinter, applicationPrinter());
        ownPrinter.setResolution(applicationPrinter().resolution());
        ownPrinter.setPageLayout(applicationPrinter().pageLayout());
        // The program has one printer: what the preview's print dialog chose is where File > Print starts next.
        connect(this, &QDialog::accepted, this, [this] { takeDestination(applicationPrinter(), ownPrinter); });
        offerNoPageSetUp();
        offerPrintByKeys();
        // It opens with the keys on its pages, so that Page Down and Page Up turn them, rather than on the zoom's box.
        auto* preview = findChild<QPrintPreviewWidget*>();
        if (auto* pages = preview ? preview->findChild<QGraphicsView*>() : nullptr) {
            pages->setFocus();
            pages->installEventFilter(this);
        }
    }

    /// Its pages go to the printer, rather than to its own window.
    bool isPrinting() const { return isPrinting_; }

    /// How long the pages last took to lay out for the window.
    void laidOut(qint64 milliseconds) { layoutMs_ = milliseconds; }

    /// The text has rested after a change. The pages follow it at once where their layout is quick or the person looks
    /// at them. The pages of a long source wait until the person comes to the preview, so that its layout does not
    /// hold up the typing in the source's window at every pause; meanwhile its title says that they are older than the
    /// text. Its Print lays the pages out anew in any case.
    void followText(const std::string& sourceName)
    {
        if (isLookedAt() || layoutMs_ < kLongLayoutMs) {
            layOutAgain();
            return;
        }
        if (ownTitle_.isEmpty())
            ownTitle_ = windowTitle();
        setWindowTitle(toQt(langres::format(kPreviewOutOfDate, sourceName)));
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate && isLookedAt() && !ownTitle_.isEmpty())
            QTimer::singleShot(0, this, [this] {
                if (!ownTitle_.isEmpty())
                    layOutAgain();
            });
        return QPrintPreviewDialog::event(event);
    }

    /// On the pages Home and End, with Ctrl or without, go to the first and the last page, as the tool bar's arrows do.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QPrintPreviewDialog::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::ControlModifier | Qt::KeypadModifier);
        QAction* arrow = others != Qt::NoModifier     ? nullptr
                         : key->key() == Qt::Key_Home ? toolBarAction(tr("First page"))
                         : key->key() == Qt::Key_End  ? toolBarAction(tr("Last page"))
                                                      : nullptr;
        if (!arrow)
            return QPrintPreviewDialog::eventFilter(watched, event);
        arrow->trigger();
        return true;
    }

private:
    /// The pages are turned and their paper chosen in File > Print Setup alone, for every source at once, since a
    /// print takes them from there and from the source's layout; the tool bar keeps no turn or page set-up of its own,
    /// whose choice neither its pages nor its print would follow.
    void offerNoPageSetUp()
    {
        auto* bar = findChild<QToolBar*>();
        if (!bar)
            return;
        const QStringList mine{tr("Portrait"), tr("Landscape"), tr("Page setup")};
        bool isAfterSeparator = true;
        for (QAction* action : bar->actions()) {
            if (mine.contains(action->text()))
                action->setVisible(false);
            if (!action->isVisible())
                continue;
            // No two separators stand side by side where a group went.
            if (action->isSeparator() && isAfterSeparator)
                action->setVisible(false);
            isAfterSeparator = action->isSeparator();
        }
    }

    /// Its Print takes the key of File > Print, and Tab stops on its button, where Space presses it. It opens the print
    /// dialog that File > Print opens in the source's window.
    void offerPrintByKeys()
    {
        auto* bar = findChild<QToolBar*>();
        const QList<QAction*> actions = bar ? bar->actions() : QList<QAction*>();
        const auto print = std::ranges::find(actions, tr("Print"), &QAction::text);
        if (print == actions.end())
            return;
        (*print)->disconnect(this);
        connect(*print, &QAction::triggered, this, [this] { printAsked(); });
        const QAction* filePrint = mainFrame() ? mainFrame()->action(command::kPrint) : nullptr;
        const QKeySequence key = filePrint ? filePrint->shortcut() : QKeySequence(QKeySequence::Print);
        (*print)->setShortcut(key);
        (*print)->setToolTip(QStringLiteral("%1 (%2)").arg((*print)->text(), key.toString(QKeySequence::NativeText)));
        if (QWidget* button = bar->widgetForAction(*print))
            button->setFocusPolicy(Qt::TabFocus);
    }

    /// The program has one printer: the dialog starts from where the last print went, as File > Print does.
    void printAsked()
    {
        const CMrvQuelleDoc* shown = theApp.FindDocumentOf(source_);
        auto* pages = findChild<QPrintPreviewWidget*>();
        if (!shown || !pages)
            return;
        takeDestination(ownPrinter, applicationPrinter());
        if (!askForPrinter(ownPrinter, *shown, this, [](QDialog& dialog) { return dialog.exec(); }))
            return;
        isPrinting_ = true;
        pages->print();
        isPrinting_ = false;
        accept();
    }

    QAction* toolBarAction(const QString& text) const
    {
        const auto* bar = findChild<QToolBar*>();
        const QList<QAction*> actions = bar ? bar->actions() : QList<QAction*>();
        const auto found = std::ranges::find(actions, text, &QAction::text);
        return found == actions.end() ? nullptr : *found;
    }

    /// The printer or the file that a print goes to.
    static void takeDestination(QPrinter& to, const QPrinter& from)
    {
        to.setPrinterName(from.printerName());
        to.setOutputFormat(from.outputFormat());
        to.setOutputFileName(from.outputFileName());
    }

    /// The window has the keys itself; it shares the main window's activation beside it.
    bool isLookedAt() const { return QApplication::activeWindow() == this; }

    void layOutAgain()
    {
        if (!ownTitle_.isEmpty())
            setWindowTitle(std::exchange(ownTitle_, QString()));
        if (auto* pages = findChild<QPrintPreviewWidget*>())
            pages->updatePreview();
    }

    const objapi::Identity source_;
    bool isPrinting_ = false;
    qint64 layoutMs_ = 0;
    /// The title that the window shows while its pages are those of the text; empty while they are older.
    QString ownTitle_;
};

} // namespace

void OnPrintPreview(CMrvQuelleDoc& document)
{
    // The preview prints on a printer of its own, which outlives the application's printer if need be. It paints
    // after a print server's request has put back the settings, so it keeps the request's own.
    auto* preview = new PrintPreview(document, mainFrame());
    preview->setObjectName(QStringLiteral("PrintPreview"));
    // It stays open after its command has ended, and keeps that command's help.
    setHelpContext(*preview, helpContextOfCommand(command::kPrintPreview));
    // The name of the source whose pages the last paint printed; none when it printed nothing. The preview's Print
    // paints last before the window is accepted.
    auto printed = std::make_shared<bool>(false);
    const objapi::Identity source = document.GetPath().GetIdentity();
    QObject::connect(preview, &QPrintPreviewDialog::paintRequested, preview,
                     [printed, preview, source,
                      asked = std::exchange(document.printLayout().serverSettings, std::nullopt)](QPrinter* paper) {
                         *printed = false;
                         CMrvQuelleDoc* shown = theApp.FindDocumentOf(source);
                         if (!shown)
                             return;
                         // The pages of a long source take seconds to lay out, while the window can paint nothing new:
                         // the status line says what the wait is for.
                         const std::string word = preview->isPrinting()
                                                      ? std::string()
                                                      : langres::format(kPreparingPreview, shown->GetObjectName());
                         if (!word.empty())
                             mainFrame()->windowUser().beginShownWork(word);
                         const host::ScopeGuard shownWorkEnds([&word] {
                             if (!word.empty())
                                 mainFrame()->windowUser().endShownWork(word);
                         });
                         const PrintSettings outside = currentPrintSettings();
                         applyPrintSettings(asked.value_or(outside));
                         QElapsedTimer layout;
                         layout.start();
                         *printed = printSource(*shown, *paper);
                         if (!preview->isPrinting())
                             preview->laidOut(layout.elapsed());
                         applyPrintSettings(outside);
                     });
    QObject::connect(preview, &QDialog::accepted, preview, [printed, preview, source] {
        if (const CMrvQuelleDoc* shown = theApp.FindDocumentOf(source); *printed && shown)
            tellWherePrinted(*shown, *preview->printer());
        else
            user().setStatusText({});
    });
    // Its pages are the source's: a print from it once the source has gone would write nothing. They follow the text,
    // laid out again once a run of changes is over, so that what it shows is what its Print prints; or they say that
    // they are older than the text until the person comes to them.
    if (auto* view = dynamic_cast<CMrvSourceView*>(document.GetSourceView())) {
        QObject::connect(view, &QObject::destroyed, preview, &QWidget::close);
        auto* relayout = new QTimer(preview);
        relayout->setSingleShot(true);
        relayout->setInterval(kPreviewFollowsAfterMs);
        QObject::connect(relayout, &QTimer::timeout, preview, [preview, source] {
            if (const CMrvQuelleDoc* shown = theApp.FindDocumentOf(source))
                preview->followText(shown->GetObjectName());
        });
        view->followText([shown = QPointer<QPrintPreviewDialog>(preview), relayout] {
            if (!shown)
                return false;
            relayout->start();
            return true;
        });
    }
    preview->show();
}

namespace {

/// The page set-up's own fields have no letters: each that takes keys gets one, as the program's dialogs have, by the
/// name that the dialog gives it.
void letterPageSetup(QPageSetupDialog& dialog)
{
    constexpr struct {
        const char* name;
        langres::TextId text;
    } kLettered[] = {
        {"pageSizeLabel", 48221}, {"widthLabel", 48222}, {"heightLabel", 48223},
        {"portrait", 48224},      {"landscape", 48225},  {"groupBox", 48226},
    };
    for (const auto& [name, text] : kLettered) {
        QWidget* field = dialog.findChild<QWidget*>(QString::fromLatin1(name));
        if (auto* label = qobject_cast<QLabel*>(field))
            label->setText(qtText(text));
        else if (auto* button = qobject_cast<QAbstractButton*>(field))
            button->setText(qtText(text));
        else if (auto* box = qobject_cast<QGroupBox*>(field))
            box->setTitle(qtText(text));
    }
}

} // namespace

void OnPrintSetup()
{
    QPrinter& printer = applicationPrinter();
    // The active source prints with its layout's turn, which may have been chosen after the last set-up: the dialog
    // shows that one, so that what it shows is how the pages print.
    const CMrvQuelleDoc* active = mainFrame() ? mainFrame()->activeDocument() : nullptr;
    if (const std::optional<int32_t> turned = active ? active->printLayout().orientation() : std::nullopt)
        printer.setPageOrientation(*turned == objapi::attribute::kLandscape ? QPageLayout::Landscape
                                                                            : QPageLayout::Portrait);
    const QPageLayout::Orientation before = printer.pageLayout().orientation();
    QPageSetupDialog dialog(&printer, mainFrame());
    letterPageSetup(dialog);
    // The dialog bears the name of its command, the last line of the command's prompt.
    const std::string prompt = langres::text(kPrintSetupPrompt);
    dialog.setWindowTitle(toQt(prompt.substr(prompt.rfind('\n') + 1)));
    if (mainFrame()->windowUser().executeBesideIdleWork(dialog) != QDialog::Accepted)
        return;
    const QPageLayout::Orientation chosen = printer.pageLayout().orientation();
    if (chosen == before)
        return;
    // The layout turns the pages of a print; pages turned here are the user's latest word, so every source's layout
    // follows, and so do those of the sources opened later.
    const int32_t orientation =
        chosen == QPageLayout::Landscape ? objapi::attribute::kLandscape : objapi::attribute::kPortrait;
    PrintLayout::preferOrientation(orientation);
    for (CMrvQuelleDoc* document : theSourceDocuments)
        document->printLayout().turn(orientation);
}

} // namespace workbench
