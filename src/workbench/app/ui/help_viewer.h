// The help: one plain viewer of the documentation's pages, and of the catalogue's entry of a compiler message.
#pragma once

#include <QDialog>

#include <string_view>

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

    QTextBrowser& browser() const { return *browser_; }
    /// The page shown, "" for the contents.
    const QString& page() const { return page_; }

private:
    explicit HelpViewer(QWidget* parent);

    QTextBrowser* browser_;
    QString page_;
};

} // namespace workbench
