// The help viewer.
#include "workbench/app/ui/help_viewer.h"

#include "host/modules.h"
#include "suite/catalogue/catalogue.h"
#include "workbench/app/ui/qt_text.h"

#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <filesystem>

namespace workbench {
namespace {

constexpr langres::TextId kTitle = 43190;
constexpr langres::TextId kContents = 43191;
constexpr langres::TextId kErrorWord = 43192;
constexpr langres::TextId kWarningWord = 43193;
constexpr langres::TextId kPlaceholders = 43196;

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
    "first_steps.md", "using_the_workbench.md", "testing_online.md", "language.md", "messages.md", "using_help.md",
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

} // namespace

HelpViewer::HelpViewer(QWidget* parent) : QDialog(parent), browser_(new QTextBrowser)
{
    setObjectName(QStringLiteral("Help"));
    setWindowTitle(qtText(kTitle));
    setModal(false);
    resize(640, 520);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser_);
    browser_->setOpenLinks(false);
    // The pictures of a page lie beside it.
    browser_->setSearchPaths({documentation().path()});
    connect(browser_, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { showTopic(link.fileName().toStdString()); });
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
    QString text = "# " + qtText(kContents) + "\n\n";
    for (const QString& page : pages())
        text += "- [" + titleOf(page) + "](" + page + ")\n";
    page_.clear();
    browser_->setMarkdown(text);
    show();
    raise();
}

void HelpViewer::showTopic(std::string_view topic)
{
    const QString wanted = toQt(topic).trimmed().replace(u' ', u'_');
    for (const QString& page : pages()) {
        if (wanted.isEmpty() || !page.contains(wanted, Qt::CaseInsensitive))
            continue;
        QFile file(documentation().filePath(page));
        if (!file.open(QIODevice::ReadOnly))
            break;
        page_ = page;
        browser_->setMarkdown(QString::fromUtf8(file.readAll()));
        show();
        raise();
        return;
    }
    showContents();
}

void HelpViewer::showMessage(int32_t number)
{
    const catalogue::Message* message = catalogue::findMessage(number);
    if (!message) {
        showContents();
        return;
    }
    const langres::TextId kind = message->group == catalogue::Group::Error ? kErrorWord : kWarningWord;
    page_ = QString::number(number);
    QString page = "# " + qtText(kind) + " " + page_ + "\n\n" + toQt(message->text);
    if (page.contains(QStringLiteral("{1}")))
        page += "\n\n" + qtText(kPlaceholders);
    browser_->setMarkdown(page);
    show();
    raise();
}

void HelpViewer::showContext(std::string_view helpFile, uint32_t context, bool ofMessages)
{
    helpFile_ = helpFile;
    context_ = context;
    if (ofMessages && context != 0)
        showMessage(static_cast<int32_t>(context));
    else
        showContents();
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
