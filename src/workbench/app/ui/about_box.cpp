// The about box, filled from the installation's read-out; it has no texts of its own for them.
#include "workbench/app/ui/about_box.h"

#include "workbench/app/settings.h"
#include "workbench/app/ui/icons.h"
#include "workbench/app/ui/qt_text.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace workbench {
namespace {

// Builds the whole dialog in its constructor: icon and description on top, then a row for each
// entry of kLines, then the OK button. The values are copied from theSettings at that moment, so
// the settings must be loaded before, and later changes do not show in an open box.
constexpr langres::TextId kTitle = 43194;
constexpr langres::TextId kDescription = 43195;

struct Line {
    const char* name;
    langres::TextId label;
    const std::string& (CMrvSettings::*text)() const;
};
// The rows appear in this order. A new row needs only an entry here, with a getter of exactly the
// type that Line declares.
constexpr Line kLines[] = {
    {"Version", 43197, &CMrvSettings::GetVersionString},   {"TechnicalVersion", 43198, &CMrvSettings::GetTechnVersion},
    {"Copyright", 43199, &CMrvSettings::GetProdCopyright}, {"Company", 43208, &CMrvSettings::GetCompany},
    {"UserName", 43209, &CMrvSettings::GetUserName},
};

} // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent)
{
    constexpr int kIconSize = 32;
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(qtText(kTitle));
    auto* layout = new QVBoxLayout(this);
    // Holds the dialog at the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(icons::application().pixmap(kIconSize, kIconSize));
    head->addWidget(icon, 0, Qt::AlignTop);
    auto* description = new QLabel(qtText(kDescription));
    description->setWordWrap(true);
    head->addWidget(description, 1);
    layout->addLayout(head);

    auto* form = new QFormLayout;
    for (const Line& line : kLines) {
        // Every line is there; one that the installation does not tell stays empty.
        auto* value = new QLabel(toQt((theSettings.*line.text)()));
        // The label is looked up by its text number, whereas this name is fixed here and
        // identifies the value whatever the label says.
        value->setObjectName(QString::fromLatin1(line.name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(qtText(line.label), value);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

} // namespace workbench
