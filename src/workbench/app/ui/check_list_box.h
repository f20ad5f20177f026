// A list of lines with a check box each, whose tab characters align at tab stops, and whose horizontal scroll range
// fits the widest line.
#pragma once

#include <QListWidget>

#include <vector>

class CMRVCheckListbox final : public QListWidget {
public:
    explicit CMRVCheckListbox(QWidget* parent = nullptr);

    /// In dialog units: a quarter of the average character width and 15 pixels. A list without stops has one of 2.
    void setTabStops(std::vector<int> dialogUnits);
    /// In pixels, from the start of the text.
    const std::vector<int>& tabStops() const { return stops_; }
    /// On by default. Off, a line is measured as one run of text, its tabs not expanded; the lines already in the
    /// list are measured again.
    void setUsesTabStops(bool uses);

    int addLine(const QString& text, bool checked = false);
    /// -1 puts the line at the end. Answers the line's row, or -1 for a row past the end, where nothing is inserted.
    int insertLine(int row, const QString& text, bool checked = false);
    void deleteLine(int row);
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);

    /// The width of the widest line, with the check box.
    int widest() const { return widest_; }
    /// The width of a line's text, at the tab stops when the list uses them.
    int textWidth(const QString& text) const;
    /// Wide enough for a line range behind the last stop.
    QSize sizeHint() const override;

private:
    void MeasureAll();
    /// The line's width with its check box, which its size hint then gives the scroll range.
    int measure(QListWidgetItem& line) const;

    std::vector<int> stops_;
    std::vector<int> widths_;
    int widest_ = 0;
    bool usesTabStops_ = true;
};
