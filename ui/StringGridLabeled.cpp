#include "StringGridLabeled.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A double-click sizes a column when it lands less than this many pixels from the column's border.
constexpr int kBorderReach = 5;
// Room added to the widest text: the 2-pixel text inset on each side.
constexpr int kTextMargin = 4;

}  // namespace

TStringGridLabeled::TStringGridLabeled(QWidget* parent)
    : TStringGrid(parent)
{
    FillLabelRow();
}

void TStringGridLabeled::SetLabels(const QStringList& labels)
{
    labels_ = labels;
    FillLabelRow();
}

void TStringGridLabeled::SetNumbered(bool numbered)
{
    numbered_ = numbered;
    if (numbered_)
        FillNumberColumn();
}

void TStringGridLabeled::SetBaseNum(int base)
{
    if (base == baseNum_)
        return;
    baseNum_ = base;
    if (numbered_)
        FillNumberColumn();
}

void TStringGridLabeled::SetMaxColWidth(int width)
{
    if (width == maxColWidth_)
        return;
    maxColWidth_ = width;
    if (maxColWidth_ <= 0)
        return;
    for (int c = 0; c < ColCount(); ++c) {
        if (ColWidths(c) > maxColWidth_)
            SetColWidth(c, maxColWidth_);
    }
}

void TStringGridLabeled::FillLabelRow()
{
    if (RowCount() < 1)
        return;
    const int n = std::min<qsizetype>(ColCount(), labels_.size());
    for (int i = 0; i < n; ++i)
        SetCell(i, 0, labels_[i]);
}

QString TStringGridLabeled::NumberText(int row) const
{
    // Worked out in 64 bits so that a base near the end of the int range cannot overflow.
    return QString::number(qint64(baseNum_) + row - FixedRows());
}

void TStringGridLabeled::FillNumberColumn()
{
    if (ColCount() < 1)
        return;
    for (int r = FixedRows(); r < RowCount(); ++r)
        SetCell(0, r, NumberText(r));
}

void TStringGridLabeled::SizeChanged(int, int)
{
    FillLabelRow();
    if (numbered_)
        FillNumberColumn();
}

void TStringGridLabeled::DrawCell(int col, int row, const QRect& rect, State state, QPainter& painter)
{
    const bool numberCell = numbered_ && col == 0 && row >= FixedRows();
    // With no fixed rows, cell (0, 0) is claimed by label 0 and by the first number. The number wins,
    // as it does after FillLabelRow and FillNumberColumn; writing both here would repaint it forever.
    if (row == 0 && col < labels_.size() && !numberCell && Cells(col, row) != labels_[col])
        SetCell(col, row, labels_[col]);
    if (numberCell) {
        const QString number = NumberText(row);
        if (Cells(col, row) != number)
            SetCell(col, row, number);
    }
    TStringGrid::DrawCell(col, row, rect, state, painter);
}

void TStringGridLabeled::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, bool doubleClick, int x, int y)
{
    int col = 0;
    int row = 0;
    if (button == Qt::LeftButton && doubleClick && dblClickSize_ && Options().testFlag(goColSizing)
        && MouseToCell(x, y, col, row) && row == 0) {
        // Walk the right borders as drawn: the fixed columns first, then the shown scrollable ones.
        const int line = Options() & (goFixedVertLine | goVertLine) ? GridLineWidth() : 0;
        int border = -(line / 2);
        for (int c = 0; c < FixedCols(); ++c)
            border += ColWidths(c) + line;
        int target = -1;
        for (int c = LeftCol(); c < ColCount(); ++c) {
            border += ColWidths(c) + line;
            if (std::abs(border - x) < kBorderReach)
                target = c;  // the rightmost border within reach wins
        }
        if (target >= 0)
            FitColumn(target);
    }
    TStringGrid::MouseDown(button, shift, doubleClick, x, y);
}

void TStringGridLabeled::FitColumn(int col)
{
    int widest = 0;
    for (int r = 0; r < RowCount(); ++r)
        widest = std::max(widest, TextWidth(Cells(col, r)));
    if (widest == 0)
        widest = DefaultColWidth() - kTextMargin;
    widest += kTextMargin;
    if (maxColWidth_ > 0 && widest > maxColWidth_)
        widest = maxColWidth_;
    SetColWidth(col, widest);
}

void ConfigureSlotGrid(TStringGridLabeled& grid)
{
    using G = TStringGrid;
    grid.resize(617, 412);
    grid.SetColCount(9);
    grid.SetRowCount(51);
    grid.SetFixedCols(1);
    grid.SetFixedRows(1);
    grid.SetDefaultColWidth(56);
    grid.SetDefaultRowHeight(16);
    grid.SetGridLineWidth(1);
    grid.SetOptions(G::goFixedVertLine | G::goFixedHorzLine | G::goVertLine | G::goHorzLine | G::goRowSelect
                    | G::goThumbTracking);
    grid.SetLabels({"", "Name", "Font Name", "Font Size", "Font Offset", "Font Space", "Img Width", "Img Height",
                    "Img Offset"});
    grid.SetNumbered(true);
    grid.SetDblClickSize(true);
    grid.SetBaseNum(1);
    grid.SetMaxColWidth(0);
    const int widths[] = {28, 116, 106, 56, 56, 56, 56, 56, 56};
    for (int c = 0; c < 9; ++c)
        grid.SetColWidth(c, widths[c]);
}
