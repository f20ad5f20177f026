// The dialog in which the user restricts the test of each FB and FC of a source to one call environment.
#pragma once

#include "debugger/data/call_environment.h"

#include <QDialog>

#include <vector>

class CMrvBaustein;
class CMrvQuelleDoc;
class CMRVCheckListbox;
class QPushButton;

namespace workbench {
class CallEnvironmentEditor;
}

class CMrvDlgAufrufpfad final : public QDialog {
public:
    /// The preselected block is an index into the document's block list (-1 none), with its number and project
    /// object type.
    CMrvDlgAufrufpfad(CMrvQuelleDoc& document, int preselected, int32_t number, int32_t objectType,
                      QWidget* parent = nullptr);

    CMRVCheckListbox& list() const { return *list_; }
    workbench::CallEnvironmentEditor& editor() const { return *editor_; }
    QPushButton& okButton() const { return *ok_; }
    int currentRow() const { return current_; }

private:
    struct Row {
        CMrvBaustein* block;
        CallEnvironment environment;
        int32_t number;
        int32_t objectType;
    };

    void choose(int row);
    void onCheck(int row);
    void goToBlock();
    /// True, with the row made current and the user told, when a checked call path or condition chooses nothing.
    bool refusesUnchosen();
    /// False, and nothing applied, when a condition number was refused.
    bool OnOK();

    CMrvQuelleDoc& document_;
    std::vector<Row> rows_;
    int current_ = -1;
    CMRVCheckListbox* list_;
    workbench::CallEnvironmentEditor* editor_;
    QPushButton* ok_;
};
