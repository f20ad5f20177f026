// The label of a message box breaks lines only between words, so that a path longer than the box is cut at its edge.
// The box keeps its own label, with the text as given, and shows in its place a copy in which every character of a
// long run is followed by a zero-width space, where a line may break.
#include "workbench/app/ui/message_box.h"

#include "workbench/app/ui/dialog_help.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/question_keys.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>

#include <algorithm>

namespace workbench {
namespace {

/// Shorter runs fit on a line of any box, and break between words as usual.
constexpr langres::TextId kTypedOnIntoQuestion = 49017;
constexpr qsizetype kLongestWholeRun = 40;
constexpr QChar kBreakHere(0x200B);

QString breakableAnywhere(const QString& text)
{
    QString result;
    result.reserve(text.size() * 2);
    qsizetype runStart = 0;
    const auto endRun = [&](qsizetype end) {
        const QStringView run = QStringView(text).mid(runStart, end - runStart);
        if (run.size() <= kLongestWholeRun) {
            result += run;
            return;
        }
        for (const QChar character : run) {
            result += character;
            if (!character.isHighSurrogate())
                result += kBreakHere;
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isSpace())
            continue;
        endRun(i);
        result += text[i];
        runStart = i + 1;
    }
    endRun(text.size());
    return result;
}

/// As wide as the text on one line, up to half the screen, so that the box takes the width that it would take for
/// words; the box then gives the label the height that its lines need.
int widthFor(const QLabel& label, const QString& text)
{
    const QScreen* screen = label.screen();
    const int widest = screen ? screen->availableGeometry().width() / 2 : 640;
    int oneLine = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        oneLine = std::max(oneLine, label.fontMetrics().horizontalAdvance(line));
    return std::min(oneLine, widest);
}

} // namespace

void wrapLongRuns(QMessageBox& box)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const int index = label && grid ? grid->indexOf(label) : -1;
    if (index < 0 || label->isHidden())
        return;
    const QString text = label->text();
    const QString breakable = breakableAnywhere(text);
    if (breakable == text)
        return;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(index, &row, &column, &rows, &columns);
    auto* shown = new QLabel(breakable, &box);
    shown->setObjectName(QStringLiteral("wrappedText"));
    shown->setTextFormat(Qt::PlainText);
    shown->setWordWrap(true);
    shown->setAlignment(label->alignment());
    shown->setContentsMargins(label->contentsMargins());
    shown->setMinimumWidth(widthFor(*label, text));
    label->hide();
    grid->addWidget(shown, row, column, rows, columns);
}

QMessageBox::StandardButton showMessageBox(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                           const QString& text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton, uint32_t helpContext)
{
    QMessageBox box(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    if (helpContext != 0)
        setHelpContext(box, helpContext);
    wrapLongRuns(box);
    const KeysPastTheQuestion typedOn(box, QApplication::focusWidget(), qtText(kTypedOnIntoQuestion));
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace workbench
