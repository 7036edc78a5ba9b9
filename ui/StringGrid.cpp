/*
 * Draws a scrollable grid of text cells on a Qt scroll area and turns mouse and keyboard input
 * into column drags and selection moves. Fixed rows and columns stay at the top and left; leftCol_
 * and topRow_ name the first scrollable column and row shown after them. Setters that change
 * counts, sizes or options end in Relayout(), which brings the scroll position, current cell and
 * scroll bars back within bounds. Painting and hit testing share ForShownCols() and RowInSlot(),
 * so a change to either affects both. Clicks and keys select through TrySelect(), where
 * OnSelectCell can refuse, while SetCol() and SetRow() do not ask.
 */
#include "StringGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// How near (pixels) a press must be to a column's grid line to start dragging that border.
constexpr int kSizingReach = 2;

// Gives a row exactly colCount empty strings, so that cells_[row][col] can be indexed once col has
// been checked against colCount_.
QStringList BlankRow(int colCount)
{
    QStringList row;
    row.resize(colCount);
    return row;
}

}  // namespace

TStringGrid::TStringGrid(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // Widths and cells must match the counts before SetOptions() runs below, because its
    // Relayout() call indexes colWidths_ up to colCount_.
    colWidths_.resize(colCount_, defaultColWidth_);
    cells_.resize(rowCount_, BlankRow(colCount_));
    setFocusPolicy(Qt::StrongFocus);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &TStringGrid::SetLeftCol);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TStringGrid::SetTopRow);
    SetOptions(options_);
}

QString TStringGrid::Cells(int col, int row) const
{
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_)
        return {};
    return cells_[row][col];
}

void TStringGrid::SetCell(int col, int row, const QString& text)
{
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_)
        return;
    QString& cell = cells_[row][col];
    // Unchanged text schedules no repaint, so code that writes the same value again while painting
    // does not keep the widget repainting.
    if (cell == text)
        return;
    cell = text;
    viewport()->update(CellRect(col, row));
}

void TStringGrid::SetColCount(int count)
{
    count = std::max(0, count);
    if (count == colCount_)
        return;
    const int oldCount = colCount_;
    colCount_ = count;
    // Shrinking discards the text of the removed columns; growing again brings back empty cells,
    // not the old text.
    for (QStringList& row : cells_)
        row.resize(count);
    colWidths_.resize(count, defaultColWidth_);
    fixedCols_ = std::min(fixedCols_, count);
    Relayout();
    // The hook runs last, when storage, fixed counts and scroll state already fit the new size, so
    // an override may call SetCell() on the new cells.
    SizeChanged(oldCount, rowCount_);
}

void TStringGrid::SetRowCount(int count)
{
    count = std::max(0, count);
    if (count == rowCount_)
        return;
    const int oldCount = rowCount_;
    rowCount_ = count;
    cells_.resize(count, BlankRow(colCount_));
    fixedRows_ = std::min(fixedRows_, count);
    Relayout();
    SizeChanged(colCount_, oldCount);
}

void TStringGrid::SetFixedCols(int count)
{
    count = std::clamp(count, 0, colCount_);
    if (count == fixedCols_)
        return;
    fixedCols_ = count;
    // Scrolls back to the first column after the fixed ones; Relayout() then clamps that to what
    // the viewport allows.
    leftCol_ = count;
    Relayout();
}

void TStringGrid::SetFixedRows(int count)
{
    count = std::clamp(count, 0, rowCount_);
    if (count == fixedRows_)
        return;
    fixedRows_ = count;
    topRow_ = count;
    Relayout();
}

void TStringGrid::SetDefaultColWidth(int width)
{
    defaultColWidth_ = std::max(0, width);
    // Overwrites widths set one by one, so SetColWidth() calls have to come after this one.
    colWidths_.fill(defaultColWidth_);
    Relayout();
}

void TStringGrid::SetDefaultRowHeight(int height)
{
    defaultRowHeight_ = std::max(0, height);
    Relayout();
}

int TStringGrid::ColWidths(int col) const
{
    return col >= 0 && col < colCount_ ? colWidths_[col] : 0;
}

void TStringGrid::SetColWidth(int col, int width)
{
    if (col < 0 || col >= colCount_)
        return;
    width = std::max(0, width);
    if (colWidths_[col] == width)
        return;
    colWidths_[col] = width;
    Relayout();
}

void TStringGrid::SetGridLineWidth(int width)
{
    gridLineWidth_ = std::max(0, width);
    Relayout();
}

void TStringGrid::SetOptions(GridOptions options)
{
    options_ = options;
    // With tracking off, Qt withholds valueChanged while the thumb is dragged, and the grid
    // scrolls when the thumb is released.
    const bool tracking = options_.testFlag(goThumbTracking);
    horizontalScrollBar()->setTracking(tracking);
    verticalScrollBar()->setTracking(tracking);
    Relayout();
}

void TStringGrid::SetLeftCol(int col)
{
    col = std::clamp(col, fixedCols_, MaxLeftCol());
    // This test also ends the loop with the scroll bar: setValue() below emits valueChanged, which
    // calls back here with the column already stored. leftCol_ must therefore be assigned before
    // setValue().
    if (col == leftCol_)
        return;
    leftCol_ = col;
    horizontalScrollBar()->setValue(col);
    viewport()->update();
}

void TStringGrid::SetTopRow(int row)
{
    row = std::clamp(row, fixedRows_, MaxTopRow());
    if (row == topRow_)
        return;
    topRow_ = row;
    verticalScrollBar()->setValue(row);
    viewport()->update();
}

void TStringGrid::SetCol(int col)
{
    MoveCurrent(col, row_);
}

void TStringGrid::SetRow(int row)
{
    MoveCurrent(col_, row);
}

int TStringGrid::VertLineWidth() const
{
    // One width serves all columns: if either kind of vertical line is on, the gap is kept beside
    // fixed and scrollable columns alike, even where no line is painted in it.
    return options_ & (goFixedVertLine | goVertLine) ? gridLineWidth_ : 0;
}

int TStringGrid::HorzLineHeight() const
{
    return options_ & (goFixedHorzLine | goHorzLine) ? gridLineWidth_ : 0;
}

// Calls visit(column, left) for the fixed columns and then from leftCol_ on, until visit returns
// false. It does not stop at the viewport's edge by itself. With a fixed column 28 wide, 1-pixel
// lines, leftCol_ 3 and a width of 56, column 0 is at 0, column 3 at 29 and column 4 at 86.
template <class Visit>
void TStringGrid::ForShownCols(Visit visit) const
{
    const int line = VertLineWidth();
    int left = 0;
    for (int c = 0; c < fixedCols_; ++c) {
        if (!visit(c, left))
            return;
        left += colWidths_[c] + line;
    }
    for (int c = leftCol_; c < colCount_; ++c) {
        if (!visit(c, left))
            return;
        left += colWidths_[c] + line;
    }
}

// Returns -1 for a column scrolled away behind the fixed ones or out of range. A column beyond the
// right edge still gets its position, which ScrollIntoView() relies on.
int TStringGrid::ColLeft(int col) const
{
    int found = -1;
    ForShownCols([&](int c, int left) {
        if (c == col)
            found = left;
        return c != col;
    });
    return found;
}

// Maps a screen row to a grid row: with 1 fixed row and topRow_ 10, slot 0 is row 0 and slot 3 is
// row 12. The result can pass the last row, so callers compare it with rowCount_.
int TStringGrid::RowInSlot(int slot) const
{
    return slot < fixedRows_ ? slot : topRow_ + slot - fixedRows_;
}

// The inverse of RowInSlot(), in pixels: with 1 fixed row, topRow_ 10 and a stride of 17, row 12
// is in slot 3 and starts at 51. Rows scrolled away give -1.
int TStringGrid::RowTop(int row) const
{
    if (row < 0 || row >= rowCount_)
        return -1;
    if (row < fixedRows_)
        return row * RowStride();
    if (row < topRow_)
        return -1;
    return (fixedRows_ + row - topRow_) * RowStride();
}

QRect TStringGrid::CellRect(int col, int row) const
{
    const int left = ColLeft(col);
    const int top = RowTop(row);
    if (left < 0 || top < 0)
        return {};
    return QRect(left, top, colWidths_[col], defaultRowHeight_);
}

// Finds the first shown column whose right edge, grid line included, lies beyond x, so a line
// belongs to the cell on its left or above it. On failure col and row keep the caller's values.
bool TStringGrid::MouseToCell(int x, int y, int& col, int& row) const
{
    if (x < 0 || y < 0)
        return false;
    int hitCol = -1;
    const int line = VertLineWidth();
    ForShownCols([&](int c, int left) {
        if (x < left + colWidths_[c] + line)
            hitCol = c;
        return hitCol < 0;
    });
    const int stride = RowStride();
    if (hitCol < 0 || stride <= 0)
        return false;
    const int hitRow = RowInSlot(y / stride);
    if (hitRow >= rowCount_)
        return false;
    col = hitCol;
    row = hitRow;
    return true;
}

int TStringGrid::TextWidth(const QString& text) const
{
    return fontMetrics().horizontalAdvance(text);
}

// Finds the furthest useful scroll position by adding widths from the last column backwards until
// they overflow the room beside the fixed columns. With 9 columns of 57 pixels and room for 200,
// three fit (171), so the answer is 6. The final max keeps the result at or above fixedCols_, as
// the clamps on leftCol_ need.
int TStringGrid::MaxLeftCol() const
{
    int fixedWidth = 0;
    for (int c = 0; c < fixedCols_; ++c)
        fixedWidth += colWidths_[c] + VertLineWidth();
    const int room = viewport()->width() - fixedWidth;
    int maxLeft = colCount_ - 1;
    int used = 0;
    for (int c = colCount_ - 1; c >= fixedCols_; --c) {
        used += colWidths_[c] + VertLineWidth();
        if (used > room)
            break;
        maxLeft = c;
    }
    return std::max(fixedCols_, maxLeft);
}

// Counts whole scrollable rows, and reports at least 1 so that paging still moves in a very low
// viewport.
int TStringGrid::VisibleRows() const
{
    const int stride = RowStride();
    if (stride <= 0)
        return 1;
    return std::max(1, (viewport()->height() - fixedRows_ * stride) / stride);
}

int TStringGrid::MaxTopRow() const
{
    return std::max(fixedRows_, rowCount_ - VisibleRows());
}

void TStringGrid::Relayout()
{
    leftCol_ = std::clamp(leftCol_, fixedCols_, MaxLeftCol());
    topRow_ = std::clamp(topRow_, fixedRows_, MaxTopRow());
    // With no scrollable column, colCount_ - 1 is below fixedCols_, bounds that std::clamp does
    // not allow. This form then yields fixedCols_, which is no real column, so code using col_ has
    // to check first.
    col_ = std::max(fixedCols_, std::min(col_, colCount_ - 1));
    row_ = std::max(fixedRows_, std::min(row_, rowCount_ - 1));

    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(fixedCols_, MaxLeftCol());
    horizontal->setPageStep(1);
    horizontal->setValue(leftCol_);
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(fixedRows_, MaxTopRow());
    vertical->setPageStep(VisibleRows());
    vertical->setValue(topRow_);
    viewport()->update();
}

bool TStringGrid::IsSelected(int col, int row) const
{
    if (col < fixedCols_ || row < fixedRows_ || row != row_)
        return false;
    return options_.testFlag(goRowSelect) || col == col_;
}

// The route for user input: the target is clamped before OnSelectCell sees it, and the callback
// can clear canSelect to leave the current cell where it is.
void TStringGrid::TrySelect(int col, int row)
{
    if (colCount_ <= fixedCols_ || rowCount_ <= fixedRows_)
        return;
    col = std::clamp(col, fixedCols_, colCount_ - 1);
    row = std::clamp(row, fixedRows_, rowCount_ - 1);
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(this, col, row, canSelect);
    if (canSelect)
        MoveCurrent(col, row);
}

void TStringGrid::MoveCurrent(int col, int row)
{
    // Without a scrollable cell there is nothing to select, and the clamps below would get an
    // upper bound under the lower one.
    if (colCount_ <= fixedCols_ || rowCount_ <= fixedRows_)
        return;
    col_ = std::clamp(col, fixedCols_, colCount_ - 1);
    row_ = std::clamp(row, fixedRows_, rowCount_ - 1);
    ScrollIntoView(col_, row_);
    viewport()->update();
}

// Scrolls no further than needed: a row above the view becomes the top one, a row below it the
// last whole one. With 23 visible rows and topRow_ 1, row 24 moves topRow_ to 2.
void TStringGrid::ScrollIntoView(int col, int row)
{
    if (row < topRow_)
        SetTopRow(row);
    else if (row >= topRow_ + VisibleRows())
        SetTopRow(row - VisibleRows() + 1);
    if (options_.testFlag(goRowSelect))
        return;
    if (col < leftCol_)
        SetLeftCol(col);
    // Widths differ, so columns are scrolled off one at a time until the right edge of col fits.
    // The inner check ends the loop when SetLeftCol() is already at its limit.
    while (leftCol_ < col && ColLeft(col) + colWidths_[col] > viewport()->width()) {
        const int before = leftCol_;
        SetLeftCol(leftCol_ + 1);
        if (leftCol_ == before)
            break;
    }
}

void TStringGrid::SizeChanged(int, int) {}

void TStringGrid::DrawCell(int col, int row, const QRect& rect, State state, QPainter& painter)
{
    const QPalette& colours = palette();
    QPalette::ColorRole fill = QPalette::Base;
    QPalette::ColorRole ink = QPalette::Text;
    if (state.testFlag(gdFixed)) {
        fill = QPalette::Button;
        ink = QPalette::ButtonText;
    } else if (state.testFlag(gdSelected)) {
        fill = QPalette::Highlight;
        ink = QPalette::HighlightedText;
    }
    painter.fillRect(rect, colours.color(fill));
    // Saving and restoring keeps this cell's clip and pen away from OnDrawCell and from the grid
    // lines painted afterwards.
    painter.save();
    painter.setClipRect(rect);
    painter.setPen(colours.color(ink));
    // drawText() takes the baseline, so the font's ascent is added to put the top of the text 2
    // pixels below the cell's top.
    painter.drawText(rect.left() + 2, rect.top() + 2 + painter.fontMetrics().ascent(), Cells(col, row));
    painter.restore();
    if (OnDrawCell)
        OnDrawCell(this, col, row, rect, state, painter);
}

void TStringGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const QRect dirty = event->rect();
    painter.fillRect(dirty, palette().color(QPalette::Base));

    const int line = VertLineWidth();
    const int lineHeight = HorzLineHeight();
    const int stride = RowStride();
    if (stride <= 0)
        return;
    const QSize area = viewport()->size();
    const QColor fixedLine = palette().color(QPalette::Shadow);
    const QColor cellLine = palette().color(QPalette::Mid);

    for (int slot = 0; slot * stride < area.height(); ++slot) {
        const int row = RowInSlot(slot);
        if (row >= rowCount_)
            break;
        const int top = slot * stride;
        ForShownCols([&](int col, int left) {
            if (left >= area.width())
                return false;
            const QRect cell(left, top, colWidths_[col], defaultRowHeight_);
            // The test includes the grid lines, since they are painted along with their cell and a
            // dirty strip may touch nothing else.
            if (!dirty.intersects(cell.adjusted(0, 0, line, lineHeight)))
                return true;
            const bool fixed = col < fixedCols_ || row < fixedRows_;
            State state;
            if (fixed)
                state |= gdFixed;
            else if (IsSelected(col, row))
                state |= gdSelected;
            if (!fixed && col == col_ && row == row_ && hasFocus())
                state |= gdFocused;
            DrawCell(col, row, cell, state, painter);
            // QRect::right() is the last pixel inside, so the line starts one further: a cell at
            // 29 that is 56 wide ends at 84 and its line is at 85. The extra lineHeight fills the
            // corner where the lines meet.
            if (options_.testFlag(fixed ? goFixedVertLine : goVertLine))
                painter.fillRect(cell.right() + 1, top, line, defaultRowHeight_ + lineHeight, fixed ? fixedLine : cellLine);
            if (options_.testFlag(fixed ? goFixedHorzLine : goHorzLine))
                painter.fillRect(left, cell.bottom() + 1, cell.width() + line, lineHeight, fixed ? fixedLine : cellLine);
            return true;
        });
    }
}

void TStringGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    Relayout();
}

// Both presses and double-clicks arrive here. A left press near a border in the fixed rows starts
// a column drag, and one on a scrollable cell selects it; other buttons only take the focus.
void TStringGrid::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, bool doubleClick, int x, int y)
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (button != Qt::LeftButton)
        return;

    if (options_.testFlag(goColSizing) && y >= 0 && y < fixedRows_ * RowStride()) {
        const int line = VertLineWidth();
        // The search goes on past a match, so the rightmost border in reach wins. That lets a
        // column dragged down to zero width be caught and widened again. With an edge at 28 and a
        // 1-pixel line, x from 26 to 30 counts.
        ForShownCols([&](int c, int left) {
            const int edge = left + colWidths_[c];
            if (x >= edge - kSizingReach && x < edge + line + kSizingReach)
                sizingCol_ = c;
            return left <= x + kSizingReach;
        });
        if (sizingCol_ >= 0) {
            sizingStartX_ = x;
            sizingStartWidth_ = colWidths_[sizingCol_];
            viewport()->setCursor(Qt::SplitHCursor);
        }
    }
    int col = 0;
    int row = 0;
    if (sizingCol_ < 0 && MouseToCell(x, y, col, row) && col >= fixedCols_ && row >= fixedRows_)
        TrySelect(col, row);
    if (doubleClick && OnDblClick)
        OnDblClick(this);
}

void TStringGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    MouseDown(event->button(), event->modifiers(), false, at.x(), at.y());
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    MouseDown(event->button(), event->modifiers(), true, at.x(), at.y());
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (sizingCol_ < 0) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // Measured from where the drag began, not from the last move, so the border meets the pointer
    // again after the width was held at 0. A start at x 100 with width 56 gives 86 at x 130.
    SetColWidth(sizingCol_, sizingStartWidth_ + event->position().toPoint().x() - sizingStartX_);
}

void TStringGrid::mouseReleaseEvent(QMouseEvent*)
{
    if (sizingCol_ < 0)
        return;
    sizingCol_ = -1;
    viewport()->unsetCursor();
}

void TStringGrid::keyPressEvent(QKeyEvent* event)
{
    int col = col_;
    int row = row_;
    switch (event->key()) {
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_PageUp: row -= VisibleRows(); break;
    case Qt::Key_PageDown: row += VisibleRows(); break;
    case Qt::Key_Home: row = fixedRows_; break;
    case Qt::Key_End: row = rowCount_ - 1; break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = event->key() == Qt::Key_Left ? -1 : 1;
        if (options_.testFlag(goRowSelect))
            SetLeftCol(leftCol_ + step);  // the whole row is selected: left and right only scroll
        else
            col += step;
        break;
    }
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // Paging may overshoot: with 51 rows, row 45 plus 23 becomes 50. The inner std::max keeps the
    // bounds in order when the grid has no scrollable cells.
    col = std::clamp(col, fixedCols_, std::max(fixedCols_, colCount_ - 1));
    row = std::clamp(row, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
    if (col != col_ || row != row_)
        TrySelect(col, row);
}

void TStringGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Focus affects only the current cell's state in paintEvent(), so repainting that one cell is
    // enough.
    viewport()->update(CellRect(col_, row_));
}

void TStringGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update(CellRect(col_, row_));
}
