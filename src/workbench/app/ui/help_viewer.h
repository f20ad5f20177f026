// The help: one plain viewer of the documentation's pages, and of the catalogue's entry of a compiler message. It
// remembers the way it came, and stays within reach of a modal dialog that asks for it. Its finder lists the headings
// of every page and the pages that hold a word; a bar finds a word in the page shown.
#pragma once

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPoint;
class QPushButton;
class QTextBrowser;
class QUrl;

namespace workbench {

class HelpViewer final : public QDialog {
public:
    /// The one viewer, made on first use.
    static HelpViewer& instance(QWidget& parent);
    /// Null while none has been made.
    static HelpViewer* current();

    /// A page of the documentation whose name holds the topic; the contents for any other.
    void showTopic(std::string_view topic);
    /// Where a link of a page leads: the example source that it names, as text, or else the page of its topic.
    void follow(const QUrl& link);
    /// What the catalogue says of a message number, and what its page says of the messages around it; with the
    /// message as it was reported, in the application code page, when that is given. The contents for a number that
    /// the catalogue lacks.
    void showMessage(int32_t number, std::string_view reported = {});
    void showContents();
    /// The index: the headings of every page in alphabetical order, those that hold the words when they are given, and
    /// the pages that hold them.
    void showFinder(const QString& words);
    /// The finder's field takes the keys, over the page shown.
    void focusFinder();
    /// Finds the words of the find bar in the page shown, from the selection on, round the end; false when the page
    /// does not hold them.
    bool findInPage(bool backwards = false);
    /// A context of a help file: in a file of messages the catalogue's entry of that number, else the page of the
    /// dialog or window that the context stands for, or the contents. Context 0 asks for the contents.
    void showContext(std::string_view helpFile, uint32_t context, bool ofMessages, std::string_view reported = {});
    /// To the place shown before the last one; false when there is none.
    bool back();
    bool canGoBack() const { return !history_.empty(); }

    QTextBrowser& browser() const { return *browser_; }
    QPushButton& backButton() const { return *backButton_; }
    QPushButton& contentsButton() const { return *contentsButton_; }
    QPushButton& indexButton() const { return *indexButton_; }
    QLineEdit& finder() const { return *finder_; }
    QLineEdit& findBar() const { return *findBar_; }
    QLabel& findNote() const { return *findNote_; }
    /// The page shown, "" for the contents; an example source by its path within the documentation.
    const QString& page() const { return place_.page; }
    /// The heading of the page that is brought into view, "" for its top.
    const QString& section() const { return place_.section; }
    /// The help file and the context of the last request by context.
    const std::string& helpFile() const { return helpFile_; }
    uint32_t context() const { return context_; }

private:
    /// What the viewer shows: the contents (no page), a page of the documentation, a message (its number), or the
    /// finder with its words.
    struct Place {
        QString page;
        QString section;
        int32_t message = 0;
        std::string reported;
        bool isFinder = false;
        QString words;
        /// The words of the search that led here, marked where the page first holds them.
        QString marked;

        bool operator==(const Place&) const = default;
    };

    explicit HelpViewer(QWidget* parent);

    void go(Place place);
    void render();
    void renderPage();
    void renderMessage();
    void renderContents();
    void renderFinder();
    void markFirst();
    void openFindBar();
    /// Shown in front: over a modal dialog, as a window of its own, so that it can be reached while the dialog runs.
    void comeForward();
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QTextBrowser* browser_;
    QPushButton* backButton_;
    QPushButton* contentsButton_;
    QPushButton* indexButton_;
    QLineEdit* finder_;
    QLineEdit* findBar_;
    QLabel* findNote_;
    Place place_;
    /// Where the links of the finder lead, by their number.
    std::vector<Place> found_;
    bool hasShown_ = false;
    std::vector<Place> history_;
    /// The windows that it belonged to before the modal dialogs that it stands over now.
    std::vector<QPointer<QWidget>> homes_;
    std::string helpFile_;
    uint32_t context_ = 0;
};

/// Answers the events of help mode for a widget: the question whether a point has help (always yes), and the click,
/// which leaves help mode and gives the clicked point to `show`. False for any other event.
bool answerHelpMode(QEvent* event, const std::function<void(const QPoint&)>& show);

} // namespace workbench
