// The dialogs in which the user chooses an object of a project: open, new, save as and the choice of a block.
#pragma once

#include "suite/browser/browsers.h"

#include <QDialog>

#include <filesystem>
#include <string>
#include <string_view>

class CMrvQuelleDoc;
class QComboBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace workbench {

class WindowUser;

/// A tree of the projects, their programs, folders, sources and blocks.
class ProjectBrowser final : public QDialog {
public:
    ProjectBrowser(QWidget* parent, const browser::Question& question);

    /// The object that was chosen or made, in the current set; 0 after Cancel.
    HObject chosen() const { return chosen_; }
    QTreeWidget& tree() const { return *tree_; }
    QLineEdit& nameField() const { return *name_; }
    /// Selects the object of that name under the present folder. False when there is none.
    bool selectNamed(const QString& name);

    void accept() override;

private:
    /// Lists the projects at hand, in the order of every open.
    void fillProjects();
    void fitToColumns();
    void addProject(HObject project);
    /// Makes the project's row the current one and brings it into view. False when it is not listed.
    bool chooseProject(HObject project);
    void showInView(QTreeWidgetItem* project);
    void addDamagedProjects();
    /// Tells the damage when the item stands for a damaged project.
    bool refusesDamage(const QTreeWidgetItem* item);
    QTreeWidgetItem* addObject(QTreeWidgetItem* parent, HObject object);
    void fill(QTreeWidgetItem* item, HObject object);
    HObject objectOf(const QTreeWidgetItem* item) const;
    HObject folderOfSelection() const;
    bool isChoosable(HObject object) const;
    void chooseProjectFolder();
    void onSelection();
    /// Asks whether the existing object is to be replaced, naming the edits that its window would lose, and whether
    /// the test of that window may end.
    bool mayReplace(HObject existing, const std::string& name);
    /// Chooses the first of the listed blocks compiled from the source, and tells which blocks it holds.
    void chooseBlocksOf(HObject source);
    /// Asks whether the row of a listed project whose folder is missing leaves the list, and takes it off.
    void offerToRemoveRow(const std::filesystem::path& folder);
    /// The question for a source that is not edited in a window: that its window closes, and which stored blocks lose
    /// the only text of their code.
    std::string replaceQuestion(HObject existing, const CMrvQuelleDoc* shown, const std::string& name) const;

    browser::Question question_;
    QTreeWidget* tree_;
    QLineEdit* name_ = nullptr;
    QComboBox* type_ = nullptr;
    HObject chosen_ = 0;
};

/// The ending of a source's or make file's file, typed with its name, is not part of it, in any case: "conveyor.mrv"
/// names the source conveyor, as the file conveyor.mrv does for an import. Another ending stays part of the name.
std::string withoutFileEnding(std::string name, objapi::ObjectType type);
/// The type of a new object whose name was typed with the ending of its file; `type` when it has neither ending.
objapi::ObjectType typeOfEnding(std::string_view name, objapi::ObjectType type);

/// Installs the hook through which the suite's browsers show these dialogs.
void installBrowsers(QWidget& parent, WindowUser& user);

} // namespace workbench
