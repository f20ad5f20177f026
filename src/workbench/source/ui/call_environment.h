// The part that the call path dialog and the breakpoint page share: the call tree of a block, the check box of its
// call path, and the condition of two data blocks.
#pragma once

#include "debugger/data/call_environment.h"
#include "suite/objapi/objects.h"

#include <QWidget>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace controls {
class CKXXRefTree;
}

namespace workbench {

class CallEnvironmentEditor final : public QWidget {
public:
    explicit CallEnvironmentEditor(QWidget* parent = nullptr);

    /// The block folder whose calls the tree shows; 0 leaves it empty.
    void setProgram(HObject blockFolder) { program_ = blockFolder; }
    /// Shows and from now on edits this environment, of the block of this project object type and number. The
    /// environment must outlive the editing; null edits nothing.
    void edit(CallEnvironment* environment, int32_t objectType, int32_t number);
    /// Reads the condition fields into the environment. A number that is not from 1 to 65535 is told, and stored as
    /// 0 with its field emptied; then the answer is false.
    bool storeCondition();

    /// Called when the user switched the call path or the condition on or off.
    std::function<void()> onSwitched;

    controls::CKXXRefTree& tree() const { return *tree_; }
    QCheckBox& pathBox() const { return *pathBox_; }
    QCheckBox& conditionBox() const { return *conditionBox_; }
    QLineEdit& globalDbField() const { return *globalDb_; }
    QLineEdit& instanceDbField() const { return *instanceDb_; }
    /// The controls in the order in which the editor reads: the call path's box, its tree, the condition and its
    /// fields.
    std::vector<QWidget*> controlsAsRead() const;

    /// Empty gives 0; nothing for a text that is not a number from 1 to 65535.
    static std::optional<int32_t> conditionNumberOf(const QString& text);

    /// The part of an environment that is checked but chooses nothing: a call path with no path chosen in the tree,
    /// or a condition with neither data block. Stored as none, it would let the block halt in every call unseen.
    enum class Unchosen { Nothing, Path, Condition };
    static Unchosen unchosenOf(const CallEnvironment& environment);
    /// Tells the words that refuse the unchosen part, and gives the focus to the control that chooses it.
    void refuseUnchosen(Unchosen part, const std::string& words);

private:
    void chooseTheOnlyPath();
    void showChecks();
    /// The condition's box, and its fields enabled with it.
    void showCondition();
    /// The numbers of the environment in the condition's fields, over what was typed there.
    void showConditionNumbers();
    void readPath(int32_t selected);
    std::optional<int32_t> readField(QLineEdit& field, uint32_t textId);

    controls::CKXXRefTree* tree_;
    QCheckBox* pathBox_;
    QCheckBox* conditionBox_;
    QLabel* globalLabel_;
    QLabel* instanceLabel_;
    QLineEdit* globalDb_;
    QLineEdit* instanceDb_;
    QLabel* treeNote_;
    HObject program_ = 0;
    CallEnvironment* environment_ = nullptr;
    bool isUpdating_ = false;
};

/// What a block or a breakpoint keeps of an edited environment: a path of the block alone is no path.
CallEnvironment storedEnvironment(const CallEnvironment& edited);

/// OK, Cancel and Help of a dialog that edits environments: OK applies and closes, unless the apply refused what was
/// typed, which leaves the dialog open to mend it; Help shows the dialog's page.
QDialogButtonBox* addEnvironmentDialogButtons(QDialog& dialog, std::function<bool()> apply, uint32_t helpContext);

/// The list with its buttons beside it, the environment editor below it, and the dialog's buttons, if any, at the foot.
void layOutEnvironmentDialog(QWidget& dialog, QWidget* list, std::initializer_list<QWidget*> sideButtons,
                             CallEnvironmentEditor* editor, QWidget* buttons);

/// Tab goes through the dialog as it reads: the controls above the editor in their order, the editor's, then OK,
/// Cancel and Help. All of them must stand in the dialog by then.
void orderEnvironmentDialogTabs(std::initializer_list<QWidget*> above, const CallEnvironmentEditor& editor,
                                const QDialogButtonBox& buttons);

} // namespace workbench
