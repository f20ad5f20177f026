// The verbs' dialogs.
#include "workbench/app/ui/verbs.h"

#include "host/system_string.h"
#include "suite/browser/parent_path.h"
#include "suite/compif/alist_listing.h"
#include "suite/objapi/objapi.h"
#include "suite/objapi/verbs.h"
#include "workbench/app/ui/qt_text.h"
#include "workbench/app/ui/window_user.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace workbench {
namespace {

using namespace objapi;

constexpr langres::TextId kPropertiesTitle = 43200;
constexpr langres::TextId kNameLabel = 43201;
constexpr langres::TextId kTypeLabel = 43202;
constexpr langres::TextId kPathLabel = 43203;
constexpr langres::TextId kCommentLabel = 43204;
constexpr langres::TextId kListingTitle = 43205;
constexpr langres::TextId kNoListing = 43206;

QString typeNameOf(HObject object)
{
    host::SystemString name;
    AUTGetTypeName(AUTGetObjectType(object), name.out());
    return toQt(name.bytes());
}

QString parentPathOf(HObject object)
{
    host::SystemString path;
    AUTGetParentPath(object, path.out());
    return toQt(path.bytes());
}

/// The properties of an object. Its name follows from the project and is shown only; the comment can be changed.
bool editProperties(QWidget& parent, WindowUser& user, HObject object)
{
    QDialog dialog(&parent);
    dialog.setObjectName(QStringLiteral("Properties"));
    dialog.setWindowTitle(qtText(kPropertiesTitle));
    auto* form = new QFormLayout(&dialog);
    auto* name = new QLineEdit(toQt(nameOf(object)));
    name->setReadOnly(true);
    form->addRow(qtText(kNameLabel), name);
    form->addRow(qtText(kTypeLabel), new QLabel(typeNameOf(object)));
    form->addRow(qtText(kPathLabel), new QLabel(parentPathOf(object)));
    auto* comment = new QLineEdit(toQt(textAttribute(object, attribute::kComment)));
    comment->setObjectName(QStringLiteral("comment"));
    form->addRow(qtText(kCommentLabel), comment);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (user.execute(dialog) != QDialog::Accepted)
        return true;
    return setTextAttribute(object, attribute::kComment, fromQt(comment->text())) == kOk;
}

/// The statement list of a block, or what describes a CPU and its station.
bool showObject(QWidget& parent, WindowUser& user, HObject object)
{
    QString text;
    if (isBlockType(AUTGetObjectType(object))) {
        const std::optional<std::string> listing = blockListing(object);
        text = listing ? toQt(*listing) : qtText(kNoListing);
    } else {
        text = typeNameOf(object) + " " + toQt(nameOf(object)) + "\n" + parentPathOf(object) + "\n" +
               toQt(textAttribute(object, attribute::kComment));
    }
    QDialog dialog(&parent);
    dialog.setObjectName(QStringLiteral("Listing"));
    dialog.setWindowTitle(qtText(kListingTitle) + " " + toQt(nameOf(object)));
    dialog.resize(520, 420);
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QPlainTextEdit(text);
    view->setReadOnly(true);
    view->setFont(QFont(QStringLiteral("monospace")));
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    user.execute(dialog);
    return true;
}

} // namespace

void installVerbs(QWidget& parent, WindowUser& user)
{
    setVerbHook([&parent, &user](HObject object, std::string_view verb) {
        if (verb == "EDITATTR")
            return editProperties(parent, user, object);
        if (verb == "EDIT")
            return showObject(parent, user, object);
        return false;
    });
}

} // namespace workbench
