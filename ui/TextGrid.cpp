/*
 * Shows a table of strings in a Qt scroll area, with fixed rows and columns, draggable column
 * borders, and a selection that can span several rows. The counts, widths, options and scroll
 * origin (leftCol_, topRow_) are shared state, and relayout() brings the origin, current cell and
 * scroll bars back into range after they change. paintEvent() and cellAt() take their positions
 * from the same helpers, which keeps what is drawn and what is clicked in step. User input passes
 * through trySelect() and its onSelectCell callback, then moveCurrent(); selectRows() and the
 * current-cell setters go to moveCurrent() directly.
 */
#include "TextGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// How near (pixels) a press must be to a column's grid line to start dragging that border.
constexpr int kSizingReach = 2;

// The list is filled to full length at once because cell() and setCell() index into it without
// extending it.
QStringList blankRow(int colCount)
{
    QStringList row;
    row.resize(colCount);
    return row;
}

}  // namespace

TextGrid::TextGrid(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // Storage has to be sized first: setOptions() at the end runs relayout(), which already reads
    // the column widths.
    colWidths_.resize(colCount_, defaultColWidth_);
    cells_.resize(rowCount_, blankRow(colCount_));
    setFocusPolicy(Qt::StrongFocus);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &TextGrid::setLeftCol);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TextGrid::setTopRow);
    setOptions(options_);
}

QString TextGrid::cell(int col, int row) const
{
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_)
        return {};
    return cells_[row][col];
}

void TextGrid::setCell(int col, int row, const QString& text)
{
    if (col < 0 || col >= colCount_ || row < 0 || row >= rowCount_)
        return;
    QString& cell = cells_[row][col];
    // Writing the same text again costs no repaint, which matters to code that refreshes cells
    // often or from within painting.
    if (cell == text)
        return;
    cell = text;
    // A cell that is scrolled away has an empty rectangle, so its text changes without anything
    // being redrawn.
    viewport()->update(cellRect(col, row));
}

void TextGrid::setColCount(int count)
{
    count = std::max(0, count);
    if (count == colCount_)
        return;
    const int oldCount = colCount_;
    colCount_ = count;
    for (QStringList& row : cells_)
        row.resize(count);
    colWidths_.resize(count, defaultColWidth_);
    // There cannot be more fixed columns than columns; relayout() and the painting loop depend on
    // it, since they index widths up to fixedCols_.
    fixedCols_ = std::min(fixedCols_, count);
    relayout();
    sizeChanged(oldCount, rowCount_);
}

void TextGrid::setRowCount(int count)
{
    count = std::max(0, count);
    if (count == rowCount_)
        return;
    const int oldCount = rowCount_;
    rowCount_ = count;
    cells_.resize(count, blankRow(colCount_));
    fixedRows_ = std::min(fixedRows_, count);
    relayout();
    // Passes the old size; the new one can be read from the members. It comes after relayout() so
    // that an override finds a consistent grid.
    sizeChanged(colCount_, oldCount);
}

void TextGrid::setFixedCols(int count)
{
    count = std::clamp(count, 0, colCount_);
    if (count == fixedCols_)
        return;
    fixedCols_ = count;
    leftCol_ = count;
    relayout();
}

void TextGrid::setFixedRows(int count)
{
    count = std::clamp(count, 0, rowCount_);
    if (count == fixedRows_)
        return;
    fixedRows_ = count;
    // A new number of fixed rows resets the vertical scroll origin to the first row below them,
    // before relayout() applies the limits.
    topRow_ = count;
    relayout();
}

void TextGrid::setDefaultColWidth(int width)
{
    defaultColWidth_ = std::max(0, width);
    // Replaces the width of existing columns too, including any the user has dragged; the stored
    // default later serves columns added by setColCount().
    colWidths_.fill(defaultColWidth_);
    relayout();
}

void TextGrid::setDefaultRowHeight(int height)
{
    defaultRowHeight_ = std::max(0, height);
    relayout();
}

int TextGrid::colWidth(int col) const
{
    return col >= 0 && col < colCount_ ? colWidths_[col] : 0;
}

void TextGrid::setColWidth(int col, int width)
{
    if (col < 0 || col >= colCount_)
        return;
    width = std::max(0, width);
    if (colWidths_[col] == width)
        return;
    colWidths_[col] = width;
    relayout();
}

void TextGrid::setGridLineWidth(int width)
{
    gridLineWidth_ = std::max(0, width);
    relayout();
}

void TextGrid::setOptions(GridOptions options)
{
    options_ = options;
    const bool tracking = options_.testFlag(ThumbTracking);
    horizontalScrollBar()->setTracking(tracking);
    verticalScrollBar()->setTracking(tracking);
    relayout();
}

void TextGrid::setLeftCol(int col)
{
    col = std::clamp(col, fixedCols_, maxLeftCol());
    // Scroll bar and grid update each other. When setValue() below signals back into this method,
    // the column is already equal and the exchange stops here, provided leftCol_ is set first.
    if (col == leftCol_)
        return;
    leftCol_ = col;
    horizontalScrollBar()->setValue(col);
    viewport()->update();
}

void TextGrid::setTopRow(int row)
{
    row = std::clamp(row, fixedRows_, maxTopRow());
    if (row == topRow_)
        return;
    topRow_ = row;
    verticalScrollBar()->setValue(row);
    viewport()->update();
}

void TextGrid::setCurrentCol(int col)
{
    moveCurrent(col, row_);
}

void TextGrid::setCurrentRow(int row)
{
    moveCurrent(col_, row);
}

// Selects from first to last, with first as the current row, without asking onSelectCell. For rows
// 3 and 7, row_ is 3 and rangeEnd_ is 7; with the arguments swapped, only row 7 is selected.
void TextGrid::selectRows(int first, int last)
{
    if (colCount_ <= fixedCols_ || rowCount_ <= fixedRows_)
        return;
    const int end = std::clamp(last, fixedRows_, rowCount_ - 1);
    // The end is scrolled in first and the start second, so a range taller than the view shows its
    // beginning, and a shorter one is shown whole.
    scrollIntoView(col_, end);
    moveCurrent(col_, first);
    // This must follow moveCurrent(), which clears the range. A value of -1 means that the
    // selection is just the current row.
    rangeEnd_ = end > row_ ? end : -1;
    viewport()->update();
}

int TextGrid::vertLineWidth() const
{
    // Fixed and scrollable columns share one gap, present when either line option is set, so that
    // column positions do not depend on which lines are painted.
    return options_ & (FixedVertLine | VertLine) ? gridLineWidth_ : 0;
}

int TextGrid::horzLineHeight() const
{
    return options_ & (FixedHorzLine | HorzLine) ? gridLineWidth_ : 0;
}

// The single source of horizontal positions: it walks the fixed columns, skips those scrolled
// away, and goes on from leftCol_. The visitor returns false to stop. With one fixed column of 40,
// others of 60, 2-pixel lines and leftCol_ 5, column 5 starts at 42 and column 6 at 104.
template <class Visit>
void TextGrid::forShownCols(Visit visit) const
{
    const int line = vertLineWidth();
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

// A result of -1 means the column is skipped by the walk, either scrolled off or not existing;
// lying beyond the right edge does not count as hidden.
int TextGrid::colLeft(int col) const
{
    int found = -1;
    forShownCols([&](int c, int left) {
        if (c == col)
            found = left;
        return c != col;
    });
    return found;
}

// Slots count rows from the top of the viewport. With 2 fixed rows and topRow_ 20, slot 1 is row 1
// and slot 4 is row 22. Nothing here limits the result to existing rows.
int TextGrid::rowInSlot(int slot) const
{
    return slot < fixedRows_ ? slot : topRow_ + slot - fixedRows_;
}

// Turns a row back into its slot and then into pixels: in that layout with a stride of 20, row 22
// starts at 80. Rows between the fixed ones and topRow_ give -1.
int TextGrid::rowTop(int row) const
{
    if (row < 0 || row >= rowCount_)
        return -1;
    if (row < fixedRows_)
        return row * rowStride();
    if (row < topRow_)
        return -1;
    return (fixedRows_ + row - topRow_) * rowStride();
}

QRect TextGrid::cellRect(int col, int row) const
{
    const int left = colLeft(col);
    const int top = rowTop(row);
    if (left < 0 || top < 0)
        return {};
    return QRect(left, top, colWidths_[col], defaultRowHeight_);
}

// Reports fixed cells as well, so callers that want a selectable cell must compare with fixedCols_
// and fixedRows_. The outputs are written only on success.
bool TextGrid::cellAt(int x, int y, int& col, int& row) const
{
    if (x < 0 || y < 0)
        return false;
    int hitCol = -1;
    const int line = vertLineWidth();
    forShownCols([&](int c, int left) {
        if (x < left + colWidths_[c] + line)
            hitCol = c;
        return hitCol < 0;
    });
    const int stride = rowStride();
    // The stride is tested before the division below, and hitCol is still -1 when x lies right of
    // the last column.
    if (hitCol < 0 || stride <= 0)
        return false;
    const int hitRow = rowInSlot(y / stride);
    if (hitRow >= rowCount_)
        return false;
    col = hitCol;
    row = hitRow;
    return true;
}

int TextGrid::textWidth(const QString& text) const
{
    return fontMetrics().horizontalAdvance(text);
}

// Works back from the last column while whole columns still fit beside the fixed ones. For 6
// columns of 80 and a room of 250, three take 240, so scrolling ends at column 3. If even the last
// column is too wide, it can still be scrolled to.
int TextGrid::maxLeftCol() const
{
    int fixedWidth = 0;
    for (int c = 0; c < fixedCols_; ++c)
        fixedWidth += colWidths_[c] + vertLineWidth();
    const int room = viewport()->width() - fixedWidth;
    int maxLeft = colCount_ - 1;
    int used = 0;
    for (int c = colCount_ - 1; c >= fixedCols_; --c) {
        used += colWidths_[c] + vertLineWidth();
        if (used > room)
            break;
        maxLeft = c;
    }
    return std::max(fixedCols_, maxLeft);
}

int TextGrid::visibleRows() const
{
    const int stride = rowStride();
    if (stride <= 0)
        return 1;
    return std::max(1, (viewport()->height() - fixedRows_ * stride) / stride);
}

int TextGrid::maxTopRow() const
{
    // Lets the last page fill the view: 40 rows with 15 visible stop at row 25, showing rows 25 to
    // 39. If everything fits, the fixed count wins and there is nothing to scroll.
    return std::max(fixedRows_, rowCount_ - visibleRows());
}

// Has to run after any change to counts, sizes, line options or the viewport. The limits depend on
// fixedCols_, fixedRows_ and the widths, so those must be final before the call.
void TextGrid::relayout()
{
    leftCol_ = std::clamp(leftCol_, fixedCols_, maxLeftCol());
    topRow_ = std::clamp(topRow_, fixedRows_, maxTopRow());
    // Written with max and min because the upper bound can be below the lower one when all columns
    // are fixed; col_ then equals fixedCols_ and names no existing column.
    col_ = std::max(fixedCols_, std::min(col_, colCount_ - 1));
    row_ = std::max(fixedRows_, std::min(row_, rowCount_ - 1));

    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(fixedCols_, maxLeftCol());
    horizontal->setPageStep(1);
    horizontal->setValue(leftCol_);
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(fixedRows_, maxTopRow());
    vertical->setPageStep(visibleRows());
    vertical->setValue(topRow_);
    viewport()->update();
}

bool TextGrid::isSelected(int col, int row) const
{
    // A rangeEnd_ of -1 makes the maximum equal row_, leaving one selected row. Without RowSelect,
    // a range covers only the current column.
    if (col < fixedCols_ || row < fixedRows_ || row < row_ || row > std::max(row_, rangeEnd_))
        return false;
    return options_.testFlag(RowSelect) || col == col_;
}

// Clamps first, so onSelectCell is asked about an existing scrollable cell, and moves only if the
// callback leaves canSelect true.
void TextGrid::trySelect(int col, int row)
{
    if (colCount_ <= fixedCols_ || rowCount_ <= fixedRows_)
        return;
    col = std::clamp(col, fixedCols_, colCount_ - 1);
    row = std::clamp(row, fixedRows_, rowCount_ - 1);
    bool canSelect = true;
    if (onSelectCell)
        onSelectCell(this, col, row, canSelect);
    if (canSelect)
        moveCurrent(col, row);
}

void TextGrid::moveCurrent(int col, int row)
{
    if (colCount_ <= fixedCols_ || rowCount_ <= fixedRows_)
        return;
    col_ = std::clamp(col, fixedCols_, colCount_ - 1);
    row_ = std::clamp(row, fixedRows_, rowCount_ - 1);
    // Any move of the current cell collapses a multi-row selection, which is why selectRows() sets
    // its range after calling this.
    rangeEnd_ = -1;
    scrollIntoView(col_, row_);
    viewport()->update();
}

void TextGrid::scrollIntoView(int col, int row)
{
    if (row < topRow_)
        setTopRow(row);
    else if (row >= topRow_ + visibleRows())
        setTopRow(row - visibleRows() + 1);
    // A selected row spans all columns, so the horizontal position is left to the user.
    if (options_.testFlag(RowSelect))
        return;
    if (col < leftCol_)
        setLeftCol(col);
    // Advances the origin by one column per pass until col is wholly visible or is itself the
    // first scrollable column shown; an unchanged leftCol_ means the limit was reached.
    while (leftCol_ < col && colLeft(col) + colWidths_[col] > viewport()->width()) {
        const int before = leftCol_;
        setLeftCol(leftCol_ + 1);
        if (leftCol_ == before)
            break;
    }
}

void TextGrid::sizeChanged(int, int) {}

// Fixed colours take precedence over selection colours. Focused changes nothing here but is handed
// on to onDrawCell, which runs last and can paint over the default look.
void TextGrid::drawCell(int col, int row, const QRect& rect, State state, QPainter& painter)
{
    const QPalette& colours = palette();
    QPalette::ColorRole fill = QPalette::Base;
    QPalette::ColorRole ink = QPalette::Text;
    if (state.testFlag(Fixed)) {
        fill = QPalette::Button;
        ink = QPalette::ButtonText;
    } else if (state.testFlag(Selected)) {
        fill = QPalette::Highlight;
        ink = QPalette::HighlightedText;
    }
    painter.fillRect(rect, colours.color(fill));
    painter.save();
    painter.setClipRect(rect);
    painter.setPen(colours.color(ink));
    painter.drawText(rect.left() + 2, rect.top() + 2 + painter.fontMetrics().ascent(), cell(col, row));
    painter.restore();
    if (onDrawCell)
        onDrawCell(this, col, row, rect, state, painter);
}

void TextGrid::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const QRect dirty = event->rect();
    // Clears the part below and to the right of the cells too, which the loops never reach.
    painter.fillRect(dirty, palette().color(QPalette::Base));

    const int line = vertLineWidth();
    const int lineHeight = horzLineHeight();
    const int stride = rowStride();
    if (stride <= 0)
        return;
    const QSize area = viewport()->size();
    const QColor fixedLine = palette().color(QPalette::Shadow);
    const QColor cellLine = palette().color(QPalette::Mid);

    for (int slot = 0; slot * stride < area.height(); ++slot) {
        const int row = rowInSlot(slot);
        if (row >= rowCount_)
            break;
        const int top = slot * stride;
        forShownCols([&](int col, int left) {
            // Columns are visited from left to right, so the first one starting beyond the
            // viewport ends the walk for this row.
            if (left >= area.width())
                return false;
            const QRect cell(left, top, colWidths_[col], defaultRowHeight_);
            if (!dirty.intersects(cell.adjusted(0, 0, line, lineHeight)))
                return true;
            const bool fixed = col < fixedCols_ || row < fixedRows_;
            State state;
            if (fixed)
                state |= Fixed;
            else if (isSelected(col, row))
                state |= Selected;
            if (!fixed && col == col_ && row == row_ && hasFocus())
                state |= Focused;
            drawCell(col, row, cell, state, painter);
            // fillRect() gets the pixel after the cell, as QRect::right() is still inside it. Both
            // lines extend over the crossing, so no gap is left there when both are on.
            if (options_.testFlag(fixed ? FixedVertLine : VertLine))
                painter.fillRect(cell.right() + 1, top, line, defaultRowHeight_ + lineHeight, fixed ? fixedLine : cellLine);
            if (options_.testFlag(fixed ? FixedHorzLine : HorzLine))
                painter.fillRect(left, cell.bottom() + 1, cell.width() + line, lineHeight, fixed ? fixedLine : cellLine);
            return true;
        });
    }
}

void TextGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The number of visible rows and the furthest scroll column depend on the viewport size, so
    // the limits are worked out again.
    relayout();
}

void TextGrid::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, bool doubleClick, int x, int y)
{
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (button != Qt::LeftButton)
        return;

    if (options_.testFlag(ColSizing) && y >= 0 && y < fixedRows_ * rowStride()) {
        const int line = vertLineWidth();
        // Keeps looking until columns start beyond the reach, and a later match replaces an
        // earlier one. An edge at 60 with a 2-pixel line is caught from 58 to 63, and a zero-width
        // column wins over its left neighbour.
        forShownCols([&](int c, int left) {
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
    // A press that has begun a drag does not also select. The double-click callback below is
    // independent of this and runs for a left double-click anywhere in the grid.
    if (sizingCol_ < 0 && cellAt(x, y, col, row) && col >= fixedCols_ && row >= fixedRows_)
        trySelect(col, row);
    if (doubleClick && onDoubleClick)
        onDoubleClick(this);
}

void TextGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    mouseDown(event->button(), event->modifiers(), false, at.x(), at.y());
}

void TextGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    mouseDown(event->button(), event->modifiers(), true, at.x(), at.y());
}

void TextGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (sizingCol_ < 0) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    // Adds the whole distance since the press to the starting width, so rounding and clamping do
    // not build up. Dragging from x 200 to 170 turns 90 into 60; setColWidth() holds negative
    // results at 0.
    setColWidth(sizingCol_, sizingStartWidth_ + event->position().toPoint().x() - sizingStartX_);
}

void TextGrid::mouseReleaseEvent(QMouseEvent*)
{
    if (sizingCol_ < 0)
        return;
    // sizingCol_ doubles as the drag flag, and -1 makes mouseMoveEvent() pass moves on to the base
    // class again.
    sizingCol_ = -1;
    viewport()->unsetCursor();
}

void TextGrid::keyPressEvent(QKeyEvent* event)
{
    int col = col_;
    int row = row_;
    switch (event->key()) {
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_PageUp: row -= visibleRows(); break;
    case Qt::Key_PageDown: row += visibleRows(); break;
    case Qt::Key_Home: row = fixedRows_; break;
    case Qt::Key_End: row = rowCount_ - 1; break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int step = event->key() == Qt::Key_Left ? -1 : 1;
        if (options_.testFlag(RowSelect))
            setLeftCol(leftCol_ + step);  // the whole row is selected: left and right only scroll
        else
            col += step;
        break;
    }
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    col = std::clamp(col, fixedCols_, std::max(fixedCols_, colCount_ - 1));
    row = std::clamp(row, fixedRows_, std::max(fixedRows_, rowCount_ - 1));
    // A key that leads nowhere, such as Up on the first scrollable row, does not reach
    // onSelectCell and leaves a selected range as it is.
    if (col != col_ || row != row_)
        trySelect(col, row);
}

void TextGrid::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Only the current cell can carry the Focused state, so gaining or losing focus redraws just
    // that rectangle.
    viewport()->update(cellRect(col_, row_));
}

void TextGrid::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update(cellRect(col_, row_));
}
