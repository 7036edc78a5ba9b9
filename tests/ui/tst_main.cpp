// The main window driven as a user drives it: typing into the edits, clicking the spinner arrows,
// clicking faces, picking page sizes, moving the slider, selecting grid rows and pressing buttons.
// The checks look at the slots, the grid rows, the glyph pages and the preview; a selection must
// leave what the core's SlotAsSelected says it leaves.

#include "Controls.h"
#include "Dialogs.h"
#include "Help.h"
#include "Main.h"
#include "Platform.h"
#include "StringGridLabeled.h"

#include "glyphs/Banner.h"
#include "glyphs/CodePage.h"
#include "glyphs/GlyphRenderer.h"
#include "package/PackageReader.h"
#include "slots/FontListFile.h"
#include "slots/SlotRules.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <deque>
#include <random>
#include <memory>

namespace {

// Answers the window's dialogs from a script and records what they were asked.
class ScriptedDialogs final : public Dialogs {
public:
    std::deque<QString> answers;           ///< file names to give, in order ("" cancels)
    QList<FileDialogRequest> saveRequests;
    QList<FileDialogRequest> openRequests;
    QStringList errors;

    // The request is recorded before the answer is looked up, so a cancelled dialog is counted
    // too. gameFolder relies on this: it cancels the save and still reads the folder it was
    // offered.
    QString getSaveFileName(QWidget*, const FileDialogRequest& r) override
    {
        saveRequests << r;
        return Next();
    }
    QString getOpenFileName(QWidget*, const FileDialogRequest& r) override
    {
        openRequests << r;
        return Next();
    }
    // Keeps the message text, drops the title and returns at once, so a failing save does not stop
    // the test on a modal box.
    void critical(QWidget*, const QString&, const QString& text) override { errors << text; }

private:
    // Takes the next scripted answer off the front. With no answers left it gives a null string,
    // which is empty like "", so a press without a prepared file name acts as a cancelled dialog;
    // failedSaveShowsItsMessage uses this for its second press.
    QString Next()
    {
        if (answers.empty())
            return {};
        QString a = answers.front();
        answers.pop_front();
        return a;
    }
};

// Goes through UTF-16, which std::filesystem::path converts to the platform's own path encoding,
// so a temporary folder with characters outside ASCII keeps its name.
std::filesystem::path ToPath(const QString& s)
{
    return std::filesystem::path(s.toStdU16String());
}

// Reads the eight data cells of a row, columns 1 to 8; column 0 is left out. The result is
// compared whole with RowFormTexts, so RowForm has to give eight texts in the same column order.
QStringList RowTexts(const TStringGridLabeled& grid, int row)
{
    QStringList texts;
    for (int col = 1; col <= 8; ++col)
        texts << grid.Cells(col, row);
    return texts;
}

// The expected cells of a slot. RowForm gives Windows-1252 bytes, so each text is converted to
// UTF-8 before it becomes a QString; without that step any byte from 0x80 up would compare wrongly
// with the grid.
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
    // Compares slots by their row texts, so a mismatch prints readable values. Bytes that the row
    // form does not show can differ unnoticed; fontListRoundTrip compares the raw block for that
    // reason.
    return RowFormTexts(s);
}

// Starts from a default FontSlot and sets all eight fields. The six numbers are plain ints, so
// their order matters at each call: size, offset, space, width, height, line step.
qs::FontSlot MakeSlot(const char* name, const char* face, int size, int offset, int space, int width, int height,
                       int line)
{
    qs::FontSlot s;
    s.SetName(name);
    s.SetFaceName(face);
    s.SetPointSize(size);
    s.SetOffset(offset);
    s.SetSpacing(space);
    s.SetPageWidth(width);
    s.SetPageHeight(height);
    s.SetLineStep(line);
    return s;
}

}  // namespace

// Lets a FontSlot travel through QVariant, which addColumn and QFETCH use in selectingAStoredSlot.
// It has to stand at global scope and ahead of the first use of the type there.
Q_DECLARE_METATYPE(qs::FontSlot)

class TestMain : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once, and init and cleanup around each test function and each row
    // of its _data function. Every row therefore starts with a new window and an empty dialog
    // script.
    void initTestCase();
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void startsWithNothingRendered();
    void typingFiveIntoTheSizeEdit();
    void spinnerArrowsCommit();
    void pickingPageSizes();
    void movingTheSliderRedrawsThePreview();
    void editingStepsTheBanner();
    void selectingAStoredSlot_data();
    void selectingAStoredSlot();
    void selectingAnEmptySlot_data();
    void selectingAnEmptySlot();
    void createName_data();
    void createName();
    void saveUtxFonts_data();
    void saveUtxFonts();
    void failedSaveShowsItsMessage_data();
    void failedSaveShowsItsMessage();
    void fontListRoundTrip();
    void loadingAListRefillsEveryRow_data();
    void loadingAListRefillsEveryRow();
    void clickingTheCurrentRowSelectsAgain_data();
    void clickingTheCurrentRowSelectsAgain();
    void gameFolder_data();
    void gameFolder();
    void helpWindowShownRaisedAndHidden();
    void helpAddresses_data();
    void helpAddresses();
    void damagedListsKeepEveryRowTrue_data();
    void damagedListsKeepEveryRowTrue();

private:
    // User actions.
    void TypeInto(TEdit* edit, const QString& text);
    // The checks inside these helpers return from the helper alone. When one fails, the test is
    // marked as failed but its body goes on, so later failures in the same test may only follow
    // from the first.
    void ClickFace(const QString& face);
    void PickItem(TComboBox* combo, int index);
    void SelectRow(int row);
    // Clicks the middle of the button with real mouse events, so whatever the window has connected
    // to the click runs before Press returns.
    void Press(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    /// Saves `table` as a font list and loads it through "Load Font List".
    void LoadTable(const qs::SlotTable& table);

    // Gives the window's live state, not a snapshot. A test that needs values from before an
    // action has to copy them first, as selectingAnEmptySlot does with the pages.
    const EditorState& St() const { return form_->State(); }
    /// Checks that the glyph pages are what the core renders from `slot`.
    void ComparePagesWith(const qs::FontSlot& slot);

    std::unique_ptr<TForm1> form_;
    // The window's dialogs reach this object through the pointer given to InstallDialogs. init
    // assigns a new value to it in place, so its address stays the same for the whole run.
    ScriptedDialogs dialogs_;
    // Replaced in init. Destroying the previous QTemporaryDir removes the folder with the files
    // written by the test before.
    std::unique_ptr<QTemporaryDir> dir_;
    qs::FaceLibrary faces_;  ///< renders the expected pages
};

void TestMain::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // gameFolder and helpAddresses expect defaults when their keys are unset, so values left by an
    // earlier run must be gone before the first test.
    QSettings(kSettingsOrganisation, kSettingsApplication).clear();
}

// Builds the fixture in order: a fresh script, the dialogs that use it, a temporary folder, then
// the window. The mouse and key events of the tests need a window that is really on screen, hence
// the wait at the end.
void TestMain::init()
{
    dialogs_ = ScriptedDialogs();
    InstallDialogs(&dialogs_);
    dir_ = std::make_unique<QTemporaryDir>();
    form_ = std::make_unique<TForm1>();
    // Tests compare BannerScroll and the banner's pixels before and after an action. A timer tick
    // in between could change them, so from here on just the test's own actions move things.
    form_->Timer1->stop();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

// Runs after a failed test as well. The window goes first, while the dialogs it may ask are still
// installed; then the settings that gameFolder and helpAddresses write are cleared for the next
// test.
void TestMain::cleanup()
{
    form_.reset();
    InstallDialogs(nullptr);
    QSettings(kSettingsOrganisation, kSettingsApplication).clear();
}

// Replaces the whole text through key events. Each character is an event of its own, so "128"
// passes through "1" and "12", and the window reacts to every step. Tests that count runs
// therefore type a single character.
void TestMain::TypeInto(TEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    // keyClicks with an empty string sends nothing and would leave the old text in place, so
    // clearing needs the Delete key on the selection. In an edit that is already empty, Delete
    // changes nothing.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// Clicks the list entry as a user would. The item is scrolled into view first, because
// visualItemRect is in viewport coordinates and a click on an item outside the viewport would miss
// it.
void TestMain::ClickFace(const QString& face)
{
    TListBox* list = form_->ListBox1;
    const int index = list->IndexOf(face);
    QVERIFY2(index >= 0, qPrintable(face + " is not installed"));
    list->scrollToItem(list->item(index));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(index)).center());
    QCOMPARE(list->ItemIndex(), index);
}

// Opens the list and walks from the current entry with the arrow keys, then confirms with Return.
// From entry 3 to entry 1 the difference is -2, so Up is sent twice. With a difference of 0 just
// Return is sent, which picks the shown entry again.
void TestMain::PickItem(TComboBox* combo, int index)
{
    combo->showPopup();
    const int steps = index - combo->ItemIndex();
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(combo->view(), steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QCOMPARE(combo->ItemIndex(), index);
}

// Clicks the first data cell of the row without scrolling, so the row must already be in view; the
// check stops a click that would land nowhere. Clicking the row that is already current is allowed
// and counts as a selection too.
void TestMain::SelectRow(int row)
{
    TStringGridLabeled* grid = form_->StringGridLabeled1;
    const QRect cell = grid->CellRect(1, row);
    QVERIFY2(!cell.isEmpty() && grid->viewport()->rect().contains(cell.center()), "row not in view");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(grid->Row(), row);
}

// Writes the file with the core's SaveFontList, not the window's save button, so a load test does
// not depend on the window's saving. The answer must be queued before the press, as the dialog is
// asked during it.
void TestMain::LoadTable(const qs::SlotTable& table)
{
    const QString file = dir_->filePath("list.utfl");
    QVERIFY(qs::SaveFontList(ToPath(file), table));
    dialogs_.answers.push_back(file);
    Press(form_->Button4);
}

// Renders the slot a second time, directly through the core and into a GameFont of its own, then
// compares all 4 pages of 64 glyphs. The test's FaceLibrary must be asked with the window's Dpi,
// or the same point size would give other pixels.
void TestMain::ComparePagesWith(const qs::FontSlot& slot)
{
    auto expected = std::make_unique<qs::GameFont>();
    qs::GrayBitmap preview;
    qs::GrayPalette palette;
    qs::InitGameFont(*expected, preview, palette);
    qs::RenderGlyphPages(*expected, slot, *faces_.FontForSlot(slot, St().Dpi));
    for (int p = 0; p < 4; ++p) {
        const qs::FontPage& got = St().GlyphFont.pages[static_cast<std::size_t>(p)];
        const qs::FontPage& want = expected->pages[static_cast<std::size_t>(p)];
        // The sizes are compared ahead of the pixels, so a page of the wrong size is reported as
        // such and not as a general pixel difference.
        QCOMPARE(got.bitmap.Width(), slot.PageWidth());
        QCOMPARE(got.bitmap.Height(), slot.PageHeight());
        QVERIFY2(got.bitmap == want.bitmap, qPrintable(QString("page %1 pixels").arg(p)));
        for (int i = 0; i < 64; ++i)
            QVERIFY2(got.glyphs[static_cast<std::size_t>(i)] == want.glyphs[static_cast<std::size_t>(i)],
                     qPrintable(QString("page %1 glyph %2").arg(p).arg(i)));
    }
}

// ---------------------------------------------------------------------------------------------

void TestMain::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");  // an empty size: only the place is checked
    QTest::addColumn<QString>("text");    // caption or text; "" when the control has none

    // The row name doubles as the object name that layout looks up with findChild. Places are
    // relative to the parent widget, which is why Label2 and Label4 can both be expected at (8,
    // 18).
    const auto row = [](const char* name, QRect r, const char* text) {
        QTest::newRow(name) << QString(name) << r << QString(text);
    };
    row("Label6", QRect(8, 10, 0, 0), "Font Name");
    row("Edit4", QRect(6, 24, 147, 21), "UnrealFont");
    row("Button2", QRect(160, 22, 73, 25), "Create Name");
    row("GroupBox1", QRect(0, 48, 233, 345), "Font");
    row("Label2", QRect(8, 18, 0, 0), "Height");
    row("Edit2", QRect(8, 32, 29, 21), "24");
    // Each spinner touches its edit: Edit2 starts at 8 and is 29 wide, so UpDown2 starts at 37.
    // When an edit is moved or resized here, its spinner's row has to follow.
    row("UpDown2", QRect(37, 32, 15, 21), "");
    row("Label3", QRect(56, 18, 0, 0), "Offset");
    row("Edit3", QRect(56, 32, 29, 21), "0");
    row("UpDown3", QRect(85, 32, 15, 21), "");
    row("Label9", QRect(104, 18, 0, 0), "Space");
    row("Edit6", QRect(104, 32, 29, 21), "3");
    row("UpDown4", QRect(133, 32, 15, 21), "");
    row("Label7", QRect(8, 58, 0, 0), "TTF Font Name");
    row("ListBox1", QRect(8, 72, 217, 257), "");
    row("GroupBox2", QRect(240, 48, 279, 345), "Image");
    row("Label4", QRect(8, 18, 0, 0), "Width");
    row("ComboBox1", QRect(8, 32, 57, 21), "256");
    row("Label5", QRect(72, 18, 0, 0), "Height");
    row("ComboBox2", QRect(72, 32, 57, 21), "256");
    row("Label1", QRect(136, 18, 0, 0), "Offset");
    row("Edit1", QRect(136, 32, 41, 21), "32");
    row("UpDown1", QRect(177, 32, 15, 21), "");
    row("TrackBar1", QRect(192, 30, 81, 30), "");
    row("Label11", QRect(8, 58, 0, 0), "Image");
    row("ScrollBox1", QRect(8, 72, 260, 260), "");
    row("StringGridLabeled1", QRect(528, 10, 617, 412), "");
    row("Button4", QRect(528, 430, 81, 25), "Load Font List");
    row("Button3", QRect(616, 430, 81, 25), "Save Font List");
    row("Button1", QRect(715, 430, 92, 25), "Save UTX Fonts");
    row("Button5", QRect(816, 430, 92, 25), "Help");
    row("Label10", QRect(8, 404, 0, 0), "Sample Banner");
    row("Edit7", QRect(7, 416, 514, 21), "This is the sample text 123456789");
    row("PaintBox1", QRect(8, 441, 512, 64), "");
}

void TestMain::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    QCOMPARE(form_->windowTitle(), QString("Wrenfold Quillstone"));
    QCOMPARE(form_->size(), QSize(1160, 538));
    QCOMPARE(form_->font().pixelSize(), 11);

    auto* w = form_->findChild<QWidget*>(name);
    QVERIFY2(w != nullptr, qPrintable(name));
    QCOMPARE(w->pos(), geometry.topLeft());
    // QSize counts as empty when either side is 0, which is how the label rows skip the size check
    // and test just the place.
    if (!geometry.size().isEmpty())
        QCOMPARE(w->size(), geometry.size());
    // Stays null for a control of none of the types below, and a null QString equals the "" in
    // that control's row. Tool buttons are left out of the button case, so they fall through to
    // the same result.
    QString shown;
    if (auto* label = qobject_cast<QLabel*>(w))
        shown = label->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        shown = edit->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !qobject_cast<QToolButton*>(w))
        shown = button->text();
    else if (auto* box = qobject_cast<QGroupBox*>(w))
        shown = box->title();
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        shown = combo->currentText();
    QCOMPARE(shown, text);
}

// Pins down that building and showing the window commits nothing: the slot table is all zero
// bytes, all 50 rows are blank and the glyph pages are plain white, although the edits and
// spinners already hold their starting values.
void TestMain::startsWithNothingRendered()
{
    QCOMPARE(St().CurrentSlot, 1);
    // Looks at the raw block rather than at each field, so a stray write anywhere in the table is
    // caught.
    QVERIFY(std::all_of(St().FontSlots.Data(), St().FontSlots.Data() + qs::SlotTable::kBlockSize,
                        [](std::uint8_t b) { return b == 0; }));
    for (int row = 1; row <= 50; ++row)
        QCOMPARE(RowTexts(*form_->StringGridLabeled1, row), QStringList(8, QString()));
    QCOMPARE(form_->ListBox1->ItemIndex(), -1);
    QVERIFY(form_->ListBox1->IndexOf(qs::kDefaultFaceEntry) >= 0);
    QCOMPARE(QSize(form_->Image1->Width(), form_->Image1->Height()), QSize(256, 256));
    QCOMPARE(form_->UpDown2->Value(), 24);
    QCOMPARE(form_->UpDown3->Value(), 0);
    QCOMPARE(form_->UpDown4->Value(), 3);
    QCOMPARE(form_->UpDown1->Value(), 32);
    QCOMPARE(form_->TrackBar1->Position(), 0);
    for (const qs::FontPage& page : St().GlyphFont.pages)
        QVERIFY(std::all_of(page.bitmap.Pixels().begin(), page.bitmap.Pixels().end(),
                            [](std::uint8_t v) { return v == 255; }));
}

// A single typed character commits to slot 1, which is current without any row having been
// clicked. The edit shows 5 while the slot gets size 24, the spinner's starting value, so what the
// edit shows and what is committed can differ.
void TestMain::typingFiveIntoTheSizeEdit()
{
    TypeInto(form_->Edit2, "5");
    QCOMPARE(form_->Edit2->text(), QString("5"));
    // The other values are what the controls hold at the start: offset 0, space 3, pages of 256 x
    // 256 and line step 32. No face is selected in the list, and the slot then gets Arial.
    const qs::FontSlot expected = MakeSlot("UnrealFont", "Arial", 24, 0, 3, 256, 256, 32);
    QCOMPARE(Fields(St().FontSlots.Slot(1)), Fields(expected));
    QCOMPARE(RowTexts(*form_->StringGridLabeled1, 1), RowFormTexts(expected));
    ComparePagesWith(expected);
}

// Follows four spinners to one slot: size 24 goes up to 25, offset 0 down to -1, space 3 down to
// 2, and the line step from 32 to 33 before 128 is typed over it.
void TestMain::spinnerArrowsCommit()
{
    Press(form_->UpDown2->UpButton());
    Press(form_->UpDown3->DownButton());
    Press(form_->UpDown4->DownButton());
    Press(form_->UpDown1->UpButton());
    TypeInto(form_->Edit1, "128");
    Press(form_->UpDown1->UpButton());  // stays at the top of 16..128
    const qs::FontSlot expected = MakeSlot("UnrealFont", "Arial", 25, -1, 2, 256, 256, 128);
    QCOMPARE(form_->Edit1->text(), QString("128"));
    QCOMPARE(Fields(St().FontSlots.Slot(1)), Fields(expected));
    QCOMPARE(RowTexts(*form_->StringGridLabeled1, 1), RowFormTexts(expected));
    ComparePagesWith(expected);
}

// Entry 1 is 64 and entry 2 is 128. Each pick commits to the current slot, and the preview bitmap
// and the view on screen must both take the new size.
void TestMain::pickingPageSizes()
{
    PickItem(form_->ComboBox1, 1);
    PickItem(form_->ComboBox2, 2);
    QCOMPARE(QSize(St().Preview.Width(), St().Preview.Height()), QSize(64, 128));
    QCOMPARE(QSize(form_->Image1->Width(), form_->Image1->Height()), QSize(64, 128));
    const qs::FontSlot expected = MakeSlot("UnrealFont", "Arial", 24, 0, 3, 64, 128, 32);
    QCOMPARE(RowTexts(*form_->StringGridLabeled1, 1), RowFormTexts(expected));
    ComparePagesWith(expected);
}

void TestMain::movingTheSliderRedrawsThePreview()
{
    // Something must be rendered first: the pages start out all white, so moving between them
    // would show no difference.
    ClickFace("Liberation Sans");
    QVERIFY(St().Preview == St().GlyphFont.pages[0].bitmap);
    form_->TrackBar1->setFocus();
    QTest::keyClick(form_->TrackBar1, Qt::Key_Right);
    QCOMPARE(form_->TrackBar1->Position(), 1);
    QVERIFY(St().Preview == St().GlyphFont.pages[1].bitmap);
    // Confirms that pages 0 and 1 really differ for this face; without it the check above would
    // also pass if the slider had no effect.
    QVERIFY(!(St().Preview == St().GlyphFont.pages[0].bitmap));
}

void TestMain::editingStepsTheBanner()
{
    const int before = St().BannerScroll;
    // One character means one run, so the scroll is expected to move by exactly one step. A longer
    // text would move it further and break the comparison.
    TypeInto(form_->Edit3, "4");
    QCOMPARE(St().BannerScroll, qs::StepBannerScroll(before));
    qs::BannerPixels expected;
    qs::ComposeBanner(St().GlyphFont, "This is the sample text 123456789", St().BannerScroll, expected);
    QVERIFY(St().Banner == expected);

    // The sample text is read afresh on every run; typing in it runs nothing by itself.
    TypeInto(form_->Edit7, "Wq");
    QCOMPARE(St().BannerScroll, qs::StepBannerScroll(before));
    // Calls the paint handler directly, since the timer is stopped and typing in Edit7 starts no
    // run. The banner is then composed with the new text at whatever scroll position the state
    // holds afterwards.
    form_->PaintBoxpaint();
    qs::ComposeBanner(St().GlyphFont, "Wq", St().BannerScroll, expected);
    QVERIFY(St().Banner == expected);
}

// ---------------------------------------------------------------------------------------------

void TestMain::selectingAStoredSlot_data()
{
    QTest::addColumn<qs::FontSlot>("stored");
    QTest::addColumn<QString>("faceBefore");  // a face clicked before the selection ("" for none)
    QTest::addColumn<QString>("listed");      // the face list's entry for the stored face

    // The stored name is in lower case while the list's entry is capitalised, so finding the face
    // must ignore case.
    QTest::newRow("installed face, other case") << MakeSlot("Alpha", "liberation sans", 30, -2, 1, 128, 64, 40) << ""
                                                << "Liberation Sans";
    QTest::newRow("face not installed, none selected")
        << MakeSlot("Beta", "No Such Face", 12, 5, 0, 64, 64, 20) << "" << "";
    // A face clicked earlier is still in effect when the stored one cannot be found; the expected
    // slot is worked out with that face as the previous one.
    QTest::newRow("face not installed, one selected")
        << MakeSlot("Gamma", "No Such Face", 40, 0, 8, 256, 128, 48) << "DejaVu Serif" << "";
    QTest::newRow("stored size 0") << MakeSlot("Delta", "DejaVu Sans", 24, 0, 3, 0, 0, 32) << "" << "DejaVu Sans";
    QTest::newRow("width 100") << MakeSlot("Epsilon", "DejaVu Sans", 18, 1, 2, 100, 64, 24) << "" << "DejaVu Sans";
    // Size 0, offset 70000, space -200 and height 5000 are extremes for the fields they go into.
    // The line step is 65556, whose low 16 bits are 20, so a cut to 16 bits would show up as a
    // plausible 20.
    QTest::newRow("numbers outside the spinners")
        << MakeSlot("Zeta", "Liberation Serif", 0, 70000, -200, 32, 5000, 65536 + 20) << "" << "Liberation Serif";
}

// Loads a list that holds the slot in row 2, sets up what was in effect before, then clicks the
// row. The core's SlotAsSelected works out the expected slot from the stored one, the face found
// in the list, the previous face and the previous view size.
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
    const QString previousFace = faceBefore.isEmpty() ? QString("Arial") : faceBefore;
    // The view's size is read after the load and the face click, as both act on the window, and
    // before the selection, which may change it. SlotAsSelected needs the size in effect at that
    // moment.
    const int previousWidth = form_->Image1->Width();
    const int previousHeight = form_->Image1->Height();

    SelectRow(2);

    const qs::FontSlot expected = qs::SlotAsSelected(stored, qs::Utf8ToCp1252(listed.toStdString()),
                                                      qs::Utf8ToCp1252(previousFace.toStdString()), previousWidth,
                                                      previousHeight);
    QCOMPARE(St().CurrentSlot, 2);
    QCOMPARE(Fields(St().FontSlots.Slot(2)), Fields(expected));
    QCOMPARE(RowTexts(*form_->StringGridLabeled1, 2), RowFormTexts(expected));
    // The combo boxes follow the stored sizes and not the expected slot's, since the two can
    // differ when a stored size is not usable.
    QCOMPARE(form_->ComboBox1->ItemIndex(), qs::SizeIndex(stored.PageWidth()));
    QCOMPARE(form_->ComboBox2->ItemIndex(), qs::SizeIndex(stored.PageHeight()));
    QCOMPARE(QSize(form_->Image1->Width(), form_->Image1->Height()), QSize(expected.PageWidth(), expected.PageHeight()));
    // Both extents must be usable for the preview to have pixels. With a stored size of 0 x 0 the
    // preview has none, though the glyph pages are still rendered at the expected slot's size.
    const bool usable = qs::PageExtentUsable(stored.PageWidth()) && qs::PageExtentUsable(stored.PageHeight());
    QCOMPARE(St().Preview.HasPixels(), usable);
    ComparePagesWith(expected);
    if (usable)
        QVERIFY(St().Preview == St().GlyphFont.pages[0].bitmap);
}

void TestMain::selectingAnEmptySlot_data()
{
    QTest::addColumn<QString>("name");  // Edit4's text before the selection

    QTest::newRow("text in Edit4") << "UnrealFont";
    QTest::newRow("Edit4 empty") << "";
}

// Selecting an empty slot empties Edit4. If it held text, that change leads to one commit into the
// new slot; if it was empty already, nothing changes and nothing is committed. The two data rows
// cover these cases.
void TestMain::selectingAnEmptySlot()
{
    QFETCH(QString, name);

    ClickFace("DejaVu Sans");
    Press(form_->UpDown2->UpButton());
    TypeInto(form_->Edit4, name);
    // Copied by value, because St() refers to pages that the selection may render again.
    const std::array<qs::FontPage, 4> pagesBefore = St().GlyphFont.pages;

    SelectRow(3);

    QCOMPARE(St().CurrentSlot, 3);
    QCOMPARE(form_->Edit4->text(), QString());
    const qs::FontSlot& slot = St().FontSlots.Slot(3);
    // Holds in both cases: a slot with an empty name does not count as filled, even after a commit
    // has given it a face and numbers.
    QVERIFY(!slot.Filled());
    if (name.isEmpty()) {
        // Nothing is committed: the slot, its row and the pages stay as they were.
        QVERIFY(std::all_of(slot.Bytes().begin(), slot.Bytes().end(), [](std::uint8_t b) { return b == 0; }));
        QCOMPARE(RowTexts(*form_->StringGridLabeled1, 3), QStringList(8, QString()));
        for (std::size_t p = 0; p < 4; ++p) {
            QVERIFY(St().GlyphFont.pages[p].bitmap == pagesBefore[p].bitmap);
            QVERIFY(St().GlyphFont.pages[p].glyphs == pagesBefore[p].glyphs);
        }
    } else {
        // One commit: an empty name with the face, the spinners and the view's size the controls hold.
        const qs::FontSlot expected = MakeSlot("", "DejaVu Sans", 25, 0, 3, 256, 256, 32);
        QCOMPARE(Fields(slot), Fields(expected));
        QCOMPARE(RowTexts(*form_->StringGridLabeled1, 3), RowFormTexts(expected));
        ComparePagesWith(expected);
    }
    // The preview lost its pixels (stored size 0) while the view kept its size.
    QVERIFY(!St().Preview.HasPixels());
    QCOMPARE(QSize(form_->Image1->Width(), form_->Image1->Height()), QSize(256, 256));
    QCOMPARE(form_->ComboBox1->currentText(), QString("256"));

    // Picking the width shown ("256") gives the preview its pixels back.
    PickItem(form_->ComboBox1, 3);
    QCOMPARE(QSize(St().Preview.Width(), St().Preview.Height()), QSize(256, 256));
    QVERIFY(St().Preview == St().GlyphFont.pages[0].bitmap);
}

void TestMain::createName_data()
{
    QTest::addColumn<QString>("face");  // "" for no face selected
    QTest::addColumn<QString>("name");

    QTest::newRow("no face selected") << "" << "UnrealFont";
    QTest::newRow("spaces removed") << "Liberation Sans" << "LiberationSans";
    QTest::newRow("longer than typing allows, put whole") << "DejaVu Sans Condensed" << "DejaVuSansCondensed";
}

// Button2 turns the selected face into a name by removing its spaces, and the new name is
// committed to slot 1 and its row. With no face selected the name keeps its starting text and no
// commit follows.
void TestMain::createName()
{
    QFETCH(QString, face);
    QFETCH(QString, name);

    if (!face.isEmpty())
        ClickFace(face);
    Press(form_->Button2);
    QCOMPARE(form_->Edit4->text(), name);
    if (face.isEmpty()) {
        QVERIFY(!St().FontSlots.Slot(1).Filled());  // nothing ran
        return;
    }
    QCOMPARE(St().FontSlots.Slot(1).Name(), name.toStdString());
    QCOMPARE(form_->StringGridLabeled1->Cells(1, 1), name);
    // Typing cannot make it longer than 16 characters.
    form_->Edit4->setFocus();
    form_->Edit4->end(false);
    QTest::keyClicks(form_->Edit4, "X");
    // LiberationSans has 14 characters, so the X is accepted. DejaVuSansCondensed has 19, already
    // over the limit of 16 for typing, so it must stay as it is.
    QCOMPARE(form_->Edit4->text(), name.size() >= 16 ? name : name + "X");
}

// ---------------------------------------------------------------------------------------------

void TestMain::saveUtxFonts_data()
{
    QTest::addColumn<int>("current");

    QTest::newRow("current slot filled") << 2;
    QTest::newRow("current slot empty") << 3;
}

// Fills slots 2 and 4, saves the package and reads it back with the core's reader. Each data row
// chooses which slot is current when saving, since the save goes through the slots and then has to
// return to that one.
void TestMain::saveUtxFonts()
{
    QFETCH(int, current);

    SelectRow(2);
    TypeInto(form_->Edit4, "Alpha");
    ClickFace("DejaVu Serif");
    SelectRow(4);
    TypeInto(form_->Edit4, "Beta");
    ClickFace("Liberation Sans");
    PickItem(form_->ComboBox1, 1);
    Press(form_->UpDown2->UpButton());
    SelectRow(current);
    if (current == 3)
        ClickFace("DejaVu Sans Mono");  // something of its own in the empty slot
    // A copy, because the save selects slots again and may change this one.
    const qs::FontSlot currentBefore = St().FontSlots.Slot(current);

    const QString file = dir_->filePath("FontPack.utx");
    dialogs_.answers.push_back(file);
    Press(form_->Button1);

    QCOMPARE(dialogs_.saveRequests.size(), 1);
    QCOMPARE(dialogs_.saveRequests[0].title, QString("Save Font file"));
    QCOMPARE(dialogs_.saveRequests[0].fileName, QString("FontPack.utx"));
    QCOMPARE(dialogs_.saveRequests[0].filter, QString("Textures (*.utx)"));
    QCOMPARE(dialogs_.saveRequests[0].defaultSuffix, QString("utx"));
    // GetGameFolder gives a path that ends with a separator, so the subfolder's name is appended
    // directly.
    QCOMPARE(dialogs_.saveRequests[0].folder, GetGameFolder() + "textures");
    QVERIFY(dialogs_.errors.isEmpty());

    const qs::PackageReadResult read = qs::ReadPackageFile(ToPath(file));
    QVERIFY2(read.Ok(), read.fault ? read.fault->Describe().c_str() : "");
    const qs::Package& pkg = read.package;
    // Two filled slots give 17 + 10 = 27 names and 1 + 12 = 13 exports. Slot 3 adds none even when
    // it is current, because it has no name. The first font's five names start at 17, so the
    // second font's start at 22.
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

    // The save ends by selecting the slot that was current.
    QCOMPARE(St().CurrentSlot, current);
    QCOMPARE(form_->StringGridLabeled1->Row(), current);
    if (current == 2) {
        QCOMPARE(Fields(St().FontSlots.Slot(2)), Fields(currentBefore));
    } else {
        // Edit4 still held Beta, the last slot written: the empty slot takes Beta's face, spinners and
        // page size under an empty name.
        qs::FontSlot expected = St().FontSlots.Slot(4);
        expected.SetName("");
        QCOMPARE(Fields(St().FontSlots.Slot(3)), Fields(expected));
        // The slot was given DejaVu Sans Mono before the save. This check makes sure it really
        // changed, so the comparison above cannot pass on a slot that was left alone.
        QVERIFY(Fields(St().FontSlots.Slot(3)) != Fields(currentBefore));
        QCOMPARE(RowTexts(*form_->StringGridLabeled1, 3), RowFormTexts(expected));
    }
}

void TestMain::failedSaveShowsItsMessage_data()
{
    QTest::addColumn<QString>("button");

    QTest::newRow("font list") << "Button3";
    QTest::newRow("package") << "Button1";
}

// The folder in the path does not exist, so creating the file fails for both buttons. All slots
// are still empty here, and the message is expected for the package as well.
void TestMain::failedSaveShowsItsMessage()
{
    QFETCH(QString, button);

    const QString file = dir_->filePath("no such folder/out.file");
    dialogs_.answers.push_back(file);
    Press(form_->findChild<QPushButton*>(button));
    QCOMPARE(dialogs_.errors.size(), 1);
    // Checks just the start of the message, which leaves the path and what follows it free to
    // differ between systems.
    QVERIFY2(dialogs_.errors[0].startsWith("Cannot create file \""), qPrintable(dialogs_.errors[0]));
    QVERIFY(!QFile::exists(file));

    // A cancelled dialog does nothing and says nothing.
    Press(form_->findChild<QPushButton*>(button));
    QCOMPARE(dialogs_.errors.size(), 1);
}

void TestMain::fontListRoundTrip()
{
    SelectRow(6);
    TypeInto(form_->Edit4, "Kept");
    ClickFace("Liberation Mono");
    const QString file = dir_->filePath("saved.utfl");
    dialogs_.answers.push_back(file);
    Press(form_->Button3);
    QCOMPARE(dialogs_.saveRequests.size(), 1);
    const FileDialogRequest& r = dialogs_.saveRequests[0];
    QCOMPARE(r.title, QString("Save Font List"));
    QCOMPARE(r.fileName, QString("*.utfl"));
    QCOMPARE(r.filter, QString("UT Font List (*.utfl)"));
    QCOMPARE(r.defaultSuffix, QString("utfl"));
    QCOMPARE(r.folder, ProgramFolder());
    // The file is 50 slots of 188 bytes each, 9400 in all.
    QCOMPARE(QFileInfo(file).size(), qint64{9400});

    qs::SlotTable back;
    QVERIFY(qs::LoadFontList(ToPath(file), back));
    // Compares every byte of the block, including those behind a name's end that the row texts do
    // not show.
    QVERIFY(std::equal(back.Data(), back.Data() + qs::SlotTable::kBlockSize, St().FontSlots.Data()));
}

void TestMain::loadingAListRefillsEveryRow_data()
{
    QTest::addColumn<QString>("content");  // "50 slots", "zeros" or "missing file"

    QTest::newRow("50 filled slots") << "50 slots";
    QTest::newRow("9400 zero bytes") << "zeros";
    QTest::newRow("a file that cannot be read") << "missing file";
}

// Slot 5 is filled and current before the load. Afterwards the other 49 slots and their rows must
// match the file, or stay empty if the file could not be read, and slot 5 must still be the
// current one.
void TestMain::loadingAListRefillsEveryRow()
{
    QFETCH(QString, content);

    SelectRow(5);
    TypeInto(form_->Edit4, "Before");
    const qs::FontSlot fifthBefore = St().FontSlots.Slot(5);

    qs::SlotTable table;
    // Gives each slot numbers of its own, so a row filled from the wrong slot is noticed. Slot 8,
    // for example, gets size 18, offset -8, space 8 % 7 = 1 and line step 24.
    if (content == "50 slots")
        for (int k = 1; k <= 50; ++k)
            table.Slot(k) = MakeSlot(("S" + std::to_string(k)).c_str(), "DejaVu Sans", 10 + k, -k, k % 7, 64, 32,
                                     16 + k);
    if (content == "missing file") {
        dialogs_.answers.push_back(dir_->filePath("gone.utfl"));
        Press(form_->Button4);
        table = qs::SlotTable();
        table.Slot(5) = fifthBefore;
    } else {
        LoadTable(table);
    }

    QCOMPARE(dialogs_.openRequests.size(), 1);
    QCOMPARE(dialogs_.openRequests[0].title, QString("Load Files"));
    QCOMPARE(dialogs_.openRequests[0].filter, QString("UT Font List (*.utfl)"));
    QCOMPARE(dialogs_.errors.size(), 0);  // a load shows no message, not even when it fails

    QCOMPARE(St().CurrentSlot, 5);
    QCOMPARE(form_->StringGridLabeled1->Row(), 5);
    for (int k = 1; k <= 50; ++k) {
        // The load ends by selecting slot 5 again, which can change its contents, so it is left
        // out here and checked on its own below.
        if (k == 5)
            continue;
        QCOMPARE(Fields(St().FontSlots.Slot(k)), Fields(table.Slot(k)));
        QCOMPARE(RowTexts(*form_->StringGridLabeled1, k), RowFormTexts(table.Slot(k)));
    }
    // The current slot was selected again: its row shows what that left in it.
    QCOMPARE(RowTexts(*form_->StringGridLabeled1, 5), RowFormTexts(St().FontSlots.Slot(5)));
    if (content == "50 slots") {
        // No face was clicked, so the previous face is Arial, and the view still has its starting
        // size of 256 x 256.
        const qs::FontSlot expected = qs::SlotAsSelected(table.Slot(5), "DejaVu Sans", "Arial", 256, 256);
        QCOMPARE(Fields(St().FontSlots.Slot(5)), Fields(expected));
    }
}

void TestMain::clickingTheCurrentRowSelectsAgain_data()
{
    QTest::addColumn<QString>("name");  // typed into Edit4 while the row is current
    QTest::addColumn<bool>("renders");

    QTest::newRow("filled slot") << "Again" << true;
    QTest::newRow("empty slot, Edit4 empty") << "" << false;
}

// The second click lands on the row that is already current, so no change of row can be what
// triggers the selection. With a name in Edit4 it renders again; with Edit4 empty there is nothing
// to commit and the banner stands still.
void TestMain::clickingTheCurrentRowSelectsAgain()
{
    QFETCH(QString, name);
    QFETCH(bool, renders);

    SelectRow(7);
    TypeInto(form_->Edit4, name);
    const int before = St().BannerScroll;
    SelectRow(7);
    // Compares for a change, not for a number of steps, so one run or several count alike.
    QCOMPARE(St().BannerScroll != before, renders);  // every RenderSlot moves the banner
    QCOMPARE(St().FontSlots.Slot(7).Name(), name.toStdString());
}

void TestMain::gameFolder_data()
{
    QTest::addColumn<QString>("setting");  // GameFolder ("" leaves it unset)
    QTest::addColumn<QString>("folder");

    QTest::newRow("unset: the home folder") << "" << QDir::homePath() + "/";
    QTest::newRow("a separator is added") << "/games/UnrealTournament" << "/games/UnrealTournament/";
    QTest::newRow("an ending separator is kept") << "/games/ut/" << "/games/ut/";
}

void TestMain::gameFolder()
{
    QFETCH(QString, setting);
    QFETCH(QString, folder);
#ifdef Q_OS_WIN
    QSKIP("On Windows the game's folder comes from the registry first");
#endif
    // Written after init has built the window, so the folder has to be read from the settings when
    // the button is pressed and not when the window is created.
    if (!setting.isEmpty())
        QSettings(kSettingsOrganisation, kSettingsApplication).setValue("GameFolder", setting);
    QCOMPARE(GetGameFolder(), folder);
    dialogs_.answers.push_back(QString());  // cancel
    Press(form_->Button1);
    // value(0) gives a default request if none was recorded, so a missing dialog fails the
    // comparison instead of reading past the end of the list.
    QCOMPARE(dialogs_.saveRequests.value(0).folder, folder + "textures");
}

// ---------------------------------------------------------------------------------------------

void TestMain::helpWindowShownRaisedAndHidden()
{
    // Lives on the stack, so the main window must only show and raise it, never delete it, and it
    // has to exist for every press of Button5 below.
    TForm2 help;
    form_->SetHelpWindow(&help);
    QList<QUrl> opened;
    SetAddressOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });

    QVERIFY(!help.isVisible());
    Press(form_->Button5);
    QVERIFY(help.isVisible());
    QCOMPARE(help.windowTitle(), QString("Help"));
    QCOMPARE(help.size(), QSize(860, 534));
    // Equal minimum and maximum sizes mean that the user cannot resize the window.
    QCOMPARE(help.minimumSize(), help.maximumSize());
    const QStringList lines = help.RichEdit1->toPlainText().split('\n');
    QCOMPARE(lines, TForm2::HelpLines(kDefaultHelpMailAddress, kDefaultHelpWebAddress));
    QCOMPARE(lines.size(), 21);

    // The user types into the text, moves the window and closes it: it is hidden, not destroyed.
    help.RichEdit1->moveCursor(QTextCursor::End);
    QTest::keyClicks(help.RichEdit1, "note");
    help.move(40, 30);
    const QPoint place = help.pos();
    // A QPointer turns null when its widget is destroyed, so after the close it tells a hidden
    // window from a deleted one.
    QPointer<TForm2> alive(&help);
    QVERIFY(help.close());
    QVERIFY(alive);
    QVERIFY(!help.isVisible());
    QVERIFY(form_->isVisible());

    Press(form_->Button5);
    QVERIFY(help.isVisible());
    QCOMPARE(help.pos(), place);
    QVERIFY(help.RichEdit1->toPlainText().endsWith("note"));
    Press(form_->Button5);  // already shown: the same window, brought to the front
    QVERIFY(help.isVisible());
    // Counts the help windows among all top-level widgets. One means that pressing Help again used
    // the existing window and created no second one.
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.begin(), windows.end(), [](QWidget* w) { return qobject_cast<TForm2*>(w) != nullptr; }),
             1);

    Press(help.Button1);
    Press(help.Button1);
    Press(help.Button2);
    QCOMPARE(opened.size(), 3);
    // The fully encoded form keeps the spaces of the subject as %20; other forms could decode them
    // and hide an encoding mistake.
    QCOMPARE(opened[0].toString(QUrl::FullyEncoded),
             QString("mailto:%1?subject=UT%20font%20editor%20help").arg(kDefaultHelpMailAddress));
    QCOMPARE(opened[1], opened[0]);
    QCOMPARE(opened[2], QUrl(kDefaultHelpWebAddress));
    // The opener holds a reference to the local list of opened addresses, so it is replaced before
    // that list goes away.
    SetAddressOpener({});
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
    // The text line shows the web address without its scheme, while the address that is opened
    // must be the setting exactly as written.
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
        // The inner block ends the QSettings object, which writes its changes out, before the help
        // window below is built and fills its text.
        QSettings settings(kSettingsOrganisation, kSettingsApplication);
        if (!mail.isEmpty())
            settings.setValue("HelpMailAddress", mail);
        if (!web.isEmpty())
            settings.setValue("HelpWebAddress", web);
    }
    QList<QUrl> opened;
    SetAddressOpener([&](const QUrl& url) {
        opened << url;
        return false;  // no handler: nothing is reported
    });
    TForm2 help;
    const QStringList lines = help.RichEdit1->toPlainText().split('\n');
    // Lines are counted from 1 in the column names and from 0 in the list, so line16 is entry 15.
    // value() gives an empty string if the text is shorter.
    QCOMPARE(lines.value(15), line16);
    QCOMPARE(lines.value(16), line17);
    help.Button1Click();
    help.Button2Click();
    QCOMPARE(opened.size(), 2);
    QCOMPARE(opened[0].toString(QUrl::FullyEncoded), mailUrl);
    QCOMPARE(opened[1], QUrl(web.isEmpty() ? QString(kDefaultHelpWebAddress) : web));
    SetAddressOpener({});
}

void TestMain::damagedListsKeepEveryRowTrue_data()
{
    QTest::addColumn<QByteArray>("bytes");
    for (unsigned seed : {1u, 2u, 3u}) {
        // The sequence of mt19937 for a given seed is fixed by the C++ standard, so these rows
        // hold the same bytes on every run. Each byte is the low 8 bits of one generated number.
        std::mt19937 gen(seed);
        QByteArray random(9400, 0);
        for (char& c : random)
            c = static_cast<char>(gen());
        QTest::newRow(qPrintable(QString("random %1").arg(seed))) << random;
    }
    // Every length byte reads as 255, and every 32-bit signed number as -1.
    QTest::newRow("all 0xFF") << QByteArray(9400, '\xFF');
    // Filled slots with every number out of range, and a slot cut by the file's end.
    qs::SlotTable odd;
    // Each field takes the entry one further on than the field before, and each slot starts one
    // later. Slot 1 gets size -5, offset INT32_MAX, space INT32_MIN, width 65536, height 100 and
    // line step -1; slot 9 has the same numbers again.
    const std::int32_t values[] = {0, -5, INT32_MAX, INT32_MIN, 65536, 100, -1, -100};
    for (int k = 1; k <= 50; ++k) {
        qs::FontSlot& s = odd.Slot(k);
        // The name has k characters of value 0x80 + k, from a single 0x81 up to fifty 0xB2. It
        // goes past the 16 that can be typed and through codes outside ASCII, some of which
        // Windows-1252 leaves undefined.
        s.SetName(std::string(static_cast<std::size_t>(k), static_cast<char>(0x80 + k)));
        s.SetFaceName(k % 3 ? "No Such Face" : "DejaVu Sans");
        s.SetPointSize(values[k % 8]);
        s.SetOffset(values[(k + 1) % 8]);
        s.SetSpacing(values[(k + 2) % 8]);
        s.SetPageWidth(values[(k + 3) % 8]);
        s.SetPageHeight(values[(k + 4) % 8]);
        s.SetLineStep(values[(k + 5) % 8]);
        // Set after SetFaceName, which would otherwise put a valid length back. Odd slots get 81,
        // just past the limit, and even slots 255.
        s.Bytes()[81] = static_cast<std::uint8_t>(k % 2 ? 81 : 255);  // face lengths over 80
    }
    // Slot 50 starts at 49 * 188 = 9212, so a file of 9300 bytes holds its first 88 bytes and no
    // more.
    QTest::newRow("out of range") << QByteArray(reinterpret_cast<const char*>(odd.Data()), 9400 - 100);
}

// Holds one rule for any file content: after a slot is selected, its grid row shows exactly what
// the slot contains. The expected texts come from the window's own slots, because selecting a slot
// may change values that were loaded.
void TestMain::damagedListsKeepEveryRowTrue()
{
    QFETCH(QByteArray, bytes);
    const QString file = dir_->filePath("damaged.utfl");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    dialogs_.answers.push_back(file);
    Press(form_->Button4);

    // Walk down the list with the keys, as a user would, selecting every slot in turn.
    SelectRow(1);
    TStringGridLabeled* grid = form_->StringGridLabeled1;
    for (int k = 1; k <= 50; ++k) {
        // Slot 1 was selected by the click above, so the first turn sends no key. The arrow key
        // also scrolls the grid, which SelectRow does not do, so rows further down can be reached.
        if (k > 1)
            QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->Row(), k);
        QCOMPARE(St().CurrentSlot, k);
        QCOMPARE(RowTexts(*grid, k), RowFormTexts(St().FontSlots.Slot(k)));
    }
    // Checks all rows once more after the walk, in case selecting a later slot has changed an
    // earlier slot or its row.
    for (int k = 1; k <= 50; ++k)
        QCOMPARE(RowTexts(*grid, k), RowFormTexts(St().FontSlots.Slot(k)));
    QVERIFY(dialogs_.errors.isEmpty());
    QVERIFY(form_->isVisible());
}

// Supplies main with an application object and runs the private slots of TestMain. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMain)
#include "tst_main.moc"
