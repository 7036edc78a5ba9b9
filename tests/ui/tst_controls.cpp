// The control rules the main window rests on: when an edit's change event runs and what the typing
// limit cuts, how a spinner reads and moves its edit, and which selections run events.

#include "Controls.h"

#include "glyphs/GrayBitmap.h"

#include <QApplication>
#include <QClipboard>
#include <QToolButton>
#include <QtTest>

namespace {

// With the typing limit of 16 that editChangeEvent sets, k15 leaves room for one more character
// and k19 is three over.
const QString k15 = QStringLiteral("ABCDEFGHIJKLMNO");
const QString k19 = QStringLiteral("ABCDEFGHIJKLMNOPQRS");

}  // namespace

// Qt Test finds the private slots through the meta-object and runs a slot with a matching _data
// function once for each row of its table.
class TestControls : public QObject {
    Q_OBJECT

private slots:
    void editChangeEvent_data();
    void editChangeEvent();
    void spinner_data();
    void spinner();
    void listBoxEvents();
    void comboBoxEvents();
    void trackBarEvents();
    void imageSize_data();
    void imageSize();
};

// Each row starts from a text, changes it in one way and gives the text and the number of change
// events that must result. The limit binds typing and pasting, not the program.
void TestControls::editChangeEvent_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("how");    // "program", "keys", "backspace" or "paste"
    QTest::addColumn<QString>("input");  // the text set, typed or pasted
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("events");

    QTest::newRow("program sets the same text") << "abc" << "program" << "abc" << "abc" << 0;
    QTest::newRow("program sets another text") << "abc" << "program" << "abd" << "abd" << 1;
    QTest::newRow("program text over the limit is taken whole") << "" << "program" << k19 << k19 << 1;
    QTest::newRow("every typed key is a change") << "ab" << "keys" << "cd" << "abcd" << 2;
    // The x brings the text to 16 characters; y and z are refused and raise no event, so three
    // keys make one change.
    QTest::newRow("typing stops at the limit") << k15 << "keys" << "xyz" << k15 + "x" << 1;
    QTest::newRow("typing into a text over the limit is refused") << k19 << "keys" << "x" << k19 << 0;
    // The result still has 18 characters, over the limit: a deletion must go through even when it
    // does not bring the text within it.
    QTest::newRow("deleting from a text over the limit") << k19 << "backspace" << "" << k19.left(18) << 1;
    // Fourteen characters leave room for two, so 12 goes in and 345 is dropped, all as a single
    // change.
    QTest::newRow("a paste is cut to what fits") << "ABCDEFGHIJKLMN" << "paste" << "12345" << "ABCDEFGHIJKLMN12" << 1;
}

void TestControls::editChangeEvent()
{
    QFETCH(QString, start);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(int, events);

    LimitedEdit edit;
    edit.setTypingLimit(16);
    edit.assignText(start);
    // Puts the cursor at the end with nothing selected, so keys append and Backspace takes the
    // last character.
    edit.end(false);
    int changes = 0;
    QStringList seen;
    // Attached only after the starting text is set, so that this text is not counted. Each event
    // also records what the edit held at that moment, to show texts that were there only briefly.
    edit.onChange = [&] {
        ++changes;
        seen << edit.text();
    };

    if (how == "program") {
        edit.assignText(input);
    } else if (how == "keys") {
        QTest::keyClicks(&edit, input);
    } else if (how == "backspace") {
        QTest::keyClick(&edit, Qt::Key_Backspace);
    } else {
        QApplication::clipboard()->setText(input);
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(edit.text(), expected);
    QCOMPARE(changes, events);
    // The change event never sees a text the typing limit refuses.
    for (const QString& text : seen)
        QVERIFY2(text == expected || how == "keys", qPrintable(text));
}

// Each row sets a range and a starting value, may type over the text, performs one action, and
// gives the resulting text, value and event count. Text and value may differ: an invalid text
// stays visible while the value remains the last valid one.
void TestControls::spinner_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("typed");   // typed over the edit's whole text first ("" for nothing)
    QTest::addColumn<QString>("action");  // "up", "down", "key up", "key down", "set 500" or "none"
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("events");      // change events of the edit, typing included

    QTest::newRow("up arrow") << 10 << 100 << 24 << "" << "up" << "25" << 25 << 1;
    QTest::newRow("down arrow") << 10 << 100 << 24 << "" << "down" << "23" << 23 << 1;
    QTest::newRow("up key") << 10 << 100 << 24 << "" << "key up" << "25" << 25 << 1;
    QTest::newRow("down key") << -100 << 100 << 0 << "" << "key down" << "-1" << -1 << 1;
    QTest::newRow("up at the top stays") << 10 << 100 << 100 << "" << "up" << "100" << 100 << 0;
    QTest::newRow("down at the bottom stays") << 10 << 100 << 10 << "" << "down" << "10" << 10 << 0;
    // Replacing the selected 24 with 5 counts as one event, not as a deletion and an insertion.
    QTest::newRow("a number below the range reads the last valid") << 10 << 100 << 24 << "5" << "none" << "5" << 24 << 1;
    // Neither the 2, which is below 10, nor 2x is valid, so the value stays 24 through both
    // events.
    QTest::newRow("not a number reads the last valid") << 10 << 100 << 24 << "2x" << "none" << "2x" << 24 << 2;
    // The lone minus sign is the first event and is no number yet; -7 is the second.
    QTest::newRow("a typed valid number is the value") << -100 << 100 << 3 << "-7" << "none" << "-7" << -7 << 2;
    // The step counts from 24, not from the visible 5: one event for the key and one for the
    // change to 25.
    QTest::newRow("up from an invalid text starts at the last valid") << 10 << 100 << 24 << "5" << "up" << "25" << 25 << 2;
    // The texts 5, 50 and 51 make the three events.
    QTest::newRow("up from a typed valid number") << 10 << 100 << 24 << "50" << "up" << "51" << 51 << 3;
    QTest::newRow("the program's value is clamped") << 10 << 100 << 24 << "" << "set 500" << "100" << 100 << 1;
}

void TestControls::spinner()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(int, start);
    QFETCH(QString, typed);
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(int, events);

    QWidget window;
    // The window owns both controls through Qt's parent link and deletes them when it goes out of
    // scope.
    auto* edit = new LimitedEdit(&window);
    auto* spinner = new SpinArrows(&window);
    spinner->setGeometry(40, 0, 15, 21);
    spinner->setRange(min, max);
    spinner->setValue(start);
    // The edit must show the starting value from here on: the rows that stay at a limit expect its
    // text without any event. The handler comes later, so this first text is not counted.
    spinner->setBuddy(edit);
    window.show();
    int changes = 0;
    edit->onChange = [&] { ++changes; };

    // An empty `typed` leaves the starting text alone; otherwise the first key replaces the whole
    // selection.
    if (!typed.isEmpty()) {
        edit->selectAll();
        QTest::keyClicks(edit, typed);
    }
    // "none" matches no branch, so such a row checks the typing alone.
    if (action == "up")
        QTest::mouseClick(spinner->upButton(), Qt::LeftButton);
    else if (action == "down")
        QTest::mouseClick(spinner->downButton(), Qt::LeftButton);
    else if (action == "key up")
        QTest::keyClick(edit, Qt::Key_Up);
    else if (action == "key down")
        QTest::keyClick(edit, Qt::Key_Down);
    else if (action == "set 500")
        spinner->setValue(500);

    QCOMPARE(edit->text(), text);
    QCOMPARE(spinner->value(), value);
    QCOMPARE(edit->text(), text);  // reading leaves the text as it is
    // Compared after value() has been read, so a read that raised an event would fail here.
    QCOMPARE(changes, events);
}

void TestControls::listBoxEvents()
{
    PickList list;
    list.addItems({"One", "Two", "Three"});
    list.resize(120, 100);
    list.show();
    int clicks = 0;
    list.onPick = [&] { ++clicks; };
    // Adding items selects none of them.
    QCOMPARE(list.selectedRow(), -1);

    list.selectRow(2);
    QCOMPARE(list.selectedRow(), 2);
    QCOMPARE(clicks, 0);  // the program's selection runs no event

    // visualItemRect gives viewport coordinates, which is why the clicks go to the viewport and
    // not to the list itself.
    const QPoint two = list.visualItemRect(list.item(1)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, two);
    QCOMPARE(list.selectedRow(), 1);
    QCOMPARE(clicks, 1);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, two);
    QCOMPARE(clicks, 2);  // a click on the item already selected is a click too

    // Moves from row 1 to row 2, the last; a key that moves the selection counts like a click.
    QTest::keyClick(list.viewport(), Qt::Key_Down);
    QCOMPARE(list.selectedRow(), 2);
    QCOMPARE(clicks, 3);
    QTest::keyClick(list.viewport(), Qt::Key_Down);  // already at the end: nothing changes
    QCOMPARE(clicks, 3);

    // -1 clears the selection, again without an event.
    list.selectRow(-1);
    QCOMPARE(list.selectedRow(), -1);
    QCOMPARE(clicks, 3);
}

void TestControls::comboBoxEvents()
{
    PickCombo combo;
    combo.addItems({"32", "64", "128", "256"});
    // Index 3 is set before the handler is attached, and the later move to 1 shows that a change
    // by the program runs no event.
    combo.setCurrentIndex(3);
    combo.show();
    int changes = 0;
    combo.onPick = [&] { ++changes; };

    combo.setCurrentIndex(1);
    QCOMPARE(combo.currentIndex(), 1);
    QCOMPARE(changes, 0);

    // With the list closed, an arrow key changes the item at once and counts as a pick.
    QTest::keyClick(&combo, Qt::Key_Down);
    QCOMPARE(combo.currentIndex(), 2);
    QCOMPARE(changes, 1);

    // Choosing from the open list runs the event once, also for the item already shown.
    combo.showPopup();
    // Up only moves the highlight from item 2 to item 1 and Return makes the choice, so the two
    // keys add one event.
    QTest::keyClick(combo.view(), Qt::Key_Up);
    QTest::keyClick(combo.view(), Qt::Key_Return);
    QCOMPARE(combo.currentIndex(), 1);
    QCOMPARE(changes, 2);
    combo.showPopup();
    // Return without moving picks item 1 again: the index stays the same but the count goes from 2
    // to 3.
    QTest::keyClick(combo.view(), Qt::Key_Return);
    QCOMPARE(combo.currentIndex(), 1);
    QCOMPARE(changes, 3);
    // A key that cannot move runs nothing.
    QTest::keyClick(&combo, Qt::Key_Home);
    // The first Home moved from item 1 to item 0 and made the fourth event; this one has nowhere
    // to go.
    QTest::keyClick(&combo, Qt::Key_Home);
    QCOMPARE(combo.currentIndex(), 0);
    QCOMPARE(changes, 4);
}

void TestControls::trackBarEvents()
{
    PickSlider bar;
    bar.setRange(0, 3);
    bar.show();
    int changes = 0;
    bar.onMove = [&] { ++changes; };

    // Starting at 2 in a range of 0 to 3 leaves room for just one step right: the first key moves
    // and the second cannot.
    bar.setValueQuietly(2);
    QCOMPARE(bar.value(), 2);
    QCOMPARE(changes, 0);
    QTest::keyClick(&bar, Qt::Key_Right);
    QCOMPARE(bar.value(), 3);
    QCOMPARE(changes, 1);
    QTest::keyClick(&bar, Qt::Key_Right);  // at the end: no move, no event
    QCOMPARE(changes, 1);
}

void TestControls::imageSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("view");

    QTest::newRow("takes a picture's size") << QSize(64, 128) << QSize(64, 128);
    // One zero side is enough to refuse the size: the view keeps both its old sides, not just the
    // one that is missing.
    QTest::newRow("keeps its size for a picture of width 0") << QSize(0, 128) << QSize(256, 256);
    QTest::newRow("keeps its size for a picture of height 0") << QSize(100, 0) << QSize(256, 256);
    QTest::newRow("takes an odd size") << QSize(100, 32) << QSize(100, 32);
}

void TestControls::imageSize()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, view);

    // Declared before the view so that it outlives it, since the view is given only its address.
    // Its 256 by 256 is the size that the rows with a zero side expect to remain.
    qs::GrayBitmap bitmap(256, 256);
    PictureView image;
    image.setPicture(&bitmap);
    QCOMPARE(QSize(image.pictureWidth(), image.pictureHeight()), QSize(256, 256));
    // The bitmap changes behind the view's back; pictureChanged then makes the view take up the
    // new size.
    bitmap.Resize(picture.width(), picture.height());
    image.pictureChanged();
    QCOMPARE(QSize(image.pictureWidth(), image.pictureHeight()), view);
    // The widget itself must have the picture's size, not just report it.
    QCOMPARE(image.size(), view);
}

// Creates the QApplication that widgets need before it runs the slots. The moc file is included
// after it because the Q_OBJECT class is declared in a source file, not a header.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
