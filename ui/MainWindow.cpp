/*
 * Ties the font list document, the slot editor, the preview and the job runner together in one
 * window. Panels supply the controls, and most editing goes straight to SlotEditor and
 * SlotPreview, which share the window's EditorState and the document's slot table. The window
 * itself handles files: opening, saving and dropping lists, asking about unsaved edits, and
 * exporting. Writing a package or a BMFont runs as a job on another thread, with the editing
 * controls disabled meanwhile; a package save calls back to the window's thread to select and
 * render each slot. Actions that replace the list first pass settleUnsavedEdits.
 */
#include "MainWindow.h"

#include "BmFontExportDialog.h"
#include "Controls.h"
#include "Dialogs.h"
#include "EditorPanels.h"
#include "FamilyDialog.h"
#include "GameFolder.h"
#include "GameViewWindow.h"
#include "HelpWindow.h"
#include "JobRunner.h"
#include "Platform.h"
#include "LabeledGrid.h"
#include "ReplaceFontsWindow.h"
#include "SlotCommands.h"
#include "SlotEditor.h"
#include "SlotOptionsPanel.h"
#include "SlotPreview.h"
#include "TextConversions.h"
#include "WindowPlacement.h"

#include "glyphs/BmFontGlyphs.h"
#include "io/Utf8Path.h"
#include "glyphs/CodePage.h"
#include "glyphs/GlyphRenderer.h"
#include "check/Fit.h"
#include "check/PageCost.h"
#include "package/Assembly.h"
#include "slots/FontListFile.h"
#include "slots/SlotRules.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QMimeData>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidgetItem>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSettings>
#include <QUndoStack>
#include <QScopedValueRollback>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>

namespace {

// A splitter of `first` and `second` named `name`, whose parts never collapse; the part `growing`
// (0 or 1) takes what the window gains or loses.
QSplitter* splitBetween(Qt::Orientation orientation, const char* name, QWidget* first, QWidget* second, int growing,
                        QWidget* parent)
{
    auto* splitter = new QSplitter(orientation, parent);
    splitter->setObjectName(QString::fromLatin1(name));
    splitter->setHandleWidth(6);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(first);
    splitter->addWidget(second);
    // The stretch factors go by the part's index in the splitter, so they can only be set after
    // both widgets were added. Only the part with factor 1 follows a change of the window's size;
    // the other keeps its own.
    splitter->setStretchFactor(0, growing == 0 ? 1 : 0);
    splitter->setStretchFactor(1, growing == 1 ? 1 : 0);
    return splitter;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent), state_(std::make_unique<EditorState>()), document_(new FontListDocument(this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setAcceptDrops(true);
    setFont(windowFont(11));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        state_->dpi = static_cast<int>(std::lround(screen->logicalDotsPerInch()));
    // buildControls makes the panels, the actions and the helper objects that the next two calls
    // connect, so it comes first. initialize then fills the controls, and the placement is
    // restored last, when both splitters exist.
    buildControls();
    buildMenus();
    connectEvents();
    initialize();
    // 1160 x 580 at (58, 331) where that fits the screen; afterwards where the user left it.
    WindowPlacement placement(QStringLiteral("Windows/Main"), QRect(58, 331, 1160, 580));
    placement.addSplitter(sideSplitter);
    placement.addSplitter(editSplitter);
    placement.restore(this);
    placement.saveOnHide(this);
}

// Qt deletes child objects in the base class destructor, after members such as state_ are gone.
// slotPreview_ works on state_, so it is deleted by hand while the state is still there.
MainWindow::~MainWindow()
{
    // A job's work may wait for this window's thread: it ends before the window goes.
    jobs_->cancel();
    jobs_->waitForDone();
    // What the preview holds of the faces goes before the faces themselves (state_).
    delete slotPreview_;
    slotPreview_ = nullptr;
}

// Assembles the panels from the inside out, then copies their control pointers into the window's
// members, and finally makes SlotPreview and SlotEditor, which work on those controls.
// connectEvents and buildMenus depend on these members being set.
void MainWindow::buildControls()
{
    // Left, the slot being edited: its name and face beside its pages, over the banner and the
    // options; right, the slot list over the check. Splitters share the room between them. Every
    // part is made in the window, so that it measures its texts in the window's font.
    auto* fontPanel = new FontPanel(this);
    auto* pagePanel = new PagePanel(this);
    pagePanel_ = pagePanel;
    auto* editing = new QWidget(this);
    auto* editingRow = new QHBoxLayout(editing);
    editingRow->setContentsMargins(0, 0, 0, 0);
    editingRow->setSpacing(7);
    editingRow->addWidget(fontPanel);
    editingRow->addWidget(pagePanel, 1);

    bannerPanel_ = new BannerPanel(this);
    slotOptions = new SlotOptionsPanel(this);
    slotOptions->setObjectName(QStringLiteral("SlotOptions"));
    auto* sample = new QWidget(this);
    auto* sampleColumn = new QVBoxLayout(sample);
    sampleColumn->setContentsMargins(0, 3, 0, 8);
    sampleColumn->setSpacing(5);
    sampleColumn->addWidget(bannerPanel_, 1);
    sampleColumn->addWidget(slotOptions);

    editSplitter = splitBetween(Qt::Vertical, "EditSplitter", editing, sample, 0, this);

    auto* slotList = new SlotListPanel(this);
    auto* checkPanel = new CheckPanel(this);
    auto* listing = new QWidget(this);
    auto* listingColumn = new QVBoxLayout(listing);
    listingColumn->setContentsMargins(1, 10, 15, 0);
    listingColumn->setSpacing(7);
    listingColumn->addWidget(slotList, 1);
    listingColumn->addWidget(checkPanel);
    // Room under the check's buttons at the first size, given up first when the window is made smaller.
    listingColumn->addSpacerItem(new QSpacerItem(0, 29, QSizePolicy::Minimum, QSizePolicy::Preferred));

    sideSplitter = splitBetween(Qt::Horizontal, "SideSplitter", editSplitter, listing, 1, this);

    auto* window = new QHBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->addWidget(sideSplitter);
    // Made before makeEditorMenus, which is handed the whole set of actions. Its parent is the
    // grid because it also appears in the grid's context menu.
    actions.exportBmFont = new QAction(QStringLiteral("Export BMFont..."), slotList->grid);
    actions.exportBmFont->setObjectName(QStringLiteral("ExportBmFontAction"));
    menuBar = makeEditorMenus(this, document_->undoStack(), actions);
    window->setMenuBar(menuBar);
    // What the last long job did, at the menu bar's right end.
    jobStatus = new QLabel(menuBar);
    jobStatus->setObjectName(QStringLiteral("JobStatus"));
    jobStatus->setContentsMargins(0, 0, 8, 0);
    menuBar->setCornerWidget(jobStatus, Qt::TopRightCorner);
    jobs_ = new JobRunner(this);
    // While a job works on the list and the pages, they are not edited: the window paints, and the
    // job's dialog answers.
    connect(jobs_, &JobRunner::busyChanged, this, [this](bool busy) {
        // Disabling the outer splitter disables the widgets inside it as well, so this one call
        // covers the panels. Separate windows, such as the one for replacing fonts, are not
        // covered and have to ask jobs_->busy() themselves.
        sideSplitter->setEnabled(!busy);
        // Below, QWidget::actions() is written out in full because the member `actions` hides the
        // function of the same name.
        menuBar->setEnabled(!busy);
        // Nor do the menu's keys change anything meanwhile (Ctrl+Z would change the list under a save).
        for (QAction* action : QWidget::actions())
            action->setEnabled(!busy);
        // The loop above has just enabled every action of the window, so undo and redo go back to
        // what the stack allows. With an empty stack, for example, both have to be greyed again.
        if (!busy) {
            actions.undo->setEnabled(document_->undoStack()->canUndo());
            actions.redo->setEnabled(document_->undoStack()->canRedo());
        }
        // The result of the previous job disappears when the next one starts, so the label does
        // not describe a job that is over while another runs.
        if (busy)
            jobStatus->clear();
    });

    // From here on the members are second names for controls that stay in their panels. A control
    // moved to another panel only needs its line here changed.
    fontNameLabel = fontPanel->nameLabel;
    fontNameEdit = fontPanel->nameEdit;
    createNameButton = fontPanel->createNameButton;
    fontBox = fontPanel->box;
    sizeLabel = fontPanel->sizeLabel;
    sizeEdit = fontPanel->sizeEdit;
    sizeSpin = fontPanel->sizeSpin;
    offsetLabel = fontPanel->offsetLabel;
    offsetEdit = fontPanel->offsetEdit;
    offsetSpin = fontPanel->offsetSpin;
    spaceLabel = fontPanel->spaceLabel;
    spaceEdit = fontPanel->spaceEdit;
    spaceSpin = fontPanel->spaceSpin;
    faceLabel = fontPanel->faceLabel;
    faceList = fontPanel->faceList;
    importBmFontButton = fontPanel->importBmFontButton;

    pageBox = pagePanel->box;
    pageWidthLabel = pagePanel->widthLabel;
    pageWidthList = pagePanel->widthList;
    pageHeightLabel = pagePanel->heightLabel;
    pageHeightList = pagePanel->heightList;
    lineStepLabel = pagePanel->lineStepLabel;
    lineStepEdit = pagePanel->lineStepEdit;
    lineStepSpin = pagePanel->lineStepSpin;
    pageSlider = pagePanel->pageSlider;
    previewLabel = pagePanel->previewLabel;
    previewScroll = pagePanel->previewScroll;
    preview = pagePanel->preview;

    slotGrid = slotList->grid;
    loadListButton = slotList->loadListButton;
    saveListButton = slotList->saveListButton;
    savePackageButton = slotList->savePackageButton;
    helpButton = slotList->helpButton;
    gameViewButton = slotList->gameViewButton;

    checkSummary = checkPanel->summary;
    outlineCheck = checkPanel->outlineCheck;
    markFallbackCheck = checkPanel->markFallbackCheck;
    fitButton = checkPanel->fitButton;
    checkDetailsButton = checkPanel->detailsButton;
    familyButton = checkPanel->familyButton;

    sampleLabel = bannerPanel_->sampleLabel;
    sampleEdit = bannerPanel_->sampleEdit;
    banner = bannerPanel_->banner;
    // The order is fixed by what each one is given: SlotEditor takes slotPreview_ and slotGrid, so
    // both must be set before it. Both objects keep working on state_ and document_, which the
    // constructor made before this method ran.
    slotPreview_ = new SlotPreview(state_.get(), document_, pagePanel, checkPanel, bannerPanel_, this);
    slotEditor_ = new SlotEditor(state_.get(), document_, slotPreview_, fontPanel, pagePanel, slotOptions, slotGrid, this);
    bannerTimer = new QTimer(this);
    bannerTimer->setObjectName(QStringLiteral("Timer1"));
    bannerTimer->setInterval(100);
}

void MainWindow::connectEvents()
{
    connect(createNameButton, &QPushButton::clicked, slotEditor_, &SlotEditor::createNameFromFace);
    connect(importBmFontButton, &QPushButton::clicked, this, &MainWindow::importBmFontDialog);
    connect(savePackageButton, &QPushButton::clicked, this, &MainWindow::savePackage);
    connect(saveListButton, &QPushButton::clicked, this, &MainWindow::saveFontList);
    connect(loadListButton, &QPushButton::clicked, this, &MainWindow::loadFontList);
    connect(helpButton, &QPushButton::clicked, this, &MainWindow::showHelp);
    connect(gameViewButton, &QPushButton::clicked, this, &MainWindow::showGameView);
    connect(fitButton, &QPushButton::clicked, slotEditor_, &SlotEditor::fitCurrentSlot);
    connect(familyButton, &QPushButton::clicked, this, &MainWindow::showFamilyDialog);
    // With the ActionsContextMenu policy Qt builds the right-click menu from the actions added to
    // the widget, in the order they were added. These are the same action objects that the menus
    // use, so a disabled entry is greyed in both places.
    slotGrid->addAction(actions.exportBmFont);
    slotGrid->addAction(actions.clearSlot);
    slotGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(actions.exportBmFont, &QAction::triggered, this, &MainWindow::exportBmFont);
    connect(bannerTimer, &QTimer::timeout, slotPreview_, &SlotPreview::stepBanner);
    // Only a .qfl list keeps the characters per page: there the list offers the counts that fit.
    connect(slotPreview_, &SlotPreview::slotChecked, this,
            [this](int slotNumber, const qs::FontSlot& slot, qs::GlyphRasterizer& raster) {
                // The slot number comes with the signal, so the options looked up belong to the
                // slot that was checked. For a .utfl list the offered counts are left alone.
                if (document_->isQfl())
                    slotOptions->setFittingCounts(qs::PerPageThatFit(slot, raster, document_->table().Options(slotNumber)));
            });
}

void MainWindow::buildMenus()
{
    // Each menu entry does what its button does; the buttons stay.
    connect(actions.open, &QAction::triggered, this, &MainWindow::loadFontList);
    // The entries are built each time the menu is about to open, so nothing else has to keep them
    // up to date when a list is loaded or saved.
    connect(actions.recentMenu, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    connect(actions.save, &QAction::triggered, this, &MainWindow::saveOpenFontList);
    connect(actions.saveAs, &QAction::triggered, this, &MainWindow::saveFontList);
    connect(actions.savePackage, &QAction::triggered, this, &MainWindow::savePackage);
    connect(actions.replaceFonts, &QAction::triggered, this, &MainWindow::showReplaceFonts);
    connect(actions.importBmFont, &QAction::triggered, this, &MainWindow::importBmFontDialog);
    connect(actions.quit, &QAction::triggered, this, &QWidget::close);
    connect(actions.createName, &QAction::triggered, slotEditor_, &SlotEditor::createNameFromFace);
    connect(actions.fit, &QAction::triggered, slotEditor_, &SlotEditor::fitCurrentSlot);
    connect(actions.family, &QAction::triggered, this, &MainWindow::showFamilyDialog);
    connect(actions.clearSlot, &QAction::triggered, slotEditor_, &SlotEditor::clearCurrentSlot);
    connect(actions.gameView, &QAction::triggered, this, &MainWindow::showGameView);
    // Entry 0 of the zoom list is "fit", and the entries after it are the fixed zooms. No
    // selection (-1) counts as 0, so zooming in from there or from "fit" picks entry 1, and from
    // entry 2 it picks entry 3.
    connect(actions.zoomIn, &QAction::triggered, this,
            [this] { pagePanel_->pickZoom(std::max(pagePanel_->zoomList->currentIndex(), 0) + 1); });
    // Zooming out stops at entry 1 and does not fall back to "fit": from 3 it goes to 2, from 1 it
    // stays at 1, and from "fit" (0) it goes to 1.
    connect(actions.zoomOut, &QAction::triggered, this,
            [this] { pagePanel_->pickZoom(std::max(pagePanel_->zoomList->currentIndex() - 1, 1)); });
    connect(actions.zoomToFit, &QAction::triggered, this, [this] { pagePanel_->pickZoom(0); });
    connect(actions.help, &QAction::triggered, this, &MainWindow::showHelp);

    connect(document_, &FontListDocument::listReplaced, this, &MainWindow::showReplacedList);
    connect(document_, &FontListDocument::modifiedChanged, this, &MainWindow::updateCaption);
    connect(document_, &FontListDocument::fileChanged, this, &MainWindow::updateCaption);
}




namespace {

// With at most eight entries the number in front of each one stays a single digit, which
// fillRecentMenu uses as its keyboard key.
constexpr int kRecentFiles = 8;
const QString kRecentFilesKey = QStringLiteral("RecentFiles");

}  // namespace

// Removing the path before putting it in front moves a known list to the top without a duplicate.
// With eight stored, a new path makes nine and the oldest is dropped. Paths are made absolute
// first, so that one file is not kept both as a relative and as a full path.
void MainWindow::rememberRecentFile(const QString& file)
{
    QSettings settings(kSettingsOrganisation, kSettingsApplication);
    QStringList files = settings.value(kRecentFilesKey).toStringList();
    const QString path = QFileInfo(file).absoluteFilePath();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kRecentFiles)
        files.removeLast();
    settings.setValue(kRecentFilesKey, files);
}

void MainWindow::fillRecentMenu()
{
    actions.recentMenu->clear();
    const QStringList files = QSettings(kSettingsOrganisation, kSettingsApplication).value(kRecentFilesKey).toStringList();
    for (int i = 0; i < files.size(); ++i) {
        const QString file = files[i];
        // The number is filled in first and the file name last, so a percent sign in the name is
        // not taken for a placeholder.
        QAction* entry = actions.recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(file).fileName()));
        entry->setToolTip(file);
        entry->setStatusTip(file);
        // The path is captured by value and not by index: opening a list reorders the stored
        // paths, so the same index could then mean another file.
        connect(entry, &QAction::triggered, this, [this, file] { openFontList(file); });
    }
    // A disabled line stands in when there are no entries, so that the menu still has something to
    // show.
    if (files.isEmpty())
        actions.recentMenu->addAction(QStringLiteral("No recent lists"))->setEnabled(false);
}


void MainWindow::initialize()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // The generator uses 32 bits of the seed, and the XOR mixes the upper half of the tick count
    // into them. savePackage later draws from this generator.
    state_->random.seed(static_cast<std::mt19937::result_type>(ticks ^ (ticks >> 32)));

    state_->faceNames = state_->faces.FaceList();
    for (const std::string& face : state_->faceNames)
        faceList->addItem(QString::fromStdString(face));
    // No face is selected at the start; showFamilyDialog has a branch of its own for this case.
    faceList->selectRow(-1);
    slotOptions->setInstalledFaces(state_->faceNames);

    // The pages must be set up before showPageCodes reads them and before the timer starts the
    // banner, which is drawn from the same glyphs.
    qs::InitGameFont(state_->gameFont, state_->previewPicture, state_->grayPalette);
    preview->pictureChanged();
    pagePanel_->showPageCodes(state_->gameFont);
    bannerTimer->start();
}























// The window is made on first use and then kept, so what the user set in it is still there the
// next time. Showing alone would not bring an open but covered window to the front, which is why
// raise and activateWindow follow.
void MainWindow::showReplaceFonts()
{
    if (replaceFonts_ == nullptr) {
        replaceFonts_ = new ReplaceFontsWindow(state_->faceNames, this);
        // Nothing opens a list under a job that works on this one (a save).
        connect(replaceFonts_, &ReplaceFontsWindow::openListRequested, this, [this](const QString& file) {
            if (jobs_->busy())
                currentDialogs().warning(this, QString::fromLatin1(kCaption),
                                         QStringLiteral("Open %1 once the job under way is done.").arg(file));
            else
                openFontList(file);
        });
        replaceFonts_->setTexturesFolder(texturesFolder(gameFolder()));
    }
    replaceFonts_->show();
    replaceFonts_->raise();
    replaceFonts_->activateWindow();
}

// Works in three stages: questions and checks on the window's thread, the job that builds and
// writes the package, and a closing function that reports the result. The method itself only
// starts the job, so whatever the later stages need is captured by value or held in a shared
// pointer.
void MainWindow::savePackage()
{
    // Only one job runs at a time, because a second one would use the same pages and the same slot
    // selection.
    if (jobs_->busy())
        return;
    FileDialogRequest request;
    request.title = QStringLiteral("Save Font file");
    request.folder = texturesFolder(gameFolder());
    request.fileName = QStringLiteral("FontPack.utx");
    request.filter = QStringLiteral("Textures (*.utx)");
    request.defaultSuffix = QStringLiteral("utx");
    const QString file = currentDialogs().getSaveFileName(this, request);
    if (file.isEmpty())
        return;
    if (isGameFontPackage(file) &&
        !currentDialogs().confirm(this, QString::fromLatin1(kCaption),
                                  QStringLiteral("%1 is one of the game's own font packages: replacing it breaks "
                                                 "the game's own text. Replace it anyway?")
                                      .arg(QFileInfo(file).fileName())))
        return;

    EditorState& st = *state_;
    const qs::SlotTable& table = document_->table();
    // A slot's BMFont that cannot be read or is refused stops the save before anything is written.
    for (int k = 1; k <= qs::SlotTable::kSlotCount; ++k) {
        if (!table.Slot(k).Filled() || !table.Options(k).FromBmFont())
            continue;
        // The rasterizer that comes back is dropped; the call is made for the BmFontError it
        // throws. The first slot that fails ends the save, so the user hears of one slot at a
        // time.
        try {
            st.faces.FontForSlot(table.Slot(k), st.dpi, table.Options(k));
        } catch (const qs::BmFontError& e) {
            currentDialogs().critical(this, QString::fromLatin1(kCaption),
                                      QStringLiteral("Slot %1: %2\n\nNothing was written.").arg(k).arg(e.what()));
            return;
        }
    }
    // The bytes are put together and written off the window's thread; each slot is selected,
    // rendered and checked on the window's thread (as a click on its row does), between which the
    // window paints and answers. What the written slots lose is said afterwards. The save selects
    // the current slot once more at its end: the map keeps one line per slot.
    struct Outcome {
        std::map<int, QString> losses;
        bool fitMends = false;  // Fit would mend some of what a slot loses (as the Fit button runs it)
        qs::SaveStatus status;
    };
    // Shared because the selection runs on the window's thread, the writing on the job's thread
    // and the report after both. The last function that holds it frees it.
    auto outcome = std::make_shared<Outcome>();
    const auto selectAndRender = [this, outcome](int k) {
        EditorState& st = *state_;
        const qs::SlotTable& table = document_->table();
        // Selecting a slot can leave its rendering pending, so finish() completes it here. Without
        // that, the pages and st.check read next could still belong to the slot selected before.
        slotEditor_->selectSlot(k);
        slotPreview_->finish();
        const std::string errors = qs::ErrorMessages(st.check);
        const qs::FontSlot& slot = table.Slot(k);
        if (slot.Filled() && !errors.empty()) {
            // Assigned and not appended, so selecting a slot a second time replaces its line with
            // the same one.
            outcome->losses[k] = QStringLiteral("Slot %1 %2: %3.")
                                     .arg(k)
                                     .arg(fromCp1252(slot.Name()), QString::fromStdString(errors));
            const qs::SlotOptions& options = table.Options(k);
            const qs::FontSlot drawn = slotEditor_->drawnSlot(slot, options);
            const auto raster = st.faces.FontForSlot(drawn, st.dpi, options);
            // Once one slot is found that Fit can help, the short circuit skips FitMendsSome for
            // the rest. The flag only adds a hint to the closing message.
            outcome->fitMends = outcome->fitMends ||
                                qs::FitMendsSome(st.check, drawn, *raster, options, slotEditor_->perPageFit(options), document_->format());
        }
        return slotEditor_->textureBits();
    };
    // The progress counts selections: one per filled slot, and one more for the return to the
    // current slot. With 3 filled slots the total set in the job is 4.
    int filled = 0;
    for (int k = 1; k <= qs::SlotTable::kSlotCount; ++k)
        filled += table.Slot(k).Filled() ? 1 : 0;
    // Remembered now because each selection during the save changes st.currentSlot. SavePackage
    // gets this number so that the user ends up on the slot that was being edited.
    const int current = st.currentSlot;
    const std::filesystem::path target = toPath(file);
    jobs_->run(
        QStringLiteral("Writing %1...").arg(QFileInfo(file).fileName()),
        [this, outcome, selectAndRender, filled, current, target](JobProgress& progress) {
            EditorState& st = *state_;
            progress.setTotal(filled + 1);
            int selected = 0;
            // A selection runs on the window's thread; this thread waits for it.
            const auto selectOnWindow = [this, &progress, &selected, &selectAndRender](int k) {
                // Cancelling takes effect between two selections. The exception leaves SavePackage
                // through its own callback, and the job then ends as Cancelled.
                if (progress.cancelled())
                    throw JobCancelled{};
                qs::TextureBits bits{};
                // An exception must not escape into Qt's event loop, which is what runs the lambda
                // below. It is caught there, carried over and thrown again on the job's thread,
                // where the job runner can turn it into a failure.
                std::exception_ptr failure;
                // The lambda may use this function's locals by reference because the blocking
                // connection holds the job's thread until the lambda has returned. It also keeps
                // rendering and reading of the pages in turn. Called from the window's own thread
                // it would deadlock.
                QMetaObject::invokeMethod(
                    this,
                    [&] {
                        try {
                            bits = selectAndRender(k);
                        } catch (...) {
                            failure = std::current_exception();
                        }
                    },
                    Qt::BlockingQueuedConnection);
                if (failure)
                    std::rethrow_exception(failure);
                progress.setDone(++selected);
                return bits;
            };
            outcome->status = qs::SavePackage(target, document_->table(), current, st.gameFont, selectOnWindow,
                                              qs::LocalDayCount, [&st] { return static_cast<std::uint32_t>(st.random()); });
        },
        [this, outcome, file](JobRunner::Outcome end, const QString& error) {
            if (end == JobRunner::Outcome::Cancelled) {
                tellJobDone(QStringLiteral("Save UTX Fonts cancelled: nothing was written."));
                return;
            }
            // There are two kinds of failure: an exception in the job, whose text arrives in
            // `error`, and a status that SavePackage returned. The status means nothing after an
            // exception, so the message is picked by the kind of end.
            if (end == JobRunner::Outcome::Failed || !outcome->status) {
                currentDialogs().critical(this, QString::fromLatin1(kCaption),
                                          end == JobRunner::Outcome::Failed
                                              ? error
                                              : QString::fromStdString(outcome->status.message));
                return;
            }
            tellJobDone(QStringLiteral("%1 written.").arg(QFileInfo(file).fileName()));
            if (outcome->losses.empty())
                return;
            QStringList lines;
            // The map is ordered by slot number, so the lines appear in slot order whatever order
            // the slots were selected in.
            for (const auto& [slot, line] : outcome->losses)
                lines << line;
            currentDialogs().warning(this, QString::fromLatin1(kCaption),
                                     QStringLiteral("The package was written, but the game will lose characters of "
                                                    "these fonts%1:\n\n")
                                             .arg(outcome->fitMends ? QStringLiteral(" (Fit mends most of it)") : QString()) +
                                         lines.join(u'\n'));
        });
}

bool MainWindow::saveFontList()
{
    // Suggests .qfl when the list already is one, or when some slot has options that a .utfl file
    // cannot hold and a save would drop.
    const bool preferQfl = document_->isQfl() || !qs::OptionsLostInUtfl(document_->table()).empty();
    FileDialogRequest request = saveFontListRequest(listFolder(), preferQfl);
    if (!document_->file().isEmpty())
        request.fileName = QFileInfo(document_->file()).fileName();  // the open list's own name first
    const QString chosen = currentDialogs().getSaveFileName(this, request);
    // The result tells settleUnsavedEdits whether the edits are stored. A cancelled dialog
    // therefore has to count as not saved, or the caller would go on and replace the list.
    return !chosen.isEmpty() && saveFontListTo(chosen);
}

bool MainWindow::saveOpenFontList()
{
    return document_->file().isEmpty() ? saveFontList() : saveFontListTo(document_->file());
}

bool MainWindow::saveFontListTo(const QString& chosen)
{
    // The path written can differ from the one chosen, so only `file` is used from here on. An
    // empty path means that the save is called off, and the list keeps its unsaved edits.
    const QString file = fontListSaveTarget(this, QString::fromLatin1(kCaption), chosen, document_->table(),
                                            document_->format());
    if (file.isEmpty())
        return false;
    const qs::SaveStatus status = document_->save(file);
    if (!status) {
        currentDialogs().critical(this, QString::fromLatin1(kCaption), QString::fromStdString(status.message));
        return false;
    }
    // Reached only after a successful save, so the recent lists do not gain a path that was never
    // written.
    rememberRecentFile(file);
    slotEditor_->showListRanges();
    updateCaption();
    return true;
}

// Unsaved edits are settled before the file dialog opens, so cancelling that question leaves
// everything as it was and no file is asked for.
void MainWindow::loadFontList()
{
    if (!settleUnsavedEdits())
        return;
    const QString file = currentDialogs().getOpenFileName(this, loadFontListRequest(listFolder()));
    if (file.isEmpty())
        return;
    // A file that cannot be read leaves the table as it was, and says nothing here: the rows are
    // refilled and the current slot selected again all the same. A file whose content is refused
    // (the other format, a .qfl with an error) says why.
    const qs::LoadStatus status = readFontList(file);
    if (!status && QFileInfo(file).isReadable())
        currentDialogs().critical(this, QString::fromLatin1(kCaption), QString::fromStdString(status.message));
}

// Used where the path is already known: recent entries, dropped files and the window for replacing
// fonts. Unlike loadFontList it also reports a file that cannot be read, since a recent entry may
// name a file that has since been deleted. False means that the user cancelled or that the load
// failed.
bool MainWindow::openFontList(const QString& file)
{
    if (!settleUnsavedEdits())
        return false;
    const qs::LoadStatus status = readFontList(file);
    if (!status)
        currentDialogs().critical(this, QString::fromLatin1(kCaption), QString::fromStdString(status.message));
    return status.ok;
}

// Reports warnings of a successful load itself but leaves a failure to the caller, because
// loadFontList and openFontList differ in which failures they show.
qs::LoadStatus MainWindow::readFontList(const QString& file)
{
    // On success the document says the list was replaced (listReplaced), and the window shows it.
    const qs::LoadStatus status = document_->load(file);
    if (!status) {
        for (int k = 1; k <= qs::SlotTable::kSlotCount; ++k)
            slotEditor_->fillRow(k);
        slotEditor_->selectSlot(state_->currentSlot);
        return status;
    }
    rememberRecentFile(file);
    updateCaption();
    if (!status.warnings.empty()) {
        QStringList lines;
        for (const std::string& line : status.warnings)
            lines << QString::fromStdString(line);
        currentDialogs().warning(this, QString::fromLatin1(kCaption),
                                 QStringLiteral("%1 was loaded; some of it was ignored:\n\n%2")
                                     .arg(QFileInfo(file).fileName(), lines.join(u'\n')));
    }
    return status;
}

// The order counts: the ranges of the new list's format apply before the controls are reset to
// their start values, and the selection comes last because it loads a slot into controls that must
// be clean by then. The slot number is kept, so slot 7 of the old list is followed by slot 7 of
// the new one.
void MainWindow::showReplacedList()
{
    // Nothing of the list before stays on screen: an empty slot of this one shows the values a new
    // slot starts with, and the pages, the preview, the banner and the check start afresh.
    slotEditor_->showListRanges();
    slotEditor_->resetControls();
    slotPreview_->reset();
    for (int k = 1; k <= qs::SlotTable::kSlotCount; ++k)
        slotEditor_->fillRow(k);
    slotEditor_->selectSlot(state_->currentSlot);
}

// True means the caller may go on and drop the current list: nothing was unsaved, the edits were
// saved, or the user gave them up. Cancelling the question, cancelling the save dialog and a
// failed save all give false.
bool MainWindow::settleUnsavedEdits()
{
    if (!document_->isModified())
        return true;
    switch (currentDialogs().askToSave(this, QString::fromLatin1(kCaption),
                                       QStringLiteral("Save changes to the font list?"))) {
    case SaveChoice::Save:
        // The open list is saved to its own file; a list never saved asks where.
        return saveOpenFontList();
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

// Serves as the start folder for list and BMFont dialogs. A list that was never saved has no
// folder of its own, so the program's folder is used.
QString MainWindow::listFolder() const
{
    if (!document_->file().isEmpty())
        return QFileInfo(document_->file()).absolutePath();
    return programFolder();
}

void MainWindow::updateCaption()
{
    QString caption = QString::fromLatin1(kCaption);
    if (!document_->file().isEmpty())
        caption = QFileInfo(document_->file()).fileName() + QStringLiteral(" - ") + caption;
    // The star goes in last so that it stands before the file name: an edited Fonts.qfl shows as
    // "*Fonts.qfl - " followed by the program's title.
    if (document_->isModified())
        caption.prepend(u'*');
    setWindowTitle(caption);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A job under way ends first: what it writes is never left half made.
    jobs_->waitForDone();
    // Ignoring the event keeps the window open, which is how a cancelled question or a failed save
    // stops the program from closing with edits unsaved.
    if (settleUnsavedEdits())
        event->accept();
    else
        event->ignore();
}

namespace {

// The local font list files among dropped addresses.
QStringList droppedFontLists(const QMimeData* data)
{
    QStringList files;
    if (data == nullptr || !data->hasUrls())
        return files;
    // Other files in the same drop are passed over, so one list dragged along with a picture still
    // counts as a single list. The extension is compared without regard to case, so FONTS.UTFL is
    // accepted.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && (url.toLocalFile().endsWith(QStringLiteral(".utfl"), Qt::CaseInsensitive) ||
                                  url.toLocalFile().endsWith(QStringLiteral(".qfl"), Qt::CaseInsensitive)))
            files << url.toLocalFile();
    return files;
}

}  // namespace

// Exactly one list is needed, since the window holds one at a time. An enter event that is not
// accepted gets no drop event after it, and the pointer shows that the drop is refused.
void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (droppedFontLists(event->mimeData()).size() == 1)
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QStringList files = droppedFontLists(event->mimeData());
    if (files.size() != 1)
        return;
    // The drop is accepted before the list is opened, so it counts as taken even when the user
    // then cancels the question about unsaved edits.
    event->acceptProposedAction();
    openFontList(files.first());
}

void MainWindow::importBmFontDialog()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Import BMFont");
    request.folder = listFolder();
    request.filter = QStringLiteral("BMFont (*.fnt)");
    request.defaultSuffix = QStringLiteral("fnt");
    const QString file = currentDialogs().getOpenFileName(this, request);
    if (!file.isEmpty())
        importBmFont(file);
}


void MainWindow::showHelp()
{
    if (help_ != nullptr)
        help_->showHelp();
}

// Exports the pages as they stand in st.gameFont and does not render the slot anew, so it applies
// to the current slot only. The name is copied out of the slot before the job starts, and the job
// gets no reference to the table.
void MainWindow::exportBmFont()
{
    EditorState& st = *state_;
    const qs::FontSlot& slot = document_->table().Slot(st.currentSlot);
    if (!slot.Filled()) {
        currentDialogs().critical(this, QString::fromLatin1(kCaption),
                                  QStringLiteral("Slot %1 is empty: it has no font to export.").arg(st.currentSlot));
        return;
    }
    if (jobs_->busy())
        return;
    const QString name = fromCp1252(slot.Name());
    // Beside the list when it has a file, else in the game's Textures folder.
    const QString folder = document_->file().isEmpty() ? texturesFolder(gameFolder()) : listFolder();
    const QString file = askBmFontExportFile(this, name, folder);
    if (file.isEmpty())
        return;
    // Completes a rendering still pending from the last edit, so that the exported pages match
    // what the controls show.
    slotPreview_->finish();
    // The work reads the window's own pages: nothing draws into them while a job runs (the editing
    // controls and the menu's actions wait; the banner and the game view only read them).
    const qs::GameFont* font = &st.gameFont;
    // The list index is turned into pixels by a shift: index 0 gives 32, and index 3 gives 1 << 8
    // = 256.
    const int width = 1 << (pageWidthList->currentIndex() + 5), height = 1 << (pageHeightList->currentIndex() + 5);
    // Holds the number of files written. It stays 0 when the work ends early by exception, and a 0
    // is reported as cancelled. One of the files is the description, so a count of 5 is reported
    // as 4 pages.
    auto files = std::make_shared<int>(0);
    jobs_->run(
        QStringLiteral("Exporting %1...").arg(QFileInfo(file).fileName()),
        [font, width, height, name, file, files](JobProgress& progress) {
            *files = writeBmFontExport(*font, width, height, name, file, [&progress](int written, int total) {
                progress.setTotal(total);
                progress.setDone(written);
                // Returning false asks the export to stop, so a cancel is noticed each time
                // progress is reported.
                return !progress.cancelled();
            });
        },
        [this, file, files](JobRunner::Outcome outcome, const QString& error) {
            if (outcome == JobRunner::Outcome::Failed)
                currentDialogs().critical(this, QStringLiteral("Export BMFont"), error);
            else if (outcome == JobRunner::Outcome::Cancelled || *files == 0)
                tellJobDone(QStringLiteral("Export BMFont cancelled: nothing was written."));
            else
                tellJobDone(QStringLiteral("%1 written with %2 pages.").arg(QFileInfo(file).fileName()).arg(*files - 1));
        });
}

// Shows the result in the menu bar, so a finished job needs no box to click away. The tool tip
// repeats the text for when the label is too narrow to show all of it.
void MainWindow::tellJobDone(const QString& text)
{
    jobStatus->setText(text);
    jobStatus->setToolTip(text);
}

// The game view reads the window's pages through a pointer, so it follows the slot being edited.
// slotPreview_ is told of the view once, when the view is made.
void MainWindow::showGameView()
{
    if (gameView_ == nullptr) {
        gameView_ = new GameViewWindow(&state_->gameFont, this);
        slotPreview_->setGameView(gameView_);
    }
    gameView_->showView();
}






// The dialog is made once, and so is its connection: connecting on each call would run
// familyAccepted several times for one OK.
void MainWindow::showFamilyDialog()
{
    if (familyDialog_ == nullptr) {
        familyDialog_ = new FamilyDialog(state_->faceNames, this);
        connect(familyDialog_, &QDialog::accepted, this, &MainWindow::familyAccepted);
    }
    // The current slot's face: a filled slot's own (as the face list spells it, or the installed face
    // that draws it), else the face the list shows selected.
    const SlotContent current = document_->content(state_->currentSlot);
    QString face = slotEditor_->selectedFace();
    // A slot drawn from a BMFont has no installed face to start from and is treated like an empty
    // one. If the stored face is in the list, the list's spelling is used, and otherwise the
    // family that Match picks in its place.
    if (current.slot.Filled() && !current.options.FromBmFont()) {
        const std::string stored = qs::SlotFaceName(current.slot, current.options);
        const std::string listed = qs::FindListedFace(state_->faceNames, stored);
        face = QString::fromStdString(listed.empty() ? state_->faces.Match(stored).family : listed);
    } else if (faceList->selectedRow() < 0) {
        face = QString::fromStdString(state_->faces.Match(face.toStdString()).family);
    }
    familyDialog_->startFrom(face, state_->currentSlot);
    // open() returns at once; the answer arrives later through the accepted signal, in
    // familyAccepted.
    familyDialog_->open();
}

void MainWindow::familyAccepted()
{
    const qs::FontListFormat format = document_->format();
    // Reading the dialog's request and filling the slots are both inside the try, so a refusal
    // from either ends as a warning and does not reach Qt's event loop.
    try {
        fillFamily(familyDialog_->request(qs::PointSizeRange(format)));
    } catch (const qs::FamilyRefused& e) {
        currentDialogs().warning(this, QString::fromLatin1(kCaption), QString::fromStdString(e.what()));
    }
}





// The methods from here to the end pass their call on to slotPreview_ or slotEditor_, which do the
// work. Rendering can lag behind an edit: while this returns true, the pages and the check may
// still describe an earlier state, and finishRender brings them up to date.
bool MainWindow::renderPending() const
{
    return slotPreview_->pending();
}

void MainWindow::finishRender()
{
    slotPreview_->finish();
}

QStringList MainWindow::checkLines() const
{
    return slotPreview_->checkLines();
}

void MainWindow::showCheckDetails()
{
    slotPreview_->showCheckDetails();
}

void MainWindow::stepBanner()
{
    slotPreview_->stepBanner();
}

// Callers that change a control from code can use this to commit it to the current slot without
// waiting for a change event.
void MainWindow::commitAndRender()
{
    slotEditor_->commitAndRender();
}

void MainWindow::pageSizeChanged()
{
    slotEditor_->pageSizeChanged();
}

void MainWindow::selectSlot(int row)
{
    slotEditor_->selectSlot(row);
}

void MainWindow::createNameFromFace()
{
    slotEditor_->createNameFromFace();
}

void MainWindow::fitCurrentSlot()
{
    slotEditor_->fitCurrentSlot();
}

void MainWindow::clearCurrentSlot()
{
    slotEditor_->clearCurrentSlot();
}

bool MainWindow::importBmFont(const QString& file)
{
    return slotEditor_->importBmFont(file);
}

// The request is taken by value and moved on, so the caller's copy is untouched. FamilyRefused is
// not caught here; familyAccepted does that for the dialog, and other callers have to do it
// themselves.
bool MainWindow::fillFamily(qs::FamilyRequest request)
{
    return slotEditor_->fillFamily(std::move(request));
}
