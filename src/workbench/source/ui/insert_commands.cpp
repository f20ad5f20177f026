// The commands of the source view that insert text or move the caret: the templates, bookmarks and go to line.
#include "controls/editor/control.h"
#include "host/code_page.h"
#include "workbench/app/ui/dialog_help.h"
#include "workbench/app/ui/main_frame.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/window_user.h"
#include "workbench/source/document/document.h"
#include "workbench/source/ui/call_template.h"
#include "workbench/source/ui/source_view.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>
#include <climits>

using namespace workbench;

namespace {

struct InsertTemplate {
    CommandId command;
    langres::TextId first;
    langres::TextId second;
};

constexpr langres::TextId kNone = -1;

constexpr InsertTemplate kTemplates[] = {
    {command::kInsertOb, 32120, 32121},           {command::kInsertFb, 32125, 32126},
    {command::kInsertFc, 32130, 32131},           {command::kInsertDb, 32150, kNone},
    {command::kInsertInstanceDb, 32155, kNone},   {command::kInsertUdt, 32160, kNone},
    {command::kInsertConstants, 32165, kNone},    {command::kInsertSourceComment, 32170, 32171},
    {command::kInsertBlockComment, 32175, 32176}, {command::kInsertParameters, 32190, kNone},
    {command::kInsertIf, 32135, 32136},           {command::kInsertCase, 32140, kNone},
    {command::kInsertFor, 32145, 32146},          {command::kInsertWhile, 32180, kNone},
    {command::kInsertRepeat, 32185, kNone},
};

/// The line of the text, counted from 1, without its end.
std::u16string_view lineOf(std::u16string_view text, int32_t number)
{
    size_t start = 0;
    for (int32_t line = 1; line < number; ++line) {
        const size_t end = text.find_first_of(u"\r\n", start);
        if (end == std::u16string_view::npos)
            return {};
        start = end + (text.substr(end, 2) == u"\r\n" ? 2 : 1);
    }
    const size_t end = text.find_first_of(u"\r\n", start);
    return text.substr(start, end == std::u16string_view::npos ? end : end - start);
}

constexpr langres::TextId kGoToTitle = 43160;
constexpr langres::TextId kGoToLabel = 43161;
constexpr langres::TextId kNotALineNumber = 47221;

/// A number of more digits than a line number has stands for the last line, or with its minus sign for the first; an
/// empty entry is 0. Null for an entry that is not a number, such as "12a".
std::optional<int32_t> lineNumberOf(const QString& entry)
{
    if (entry.isEmpty())
        return 0;
    bool isNumber = false;
    const qlonglong number = entry.toLongLong(&isNumber);
    if (isNumber)
        return static_cast<int32_t>(std::clamp<qlonglong>(number, INT32_MIN, INT32_MAX));
    static const QRegularExpression digits(QStringLiteral("^[-+]?[0-9]+$"));
    if (!digits.match(entry).hasMatch())
        return std::nullopt;
    return entry.startsWith(u'-') ? INT32_MIN : INT32_MAX;
}

constexpr uint32_t kGoToTemplate = 147;

/// OK takes a number only: an entry that is not one is told, and stays selected for another try.
class GoToLineDialog final : public QDialog {
public:
    explicit GoToLineDialog(QWidget& parent) : QDialog(&parent), number_(*new QLineEdit(this)) {}

    void accept() override
    {
        line = lineNumberOf(number_.text().trimmed());
        if (line) {
            QDialog::accept();
            return;
        }
        user().alert(langres::text(kGoToTitle), langres::format(kNotALineNumber, fromQt(number_.text())),
                     Severity::Warning, false);
        number_.selectAll();
        number_.setFocus();
    }

    QLineEdit& number() { return number_; }
    std::optional<int32_t> line;

private:
    QLineEdit& number_;
};

/// Asks for a line number, offering 0. Null after Cancel; an entry that is not a number is refused, and the dialog
/// stays open with it selected.
std::optional<int32_t> askLine(QWidget& parent)
{
    GoToLineDialog dialog(parent);
    QLineEdit* number = &dialog.number();
    dialog.setObjectName(QStringLiteral("GoToLine"));
    dialog.setWindowTitle(qtText(kGoToTitle));
    setHelpContext(dialog, kDialogContexts + kGoToTemplate);
    auto* layout = new QFormLayout(&dialog);
    number->setObjectName(QStringLiteral("line"));
    // It opens at 0, selected, so that a number typed replaces it.
    number->setText(QStringLiteral("0"));
    number->selectAll();
    layout->addRow(qtText(kGoToLabel), number);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    if (mainFrame()->windowUser().executeBesideIdleWork(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.line;
}

} // namespace

void CMrvSourceView::addInsertCommands()
{
    CommandMap& map = commands();
    const auto insertsIntoSource = [this] { return document_ && document_->IsMrvSource() && !control_->GetReadOnly(); };
    // The templates are written in this language: the other source type takes none of them.
    const auto takesTemplates = [this] {
        return document_ && document_->GetPath().GetObjectType() == objapi::type::kSource && !control_->GetReadOnly();
    };
    for (const InsertTemplate& entry : kTemplates)
        map.on(
            entry.command, [this, entry] { InsertStringTemplate(entry.first, entry.second); }, takesTemplates);

    map.on(
        command::kInsertCall,
        [this] {
            // The call takes the place of a selection, and so begins where the selection does.
            const editor::Position start = control_->GetSelection().start;
            const std::u16string text = control_->GetText();
            const std::string indent = indentBefore(lineOf(text, start.line), start.column);
            if (const std::optional<std::string> call = BuildCallTemplate(*document_, indent))
                InsertText(host::toWide(*call));
        },
        insertsIntoSource);
    map.on(command::kToggleBookmark, [this] { OnToggleBookmark(); });
    const auto hasBookmarks = [this] { return !bookmarks_.empty(); };
    map.on(
        command::kNextBookmark, [this] { OnNextBookmark(); }, hasBookmarks);
    map.on(
        command::kPreviousBookmark, [this] { OnPreviousBookmark(); }, hasBookmarks);
    map.on(
        command::kRemoveAllBookmarks, [this] { OnRemoveAllBookmarks(); }, hasBookmarks);
    map.on(command::kGoToLine, [this] { OnGoToLine(); });
}

void CMrvSourceView::InsertStringTemplate(langres::TextId first, langres::TextId second)
{
    std::string text = langres::text(first);
    if (second != kNone)
        text += langres::text(second);
    if (!text.empty())
        InsertText(host::toWide(text));
}

void CMrvSourceView::OnToggleBookmark()
{
    const editor::Position at = control_->GetSelection().start;
    auto place = bookmarks_.begin();
    for (; place != bookmarks_.end() && place->line <= at.line; ++place) {
        if (place->line == at.line) {
            control_->GetMarkerView().RemoveMarker(place->marker);
            bookmarks_.erase(place);
            return;
        }
    }
    const editor::MarkerId marker = control_->GetMarkerView().AddMarker(bookmarkKind_, at);
    bookmarks_.insert(place, {at.line, marker});
}

void CMrvSourceView::OnNextBookmark()
{
    if (bookmarks_.empty())
        return;
    const int32_t caret = control_->GetCaretPos().line;
    const auto next = std::ranges::find_if(bookmarks_, [caret](const Bookmark& mark) { return mark.line > caret; });
    GoToLine(next != bookmarks_.end() ? next->line : bookmarks_.front().line);
}

void CMrvSourceView::OnPreviousBookmark()
{
    if (bookmarks_.empty())
        return;
    const int32_t caret = control_->GetCaretPos().line;
    const auto previous = std::find_if(bookmarks_.rbegin(), bookmarks_.rend(),
                                       [caret](const Bookmark& mark) { return mark.line < caret; });
    GoToLine(previous != bookmarks_.rend() ? previous->line : bookmarks_.back().line);
}

void CMrvSourceView::OnRemoveAllBookmarks()
{
    for (const Bookmark& mark : bookmarks_)
        control_->GetMarkerView().RemoveMarker(mark.marker);
    bookmarks_.clear();
}

void CMrvSourceView::OnGoToLine()
{
    const int32_t lines = control_->GetLineCount();
    const std::optional<int32_t> line = askLine(*this);
    if (line)
        GoToPosition(std::clamp(*line, 1, lines), 1, true);
}
