#pragma once
// What the editor's tests do as a user does: type into an edit, click a face in the face list, pick
// an item of a drop-down list, look at what a file holds. Each action fails the running test
// (QVERIFY, QCOMPARE) when the user could not do it; callers that go on afterwards check
// QTest::currentTestFailed().

#include "Controls.h"

#include <QComboBox>
#include <QFile>
#include <QtTest>

#include <cstdlib>

namespace editor_test {

/// The bytes of `file`, empty when it cannot be read.
inline QByteArray fileBytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Selects the whole text of `edit` and types `text` over it (Delete for an empty one).
inline void typeInto(LimitedEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

/// Clicks `face` in the face list `list`, scrolled to it.
inline void clickFace(PickList* list, const QString& face)
{
    const int index = list->rowOf(face);
    QVERIFY2(index >= 0, qPrintable(face + " is not installed"));
    list->scrollToItem(list->item(index));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(index)).center());
    QCOMPARE(list->selectedRow(), index);
}

/// Opens `list` and picks item `index` with the arrow keys and Return.
inline void pickItem(QComboBox* list, int index)
{
    list->showPopup();
    const int steps = index - list->currentIndex();
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(list->view(), steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(list->view(), Qt::Key_Return);
    QCOMPARE(list->currentIndex(), index);
}

}  // namespace editor_test
