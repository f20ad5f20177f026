// The dialog in which the user checks the blocks of a source: those to compile, those to download, or just to see.
#pragma once

#include <QDialog>

#include <vector>

class CMrvBaustein;
class CMrvQuelleDoc;
class CMRVCheckListbox;
class QPushButton;

class CMrvDlgDelta final : public QDialog {
public:
    enum class Mode { Compile = 1, Download = 2, Show = 3 };
    /// What exec gives when the dialog ended by going to a block.
    static constexpr int kWentToBlock = 0;

    /// The blocks are the document's block list unless others are given.
    CMrvDlgDelta(CMrvQuelleDoc& document, Mode mode, QWidget* parent = nullptr, std::vector<CMrvBaustein*> blocks = {});

    CMRVCheckListbox& list() const { return *list_; }
    QPushButton& okButton() const { return *ok_; }
    /// The text of a block's line.
    static QString lineOf(const CMrvBaustein& block);
    /// Also ends the dialog with kWentToBlock, in the modes that compile or download.
    void goToBlock();

private:
    void writeChecks();
    void checkAll(bool checked);
    void goToLineOf(const CMrvBaustein& block);

    CMrvQuelleDoc& document_;
    Mode mode_;
    uint32_t helpContext_;
    std::vector<CMrvBaustein*> blocks_;
    /// The block of each line.
    std::vector<CMrvBaustein*> lines_;
    CMRVCheckListbox* list_;
    QPushButton* ok_;
};
