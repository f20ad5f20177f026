// The help: one plain viewer of the documentation's pages, and of the catalogue's entry of a compiler message.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QEvent;
class QPoint;
class QTextBrowser;

namespace workbench {

class HelpViewer final : public QDialog {
public:
    /// The one viewer, made on first use.
    static HelpViewer& instance(QWidget& parent);
    /// Null while none has been made.
    static HelpViewer* current();

    /// A page of the documentation whose name holds the topic; the contents for any other.
    void showTopic(std::string_view topic);
    /// What the catalogue says of a message number; the contents for one that it lacks.
    void showMessage(int32_t number);
    void showContents();
    /// A context of a help file: in a file of messages the catalogue's entry of that number, else the contents.
    /// Context 0 asks for the contents.
    void showContext(std::string_view helpFile, uint32_t context, bool ofMessages);

    QTextBrowser& browser() const { return *browser_; }
    /// The page shown, "" for the contents.
    const QString& page() const { return page_; }
    /// The help file and the context of the last request by context.
    const std::string& helpFile() const { return helpFile_; }
    uint32_t context() const { return context_; }

private:
    explicit HelpViewer(QWidget* parent);

    QTextBrowser* browser_;
    QString page_;
    std::string helpFile_;
    uint32_t context_ = 0;
};

/// Answers the events of help mode for a widget: the question whether a point has help (always yes), and the click,
/// which leaves help mode and gives the clicked point to `show`. False for any other event.
bool answerHelpMode(QEvent* event, const std::function<void(const QPoint&)>& show);

} // namespace workbench
