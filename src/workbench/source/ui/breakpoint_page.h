// The page on which the user sees the code breakpoints of all open sources, switches them on and off, deletes them
// and restricts them to a call environment. It is the only page of its sheet.
#pragma once

#include "debugger/data/call_environment.h"

#include <QDialog>

#include <string>
#include <vector>

class CMrvBrkPointInfo;
class CMrvQuelleDoc;
class CMRVCheckListbox;
class QPushButton;

namespace workbench {
class CallEnvironmentEditor;
}

class CMrvDlgBrkpCode final : public QDialog {
public:
    explicit CMrvDlgBrkpCode(const std::vector<CMrvQuelleDoc*>& documents, QWidget* parent = nullptr);

    CMRVCheckListbox& list() const { return *list_; }
    workbench::CallEnvironmentEditor& editor() const { return *editor_; }
    QPushButton& okButton() const { return *ok_; }
    QPushButton& deleteButton() const { return *delete_; }
    QPushButton& deleteAllButton() const { return *deleteAll_; }

private:
    /// One row: a breakpoint of one of the documents, as the page edits it until OK.
    struct CMrvBrkp {
        QString text;
        int32_t number;
        int32_t objectType;
        bool isActive;
        bool isDeleted = false;
        CallEnvironment environment;
        CMrvQuelleDoc* document;
        CMrvBrkPointInfo* breakpoint;
    };

    void fill();
    /// The row of that entry becomes the current one; the one before keeps its condition fields.
    void choose(int entry);
    /// Shows the row of that entry, or none for -1, in the editor.
    void showRow(int entry);
    void remove(bool all);
    void goToBreakpoint();
    /// Tells of the first entry whose checked call path or condition chooses nothing, and makes it the current one.
    bool refusesUnchosen();
    /// Asks of each condition that names an instance data block of another function block, which the breakpoint's
    /// block has open only as that one's multi-instance; false, with that entry current, for one that is not kept.
    bool keepsConditionOfOtherInstance();
    /// False, and nothing applied, when a condition number was refused or a checked call path or condition chooses
    /// nothing.
    bool OnOK();

    std::vector<CMrvQuelleDoc*> documents_;
    std::vector<CMrvBrkp> rows_;
    /// The row of each list entry.
    std::vector<size_t> entries_;
    int current_ = -1;
    CMRVCheckListbox* list_;
    workbench::CallEnvironmentEditor* editor_;
    QPushButton* ok_;
    QPushButton* goTo_;
    QPushButton* delete_;
    QPushButton* deleteAll_;
};
