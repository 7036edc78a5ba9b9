#pragma once
// The main window: the slot being edited on the left with its glyph-page preview and the sample
// banner, the list of the 50 slots on the right, and the buttons that save and load the list, write
// the package and open the help; above them the menu bar with the same and more.
//
// The list itself is the document's (FontListDocument): the window shows it and changes it only
// through its commands, so every change is a step that Undo takes back.
//
// Every change of an editing control runs commitAndRender, which commits what the user changed into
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
class SpinArrows;

/// What the main window's handlers share, for the life of the window.
struct EditorState {
    int currentSlot = 1;                 ///< the slot being edited, 1..50
    qs::GameFont gameFont;               ///< the four glyph pages of the slot rendered last
    qs::GrayBitmap previewPicture;       ///< the page that the preview shows
    qs::GrayPalette grayPalette;         ///< grey level i is the colour (i, i, i)
    int bannerScroll = 0;                ///< the banner column of the sample text's first glyph
    qs::BannerPixels bannerPixels{};     ///< the banner composed last
    qs::FaceLibrary faces;
    std::vector<std::string> faceNames;  ///< the face list as faceList holds it (UTF-8)
    std::mt19937 random;                 ///< seeded from the clock at start-up; draws the package GUID
    int dpi = 96;                        ///< the screen's logical resolution, read once at start-up
    qs::SlotCheck check;                 ///< the check of the slot rendered last, its name's twins included
};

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
    /// check follow between events (see renderSlot).
    bool renderPending() const { return pendingRender_ != nullptr; }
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
    /// The pages, the preview, the page slider, the banner and the check as at start-up.
    void resetView();
    /// Keeps the commit of the controls into slot k (`before` -> `after`) as a step of the history:
    /// an edit of one field (typing into one field of one slot merges into one step), or a change
    /// of its fallback faces. An empty slot that stays empty, and a commit inside a step of several
    /// (beginEditStep), take the values without a step.
    void commitSlot(int k, const SlotContent& before, const SlotContent& after);
    /// A step made of several commits through the controls, kept as one command when it ends.
    enum class EditStep { Fit, CreateName };
    void beginEditStep(EditStep kind);
    void endEditStep();
    /// Slot k changed through the history: its row follows; the window shows the change once the
    /// step is done (showChangedSlots), unless the window made the change itself.
    void slotChanged(int k);
    /// After a step was done, undone or redone: the changed slot (the first of several) becomes
    /// current and is shown, and the changed rows are selected.
    void showChangedSlots();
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
    /// Checks the slot just rendered (with its face `raster`) and shows the result: the summary, the
    /// outlines on the preview, the details when open.
    void checkSlot(const qs::FontSlot& slot, qs::GlyphRasterizer& raster);
    /// The outlines on the preview for the page it shows.
    void markPreview();
    /// Renders `slot` (as drawn: see drawnSlot) with `options` into the pages, lets the page slider
    /// cover them, draws the page the slider picks onto the preview, checks the slot and runs the
    /// banner once. Stores nothing.
    ///
    /// A slot of more than kGlyphsRenderedAtOnce characters draws only the page the slider picks at
    /// once (the others black, without rectangles) and shows it; the other pages, the check and the
    /// game view follow between events, a slice at a time (continueRender), so the window answers
    /// meanwhile. A new render, of this slot or another, drops what an earlier one left undone.
    void renderSlot(const qs::FontSlot& slot, const qs::SlotOptions& options);
    /// A slice of the pending render: pages until the slice's time is up, then the check.
    void continueRender();
    /// The values the controls hold, as a slot (the face: the selected entry's face, or "Arial").
    qs::FontSlot slotFromControls() const;
    /// The stored slot as it is drawn: SlotAsDrawn with its face as the face list spells it and the
    /// preview's size for a page size without pixels.
    qs::FontSlot drawnSlot(const qs::FontSlot& stored, const qs::SlotOptions& options) const;
    /// The face of the face list's selected entry (UTF-8 as a QString), "Arial" when none is selected.
    QString selectedFace() const;
    /// Selects the slot's face in the face list. A filled slot's face that is not installed gets an
    /// entry of its own at the top, "FACE (not installed: drawn with FAMILY)", for as long as the
    /// slot is current; an empty slot's unlisted face leaves the selection as it was. A slot drawn
    /// from a BMFont gets the entry "FILE.fnt (BMFont)" instead.
    void showFace(const qs::FontSlot& slot, const qs::SlotOptions& options);
    /// The line step spinner's range: 16..256 in a .qfl list (up to the page height the page list
    /// shows on pages above 256) or with options, 16..128 otherwise, and 16..256 when `storedStep`
    /// (a step the slot holds) is above 128.
    qs::SpinRange lineStepRange(const qs::SlotOptions& options, std::int32_t storedStep) const;
    /// True when the list last opened or saved is a .qfl list.
    bool listIsQfl() const;
    /// OK in the family dialog: its request, filled (fillFamily), or why its sizes cannot be read.
    void familyAccepted();
    /// The kind of the list last opened or saved.
    qs::FontListFormat listFormat() const;
    /// Gives the size spinner and the page lists the ranges of the list's kind: sizes up to 200 and
    /// pages up to 2048 in a .qfl list, up to 100 and 256 in a .utfl list. Commits nothing.
    void showListRanges();
    /// The page lists' item for a page side: SizeIndex among the sizes the list's kind holds.
    int pageListIndex(std::int32_t size) const;
    /// How Fit may choose characters per page for a slot with `options`: fewer only where they are
    /// kept (a .qfl list, or a slot already using options only a .qfl list keeps).
    qs::PerPageFit perPageFit(const qs::SlotOptions& options) const;
    /// Every control back at its first value, without committing anything (a list was loaded).
    void resetControls();
    /// Saves the list to `file` (a .utfl that would lose settings asks first); true when written.
    bool saveFontListTo(const QString& file);
    /// A change in the options panel: the line step's range follows the options (a step past it is
    /// set to its top through the spinner, which commits), then commitAndRender.
    void slotOptionsChanged();
    /// "NAME.utfl - Wrenfold Quillstone" once a list was opened or saved, with a leading * while
    /// there are unsaved edits.
    void updateCaption();
    void buildControls();
    void connectEvents();
    /// Writes the row form of slot k into columns 1..8 of grid row k.
    void fillRow(int k);
    /// The sample text as UTF-8: the banner draws it as the game draws typed text.
    std::string bannerText() const;
    /// Sizes the preview picture (a side outside 1..4096 gives it no pixels) and lets the view follow.
    void sizePreview(int width, int height);

    std::unique_ptr<EditorState> state_;
    FontListDocument* document_ = nullptr;
    JobRunner* jobs_ = nullptr;
    bool committing_ = false;  ///< true while the window keeps its own commit: it shows it already
    struct PendingStep {
        EditStep kind;
        int slot;
        SlotContent before;
    };
    std::optional<PendingStep> editStep_;  ///< the step of several commits under way, if any
    std::vector<int> changedSlots_;        ///< the slots the step being done changed
    GameViewWindow* gameView_ = nullptr;  ///< made on first use; a child window of this one
    FamilyDialog* familyDialog_ = nullptr;  ///< made on first use
    QPlainTextEdit* checkDetails_ = nullptr;  ///< the findings window, made on first use
    HelpWindow* help_ = nullptr;
    BannerPanel* bannerPanel_ = nullptr;
    PagePanel* pagePanel_ = nullptr;
    bool bannerShown_ = true;  ///< false while a composed banner waits for its paint
    bool selecting_ = false;   ///< true while a slot is loaded into the controls: nothing is committed
    /// The current slot as the controls showed it when it was selected or last committed, with its
    /// options: a commit writes only the values that differ from these.
    qs::FontSlot shownSlot_;
    qs::SlotOptions shownOptions_;
    QString shownFace_;  ///< the face list's face then (UTF-8 as a QString)
    QListWidgetItem* missingFaceItem_ = nullptr;  ///< the entry of a face that is not installed (or of
                                                  ///< the slot's BMFont), or null
    struct PendingRender;
    std::unique_ptr<PendingRender> pendingRender_;  ///< what the last render left for later, or null
    std::shared_ptr<qs::GlyphRasterizer> drawnRaster_;  ///< what drew the slot rendered last: which face draws a code
    QTimer* renderTimer_ = nullptr;                 ///< runs continueRender while a render is pending
};
