#pragma once
// A string grid that keeps column labels in row 0, can number its scrollable rows in column 0, and sizes
// a column to its widest text when the right border of the column is double-clicked in row 0.
// It knows nothing of font slots; configureSlotGrid sets it up as the main window's slot list.

#include "TextGrid.h"

#include <QStringList>

class LabeledGrid : public TextGrid {
    Q_OBJECT

public:
    /// An empty label list, numbering off, base number 0, no width bound, double-click sizing on.
    explicit LabeledGrid(QWidget* parent = nullptr);

    /// The grid's own label list; label i belongs to column i. Changes made through this reference
    /// reach the cells when they are next painted.
    QStringList& labels() { return labels_; }
    const QStringList& labels() const { return labels_; }
    /// Replaces the labels by copies of `labels` and writes them into row 0 (FillLabelRow).
    void setLabels(const QStringList& labels);

    bool numbered() const { return numbered_; }
    /// Stores the flag; true also rewrites the row numbers (FillNumberColumn). False changes no cell:
    /// numbers already shown stay until something overwrites them.
    void setNumbered(bool numbered);

    bool doubleClickSizing() const { return dblClickSize_; }
    /// Whether a double-click on a column border in row 0 sizes the column (it also needs ColSizing).
    void setDoubleClickSizing(bool enabled) { dblClickSize_ = enabled; }

    int baseNumber() const { return baseNum_; }
    /// The number shown in the first scrollable row. A new value is stored and, while numbering is on,
    /// the numbers are rewritten; the current value again does nothing.
    void setBaseNumber(int base);

    int maxColWidth() const { return maxColWidth_; }
    /// Upper bound (pixels) for widths this grid sets by double-click; 0 or less means none. A new
    /// positive value narrows every wider column, fixed ones included, to it; columns are never widened.
    /// The current value again does nothing.
    void setMaxColWidth(int width);

protected:
    /// Keeps the label row and, while numbering is on, the number column in step with the new size.
    void sizeChanged(int oldColCount, int oldRowCount) override;
    /// Puts back the label or row number that belongs in the cell, when the cell holds something else,
    /// then draws it as the base grid does.
    void drawCell(int col, int row, const QRect& rect, State state, QPainter& painter) override;
    /// A left double-click within 4 pixels of the right border of a shown scrollable column, in row 0,
    /// sizes that column to its widest text plus 4 pixels (DefaultColWidth when all its cells are
    /// empty), bounded by MaxColWidth; needs DblClickSize and ColSizing. Then the base handles the press.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, bool doubleClick, int x, int y) override;

private:
    /// Writes label i into cell (i, 0) for every label that has a column.
    void fillLabelRow();
    /// Writes BaseNum, BaseNum + 1, ... into column 0 of the rows from FixedRows on.
    void fillNumberColumn();
    /// The row number text that column 0 of `row` shows (row at or past FixedRows).
    QString numberText(int row) const;
    /// Sets column `col` to its widest cell text plus 4, bounded by MaxColWidth.
    void fitColumn(int col);

    QStringList labels_;
    bool numbered_ = false;
    int baseNum_ = 0;
    int maxColWidth_ = 0;
    bool dblClickSize_ = true;
};

/// Sets `grid` up as the main window's slot list: 617 x 412 pixels, 9 columns and 51 rows (the label row
/// and one row per slot, numbered from 1), the slot field titles as labels, whole-row selection, and
/// the column widths of fitSlotGridColumns. Column sizing stays off.
void configureSlotGrid(LabeledGrid& grid);

/// Sizes the slot list's columns to the grid's width: the row numbers 28 pixels and each number
/// column 56, or as wide as its label; the two name columns share the rest of the width in the ratio
/// 116 : 106, each at least 60 (the grid then scrolls sideways). To be run whenever the grid's width
/// changes.
void fitSlotGridColumns(LabeledGrid& grid);
