// The labeled string grid: label row, row numbers, width bound, double-click column sizing, and the base
// grid behaviour they rest on (cell hit testing, the selection callback, dragging a border).

#include "LabeledGrid.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QtTest>

#include <climits>

using G = TextGrid;

namespace {

// Gathers a row from left to right, fixed columns included, so one comparison covers both the
// texts and the number of columns.
QStringList RowTexts(const TextGrid& grid, int row)
{
    QStringList texts;
    for (int c = 0; c < grid.colCount(); ++c)
        texts << grid.cell(c, row);
    return texts;
}

// Gathers a column from top to bottom, fixed rows included; the expected lists therefore begin
// with the label row's cell.
QStringList ColumnTexts(const TextGrid& grid, int col)
{
    QStringList texts;
    for (int r = 0; r < grid.rowCount(); ++r)
        texts << grid.cell(col, r);
    return texts;
}

// Reads the widths of all columns, the fixed one and those scrolled out of view included.
QList<int> Widths(const TextGrid& grid)
{
    QList<int> widths;
    for (int c = 0; c < grid.colCount(); ++c)
        widths << grid.colWidth(c);
    return widths;
}

// The list's length also becomes the column count. The widths pass through setColWidth, which a
// maximum column width does not limit.
void SetWidths(TextGrid& grid, const QList<int>& widths)
{
    grid.setColCount(int(widths.size()));
    for (int c = 0; c < widths.size(); ++c)
        grid.setColWidth(c, widths[c]);
}

// Writes into the fixed rows as well, so a test can tell which of them were left alone.
void FillColumn(TextGrid& grid, int col, const QString& text)
{
    for (int r = 0; r < grid.rowCount(); ++r)
        grid.setCell(col, r, text);
}

// Sends a real mouse move to the viewport (QTest's move does not carry the pressed button).
void DragTo(TextGrid& grid, QPoint at)
{
    // A move has no button of its own, hence NoButton, while LeftButton is reported as held down.
    // It is reported as held whatever happened before, which dragBorderResizes relies on after its
    // release.
    QMouseEvent move(QEvent::MouseMove, at, grid.viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    // sendEvent runs the grid's handler before it returns, so the widths can be read straight
    // after.
    QApplication::sendEvent(grid.viewport(), &move);
}

// Must come out wider than the 45 pixel bound and the columns it is put into, or the sizing rows
// would show no change.
const QString kWideText = QStringLiteral("Wide text in row fifteen");

}  // namespace

// Drives the grids through their public calls and through mouse, key and paint events, then
// compares cell texts, widths and callback counts. The label, number and width tests use
// LabeledGrid; hit testing, selection and border dragging use the plain TextGrid beneath it.
class TestStringGridLabeled : public QObject {
    Q_OBJECT

private slots:
    void labelsFillRow0_data();
    void labelsFillRow0();
    void numbering_data();
    void numbering();
    void numberingOffKeepsNumbersAndBaseWaits();
    void sizeChangeRefills_data();
    void sizeChangeRefills();
    void paintRestoresClaimedCells_data();
    void paintRestoresClaimedCells();
    void paintSettles_data();
    void paintSettles();
    void maxColWidth_data();
    void maxColWidth();
    void maxColWidthSameValueNarrowsNothing();
    void doubleClickSizing_data();
    void doubleClickSizing();
    void slotGridConfiguration();
    void slotGridIgnoresDoubleClicks();
    void mouseToCell_data();
    void mouseToCell();
    void selectCell_data();
    void selectCell();
    void dragBorderResizes();
};

void TestStringGridLabeled::labelsFillRow0_data()
{
    QTest::addColumn<int>("colCount");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("expectedRow0");

    // Row 0 has room for three labels, but labels() must still return all five; sizeChangeRefills
    // needs the rest when columns are added.
    QTest::newRow("more labels than columns") << 3 << QStringList{"a", "b", "c", "d", "e"}
                                              << QStringList{"a", "b", "c"};
    QTest::newRow("fewer labels keep the other cells") << 4 << QStringList{"a", "b"}
                                                       << QStringList{"a", "b", "old2", "old3"};
    QTest::newRow("empty label list writes nothing") << 3 << QStringList{} << QStringList{"old0", "old1", "old2"};
    // An empty label still claims its cell and clears "old0", unlike a missing label, which leaves
    // the cell alone.
    QTest::newRow("empty label clears its cell") << 2 << QStringList{"", "Name"} << QStringList{"", "Name"};
}

void TestStringGridLabeled::labelsFillRow0()
{
    QFETCH(int, colCount);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, expectedRow0);

    LabeledGrid grid;
    grid.setColCount(colCount);
    // Old texts in row 0 make it visible which cells setLabels writes and which it leaves.
    for (int c = 0; c < colCount; ++c)
        grid.setCell(c, 0, QStringLiteral("old%1").arg(c));
    grid.setLabels(labels);

    QCOMPARE(RowTexts(grid, 0), expectedRow0);
    QCOMPARE(grid.labels(), labels);
    QCOMPARE(grid.cell(1, 1), QString());  // nothing outside row 0
}

void TestStringGridLabeled::numbering_data()
{
    QTest::addColumn<int>("fixedRows");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<int>("base");
    QTest::addColumn<QStringList>("expectedColumn0");

    // A row's number is base + row - fixed rows, so the last row here shows 1 + 3 - 1 = 3. Fixed
    // rows keep their "x".
    QTest::newRow("from 1") << 1 << 4 << 1 << QStringList{"x", "1", "2", "3"};
    QTest::newRow("from 0, the starting base") << 1 << 3 << 0 << QStringList{"x", "0", "1"};
    QTest::newRow("negative base") << 1 << 5 << -2 << QStringList{"x", "-2", "-1", "0", "1"};
    // Row 2 is the first one below the fixed rows and shows the base itself: 7 + 2 - 2 = 7.
    QTest::newRow("two fixed rows") << 2 << 5 << 7 << QStringList{"x", "x", "7", "8", "9"};
    QTest::newRow("no fixed rows") << 0 << 3 << 1 << QStringList{"1", "2", "3"};
    QTest::newRow("only fixed rows") << 2 << 2 << 1 << QStringList{"x", "x"};
    // The last row needs INT_MAX + 1, so the sum has to be formed in a type wider than int to
    // print 2147483648.
    QTest::newRow("base near the int limit") << 1 << 4 << INT_MAX - 1
                                             << QStringList{"x", "2147483646", "2147483647", "2147483648"};
}

void TestStringGridLabeled::numbering()
{
    QFETCH(int, fixedRows);
    QFETCH(int, rowCount);
    QFETCH(int, base);
    QFETCH(QStringList, expectedColumn0);

    LabeledGrid grid;
    grid.setRowCount(rowCount);
    grid.setFixedRows(fixedRows);
    FillColumn(grid, 0, "x");
    grid.setBaseNumber(base);
    QCOMPARE(ColumnTexts(grid, 0), QStringList(rowCount, "x"));  // numbering is off: the base only waits
    grid.setNumbered(true);

    QCOMPARE(ColumnTexts(grid, 0), expectedColumn0);
    // Numbers go into column 0 alone.
    QCOMPARE(ColumnTexts(grid, 1), QStringList(rowCount, QString()));
}

void TestStringGridLabeled::numberingOffKeepsNumbersAndBaseWaits()
{
    LabeledGrid grid;
    grid.setRowCount(4);
    grid.setNumbered(true);
    // Numbering starts from base 0 below one fixed row. The corner cell stays empty because no
    // labels are set.
    QCOMPARE(ColumnTexts(grid, 0), (QStringList{"", "0", "1", "2"}));

    grid.setNumbered(false);
    // Switching numbering off stops the writing but does not clear what is already there.
    QCOMPARE(ColumnTexts(grid, 0), (QStringList{"", "0", "1", "2"}));

    // While numbering is off, column 0 belongs to the caller: "mine" has to survive the change of
    // base, which is stored without being shown.
    grid.setCell(0, 2, "mine");
    grid.setBaseNumber(5);
    QCOMPARE(grid.baseNumber(), 5);
    QCOMPARE(ColumnTexts(grid, 0), (QStringList{"", "0", "mine", "2"}));

    // Switching on again refills the whole column from the stored base, 5 + 1 - 1 = 5 in row 1,
    // and overwrites "mine".
    grid.setNumbered(true);
    QCOMPARE(ColumnTexts(grid, 0), (QStringList{"", "5", "6", "7"}));
}

void TestStringGridLabeled::sizeChangeRefills_data()
{
    QTest::addColumn<int>("colCount");
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QStringList>("expectedRow0");
    QTest::addColumn<QStringList>("expectedColumn0");

    QTest::newRow("rows grow") << 3 << 6 << QStringList{"a", "b", "c"} << QStringList{"a", "1", "2", "3", "4", "5"};
    QTest::newRow("rows shrink") << 3 << 2 << QStringList{"a", "b", "c"} << QStringList{"a", "1"};
    // Labels "d" and "e" had no column at first and must appear as soon as there is one.
    QTest::newRow("columns grow") << 5 << 3 << QStringList{"a", "b", "c", "d", "e"} << QStringList{"a", "1", "2"};
    // The last two columns lie past the five labels, so their row 0 cells stay empty.
    QTest::newRow("columns grow past the labels") << 7 << 3 << QStringList{"a", "b", "c", "d", "e", "", ""}
                                                  << QStringList{"a", "1", "2"};
}

void TestStringGridLabeled::sizeChangeRefills()
{
    QFETCH(int, colCount);
    QFETCH(int, rowCount);
    QFETCH(QStringList, expectedRow0);
    QFETCH(QStringList, expectedColumn0);

    LabeledGrid grid;
    grid.setColCount(3);
    grid.setRowCount(3);
    grid.setLabels({"a", "b", "c", "d", "e"});
    grid.setNumbered(true);
    grid.setBaseNumber(1);

    // The grid is neither shown nor grabbed here, so the size setters themselves must fill the new
    // cells without waiting for a paint.
    grid.setColCount(colCount);
    grid.setRowCount(rowCount);
    QCOMPARE(RowTexts(grid, 0), expectedRow0);
    QCOMPARE(ColumnTexts(grid, 0), expectedColumn0);
}

void TestStringGridLabeled::paintRestoresClaimedCells_data()
{
    QTest::addColumn<int>("fixedRows");  // written after the set-up; -1 leaves it at 1
    QTest::addColumn<QString>("target");   // "cell": the text is written into the cell; "label": into labels()[col]
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("beforePaint");
    QTest::addColumn<QString>("afterPaint");

    // Labels "", "Name", "Size" on four columns; rows numbered from 1.
    QTest::newRow("label cell written over") << -1 << "cell" << 1 << 0 << "junk" << "junk" << "Name";
    // The empty label owns the corner cell, so the paint wipes the junk there too.
    QTest::newRow("empty label written over") << -1 << "cell" << 0 << 0 << "junk" << "junk" << "";
    // Row 3 shows 1 + 3 - 1 = 3.
    QTest::newRow("number cell written over") << -1 << "cell" << 0 << 3 << "junk" << "junk" << "3";
    // Three labels cover columns 0 to 2; column 3 has none, so its text is the caller's.
    QTest::newRow("row-0 cell past the labels keeps it") << -1 << "cell" << 3 << 0 << "own" << "own" << "own";
    QTest::newRow("ordinary cell keeps it") << -1 << "cell" << 2 << 2 << "own" << "own" << "own";
    // labels() hands out the list itself, and a change made through it goes unnoticed until the
    // next paint.
    QTest::newRow("label changed in place") << -1 << "label" << 2 << 0 << "Width" << "Size" << "Width";
    // Changing the fixed rows does not renumber at once: row 2 still shows 2, and the paint turns
    // it into 1 + 2 - 2 = 1.
    QTest::newRow("more fixed rows: numbers follow") << 2 << "" << 0 << 2 << "" << "2" << "1";
    // Row 1 is now fixed and gets no number, but labels claim row 0 alone, so nothing overwrites
    // its old "1".
    QTest::newRow("more fixed rows: a now fixed row keeps its number") << 2 << "" << 0 << 1 << "" << "1" << "1";
    // With no fixed rows, the corner is claimed by both label 0 and the first number, 1 + 0 - 0 =
    // 1, and the number has to win.
    QTest::newRow("no fixed rows: number wins over label 0") << 0 << "" << 0 << 0 << "" << "" << "1";
    // The same row now counts from the top: 1 + 3 - 0 = 4.
    QTest::newRow("no fixed rows: numbers move up") << 0 << "" << 0 << 3 << "" << "3" << "4";
}

void TestStringGridLabeled::paintRestoresClaimedCells()
{
    QFETCH(int, fixedRows);
    QFETCH(QString, target);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QString, beforePaint);
    QFETCH(QString, afterPaint);

    LabeledGrid grid;
    // At the default 64 x 24 cells, the 4 x 5 grid fits this size, so the target cell is in view
    // when painted.
    grid.resize(400, 300);
    grid.setColCount(4);
    grid.setRowCount(5);
    grid.setLabels({"", "Name", "Size"});
    grid.setNumbered(true);
    grid.setBaseNumber(1);
    if (fixedRows >= 0)
        grid.setFixedRows(fixedRows);
    if (target == "cell")
        grid.setCell(col, row, text);
    else if (target == "label")
        grid.labels()[col] = text;

    // Read before any paint, to show that the write or the setter alone has not restored the cell.
    QCOMPARE(grid.cell(col, row), beforePaint);
    // grab() renders the widget and so runs its paint code without a window on screen; the picture
    // itself is not needed.
    grid.grab();
    QCOMPARE(grid.cell(col, row), afterPaint);
}

void TestStringGridLabeled::paintSettles_data()
{
    QTest::addColumn<int>("fixedRows");

    QTest::newRow("one fixed row") << 1;
    // If a paint wrote label 0 and then the number into this cell, each write would change it and
    // ask for a further paint without end.
    QTest::newRow("no fixed rows: label 0 and the first number share a cell") << 0;
}

void TestStringGridLabeled::paintSettles()
{
    QFETCH(int, fixedRows);

    LabeledGrid grid;
    grid.resize(400, 300);
    grid.setLabels({"Label", "Name"});
    grid.setNumbered(true);
    grid.setFixedRows(fixedRows);
    // One wrong label cell and one wrong number cell give the first paint something to restore.
    grid.setCell(1, 0, "junk");
    grid.setCell(0, 2, "junk");
    int paints = 0;
    // The callback is raised for a cell, so this counts drawn cells and not whole paints. The
    // checks ask just whether it is zero.
    grid.onDrawCell = [&](TextGrid*, int, int, const QRect&, G::State, QPainter&) { ++paints; };
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Restoring the cells may request another paint; these rounds let such requests run out before
    // the count restarts.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QVERIFY(paints > 0);
    QCOMPARE(grid.cell(1, 0), QString("Name"));

    paints = 0;
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(paints, 0);  // cells that show the right text are not written, so nothing asks for another paint
}

void TestStringGridLabeled::maxColWidth_data()
{
    QTest::addColumn<QList<int>>("writes");
    QTest::addColumn<QList<int>>("expectedWidths");

    // The grid starts with widths 100 (the fixed column), 80, 50, 120.
    QTest::newRow("0 is no bound") << QList<int>{0} << QList<int>{100, 80, 50, 120};
    QTest::newRow("negative is no bound") << QList<int>{-5} << QList<int>{100, 80, 50, 120};
    QTest::newRow("positive narrows the wider columns, fixed included") << QList<int>{60}
                                                                         << QList<int>{60, 60, 50, 60};
    // Only widths above the bound change: 100 and 120 become 80, and the column that is already 80
    // stays.
    QTest::newRow("a column as wide as the bound stays") << QList<int>{80} << QList<int>{80, 80, 50, 80};
    // The earlier widths are not remembered: after 60, the bound of 90 brings neither 100 nor 80
    // back.
    QTest::newRow("raising the bound widens nothing") << QList<int>{60, 90} << QList<int>{60, 60, 50, 60};
    QTest::newRow("removing the bound widens nothing") << QList<int>{60, 0} << QList<int>{60, 60, 50, 60};
    QTest::newRow("negative after positive widens nothing") << QList<int>{60, -1} << QList<int>{60, 60, 50, 60};
}

void TestStringGridLabeled::maxColWidth()
{
    QFETCH(QList<int>, writes);
    QFETCH(QList<int>, expectedWidths);

    LabeledGrid grid;
    SetWidths(grid, {100, 80, 50, 120});
    for (int width : writes)
        grid.setMaxColWidth(width);

    QCOMPARE(Widths(grid), expectedWidths);
    // The bound reads back as written, so -5 stays -5 although it acts like 0.
    QCOMPARE(grid.maxColWidth(), writes.last());
}

void TestStringGridLabeled::maxColWidthSameValueNarrowsNothing()
{
    LabeledGrid grid;
    SetWidths(grid, {100, 80, 50, 120});
    grid.setMaxColWidth(60);
    grid.setColWidth(1, 90);  // a caller's width is not bounded
    // Writing the value it already has must do nothing. Narrowing again would take column 1 from
    // 90 to 60.
    grid.setMaxColWidth(60);
    QCOMPARE(Widths(grid), (QList<int>{60, 90, 50, 60}));
}

void TestStringGridLabeled::doubleClickSizing_data()
{
    QTest::addColumn<int>("leftCol");
    QTest::addColumn<int>("maxColWidth");
    QTest::addColumn<bool>("dblClickSize");
    QTest::addColumn<bool>("colSizing");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("sizedCol");  // -1: no width changes
    QTest::addColumn<int>("newWidth");

    // Text widths depend on the machine's font, so the expected widths are measured here, each
    // with the 4 extra pixels that sizing adds.
    const TextGrid probe;
    const int wide = probe.textWidth(kWideText) + 4;
    const int mid = probe.textWidth("Mid") + 4;
    const int x = probe.textWidth("x") + 4;

    // Widths 30 (fixed), 40, 44, 36, 2, 40 with 1-pixel lines and DefaultColWidth 48. Not scrolled, the
    // borders lie at 31 (fixed column), 72, 117, 154, 157 and 198; row 0 spans y 0..24.
    const QPoint row0(0, 5);
    // The reach is 4 pixels to either side of a border: 68 and 76 hit column 1's at 72, while 67
    // and 77 in the rows below miss it.
    QTest::newRow("4 px left of a border") << 1 << 0 << true << true << row0 + QPoint(68, 0) << 1 << wide;
    QTest::newRow("4 px right of a border") << 1 << 0 << true << true << row0 + QPoint(76, 0) << 1 << wide;
    QTest::newRow("5 px left of a border") << 1 << 0 << true << true << row0 + QPoint(67, 0) << -1 << 0;
    QTest::newRow("5 px right of a border") << 1 << 0 << true << true << row0 + QPoint(77, 0) << -1 << 0;
    // Column 2 has no text but "Mid" in the label row, so fixed rows must be measured too.
    QTest::newRow("label row text counts") << 1 << 0 << true << true << row0 + QPoint(117, 0) << 2 << mid;
    // Column 3 holds no text; it takes the default width instead of shrinking to the 4 extra
    // pixels.
    QTest::newRow("empty column gets the default") << 1 << 0 << true << true << row0 + QPoint(150, 0) << 3 << 48;
    // 155 is 1 pixel from column 3's border and 2 from column 4's. Taking the right one keeps the
    // 2 pixel wide column 4 reachable.
    QTest::newRow("two borders in reach: the right one") << 1 << 0 << true << true << row0 + QPoint(155, 0) << 4
                                                         << 48;
    QTest::newRow("inside the last column") << 1 << 0 << true << true << row0 + QPoint(196, 0) << 5 << x;
    // 198 is the border itself but already lies outside the last cell, so being in reach is not
    // enough here.
    QTest::newRow("right of the last column") << 1 << 0 << true << true << row0 + QPoint(198, 0) << -1 << 0;
    // A bound of 45 narrows none of the starting widths, the widest being 44, so the double-click
    // alone accounts for the change.
    QTest::newRow("bound below the text") << 1 << 45 << true << true << row0 + QPoint(72, 0) << 1 << 45;
    // The bound also cuts the default width an empty column would get, 48 down to 45.
    QTest::newRow("bound below the default") << 1 << 45 << true << true << row0 + QPoint(150, 0) << 3 << 45;
    QTest::newRow("bound above the text") << 1 << 500 << true << true << row0 + QPoint(72, 0) << 1 << wide;
    // The fixed column is not sized, from either side of its border.
    QTest::newRow("fixed column border") << 1 << 0 << true << true << row0 + QPoint(31, 0) << -1 << 0;
    QTest::newRow("fixed column border, left side") << 1 << 0 << true << true << row0 + QPoint(28, 0) << -1 << 0;
    // Row 1 spans y 25 to 49; the border is in reach, but only the label row reacts.
    QTest::newRow("row 1") << 1 << 0 << true << true << QPoint(72, 30) << -1 << 0;
    // Twenty rows of 25 pixels end at y 499, so 501 is in no row.
    QTest::newRow("below the last row") << 1 << 0 << true << true << QPoint(72, 20 * 25 + 1) << -1 << 0;
    QTest::newRow("sizing switched off") << 1 << 0 << false << true << row0 + QPoint(72, 0) << -1 << 0;
    // Both switches are needed: the grid's ColSizing option as well as double-click sizing.
    QTest::newRow("no ColSizing") << 1 << 0 << true << false << row0 + QPoint(72, 0) << -1 << 0;
    // Scrolled to column 3: the borders lie at 31, 68 (column 3), 71 (column 4) and 112 (column 5).
    QTest::newRow("scrolled: first shown column") << 3 << 0 << true << true << row0 + QPoint(64, 0) << 3 << 48;
    // 76 is within 4 pixels of 72, column 1's border before scrolling, but 5 away from 71, the
    // nearest one now. A hit would mean the scroll position was ignored.
    QTest::newRow("scrolled: where column 1's border lies unscrolled") << 3 << 0 << true << true
                                                                    << row0 + QPoint(76, 0) << -1 << 0;
}

void TestStringGridLabeled::doubleClickSizing()
{
    QFETCH(int, leftCol);
    QFETCH(int, maxColWidth);
    QFETCH(bool, dblClickSize);
    QFETCH(bool, colSizing);
    QFETCH(QPoint, at);
    QFETCH(int, sizedCol);
    QFETCH(int, newWidth);

    LabeledGrid grid;
    grid.resize(150, 200);  // narrow and short: it scrolls both ways
    grid.setRowCount(20);
    grid.setDefaultColWidth(48);
    if (colSizing)
        grid.setOptions(grid.options() | G::ColSizing);
    const QList<int> widths{30, 40, 44, 36, 2, 40};
    SetWidths(grid, widths);
    grid.setCell(1, 15, kWideText);  // scrolled out of sight, still measured
    grid.setCell(1, 2, "short");
    grid.setCell(2, 0, "Mid");
    grid.setCell(5, 3, "x");
    grid.setDoubleClickSizing(dblClickSize);
    grid.setMaxColWidth(maxColWidth);
    int dblClicks = 0;
    // Raised for the rows that size a column and for those that do not, and with the grid itself
    // as sender.
    grid.onDoubleClick = [&](TextGrid* sender) {
        QCOMPARE(sender, &grid);
        ++dblClicks;
    };
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setLeftCol(leftCol);
    // The click points are worked out for this scroll position, so a grid that stopped short of it
    // would make the row test other columns.
    QCOMPARE(grid.leftCol(), leftCol);
    QCOMPARE(grid.topRow(), 1);

    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);

    // All other columns must keep their width, so the full list is compared and not just the sized
    // column.
    QList<int> expected = widths;
    if (sizedCol >= 0)
        expected[sizedCol] = newWidth;
    QCOMPARE(Widths(grid), expected);
    QCOMPARE(dblClicks, 1);  // the base grid sees every double-click
}

void TestStringGridLabeled::slotGridConfiguration()
{
    LabeledGrid grid;
    configureSlotGrid(grid);

    QCOMPARE(grid.size(), QSize(617, 412));
    QCOMPARE(grid.colCount(), 9);
    // One label row and 50 slots.
    QCOMPARE(grid.rowCount(), 51);
    QCOMPARE(grid.fixedCols(), 1);
    QCOMPARE(grid.fixedRows(), 1);
    QCOMPARE(grid.defaultColWidth(), 56);
    QCOMPARE(grid.defaultRowHeight(), 16);
    QCOMPARE(grid.gridLineWidth(), 1);
    // The options are compared as a whole, so an added one shows up. ColSizing is not among them,
    // which is why double-click sizing, though switched on below, changes no width in
    // slotGridIgnoresDoubleClicks.
    QCOMPARE(grid.options(), G::FixedVertLine | G::FixedHorzLine | G::VertLine | G::HorzLine
                                 | G::RowSelect | G::ThumbTracking);
    QVERIFY(grid.numbered());
    QVERIFY(grid.doubleClickSizing());
    QCOMPARE(grid.baseNumber(), 1);
    QCOMPARE(grid.maxColWidth(), 0);
    const QStringList labels{"",           "Name",      "Font Name",  "Font Size", "Font Offset",
                             "Font Space", "Img Width", "Img Height", "Img Offset"};
    // The row numbers and the number columns as wide as they were, or as their labels need; the
    // names share the rest of the grid's width beside the scroll bar, 116 : 106.
    const QList<int> widths = Widths(grid);
    int numberWidths = 0;
    for (int c : {0, 3, 4, 5, 6, 7, 8}) {
        // 28 pixels is the least for the row numbers and 56 for the other number columns; a label
        // that needs more in the current font gets its text width plus 4.
        QCOMPARE(widths[c], std::max(c == 0 ? 28 : 56, grid.textWidth(labels[c]) + 4));
        numberWidths += widths[c];
    }
    // The 9 is one grid line after each of the nine columns.
    const int room = 617 - 2 * grid.frameWidth() - 9 - grid.verticalScrollBar()->sizeHint().width();
    // The names never get less than 120 together, 60 each, however little room is left.
    QCOMPARE(widths[1] + widths[2], std::max(room - numberWidths, 120));
    // The 116 : 106 ratio is checked crosswise to stay in whole numbers. One pixel moved between
    // the two columns is allowed: 117 and 105 give 12402 - 12180 = 222, which is 116 + 106.
    QVERIFY(std::abs(widths[1] * 106 - widths[2] * 116) <= 116 + 106);

    // A wider grid gives the names the width; a narrow one leaves them 60 each and scrolls sideways.
    grid.resize(917, 412);
    fitSlotGridColumns(grid);
    // The added 917 - 617 = 300 pixels go to the names in full. This holds as long as the first
    // layout had at least 120 pixels for them.
    QCOMPARE(Widths(grid)[1] + Widths(grid)[2], widths[1] + widths[2] + 300);
    QCOMPARE(Widths(grid).mid(3), widths.mid(3));
    // The number columns take at least 28 + 6 * 56 = 364 pixels, more than the whole grid now has,
    // so the names fall to their least width.
    grid.resize(300, 412);
    fitSlotGridColumns(grid);
    QCOMPARE(Widths(grid)[1], 60);
    QCOMPARE(Widths(grid)[2], 60);
    QCOMPARE(Widths(grid).mid(3), widths.mid(3));
    // Refitting the columns must leave labels and row numbers as they were.
    QCOMPARE(grid.labels(), labels);
    QCOMPARE(RowTexts(grid, 0), labels);
    QStringList numbers{""};
    for (int slot = 1; slot <= 50; ++slot)
        numbers << QString::number(slot);
    QCOMPARE(ColumnTexts(grid, 0), numbers);
}

void TestStringGridLabeled::slotGridIgnoresDoubleClicks()
{
    LabeledGrid grid;
    configureSlotGrid(grid);
    // A text wider than the columns makes sizing show as a changed width. Column 0 is left out
    // because it holds the row numbers.
    for (int c = 1; c < grid.colCount(); ++c)
        grid.setCell(c, 5, kWideText + kWideText);
    int dblClicks = 0;
    grid.onDoubleClick = [&](TextGrid*) { ++dblClicks; };
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QList<int> widths = Widths(grid);

    int clicks = 0;
    int border = 0;
    for (int c = 0; c < grid.colCount(); ++c) {
        // Adds up widths and lines, so `border` is the first pixel after each column's line, as in
        // the doubleClickSizing table.
        border += grid.colWidth(c) + grid.gridLineWidth();
        // Six pixels to either side go past the 4 pixel reach of a border.
        for (int dx = -6; dx <= 6; ++dx) {
            // Rows are 16 pixels high plus a line, so y 2 is in the label row and y 20 in the
            // first slot's row.
            for (int y : {2, 20}) {
                QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(border + dx, y));
                ++clicks;
            }
        }
    }
    QCOMPARE(Widths(grid), widths);
    // The sizing has nothing to do, but each of the 9 * 13 * 2 = 234 double-clicks must still
    // reach the callback.
    QCOMPARE(dblClicks, clicks);
}

void TestStringGridLabeled::mouseToCell_data()
{
    QTest::addColumn<int>("leftCol");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("inCell");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");

    // 5 x 5 cells of 64 x 24 pixels, each followed by a 1-pixel line.
    QTest::newRow("top-left pixel") << 1 << QPoint(0, 0) << true << 0 << 0;
    QTest::newRow("last pixel of the cell") << 1 << QPoint(63, 23) << true << 0 << 0;
    // A cell with its line covers 65 x 25 pixels, so 64 and 24 still count for cell (0, 0) and the
    // next one starts at (65, 25).
    QTest::newRow("the lines belong to the cell before") << 1 << QPoint(64, 24) << true << 0 << 0;
    QTest::newRow("first pixel after the lines") << 1 << QPoint(65, 25) << true << 1 << 1;
    // Five columns end at 5 * 65 - 1 = 324 and five rows at 5 * 25 - 1 = 124. One pixel further,
    // in the next two rows, is outside.
    QTest::newRow("line after the last column") << 1 << QPoint(324, 124) << true << 4 << 4;
    QTest::newRow("right of the last column") << 1 << QPoint(325, 10) << false << 0 << 0;
    QTest::newRow("below the last row") << 1 << QPoint(10, 125) << false << 0 << 0;
    QTest::newRow("left of the grid") << 1 << QPoint(-1, 10) << false << 0 << 0;
    // With column 3 scrolled to the front, it follows the fixed column directly, so x 65 gives 3
    // and not 1.
    QTest::newRow("scrolled: after the fixed column") << 3 << QPoint(65, 10) << true << 3 << 0;
    // The fixed column and columns 3 and 4 take 3 * 65 = 195 pixels, so 195 is the first one
    // outside.
    QTest::newRow("scrolled: right of the last column") << 3 << QPoint(195, 10) << false << 0 << 0;
}

void TestStringGridLabeled::mouseToCell()
{
    QFETCH(int, leftCol);
    QFETCH(QPoint, at);
    QFETCH(bool, inCell);
    QFETCH(int, col);
    QFETCH(int, row);

    TextGrid grid;
    // Narrow enough that the five columns, 325 pixels wide, do not fit and the grid can scroll to
    // column 3. The table's points beyond 200 show that cellAt reckons from the widths, not from
    // what is visible.
    grid.resize(200, 200);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setLeftCol(leftCol);
    QCOMPARE(grid.leftCol(), leftCol);

    // A miss has to leave both at 0, or set them to 0, as the table expects.
    int hitCol = 0;
    int hitRow = 0;
    QCOMPARE(grid.cellAt(at.x(), at.y(), hitCol, hitRow), inCell);
    QCOMPARE(hitCol, col);
    QCOMPARE(hitRow, row);
}

void TestStringGridLabeled::selectCell_data()
{
    QTest::addColumn<QString>("how");  // "click" at a point, or a key
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("allow");
    QTest::addColumn<QPoint>("asked");  // the cell onSelectCell is asked about; (-1, -1): not raised
    QTest::addColumn<QPoint>("current");

    // 5 x 5 cells of 65 x 25 pixels with their lines; the current cell starts at (1, 1).
    QTest::newRow("click, allowed") << "click" << QPoint(140, 80) << 0 << true << QPoint(2, 3) << QPoint(2, 3);
    QTest::newRow("click, refused") << "click" << QPoint(140, 80) << 0 << false << QPoint(2, 3) << QPoint(1, 1);
    // x 10 is in the fixed column, which cannot be selected: the callback is not asked and the
    // current cell stays.
    QTest::newRow("click on a fixed cell") << "click" << QPoint(10, 80) << 0 << true << QPoint(-1, -1)
                                           << QPoint(1, 1);
    QTest::newRow("key down, allowed") << "key" << QPoint() << int(Qt::Key_Down) << true << QPoint(1, 2)
                                       << QPoint(1, 2);
    QTest::newRow("key down, refused") << "key" << QPoint() << int(Qt::Key_Down) << false << QPoint(1, 2)
                                       << QPoint(1, 1);
    // Above row 1 there is just the fixed row, so there is no move to ask about.
    QTest::newRow("key up at the first row") << "key" << QPoint() << int(Qt::Key_Up) << true << QPoint(-1, -1)
                                             << QPoint(1, 1);
}

void TestStringGridLabeled::selectCell()
{
    QFETCH(QString, how);
    QFETCH(QPoint, at);
    QFETCH(int, key);
    QFETCH(bool, allow);
    QFETCH(QPoint, asked);
    QFETCH(QPoint, current);

    TextGrid grid;
    grid.resize(400, 300);
    // Stays at (-1, -1) when the callback is not raised, matching the table's mark for that case.
    QPoint seen(-1, -1);
    // canSelect arrives as true, so a callback that does nothing permits the move; setting it to
    // false keeps the old cell.
    grid.onSelectCell = [&](TextGrid*, int col, int row, bool& canSelect) {
        QVERIFY(canSelect);
        QCOMPARE(QPoint(grid.currentCol(), grid.currentRow()), QPoint(1, 1));  // raised before the selection moves
        seen = QPoint(col, row);
        canSelect = allow;
    };
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // Mouse events go to the viewport, which is where a scroll area receives them, and keys go to
    // the grid itself.
    if (how == "click")
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    else
        QTest::keyClick(&grid, Qt::Key(key));
    QCOMPARE(seen, asked);
    QCOMPARE(QPoint(grid.currentCol(), grid.currentRow()), current);
}

void TestStringGridLabeled::dragBorderResizes()
{
    TextGrid grid;
    grid.resize(400, 300);
    // Borders can be dragged only with this option, which is added to the grid's default ones.
    grid.setOptions(grid.options() | G::ColSizing);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    // Column 1's line is at x 129; drag it 30 pixels to the right in the fixed row.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(129, 10));
    // 159 - 129 = 30 pixels to the right, so column 1 grows from 64 to 94.
    DragTo(grid, QPoint(159, 10));
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(159, 10));
    // This move still reports the left button as held, so the grid must go by its own drag state,
    // ended by the release. Going by the event would widen the column to 135.
    DragTo(grid, QPoint(200, 10));  // released: no longer dragging

    // The columns to the right shift but keep their 64 pixels.
    QCOMPARE(Widths(grid), (QList<int>{64, 94, 64, 64, 64}));
}

// The grids are widgets, so this needs the main that creates a QApplication, unlike a guiless
// test.
QTEST_MAIN(TestStringGridLabeled)
#include "tst_labeled_grid.moc"
