// The help viewer.
#include "workbench/app/ui/help_viewer.h"

#include "host/modules.h"
#include "suite/catalogue/catalogue.h"
#include "workbench/app/ui/dialog_help.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/commands/command_ids.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <algorithm>
#include <filesystem>

namespace workbench {
namespace {

constexpr langres::TextId kTitle = 43190;
constexpr langres::TextId kContents = 43191;
constexpr langres::TextId kErrorWord = 43192;
constexpr langres::TextId kWarningWord = 43193;
constexpr langres::TextId kPlaceholders = 43196;
constexpr langres::TextId kBack = 43240;
constexpr langres::TextId kCatalogueWording = 43241;
constexpr langres::TextId kIndex = 48414;
constexpr langres::TextId kFinderPrompt = 48415;
constexpr langres::TextId kPagesHolding = 48416;
constexpr langres::TextId kNoHeadingHolds = 48417;
constexpr langres::TextId kNoPageHolds = 48418;
constexpr langres::TextId kFindBarPrompt = 48419;
constexpr langres::TextId kNotInPage = 48420;
constexpr const char* kFinderScheme = "finder";

/// What causes the messages that a first program meets, and what to do next.
struct Advice {
    int32_t message;
    langres::TextId text;
};
constexpr Advice kAdvice[] = {
    {4201, 48413}, // the block cannot be called
    {4369, 46992}, // ';' expected after the declaration
    {4372, 48782}, // a name is expected
    {4378, 47373}, // ':=' expected
    {4380, 46992}, // ';' expected after the statement
    {4381, 47374}, // THEN or END_IF expected
    {4393, 48496}, // DO or END_WHILE expected
    {4397, 48784}, // an operand is missing
    {4448, 46991}, // the name is not declared
    {4450, 47376}, // a parameter is missing in the call
    {4471, 48411}, // the operator does not take its operands
    {4473, 48781}, // the data block cannot be reached
    {4491, 47375}, // the block has no such parameter
    {4498, 47372}, // the types are not compatible
    {4499, 48412}, // the value cannot be assigned
    {4504, 48783}, // the function's parameters give it no type
    {4626, 47205}, // the name is already in use
    {5423, 46993}, // no code was generated for the block
    {8194, 49100}, // the block has no number
    {8197, 47377}, // text outside every block
    {8455, 48198}, // the project did not store the block
    {8459, 47761}, // the user cancelled the compile
};

constexpr uint32_t kNoContext = 0;
constexpr const char* kMessagesPage = "messages.md";

HelpViewer* theViewer = nullptr;

/// The documentation beside the programs, or in the tree that they were built from.
QDir documentation()
{
    const std::filesystem::path beside = host::productFolder().parent_path() / "docs";
    if (std::filesystem::is_directory(beside))
        return QDir(QString::fromStdString(beside.string()));
    return QDir(QStringLiteral(MRV_DOCS_FOLDER));
}

/// The pages written for the workbench's users, in the order of the contents. The other pages of the documentation
/// are for those who develop the system, and stay out of the help.
constexpr const char* kUserPages[] = {
    "first_steps.md", "using_the_workbench.md", "testing_online.md", "language.md", kMessagesPage, "using_help.md",
};

constexpr const char* kWorkbenchPage = "using_the_workbench.md";
constexpr const char* kOnlinePage = "testing_online.md";
constexpr const char* kControllerDialogs = "CPU Status, Operating Mode, Module Information and Time of Day";
constexpr const char* kEnvironments = "Call Environment and Test Environment";
constexpr const char* kClosing = "Closing and saving";
constexpr const char* kInserting = "Inserting templates and block calls";
constexpr uint32_t ofCommand(CommandId id)
{
    return helpContextOfCommand(id);
}

/// The contexts of dialogs and commands, and the part of a page that tells of each.
struct Topic {
    uint32_t context;
    const char* page;
    const char* section;
};
constexpr Topic kTopics[] = {
    {131214, kWorkbenchPage, "Find, Replace and Go To Line"},   // find and replace
    {131230, kWorkbenchPage, "Downloading and the controller"}, // the blocks to download
    {131231, kWorkbenchPage, "Compiling"},                      // the blocks to compile
    {131221, kOnlinePage, "Breakpoints"},                       // the breakpoints
    {131309, kOnlinePage, kEnvironments},                       // the call environment
    {131219, kWorkbenchPage, "Find, Replace and Go To Line"},   // go to line
    {131211, kWorkbenchPage, "Application options"},            // the application options
    {131208, kWorkbenchPage, "Compiling"},                      // the compiler options
    {131212, kWorkbenchPage, "Editor and Colours options"},     // the editor options
    {131213, kWorkbenchPage, "Editor and Colours options"},     // the colours
    {0x20081, kWorkbenchPage, "Sources"},                       // the source window
    {0x20082, kWorkbenchPage, "Compiling"},                     // the output window's messages
    {131229, kWorkbenchPage, "Printing"},                       // the print options
    {ofCommand(command::kObjectProperties), kWorkbenchPage, "Sources"},
    {ofCommand(command::kPrintSetup), kWorkbenchPage, "Printing"},
    {ofCommand(command::kFileOpen), kWorkbenchPage, "Sources"},
    {ofCommand(command::kFileNew), kWorkbenchPage, "Sources"},
    {ofCommand(command::kFileSave), kWorkbenchPage, "Sources"},
    {ofCommand(command::kFileSaveAs), kWorkbenchPage, "Sources"},
    {ofCommand(command::kFileClose), kWorkbenchPage, kClosing},
    {ofCommand(command::kCloseAll), kWorkbenchPage, kClosing},
    {ofCommand(command::kExit), kWorkbenchPage, kClosing},
    {ofCommand(command::kFirstRecentObject), kWorkbenchPage, "Sources"},
    {ofCommand(command::kFindReplace), kWorkbenchPage, "Find, Replace and Go To Line"},
    {ofCommand(command::kGoToLine), kWorkbenchPage, "Find, Replace and Go To Line"},
    {ofCommand(command::kCompile), kWorkbenchPage, "Compiling"},
    {ofCommand(command::kCompileSelection), kWorkbenchPage, "Compiling"},
    {ofCommand(command::kCrossReferences), kWorkbenchPage, "Compiling"},
    {ofCommand(command::kFilterReferences), kWorkbenchPage, "Compiling"},
    {ofCommand(command::kNextError), kWorkbenchPage, "Compiling"},
    {ofCommand(command::kPreviousError), kWorkbenchPage, "Compiling"},
    {ofCommand(command::kPrint), kWorkbenchPage, "Printing"},
    {ofCommand(command::kPrintPreview), kWorkbenchPage, "Printing"},
    {ofCommand(command::kPrintLayout), kWorkbenchPage, "Printing"},
    {ofCommand(command::kDownload), kWorkbenchPage, "Downloading and the controller"},
    {ofCommand(command::kDownloadSelection), kWorkbenchPage, "Downloading and the controller"},
    {ofCommand(command::kCpuMode), kWorkbenchPage, kControllerDialogs},
    {ofCommand(command::kCpuReset), kWorkbenchPage, "Downloading and the controller"},
    {ofCommand(command::kCpuStatus), kWorkbenchPage, kControllerDialogs},
    {ofCommand(command::kEditCpu), kWorkbenchPage, "Edit CPU and the blocks that the controller runs"},
    {ofCommand(command::kMonitor), kOnlinePage, "Monitoring"},
    {ofCommand(command::kEndTest), kOnlinePage, "Monitoring"},
    {ofCommand(command::kCallEnvironment), kOnlinePage, kEnvironments},
    {ofCommand(command::kBreakpointTest), kOnlinePage, "Breakpoints"},
    {ofCommand(command::kToggleBreakpoint), kOnlinePage, "Breakpoints"},
    {ofCommand(command::kEditBreakpoints), kOnlinePage, "Breakpoints"},
    {ofCommand(command::kDeleteAllBreakpoints), kOnlinePage, "Breakpoints"},
    {ofCommand(command::kResume), kOnlinePage, "Breakpoints"},
    {ofCommand(command::kStepOver), kOnlinePage, "Breakpoints"},
    {ofCommand(command::kStepInto), kOnlinePage, "Breakpoints"},
    {ofCommand(command::kRunToCaret), kOnlinePage, "Breakpoints"},
    {ofCommand(command::kInsertCall), kWorkbenchPage, kInserting},
    {ofCommand(command::kInsertOb), kWorkbenchPage, kInserting},
    {ofCommand(command::kInsertFb), kWorkbenchPage, kInserting},
    {ofCommand(command::kInsertFc), kWorkbenchPage, kInserting},
    {ofCommand(command::kInsertDb), kWorkbenchPage, kInserting},
    {ofCommand(command::kInsertInstanceDb), kWorkbenchPage, kInserting},
    {ofCommand(command::kInsertUdt), kWorkbenchPage, kInserting},
    {ofCommand(command::kInsertConstants), kWorkbenchPage, kInserting},
    {ofCommand(command::kInsertSourceComment), kWorkbenchPage, kInserting},
    {ofCommand(command::kInsertBlockComment), kWorkbenchPage, kInserting},
    {ofCommand(command::kInsertParameters), kWorkbenchPage, kInserting},
    {ofCommand(command::kInsertIf), kWorkbenchPage, kInserting},
    {ofCommand(command::kInsertCase), kWorkbenchPage, kInserting},
    {ofCommand(command::kInsertFor), kWorkbenchPage, kInserting},
    {ofCommand(command::kInsertWhile), kWorkbenchPage, kInserting},
    {ofCommand(command::kInsertRepeat), kWorkbenchPage, kInserting},
    {ofCommand(command::kOptions), kWorkbenchPage, "Sources"},
    {ofCommand(command::kToggleBookmark), kWorkbenchPage, "Find, Replace and Go To Line"},
    {ofCommand(command::kNextBookmark), kWorkbenchPage, "Find, Replace and Go To Line"},
    {ofCommand(command::kPreviousBookmark), kWorkbenchPage, "Find, Replace and Go To Line"},
    {ofCommand(command::kRemoveAllBookmarks), kWorkbenchPage, "Find, Replace and Go To Line"},
    {ofCommand(command::kModuleState), kWorkbenchPage, kControllerDialogs},
    {ofCommand(command::kCpuClock), kWorkbenchPage, kControllerDialogs},
    {ofCommand(command::kTestOption1), kOnlinePage, kEnvironments},
    {ofCommand(command::kTestOption2), kOnlinePage, kEnvironments},
    {ofCommand(command::kDisplayOption), kOnlinePage, "Monitoring"},
    {kLostControllerTopic, kOnlinePage, "A lost controller and a replaced block"},
    {kClosingDuringTestTopic, kOnlinePage, "Ending a test and closing its window"},
    {kReplaceHeldBlockTopic, kWorkbenchPage, "Replacing the blocks that the controller holds"},
    {kReplaceOpenSourceTopic, kWorkbenchPage, "Saving onto another source"},
};

QStringList pages()
{
    QStringList found;
    for (const char* page : kUserPages) {
        if (documentation().exists(QString::fromLatin1(page)))
            found.push_back(QString::fromLatin1(page));
    }
    return found;
}

QString readPage(const QString& page)
{
    QFile file(documentation().filePath(page));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

/// A page is made up in a document of its own and shown once it is whole: a shown document lays itself out again at
/// each cell that comes in, and a page of long tables, as the one of messages, took seconds so. The browser owns the
/// new document, and the one that it showed before goes.
void showMarkdown(QTextBrowser& browser, const QString& text)
{
    QTextDocument* shown = browser.document();
    auto* page = new QTextDocument(&browser);
    page->setUndoRedoEnabled(false);
    page->setDefaultFont(shown->defaultFont());
    page->setDocumentMargin(shown->documentMargin());
    page->setMarkdown(text);
    // Asked before: the document that the browser made for itself goes as the new one takes its place.
    const bool isOwnPage = shown->parent() == &browser;
    browser.setDocument(page);
    if (isOwnPage)
        shown->deleteLater();
}

/// The page's heading; without one its name.
QString titleOf(const QString& page)
{
    QFile file(documentation().filePath(page));
    if (file.open(QIODevice::ReadOnly)) {
        const QString heading = QString::fromUtf8(file.readLine()).trimmed();
        if (heading.startsWith(QStringLiteral("# ")))
            return heading.mid(2);
    }
    QString title = page.chopped(3);
    title.replace(u'_', u' ');
    return title;
}

/// A text as it stands, whatever marks of the page's format it holds.
QString literally(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        if (QStringLiteral("\\`*_[]<>#|").contains(c))
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

/// The example source that a link names, as a path within the documentation; "" for a link to anything else. Only
/// files of the documentation's folder are shown, never one that a path leads out of it to.
QString exampleOf(const QUrl& link)
{
    if (!link.isRelative() || link.hasQuery())
        return {};
    const QString path = QDir::cleanPath(link.path());
    if (!path.endsWith(QStringLiteral(".mrv"), Qt::CaseInsensitive) || QDir::isAbsolutePath(path) ||
        path.startsWith(QStringLiteral("..")))
        return {};
    return QFileInfo(documentation().filePath(path)).isFile() ? path : QString();
}

bool isExample(const QString& page)
{
    return page.endsWith(QStringLiteral(".mrv"), Qt::CaseInsensitive);
}

/// An example source as it stands, under its name: in a fence longer than any run of backquotes in it.
QString sourcePage(const QString& path, const QString& text)
{
    qsizetype longest = 0;
    qsizetype run = 0;
    for (const QChar c : text) {
        run = c == u'`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    const QString fence(std::max<qsizetype>(3, longest + 1), u'`');
    return "# " + literally(QFileInfo(path).fileName()) + "\n\n" + fence + "\n" + text + "\n" + fence + "\n";
}

/// What the page of messages says of the group that the number's row stands in: its heading and the text under it.
QString groupOf(int32_t number)
{
    const QString row = QStringLiteral("| %1 |").arg(number);
    QString heading;
    QString text;
    bool inTable = false;
    for (const QString& line : readPage(QString::fromLatin1(kMessagesPage)).split(u'\n')) {
        if (line.startsWith(QStringLiteral("## "))) {
            heading = line;
            text.clear();
            inTable = false;
        } else if (line.startsWith(u'|')) {
            inTable = true;
            if (line.startsWith(row))
                return heading.isEmpty() ? text : heading + "\n\n" + text;
        } else if (!inTable && !heading.isEmpty() && !line.trimmed().isEmpty()) {
            text += line + "\n";
        }
    }
    return {};
}

/// A part of a page: its heading (the page's title for the text above its first one) and the text under it.
struct Section {
    QString page;
    QString heading;
    QString text;
    bool isTop = false;
};

/// The parts of every page, as the viewer lays them out; read once, for the pages do not change while it runs.
const std::vector<Section>& sections()
{
    static const std::vector<Section> all = [] {
        std::vector<Section> made;
        for (const QString& page : pages()) {
            QTextDocument document;
            document.setMarkdown(readPage(page));
            made.push_back({page, titleOf(page), {}, true});
            for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
                // A heading with nothing above it, as the page's title, names the part that it begins.
                if (block.blockFormat().headingLevel() > 0 && made.back().text.trimmed().isEmpty())
                    made.back().heading = block.text();
                else if (block.blockFormat().headingLevel() > 0)
                    made.push_back({page, block.text(), {}});
                made.back().text += block.text() + u'\n';
            }
        }
        return made;
    }();
    return all;
}

bool holds(const QString& text, const QString& words)
{
    return text.contains(words, Qt::CaseInsensitive);
}

/// Whether the text holds each of the words, wherever they stand in it: a search of several words is not one of a
/// phrase.
bool holdsEach(const QString& text, const QString& words)
{
    const QStringList each = words.split(u' ', Qt::SkipEmptyParts);
    return !each.isEmpty() && std::ranges::all_of(each, [&text](const QString& word) { return holds(text, word); });
}

/// What the page of a message says of it in its own words: the catalogue's wording and the advice, when it has one.
QString ownWordsOf(const catalogue::Message& message)
{
    QString text = toQt(message.text);
    if (const auto advice = std::ranges::find(kAdvice, message.number, &Advice::message); advice != std::end(kAdvice))
        text += u'\n' + qtText(advice->text);
    return text;
}

QString messageTitle(const catalogue::Message& message)
{
    return qtText(message.group == catalogue::Group::Error ? kErrorWord : kWarningWord) + " " +
           QString::number(message.number);
}

const Topic* topicOf(uint32_t context)
{
    const auto found = std::ranges::find(kTopics, context, &Topic::context);
    return found != std::end(kTopics) ? found : nullptr;
}

} // namespace

HelpViewer::HelpViewer(QWidget* parent)
    : QDialog(parent), browser_(new QTextBrowser), backButton_(new QPushButton(qtText(kBack))),
      contentsButton_(new QPushButton(qtText(kContents))), indexButton_(new QPushButton(qtText(kIndex))),
      finder_(new QLineEdit), findBar_(new QLineEdit), findNote_(new QLabel)
{
    setObjectName(QStringLiteral("Help"));
    setWindowTitle(qtText(kTitle));
    setModal(false);
    resize(640, 520);
    auto* layout = new QVBoxLayout(this);
    auto* links = new QHBoxLayout;
    backButton_->setObjectName(QStringLiteral("Back"));
    backButton_->setToolTip(QKeySequence(Qt::ALT | Qt::Key_Left).toString(QKeySequence::NativeText));
    contentsButton_->setObjectName(QStringLiteral("Contents"));
    indexButton_->setObjectName(QStringLiteral("Index"));
    for (QPushButton* button : {backButton_, contentsButton_, indexButton_}) {
        button->setAutoDefault(false);
        button->setFlat(true);
        links->addWidget(button);
    }
    finder_->setObjectName(QStringLiteral("Finder"));
    finder_->setPlaceholderText(qtText(kFinderPrompt));
    finder_->setClearButtonEnabled(true);
    links->addWidget(finder_, 1);
    layout->addLayout(links);
    layout->addWidget(browser_);
    auto* findRow = new QHBoxLayout;
    findBar_->setObjectName(QStringLiteral("FindInPage"));
    findBar_->setPlaceholderText(qtText(kFindBarPrompt));
    findNote_->setObjectName(QStringLiteral("FindNote"));
    findRow->addWidget(findBar_, 1);
    findRow->addWidget(findNote_);
    layout->addLayout(findRow);
    findBar_->hide();
    findNote_->hide();
    findBar_->installEventFilter(this);
    browser_->setOpenLinks(false);
    // The pictures of a page lie beside it.
    browser_->setSearchPaths({documentation().path()});
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) { follow(link); });
    connect(backButton_, &QPushButton::clicked, this, [this] { back(); });
    connect(contentsButton_, &QPushButton::clicked, this, [this] { showContents(); });
    connect(indexButton_, &QPushButton::clicked, this, [this] {
        showFinder(finder_->text());
        focusFinder();
    });
    connect(finder_, &QLineEdit::textEdited, this, [this](const QString& words) { showFinder(words); });
    connect(finder_, &QLineEdit::returnPressed, this, [this] {
        if (!place_.isFinder)
            showFinder(finder_->text());
        if (!found_.empty())
            go(found_.front());
    });
    // As it is typed, the words are found from where the last match began, or from the heading that the page opened
    // at, so that each key extends the match in place.
    connect(findBar_, &QLineEdit::textEdited, this, [this] {
        QTextCursor from = browser_->textCursor();
        from.setPosition(from.selectionStart());
        browser_->setTextCursor(from);
        findInPage();
    });
    connect(findBar_, &QLineEdit::returnPressed, this, [this] { findInPage(); });
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, [this] { openFindBar(); });
    for (const auto& [keys, backwards] :
         {std::pair{QKeySequence(Qt::Key_F3), false}, std::pair{QKeySequence(Qt::SHIFT | Qt::Key_F3), true}}) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this, backwards] {
            if (findBar_->isHidden() || findBar_->text().isEmpty())
                openFindBar();
            else
                findInPage(backwards);
        });
    }
    for (const QKeySequence& keys : {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, [this] { back(); });
    backButton_->setEnabled(false);
}

HelpViewer& HelpViewer::instance(QWidget& parent)
{
    if (!theViewer) {
        theViewer = new HelpViewer(&parent);
        connect(theViewer, &QObject::destroyed, [] { theViewer = nullptr; });
    }
    return *theViewer;
}

HelpViewer* HelpViewer::current()
{
    return theViewer;
}

void HelpViewer::showContents()
{
    go({});
}

void HelpViewer::showFinder(const QString& words)
{
    if (finder_->text() != words)
        finder_->setText(words);
    // The finder follows the keys as they are typed: one step back leads to what was shown before it.
    if (place_.isFinder && isVisible()) {
        place_.words = words;
        render();
        return;
    }
    go({.isFinder = true, .words = words});
}

void HelpViewer::focusFinder()
{
    comeForward();
    finder_->setFocus();
    finder_->selectAll();
}

void HelpViewer::openFindBar()
{
    findBar_->show();
    findBar_->setFocus();
    findBar_->selectAll();
}

bool HelpViewer::findInPage(bool backwards)
{
    const QString words = findBar_->text();
    const QTextDocument::FindFlags flags = backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    bool found = words.isEmpty() || browser_->find(words, flags);
    if (!found) {
        // Round the end: on from the other end of the page.
        const QTextCursor before = browser_->textCursor();
        browser_->moveCursor(backwards ? QTextCursor::End : QTextCursor::Start);
        found = browser_->find(words, flags);
        if (!found)
            browser_->setTextCursor(before);
    }
    findNote_->setText(found ? QString() : toQt(langres::format(kNotInPage, fromQt(words))));
    findNote_->setVisible(!found);
    return found;
}

void HelpViewer::showTopic(std::string_view topic)
{
    const QString wanted = toQt(topic).trimmed().replace(u' ', u'_');
    for (const QString& page : pages()) {
        if (!wanted.isEmpty() && page.contains(wanted, Qt::CaseInsensitive)) {
            go({.page = page});
            return;
        }
    }
    showContents();
}

void HelpViewer::follow(const QUrl& link)
{
    if (link.scheme() == QLatin1String(kFinderScheme)) {
        bool isNumber = false;
        const size_t number = link.path().toULong(&isNumber);
        if (isNumber && number < found_.size())
            go(found_[number]);
        return;
    }
    if (const QString example = exampleOf(link); !example.isEmpty())
        go({.page = example});
    else
        showTopic(link.fileName().toStdString());
}

void HelpViewer::showMessage(int32_t number, std::string_view reported)
{
    if (!catalogue::findMessage(number)) {
        showContents();
        return;
    }
    go({.page = QString::number(number),
        .message = number,
        .reported = std::string(catalogue::withoutPosition(reported))});
}

void HelpViewer::showContext(std::string_view helpFile, uint32_t context, bool ofMessages, std::string_view reported)
{
    helpFile_ = helpFile;
    context_ = context;
    // A message's page is no result of the words of an earlier search.
    if (ofMessages)
        finder_->clear();
    if (ofMessages && context != kNoContext)
        showMessage(static_cast<int32_t>(context), reported);
    else if (const Topic* topic = ofMessages ? nullptr : topicOf(context))
        go({.page = QString::fromLatin1(topic->page), .section = QString::fromLatin1(topic->section)});
    else
        showContents();
}

bool HelpViewer::back()
{
    if (history_.empty())
        return false;
    place_ = std::move(history_.back());
    history_.pop_back();
    comeForward();
    render();
    return true;
}

void HelpViewer::go(Place place)
{
    if (hasShown_ && place != place_)
        history_.push_back(std::move(place_));
    place_ = std::move(place);
    hasShown_ = true;
    comeForward();
    render();
}

void HelpViewer::render()
{
    backButton_->setEnabled(canGoBack());
    findNote_->hide();
    if (place_.isFinder)
        renderFinder();
    else if (place_.message != 0)
        renderMessage();
    else if (!place_.page.isEmpty())
        renderPage();
    else
        renderContents();
    if (!place_.marked.isEmpty() && !place_.isFinder)
        markFirst();
}

void HelpViewer::markFirst()
{
    // From the heading that the page opened at, or from its top; the page's first place when the part lacks them.
    QTextCursor from(browser_->document());
    if (!place_.section.isEmpty())
        from.setPosition(browser_->textCursor().selectionStart());
    // The words as they were typed; where they do not stand together there, the first of them.
    const QString first = place_.marked.section(u' ', 0, 0, QString::SectionSkipEmpty);
    QTextCursor found;
    for (const QTextCursor& start : {from, QTextCursor(browser_->document())}) {
        for (const QString& marked : {place_.marked, first}) {
            if (found.isNull())
                found = browser_->document()->find(marked, start);
        }
    }
    if (found.isNull())
        return;
    // From the end back up, the marked words come to stand near the top.
    browser_->moveCursor(QTextCursor::End);
    browser_->setTextCursor(found);
}

void HelpViewer::renderContents()
{
    QString text = "# " + qtText(kContents) + "\n\n";
    for (const QString& page : pages())
        text += "- [" + titleOf(page) + "](" + page + ")\n";
    showMarkdown(*browser_, text);
}

void HelpViewer::renderFinder()
{
    found_.clear();
    const QString words = place_.words.trimmed();
    const auto link = [this](const QString& text, Place place) {
        const QString line =
            "- [" + literally(text) + "](" + kFinderScheme + ":" + QString::number(found_.size()) + ")\n";
        found_.push_back(std::move(place));
        return line;
    };

    std::vector<const Section*> headings;
    for (const Section& section : sections()) {
        if (holds(section.heading, words))
            headings.push_back(&section);
    }
    std::ranges::stable_sort(headings, [](const Section* a, const Section* b) {
        return QString::compare(a->heading, b->heading, Qt::CaseInsensitive) < 0;
    });
    QString text = "# " + qtCaption(kIndex) + "\n\n";
    // A message's number leads to its page before any other.
    bool isNumber = false;
    const int32_t number = words.toInt(&isNumber);
    const catalogue::Message* numbered = isNumber ? catalogue::findMessage(number) : nullptr;
    if (numbered)
        text += link(messageTitle(*numbered), {.page = words, .message = number});
    // The top of a page goes by the page's title alone, which its heading would only repeat.
    for (const Section* section : headings)
        text += link(section->isTop ? section->heading : section->heading + " (" + titleOf(section->page) + ")",
                     {.page = section->page, .section = section->heading, .marked = words});
    if (headings.empty() && !numbered)
        text += qtText(kNoHeadingHolds) + "\n";

    if (!words.isEmpty()) {
        text += "\n# " + literally(toQt(langres::format(kPagesHolding, fromQt(words)))) + "\n\n";
        const qsizetype linksBefore = static_cast<qsizetype>(found_.size());
        // The words as they stand together first, then each of them anywhere in one part; a page once, at its first
        // part that holds them.
        std::vector<QString> listedPages;
        std::vector<int32_t> listedMessages;
        for (const auto finds : {&holds, &holdsEach}) {
            for (const Section& section : sections()) {
                if (std::ranges::find(listedPages, section.page) != listedPages.end() || !finds(section.text, words))
                    continue;
                listedPages.push_back(section.page);
                text += link(section.isTop ? titleOf(section.page) : titleOf(section.page) + ": " + section.heading,
                             {.page = section.page, .section = section.heading, .marked = words});
            }
        }
        for (const auto finds : {&holds, &holdsEach}) {
            for (const catalogue::Message& message : catalogue::allMessages()) {
                if (message.number == number ||
                    std::ranges::find(listedMessages, message.number) != listedMessages.end() ||
                    !finds(ownWordsOf(message), words))
                    continue;
                listedMessages.push_back(message.number);
                text += link(messageTitle(message),
                             {.page = QString::number(message.number), .message = message.number, .marked = words});
            }
        }
        if (static_cast<qsizetype>(found_.size()) == linksBefore)
            text += qtText(kNoPageHolds) + "\n";
    }
    showMarkdown(*browser_, text);
}

void HelpViewer::renderPage()
{
    if (isExample(place_.page)) {
        showMarkdown(*browser_, sourcePage(place_.page, readPage(place_.page)));
        return;
    }
    showMarkdown(*browser_, readPage(place_.page));
    if (place_.section.isEmpty())
        return;
    for (QTextBlock block = browser_->document()->begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0 || block.text() != place_.section)
            continue;
        // From the end back up, the heading comes to stand at the top.
        browser_->moveCursor(QTextCursor::End);
        browser_->setTextCursor(QTextCursor(block));
        return;
    }
}

void HelpViewer::renderMessage()
{
    const catalogue::Message& message = *catalogue::findMessage(place_.message);
    const QString wording = toQt(message.text);
    QString page = "# " + messageTitle(message) + "\n\n";
    if (!place_.reported.empty())
        page += "**" + literally(toQt(place_.reported)) + "**\n\n";
    page += groupOf(place_.message) + "\n\n";
    if (const auto advice = std::ranges::find(kAdvice, place_.message, &Advice::message); advice != std::end(kAdvice))
        page += qtText(advice->text) + "\n\n";
    // Opened from a reported message, the page speaks of that message, shown above; otherwise of the message in
    // general, with dots where the names or values go.
    if (place_.reported.empty()) {
        static const QRegularExpression placeholder(QStringLiteral("\\{\\d+\\}"));
        QString general = wording;
        general.replace(placeholder, QStringLiteral("\u2026"));
        page += qtText(kCatalogueWording) + " " + literally(general);
        if (general != wording)
            page += "\n\n" + qtText(kPlaceholders);
    }
    showMarkdown(*browser_, page);
}

void HelpViewer::comeForward()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this && modal != parentWidget() && !isAncestorOf(modal)) {
        homes_.emplace_back(parentWidget());
        setParent(modal, windowFlags());
        modal->installEventFilter(this);
    }
    show();
    raise();
    activateWindow();
}

void HelpViewer::keyPressEvent(QKeyEvent* event)
{
    // Letters that no field takes, typed over the page or a button, begin a search in the finder.
    const QString typed = event->text();
    const bool isCommand = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    if (!isCommand && !typed.trimmed().isEmpty() && typed.front().isPrint()) {
        finder_->setFocus();
        finder_->selectAll();
        QKeyEvent forwarded(event->type(), event->key(), event->modifiers(), typed);
        QApplication::sendEvent(finder_, &forwarded);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool HelpViewer::eventFilter(QObject* watched, QEvent* event)
{
    // Escape in the find bar closes the bar, not the help.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == findBar_ && key == Qt::Key_Escape) {
            findBar_->hide();
            findNote_->hide();
            browser_->setFocus();
            return true;
        }
    }
    // The dialog that it stood over goes: it returns to the window that it belonged to before.
    if (event->type() == QEvent::Hide && watched == parentWidget() && !homes_.empty()) {
        watched->removeEventFilter(this);
        const bool shown = isVisible();
        QWidget* home = homes_.back();
        homes_.pop_back();
        setParent(home ? home : nullptr, windowFlags());
        if (shown)
            show();
    }
    return QDialog::eventFilter(watched, event);
}

bool answerHelpMode(QEvent* event, const std::function<void(const QPoint&)>& show)
{
    if (event->type() == QEvent::QueryWhatsThis) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::WhatsThis) {
        QWhatsThis::leaveWhatsThisMode();
        show(static_cast<QHelpEvent*>(event)->pos());
        event->accept();
        return true;
    }
    return false;
}

} // namespace workbench
