#include "LabeledGrid.h"

#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

namespace {

// A double-click sizes a column when it lands less than this many pixels from the column's border.
constexpr int kBorderReach = 5;
// Room added to the widest text: the 2-pixel text inset on each side.
constexpr int kTextMargin = 4;

}  // namespace

LabeledGrid::LabeledGrid(QWidget* parent)
    : TextGrid(parent)
{
    fillLabelRow();
}

void LabeledGrid::setLabels(const QStringList& labels)
{
    labels_ = labels;
    fillLabelRow();
}

void LabeledGrid::setNumbered(bool numbered)
{
    numbered_ = numbered;
    if (numbered_)
        fillNumberColumn();
}

void LabeledGrid::setBaseNumber(int base)
{
    if (base == baseNum_)
        return;
    baseNum_ = base;
    if (numbered_)
        fillNumberColumn();
}

void LabeledGrid::setMaxColWidth(int width)
{
    if (width == maxColWidth_)
        return;
    maxColWidth_ = width;
    if (maxColWidth_ <= 0)
        return;
    for (int c = 0; c < colCount(); ++c) {
        if (colWidth(c) > maxColWidth_)
            setColWidth(c, maxColWidth_);
    }
}

void LabeledGrid::fillLabelRow()
{
    if (rowCount() < 1)
        return;
    const int n = std::min<qsizetype>(colCount(), labels_.size());
    for (int i = 0; i < n; ++i)
        setCell(i, 0, labels_[i]);
}

QString LabeledGrid::numberText(int row) const
{
    // Worked out in 64 bits so that a base near the end of the int range cannot overflow.
    return QString::number(qint64(baseNum_) + row - fixedRows());
}

void LabeledGrid::fillNumberColumn()
{
    if (colCount() < 1)
        return;
    for (int r = fixedRows(); r < rowCount(); ++r)
        setCell(0, r, numberText(r));
}

void LabeledGrid::sizeChanged(int, int)
{
    fillLabelRow();
    if (numbered_)
        fillNumberColumn();
}

void LabeledGrid::drawCell(int col, int row, const QRect& rect, State state, QPainter& painter)
{
    const bool numberCell = numbered_ && col == 0 && row >= fixedRows();
    // With no fixed rows, cell (0, 0) is claimed by label 0 and by the first number. The number wins,
    // as it does after FillLabelRow and FillNumberColumn; writing both here would repaint it forever.
    if (row == 0 && col < labels_.size() && !numberCell && cell(col, row) != labels_[col])
        setCell(col, row, labels_[col]);
    if (numberCell) {
        const QString number = numberText(row);
        if (cell(col, row) != number)
            setCell(col, row, number);
    }
    TextGrid::drawCell(col, row, rect, state, painter);
}

void LabeledGrid::mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, bool doubleClick, int x, int y)
{
    int col = 0;
    int row = 0;
    if (button == Qt::LeftButton && doubleClick && dblClickSize_ && options().testFlag(ColSizing)
        && cellAt(x, y, col, row) && row == 0) {
        // Walk the right borders as drawn: the fixed columns first, then the shown scrollable ones.
        const int line = options() & (FixedVertLine | VertLine) ? gridLineWidth() : 0;
        int border = -(line / 2);
        for (int c = 0; c < fixedCols(); ++c)
            border += colWidth(c) + line;
        int target = -1;
        for (int c = leftCol(); c < colCount(); ++c) {
            border += colWidth(c) + line;
            if (std::abs(border - x) < kBorderReach)
                target = c;  // the rightmost border within reach wins
        }
        if (target >= 0)
            fitColumn(target);
    }
    TextGrid::mouseDown(button, shift, doubleClick, x, y);
}

void LabeledGrid::fitColumn(int col)
{
    int widest = 0;
    for (int r = 0; r < rowCount(); ++r)
        widest = std::max(widest, textWidth(cell(col, r)));
    if (widest == 0)
        widest = defaultColWidth() - kTextMargin;
    widest += kTextMargin;
    if (maxColWidth_ > 0 && widest > maxColWidth_)
        widest = maxColWidth_;
    setColWidth(col, widest);
}

void configureSlotGrid(LabeledGrid& grid)
{
    using G = TextGrid;
    grid.resize(617, 412);
    grid.setColCount(9);
    grid.setRowCount(51);
    grid.setFixedCols(1);
    grid.setFixedRows(1);
    grid.setDefaultColWidth(56);
    grid.setDefaultRowHeight(16);
    grid.setGridLineWidth(1);
    grid.setOptions(G::FixedVertLine | G::FixedHorzLine | G::VertLine | G::HorzLine | G::RowSelect
                    | G::ThumbTracking);
    grid.setLabels({"", "Name", "Font Name", "Font Size", "Font Offset", "Font Space", "Img Width", "Img Height",
                    "Img Offset"});
    grid.setNumbered(true);
    grid.setDoubleClickSizing(true);
    grid.setBaseNumber(1);
    grid.setMaxColWidth(0);
    fitSlotGridColumns(grid);
}

void fitSlotGridColumns(LabeledGrid& grid)
{
    // The first widths, each at least as wide as its label.
    constexpr int kFirstWidths[] = {28, 116, 106, 56, 56, 56, 56, 56, 56};
    constexpr int kNameColumns = 2;     // columns 1 and 2: the names, which take what room is left
    constexpr int kNarrowestName = 60;  // and give it back down to this
    int widths[9];
    for (int c = 0; c < 9; ++c)
        widths[c] = std::max(kFirstWidths[c], grid.textWidth(grid.labels().value(c)) + kTextMargin);

    // The room the scrollable columns have beside the vertical scroll bar, which 50 rows always need.
    const int lines = grid.options() & (TextGrid::FixedVertLine | TextGrid::VertLine) ? grid.gridLineWidth() : 0;
    int room = grid.width() - 2 * grid.frameWidth() - 9 * lines;
    if (grid.verticalScrollBar())
        room -= grid.verticalScrollBar()->sizeHint().width();
    int numbers = 0;
    for (int c = 0; c < 9; ++c)
        numbers += c == 1 || c == 2 ? 0 : widths[c];
    const int names = std::max(room - numbers, kNameColumns * kNarrowestName);
    const int firstNames = widths[1] + widths[2];
    widths[1] = std::clamp(names * widths[1] / firstNames, kNarrowestName, names - kNarrowestName);
    widths[2] = names - widths[1];
    for (int c = 0; c < 9; ++c) {
        if (grid.colWidth(c) != widths[c])
            grid.setColWidth(c, widths[c]);
    }
}
