// The main window driven as a user drives it: typing into the edits, clicking the spinner arrows,
// clicking faces, picking page sizes, moving the slider, selecting grid rows and pressing buttons.
// The checks look at the slots, the grid rows, the glyph pages and the preview; a selection must
// leave what the core's SlotAsSelected says it leaves.

#include "Controls.h"
#include "Dialogs.h"
#include "EditorDriving.h"
#include "EditorPanels.h"
#include "ScriptedDialogs.h"
#include "FallbackFacesEditor.h"
#include "SlotOptionsPanel.h"
#include "GameViewWindow.h"
#include "HelpWindow.h"
#include "JobRunner.h"
#include "MainWindow.h"
#include "GameFolder.h"
#include "Platform.h"
#include "LabeledGrid.h"
#include "TextConversions.h"
#include "WindowPlacement.h"

#include "bmfont/BmFontExport.h"
#include "canvas/CanvasFont.h"
#include "check/Fit.h"
#include "check/SlotCheck.h"
#include "canvas/CanvasText.h"
#include "canvas/Banner.h"
#include "glyphs/CodePage.h"
#include "glyphs/GlyphRenderer.h"
#include "io/Png.h"
#include "package/PackageReader.h"
#include "slots/FontListFile.h"
#include "slots/SlotRules.h"
#include "support/HandBmFont.h"
#include "support/SlotFixtures.h"

#include <QAction>
#include <QCheckBox>
#include <cmath>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSettings>
#include <QSplitter>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <deque>
#include <map>
#include <random>
#include <memory>

namespace {

QStringList RowTexts(const LabeledGrid& grid, int row)
{
    QStringList texts;
    for (int col = 1; col <= 8; ++col)
        texts << grid.cell(col, row);
    return texts;
}

QStringList RowFormTexts(const qs::FontSlot& slot)
{
    QStringList texts;
    for (const std::string& t : qs::RowForm(slot))
        texts << QString::fromStdString(qs::Cp1252ToUtf8(t));
    return texts;
}

// The meaningful fields of a slot, for messages and comparisons.
QStringList Fields(const qs::FontSlot& s)
{
    return RowFormTexts(s);
}

using qs::test::MakeSlot;

}  // namespace

Q_DECLARE_METATYPE(qs::FontSlot)
Q_DECLARE_METATYPE(Answer)

namespace {

qs::SlotOptions BigCrispOutlined()
{
    qs::SlotOptions o;
    o.perPage = 16;
    o.edges = qs::GlyphEdges::Crisp;
    o.outline = 1;
    return o;
}

}  // namespace

class TestMain : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void minimumSizeFitsASmallScreen();
    void resizingGivesTheRoomToTheGridThePreviewAndTheBanner();
    void placeAndSplittersComeBackFromTheSettings();
    void startsWithNothingRendered();
    void typingFiveIntoTheSizeEdit();
    void spinnerArrowsCommit();
    void pickingPageSizes();
    void movingTheSliderRedrawsThePreview();
    void pageCodesNameThePageShown();
    void editingStepsTheBanner();
    void bannerIsAsTallAsTheLineStep_data();
    void bannerIsAsTallAsTheLineStep();
    void selectingAStoredSlot_data();
    void selectingAStoredSlot();
    void selectingAnEmptySlot_data();
    void selectingAnEmptySlot();
    void createName_data();
    void createName();
    void saveUtxFonts_data();
    void saveUtxFonts();
    void exportBmFontWritesTheFontAsThePackageHoldsIt();
    void failedSaveShowsItsMessage_data();
    void failedSaveShowsItsMessage();
    void fontListRoundTrip();
    void loadingAListRefillsEveryRow_data();
    void loadingAListRefillsEveryRow();
    void clickingTheCurrentRowSelectsAgain_data();
    void clickingTheCurrentRowSelectsAgain();
    void gameFolder_data();
    void gameFolder();
    void gameFolderFromTheRegistry();
    void replacingAGameFontPackageAsksFirst_data();
    void replacingAGameFontPackageAsksFirst();
    void helpWindowShownRaisedAndHidden();
    void helpAddresses_data();
    void helpAddresses();
    void damagedListsKeepEveryRowTrue_data();
    void damagedListsKeepEveryRowTrue();
    void aUtflOfAnyOtherSizeIsRefused_data();
    void aUtflOfAnyOtherSizeIsRefused();
    void aQflFaceOfAnyTextShowsInTheGrid();
    void importingABmFontGivesTheSlotTheFontsValues();
    void captionFollowsTheListAndItsEdits();
    void unsavedEditsAskFirst_data();
    void unsavedEditsAskFirst();
    void openingAListFromOutside();
    void droppingAListOpensIt();
    void checkFollowsTheSlotAndFitMendsIt();
    void fitSaysWhenNothingFits();
    void savingLossesWarnsAfterTheSave_data();
    void savingLossesWarnsAfterTheSave();
    void savingLossesPromisesFitOnlyWhereItMends_data();
    void savingLossesPromisesFitOnlyWhereItMends();
    void gameViewDrawsTheSlotAsTheGameDoes_data();
    void gameViewDrawsTheSlotAsTheGameDoes();
    void optionsRenderEveryPageAndStayWithTheSlot();
    void lineStepRangeFollowsTheOptions();
    void savingOptionsToAUtflAsksFirst_data();
    void savingOptionsToAUtflAsksFirst();
    void listDialogsOfferBothFormats();
    void loadingAQflListTakesItsOptions();
    void fitChoosesCharactersPerPageForABigFont();
    void aQflListOffersBigPagesAndFitTakesThem();
    void bigCrispOutlinedFontOverALightPicture();
    void outlinesAreTintedAndThePageZooms();
    void cyrillicCharactersRenderEveryPageAndTheBanner();
    void largeCharacterSetDrawsTheShownPageFirst();
    void fallbackFacesChangeOnlyTheSlotTheUserEditsAndTheirGlyphsAreMarked();
    void customCharactersKeepTheSetOnABadAnswer();
    void cyrillicFontInTheEditorAndTheGameView();
    void gameViewAndBannerDrawTextAsTheGameHoldsIt();
    void lookingAtAListChangesNothing();
    void lookingAtAQflListOfBigFallbackAndBmFontSlotsChangesNothing();
    void savingFromTheQuestionKeepsTheListsOwnFile();

private:
    // User actions.
    void TypeInto(LimitedEdit* edit, const QString& text);
    void ClickFace(const QString& face);
    void PickItem(PickCombo* combo, int index);
    /// Picks item `index` of a list of the options panel, as a user does.
    void PickOption(QComboBox* list, int index);
    /// Fills slot `k` as a user would: its name, Liberation Sans at `size` points.
    void FillSlot(int k, const QString& name, int size);
    /// Fills slot `k` with DejaVu Sans at `size` points and picks the characters "Cyrillic".
    void FillCyrillicSlot(int k, int size);
    void SelectRow(int row);
    void Press(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    /// Saves `table` as a font list and loads it through "Load Font List".
    void LoadTable(const qs::SlotTable& table);

    const EditorState& St() const { return form_->state(); }
    const FontListDocument& Doc() const { return form_->document(); }
    /// Checks that the glyph pages are what the core renders from `slot`.
    void ComparePagesWith(const qs::FontSlot& slot);

    std::unique_ptr<MainWindow> form_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<QTemporaryDir> dir_;
    qs::FaceLibrary faces_;  ///< renders the expected pages
};

void TestMain::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings(kSettingsOrganisation, kSettingsApplication).clear();
}

void TestMain::init()
{
    dialogs_ = ScriptedDialogs();
    installDialogs(&dialogs_);
    dir_ = std::make_unique<QTemporaryDir>();
    form_ = std::make_unique<MainWindow>();
    form_->bannerTimer->stop();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void TestMain::cleanup()
{
    form_.reset();
    installDialogs(nullptr);
    QSettings(kSettingsOrganisation, kSettingsApplication).clear();
}

void TestMain::TypeInto(LimitedEdit* edit, const QString& text)
{
    editor_test::typeInto(edit, text);
}

void TestMain::ClickFace(const QString& face)
{
    editor_test::clickFace(form_->faceList, face);
}

void TestMain::PickItem(PickCombo* combo, int index)
{
    editor_test::pickItem(combo, index);
}

void TestMain::PickOption(QComboBox* list, int index)
{
    editor_test::pickItem(list, index);
}

void TestMain::FillSlot(int k, const QString& name, int size)
{
    SelectRow(k);
    TypeInto(form_->fontNameEdit, name);
    ClickFace("Liberation Sans");
    TypeInto(form_->sizeEdit, QString::number(size));
    PickItem(form_->pageWidthList, 3);  // an empty slot leaves the preview without pixels until a size is picked
    PickItem(form_->pageHeightList, 3);
}

void TestMain::FillCyrillicSlot(int k, int size)
{
    SelectRow(k);
    TypeInto(form_->fontNameEdit, "HudRu");
    ClickFace("DejaVu Sans");
    TypeInto(form_->sizeEdit, QString::number(size));
    PickItem(form_->pageWidthList, 3);
    PickItem(form_->pageHeightList, 3);
    QComboBox* list = form_->slotOptions->charactersList;
    PickOption(list, list->findText("Cyrillic"));
}

void TestMain::SelectRow(int row)
{
    LabeledGrid* grid = form_->slotGrid;
    const QRect cell = grid->cellRect(1, row);
    QVERIFY2(!cell.isEmpty() && grid->viewport()->rect().contains(cell.center()), "row not in view");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(grid->currentRow(), row);
}

void TestMain::LoadTable(const qs::SlotTable& table)
{
    const QString file = dir_->filePath("list.utfl");
    QVERIFY(qs::SaveFontList(toPath(file), table));
    dialogs_.answers.push_back(file);
    Press(form_->loadListButton);
}

void TestMain::ComparePagesWith(const qs::FontSlot& slot)
{
    auto expected = std::make_unique<qs::GameFont>();
    qs::GrayBitmap preview;
    qs::GrayPalette palette;
    qs::InitGameFont(*expected, preview, palette);
    qs::RenderGlyphPages(*expected, slot, *faces_.FontForSlot(slot, St().dpi));
    for (int p = 0; p < 4; ++p) {
        const qs::FontPage& got = St().gameFont.pages[static_cast<std::size_t>(p)];
        const qs::FontPage& want = expected->pages[static_cast<std::size_t>(p)];
        QCOMPARE(got.bitmap.Width(), slot.PageWidth());
        QCOMPARE(got.bitmap.Height(), slot.PageHeight());
        QVERIFY2(got.bitmap == want.bitmap, qPrintable(QString("page %1 pixels").arg(p)));
        for (int i = 0; i < 64; ++i)
            QVERIFY2(got.glyphs[static_cast<std::size_t>(i)] == want.glyphs[static_cast<std::size_t>(i)],
                     qPrintable(QString("page %1 glyph %2").arg(p).arg(i)));
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

// The widths the buttons had in the window's first layout. A button is that wide, or wider where its
// text needs it in the font at hand; the controls after it in its row move over by as much.
const std::map<QString, int> kFirstButtonWidths{
    {"Button2", 73}, {"Button4", 81},   {"Button3", 81},   {"Button1", 92},
    {"Button5", 92}, {"GameViewButton", 92}, {"FitButton", 92}, {"CheckDetailsButton", 92},
    {"FamilyButton", 92},
};

// Where a control is seen: in its group box, or else in the window; a caption where its text starts.
// Where `w` is shown: in its group box, or in the window below its first `top` rows (the menu bar).
QRect shownGeometry(const QWidget* w, const QWidget* window, int top = 0)
{
    const QWidget* frame = window;
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != window; p = p->parentWidget())
        if (p->objectName() == "GroupBox1" || p->objectName() == "GroupBox2") {
            frame = p;
            break;
        }
    const QPoint origin = qobject_cast<const QLabel*>(w) ? w->contentsRect().topLeft() : QPoint();
    return QRect(w->mapTo(frame, origin), w->size()).translated(0, frame == window ? -top : 0);
}

}  // namespace

void TestMain::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");  // a side of 0: that side is not checked
    QTest::addColumn<QString>("text");    // caption or text; "" when the control has none
    QTest::addColumn<QStringList>("after");  // buttons whose widening moves the control right ("-": left)
    QTest::addColumn<QStringList>("narrowedBy");  // buttons whose widening takes from its width

    const auto row = [](const char* name, QRect r, const char* text, QStringList after = {},
                        QStringList narrowedBy = {}) {
        QTest::newRow(name) << QString(name) << r << QString(text) << after << narrowedBy;
    };
    row("Label6", QRect(8, 10, 0, 0), "Font Name");
    row("Edit4", QRect(6, 24, 147, 21), "UnrealFont", {}, {"Button2"});
    row("Button2", QRect(160, 22, 73, 25), "Create Name", {"-Button2"});
    row("GroupBox1", QRect(0, 48, 233, 345), "Font");
    row("Label2", QRect(8, 18, 0, 0), "Height");
    row("Edit2", QRect(8, 32, 29, 21), "24");
    row("UpDown2", QRect(37, 32, 15, 21), "");
    row("Label3", QRect(56, 18, 0, 0), "Offset");
    row("Edit3", QRect(56, 32, 29, 21), "0");
    row("UpDown3", QRect(85, 32, 15, 21), "");
    row("Label9", QRect(104, 18, 0, 0), "Space");
    row("Edit6", QRect(104, 32, 29, 21), "3");
    row("UpDown4", QRect(133, 32, 15, 21), "");
    row("Label7", QRect(8, 58, 0, 0), "TTF Font Name");
    row("ListBox1", QRect(8, 72, 217, 228), "");
    row("ImportBmFontButton", QRect(8, 304, 110, 25), "Import BMFont...");
    row("GroupBox2", QRect(240, 48, 279, 345), "Image");
    row("Label4", QRect(8, 18, 0, 0), "Width");
    row("ComboBox1", QRect(8, 32, 57, 21), "256");
    row("Label5", QRect(72, 18, 0, 0), "Height");
    row("ComboBox2", QRect(72, 32, 57, 21), "256");
    row("Label1", QRect(136, 18, 0, 0), "Offset");
    row("Edit1", QRect(136, 32, 41, 21), "32");
    row("UpDown1", QRect(177, 32, 15, 21), "");
    row("TrackBar1", QRect(192, 30, 81, 28), "");
    row("Label11", QRect(8, 58, 0, 0), "Image");
    row("ScrollBox1", QRect(8, 72, 265, 260), "");
    row("StringGridLabeled1", QRect(528, 10, 617, 412), "");
    row("Button4", QRect(528, 430, 81, 25), "Load Font List");
    row("Button3", QRect(617, 430, 81, 25), "Save Font List", {"Button4"});
    row("Button1", QRect(716, 430, 92, 25), "Save UTX Fonts", {"Button4", "Button3"});
    row("Button5", QRect(816, 430, 92, 25), "Help", {"Button4", "Button3", "Button1"});
    row("GameViewButton", QRect(916, 430, 92, 25), "Game View", {"Button4", "Button3", "Button1", "Button5"});
    row("CheckSummary", QRect(528, 462, 517, 36), "");
    row("OutlineCheck", QRect(528, 504, 0, 22), "Outline them in the preview");
    row("FitButton", QRect(1053, 462, 92, 25), "Fit");
    row("CheckDetailsButton", QRect(1053, 494, 92, 25), "Details...");
    row("FamilyButton", QRect(1053, 526, 92, 25), "Family...");
    row("Label10", QRect(8, 402, 0, 0), "Sample Banner");
    row("Edit7", QRect(7, 416, 514, 21), "This is the sample text 123456789");
    row("PaintBox1", QRect(8, 441, 512, 64), "");
    row("SlotOptions", QRect(0, 510, 521, 62), "Glyphs");
}

void TestMain::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QStringList, after);
    QFETCH(QStringList, narrowedBy);

    // The offscreen screen is smaller than the window's first size: the window is given it here.
    // The controls stand where they stood, under the menu bar.
    const int bar = form_->menuBar->sizeHint().height();
    form_->resize(1160, 580 + bar);
    QCoreApplication::processEvents();
    QCOMPARE(form_->windowTitle(), QString("Wrenfold Quillstone"));
    QCOMPARE(form_->size(), QSize(1160, 580 + bar));
    QCOMPARE(form_->menuBar->geometry(), QRect(0, 0, 1160, bar));
    QCOMPARE(form_->font().pixelSize(), 11);

    const auto widening = [this](QString button) {
        const auto* b = form_->findChild<QPushButton*>(button.remove('-'));
        return b->width() - kFirstButtonWidths.at(button);
    };
    for (const QString& button : after)
        geometry.translate(button.startsWith('-') ? -widening(button) : widening(button), 0);
    for (const QString& button : narrowedBy)
        geometry.setWidth(geometry.width() - widening(button));

    auto* w = form_->findChild<QWidget*>(name);
    QVERIFY2(w != nullptr, qPrintable(name));
    const QRect shown = shownGeometry(w, form_.get(), bar);
    // Within a pixel or two: a platform's fonts (Wine's, say) may make a column a pixel wider.
    const auto near = [](int got, int want) { return std::abs(got - want) <= 2; };
    const QString where = QStringLiteral("%1: shown at %2,%3 %4 x %5")
                              .arg(name)
                              .arg(shown.x())
                              .arg(shown.y())
                              .arg(shown.width())
                              .arg(shown.height());
    QVERIFY2(near(shown.x(), geometry.x()) && near(shown.y(), geometry.y()), qPrintable(where));
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        // As wide as it was, or as its text needs: the text is never cut.
        const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
        QVERIFY2(button->width() >= geometry.width() && button->width() >= textWidth + 8, qPrintable(name));
        if (textWidth + 16 <= geometry.width())
            QCOMPARE(button->width(), geometry.width());
        QCOMPARE(button->height(), geometry.height());
    } else {
        if (geometry.width() > 0)
            QVERIFY2(near(shown.width(), geometry.width()), qPrintable(where));
        if (geometry.height() > 0)
            QVERIFY2(near(shown.height(), geometry.height()), qPrintable(where));
    }
    QString shownText;
    if (auto* label = qobject_cast<QLabel*>(w); label && name != "CheckSummary")
        shownText = label->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        shownText = edit->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !qobject_cast<QToolButton*>(w))
        shownText = button->text();
    else if (auto* box = qobject_cast<QGroupBox*>(w))
        shownText = box->title();
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        shownText = combo->currentText();
    QCOMPARE(shownText, text);
}

void TestMain::minimumSizeFitsASmallScreen()
{
    // A 1024 x 768 screen less a 40-pixel task bar, less the window's frame and title bar.
    const QSize room = QSize(1024, 768 - 40).shrunkBy(kAssumedWindowFrame);
    const QSize minimum = form_->minimumSizeHint().expandedTo(form_->minimumSize());
    QVERIFY2(minimum.width() <= room.width() && minimum.height() <= room.height(),
             qPrintable(QString("%1 x %2").arg(minimum.width()).arg(minimum.height())));

    // At that size nothing is cut: every control is inside the window and has its own size at least.
    form_->resize(minimum);
    QCoreApplication::processEvents();
    QCOMPARE(form_->size(), minimum);
    for (QWidget* w : form_->findChildren<QWidget*>()) {
        // (What scrolls inside a scroll area, such as the preview's picture, may be larger than it.)
        // (Qt's own parts of a control, "qt_spinbox_lineedit" and the like, are the control's affair.)
        if (w->objectName().isEmpty() || w->objectName().startsWith("qt_") || !w->isVisibleTo(form_.get()) ||
            w->isWindow() || w->parentWidget()->objectName() == "qt_scrollarea_viewport")
            continue;
        const QRect inWindow(w->mapTo(form_.get(), QPoint()), w->size());
        QVERIFY2(form_->rect().contains(inWindow), qPrintable(w->objectName()));
        // Captions may keep to their controls' width, and an edit scrolls its text (the number edits
        // keep their first width, which a platform's wider font may put under Qt's own hint).
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QLineEdit*>(w))
            QVERIFY2(w->width() >= w->minimumSizeHint().width(), qPrintable(w->objectName()));
    }
    // The buttons' texts show whole.
    for (QPushButton* button : form_->findChildren<QPushButton*>())
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 8 <= button->width(),
                 qPrintable(button->objectName()));
}

void TestMain::resizingGivesTheRoomToTheGridThePreviewAndTheBanner()
{
    form_->resize(1160, 580);
    QCoreApplication::processEvents();
    const QSize grid = form_->slotGrid->size();
    const QSize preview = form_->previewScroll->size();
    const QSize faces = form_->faceList->size();
    const QSize banner = form_->banner->size();
    const QSize options = form_->slotOptions->size();
    const int names = form_->slotGrid->colWidth(1) + form_->slotGrid->colWidth(2);
    const int number = form_->slotGrid->colWidth(4);

    form_->resize(1160 + 300, 580 + 200);
    QCoreApplication::processEvents();
    QCOMPARE(form_->slotGrid->size(), grid + QSize(300, 200));
    QCOMPARE(form_->previewScroll->size(), preview + QSize(0, 200));
    QCOMPARE(form_->faceList->size(), faces + QSize(0, 200));
    QCOMPARE(form_->banner->size(), banner);
    QCOMPARE(form_->slotOptions->size(), options);
    // The grid's name columns take the width; the number columns keep theirs.
    QCOMPARE(form_->slotGrid->colWidth(1) + form_->slotGrid->colWidth(2), names + 300);
    QCOMPARE(form_->slotGrid->colWidth(4), number);

    // The splitter under the preview gives the banner height: its glyphs grow in whole steps.
    const QList<int> parts = form_->editSplitter->sizes();
    form_->editSplitter->setSizes({parts[0] - 40, parts[1] + 40});
    QCoreApplication::processEvents();
    QCOMPARE(form_->banner->height(), banner.height() + 40);
    QCOMPARE(form_->previewScroll->height(), preview.height() + 200 - 40);
    QCOMPARE(form_->banner->height() / qs::kBannerHeight, 3);
    TypeInto(form_->sizeEdit, "30");  // renders the slot: the banner shows its glyphs
    const QImage shown = form_->banner->grab().toImage();
    // Each banner pixel is a 3 x 3 square.
    for (int y = 0; y < 96 && y < shown.height(); y += 3)
        for (int x = 0; x < shown.width() - 3 && x < 3 * qs::kBannerWidth; x += 3) {
            const QRgb corner = shown.pixel(x, y);
            QVERIFY2(shown.pixel(x + 2, y + 2) == corner && shown.pixel(x + 2, y) == corner,
                     qPrintable(QString("%1, %2").arg(x).arg(y)));
        }
}

void TestMain::placeAndSplittersComeBackFromTheSettings()
{
    // The offscreen screen is 800 pixels wide: the window at its smallest width fits the test.
    const QSize size(form_->minimumSizeHint().width(), 640);
    form_->resize(size);
    form_->move(0, 70);
    QCoreApplication::processEvents();
    form_->sideSplitter->setSizes({600, size.width() - 600 - form_->sideSplitter->handleWidth()});
    form_->editSplitter->setSizes({300, 640 - 300 - form_->editSplitter->handleWidth()});
    const QList<int> sides = form_->sideSplitter->sizes();
    const QList<int> edits = form_->editSplitter->sizes();
    QVERIFY(form_->close());  // hidden: the place is kept
    form_.reset();

    MainWindow again;
    QCOMPARE(again.size(), size);
    QCOMPARE(again.pos(), QPoint(0, 70));
    QCOMPARE(again.sideSplitter->sizes(), sides);
    QCOMPARE(again.editSplitter->sizes(), edits);

    // Nothing stored: the first place and size, fitted into the screen.
    QSettings(kSettingsOrganisation, kSettingsApplication).clear();
    MainWindow fresh;
    const QRect area = WindowPlacement::availableAreaFor(QRect(58, 331, 1160, 580));
    QCOMPARE(QRect(fresh.pos(), fresh.size()),
             fitWindowRect(QRect(58, 331, 1160, 580), area, fresh.minimumSizeHint()));
}

void TestMain::startsWithNothingRendered()
{
    QCOMPARE(St().currentSlot, 1);
    QVERIFY(std::all_of(Doc().table().Data(), Doc().table().Data() + qs::SlotTable::kBlockSize,
                        [](std::uint8_t b) { return b == 0; }));
    for (int row = 1; row <= 50; ++row)
        QCOMPARE(RowTexts(*form_->slotGrid, row), QStringList(8, QString()));
    QCOMPARE(form_->faceList->selectedRow(), -1);
    QVERIFY(form_->faceList->rowOf(qs::kDefaultFaceEntry) >= 0);
    QCOMPARE(QSize(form_->preview->pictureWidth(), form_->preview->pictureHeight()), QSize(256, 256));
    QCOMPARE(form_->sizeSpin->value(), 24);
    QCOMPARE(form_->offsetSpin->value(), 0);
    QCOMPARE(form_->spaceSpin->value(), 3);
    QCOMPARE(form_->lineStepSpin->value(), 32);
    QCOMPARE(form_->pageSlider->value(), 0);
    for (const qs::FontPage& page : St().gameFont.pages)
        QVERIFY(std::all_of(page.bitmap.Pixels().begin(), page.bitmap.Pixels().end(),
                            [](std::uint8_t v) { return v == 255; }));
}

void TestMain::typingFiveIntoTheSizeEdit()
{
    TypeInto(form_->sizeEdit, "5");
    QCOMPARE(form_->sizeEdit->text(), QString("5"));
    const qs::FontSlot expected = MakeSlot("UnrealFont", "Arial", 24, 0, 3, 256, 256, 32);
    QCOMPARE(Fields(Doc().table().Slot(1)), Fields(expected));
    QCOMPARE(RowTexts(*form_->slotGrid, 1), RowFormTexts(expected));
    ComparePagesWith(expected);
}

void TestMain::spinnerArrowsCommit()
{
    Press(form_->sizeSpin->upButton());
    Press(form_->offsetSpin->downButton());
    Press(form_->spaceSpin->downButton());
    Press(form_->lineStepSpin->upButton());
    TypeInto(form_->lineStepEdit, "128");
    Press(form_->lineStepSpin->upButton());  // stays at the top of 16..128
    const qs::FontSlot expected = MakeSlot("UnrealFont", "Arial", 25, -1, 2, 256, 256, 128);
    QCOMPARE(form_->lineStepEdit->text(), QString("128"));
    QCOMPARE(Fields(Doc().table().Slot(1)), Fields(expected));
    QCOMPARE(RowTexts(*form_->slotGrid, 1), RowFormTexts(expected));
    ComparePagesWith(expected);
}

void TestMain::pickingPageSizes()
{
    PickItem(form_->pageWidthList, 1);
    PickItem(form_->pageHeightList, 2);
    QCOMPARE(QSize(St().previewPicture.Width(), St().previewPicture.Height()), QSize(64, 128));
    QCOMPARE(QSize(form_->preview->pictureWidth(), form_->preview->pictureHeight()), QSize(64, 128));
    const qs::FontSlot expected = MakeSlot("UnrealFont", "Arial", 24, 0, 3, 64, 128, 32);
    QCOMPARE(RowTexts(*form_->slotGrid, 1), RowFormTexts(expected));
    ComparePagesWith(expected);
}

void TestMain::movingTheSliderRedrawsThePreview()
{
    ClickFace("Liberation Sans");
    QVERIFY(St().previewPicture == St().gameFont.pages[0].bitmap);
    form_->pageSlider->setFocus();
    QTest::keyClick(form_->pageSlider, Qt::Key_Right);
    QCOMPARE(form_->pageSlider->value(), 1);
    QVERIFY(St().previewPicture == St().gameFont.pages[1].bitmap);
    QVERIFY(!(St().previewPicture == St().gameFont.pages[0].bitmap));
}

void TestMain::pageCodesNameThePageShown()
{
    QLabel* label = form_->findChild<QLabel*>("PageCodesLabel");
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), QString("page 1 of 4, codes 0..63"));

    // A Windows-1252 font: the slider's moves name the page's codes.
    FillSlot(1, "Plain", 12);
    form_->pageSlider->setFocus();
    QTest::keyClick(form_->pageSlider, Qt::Key_Right);
    QTest::keyClick(form_->pageSlider, Qt::Key_Right);
    QCOMPARE(label->text(), QString("page 3 of 4, codes 128..191"));
    QTest::keyClick(form_->pageSlider, Qt::Key_End);
    QCOMPARE(label->text(), QString("page 4 of 4, codes 192..255"));

    // A Unicode font: its codes as code points. Glyphs 0..255 are U+0000..U+00FF, then the rest of
    // the set ascending (Windows-1252's other letters, then the Cyrillic ones); the last page
    // holds what is left.
    FillCyrillicSlot(2, 18);
    QCOMPARE(St().gameFont.pageCount, 9);
    QCOMPARE(label->text(), QString("page 4 of 9, codes U+00C0..U+00FF"));
    form_->pageSlider->setFocus();
    QTest::keyClick(form_->pageSlider, Qt::Key_Right);
    QCOMPARE(label->text(), QString("page 5 of 9, codes U+0152..U+0435"));
    QTest::keyClick(form_->pageSlider, Qt::Key_End);
    QVERIFY2(label->text().startsWith("page 9 of 9, codes U+"), qPrintable(label->text()));
    QVERIFY2(label->text().endsWith(QString::number(St().gameFont.charCodes.back(), 16).toUpper()),
             qPrintable(label->text()));

    // Fewer characters per page: 16 to a page, page 2 holds codes 32..47.
    SelectRow(1);
    form_->slotOptions->setOptions(BigCrispOutlined());
    form_->commitAndRender();
    form_->pageSlider->setFocus();
    QTest::keyClick(form_->pageSlider, Qt::Key_Home);
    QTest::keyClick(form_->pageSlider, Qt::Key_Right);
    QTest::keyClick(form_->pageSlider, Qt::Key_Right);
    QCOMPARE(label->text(), QString("page 3 of 16, codes 32..47"));
}

void TestMain::editingStepsTheBanner()
{
    const int before = St().bannerScroll;
    TypeInto(form_->offsetEdit, "4");
    QCOMPARE(St().bannerScroll, qs::StepBannerScroll(before));
    qs::BannerPixels expected;
    qs::ComposeBanner(St().gameFont, "This is the sample text 123456789", St().bannerScroll, expected);
    QVERIFY(St().bannerPixels == expected);

    // The sample text is read afresh on every run; typing in it runs nothing by itself.
    TypeInto(form_->sampleEdit, "Wq");
    QCOMPARE(St().bannerScroll, qs::StepBannerScroll(before));
    form_->stepBanner();
    qs::ComposeBanner(St().gameFont, "Wq", St().bannerScroll, expected);
    QVERIFY(St().bannerPixels == expected);
}

void TestMain::bannerIsAsTallAsTheLineStep_data()
{
    QTest::addColumn<int>("lineStep");
    QTest::addColumn<int>("bannerHeight");
    QTest::addColumn<qreal>("zoom");  // on the strip's first height of 64
    QTest::newRow("short step: 32 rows") << 20 << 32 << qreal(2);
    QTest::newRow("32") << 32 << 32 << qreal(2);
    QTest::newRow("48: fills the strip") << 48 << 48 << qreal(64) / 48;
    QTest::newRow("taller than the strip: shrunk") << 100 << 100 << qreal(0.64);
}

void TestMain::bannerIsAsTallAsTheLineStep()
{
    QFETCH(int, lineStep);
    QFETCH(int, bannerHeight);
    QFETCH(qreal, zoom);
    form_->resize(1160, 580);
    QCoreApplication::processEvents();
    QCOMPARE(form_->banner->height(), 64);
    // 16 characters to a page: every character has room on its page for steps up to 128.
    FillSlot(1, "Tall", 40);
    form_->slotOptions->setOptions(BigCrispOutlined());
    form_->commitAndRender();
    TypeInto(form_->lineStepEdit, QString::number(lineStep));
    QCOMPARE(St().bannerPixels.height, bannerHeight);

    // Whole letters: a 40-point face inks rows below the 32nd when the banner has them...
    bool inkBelow32 = false;
    for (int y = 32; y < St().bannerPixels.height; ++y)
        for (std::uint8_t v : St().bannerPixels[static_cast<std::size_t>(y)])
            inkBelow32 = inkBelow32 || v != 0;
    QCOMPARE(inkBelow32, bannerHeight > 32);

    // ...and the strip shows them: the whole banner fits its 64 rows.
    auto* panel = form_->findChild<BannerPanel*>();
    QCOMPARE(panel->bannerZoom(bannerHeight), zoom);
    const QImage shown = form_->banner->grab().toImage();
    bool shownBelow32 = false;
    for (int y = static_cast<int>(std::ceil(32 * zoom)); y < shown.height(); ++y)
        for (int x = 0; x < 256; ++x)
            shownBelow32 = shownBelow32 || shown.pixelColor(x, y) != QColor(Qt::black);
    QCOMPARE(shownBelow32, bannerHeight > 32);
}

// ---------------------------------------------------------------------------------------------

void TestMain::selectingAStoredSlot_data()
{
    QTest::addColumn<qs::FontSlot>("stored");
    QTest::addColumn<QString>("faceBefore");  // a face clicked before the selection ("" for none)
    QTest::addColumn<QString>("listed");      // the face list's entry for the stored face

    QTest::newRow("installed face, other case") << MakeSlot("Alpha", "liberation sans", 30, -2, 1, 128, 64, 40) << ""
                                                << "Liberation Sans";
    QTest::newRow("face not installed, none selected")
        << MakeSlot("Beta", "No Such Face", 12, 5, 0, 64, 64, 20) << "" << "";
    QTest::newRow("face not installed, one selected")
        << MakeSlot("Gamma", "No Such Face", 40, 0, 8, 256, 128, 48) << "DejaVu Serif" << "";
    QTest::newRow("stored size 0") << MakeSlot("Delta", "DejaVu Sans", 24, 0, 3, 0, 0, 32) << "" << "DejaVu Sans";
    QTest::newRow("width 100") << MakeSlot("Epsilon", "DejaVu Sans", 18, 1, 2, 100, 64, 24) << "" << "DejaVu Sans";
    QTest::newRow("numbers outside the spinners")
        << MakeSlot("Zeta", "Liberation Serif", 0, 70000, -200, 32, 5000, 65536 + 20) << "" << "Liberation Serif";
}

void TestMain::selectingAStoredSlot()
{
    QFETCH(qs::FontSlot, stored);
    QFETCH(QString, faceBefore);
    QFETCH(QString, listed);

    qs::SlotTable table;
    table.Slot(2) = stored;
    LoadTable(table);
    if (!faceBefore.isEmpty())
        ClickFace(faceBefore);
    const int previousWidth = form_->preview->pictureWidth();
    const int previousHeight = form_->preview->pictureHeight();

    SelectRow(2);

    // Showing the slot changes nothing in it; it is drawn as the command line draws it.
    const qs::FontSlot expected = qs::SlotAsDrawn(
        stored, listed.isEmpty() ? stored.FaceName() : qs::Utf8ToCp1252(listed.toStdString()), previousWidth,
        previousHeight);
    QCOMPARE(St().currentSlot, 2);
    QVERIFY(Doc().table().Slot(2).Bytes() == stored.Bytes());
    QVERIFY(!Doc().isModified());
    QCOMPARE(RowTexts(*form_->slotGrid, 2), RowFormTexts(stored));
    // The face list shows the stored face: its entry, or one of its own when it is not installed.
    const QString shownFace = form_->faceList->item(form_->faceList->selectedRow())->text();
    if (listed.isEmpty())
        QVERIFY2(shownFace.startsWith(QString::fromStdString(stored.FaceName()) + " (not installed: drawn with "),
                 qPrintable(shownFace));
    else
        QCOMPARE(shownFace, listed);
    QCOMPARE(form_->pageWidthList->currentIndex(), qs::SizeIndex(stored.PageWidth()));
    QCOMPARE(form_->pageHeightList->currentIndex(), qs::SizeIndex(stored.PageHeight()));
    QCOMPARE(QSize(form_->preview->pictureWidth(), form_->preview->pictureHeight()), QSize(expected.PageWidth(), expected.PageHeight()));
    const bool usable = qs::PageExtentUsable(stored.PageWidth()) && qs::PageExtentUsable(stored.PageHeight());
    QCOMPARE(St().previewPicture.HasPixels(), usable);
    ComparePagesWith(expected);
    if (usable)
        QVERIFY(St().previewPicture == St().gameFont.pages[0].bitmap);
}

void TestMain::selectingAnEmptySlot_data()
{
    QTest::addColumn<QString>("name");  // fontNameEdit's text before the selection

    QTest::newRow("a name typed") << "UnrealFont";
    QTest::newRow("no name") << "";
}

void TestMain::selectingAnEmptySlot()
{
    QFETCH(QString, name);

    ClickFace("DejaVu Sans");
    Press(form_->sizeSpin->upButton());
    TypeInto(form_->fontNameEdit, name);
    const std::vector<qs::FontPage> pagesBefore = St().gameFont.pages;

    SelectRow(3);

    QCOMPARE(St().currentSlot, 3);
    QCOMPARE(form_->fontNameEdit->text(), QString());
    // Nothing is committed, whatever the name edit held: the slot, its row and the pages stay as
    // they were.
    const qs::FontSlot& slot = Doc().table().Slot(3);
    QVERIFY(std::all_of(slot.Bytes().begin(), slot.Bytes().end(), [](std::uint8_t b) { return b == 0; }));
    QCOMPARE(RowTexts(*form_->slotGrid, 3), QStringList(8, QString()));
    for (std::size_t p = 0; p < 4; ++p) {
        QVERIFY(St().gameFont.pages[p].bitmap == pagesBefore[p].bitmap);
        QVERIFY(St().gameFont.pages[p].glyphs == pagesBefore[p].glyphs);
    }
    // The preview lost its pixels (stored size 0) while the view kept its size.
    QVERIFY(!St().previewPicture.HasPixels());
    QCOMPARE(QSize(form_->preview->pictureWidth(), form_->preview->pictureHeight()), QSize(256, 256));
    QCOMPARE(form_->pageWidthList->currentText(), QString("256"));

    // Picking the width shown ("256") gives the preview its pixels back.
    PickItem(form_->pageWidthList, 3);
    QCOMPARE(QSize(St().previewPicture.Width(), St().previewPicture.Height()), QSize(256, 256));
    QVERIFY(St().previewPicture == St().gameFont.pages[0].bitmap);
}

void TestMain::createName_data()
{
    QTest::addColumn<QString>("face");  // "" for no face selected
    QTest::addColumn<QString>("name");

    QTest::newRow("no face selected") << "" << "UnrealFont";
    QTest::newRow("spaces removed") << "Liberation Sans" << "LiberationSans";
    QTest::newRow("longer than typing allows, put whole") << "DejaVu Sans Condensed" << "DejaVuSansCondensed";
}

void TestMain::createName()
{
    QFETCH(QString, face);
    QFETCH(QString, name);

    if (!face.isEmpty())
        ClickFace(face);
    Press(form_->createNameButton);
    QCOMPARE(form_->fontNameEdit->text(), name);
    if (face.isEmpty()) {
        QVERIFY(!Doc().table().Slot(1).Filled());  // nothing ran
        return;
    }
    QCOMPARE(Doc().table().Slot(1).Name(), name.toStdString());
    QCOMPARE(form_->slotGrid->cell(1, 1), name);
    // Typing cannot make it longer than 16 characters.
    form_->fontNameEdit->setFocus();
    form_->fontNameEdit->end(false);
    QTest::keyClicks(form_->fontNameEdit, "X");
    QCOMPARE(form_->fontNameEdit->text(), name.size() >= 16 ? name : name + "X");
}

// ---------------------------------------------------------------------------------------------

void TestMain::saveUtxFonts_data()
{
    QTest::addColumn<int>("current");

    QTest::newRow("current slot filled") << 2;
    QTest::newRow("current slot empty") << 3;
}

void TestMain::saveUtxFonts()
{
    QFETCH(int, current);

    SelectRow(2);
    TypeInto(form_->fontNameEdit, "Alpha");
    ClickFace("DejaVu Serif");
    SelectRow(4);
    TypeInto(form_->fontNameEdit, "Beta");
    ClickFace("Liberation Sans");
    PickItem(form_->pageWidthList, 1);
    Press(form_->sizeSpin->upButton());
    SelectRow(current);
    if (current == 3)
        ClickFace("DejaVu Sans Mono");  // something of its own in the empty slot
    const qs::FontSlot currentBefore = Doc().table().Slot(current);

    const QString file = dir_->filePath("FontPack.utx");
    dialogs_.answers.push_back(file);
    Press(form_->savePackageButton);
    form_->jobs().waitForDone();

    QCOMPARE(dialogs_.saveRequests.size(), 1);
    QCOMPARE(dialogs_.saveRequests[0].title, QString("Save Font file"));
    QCOMPARE(dialogs_.saveRequests[0].fileName, QString("FontPack.utx"));
    QCOMPARE(dialogs_.saveRequests[0].filter, QString("Textures (*.utx)"));
    QCOMPARE(dialogs_.saveRequests[0].defaultSuffix, QString("utx"));
    QCOMPARE(dialogs_.saveRequests[0].folder, texturesFolder(::gameFolder()));
    QVERIFY(dialogs_.errors.isEmpty());

    const qs::PackageReadResult read = qs::ReadPackageFile(toPath(file));
    QVERIFY2(read.Ok(), read.fault ? read.fault->Describe().c_str() : "");
    const qs::Package& pkg = read.package;
    QCOMPARE(pkg.names.size(), std::size_t{17 + 5 * 2});
    QCOMPARE(pkg.exports.size(), std::size_t{1 + 6 * 2});
    QCOMPARE(pkg.Name(17), std::string("Alpha"));
    QCOMPARE(pkg.Name(22), std::string("Beta"));
    QCOMPARE(pkg.fonts.size(), std::size_t{2});
    // Beta's textures are 64 x 256, as its width list says.
    const qs::TextureObject* beta = pkg.TextureAt(10);
    QVERIFY(beta != nullptr && !beta->mips.empty());
    QCOMPARE(beta->mips[0].uSize, 64);
    QCOMPARE(beta->mips[0].vSize, 256);

    // The save ends by selecting the slot that was current, and leaves it as it was, also when it is
    // empty and the controls still hold the last slot written.
    QCOMPARE(St().currentSlot, current);
    QCOMPARE(form_->slotGrid->currentRow(), current);
    QVERIFY(Doc().table().Slot(current).Bytes() == currentBefore.Bytes());
    QCOMPARE(RowTexts(*form_->slotGrid, current), RowFormTexts(currentBefore));
}

void TestMain::exportBmFontWritesTheFontAsThePackageHoldsIt()
{
    auto* exportAction = form_->slotGrid->findChild<QAction*>("ExportBmFontAction");
    QVERIFY(exportAction != nullptr);
    QCOMPARE(exportAction->text(), QString("Export BMFont..."));

    SelectRow(3);  // empty: no font
    exportAction->trigger();
    QCOMPARE(dialogs_.errors, QStringList{"Slot 3 is empty: it has no font to export."});
    QVERIFY(dialogs_.saveRequests.isEmpty());

    SelectRow(2);
    TypeInto(form_->fontNameEdit, "Beta");
    ClickFace("Liberation Sans");
    PickItem(form_->pageWidthList, 1);  // 64 x 256 textures
    const QString package = dir_->filePath("FontPack.utx");
    dialogs_.answers.push_back(package);
    Press(form_->savePackageButton);
    form_->jobs().waitForDone();
    const QString fnt = dir_->filePath("Beta.fnt");
    dialogs_.answers.push_back(fnt);
    exportAction->trigger();
    form_->jobs().waitForDone();  // the files are written off the window's thread

    QCOMPARE(dialogs_.saveRequests.size(), 2);
    QCOMPARE(dialogs_.saveRequests[1].title, QString("Export BMFont"));
    QCOMPARE(dialogs_.saveRequests[1].fileName, QString("Beta.fnt"));
    QCOMPARE(dialogs_.errors.size(), 1);
    // What the package holds, exported by the core, is what the editor wrote.
    const qs::PackageReadResult read = qs::ReadPackageFile(toPath(package));
    QVERIFY(read.Ok());
    const qs::FontObject* font = qs::FindPackageFont(read.package, "Beta");
    QVERIFY(font != nullptr);
    const qs::BmFontExport expected = qs::ExportBmFont(qs::CanvasFontOf(read.package, *font), "Beta", "Beta");
    const qs::BmFont written = qs::ReadBmFont(toPath(fnt));
    QVERIFY(written == expected.font);
    QCOMPARE(written.common.scaleW, 64);
    QCOMPARE(written.common.scaleH, 256);
    for (int k = 0; k < static_cast<int>(written.pages.size()); ++k) {
        int width = 0, height = 0;
        std::vector<std::uint8_t> pixels;
        QVERIFY(qs::ReadGrayPng(qs::BmFontPagePath(toPath(fnt), written, k), width, height, pixels));
        QVERIFY(pixels == expected.pages[static_cast<std::size_t>(k)].pixels);
    }
}

void TestMain::failedSaveShowsItsMessage_data()
{
    QTest::addColumn<QString>("button");

    QTest::newRow("font list") << "Button3";
    QTest::newRow("package") << "Button1";
}

void TestMain::failedSaveShowsItsMessage()
{
    QFETCH(QString, button);

    const QString file = dir_->filePath("no such folder/out.file");
    dialogs_.answers.push_back(file);
    Press(form_->findChild<QPushButton*>(button));
    form_->jobs().waitForDone();  // a package is written off the window's thread
    QCOMPARE(dialogs_.errors.size(), 1);
    QVERIFY2(dialogs_.errors[0].startsWith("Cannot create file \""), qPrintable(dialogs_.errors[0]));
    QVERIFY(!QFile::exists(file));

    // A cancelled dialog does nothing and says nothing.
    Press(form_->findChild<QPushButton*>(button));
    QCOMPARE(dialogs_.errors.size(), 1);
}

void TestMain::fontListRoundTrip()
{
    SelectRow(6);
    TypeInto(form_->fontNameEdit, "Kept");
    ClickFace("Liberation Mono");
    const QString file = dir_->filePath("saved.utfl");
    dialogs_.answers.push_back(file);
    Press(form_->saveListButton);
    QCOMPARE(dialogs_.saveRequests.size(), 1);
    const FileDialogRequest& r = dialogs_.saveRequests[0];
    QCOMPARE(r.title, QString("Save Font List"));
    QCOMPARE(r.fileName, QString("*.utfl"));
    QCOMPARE(r.filter, QString("UT Font List (*.utfl)"));
    QCOMPARE(r.defaultSuffix, QString("utfl"));
    QCOMPARE(r.folder, programFolder());
    QCOMPARE(QFileInfo(file).size(), qint64{9400});

    qs::SlotTable back;
    QVERIFY(qs::LoadFontList(toPath(file), back));
    QVERIFY(std::equal(back.Data(), back.Data() + qs::SlotTable::kBlockSize, Doc().table().Data()));
}

void TestMain::loadingAListRefillsEveryRow_data()
{
    QTest::addColumn<QString>("content");  // "50 slots", "zeros" or "missing file"

    QTest::newRow("50 filled slots") << "50 slots";
    QTest::newRow("9400 zero bytes") << "zeros";
    QTest::newRow("a file that cannot be read") << "missing file";
}

void TestMain::loadingAListRefillsEveryRow()
{
    QFETCH(QString, content);

    SelectRow(5);
    TypeInto(form_->fontNameEdit, "Before");
    const qs::FontSlot fifthBefore = Doc().table().Slot(5);

    qs::SlotTable table;
    if (content == "50 slots")
        for (int k = 1; k <= 50; ++k)
            table.Slot(k) = MakeSlot(("S" + std::to_string(k)).c_str(), "DejaVu Sans", 10 + k, -k, k % 7, 64, 32,
                                     16 + k);
    if (content == "missing file") {
        dialogs_.answers.push_back(dir_->filePath("gone.utfl"));
        Press(form_->loadListButton);
        table = qs::SlotTable();
        table.Slot(5) = fifthBefore;
    } else {
        LoadTable(table);
    }

    QCOMPARE(dialogs_.openRequests.size(), 1);
    QCOMPARE(dialogs_.openRequests[0].title, QString("Load Files"));
    QCOMPARE(dialogs_.openRequests[0].filter, QString("UT Font List (*.utfl)"));
    QCOMPARE(dialogs_.errors.size(), 0);  // a load shows no message, not even when it fails

    QCOMPARE(St().currentSlot, 5);
    QCOMPARE(form_->slotGrid->currentRow(), 5);
    // The current slot was selected again, which changed nothing: every slot is as the file holds it.
    for (int k = 1; k <= 50; ++k) {
        QVERIFY(Doc().table().Slot(k).Bytes() == table.Slot(k).Bytes());
        QCOMPARE(RowTexts(*form_->slotGrid, k), RowFormTexts(table.Slot(k)));
    }
}

void TestMain::clickingTheCurrentRowSelectsAgain_data()
{
    QTest::addColumn<QString>("name");  // typed into fontNameEdit while the row is current
    QTest::addColumn<bool>("renders");

    QTest::newRow("filled slot") << "Again" << true;
    QTest::newRow("empty slot, fontNameEdit empty") << "" << false;
}

void TestMain::clickingTheCurrentRowSelectsAgain()
{
    QFETCH(QString, name);
    QFETCH(bool, renders);

    SelectRow(7);
    TypeInto(form_->fontNameEdit, name);
    const int before = St().bannerScroll;
    SelectRow(7);
    QCOMPARE(St().bannerScroll != before, renders);  // every commitAndRender moves the banner
    QCOMPARE(Doc().table().Slot(7).Name(), name.toStdString());
}

void TestMain::gameFolder_data()
{
    QTest::addColumn<QString>("setting");    // GameFolder ("" leaves it unset)
    QTest::addColumn<QString>("installed");  // a game folder made under a fake home ("" none)
    QTest::addColumn<QString>("folder");     // what gameFolder gives; "~" stands for the fake home

    QTest::newRow("unset, nothing installed: the home folder") << "" << "" << "~/";
    QTest::newRow("unset: the community release's folder") << "" << ".local/share/OldUnreal/UnrealTournament"
                                                           << "~/.local/share/OldUnreal/UnrealTournament/";
    QTest::newRow("unset: a Wine prefix") << "" << ".wine/drive_c/UnrealTournament"
                                          << "~/.wine/drive_c/UnrealTournament/";
    QTest::newRow("the setting comes first") << "/games/UnrealTournament" << ".local/games/ut"
                                             << "/games/UnrealTournament/";
    QTest::newRow("an ending separator is kept") << "/games/ut/" << "" << "/games/ut/";
}

void TestMain::gameFolder()
{
    QFETCH(QString, setting);
    QFETCH(QString, installed);
    QFETCH(QString, folder);
#ifdef Q_OS_WIN
    QSKIP("On Windows the registry is probed first");
#endif
    // A fake home, so that what is installed on this machine plays no part.
    const QByteArray realHome = qgetenv("HOME");
    const QByteArray realDataHome = qgetenv("XDG_DATA_HOME");
    const QString home = dir_->filePath("home");
    QVERIFY(QDir().mkpath(home));
    qputenv("HOME", QFile::encodeName(home));
    qunsetenv("XDG_DATA_HOME");
    const auto restore = qScopeGuard([&] {
        qputenv("HOME", realHome);
        if (!realDataHome.isNull())
            qputenv("XDG_DATA_HOME", realDataHome);
    });
    if (!installed.isEmpty()) {
        QVERIFY(QDir(home).mkpath(installed + "/Textures"));
        QVERIFY(QDir(home).mkpath(installed + "/System"));
    }
    folder.replace("~", home);

    if (!setting.isEmpty())
        QSettings(kSettingsOrganisation, kSettingsApplication).setValue("GameFolder", setting);
    QCOMPARE(::gameFolder(), folder);
    dialogs_.answers.push_back(QString());  // cancel
    Press(form_->savePackageButton);
    form_->jobs().waitForDone();
    QCOMPARE(dialogs_.saveRequests.value(0).folder, texturesFolder(folder));
}

// On Windows the game's installer names its folder in the registry; the test run writes the key
// first and says here what it wrote.
void TestMain::gameFolderFromTheRegistry()
{
#ifndef Q_OS_WIN
    QSKIP("The registry is Windows' own");
#else
    const QString written = qEnvironmentVariable("QUILLSTONE_TEST_REGISTRY_GAME_FOLDER");
    if (written.isEmpty())
        QSKIP("No game folder was written to the registry for this run");
    QCOMPARE(registryGameFolders().value(0), written);
    QCOMPARE(::gameFolder(), written + u'\\');
    dialogs_.answers.push_back(QString());  // cancel
    Press(form_->savePackageButton);
    form_->jobs().waitForDone();
    QCOMPARE(dialogs_.saveRequests.value(0).folder, written + QStringLiteral("\\Textures"));
#endif
}

void TestMain::replacingAGameFontPackageAsksFirst_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("answer");  // Yes to the question
    QTest::addColumn<bool>("written");

    QTest::newRow("LadderFonts, No") << "LadderFonts.utx" << false << false;
    QTest::newRow("uwindowfonts, Yes") << "uwindowfonts.utx" << true << true;
    QTest::newRow("a pack of our own: no question") << "MyFonts.utx" << false << true;
}

void TestMain::replacingAGameFontPackageAsksFirst()
{
    QFETCH(QString, name);
    QFETCH(bool, answer);
    QFETCH(bool, written);

    SelectRow(1);
    TypeInto(form_->fontNameEdit, "Mine");
    const QString file = dir_->filePath(name);
    dialogs_.answers.push_back(file);
    dialogs_.confirmations.push_back(answer);
    Press(form_->savePackageButton);
    form_->jobs().waitForDone();
    QCOMPARE(dialogs_.questions.size(), name.startsWith("My") ? 0 : 1);
    if (!dialogs_.questions.isEmpty())
        QVERIFY2(dialogs_.questions[0].startsWith(name + " is one of the game's own font packages"),
                 qPrintable(dialogs_.questions[0]));
    QCOMPARE(QFileInfo::exists(file), written);
}

// ---------------------------------------------------------------------------------------------

void TestMain::helpWindowShownRaisedAndHidden()
{
    HelpWindow help;
    form_->setHelpWindow(&help);
    QList<QUrl> opened;
    setAddressOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });

    QVERIFY(!help.isVisible());
    Press(form_->helpButton);
    QVERIFY(help.isVisible());
    QCOMPARE(help.windowTitle(), QString("Help"));
    // 860 x 534 where the screen has room (the offscreen screen is 800 pixels wide), and resizable.
    const QRect area = WindowPlacement::availableAreaFor(help.frameGeometry());
    QCOMPARE(help.size(), QSize(860, 534).boundedTo(area.size().shrunkBy(kAssumedWindowFrame)));
    QVERIFY(help.minimumSize() != help.maximumSize());
    const QStringList lines = help.helpText->toPlainText().split('\n');
    QCOMPARE(lines, HelpWindow::helpLines(kDefaultHelpMailAddress, kDefaultHelpWebAddress));
    // After the first text, a section on each part of the editor it never named, reached by scrolling.
    const QString sections = lines.mid(HelpWindow::kFirstLines).join(u' ');
    for (const char* topic : {"Glyphs", "Characters per page", ".utfl", ".qfl", "Check and Fit", "Game View", "Unicode",
                              "Bigger fonts", "200 points", "2048", "The page view", "Zoom", "Tint", "Fallback faces",
                              "Import BMFont", "Export BMFont", "Family", "Undo", "Ctrl+S", "F1"})
        QVERIFY2(sections.contains(QLatin1String(topic)), topic);
    QVERIFY(help.helpText->verticalScrollBar()->maximum() > 0);
    QCOMPARE(lines[HelpWindow::kFirstLines - 3], QString("Have Fun"));  // the first text ends as it always did

    // The user types into the text (which is only read: nothing changes), moves the window and
    // closes it: it is hidden, not destroyed.
    help.helpText->moveCursor(QTextCursor::End);
    QTest::keyClicks(help.helpText, "note");
    QVERIFY(help.helpText->isReadOnly());
    QCOMPARE(help.helpText->toPlainText().split('\n'), HelpWindow::helpLines(kDefaultHelpMailAddress, kDefaultHelpWebAddress));
    help.move(40, 30);
    const QPoint place = help.pos();
    QPointer<HelpWindow> alive(&help);
    QVERIFY(help.close());
    QVERIFY(alive);
    QVERIFY(!help.isVisible());
    QVERIFY(form_->isVisible());

    Press(form_->helpButton);
    QVERIFY(help.isVisible());
    QCOMPARE(help.pos(), place);
    QCOMPARE(help.helpText->toPlainText().split('\n'), HelpWindow::helpLines(kDefaultHelpMailAddress, kDefaultHelpWebAddress));
    Press(form_->helpButton);  // already shown: the same window, brought to the front
    QVERIFY(help.isVisible());
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.begin(), windows.end(), [](QWidget* w) { return qobject_cast<HelpWindow*>(w) != nullptr; }),
             1);

    Press(help.mailButton);
    Press(help.mailButton);
    Press(help.webButton);
    QCOMPARE(opened.size(), 3);
    QCOMPARE(opened[0].toString(QUrl::FullyEncoded),
             QString("mailto:%1?subject=UT%20font%20editor%20help").arg(kDefaultHelpMailAddress));
    QCOMPARE(opened[1], opened[0]);
    QCOMPARE(opened[2], QUrl(kDefaultHelpWebAddress));
    setAddressOpener({});

    // The next run's help window opens where this one was left, at its size; its text grows with it.
    help.resize(600, 400);
    const int textHeight = help.helpText->height();
    QVERIFY(help.close());
    HelpWindow next;
    QCOMPARE(next.pos(), place);
    QCOMPARE(next.size(), QSize(600, 400));
    next.resize(600, 500);
    next.show();
    QVERIFY(QTest::qWaitForWindowExposed(&next));
    QCOMPARE(next.helpText->height(), textHeight + 100);
}

void TestMain::helpAddresses_data()
{
    QTest::addColumn<QString>("mail");  // the settings ("" leaves them unset)
    QTest::addColumn<QString>("web");
    QTest::addColumn<QString>("line16");
    QTest::addColumn<QString>("line17");
    QTest::addColumn<QString>("mailUrl");

    QTest::newRow("defaults") << "" << ""
                              << "if you have any problems Email Me quillstone@wrenfold.example or visit my website for email "
                              << "address wrenfold.example/quillstone"
                              << "mailto:quillstone@wrenfold.example?subject=UT%20font%20editor%20help";
    QTest::newRow("settings") << "maker@example.org" << "http://example.org/fonts"
                              << "if you have any problems Email Me maker@example.org or visit my website for email "
                              << "address example.org/fonts"
                              << "mailto:maker@example.org?subject=UT%20font%20editor%20help";
}

void TestMain::helpAddresses()
{
    QFETCH(QString, mail);
    QFETCH(QString, web);
    QFETCH(QString, line16);
    QFETCH(QString, line17);
    QFETCH(QString, mailUrl);

    {
        QSettings settings(kSettingsOrganisation, kSettingsApplication);
        if (!mail.isEmpty())
            settings.setValue("HelpMailAddress", mail);
        if (!web.isEmpty())
            settings.setValue("HelpWebAddress", web);
    }
    QList<QUrl> opened;
    setAddressOpener([&](const QUrl& url) {
        opened << url;
        return false;  // no handler: nothing is reported
    });
    HelpWindow help;
    const QStringList lines = help.helpText->toPlainText().split('\n');
    QCOMPARE(lines.value(15), line16);
    QCOMPARE(lines.value(16), line17);
    help.openMail();
    help.openWebsite();
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened[0].toString(QUrl::FullyEncoded), mailUrl);
    QCOMPARE(opened[1], QUrl(web.isEmpty() ? QString(kDefaultHelpWebAddress) : web));
    setAddressOpener({});
}

void TestMain::damagedListsKeepEveryRowTrue_data()
{
    QTest::addColumn<QByteArray>("bytes");
    for (unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 gen(seed);
        QByteArray random(9400, 0);
        for (char& c : random)
            c = static_cast<char>(gen());
        QTest::newRow(qPrintable(QString("random %1").arg(seed))) << random;
    }
    QTest::newRow("all 0xFF") << QByteArray(9400, '\xFF');
    // Filled slots with every number out of range.
    qs::SlotTable odd;
    const std::int32_t values[] = {0, -5, INT32_MAX, INT32_MIN, 65536, 100, -1, -100};
    for (int k = 1; k <= 50; ++k) {
        qs::FontSlot& s = odd.Slot(k);
        s.SetName(std::string(static_cast<std::size_t>(k), static_cast<char>(0x80 + k)));
        s.SetFaceName(k % 3 ? "No Such Face" : "DejaVu Sans");
        s.SetPointSize(values[k % 8]);
        s.SetOffset(values[(k + 1) % 8]);
        s.SetSpacing(values[(k + 2) % 8]);
        s.SetPageWidth(values[(k + 3) % 8]);
        s.SetPageHeight(values[(k + 4) % 8]);
        s.SetLineStep(values[(k + 5) % 8]);
        s.Bytes()[81] = static_cast<std::uint8_t>(k % 2 ? 81 : 255);  // face lengths over 80
    }
    QTest::newRow("out of range") << QByteArray(reinterpret_cast<const char*>(odd.Data()), 9400);
}

void TestMain::damagedListsKeepEveryRowTrue()
{
    QFETCH(QByteArray, bytes);
    const QString file = dir_->filePath("damaged.utfl");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    dialogs_.answers.push_back(file);
    Press(form_->loadListButton);

    // Walk down the list with the keys, as a user would, selecting every slot in turn.
    SelectRow(1);
    LabeledGrid* grid = form_->slotGrid;
    for (int k = 1; k <= 50; ++k) {
        if (k > 1)
            QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentRow(), k);
        QCOMPARE(St().currentSlot, k);
        QCOMPARE(RowTexts(*grid, k), RowFormTexts(Doc().table().Slot(k)));
    }
    for (int k = 1; k <= 50; ++k)
        QCOMPARE(RowTexts(*grid, k), RowFormTexts(Doc().table().Slot(k)));
    QVERIFY(dialogs_.errors.isEmpty());
    QVERIFY(form_->isVisible());
}

void TestMain::aUtflOfAnyOtherSizeIsRefused_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("dialog");  // loaded through "Load Font List", else opened from outside
    for (const int size : {0, 188, 9399, 9401}) {
        QTest::newRow(qPrintable(QString("%1 bytes, loaded").arg(size))) << size << true;
        QTest::newRow(qPrintable(QString("%1 bytes, opened").arg(size))) << size << false;
    }
}

void TestMain::aUtflOfAnyOtherSizeIsRefused()
{
    QFETCH(int, size);
    QFETCH(bool, dialog);
    qs::SlotTable first;
    first.Slot(5) = MakeSlot("Before", "DejaVu Sans", 20, 0, 1, 128, 128, 32);
    LoadTable(first);
    const qs::SlotTable before = Doc().table();

    // Whole slots of a real list, cut or lengthened: a damaged list is not a shorter one.
    qs::SlotTable table;
    for (int k = 1; k <= 50; ++k)
        table.Slot(k) = MakeSlot(("S" + std::to_string(k)).c_str(), "DejaVu Sans", 12, 0, 1, 64, 64, 16);
    QByteArray bytes(reinterpret_cast<const char*>(table.Data()), 9400);
    bytes.resize(size, 'A');
    const QString file = dir_->filePath("damaged.utfl");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    if (dialog) {
        dialogs_.answers.push_back(file);
        Press(form_->loadListButton);
    } else {
        QVERIFY(!form_->openFontList(file));
    }

    QCOMPARE(dialogs_.errors.size(), 1);
    QVERIFY2(dialogs_.errors[0].contains(QString("damaged.utfl: is %1 bytes; a .utfl font list is 9400 bytes").arg(size)),
             qPrintable(dialogs_.errors[0]));
    QVERIFY(std::equal(before.Data(), before.Data() + qs::SlotTable::kBlockSize, Doc().table().Data()));
    QCOMPARE(form_->slotGrid->cell(1, 5), QString("Before"));
    QVERIFY(!form_->windowTitle().contains("damaged"));
}

void TestMain::aQflFaceOfAnyTextShowsInTheGrid()
{
    const QString file = dir_->filePath("cyrillic.qfl");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(R"({"format": "quillstone-font-list", "version": 1,
                 "slots": [{"slot": 7, "name": "Ru", "face": "Шрифт Sans"}]})");
    out.close();
    SelectRow(1);
    QVERIFY(form_->openFontList(file));
    QCOMPARE(form_->slotGrid->cell(2, 7), QString("Шрифт Sans"));
    QCOMPARE(QString::fromStdString(qs::SlotFaceName(Doc().table().Slot(7), Doc().table().Options(7))),
             QString("Шрифт Sans"));
}

void TestMain::importingABmFontGivesTheSlotTheFontsValues()
{
    QVERIFY(QDir(dir_->path()).mkpath("fonts"));
    const std::filesystem::path fnt = qs::test::WriteHandFont(toPath(dir_->filePath("fonts")));
    qs::SlotTable table;
    table.Slot(2) = MakeSlot("Hand", "DejaVu Sans", 20, 3, 1, 64, 64, 16);
    const QString list = dir_->filePath("hand.qfl");
    QVERIFY(qs::SaveAnyFontList(toPath(list), table));
    QVERIFY(form_->openFontList(list));
    SelectRow(2);

    // A font that is refused changes nothing and says why.
    dialogs_.answers.push_back(dir_->filePath("fonts/none.fnt"));
    Press(form_->importBmFontButton);
    QCOMPARE(dialogs_.errors.size(), 1);
    QVERIFY(Doc().table().Options(2).bmfont.empty());

    dialogs_.answers.push_back(QString::fromStdString(qs::Utf8OfPath(fnt)));
    Press(form_->importBmFontButton);
    QCOMPARE(dialogs_.errors.size(), 1);
    const qs::FontSlot& slot = Doc().table().Slot(2);
    const qs::SlotOptions& options = Doc().table().Options(2);
    QCOMPARE(options.bmfont, std::string("fonts/hand.fnt"));  // relative to the list's folder
    QCOMPARE(slot.FaceName(), std::string());
    QCOMPARE(slot.PointSize(), 0);
    // The slot takes the font's values, as `set --bmfont` gives them: offset 0, the font's spacing,
    // its line height brought into the list's range and its pages kept where they are no page size
    // (the font's 32 x 16), each said in one warning; the name stays.
    qs::FontSlot rest = table.Slot(2);
    rest.SetFaceName("");
    rest.SetPointSize(0);
    rest.SetOffset(0);
    rest.SetSpacing(0);
    rest.SetLineStep(16);
    QVERIFY(slot.Bytes() == rest.Bytes());
    QCOMPARE(options.characters.Text(), std::string("0020,0041-0042,20AC"));
    QCOMPARE(dialogs_.warnings.size(), 1);
    QVERIFY2(dialogs_.warnings[0].contains("its line height 10 is outside 16..256; the line step is 16") &&
                 dialogs_.warnings[0].contains("its pages of 32 x 16 are no page size the list holds"),
             qPrintable(dialogs_.warnings[0]));
    QCOMPARE(form_->windowTitle(), QString("*hand.qfl - Wrenfold Quillstone"));
    QCOMPARE(form_->faceList->selectedRow(), 0);
    QCOMPARE(form_->faceList->item(0)->text(), QString("hand.fnt (BMFont)"));
    QVERIFY(form_->faceList->item(0)->font().italic());
    QVERIFY(!form_->sizeSpin->isEnabled());
    QCOMPARE(form_->slotGrid->cell(2, 2), QString("fonts/hand.fnt (BMFont)"));
    // The pages hold the font's glyphs: A's cell is its xadvance wide.
    QCOMPARE(St().gameFont.pages[1].glyphs['A' - 64].width, qs::test::kA.xadvance);

    // Picking a face takes the slot back from the BMFont, at the size the controls show.
    // (The BMFont's entry leaves the list, so the face's row moves up by one.)
    PickList* faces = form_->faceList;
    QListWidgetItem* dejaVu = faces->item(faces->rowOf("DejaVu Sans"));
    faces->scrollToItem(dejaVu);
    QTest::mouseClick(faces->viewport(), Qt::LeftButton, {}, faces->visualItemRect(dejaVu).center());
    QCOMPARE(faces->item(faces->selectedRow())->text(), QString("DejaVu Sans"));
    QVERIFY(Doc().table().Options(2).bmfont.empty());
    QCOMPARE(Doc().table().Slot(2).FaceName(), std::string("DejaVu Sans"));
    QVERIFY(qs::kPointSizeRange.Contains(Doc().table().Slot(2).PointSize()));
    QVERIFY(form_->sizeSpin->isEnabled());
    QVERIFY(!form_->faceList->item(0)->text().endsWith("(BMFont)"));
}

void TestMain::captionFollowsTheListAndItsEdits()
{
    QCOMPARE(form_->windowTitle(), QString("Wrenfold Quillstone"));
    SelectRow(3);
    QCOMPARE(form_->windowTitle(), QString("Wrenfold Quillstone"));  // selecting an empty slot commits nothing
    TypeInto(form_->fontNameEdit, "Title");
    QCOMPARE(form_->windowTitle(), QString("*Wrenfold Quillstone"));

    const QString first = dir_->filePath("first.utfl");
    dialogs_.answers.push_back(first);
    Press(form_->saveListButton);
    QCOMPARE(form_->windowTitle(), QString("first.utfl - Wrenfold Quillstone"));

    // A commit that leaves the slot's bytes as they are is no edit; one that changes them is.
    form_->commitAndRender();
    QCOMPARE(form_->windowTitle(), QString("first.utfl - Wrenfold Quillstone"));
    form_->sizeSpin->stepBy(1);
    QCOMPARE(form_->windowTitle(), QString("*first.utfl - Wrenfold Quillstone"));

    // Loading another list (edits discarded) takes its name; the dialogs start in its folder.
    QDir(dir_->path()).mkdir("other");
    const QString second = dir_->filePath("other/second.utfl");
    qs::SlotTable table;
    table.Slot(3) = MakeSlot("Loaded", "DejaVu Sans", 20, 0, 1, 128, 128, 24);
    QVERIFY(qs::SaveFontList(toPath(second), table));
    dialogs_.saveChoices.push_back(SaveChoice::Discard);
    dialogs_.answers.push_back(second);
    Press(form_->loadListButton);
    QCOMPARE(dialogs_.openRequests.last().folder, QFileInfo(first).absolutePath());
    QCOMPARE(form_->windowTitle(), QString("second.utfl - Wrenfold Quillstone"));
    dialogs_.answers.push_back(QString());  // cancel
    Press(form_->saveListButton);
    QCOMPARE(dialogs_.saveRequests.last().folder, QFileInfo(second).absolutePath());
    QCOMPARE(form_->windowTitle(), QString("second.utfl - Wrenfold Quillstone"));
}

void TestMain::unsavedEditsAskFirst_data()
{
    QTest::addColumn<QString>("action");        // "close" or "load"
    QTest::addColumn<QString>("answer");        // "save", "save cancelled", "discard", "cancel"
    QTest::addColumn<bool>("goesOn");           // the window closes / the list is loaded
    QTest::addColumn<bool>("saved");            // the edits were written to a file

    for (const char* action : {"close", "load"}) {
        QTest::addRow("%s, Save", action) << action << "save" << true << true;
        QTest::addRow("%s, Save cancelled", action) << action << "save cancelled" << false << false;
        QTest::addRow("%s, Discard", action) << action << "discard" << true << false;
        QTest::addRow("%s, Cancel", action) << action << "cancel" << false << false;
    }
}

void TestMain::unsavedEditsAskFirst()
{
    QFETCH(QString, action);
    QFETCH(QString, answer);
    QFETCH(bool, goesOn);
    QFETCH(bool, saved);

    const QString other = dir_->filePath("other.utfl");
    qs::SlotTable otherTable;
    otherTable.Slot(1) = MakeSlot("Other", "DejaVu Sans", 12, 0, 1, 64, 64, 16);
    QVERIFY(qs::SaveFontList(toPath(other), otherTable));

    // Nothing edited: no question.
    QVERIFY(form_->close());
    QVERIFY(dialogs_.questions.isEmpty());
    form_->show();

    SelectRow(2);
    TypeInto(form_->fontNameEdit, "Edited");
    const QString target = dir_->filePath("edits.utfl");
    if (answer == "save" || answer == "save cancelled") {
        dialogs_.saveChoices.push_back(SaveChoice::Save);
        dialogs_.answers.push_back(answer == "save" ? target : QString());
    } else {
        dialogs_.saveChoices.push_back(answer == "discard" ? SaveChoice::Discard : SaveChoice::Cancel);
    }
    if (action == "load")
        dialogs_.answers.push_back(other);

    bool closed = false;
    if (action == "close")
        closed = form_->close();
    else
        Press(form_->loadListButton);

    QCOMPARE(dialogs_.questions, QStringList{"Save changes to the font list?"});
    QCOMPARE(QFileInfo::exists(target), saved);
    if (saved) {
        qs::SlotTable back;
        QVERIFY(qs::LoadFontList(toPath(target), back));
        QCOMPARE(QString::fromStdString(back.Slot(2).Name()), QString("Edited"));
    }
    if (action == "close") {
        QCOMPARE(closed, goesOn);
        QCOMPARE(form_->isVisible(), !goesOn);
    } else {
        QCOMPARE(dialogs_.openRequests.size(), goesOn ? 1 : 0);
        QCOMPARE(QString::fromStdString(Doc().table().Slot(1).Name()), goesOn ? QString("Other") : QString());
        QCOMPARE(QString::fromStdString(Doc().table().Slot(2).Name()), goesOn ? QString() : QString("Edited"));
    }
}

void TestMain::openingAListFromOutside()
{
    // A file that cannot be read: the error box gives the reason, nothing changes.
    const QString missing = dir_->filePath("missing.utfl");
    QVERIFY(!form_->openFontList(missing));
    QCOMPARE(dialogs_.errors.size(), 1);
    QVERIFY2(dialogs_.errors[0].startsWith("Cannot open file \"") && dialogs_.errors[0].contains("missing.utfl"),
             qPrintable(dialogs_.errors[0]));
    QCOMPARE(form_->windowTitle(), QString("Wrenfold Quillstone"));

    qs::SlotTable table;
    table.Slot(1) = MakeSlot("Opened", "DejaVu Sans", 18, 1, 2, 128, 64, 24);
    const QString file = dir_->filePath("opened.utfl");
    QVERIFY(qs::SaveFontList(toPath(file), table));
    QVERIFY(form_->openFontList(file));
    QCOMPARE(dialogs_.errors.size(), 1);
    QCOMPARE(form_->windowTitle(), QString("opened.utfl - Wrenfold Quillstone"));
    QCOMPARE(RowTexts(*form_->slotGrid, 1), RowFormTexts(table.Slot(1)));
    QCOMPARE(St().currentSlot, 1);
    ComparePagesWith(Doc().table().Slot(1));
}

void TestMain::droppingAListOpensIt()
{
    qs::SlotTable table;
    table.Slot(1) = MakeSlot("Dropped", "DejaVu Sans", 16, 0, 1, 64, 64, 20);
    const QString file = dir_->filePath("dropped.utfl");
    QVERIFY(qs::SaveFontList(toPath(file), table));

    const auto drop = [this](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form_.get(), &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form_.get(), &dropped);
        return true;
    };
    QVERIFY(!drop({QUrl::fromLocalFile(dir_->filePath("picture.png"))}));  // not a font list: refused
    QVERIFY(drop({QUrl::fromLocalFile(file)}));
    QCOMPARE(form_->windowTitle(), QString("dropped.utfl - Wrenfold Quillstone"));
    QCOMPARE(QString::fromStdString(Doc().table().Slot(1).Name()), QString("Dropped"));
}

void TestMain::checkFollowsTheSlotAndFitMendsIt()
{
    // A new user's first font: a face at the initial 24 points and line step 32.
    SelectRow(1);
    TypeInto(form_->fontNameEdit, "Title");
    ClickFace("Liberation Sans");
    const qs::FontSlot before = Doc().table().Slot(1);
    const auto raster = faces_.FontForSlot(before, St().dpi);
    const qs::SlotCheck expected = qs::CheckSlot(before, *raster);
    const qs::Finding* bottom = expected.Find(qs::FindingKind::CutBottom);
    QVERIFY(bottom != nullptr);
    QVERIFY2(form_->checkSummary->text().startsWith(QString::fromStdString(bottom->message)),
             qPrintable(form_->checkSummary->text()));
    QVERIFY(form_->checkSummary->text().contains("lose pixels at the bottom"));

    // The preview outlines exactly the cells of page 0's codes that the check names, errors in red.
    const auto severities = qs::SeverityByCode(St().check);
    QList<QRect> wanted;
    for (int i = 0; i < 64; ++i)
        if (severities[static_cast<std::size_t>(i)]) {
            const qs::GlyphRect& r = St().gameFont.pages[0].glyphs[static_cast<std::size_t>(i)];
            wanted << QRect(r.x, r.y, std::max(r.width, 1), std::max(r.height, 1));
        }
    QList<QRect> got;
    for (const PictureView::Mark& m : form_->preview->marks())
        got << m.rect;
    QCOMPARE(got, wanted);
    QVERIFY(!got.isEmpty());  // ( ) , ; @ are on page 0 and lose their bottoms
    form_->outlineCheck->setChecked(false);
    QVERIFY(form_->preview->marks().isEmpty());
    form_->outlineCheck->setChecked(true);

    // The details list every finding.
    Press(form_->checkDetailsButton);
    QCOMPARE(form_->checkLines().size(), static_cast<qsizetype>(St().check.findings.size()));
    QVERIFY(form_->checkLines()[0].startsWith("error: "));

    // Fit goes through the controls: the slot, its row, the pages and the check follow.
    const qs::FitResult fit = qs::FitSlot(before, faces_, St().dpi);
    QVERIFY(fit.fits);
    const int scrollBefore = St().bannerScroll;
    Press(form_->fitButton);
    const qs::FontSlot after = Doc().table().Slot(1);
    QCOMPARE(after.LineStep(), fit.settings.lineStep);
    QCOMPARE(after.Offset(), fit.settings.offset);
    QCOMPARE(after.PageWidth(), fit.settings.pageWidth);
    QCOMPARE(after.PageHeight(), fit.settings.pageHeight);
    QCOMPARE(form_->lineStepEdit->text(), QString::number(fit.settings.lineStep));
    QCOMPARE(RowTexts(*form_->slotGrid, 1), RowFormTexts(after));
    QVERIFY(St().bannerScroll != scrollBefore);
    ComparePagesWith(after);
    QVERIFY(!St().check.HasErrors());
    QVERIFY2(form_->checkSummary->text().startsWith("All characters fit."), qPrintable(form_->checkSummary->text()));
    for (const PictureView::Mark& m : form_->preview->marks())
        QVERIFY(m.color != QColor(255, 40, 40));  // only notes are left
}

void TestMain::fitSaysWhenNothingFits()
{
    SelectRow(2);
    TypeInto(form_->fontNameEdit, "Huge");
    ClickFace("DejaVu Serif");
    PickItem(form_->pageWidthList, 0);
    PickItem(form_->pageHeightList, 0);
    TypeInto(form_->sizeEdit, "48");
    const qs::FontSlot before = Doc().table().Slot(2);
    QVERIFY(St().check.Find(qs::FindingKind::OffPage) != nullptr);
    Press(form_->fitButton);
    QCOMPARE(dialogs_.warnings.size(), 1);
    QVERIFY2(dialogs_.warnings[0].startsWith("Nothing fits at 48 points, not even 256 x 256 pages.") &&
                 dialogs_.warnings[0].contains("points would fit."),
             qPrintable(dialogs_.warnings[0]));
    QVERIFY(Doc().table().Slot(2).Bytes() == before.Bytes());
}

void TestMain::savingLossesWarnsAfterTheSave_data()
{
    QTest::addColumn<bool>("fitted");
    QTest::newRow("descenders cut: written, then a warning") << false;
    QTest::newRow("fitted: no warning") << true;
}

void TestMain::savingLossesWarnsAfterTheSave()
{
    QFETCH(bool, fitted);
    SelectRow(3);
    TypeInto(form_->fontNameEdit, "Body");
    ClickFace("DejaVu Sans");
    if (fitted)
        Press(form_->fitButton);
    SelectRow(5);
    TypeInto(form_->fontNameEdit, "Small");
    ClickFace("DejaVu Sans");
    TypeInto(form_->sizeEdit, "10");
    Press(form_->fitButton);

    const QString file = dir_->filePath("Pack.utx");
    dialogs_.answers.push_back(file);
    Press(form_->savePackageButton);
    form_->jobs().waitForDone();
    QVERIFY(qs::ReadPackageFile(toPath(file)).Ok());
    QVERIFY(dialogs_.errors.isEmpty());
    if (fitted) {
        QVERIFY(dialogs_.warnings.isEmpty());
    } else {
        QCOMPARE(dialogs_.warnings.size(), 1);
        QVERIFY2(dialogs_.warnings[0].contains("Slot 3 Body: ") && !dialogs_.warnings[0].contains("Slot 5"),
                 qPrintable(dialogs_.warnings[0]));
        QVERIFY(dialogs_.warnings[0].contains("lose pixels at the bottom"));
    }
}

void TestMain::savingLossesPromisesFitOnlyWhereItMends_data()
{
    QTest::addColumn<QString>("characters");  // custom ranges, or "" for Windows-1252
    QTest::addColumn<bool>("fitted");         // Fit pressed before the space is typed
    QTest::addColumn<QString>("space");       // typed after Fit, or "" for the initial space
    QTest::addColumn<bool>("promised");       // the warning says Fit mends most of it

    QTest::newRow("descenders cut") << "" << false << "" << true;
    QTest::newRow("descenders cut and a negative space") << "" << false << "-10" << true;
    QTest::newRow("fitted, then a negative space") << "" << true << "-10" << false;
    QTest::newRow("fitted, characters the face lacks") << "0000-00FF,4E00-4E03" << true << "" << false;
}

void TestMain::savingLossesPromisesFitOnlyWhereItMends()
{
    QFETCH(QString, characters);
    QFETCH(bool, fitted);
    QFETCH(QString, space);
    QFETCH(bool, promised);

    SelectRow(3);
    TypeInto(form_->fontNameEdit, "Body");
    ClickFace("DejaVu Sans");
    if (!characters.isEmpty()) {
        QComboBox* list = form_->slotOptions->charactersList;
        dialogs_.texts.push_back(characters);
        PickOption(list, list->count() - 1);
    }
    if (fitted)
        Press(form_->fitButton);
    if (!space.isEmpty())
        TypeInto(form_->spaceEdit, space);

    dialogs_.answers.push_back(dir_->filePath("Pack.utx"));
    Press(form_->savePackageButton);
    form_->jobs().waitForDone();
    QVERIFY(dialogs_.errors.isEmpty());
    QCOMPARE(dialogs_.warnings.size(), 1);
    const QString& warning = dialogs_.warnings[0];
    QVERIFY2(warning.startsWith("The package was written, but the game will lose characters of these fonts"),
             qPrintable(warning));
    QVERIFY2(warning.contains("Slot 3 Body: "), qPrintable(warning));
    QVERIFY2(warning.contains("(Fit mends most of it)") == promised, qPrintable(warning));
}

void TestMain::gameViewDrawsTheSlotAsTheGameDoes_data()
{
    QTest::addColumn<int>("style");       // item of the style list
    QTest::addColumn<int>("color");       // item of the colour list
    QTest::addColumn<int>("background");  // item of the background list; 3: a picture
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("renderer");    // item of the renderer list: 0 classic, 1 469 OpenGL

    QTest::newRow("normal, white, black, 2x") << 0 << 0 << 0 << 2 << 0;
    QTest::newRow("translucent, red team, grey, 1x") << 1 << 1 << 1 << 1 << 0;
    QTest::newRow("modulated, gold, checker, 3x") << 2 << 4 << 2 << 3 << 0;
    QTest::newRow("normal, canvas grey, a picture, 4x") << 0 << 5 << 3 << 4 << 0;
    QTest::newRow("translucent, white, grey, 2x, 469 OpenGL") << 1 << 0 << 1 << 2 << 1;
    QTest::newRow("translucent, canvas grey, a picture, 1x, 469 OpenGL") << 1 << 5 << 3 << 1 << 1;
}

void TestMain::gameViewDrawsTheSlotAsTheGameDoes()
{
    QFETCH(int, style);
    QFETCH(int, color);
    QFETCH(int, background);
    QFETCH(int, zoom);
    QFETCH(int, renderer);

    SelectRow(4);
    TypeInto(form_->fontNameEdit, "Hud");
    ClickFace("DejaVu Sans");
    QVERIFY(form_->gameView() == nullptr);
    Press(form_->gameViewButton);
    GameViewWindow* view = form_->gameView();
    QVERIFY(view != nullptr && view->isVisible());

    // Picked as a user picks: each list's choice runs its event.
    const auto pick = [](PickCombo* list, int item) {
        list->setCurrentIndex(item);
        list->onPick();
    };
    pick(view->styleList, style);
    pick(view->colorList, color);
    pick(view->rendererList, renderer);
    view->zoomSpin->setValue(zoom);
    qs::RgbImage backdrop;  // the picture background, as the view must cover the canvas with it
    if (background == 3) {
        QImage picture(3, 2, QImage::Format_RGB888);
        picture.fill(QColor(20, 90, 160));
        picture.setPixelColor(0, 0, QColor(200, 40, 10));
        const QString file = dir_->filePath("screenshot.png");
        QVERIFY(picture.save(file));
        dialogs_.answers.push_back(file);
        pick(view->backgroundList, 3);
        view->backgroundJobs().waitForDone();  // the picture is read off the window's thread
        QCOMPARE(view->backgroundList->currentIndex(), 3);
        backdrop = qs::RgbImage(3, 2, {20, 90, 160});
        backdrop.Row(0)[0] = 200, backdrop.Row(0)[1] = 40, backdrop.Row(0)[2] = 10;
    } else {
        pick(view->backgroundList, background);
    }

    // Every render of the slot redraws the view: the picture is the canvas drawing of the font the
    // slot has now, over the background.
    for (int step = 0; step < 2; ++step) {
        if (step == 1)
            form_->sizeSpin->stepBy(6);
        const QImage& got = view->picture();
        QCOMPARE(got.width(), GameViewWindow::kCanvasWidth * zoom);
        qs::RgbImage expected(got.width(), got.height());
        const qs::RgbColor fills[] = {{0, 0, 0}, {128, 128, 128}};
        if (background < 2) {
            qs::FillImage(expected.Ref(), fills[background]);
        } else if (background == 2) {
            for (int y = 0; y < expected.Height(); ++y)
                for (int x = 0; x < expected.Width(); ++x) {
                    const std::uint8_t v = ((x / (8 * zoom) + y / (8 * zoom)) % 2 == 0) ? 240 : 200;
                    std::fill_n(expected.Row(y) + 3 * x, 3, v);
                }
        } else {
            qs::DrawImageToCover(backdrop, expected.Ref());
        }
        const qs::CanvasTextSize size = qs::DrawCanvasText(expected.Ref(), qs::CanvasFontOf(St().gameFont),
                                                           view->textCodes(), view->options());
        QVERIFY(size.lines >= 3);
        QCOMPARE(view->options().style, static_cast<qs::CanvasStyle>(style));
        QCOMPARE(view->options().renderer,
                 renderer == 1 ? qs::CanvasRenderer::OpenGL469 : qs::CanvasRenderer::Classic);
        for (int y = 0; y < got.height(); ++y)
            QVERIFY2(std::equal(expected.Row(y), expected.Row(y) + 3 * got.width(), got.constScanLine(y)),
                     qPrintable(QString("row %1 differs after %2 size steps").arg(y).arg(step)));
    }
}

void TestMain::optionsRenderEveryPageAndStayWithTheSlot()
{
    const auto* panel = form_->slotOptions;
    QVERIFY(panel != nullptr);
    QCOMPARE(panel->title(), QString("Glyphs"));  // its place: the layout test

    FillSlot(2, "Big", 48);
    TypeInto(form_->lineStepEdit, "76");
    PickOption(panel->perPageList, 4);  // 16 (16 pages)
    PickOption(panel->edgesList, 1);    // crisp
    form_->slotOptions->outlineSpin->setFocus();
    QTest::keyClick(form_->slotOptions->outlineSpin, Qt::Key_Up);
    const qs::SlotOptions options = BigCrispOutlined();
    QVERIFY(Doc().table().Options(2) == options);

    // Sixteen pages of sixteen glyphs, as the core renders the slot with its options; the slider
    // covers them and shows each.
    const qs::FontSlot slot = Doc().table().Slot(2);
    auto expected = std::make_unique<qs::GlyphAtlas>();
    qs::RenderGlyphPages(expected->font, slot, *faces_.FontForSlot(slot, St().dpi, options), options);
    QCOMPARE(St().gameFont.pageCount, 16);
    QCOMPARE(St().gameFont.CharactersPerPage(), 16);
    for (std::size_t p = 0; p < 16; ++p) {
        const qs::FontPage& page = St().gameFont.pages[p];
        QVERIFY2(page.bitmap == expected->font.pages[p].bitmap, qPrintable(QString::number(p)));
        QCOMPARE(page.count, 16);
        QVERIFY(std::equal(page.glyphs.begin(), page.glyphs.begin() + 16, expected->font.pages[p].glyphs.begin()));
    }
    QCOMPARE(form_->pageSlider->maximum(), 15);
    form_->pageSlider->setFocus();
    QTest::keyClick(form_->pageSlider, Qt::Key_End);
    QCOMPARE(form_->pageSlider->value(), 15);
    QVERIFY(St().previewPicture == St().gameFont.pages[15].bitmap);

    // The outlines mark page 15's codes 240..255 by their cells there.
    const auto severities = qs::SeverityByCode(St().check);
    QList<QRect> wanted;
    for (int i = 0; i < 16; ++i)
        if (severities[static_cast<std::size_t>(240 + i)]) {
            const qs::GlyphRect& r = St().gameFont.pages[15].glyphs[static_cast<std::size_t>(i)];
            wanted << QRect(r.x, r.y, std::max(r.width, 1), std::max(r.height, 1));
        }
    QList<QRect> got;
    for (const PictureView::Mark& m : form_->preview->marks())
        got << m.rect;
    QCOMPARE(got, wanted);

    // Another slot with the default options: four pages, and the slider brought back onto them.
    FillSlot(3, "Small", 12);
    QVERIFY(panel->options() == options);  // a new slot starts from what the controls hold, as the spinners do
    form_->slotOptions->setOptions({});
    form_->commitAndRender();
    QCOMPARE(St().gameFont.pageCount, 4);
    QCOMPARE(form_->pageSlider->maximum(), 3);
    QCOMPARE(form_->pageSlider->value(), 3);
    QVERIFY(St().previewPicture == St().gameFont.pages[3].bitmap);
    QVERIFY(Doc().table().Options(3) == qs::SlotOptions{});

    // Selecting the big slot again restores its options and its pages.
    SelectRow(2);
    QVERIFY(panel->options() == options);
    QVERIFY(Doc().table().Options(2) == options);
    QVERIFY(Doc().table().Options(3) == qs::SlotOptions{});
    QCOMPARE(St().gameFont.pageCount, 16);
    QCOMPARE(form_->pageSlider->maximum(), 15);
    QCOMPARE(Doc().table().Slot(2).LineStep(), 76);
    for (std::size_t p = 0; p < 16; ++p)
        QVERIFY(St().gameFont.pages[p].bitmap == expected->font.pages[p].bitmap);
}

void TestMain::lineStepRangeFollowsTheOptions()
{
    FillSlot(4, "Tall", 60);
    TypeInto(form_->lineStepEdit, "128");
    Press(form_->lineStepSpin->upButton());
    QCOMPARE(Doc().table().Slot(4).LineStep(), 128);  // 16..128 with the default options
    PickOption(form_->slotOptions->perPageList, 5);    // 8 (32 pages)
    QCOMPARE(form_->lineStepSpin->maximum(), 256);
    TypeInto(form_->lineStepEdit, "200");
    QCOMPARE(Doc().table().Slot(4).LineStep(), 200);
    QCOMPARE(St().gameFont.pageCount, 32);

    // Back at the defaults the step is brought into 16..128, in the slot and in its edit.
    PickOption(form_->slotOptions->perPageList, 2);
    QCOMPARE(form_->lineStepSpin->maximum(), 128);
    QCOMPARE(form_->lineStepEdit->text(), QString("128"));
    QCOMPARE(Doc().table().Slot(4).LineStep(), 128);
    QCOMPARE(St().gameFont.pageCount, 4);

    // A stored step of 200 survives the selection of a slot whose options allow it.
    qs::SlotTable table;
    table.Slot(7) = MakeSlot("Wide", "Liberation Sans", 60, 0, 1, 256, 256, 200);
    table.Options(7).shadow = 2;
    LoadTable(table);  // a .utfl: the options are gone, the step is kept and drawn
    SelectRow(7);
    QCOMPARE(Doc().table().Slot(7).LineStep(), 200);
    QCOMPARE(form_->lineStepEdit->text(), QString("200"));
    QCOMPARE(form_->lineStepSpin->maximum(), 256);
    QVERIFY(form_->slotOptions->options() == qs::SlotOptions{});
    QCOMPARE(St().gameFont.pages[0].glyphs[0].height, 200);
    QVERIFY(!Doc().isModified());
}

void TestMain::savingOptionsToAUtflAsksFirst_data()
{
    QTest::addColumn<bool>("options");        // slot 3 uses options a .utfl cannot keep
    QTest::addColumn<Answer>("answer");       // to "Keep them in a .qfl instead?"
    QTest::addColumn<bool>("qflThere");       // a .qfl of the same name exists already
    QTest::addColumn<QString>("written");     // the file written: "utfl", "qfl" or ""

    QTest::newRow("default options: no question") << false << Answer::Cancel << false << "utfl";
    QTest::newRow("Yes: a .qfl of the same name") << true << Answer::Yes << false << "qfl";
    QTest::newRow("No: the .utfl without them") << true << Answer::No << false << "utfl";
    QTest::newRow("Cancel: nothing") << true << Answer::Cancel << false << "";
    QTest::newRow("Yes over a .qfl, not replaced: nothing") << true << Answer::Yes << true << "";
}

void TestMain::savingOptionsToAUtflAsksFirst()
{
    QFETCH(bool, options);
    QFETCH(Answer, answer);
    QFETCH(bool, qflThere);
    QFETCH(QString, written);

    FillSlot(3, "Crisp", 20);
    form_->fontNameEdit->assignText(QString::fromUtf8("Crisp\u00e9"));  // a name beyond ASCII
    if (options)
        PickOption(form_->slotOptions->edgesList, 1);
    const QString utfl = dir_->filePath("list.utfl");
    const QString qfl = dir_->filePath("list.qfl");
    if (qflThere) {
        QFile there(qfl);
        QVERIFY(there.open(QIODevice::WriteOnly));
        there.write("{}");
    }
    dialogs_.answers.push_back(utfl);
    dialogs_.answersToAsk.push_back(answer);
    dialogs_.confirmations.push_back(false);  // do not replace the .qfl there
    const bool saved = form_->saveFontList();

    QCOMPARE(saved, !written.isEmpty());
    QCOMPARE(dialogs_.saveRequests.size(), 1);
    const FileDialogRequest& request = dialogs_.saveRequests[0];
    QCOMPARE(request.filter, QString("UT Font List (*.utfl)"));
    QCOMPARE(request.moreFilters, QStringList{"Quillstone font list (*.qfl)"});
    // A list with options proposes the format that keeps them.
    QCOMPARE(request.fileName, options ? QString("*.qfl") : QString("*.utfl"));
    QCOMPARE(request.selectedFilter, options ? QString("Quillstone font list (*.qfl)") : QString());
    QCOMPARE(request.defaultSuffix, options ? QString("qfl") : QString("utfl"));

    if (!options) {
        QVERIFY(dialogs_.questions.isEmpty());
    } else {
        QVERIFY(!dialogs_.questions.isEmpty());
        const QString& question = dialogs_.questions[0];
        QVERIFY2(question.contains("Keep them in a .qfl instead?") &&
                     question.contains(QString::fromUtf8("Slot 3 \"Crisp\u00e9\": a .utfl list does not keep edges")),
                 qPrintable(question));
        QCOMPARE(dialogs_.questions.size(), qflThere ? 2 : 1);  // then: replace the .qfl there?
    }
    QCOMPARE(QFileInfo::exists(utfl), written == "utfl");
    if (written == "utfl") {
        // The .utfl is the table's 9400 bytes, as before.
        QFile file(utfl);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.size(), qs::SlotTable::kBlockSize);
        QVERIFY(std::equal(bytes.begin(), bytes.end(), Doc().table().Data(),
                           [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    }
    if (written == "qfl")
        QVERIFY(QFileInfo(qfl).size() > 2);
    else if (qflThere)
        QCOMPARE(QFileInfo(qfl).size(), qint64{2});
    else
        QVERIFY(!QFileInfo::exists(qfl));
    QCOMPARE(form_->windowTitle(), written.isEmpty() ? QString("*Wrenfold Quillstone")
                                                     : QString("list.%1 - Wrenfold Quillstone").arg(written));
}

void TestMain::listDialogsOfferBothFormats()
{
    dialogs_.answers.push_back(QString());
    Press(form_->loadListButton);
    QCOMPARE(dialogs_.openRequests.size(), 1);
    const FileDialogRequest& r = dialogs_.openRequests[0];
    QCOMPARE(r.filter, QString("UT Font List (*.utfl)"));
    QCOMPARE(r.moreFilters, (QStringList{"Quillstone font list (*.qfl)", "Font lists (*.utfl *.qfl)"}));
    QCOMPARE(r.selectedFilter, QString("Font lists (*.utfl *.qfl)"));
}

void TestMain::loadingAQflListTakesItsOptions()
{
    const QString file = dir_->filePath("big.qfl");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(R"({"format": "quillstone-font-list", "version": 1, "colour": "red",
                 "slots": [{"slot": 2, "name": "HudBig", "face": "Liberation Sans", "size": 48, "line": 76,
                            "per_page": 16, "edges": "crisp", "outline": 1}]})");
    out.close();

    SelectRow(2);
    QVERIFY(form_->openFontList(file));
    QCOMPARE(form_->windowTitle(), QString("big.qfl - Wrenfold Quillstone"));
    QVERIFY(form_->slotOptions->options() == BigCrispOutlined());
    QCOMPARE(St().gameFont.pageCount, 16);
    QCOMPARE(Doc().table().Slot(2).LineStep(), 76);
    QCOMPARE(dialogs_.warnings.size(), 1);  // the unknown key
    QVERIFY2(dialogs_.warnings[0].contains("colour"), qPrintable(dialogs_.warnings[0]));

    // A .utfl that holds a font list document is refused with its reason; the list stays.
    const QString utfl = dir_->filePath("json.utfl");
    QVERIFY(QFile::copy(file, utfl));
    dialogs_.answers.push_back(utfl);
    Press(form_->loadListButton);
    QCOMPARE(dialogs_.errors.size(), 1);
    QVERIFY2(dialogs_.errors[0].contains("json.utfl"), qPrintable(dialogs_.errors[0]));
    QCOMPARE(QString::fromStdString(Doc().table().Slot(2).Name()), QString("HudBig"));
    QVERIFY(Doc().table().Options(2) == BigCrispOutlined());
}

void TestMain::fitChoosesCharactersPerPageForABigFont()
{
    // 48 points do not fit on four 256 x 256 pages; Fit takes more pages through the panel.
    FillSlot(6, "HudBig", 48);
    PickOption(form_->slotOptions->edgesList, 1);
    Press(form_->fitButton);
    QVERIFY2(dialogs_.warnings.isEmpty(), qPrintable(dialogs_.warnings.join('\n')));
    const qs::SlotOptions options = Doc().table().Options(6);
    QVERIFY(options.perPage < 64);
    QCOMPARE(form_->slotOptions->options().perPage, options.perPage);
    QCOMPARE(options.edges, qs::GlyphEdges::Crisp);
    QCOMPARE(St().gameFont.pageCount, (256 + options.perPage - 1) / options.perPage);
    QCOMPARE(form_->pageSlider->maximum(), St().gameFont.pageCount - 1);
    QVERIFY2(!St().check.HasErrors(), qPrintable(form_->checkSummary->text()));
}

void TestMain::aQflListOffersBigPagesAndFitTakesThem()
{
    // A .utfl list (or none) offers what it always did.
    QCOMPARE(form_->pageWidthList->count(), 4);
    QCOMPARE(form_->sizeSpin->maximum(), 100);

    qs::SlotTable table;
    table.Slot(3) = qs::test::MakeSlot("Huge", "Liberation Serif", 100, 0, 3, 256, 256, 32);
    const QString file = dir_->filePath("huge.qfl");
    QVERIFY(qs::SaveAnyFontList(toPath(file), table));
    QVERIFY(form_->openFontList(file));
    QCOMPARE(form_->pageWidthList->count(), 7);
    QCOMPARE(form_->pageHeightList->itemText(6), QString("2048"));
    QCOMPARE(form_->sizeSpin->maximum(), 200);

    SelectRow(3);
    QVERIFY(St().check.HasErrors());  // 100 points on four 256 x 256 pages
    Press(form_->fitButton);
    QVERIFY2(dialogs_.warnings.isEmpty(), qPrintable(dialogs_.warnings.join('\n')));
    // The fewest texture bytes: one page of 2048 x 2048 (32 pages of 512 x 512 are twice the bytes).
    const qs::FontSlot fitted = Doc().table().Slot(3);
    QCOMPARE(fitted.PageWidth(), 2048);
    QCOMPARE(fitted.PageHeight(), 2048);
    QCOMPARE(Doc().table().Options(3).perPage, 256);
    QVERIFY(fitted.LineStep() > 128);
    QCOMPARE(form_->pageWidthList->currentText(), QString("2048"));
    QCOMPARE(form_->lineStepEdit->text(), QString::number(fitted.LineStep()));
    QCOMPARE(St().previewPicture.Width(), 2048);
    QVERIFY2(form_->checkSummary->text().contains("4,194,304 texture bytes, pages "),
             qPrintable(form_->checkSummary->text()));
    QVERIFY2(!St().check.HasErrors(), qPrintable(form_->checkSummary->text()));
    QVERIFY(St().check.Find(qs::FindingKind::BigPages, qs::Severity::Warning) != nullptr);

    // A size above 100 is kept; a .utfl list loaded afterwards offers its own ranges again.
    TypeInto(form_->sizeEdit, "150");
    QCOMPARE(Doc().table().Slot(3).PointSize(), 150);
    qs::SlotTable small;
    small.Slot(1) = qs::test::MakeSlot("Small", "Liberation Sans", 24, 0, 3, 256, 256, 32);
    const QString utfl = dir_->filePath("small.utfl");
    QVERIFY(qs::SaveAnyFontList(toPath(utfl), small));
    QVERIFY(form_->openFontList(utfl));
    QCOMPARE(form_->pageWidthList->count(), 4);
    QCOMPARE(form_->sizeSpin->maximum(), 100);
}

void TestMain::bigCrispOutlinedFontOverALightPicture()
{
    // A HUD font for a big screen: Liberation Sans 48, 16 characters per page, crisp, outline 1.
    FillSlot(1, "HudBig", 48);
    form_->slotOptions->setOptions(BigCrispOutlined());
    form_->commitAndRender();
    Press(form_->fitButton);
    form_->pageSlider->setValueQuietly(4);  // codes 64..79: @ and the capitals A..O
    form_->commitAndRender();
    for (int p = 0; p < St().gameFont.pageCount; ++p)
        for (std::uint8_t v : St().gameFont.pages[static_cast<std::size_t>(p)].bitmap.Pixels())
            QVERIFY2(v == 0 || v == qs::kDecorationLevel || v == 255, qPrintable(QString::number(v)));

    // Over a light picture, in the game's masked style and white, the text is white glyphs in a
    // dark ring: no grey between them and the picture.
    QImage sky(640, 160, QImage::Format_RGB888);
    for (int y = 0; y < sky.height(); ++y)
        for (int x = 0; x < sky.width(); ++x)
            sky.setPixelColor(x, y, QColor(200 + x * 40 / 640, 225 + y * 25 / 160, 250));
    const QString skyFile = dir_->filePath("sky.png");
    QVERIFY(sky.save(skyFile));
    Press(form_->gameViewButton);
    GameViewWindow* view = form_->gameView();
    view->textEdit->setPlainText(QStringLiteral("Frag Limit: 25\nRed 2 - Blue 1"));
    QVERIFY(view->setBackgroundPicture(skyFile));
    view->zoomSpin->setValue(1);
    const QImage& drawn = view->picture();
    int glyph = 0, ring = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor c = drawn.pixelColor(x, y);
            if (c == QColor(255, 255, 255))
                ++glyph;
            else if (c.red() < 8 && c.green() < 8 && c.blue() < 8)
                ++ring;
            else
                QVERIFY2(c.blue() == 250 && c.red() >= 200, qPrintable(QString("%1,%2").arg(x).arg(y)));
        }
    QVERIFY(glyph > 1000 && ring > 1000);

    // With QS_PICTURES set to a folder, the two windows are saved there as pictures.
    const QString pictures = qEnvironmentVariable("QS_PICTURES");
    if (!pictures.isEmpty()) {
        QVERIFY(form_->grab().save(QDir(pictures).filePath("editor-big-font.png")));
        QVERIFY(view->grab().save(QDir(pictures).filePath("game-view-big-font.png")));
    }
}

void TestMain::outlinesAreTintedAndThePageZooms()
{
    FillSlot(1, "HudBig", 48);
    form_->slotOptions->setOptions(BigCrispOutlined());
    form_->commitAndRender();
    Press(form_->fitButton);
    form_->pageSlider->setValueQuietly(4);  // @ and the capitals A..O
    form_->commitAndRender();
    const qs::GrayBitmap& page = St().previewPicture;
    QPoint ring(-1, -1), ink(-1, -1);
    for (int y = 0; y < page.Height(); ++y)
        for (int x = 0; x < page.Width(); ++x) {
            const std::uint8_t v = page.Pixels()[static_cast<std::size_t>(y * page.Width() + x)];
            if (v == qs::kDecorationLevel && ring.x() < 0)
                ring = QPoint(x, y);
            if (v == 255 && ink.x() < 0)
                ink = QPoint(x, y);
        }
    QVERIFY(ring.x() >= 0 && ink.x() >= 0);
    auto* tint = form_->findChild<QCheckBox*>("TintCheck");
    QVERIFY(tint != nullptr && tint->isChecked());
    const auto bannerHas = [this](QRgb colour) {
        form_->stepBanner();
        const QImage shown = form_->banner->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) == colour)
                    return true;
        return false;
    };

    // The outline in the tint, the glyphs and the rest in their greys.
    form_->outlineCheck->setChecked(false);  // no check outlines over the pixels looked at
    QImage shown = form_->preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(page.Width(), page.Height()));
    QCOMPARE(shown.pixel(ring), kDecorationTint);
    QCOMPARE(shown.pixel(ink), qRgb(255, 255, 255));
    QVERIFY(bannerHas(kDecorationTint));

    // Unticked: the true grey, in the preview and the banner.
    tint->click();
    shown = form_->preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.pixel(ring), qRgb(1, 1, 1));
    QVERIFY(!bannerHas(kDecorationTint));
    tint->click();

    // 4x: each page pixel a crisp 4 x 4 square; Fit: the largest whole step the box holds.
    auto* zoom = form_->findChild<PickCombo*>("PreviewZoomList");
    PickItem(zoom, 3);
    shown = form_->preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(4 * page.Width(), 4 * page.Height()));
    for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx) {
            QCOMPARE(shown.pixel(4 * ring.x() + dx, 4 * ring.y() + dy), kDecorationTint);
            QCOMPARE(shown.pixel(4 * ink.x() + dx, 4 * ink.y() + dy), qRgb(255, 255, 255));
        }
    form_->resize(1400, 1000);
    QCoreApplication::processEvents();
    PickItem(zoom, 0);
    const QSize room = form_->previewScroll->maximumViewportSize();
    const int fits = std::min(room.width() / page.Width(), room.height() / page.Height());
    QVERIFY(fits >= 1);
    QCOMPARE(form_->preview->size(), QSize(fits * page.Width(), fits * page.Height()));
}

void TestMain::cyrillicCharactersRenderEveryPageAndTheBanner()
{
    FillCyrillicSlot(3, 18);
    const qs::SlotOptions options = Doc().table().Options(3);
    QVERIFY(!options.characters.IsCp1252());
    const int glyphs = options.characters.GlyphCount();
    QVERIFY(glyphs > 256);
    QCOMPARE(St().gameFont.pageCount, (glyphs + 63) / 64);
    QCOMPARE(form_->pageSlider->maximum(), St().gameFont.pageCount - 1);
    QCOMPARE(form_->slotOptions->perPageList->currentText(),
             QStringLiteral("64 (%1 pages)").arg(St().gameFont.pageCount));
    QVERIFY(St().check.Find(qs::FindingKind::Unicode, qs::Severity::Warning) != nullptr);

    // The last page shows what is left of the glyphs.
    form_->pageSlider->setValueQuietly(form_->pageSlider->maximum());
    form_->commitAndRender();
    QVERIFY(St().previewPicture == St().gameFont.pages[static_cast<std::size_t>(St().gameFont.pageCount - 1)].bitmap);

    // The banner takes the sample as Unicode: Cyrillic letters, not question marks.
    form_->sampleEdit->setText(QStringLiteral("Привет, мир"));
    form_->stepBanner();
    qs::BannerPixels expected;
    qs::ComposeBanner(St().gameFont, "Привет, мир", St().bannerScroll, expected);
    QVERIFY(St().bannerPixels == expected);
    qs::BannerPixels asBytes;
    qs::ComposeBanner(St().gameFont, "??????, ???", St().bannerScroll, asBytes);
    QVERIFY(!(St().bannerPixels == asBytes));

    // Back to Windows-1252: four pages, the banner as before.
    PickOption(form_->slotOptions->charactersList, 0);
    QVERIFY(Doc().table().Options(3).characters.IsCp1252());
    QCOMPARE(St().gameFont.pageCount, 4);
}

void TestMain::largeCharacterSetDrawsTheShownPageFirst()
{
    // Every character of 0000-FFFF (63486: no surrogates, no U+FFFE/U+FFFF) at 256 a page, 248
    // pages: the page shown is drawn at once, the other pages and the check follow between events;
    // each is what one full render gives.
    qs::SlotTable table;
    qs::FontSlot& stored = table.Slot(2);
    qs::SetInitialValues(stored);
    stored.SetName("Huge");
    stored.SetFaceName("DejaVu Sans");
    stored.SetPointSize(24);
    table.Options(2).perPage = 256;
    table.Options(2).characters = qs::CharacterSet::Unicode({{0x0000, 0xD7FF}, {0xE000, 0xFFFD}});
    const QString file = dir_->filePath("huge.qfl");
    QVERIFY(qs::SaveAnyFontList(toPath(file), table));
    QVERIFY(form_->openFontList(file));

    const qs::FontSlot slot = Doc().table().Slot(2);
    const qs::SlotOptions options = Doc().table().Options(2);
    const auto raster = faces_.FontForSlot(slot, St().dpi, options);
    auto full = std::make_unique<qs::GameFont>();
    qs::RenderGlyphPages(*full, slot, *raster, options);
    QCOMPARE(full->pageCount, 248);
    QStringList expectedCheck;
    for (const qs::Finding& f : qs::CheckSlotInList(Doc().table(), 2, slot, *raster).findings)
        expectedCheck << QString::fromStdString(qs::FindingLine(f));
    const auto comparePage = [&](int p) {
        const qs::FontPage& got = St().gameFont.pages[static_cast<std::size_t>(p)];
        const qs::FontPage& want = full->pages[static_cast<std::size_t>(p)];
        QVERIFY2(got.bitmap == want.bitmap, qPrintable(QString("page %1 pixels").arg(p)));
        QCOMPARE(got.count, want.count);
        for (int i = 0; i < want.count; ++i)
            QVERIFY2(got.glyphs[static_cast<std::size_t>(i)] == want.glyphs[static_cast<std::size_t>(i)],
                     qPrintable(QString("page %1 glyph %2").arg(p).arg(i)));
    };

    for (const int shown : {0, 4, 247}) {
        form_->pageSlider->setValueQuietly(shown);
        form_->selectSlot(2);
        QVERIFY(form_->renderPending());
        QCOMPARE(St().gameFont.pageCount, 248);
        QCOMPARE(form_->pageSlider->maximum(), 247);
        comparePage(shown);
        QVERIFY(St().previewPicture == full->pages[static_cast<std::size_t>(shown)].bitmap);
        // A page not drawn yet draws nothing (its rectangles are empty) and the check is not out yet.
        const int later = shown == 0 ? 1 : 0;
        QCOMPARE(St().gameFont.pages[static_cast<std::size_t>(later)].glyphs[65], qs::GlyphRect{});
        QVERIFY(St().check.findings.empty());

        QTRY_VERIFY_WITH_TIMEOUT(!form_->renderPending(), 30000);
        QStringList check;
        for (const qs::Finding& f : St().check.findings)
            check << QString::fromStdString(qs::FindingLine(f));
        QCOMPARE(check, expectedCheck);
        for (const int p : {0, 1, 4, 128, 247})
            comparePage(p);
    }

    // A render started and left: selecting another slot drops it, and the save's way (finishRender)
    // completes every page at once.
    form_->selectSlot(2);
    QVERIFY(form_->renderPending());
    form_->finishRender();
    QVERIFY(!form_->renderPending());
    for (int p = 0; p < 248; ++p)
        QVERIFY2(St().gameFont.pages[static_cast<std::size_t>(p)].bitmap == full->pages[static_cast<std::size_t>(p)].bitmap,
                 qPrintable(QString("page %1").arg(p)));
    form_->selectSlot(2);
    form_->selectSlot(3);  // empty: the pages keep what they showed, the summary is the empty slot's
    QTRY_VERIFY_WITH_TIMEOUT(!form_->renderPending(), 30000);
    QVERIFY(form_->checkSummary->text().startsWith(QStringLiteral("Slot 3 is empty")));
}

void TestMain::customCharactersKeepTheSetOnABadAnswer()
{
    FillCyrillicSlot(4, 12);
    QComboBox* list = form_->slotOptions->charactersList;
    const qs::CharacterSet cyrillic = Doc().table().Options(4).characters;
    const int custom = list->count() - 1;
    // Picks the custom item as PickOption does, where the list may go back to the set it showed.
    const auto pickCustom = [&] {
        list->showPopup();
        for (int i = list->currentIndex(); i < custom; ++i)
            QTest::keyClick(list->view(), Qt::Key_Down);
        QTest::keyClick(list->view(), Qt::Key_Return);
    };

    struct Case {
        QString answer;
        QString shown;  // a word the warning holds
    };
    for (const Case& c : {Case{"04G0-04FF", "04G0"}, Case{"04FF-0400", "04FF"}, Case{"0000-D7FF,E000-FFFD", "63486"},
                         Case{"D800", "surrogates"}}) {
        dialogs_.texts.push_back(c.answer);
        pickCustom();
        QCOMPARE(dialogs_.textPrompts.last(), SlotOptionsPanel::rangesPrompt());
        QVERIFY2(!dialogs_.warnings.isEmpty() && dialogs_.warnings.last().contains(c.shown),
                 qPrintable(dialogs_.warnings.join('\n')));
        QVERIFY(Doc().table().Options(4).characters == cyrillic);
        QCOMPARE(list->currentText(), QString("Cyrillic"));
    }

    // Cancelled: nothing changes. A good answer takes the ranges and shows them.
    pickCustom();
    QVERIFY(Doc().table().Options(4).characters == cyrillic);
    dialogs_.texts.push_back("0000-00FF, 0370-03FF");
    pickCustom();
    const qs::SlotOptions options = Doc().table().Options(4);
    QCOMPARE(QString::fromStdString(options.characters.Text()), QString("0000-00FF,0370-03FF"));
    QCOMPARE(list->currentIndex(), custom);
    QCOMPARE(list->currentText(), QString("0000-00FF,0370-03FF"));
    QCOMPARE(list->itemText(list->count() - 1), QString("Custom..."));
    QCOMPARE(St().gameFont.pageCount, (options.characters.GlyphCount() + 63) / 64);
}

void TestMain::cyrillicFontInTheEditorAndTheGameView()
{
    FillCyrillicSlot(1, 18);
    Press(form_->fitButton);
    QVERIFY2(!St().check.HasErrors(), qPrintable(form_->checkSummary->text()));
    const QString text = QStringLiteral("Счёт: 3 — Победа!");
    form_->sampleEdit->setText(text);
    form_->pageSlider->setValueQuietly(4);  // a page of Cyrillic capitals
    form_->commitAndRender();
    Press(form_->gameViewButton);
    GameViewWindow* view = form_->gameView();
    view->textEdit->setPlainText(text);
    view->zoomSpin->setValue(2);
    QCOMPARE(view->textCodes(), text.toStdString());

    // Every character of the text has its own glyph: the view draws ink for each letter.
    const QImage& drawn = view->picture();
    int white = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            white += drawn.pixelColor(x, y).lightness() > 200;
    QVERIFY(white > 200);

    const QString pictures = qEnvironmentVariable("QS_PICTURES");
    if (!pictures.isEmpty()) {
        QVERIFY(form_->grab().save(QDir(pictures).filePath("editor-cyrillic.png")));
        QVERIFY(view->grab().save(QDir(pictures).filePath("game-view-cyrillic.png")));
    }
}

void TestMain::gameViewAndBannerDrawTextAsTheGameHoldsIt()
{
    // A Windows-1252 font draws nothing for a code past 255: typed, the euro sign (U+20AC) and the
    // en dash (U+2013) draw nothing, in the Game View and in the banner alike.
    FillSlot(2, "Hud", 24);
    Press(form_->gameViewButton);
    GameViewWindow* view = form_->gameView();
    QVERIFY(!view->windows1252Check->isChecked());
    const auto pictureOf = [view](const QString& text) {
        view->textEdit->setPlainText(text);
        return view->picture().copy();
    };
    const QImage bare = pictureOf(QStringLiteral("x x"));
    QCOMPARE(pictureOf(QStringLiteral("x\u20AC x\u2013")), bare);
    QCOMPARE(view->textCodes(), std::string("x\xE2\x82\xAC x\xE2\x80\x93"));

    // From a Windows-1252 file they are its bytes 0x80 and 0x96, drawn as U+0080 and U+0096 typed.
    view->windows1252Check->setChecked(true);  // the view redraws at once
    QCOMPARE(view->textCodes(), std::string("x\xC2\x80 x\xC2\x96"));
    const QImage fromFile = view->picture().copy();
    QVERIFY(fromFile != bare);
    view->windows1252Check->setChecked(false);
    QCOMPARE(pictureOf(QStringLiteral("x\u0080 x\u0096")), fromFile);

    // The banner shows what the game shows: the same codes.
    const auto bannerOf = [this](const QString& sample) {
        form_->sampleEdit->setText(sample);
        form_->stepBanner();
        qs::BannerPixels expected;
        qs::ComposeBanner(St().gameFont, sample.toStdString(), St().bannerScroll, expected);
        const bool same = St().bannerPixels == expected;
        return std::make_pair(same, St().bannerPixels);
    };
    const auto [typedSame, typedBanner] = bannerOf(QStringLiteral("x\u20AC x\u2013"));
    QVERIFY(typedSame);
    const int scroll = St().bannerScroll;
    qs::BannerPixels bareBanner;
    qs::ComposeBanner(St().gameFont, "x x", scroll, bareBanner);
    QVERIFY(typedBanner == bareBanner);
    qs::BannerPixels bytesBanner;
    qs::ComposeBanner(St().gameFont, "x\xC2\x80 x\xC2\x96", scroll, bytesBanner);
    QVERIFY(!(typedBanner == bytesBanner));

    // The check says so once, as a note.
    const qs::Finding* note = St().check.Find(qs::FindingKind::Cp1252Text, qs::Severity::Warning);
    QVERIFY(note != nullptr);
    QVERIFY(form_->checkLines().contains(QString::fromStdString(qs::FindingLine(*note))));
}

void TestMain::fallbackFacesChangeOnlyTheSlotTheUserEditsAndTheirGlyphsAreMarked()
{
    // Two Armenian slots of Liberation Serif (which has no Armenian): slot 3 with DejaVu Serif as
    // its fallback, slot 2 without.
    qs::SlotTable table;
    for (const int k : {2, 3}) {
        qs::FontSlot& stored = table.Slot(k);
        qs::SetInitialValues(stored);
        stored.SetName(k == 2 ? "Arm" : "ArmSerif");
        stored.SetFaceName("Liberation Serif");
        table.Options(k).perPage = 32;
        table.Options(k).characters = *qs::ParseCharacterSet("0000-00FF,0531-0556").set;
    }
    table.Options(3).fallbacks = {"DejaVu Serif"};
    const QString file = dir_->filePath("armenian.qfl");
    QVERIFY(qs::SaveAnyFontList(toPath(file), table));
    QVERIFY(form_->openFontList(file));

    // Looking at both changes neither.
    form_->selectSlot(3);
    form_->selectSlot(2);
    QVERIFY(Doc().table().Options(2) == table.Options(2));
    QVERIFY(Doc().table().Options(3) == table.Options(3));
    QVERIFY(!Doc().isModified());

    // Adding DejaVu Sans to slot 2 changes its fallbacks, and only them.
    FallbackFacesEditor* editor = form_->slotOptions->fallbackEditor;
    const int sans = editor->installedList->findText(QStringLiteral("DejaVu Sans"));
    QVERIFY(sans >= 0);
    editor->installedList->setCurrentIndex(sans);
    QTest::mouseClick(editor->addButton, Qt::LeftButton);
    qs::SlotOptions expected = table.Options(2);
    expected.fallbacks = {"DejaVu Sans"};
    QVERIFY(Doc().table().Options(2) == expected);
    QVERIFY(Doc().table().Options(3) == table.Options(3));
    QVERIFY(Doc().isModified());
    QCOMPARE(St().check.faces.size(), std::size_t{2});
    QCOMPARE(St().check.faces[1].characters, 38);  // U+0531..U+0556
    QVERIFY2(!St().check.Find(qs::FindingKind::Missing), qPrintable(form_->checkSummary->text()));
    QCOMPARE(form_->checkLines().last(), QString("Characters by face: Liberation Serif 191, DejaVu Sans 38"));

    // Page 8 holds glyphs 256..287: U+0531..U+0550, every one drawn by DejaVu Sans and tinted.
    form_->pageSlider->setValueQuietly(8);
    form_->commitAndRender();
    const auto tints = [this] {
        int n = 0;
        for (const PictureView::Mark& m : form_->preview->marks())
            n += m.fill.isValid();
        return n;
    };
    QCOMPARE(tints(), 32);
    form_->markFallbackCheck->setChecked(false);
    QCOMPARE(tints(), 0);
    form_->markFallbackCheck->setChecked(true);
    form_->pageSlider->setValueQuietly(2);  // Latin letters: the slot's own face
    form_->commitAndRender();
    QCOMPARE(tints(), 0);
}

QTEST_MAIN(TestMain)
#include "tst_main_window.moc"

void TestMain::lookingAtAListChangesNothing()
{
    // First a full list, with the controls left at a filled slot's values.
    qs::SlotTable full;
    for (int k = 1; k <= 50; ++k)
        full.Slot(k) = MakeSlot(("Full" + std::to_string(k)).c_str(), "DejaVu Serif", 40, 5, 7, 128, 64, 60);
    LoadTable(full);
    SelectRow(3);

    // Then a list with a face that is not installed, a line step past 128 and an empty slot 3.
    qs::SlotTable table;
    table.Slot(1) = MakeSlot("Hud", "Arial", 18, 0, 3, 256, 256, 32);
    table.Slot(2) = MakeSlot("Tall", "Liberation Sans", 60, 0, 1, 256, 256, 200);
    table.Slot(4) = MakeSlot("Title", "Tahoma", 24, -2, 2, 128, 128, 30);
    const QString file = dir_->filePath("looked-at.utfl");
    QVERIFY(qs::SaveFontList(toPath(file), table));
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    in.close();
    dialogs_.answers.push_back(file);
    Press(form_->loadListButton);

    // Slot 3 was current: it stays empty, and the controls show nothing of the list before.
    QCOMPARE(St().currentSlot, 3);
    QVERIFY(Doc().table().Slot(3).Bytes() == table.Slot(3).Bytes());
    QCOMPARE(form_->sizeEdit->text(), QString::number(qs::kInitialPointSize));
    QCOMPARE(form_->faceList->selectedRow(), -1);

    // Every row in turn, with the mouse, then back up with the keys.
    for (int k = 1; k <= 12; ++k)
        SelectRow(k);
    for (int k = 12; k > 1; --k)
        QTest::keyClick(form_->slotGrid, Qt::Key_Up);
    QCOMPARE(St().currentSlot, 1);
    const QString shownFace = form_->faceList->item(form_->faceList->selectedRow())->text();
    QVERIFY2(shownFace.startsWith("Arial (not installed: drawn with "), qPrintable(shownFace));
    for (int k = 1; k <= 50; ++k)
        QVERIFY2(Doc().table().Slot(k).Bytes() == table.Slot(k).Bytes(), qPrintable(QString("slot %1").arg(k)));
    QVERIFY(!Doc().isModified());
    QVERIFY(!form_->windowTitle().startsWith(u'*'));


    // Closing asks nothing, and the file is as it was.
    QVERIFY(form_->close());
    QVERIFY(dialogs_.questions.isEmpty());
    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), bytes);
    form_->show();

    // An edit of another field keeps the face that is not installed; Create Name takes its name.
    TypeInto(form_->spaceEdit, "4");
    QCOMPARE(Doc().table().Slot(1).FaceName(), std::string("Arial"));
    QCOMPARE(Doc().table().Slot(1).Spacing(), 4);
    QVERIFY(Doc().isModified());
    Press(form_->createNameButton);
    QCOMPARE(form_->fontNameEdit->text(), QString("Arial"));
}

// A .qfl list of the settings only it holds: big pages and a size past 100, fallback faces, and a
// slot drawn from a BMFont. Clicking through it changes no byte of it.
void TestMain::lookingAtAQflListOfBigFallbackAndBmFontSlotsChangesNothing()
{
    qs::SlotTable table;
    table.Slot(1) = MakeSlot("Huge", "Liberation Serif", 150, -4, 3, 1024, 512, 220);
    table.Options(1).perPage = 8;
    table.Slot(2) = MakeSlot("Arm", "Liberation Serif", 24, 0, 3, 256, 256, 40);
    table.Options(2).characters = *qs::ParseCharacterSet("0000-00FF,0531-0556").set;
    table.Options(2).fallbacks = {"DejaVu Sans"};
    qs::test::WriteHandFont(toPath(dir_->path()));
    table.Slot(4) = MakeSlot("Hand", "", 0, 0, 3, 256, 256, 32);
    table.Options(4).bmfont = "hand.fnt";
    table.Options(4).bmfontFolder = dir_->path().toStdString();
    const QString file = dir_->filePath("new-settings.qfl");
    QVERIFY(qs::SaveAnyFontList(toPath(file), table));
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    in.close();
    dialogs_.answers.push_back(file);
    Press(form_->loadListButton);

    for (int k = 1; k <= 5; ++k)
        SelectRow(k);
    for (int k = 5; k > 1; --k)
        QTest::keyClick(form_->slotGrid, Qt::Key_Up);
    QCOMPARE(St().currentSlot, 1);
    QCOMPARE(form_->sizeEdit->text(), QString("150"));
    QVERIFY(!Doc().isModified());
    QVERIFY(!form_->windowTitle().startsWith(u'*'));
    QVERIFY(form_->close());
    QVERIFY(dialogs_.questions.isEmpty());
    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), bytes);
    form_->show();
}

void TestMain::savingFromTheQuestionKeepsTheListsOwnFile()
{
    qs::SlotTable table;
    table.Slot(1) = MakeSlot("Hud", "DejaVu Sans", 18, 0, 3, 256, 256, 32);
    LoadTable(table);
    SelectRow(1);
    TypeInto(form_->fontNameEdit, "Edited");

    // "Save" writes the open list where it came from, without a Save dialog.
    dialogs_.saveChoices.push_back(SaveChoice::Save);
    QVERIFY(form_->close());
    QCOMPARE(dialogs_.saveRequests.size(), 0);
    qs::SlotTable back;
    QVERIFY(qs::LoadFontList(toPath(dir_->filePath("list.utfl")), back));
    QCOMPARE(back.Slot(1).Name(), std::string("Edited"));
}
