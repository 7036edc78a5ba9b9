#pragma once
// A small string grid: a scrollable table of text cells whose leading (fixed) rows and columns stay in
// place while the rest scrolls by whole cells. Qt's item views draw headers, not fixed cells, so the
// slot grid sits on this class instead.
//
// Coordinates: columns and rows are counted from 0; pixel positions are viewport pixels, (0, 0) at the
// top-left corner of the first fixed cell. Every cell is followed by its grid line: a column of width w
// covers w pixels, then the line's pixels to its right; a row likewise, with its line below it.

#include <QAbstractScrollArea>
#include <algorithm>
#include <QFlags>
#include <QList>
#include <QStringList>

#include <functional>

class QPainter;

class TextGrid : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum GridOption {
        FixedVertLine = 0x01,  ///< draw vertical lines between fixed cells
        FixedHorzLine = 0x02,  ///< draw horizontal lines between fixed cells
        VertLine = 0x04,       ///< draw vertical lines between scrollable cells
        HorzLine = 0x08,       ///< draw horizontal lines between scrollable cells
        RowSelect = 0x10,      ///< the selection covers the whole row
        ThumbTracking = 0x20,  ///< scroll while a scroll-bar thumb is dragged, not only when it is let go
        ColSizing = 0x40,      ///< column borders in the fixed rows can be dragged
        Editing = 0x80,        ///< accepted and kept; this grid has no in-place editor
    };
    Q_DECLARE_FLAGS(GridOptions, GridOption)

    /// How a cell is drawn: Fixed for a fixed cell, Selected for a selected one (the current cell, or
    /// every scrollable cell of the current row under RowSelect), Focused for the current cell while
    /// the grid has the keyboard focus.
    enum StateFlag { Selected = 0x1, Focused = 0x2, Fixed = 0x4 };
    Q_DECLARE_FLAGS(State, StateFlag)

    /// A grid of 5 x 5 cells, one fixed row and column, all cells empty.
    explicit TextGrid(QWidget* parent = nullptr);

    /// The text of cell (col, row); an empty string for a cell outside the grid.
    QString cell(int col, int row) const;
    /// Sets the text of cell (col, row) and repaints that cell when the text changed. A cell outside the
    /// grid is refused: nothing happens.
    void setCell(int col, int row, const QString& text);

    int colCount() const { return colCount_; }
    /// Sets the number of columns (negative counts as 0). Cells that still fit keep their text, new
    /// columns are empty and DefaultColWidth wide. FixedCols shrinks with the count. Runs SizeChanged
    /// when the count changed.
    void setColCount(int count);
    int rowCount() const { return rowCount_; }
    /// As SetColCount, for rows.
    void setRowCount(int count);

    int fixedCols() const { return fixedCols_; }
    /// Number of leading columns that do not scroll and are drawn as fixed cells; kept within 0..ColCount.
    void setFixedCols(int count);
    int fixedRows() const { return fixedRows_; }
    /// As SetFixedCols, for rows (0..RowCount).
    void setFixedRows(int count);

    int defaultColWidth() const { return defaultColWidth_; }
    /// Sets the width new columns get, and gives every existing column that width (pixels, at least 0).
    void setDefaultColWidth(int width);
    int defaultRowHeight() const { return defaultRowHeight_; }
    /// Sets the height of every row (pixels, at least 0).
    void setDefaultRowHeight(int height);

    /// The width of column `col` in pixels, without its grid line; 0 for a column outside the grid.
    int colWidth(int col) const;
    /// Sets the width of column `col` (pixels, negative counts as 0); a column outside the grid is refused.
    void setColWidth(int col, int width);

    int gridLineWidth() const { return gridLineWidth_; }
    /// Sets the width of the grid lines in pixels (at least 0).
    void setGridLineWidth(int width);

    GridOptions options() const { return options_; }
    void setOptions(GridOptions options);

    /// The first scrollable column shown after the fixed columns: FixedCols when not scrolled sideways.
    int leftCol() const { return leftCol_; }
    /// Scrolls sideways so that `col` comes first after the fixed columns, as far as the scroll range allows.
    void setLeftCol(int col);
    /// The first scrollable row shown below the fixed rows: FixedRows when not scrolled.
    int topRow() const { return topRow_; }
    void setTopRow(int row);

    /// The current cell. It starts at (FixedCols, FixedRows).
    int currentCol() const { return col_; }
    int currentRow() const { return row_; }
    /// Moves the current cell from the program: no onSelectCell is raised. The cell is scrolled into view.
    void setCurrentCol(int col);
    void setCurrentRow(int row);
    /// Makes `first` the current row and draws the rows first..last selected (under RowSelect every
    /// scrollable cell of them), from the program: no onSelectCell is raised. The range is scrolled
    /// into view, `first` last; any later move of the current cell selects only its own row again.
    void selectRows(int first, int last);
    /// The last row drawn selected: the end of selectRows' range, else the current row.
    int lastSelectedRow() const { return std::max(row_, rangeEnd_); }

    /// Maps a viewport point to the cell drawn there. A grid line belongs to the cell before it (left of
    /// it, or above it). Returns false, leaving col and row unchanged, for a point left of or above the
    /// grid, right of the last column or below the last row.
    bool cellAt(int x, int y, int& col, int& row) const;
    /// The rectangle of cell (col, row) in viewport pixels without its grid lines; an empty rectangle for
    /// a cell outside the grid or scrolled out of view to the left or above. A cell past the right or
    /// bottom edge gets its rectangle there, outside the viewport.
    QRect cellRect(int col, int row) const;

    /// The width of `text` in pixels, in the grid's font.
    int textWidth(const QString& text) const;

    /// Raised before the current cell moves because the user clicked a cell or pressed a key; setting
    /// canSelect (true on entry) to false keeps the current cell where it is.
    std::function<void(TextGrid* sender, int col, int row, bool& canSelect)> onSelectCell;
    /// Raised by the base cell drawing after it filled the cell and drew its text.
    std::function<void(TextGrid* sender, int col, int row, const QRect& rect, State state, QPainter& painter)> onDrawCell;
    /// Raised by the base mouse handling for a left double-click anywhere in the grid.
    std::function<void(TextGrid* sender)> onDoubleClick;

protected:
    /// Called after ColCount or RowCount changed, with the counts from before the change. Does nothing here.
    virtual void sizeChanged(int oldColCount, int oldRowCount);
    /// Draws cell (col, row) into `rect` (viewport pixels, grid lines excluded): fills it, draws its text
    /// clipped to the rectangle 2 pixels right of the left edge and 2 pixels below the top edge, then
    /// raises onDrawCell.
    virtual void drawCell(int col, int row, const QRect& rect, State state, QPainter& painter);
    /// A mouse button went down at viewport point (x, y); doubleClick is set for the second press of a
    /// double-click. Here: takes the focus, starts a column drag (ColSizing, in the fixed rows), moves
    /// the current cell to a clicked scrollable cell, and raises onDoubleClick for a double-click.
    virtual void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, bool doubleClick, int x, int y);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    /// Width of the line after a column, and height of the line below a row.
    int vertLineWidth() const;
    int horzLineHeight() const;
    /// Height of a row together with its line.
    int rowStride() const { return defaultRowHeight_ + horzLineHeight(); }
    /// Calls visit(col, left) for the columns as they are drawn: the fixed ones, then LeftCol onwards,
    /// with each column's left pixel; stops early when visit returns false.
    template <class Visit> void forShownCols(Visit visit) const;
    /// Left pixel of column `col`, top pixel of row `row` in the viewport; -1 when scrolled out of view.
    int colLeft(int col) const;
    int rowTop(int row) const;
    /// The row drawn in the slot-th row position from the top (fixed rows first, then TopRow onwards).
    int rowInSlot(int slot) const;
    /// Largest LeftCol / TopRow that still fills the viewport.
    int maxLeftCol() const;
    int maxTopRow() const;
    /// Number of scrollable rows that fit in the viewport below the fixed rows (at least 1).
    int visibleRows() const;
    /// Brings LeftCol, TopRow and the current cell back into range, sets up the scroll bars, repaints.
    void relayout();
    /// Runs onSelectCell and, when it allows, makes (col, row) current (kept within the scrollable cells).
    void trySelect(int col, int row);
    void moveCurrent(int col, int row);
    void scrollIntoView(int col, int row);
    bool isSelected(int col, int row) const;

    int colCount_ = 5;
    int rowCount_ = 5;
    int fixedCols_ = 1;
    int fixedRows_ = 1;
    int defaultColWidth_ = 64;
    int defaultRowHeight_ = 24;
    int gridLineWidth_ = 1;
    GridOptions options_ = GridOptions(FixedVertLine | FixedHorzLine | VertLine | HorzLine);
    int leftCol_ = 1;
    int topRow_ = 1;
    int col_ = 1;
    int row_ = 1;
    int rangeEnd_ = -1;         ///< the last row selectRows selected; -1 when only the current row is
    QList<int> colWidths_;
    QList<QStringList> cells_;  ///< cells_[row][col]
    int sizingCol_ = -1;        ///< the column being dragged to a new width, or -1
    int sizingStartX_ = 0;
    int sizingStartWidth_ = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TextGrid::GridOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(TextGrid::State)
