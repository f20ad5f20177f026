// MRVPrintPage: the page of the manager's print dialog on which the print description of sources is edited.
#pragma once

#include "host/message_port.h"
#include "manager_ext/page_description.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace manager_ext {

/// The page ends itself when the host closes it with OK or Cancel: a message 0x0111 with 1 or 2.
inline constexpr uint32_t kMessageCommand = 0x0111;
inline constexpr WPARAM kCommandOk = 1;
inline constexpr WPARAM kCommandCancel = 2;
/// The page's Help button, also as a command of the host.
inline constexpr WPARAM kCommandHelp = 9;

/// The help file that the Help button opens at its context. Nothing in the library fills it, and while it is empty
/// the button is disabled.
const std::string& helpFile();

class MRVPrintPage final : public QWidget {
public:
    explicit MRVPrintPage(PageData data);
    ~MRVPrintPage() override;

    /// The page's window as the host knows it.
    HWND handle() const { return handle_; }
    const PageData& data() const { return data_; }

private:
    LRESULT onMessage(const host::Message& message);
    void selectClass(int index);
    void showClass();
    void updateData();
    void updateControls();
    void chooseFont();
    void reset();
    void showHelp() const;

    PageData data_;
    HWND handle_;
    int current_ = 0;
    QListWidget* classes_;
    QCheckBox* styleBoxes_[4];
    QCheckBox* optionBoxes_[kOptionCount];
    QLineEdit* face_;
    QLineEdit* size_;
};

} // namespace manager_ext
