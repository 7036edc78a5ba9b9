// The editor as a desktop editor: every change of the list is a step of its history that Undo
// takes back and Redo brings again, the changed state follows the history, the menu bar's keys
// work, and a load leaves nothing of the list before on screen.

#include "Controls.h"
#include "Dialogs.h"
#include "EditorDriving.h"
#include "EditorPanels.h"
#include "FallbackFacesEditor.h"
#include "FontListDocument.h"
#include "JobRunner.h"
#include "LabeledGrid.h"
#include "MainWindow.h"
#include "Platform.h"
#include "ScriptedDialogs.h"
#include "SlotOptionsPanel.h"
#include "TextConversions.h"

#include "check/Family.h"
#include "slots/FontListFile.h"
#include "slots/SlotRules.h"
#include "support/HandBmFont.h"
#include "support/SlotFixtures.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <deque>
#include <memory>

using editor_test::fileBytes;

namespace {

// What a .qfl list holds of the document: its bytes as the document would write them.
QByteArray listBytes(const FontListDocument& document, const QString& scratch)
{
    if (!qs::SaveAnyFontList(toPath(scratch), document.table()))
        return {};
    return fileBytes(scratch);
}

}  // namespace

class TestEditorHistory : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everyKindOfChangeIsUndoneToTheLoadedListAndRedone();
    void typingIntoOneFieldIsOneStepAndCtrlZTakesItBack();
    void ctrlSWritesTheOpenFileWithoutADialog();
    void saveDialogsStartWithTheOpenList();
    void loadingOverACyrillicSlotLeavesNoTraceOnAnEmptySlot();
    void importGivesTheSameSlotWhetherEmptyOrFilled();
    void styleListKeepsTheStyleInAQflListAndMarksWhatIsSynthetic();
    void menusHoldEveryCommandWithItsKeys();
    void checkLineShowsTheMostSeriousFindingFirst();

private:
    void typeInto(LimitedEdit* edit, const QString& text);
    void clickFace(const QString& face);
    void pickOption(QComboBox* list, int index);
    void selectRow(int row);
    /// The style list beside the face list.
    QComboBox* styleList() const { return form_->findChild<QComboBox*>("StyleCombo"); }
    /// A .qfl list of two filled slots (1 and 2) saved in the test's folder and opened.
    QString openTwoSlotList();

    std::unique_ptr<MainWindow> form_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestEditorHistory::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings(kSettingsOrganisation, kSettingsApplication).clear();
}

void TestEditorHistory::init()
{
    QSettings(kSettingsOrganisation, kSettingsApplication).clear();
    dialogs_ = ScriptedDialogs{};
    installDialogs(&dialogs_);
    dir_ = std::make_unique<QTemporaryDir>();
    form_ = std::make_unique<MainWindow>();
    form_->resize(1024, 740);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void TestEditorHistory::cleanup()
{
    form_->document().undoStack()->setClean();  // nothing to ask when the window goes
    form_.reset();
    installDialogs(nullptr);
}

void TestEditorHistory::typeInto(LimitedEdit* edit, const QString& text)
{
    editor_test::typeInto(edit, text);
}

void TestEditorHistory::clickFace(const QString& face)
{
    editor_test::clickFace(form_->faceList, face);
}

void TestEditorHistory::pickOption(QComboBox* list, int index)
{
    editor_test::pickItem(list, index);
}

void TestEditorHistory::selectRow(int row)
{
    LabeledGrid* grid = form_->slotGrid;
    const QRect cell = grid->cellRect(1, row);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(grid->currentRow(), row);
}

QString TestEditorHistory::openTwoSlotList()
{
    qs::SlotTable table;
    table.Slot(1) = qs::test::MakeSlot("Alpha", "Liberation Sans", 20, 0, 3, 256, 256, 32);
    table.Slot(2) = qs::test::MakeSlot("Beta", "Liberation Serif", 16, 1, 2, 128, 128, 24);
    const QString file = dir_->filePath("two.qfl");
    if (!qs::SaveAnyFontList(toPath(file), table))
        return {};
    if (!form_->openFontList(file))
        return {};
    return file;
}

void TestEditorHistory::everyKindOfChangeIsUndoneToTheLoadedListAndRedone()
{
    const QString file = openTwoSlotList();
    QVERIFY(!file.isEmpty());
    const QString scratch = dir_->filePath("scratch.qfl");
    FontListDocument& doc = form_->document();
    const QByteArray loaded = listBytes(doc, scratch);
    QVERIFY(!loaded.isEmpty());
    QUndoStack* history = doc.undoStack();
    QCOMPARE(history->count(), 0);

    // A field: the name of slot 1.
    selectRow(1);
    typeInto(form_->fontNameEdit, "Gamma");
    QCOMPARE(form_->actions.undo->text(), QString("&Undo Font Name of slot 1"));
    // Another field of it: its size.
    typeInto(form_->sizeEdit, "36");
    QCOMPARE(form_->actions.undo->text(), QString("&Undo Height of slot 1"));
    // Fit.
    form_->fitButton->click();
    QCOMPARE(form_->actions.undo->text(), QString("&Undo Fit of slot 1"));
    // Fallback faces of slot 2.
    selectRow(2);
    FallbackFacesEditor* editor = form_->slotOptions->fallbackEditor;
    editor->installedList->setCurrentIndex(editor->installedList->findText(QStringLiteral("DejaVu Sans")));
    QTest::mouseClick(editor->addButton, Qt::LeftButton);
    QCOMPARE(form_->actions.undo->text(), QString("&Undo Fallback faces of slot 2"));
    // The style of slot 2: Bold, then Bold Italic, one step.
    pickOption(styleList(), styleList()->findData(static_cast<int>(qs::FaceStyle::Bold)));
    pickOption(styleList(), styleList()->findData(static_cast<int>(qs::FaceStyle::BoldItalic)));
    QCOMPARE(doc.table().Options(2).style, qs::FaceStyle::BoldItalic);
    QCOMPARE(form_->actions.undo->text(), QString("&Undo Style of slot 2"));
    // Create Name in the empty slot 3.
    selectRow(3);
    clickFace("DejaVu Serif");
    form_->createNameButton->click();
    QCOMPARE(doc.table().Slot(3).Name(), std::string("DejaVuSerif"));
    QCOMPARE(form_->actions.undo->text(), QString("&Undo Create Name in slot 3"));
    // Import BMFont into the empty slot 4.
    qs::test::TempDir fonts;
    const std::filesystem::path fnt = qs::test::WriteHandFont(fonts);
    selectRow(4);
    QVERIFY(form_->importBmFont(QString::fromStdU16String(fnt.u16string())));
    QCOMPARE(form_->actions.undo->text(), QString("&Undo Import BMFont into slot 4"));
    // Family into slots 10 to 12.
    qs::FamilyRequest request;
    request.firstSlot = 10;
    request.face = "DejaVu Sans";
    request.pattern = "Hud{size}";
    request.sizes = {12, 16, 24};
    qs::SetInitialValues(request.base);
    QVERIFY(form_->fillFamily(request));
    QCOMPARE(form_->actions.undo->text(), QString("&Undo Family DejaVu Sans in slots 10 to 12"));
    // Clear slot 2.
    selectRow(2);
    form_->actions.clearSlot->trigger();
    QVERIFY(!doc.table().Slot(2).Filled());
    QCOMPARE(form_->actions.undo->text(), QString("&Undo Clear slot 2"));

    QCOMPARE(history->count(), 9);
    QVERIFY(doc.isModified());
    QVERIFY(form_->windowTitle().startsWith('*'));
    const QByteArray edited = listBytes(doc, scratch);

    // Undo, all the way: the list as loaded, and nothing to save.
    while (history->canUndo())
        form_->actions.undo->trigger();
    QCOMPARE(listBytes(doc, scratch), loaded);
    QVERIFY(!doc.isModified());
    QVERIFY(!form_->windowTitle().startsWith('*'));
    QCOMPARE(fileBytes(file), loaded);
    // The grid shows the slots as loaded, and the current slot's controls show it.
    QCOMPARE(form_->slotGrid->cell(1, 1), QString("Alpha"));
    QCOMPARE(form_->slotGrid->cell(1, 10), QString());

    // Redo, all the way: every edit back.
    while (history->canRedo())
        form_->actions.redo->trigger();
    QCOMPARE(listBytes(doc, scratch), edited);
    QVERIFY(doc.isModified());
    QCOMPARE(form_->slotGrid->cell(1, 1), QString("Gamma"));
    QCOMPARE(form_->slotGrid->cell(1, 11), QString("Hud16"));
}

void TestEditorHistory::styleListKeepsTheStyleInAQflListAndMarksWhatIsSynthetic()
{
    const QString file = openTwoSlotList();
    QVERIFY(!file.isEmpty());
    FontListDocument& doc = form_->document();
    QComboBox* styles = styleList();
    const int bold = styles->findData(static_cast<int>(qs::FaceStyle::Bold));

    // Liberation Sans has a face of every style: nothing is marked.
    selectRow(1);
    QVERIFY(styles->isEnabled());
    for (int i = 0; i < styles->count(); ++i)
        QVERIFY2(!styles->itemText(i).contains("synthetic"), qPrintable(styles->itemText(i)));
    pickOption(styles, bold);
    QCOMPARE(doc.table().Options(1).style, qs::FaceStyle::Bold);
    // A family with a regular face alone: the other styles are FreeType's.
    clickFace("DejaVu Math TeX Gyre");
    QCOMPARE(styles->itemText(0), QString("Regular"));
    QCOMPARE(styles->itemText(bold), QString("Bold (synthetic)"));
    QCOMPARE(styles->currentIndex(), bold);

    // The .qfl round trip: saved, opened again, the slot and the list show the style.
    form_->actions.save->trigger();
    QVERIFY(fileBytes(file).contains("\"style\": \"bold\""));
    selectRow(2);
    QVERIFY(form_->openFontList(file));
    QCOMPARE(doc.table().Options(1).style, qs::FaceStyle::Bold);
    QCOMPARE(doc.table().Options(2).style, qs::FaceStyle::Regular);
    selectRow(1);
    QCOMPARE(styles->currentData().toInt(), static_cast<int>(qs::FaceStyle::Bold));
    selectRow(2);
    QCOMPARE(styles->currentData().toInt(), static_cast<int>(qs::FaceStyle::Regular));

    // A .utfl list holds no style: there the list is off for a regular slot.
    QVERIFY(qs::SaveAnyFontList(toPath(dir_->filePath("plain.utfl")), qs::SlotTable{}));
    QVERIFY(form_->openFontList(dir_->filePath("plain.utfl")));
    selectRow(1);
    QVERIFY(!styles->isEnabled());
}

void TestEditorHistory::typingIntoOneFieldIsOneStepAndCtrlZTakesItBack()
{
    const QString file = openTwoSlotList();
    QVERIFY(!file.isEmpty());
    FontListDocument& doc = form_->document();
    selectRow(1);
    typeInto(form_->fontNameEdit, "Delta");
    QCOMPARE(doc.undoStack()->count(), 1);
    QVERIFY(form_->windowTitle().startsWith('*'));

    // Ctrl+Z with the focus still in the name: the list's step is taken back, not the edit's text.
    QVERIFY(form_->fontNameEdit->hasFocus());
    QTest::keyClick(form_->fontNameEdit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(doc.table().Slot(1).Name(), std::string("Alpha"));
    QCOMPARE(form_->fontNameEdit->text(), QString("Alpha"));
    QVERIFY(!form_->windowTitle().startsWith('*'));
    // Closing asks nothing now.
    QVERIFY(form_->close());
    QVERIFY(dialogs_.questions.isEmpty());
    form_->show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));

    // Ctrl+Shift+Z brings the edit back, and Ctrl+Y after another undo too.
    QTest::keyClick(form_.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(doc.table().Slot(1).Name(), std::string("Delta"));
    QVERIFY(form_->windowTitle().startsWith('*'));
    QTest::keyClick(form_.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(form_.get(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(doc.table().Slot(1).Name(), std::string("Delta"));

    // Typing the name back to what was saved is no change at all.
    typeInto(form_->fontNameEdit, "Alpha");
    QVERIFY(!doc.isModified());
    QVERIFY(!form_->windowTitle().startsWith('*'));
}

void TestEditorHistory::ctrlSWritesTheOpenFileWithoutADialog()
{
    const QString file = openTwoSlotList();
    QVERIFY(!file.isEmpty());
    selectRow(2);
    typeInto(form_->fontNameEdit, "Epsilon");
    QVERIFY(form_->windowTitle().startsWith('*'));
    QTest::keyClick(form_.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(dialogs_.saveRequests.isEmpty());
    QVERIFY(!form_->windowTitle().startsWith('*'));
    qs::SlotTable saved;
    QVERIFY(qs::LoadAnyFontList(toPath(file), saved));
    QCOMPARE(saved.Slot(2).Name(), std::string("Epsilon"));
    // Undoing past the save makes the list changed again.
    QTest::keyClick(form_.get(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(form_->windowTitle().startsWith('*'));

    // A list never saved asks where, as "Save As" does.
    form_->document().undoStack()->setClean();
    form_ = std::make_unique<MainWindow>();
    form_->show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QTest::keyClick(form_.get(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs_.saveRequests.size(), 1);
}

void TestEditorHistory::saveDialogsStartWithTheOpenList()
{
    const QString file = openTwoSlotList();
    QVERIFY(!file.isEmpty());
    form_->actions.saveAs->trigger();
    QCOMPARE(dialogs_.saveRequests.size(), 1);
    QCOMPARE(QDir(dialogs_.saveRequests[0].folder).canonicalPath(), QDir(dir_->path()).canonicalPath());
    QCOMPARE(dialogs_.saveRequests[0].fileName, QString("two.qfl"));

    // Export BMFont starts beside the list, named after the slot.
    selectRow(1);
    form_->actions.exportBmFont->trigger();
    QCOMPARE(dialogs_.saveRequests.size(), 2);
    QCOMPARE(QDir(dialogs_.saveRequests[1].folder).canonicalPath(), QDir(dir_->path()).canonicalPath());
    QCOMPARE(dialogs_.saveRequests[1].fileName, QString("Alpha.fnt"));

    // Open Recent holds the list.
    form_->actions.recentMenu->aboutToShow();
    const QList<QAction*> recent = form_->actions.recentMenu->actions();
    QVERIFY(!recent.isEmpty());
    QVERIFY2(recent[0]->text().endsWith("two.qfl"), qPrintable(recent[0]->text()));
}

void TestEditorHistory::loadingOverACyrillicSlotLeavesNoTraceOnAnEmptySlot()
{
    // A list whose slot 1 is empty and slot 2 filled.
    qs::SlotTable table;
    table.Slot(2) = qs::test::MakeSlot("Alpha", "Liberation Sans", 20, 0, 3, 256, 256, 32);
    const QString file = dir_->filePath("plain.utfl");
    QVERIFY(qs::SaveFontList(toPath(file), table));

    // A fresh window opens it and names slot 1.
    QVERIFY(form_->openFontList(file));
    selectRow(1);
    typeInto(form_->fontNameEdit, "Fresh");
    const qs::FontSlot freshSlot = form_->document().table().Slot(1);
    const qs::SlotOptions freshOptions = form_->document().table().Options(1);
    const int freshPages = form_->pageSlider->maximum();
    const QString freshCodes = form_->findChild<QLabel*>("PageCodesLabel") != nullptr
                                   ? form_->findChild<QLabel*>("PageCodesLabel")->text()
                                   : QString();
    const QString freshFace = form_->slotGrid->cell(2, 1);

    // Another window makes slot 1 a big Cyrillic slot, then opens the same list over it.
    form_->document().undoStack()->setClean();
    form_ = std::make_unique<MainWindow>();
    form_->resize(1024, 740);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    selectRow(1);
    typeInto(form_->fontNameEdit, "HudRu");
    clickFace("DejaVu Sans");
    typeInto(form_->sizeEdit, "40");
    QComboBox* characters = form_->slotOptions->charactersList;
    pickOption(characters, characters->findText("Cyrillic"));
    form_->finishRender();
    QVERIFY(form_->pageSlider->maximum() > 3);
    form_->pageSlider->setValue(5);
    form_->document().undoStack()->setClean();
    QVERIFY(form_->openFontList(file));

    // Nothing of it stays: the empty slot shows what a fresh window shows.
    QCOMPARE(form_->state().currentSlot, 1);
    QCOMPARE(form_->pageSlider->maximum(), 3);
    QCOMPARE(form_->pageSlider->value(), 0);
    QCOMPARE(form_->state().gameFont.pageCount, 4);
    QVERIFY(form_->state().check.findings.empty());
    QCOMPARE(form_->preview->pictureWidth(), 256);
    QCOMPARE(form_->preview->pictureHeight(), 256);
    QVERIFY(characters->currentText() != QString("Cyrillic"));
    typeInto(form_->fontNameEdit, "Fresh");
    QVERIFY(form_->document().table().Slot(1).Bytes() == freshSlot.Bytes());
    QVERIFY(form_->document().table().Options(1) == freshOptions);
    QCOMPARE(form_->pageSlider->maximum(), freshPages);
    QCOMPARE(form_->slotGrid->cell(2, 1), freshFace);
    if (auto* codes = form_->findChild<QLabel*>("PageCodesLabel"))
        QCOMPARE(codes->text(), freshCodes);
}

void TestEditorHistory::importGivesTheSameSlotWhetherEmptyOrFilled()
{
    const QString file = openTwoSlotList();
    QVERIFY(!file.isEmpty());
    qs::test::TempDir fonts;
    const QString fnt = QString::fromStdU16String(qs::test::WriteHandFont(fonts).u16string());
    FontListDocument& doc = form_->document();

    selectRow(2);
    QVERIFY(form_->importBmFont(fnt));
    selectRow(5);
    QVERIFY(form_->importBmFont(fnt));
    // Both draw from the font with its characters; the empty slot became filled, named after the file.
    QVERIFY(doc.table().Slot(5).Filled());
    QCOMPARE(doc.table().Options(5).characters, doc.table().Options(2).characters);
    QCOMPARE(doc.table().Options(5).bmfont, doc.table().Options(2).bmfont);
    QCOMPARE(doc.table().Slot(5).PointSize(), 0);
    // And the controls show the imported slot at once: the font's entry, no size to edit.
    QVERIFY(!form_->sizeEdit->isEnabled());
    QVERIFY(form_->faceList->item(form_->faceList->selectedRow())->text().endsWith("(BMFont)"));
    // A name typed into it keeps the font's characters.
    typeInto(form_->fontNameEdit, "Hand");
    QCOMPARE(doc.table().Options(5).characters, doc.table().Options(2).characters);
}

void TestEditorHistory::menusHoldEveryCommandWithItsKeys()
{
    struct Entry {
        const char* menu;
        QAction* action;
        QKeySequence keys;
    };
    const EditorActions& a = form_->actions;
    const Entry entries[] = {
        {"FileMenu", a.open, QKeySequence("Ctrl+O")},
        {"FileMenu", a.save, QKeySequence("Ctrl+S")},
        {"FileMenu", a.saveAs, QKeySequence("Ctrl+Shift+S")},
        {"FileMenu", a.savePackage, {}},
        {"FileMenu", a.replaceFonts, {}},
        {"FileMenu", a.importBmFont, {}},
        {"FileMenu", a.exportBmFont, {}},
        {"FileMenu", a.quit, QKeySequence("Ctrl+Q")},
        {"EditMenu", a.undo, QKeySequence("Ctrl+Z")},
        {"EditMenu", a.redo, QKeySequence("Ctrl+Shift+Z")},
        {"EditMenu", a.fit, {}},
        {"EditMenu", a.family, {}},
        {"ViewMenu", a.gameView, {}},
        {"ViewMenu", a.zoomIn, QKeySequence(QKeySequence::ZoomIn)},
        {"HelpMenu", a.help, QKeySequence("F1")},
    };
    for (const Entry& e : entries) {
        auto* menu = form_->menuBar->findChild<QMenu*>(e.menu);
        QVERIFY2(menu != nullptr, e.menu);
        QVERIFY2(menu->actions().contains(e.action), qPrintable(e.action->text()));
        if (!e.keys.isEmpty())
            QVERIFY2(e.action->shortcuts().contains(e.keys), qPrintable(e.action->text()));
    }
    QVERIFY(a.redo->shortcuts().contains(QKeySequence("Ctrl+Y")));
    // The buttons stay where they were.
    QVERIFY(form_->saveListButton->isVisible());
    QVERIFY(form_->fitButton->isVisible());
    // Zoom steps the page view's zoom list.
    QComboBox* zoom = form_->findChild<QComboBox*>("PreviewZoomList");
    QVERIFY(zoom != nullptr);
    const int before = zoom->currentIndex();
    a.zoomIn->trigger();
    QCOMPARE(zoom->currentIndex(), before + 1);
    a.zoomToFit->trigger();
    QCOMPARE(zoom->currentIndex(), 0);
}

void TestEditorHistory::checkLineShowsTheMostSeriousFindingFirst()
{
    // A big face on small pages: characters off their page and cut; the line names those off the page.
    selectRow(1);
    typeInto(form_->fontNameEdit, "Big");
    clickFace("Liberation Sans");
    typeInto(form_->sizeEdit, "60");
    form_->finishRender();
    const qs::SlotCheck& check = form_->state().check;
    QVERIFY(check.Find(qs::FindingKind::OffPage) != nullptr);
    QVERIFY2(form_->checkSummary->text().contains("outside their page"), qPrintable(form_->checkSummary->text()));
}

QTEST_MAIN(TestEditorHistory)
#include "tst_editor_history.moc"
