#pragma once
// The main window: the slot being edited on the left with its glyph-page preview and the sample
// banner, the list of the 50 slots on the right, and the buttons that save and load the list, write
// the package and open the help; above them the menu bar with the same and more.
//
// The list itself is the document's (FontListDocument): the window shows it and changes it only
// through its commands, so every change is a step that Undo takes back.
//
// The editing controls are the SlotEditor's, the drawing of the slot the SlotPreview's; the window builds
// them and the menu bar and wires them. Every change of an editing control runs commitAndRender, which commits what the user changed into
// the current slot and its grid row and redraws the glyph pages, the preview and the banner.
// Selecting a row loads a slot into the controls and draws it; it changes nothing in the slot, so a
// list that is only looked at stays as it was loaded.

#include "check/Family.h"
#include "check/Fit.h"
#include "check/SlotCheck.h"
#include "canvas/Banner.h"
#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"
#include "glyphs/GrayBitmap.h"
#include "slots/FontListFile.h"
#include "slots/FontSlots.h"
#include "slots/SlotRules.h"

#include "EditorMenus.h"
#include "EditorState.h"
#include "FontListDocument.h"

#include <QWidget>

#include <optional>

#include <random>
#include <string>
#include <vector>

class BannerPanel;
class FamilyDialog;
class PagePanel;
class QGroupBox;
class QLabel;
class QListWidgetItem;
class QPainter;
class QPushButton;
class QScrollArea;
class QMenuBar;
class QSplitter;
class QTimer;
class GameViewWindow;
class QCheckBox;
class ReplaceFontsWindow;
class QPlainTextEdit;
class HelpWindow;
class JobRunner;
class LabeledGrid;
class LimitedEdit;
class PaintSurface;
class PickCombo;
class PickList;
class PickSlider;
class PictureView;
class SlotOptionsPanel;
class SlotEditor;
class SlotPreview;
class SpinArrows;

class MainWindow : public QWidget {
    Q_OBJECT

public:
    /// Builds the window with every control in its panel, runs initialize, and opens where the window
    /// was left last time (or at its first place), inside the screen's available area.
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    /// The help window that the Help button shows (not owned).
    void setHelpWindow(HelpWindow* help) { help_ = help; }

    const EditorState& state() const { return *state_; }
    /// The font list being edited: the slots, their file and the history of changes.
    FontListDocument& document() const { return *document_; }
    /// Runs the window's long jobs (package, BMFont export) off its thread.
    JobRunner& jobs() const { return *jobs_; }
    /// The game view, or null before "Game View" was first pressed.
    GameViewWindow* gameView() const { return gameView_; }

    // Handlers, run by the controls' events (and by tests, as a user's actions would).

    /// Seeds the generator, fills faceList with the installed faces and sets up the game font.
    void initialize();
    /// Commits the controls into the current slot, its options and its grid row, and renders it
    /// (renderSlot). Into a filled slot only the values the user changed since it was selected go;
    /// a slot without a name takes all of them. Every editing control runs it on a change: the name,
    /// the three font spinners' edits, the face list, the line step, the page slider (the size lists
    /// through pageSizeChanged, the options panel through slotOptionsChanged). While a slot is being
    /// loaded into the controls it does nothing.
    void commitAndRender();
    /// The change event of both size lists: sizes the preview from them, then commitAndRender.
    void pageSizeChanged();
    /// Makes slot `row` current and loads it into the controls (rows outside 1..50 do nothing);
    /// a filled slot is rendered as stored. Nothing is committed: the slot and the list's changed
    /// state stay as they were. The grid runs it before it moves its selection; the save and the
    /// list load run it directly, and the grid's highlighted row stays then.
    void selectSlot(int row);
    /// "Create Name": the selected face's name without its spaces into fontNameEdit.
    void createNameFromFace();
    /// "Save UTX Fonts".
    void savePackage();
    /// "Save" (Ctrl+S): the list to the file it was opened from or saved to, without a dialog; a
    /// list without a file asks where, as saveFontList. True when written.
    bool saveOpenFontList();
    /// "Clear Slot": the current slot emptied, every value and option with it, as one step.
    void clearCurrentSlot();
    /// "Save Font List" and "Save As...", as .utfl or .qfl (a .utfl that would lose settings asks first: see
    /// fontListSaveTarget). True when the list was written (not cancelled, not failed).
    bool saveFontList();
    /// "Load Font List", a .utfl or a .qfl. With unsaved edits it asks first ("Save changes to the
    /// font list?"); a file that cannot be read changes nothing and says nothing; a file whose content
    /// is refused changes nothing and shows why.
    void loadFontList();
    /// Opens a font list from outside the window (the command line, a dropped file) as "Load Font
    /// List" would, asking first about unsaved edits; a file that cannot be read shows the error box
    /// with the reason. True when the list was loaded.
    bool openFontList(const QString& file);
    /// "Import BMFont...": asks for a .fnt and makes the current slot draw its glyphs from it
    /// (importBmFont).
    void importBmFontDialog();
    /// Makes the current slot draw its glyphs from the BMFont `file`: the font is read first (a font
    /// that cannot be read or is refused shows why and changes nothing), then only the slot's source
    /// changes: the path (relative to the list's folder once the list has a file), the font's
    /// characters, no face and no size. An empty slot is first filled from the controls, as any
    /// commit fills it. The face list then shows the file at its top. True when imported.
    bool importBmFont(const QString& file);
    /// "Export BMFont..." (the File menu and the slot list's context menu): asks where (beside the
    /// list, else in the game's Textures folder) and writes the current slot's font, as the package
    /// would hold it, as a BMFont (see writeBmFontExport), off the window's thread (jobs()). An
    /// empty slot has no font: it says so and writes nothing.
    void exportBmFont();
    /// "Replace Game Fonts...": shows the window that replaces the fonts of the game's own packages,
    /// made on first use in the game's Textures folder (found as "Save UTX Fonts" finds it).
    void showReplaceFonts();
    /// That window, or null before it was first shown.
    ReplaceFontsWindow* replaceFontsWindow() const { return replaceFonts_; }
    /// "Help".
    void showHelp();
    /// "Game View": shows the window that draws the current slot as the game's canvas does.
    void showGameView();
    /// "Fit": sets the offset, line step and page size that Fit finds for the current slot through
    /// the controls, as if the user had set them (the slot, its row, the pages and the banner
    /// follow). When nothing fits, says so and names the largest size that would, changing nothing.
    void fitCurrentSlot();
    /// "Family...": opens the family dialog, its face and first slot from the current slot; OK fills
    /// the family (fillFamily).
    void showFamilyDialog();
    /// The family dialog, or null before "Family..." was first pressed.
    FamilyDialog* familyDialog() const { return familyDialog_; }
    /// Fills the slots of `request` through FillFamily (sizes within the list's range, Fit choosing
    /// characters per page as the Fit button does), refills their rows, marks the list changed and
    /// selects the new slots in the grid, the first one current. A refusal changes nothing and is
    /// shown; slots whose check still fails are named once they are filled. True when filled.
    bool fillFamily(qs::FamilyRequest request);
    /// "Details...": shows every finding of the current slot's check, kept up to date while open.
    void showCheckDetails();
    /// The check's findings as lines: "error: SENTENCE (codes ...)"; for a slot with fallback
    /// faces, then the characters each face draws (FaceSharesLine).
    QStringList checkLines() const;
    /// One step of the banner: moves it 5 pixels, composes it from the game font and the text of
    /// sampleEdit, and shows it in banner.
    void stepBanner();
    /// True while the render of a slot with many characters is not done: its other pages and its
    /// check follow between events (see SlotPreview).
    bool renderPending() const;
    /// Does at once what the render of the current slot left for later: every page drawn, the slot
    /// checked. Nothing when no render is pending.
    void finishRender();

    // Controls. Each keeps its name from the window's first layout as its Qt object name
    // ("Edit4", "UpDown2", ...), which automation and tests look it up by.
    QLabel* fontNameLabel = nullptr;
    LimitedEdit* fontNameEdit = nullptr;
    QPushButton* createNameButton = nullptr;
    QGroupBox* fontBox = nullptr;
    QLabel* sizeLabel = nullptr;
    LimitedEdit* sizeEdit = nullptr;
    SpinArrows* sizeSpin = nullptr;
    QLabel* offsetLabel = nullptr;
    LimitedEdit* offsetEdit = nullptr;
    SpinArrows* offsetSpin = nullptr;
    QLabel* spaceLabel = nullptr;
    LimitedEdit* spaceEdit = nullptr;
    SpinArrows* spaceSpin = nullptr;
    QLabel* faceLabel = nullptr;
    PickList* faceList = nullptr;
    QPushButton* importBmFontButton = nullptr;
    QGroupBox* pageBox = nullptr;
    QLabel* pageWidthLabel = nullptr;
    PickCombo* pageWidthList = nullptr;
    QLabel* pageHeightLabel = nullptr;
    PickCombo* pageHeightList = nullptr;
    QLabel* lineStepLabel = nullptr;
    LimitedEdit* lineStepEdit = nullptr;
    SpinArrows* lineStepSpin = nullptr;
    PickSlider* pageSlider = nullptr;      ///< the page the preview shows: 0..pageCount - 1 of the slot
    QLabel* previewLabel = nullptr;
    QScrollArea* previewScroll = nullptr;
    PictureView* preview = nullptr;
    LabeledGrid* slotGrid = nullptr;
    QPushButton* loadListButton = nullptr;
    QPushButton* saveListButton = nullptr;
    QPushButton* savePackageButton = nullptr;
    QPushButton* helpButton = nullptr;
    QPushButton* gameViewButton = nullptr;
    QPushButton* familyButton = nullptr;
    QLabel* checkSummary = nullptr;        ///< the check of the current slot in one line
    QPushButton* fitButton = nullptr;
    QPushButton* checkDetailsButton = nullptr;
    QCheckBox* outlineCheck = nullptr;     ///< outline the preview's glyphs the check concerns
    QCheckBox* markFallbackCheck = nullptr;  ///< tint the preview's glyphs a fallback face draws
    QLabel* sampleLabel = nullptr;
    LimitedEdit* sampleEdit = nullptr;
    PaintSurface* banner = nullptr;
    QTimer* bannerTimer = nullptr;
    SlotOptionsPanel* slotOptions = nullptr;  ///< the current slot's options; a change runs commitAndRender
    QSplitter* sideSplitter = nullptr;  ///< the editing side | the slot list and the check
    QSplitter* editSplitter = nullptr;  ///< the name, face and pages over the banner and the options
    QMenuBar* menuBar = nullptr;
    QLabel* jobStatus = nullptr;        ///< says what the last long job did
    EditorActions actions;              ///< the menu bar's actions

protected:
    /// Closing the window with unsaved edits asks first; Cancel, or a save that fails or is
    /// cancelled, keeps the window open.
    void closeEvent(QCloseEvent* event) override;
    /// One dropped .utfl or .qfl file is opened as openFontList does.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    /// Loads `file` into the document (which then says the list was replaced: showReplacedList);
    /// on success the file heads the recent files and the load's warnings, if any, are shown.
    qs::LoadStatus readFontList(const QString& file);
    /// A list was loaded: everything on screen starts afresh for it (the controls, the pages, the
    /// preview, the banner, the check), the rows are refilled and the current slot selected again.
    void showReplacedList();
    /// The file heads "Open Recent" (at most kRecentFiles, kept in the settings).
    void rememberRecentFile(const QString& file);
    /// Fills "Open Recent" from the settings.
    void fillRecentMenu();
    void buildMenus();
    /// Says, at the menu bar's end, what a long job did.
    void tellJobDone(const QString& text);
    /// With unsaved edits, asks whether to save them: true when the caller may go on (saved, or
    /// discarded), false for Cancel or a save that did not happen.
    bool settleUnsavedEdits();
    /// Where the font list dialogs open: the folder of the list last opened or saved, else the
    /// program's folder.
    QString listFolder() const;
    /// OK in the family dialog: its request, filled (fillFamily), or why its sizes cannot be read.
    void familyAccepted();
    /// Saves the list to `file` (a .utfl that would lose settings asks first); true when written.
    bool saveFontListTo(const QString& file);
    /// "NAME.utfl - Wrenfold Quillstone" once a list was opened or saved, with a leading * while
    /// there are unsaved edits.
    void updateCaption();
    void buildControls();
    void connectEvents();

    std::unique_ptr<EditorState> state_;
    FontListDocument* document_ = nullptr;
    JobRunner* jobs_ = nullptr;
    SlotPreview* slotPreview_ = nullptr;  ///< draws the current slot: pages, preview, check, banner
    SlotEditor* slotEditor_ = nullptr;    ///< the current slot in the editing controls
    GameViewWindow* gameView_ = nullptr;  ///< made on first use; a child window of this one
    FamilyDialog* familyDialog_ = nullptr;  ///< made on first use
    ReplaceFontsWindow* replaceFonts_ = nullptr;  ///< made on first use
    HelpWindow* help_ = nullptr;
    BannerPanel* bannerPanel_ = nullptr;
    PagePanel* pagePanel_ = nullptr;
};
