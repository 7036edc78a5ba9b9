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
#include "SlotCommands.h"
#include "SlotOptionsPanel.h"
#include "WindowPlacement.h"

#include "glyphs/BmFontGlyphs.h"
#include "io/Utf8Path.h"
#include "glyphs/CodePage.h"
#include "glyphs/GlyphRenderer.h"
#include "check/Fit.h"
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
    splitter->setStretchFactor(0, growing == 0 ? 1 : 0);
    splitter->setStretchFactor(1, growing == 1 ? 1 : 0);
    return splitter;
}

constexpr const char* kCaption = "Wrenfold Quillstone";

std::filesystem::path toPath(const QString& file)
{
    return std::filesystem::path(file.toStdU16String());
}

QString fromCp1252(const std::string& bytes)
{
    return QString::fromStdString(qs::Cp1252ToUtf8(bytes));
}

std::string toCp1252(const QString& text)
{
    return qs::Utf8ToCp1252(text.toStdString());
}

// A stored number as a spinner is given it: its low 16 bits as a signed value.
int low16(std::int32_t stored)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(stored) & 0xFFFFu));
}

}  // namespace

namespace {

// Slots of up to this many characters are drawn and checked in one go; larger ones draw the page
// shown first and the rest between events.
constexpr int kGlyphsRenderedAtOnce = 4096;
// The longest a slice of a pending render keeps the window from its events.
constexpr int kRenderSliceMs = 20;

}  // namespace

/// A render of a large slot that is not done: the slot as drawn, with its options and face, the
/// pages still to draw (in order) and the slot it was made for.
struct MainWindow::PendingRender {
    qs::FontSlot slot;
    qs::SlotOptions options;
    std::shared_ptr<qs::GlyphRasterizer> raster;
    int slotNumber = 0;
    std::vector<int> pagesLeft;
    std::size_t nextPage = 0;  ///< index into pagesLeft
};

MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent), state_(std::make_unique<EditorState>()), document_(new FontListDocument(this))
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setAcceptDrops(true);
    setFont(windowFont(11));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        state_->dpi = static_cast<int>(std::lround(screen->logicalDotsPerInch()));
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

MainWindow::~MainWindow()
{
    // A job's work may wait for this window's thread: it ends before the window goes.
    jobs_->cancel();
    jobs_->waitForDone();
}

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
        sideSplitter->setEnabled(!busy);
        menuBar->setEnabled(!busy);
        if (busy)
            jobStatus->clear();
    });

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
    preview->setPicture(&state_->previewPicture);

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
    bannerTimer = new QTimer(this);
    bannerTimer->setObjectName(QStringLiteral("Timer1"));
    bannerTimer->setInterval(100);
}

void MainWindow::connectEvents()
{
    for (LimitedEdit* edit : {lineStepEdit, sizeEdit, offsetEdit, spaceEdit})
        edit->onChange = [this] { commitAndRender(); };
    pageSlider->onMove = [this] { commitAndRender(); };
    faceList->onPick = [this] { commitAndRender(); };
    fontNameEdit->onChange = [this] { commitAndRender(); };
    pageWidthList->onPick = [this] { pageSizeChanged(); };
    pageHeightList->onPick = [this] { pageSizeChanged(); };
    slotGrid->onSelectCell = [this](TextGrid*, int, int row, bool&) {
        selectSlot(row);
    };
    connect(createNameButton, &QPushButton::clicked, this, &MainWindow::createNameFromFace);
    connect(importBmFontButton, &QPushButton::clicked, this, &MainWindow::importBmFontDialog);
    connect(savePackageButton, &QPushButton::clicked, this, &MainWindow::savePackage);
    connect(saveListButton, &QPushButton::clicked, this, &MainWindow::saveFontList);
    connect(loadListButton, &QPushButton::clicked, this, &MainWindow::loadFontList);
    connect(helpButton, &QPushButton::clicked, this, &MainWindow::showHelp);
    connect(gameViewButton, &QPushButton::clicked, this, &MainWindow::showGameView);
    connect(fitButton, &QPushButton::clicked, this, &MainWindow::fitCurrentSlot);
    connect(familyButton, &QPushButton::clicked, this, &MainWindow::showFamilyDialog);
    slotGrid->addAction(actions.exportBmFont);
    slotGrid->addAction(actions.clearSlot);
    slotGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(actions.exportBmFont, &QAction::triggered, this, &MainWindow::exportBmFont);
    connect(checkDetailsButton, &QPushButton::clicked, this, &MainWindow::showCheckDetails);
    connect(outlineCheck, &QCheckBox::toggled, this, &MainWindow::markPreview);
    connect(markFallbackCheck, &QCheckBox::toggled, this, &MainWindow::markPreview);
    connect(pagePanel_->tintCheck, &QCheckBox::toggled, bannerPanel_, &BannerPanel::setTint);
    connect(slotOptions, &SlotOptionsPanel::optionsChanged, this, &MainWindow::slotOptionsChanged);
    banner->onPaint = [this](QPainter& painter) {
        // A paint of the box itself is one run of the banner; a paint that shows a banner just
        // composed by stepBanner only draws it.
        if (bannerShown_) {
            state_->bannerScroll = qs::StepBannerScroll(state_->bannerScroll);
            qs::ComposeBanner(state_->gameFont, bannerText(), state_->bannerScroll, state_->bannerPixels,
                              qs::BannerHeightOf(state_->gameFont));
        }
        bannerPanel_->paintBanner(painter, state_->bannerPixels);
        bannerShown_ = true;
    };
    connect(bannerTimer, &QTimer::timeout, this, &MainWindow::stepBanner);
}

void MainWindow::buildMenus()
{
    // Each menu entry does what its button does; the buttons stay.
    connect(actions.open, &QAction::triggered, this, &MainWindow::loadFontList);
    connect(actions.recentMenu, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    connect(actions.save, &QAction::triggered, this, &MainWindow::saveOpenFontList);
    connect(actions.saveAs, &QAction::triggered, this, &MainWindow::saveFontList);
    connect(actions.savePackage, &QAction::triggered, this, &MainWindow::savePackage);
    connect(actions.importBmFont, &QAction::triggered, this, &MainWindow::importBmFontDialog);
    connect(actions.quit, &QAction::triggered, this, &QWidget::close);
    connect(actions.createName, &QAction::triggered, this, &MainWindow::createNameFromFace);
    connect(actions.fit, &QAction::triggered, this, &MainWindow::fitCurrentSlot);
    connect(actions.family, &QAction::triggered, this, &MainWindow::showFamilyDialog);
    connect(actions.clearSlot, &QAction::triggered, this, &MainWindow::clearCurrentSlot);
    connect(actions.gameView, &QAction::triggered, this, &MainWindow::showGameView);
    connect(actions.zoomIn, &QAction::triggered, this,
            [this] { pagePanel_->pickZoom(std::max(pagePanel_->zoomList->currentIndex(), 0) + 1); });
    connect(actions.zoomOut, &QAction::triggered, this,
            [this] { pagePanel_->pickZoom(std::max(pagePanel_->zoomList->currentIndex() - 1, 1)); });
    connect(actions.zoomToFit, &QAction::triggered, this, [this] { pagePanel_->pickZoom(0); });
    connect(actions.help, &QAction::triggered, this, &MainWindow::showHelp);

    connect(document_, &FontListDocument::slotChanged, this, &MainWindow::slotChanged);
    connect(document_->undoStack(), &QUndoStack::indexChanged, this, &MainWindow::showChangedSlots);
    connect(document_, &FontListDocument::listReplaced, this, &MainWindow::showReplacedList);
    connect(document_, &FontListDocument::modifiedChanged, this, &MainWindow::updateCaption);
    connect(document_, &FontListDocument::fileChanged, this, &MainWindow::updateCaption);
}

void MainWindow::slotChanged(int k)
{
    fillRow(k);
    if (!committing_)
        changedSlots_.push_back(k);
}

void MainWindow::showChangedSlots()
{
    if (changedSlots_.empty())
        return;
    const auto [first, last] = std::minmax_element(changedSlots_.begin(), changedSlots_.end());
    const int from = *first, to = *last;
    changedSlots_.clear();
    selectSlot(from);
    slotGrid->selectRows(from, to);
}

void MainWindow::clearCurrentSlot()
{
    const int k = state_->currentSlot;
    const SlotContent before = document_->content(k);
    if (before == SlotContent{})
        return;
    if (!before.slot.Filled()) {
        // Values without a name mean nothing: they go without a step.
        document_->setSlotQuietly(k, SlotContent{});
        fillRow(k);
        return;
    }
    document_->push(new ClearSlotCommand(document_, k, before));
}

namespace {

constexpr int kRecentFiles = 8;
const QString kRecentFilesKey = QStringLiteral("RecentFiles");

}  // namespace

void MainWindow::rememberRecentFile(const QString& file)
{
    QSettings settings;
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
    const QStringList files = QSettings().value(kRecentFilesKey).toStringList();
    for (int i = 0; i < files.size(); ++i) {
        const QString file = files[i];
        QAction* entry = actions.recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(file).fileName()));
        entry->setToolTip(file);
        entry->setStatusTip(file);
        connect(entry, &QAction::triggered, this, [this, file] { openFontList(file); });
    }
    if (files.isEmpty())
        actions.recentMenu->addAction(QStringLiteral("No recent lists"))->setEnabled(false);
}

void MainWindow::resetView()
{
    EditorState& st = *state_;
    pendingRender_.reset();
    if (renderTimer_ != nullptr)
        renderTimer_->stop();
    drawnRaster_.reset();
    qs::InitGameFont(st.gameFont, st.previewPicture, st.grayPalette);
    st.check = qs::SlotCheck{};
    st.bannerScroll = 0;
    pageSlider->setRangeQuietly(0, st.gameFont.pageCount - 1);
    pageSlider->setValueQuietly(0);
    sizePreview(qs::kInitialPageSize, qs::kInitialPageSize);
    pagePanel_->showPageCodes(st.gameFont);
    checkSummary->clear();
    checkSummary->setStyleSheet(QString());
    markPreview();
    if (gameView_ != nullptr)
        gameView_->fontChanged();
    stepBanner();
}

void MainWindow::initialize()
{
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    state_->random.seed(static_cast<std::mt19937::result_type>(ticks ^ (ticks >> 32)));

    state_->faceNames = state_->faces.FaceList();
    for (const std::string& face : state_->faceNames)
        faceList->addItem(QString::fromStdString(face));
    faceList->selectRow(-1);
    slotOptions->setInstalledFaces(state_->faceNames);

    qs::InitGameFont(state_->gameFont, state_->previewPicture, state_->grayPalette);
    preview->pictureChanged();
    pagePanel_->showPageCodes(state_->gameFont);
    bannerTimer->start();
}

void MainWindow::commitAndRender()
{
    // Loading a slot into the controls is not an edit: what their change events would commit is
    // what the slot already holds.
    if (selecting_)
        return;
    EditorState& st = *state_;
    const int s = st.currentSlot;
    const SlotContent before = document_->content(s);
    SlotContent after = before;
    qs::FontSlot& slot = after.slot;
    qs::SlotOptions& options = after.options;
    const qs::FontSlot edited = slotFromControls();
    const qs::SlotOptions editedOptions = slotOptions->options();
    const QString face = selectedFace();
    // The panel's options, with the face name (a name Windows-1252 cannot spell) and the BMFont the
    // slot keeps.
    const auto takeOptions = [&options, &editedOptions] {
        qs::SlotOptions kept = options;
        options = editedOptions;
        options.faceName = std::move(kept.faceName);
        options.bmfont = std::move(kept.bmfont);
        options.bmfontFolder = std::move(kept.bmfontFolder);
    };
    if (before.slot.Filled()) {
        // Only what the user changed reaches the slot; every other value stays as stored, also one
        // the controls can only show within their ranges (a face that is not installed, say).
        qs::ApplyEdits(slot, shownSlot_, edited);
        if (editedOptions != shownOptions_)
            takeOptions();
        if (face != shownFace_) {
            qs::SetSlotFaceName(slot, options, face.toStdString());
            if (options.FromBmFont()) {
                // A face picked takes the slot back from its BMFont, at the size the controls show.
                options.bmfont.clear();
                options.bmfontFolder.clear();
                if (!qs::kPointSizeRange.Contains(slot.PointSize()))
                    slot.SetPointSize(edited.PointSize());
            }
        }
    } else {
        // A slot without a name takes everything the controls show.
        qs::AssignValues(slot, edited);
        takeOptions();
        qs::SetSlotFaceName(slot, options, face.toStdString());
    }
    shownSlot_ = edited;
    shownOptions_ = editedOptions;
    shownFace_ = face;
    commitSlot(s, before, after);

    fillRow(s);
    if (before.options.FromBmFont() && !options.FromBmFont()) {
        selectSlot(s);  // the face list and the size follow the slot's new source
        return;
    }
    renderSlot(drawnSlot(slot, options), options);
}

void MainWindow::commitSlot(int k, const SlotContent& before, const SlotContent& after)
{
    if (after == before)
        return;
    // An edit is a commit that changes a filled slot (or fills or empties one); the values that
    // editing an empty slot writes into it mean nothing while it has no name. Within a step of
    // several commits (Fit, Create Name) the slot takes them at once and the step is kept at its end.
    if (editStep_ || (!after.slot.Filled() && !before.slot.Filled())) {
        document_->setSlotQuietly(k, after);
        return;
    }
    const QScopedValueRollback<bool> committing(committing_, true);
    const SlotField field = ChangedField(before, after);
    qs::SlotOptions withoutFallbacks = after.options;
    withoutFallbacks.fallbacks = before.options.fallbacks;
    if (field == SlotField::Options && withoutFallbacks == before.options)
        document_->push(new FallbacksCommand(document_, k, before, after));
    else
        document_->push(new FieldEditCommand(document_, k, field, before, after));
}

void MainWindow::beginEditStep(EditStep kind)
{
    editStep_ = PendingStep{kind, state_->currentSlot, document_->content(state_->currentSlot)};
}

void MainWindow::endEditStep()
{
    if (!editStep_)
        return;
    const PendingStep step = *editStep_;
    editStep_.reset();
    const SlotContent after = document_->content(step.slot);
    if (after == step.before || (!after.slot.Filled() && !step.before.slot.Filled()))
        return;
    // The slot goes back to where the step began; the command takes it to where the step ended.
    document_->setSlotQuietly(step.slot, step.before);
    const QScopedValueRollback<bool> committing(committing_, true);
    if (step.kind == EditStep::Fit)
        document_->push(new FitCommand(document_, step.slot, step.before, after));
    else
        document_->push(new CreateNameCommand(document_, step.slot, step.before, after));
}

void MainWindow::renderSlot(const qs::FontSlot& slot, const qs::SlotOptions& options)
{
    EditorState& st = *state_;
    pendingRender_.reset();
    if (renderTimer_ != nullptr)
        renderTimer_->stop();
    std::shared_ptr<qs::GlyphRasterizer> raster;
    try {
        raster = st.faces.FontForSlot(slot, st.dpi, options);
    } catch (const qs::BmFontError& e) {
        // A BMFont that cannot be read draws nothing: the pages keep what they showed.
        st.check = qs::SlotCheck{};
        checkSummary->setText(QString::fromStdString(e.what()));
        checkSummary->setStyleSheet(QStringLiteral("color: #b00000;"));
        markPreview();
        return;
    }
    drawnRaster_ = options.fallbacks.empty() ? nullptr : raster;
    if (options.GlyphCount() <= kGlyphsRenderedAtOnce) {
        qs::RenderGlyphPages(st.gameFont, slot, *raster, options);
        pageSlider->setRangeQuietly(0, st.gameFont.pageCount - 1);
        qs::DrawGlyphPage(st.previewPicture, pageSlider->value(), slot, *raster, options);
        preview->pictureChanged();
        pagePanel_->showPageCodes(st.gameFont);
        checkSlot(slot, *raster);
        if (gameView_ != nullptr)
            gameView_->fontChanged();
        stepBanner();
        return;
    }

    // The page on screen now; page 0 (the ASCII letters of most samples) and the others after.
    qs::PrepareGlyphPages(st.gameFont, options);
    pageSlider->setRangeQuietly(0, st.gameFont.pageCount - 1);
    const int shown = pageSlider->value();
    qs::RenderGlyphPage(st.gameFont, shown, slot, *raster, options);
    qs::DrawGlyphPage(st.previewPicture, shown, slot, *raster, options);
    preview->pictureChanged();
    pagePanel_->showPageCodes(st.gameFont);
    auto pending = std::make_unique<PendingRender>();
    pending->slot = slot;
    pending->options = options;
    pending->raster = raster;
    pending->slotNumber = st.currentSlot;
    for (int p = 0; p < st.gameFont.pageCount; ++p)
        if (p != shown)
            pending->pagesLeft.push_back(p);
    pendingRender_ = std::move(pending);

    st.check = qs::SlotCheck{};
    const QString checking = QStringLiteral("Checking %1 characters...").arg(options.GlyphCount());
    checkSummary->setText(checking);
    checkSummary->setStyleSheet(QString());
    markPreview();
    if (checkDetails_ != nullptr && checkDetails_->isVisible())
        checkDetails_->setPlainText(checking);
    if (renderTimer_ == nullptr) {
        renderTimer_ = new QTimer(this);
        renderTimer_->setInterval(0);
        connect(renderTimer_, &QTimer::timeout, this, &MainWindow::continueRender);
    }
    renderTimer_->start();
    stepBanner();
}

void MainWindow::continueRender()
{
    if (!pendingRender_) {
        renderTimer_->stop();
        return;
    }
    EditorState& st = *state_;
    PendingRender& r = *pendingRender_;
    QElapsedTimer slice;
    slice.start();
    while (r.nextPage < r.pagesLeft.size()) {
        qs::RenderGlyphPage(st.gameFont, r.pagesLeft[r.nextPage++], r.slot, *r.raster, r.options);
        if (slice.elapsed() >= kRenderSliceMs)
            return;
    }
    // Every page is drawn (and every glyph measured): the check, in a slice of its own.
    const std::unique_ptr<PendingRender> done = std::move(pendingRender_);
    renderTimer_->stop();
    if (st.currentSlot == done->slotNumber)
        checkSlot(done->slot, *done->raster);
    if (gameView_ != nullptr)
        gameView_->fontChanged();
}

void MainWindow::finishRender()
{
    if (!pendingRender_)
        return;
    // Without slices: the pages that are left, then the check.
    while (pendingRender_) {
        PendingRender& r = *pendingRender_;
        while (r.nextPage < r.pagesLeft.size())
            qs::RenderGlyphPage(state_->gameFont, r.pagesLeft[r.nextPage++], r.slot, *r.raster, r.options);
        continueRender();
    }
}

qs::FontSlot MainWindow::slotFromControls() const
{
    qs::FontSlot slot;
    slot.SetName(toCp1252(fontNameEdit->text()));
    slot.SetFaceName(toCp1252(selectedFace()));
    slot.SetPointSize(sizeSpin->value());
    slot.SetOffset(offsetSpin->value());
    slot.SetSpacing(spaceSpin->value());
    slot.SetPageWidth(preview->pictureWidth());
    slot.SetPageHeight(preview->pictureHeight());
    slot.SetLineStep(lineStepSpin->value());
    return slot;
}

qs::FontSlot MainWindow::drawnSlot(const qs::FontSlot& stored, const qs::SlotOptions& options) const
{
    // A face name Windows-1252 cannot spell is drawn from the options, whatever the record holds.
    const std::string listed = qs::FindListedFace(state_->faceNames, qs::SlotFaceName(stored, options));
    const bool recordNamesFace = options.faceName.empty() && !listed.empty();
    return qs::SlotAsDrawn(stored, recordNamesFace ? qs::Utf8ToCp1252(listed) : stored.FaceName(),
                           preview->pictureWidth(), preview->pictureHeight(), listFormat());
}

QString MainWindow::selectedFace() const
{
    const int row = faceList->selectedRow();
    if (row < 0)
        return QString::fromLatin1(qs::kFallbackFace);
    return faceList->item(row) == missingFaceItem_ ? missingFaceItem_->data(Qt::UserRole).toString()
                                                   : faceList->item(row)->text();
}

void MainWindow::showFace(const qs::FontSlot& slot, const qs::SlotOptions& options)
{
    EditorState& st = *state_;
    delete missingFaceItem_;
    missingFaceItem_ = nullptr;
    if (slot.Filled() && options.FromBmFont()) {
        // The slot's glyphs come from a BMFont: its file heads the list, in italics, as its source.
        const QString file = QString::fromStdString(options.bmfont);
        missingFaceItem_ = new QListWidgetItem(QStringLiteral("%1 (BMFont)").arg(QFileInfo(file).fileName()));
        missingFaceItem_->setData(Qt::UserRole, QString());
        missingFaceItem_->setToolTip(QString::fromStdString(qs::Utf8OfPath(qs::BmFontFile(options))));
        QFont italic = faceList->font();
        italic.setItalic(true);
        missingFaceItem_->setFont(italic);
        faceList->insertItem(0, missingFaceItem_);
        faceList->selectRow(0);
        faceList->scrollToTop();
        return;
    }
    const std::string stored = qs::SlotFaceName(slot, options);
    const std::string listed = qs::FindListedFace(st.faceNames, stored);
    if (!listed.empty()) {
        faceList->selectRow(faceList->rowOf(QString::fromStdString(listed)));
        return;
    }
    if (!slot.Filled())
        return;
    // A face that is not installed stays the slot's face: it gets an entry of its own at the top,
    // which says what draws it meanwhile (the system's best match, as the command line draws it).
    const qs::FaceMatch match = st.faces.Match(stored);
    const QString face = QString::fromStdString(stored);
    const QString drawnBy = match.family.empty() ? QStringLiteral("not installed")
                                                 : QStringLiteral("not installed: drawn with %1")
                                                       .arg(QString::fromStdString(match.family));
    missingFaceItem_ = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(face.isEmpty() ? QStringLiteral("No face") : face, drawnBy));
    missingFaceItem_->setData(Qt::UserRole, face);
    missingFaceItem_->setToolTip(missingFaceItem_->text());
    QFont italic = faceList->font();
    italic.setItalic(true);
    missingFaceItem_->setFont(italic);
    faceList->insertItem(0, missingFaceItem_);
    faceList->selectRow(0);
    faceList->scrollToTop();
}

qs::SpinRange MainWindow::lineStepRange(const qs::SlotOptions& options, std::int32_t storedStep) const
{
    // A .qfl list keeps 16..256 for every slot, a .utfl 16..128 for slots without options; a step
    // a list already holds is shown as it is.
    const qs::SpinRange range = listIsQfl() ? qs::QflLineStepRange(qs::kPageSizes[pageHeightList->currentIndex()])
                                            : qs::LineStepRange(options);
    return low16(storedStep) > range.max ? qs::kWideLineStepRange : range;
}

bool MainWindow::listIsQfl() const
{
    return document_->isQfl();
}

qs::FontListFormat MainWindow::listFormat() const
{
    return document_->format();
}

void MainWindow::showListRanges()
{
    const qs::FontListFormat kind = listFormat();
    const qs::SpinRange sizes = qs::PointSizeRange(kind);
    sizeSpin->setRange(sizes.min, sizes.max);
    const int count = static_cast<int>(qs::PageSizes(kind).size());
    for (PickCombo* list : {pageWidthList, pageHeightList}) {
        while (list->count() > count)
            list->removeItem(list->count() - 1);
        while (list->count() < count)
            list->addItem(QString::number(qs::kPageSizes[list->count()]));
    }
}

int MainWindow::pageListIndex(std::int32_t size) const
{
    return qs::SizeIndex(size, listFormat());
}

qs::PerPageFit MainWindow::perPageFit(const qs::SlotOptions& options) const
{
    // Fewer characters per page only where they are kept: a .qfl list, or a slot that already
    // uses options only a .qfl list keeps.
    return listIsQfl() || !options.IsDefault() ? qs::PerPageFit::Fewer : qs::PerPageFit::Own;
}

void MainWindow::resetControls()
{
    const QScopedValueRollback<bool> quiet(selecting_, true);
    slotOptions->setOptions(qs::SlotOptions{});
    pageWidthList->setCurrentIndex(qs::SizeIndex(qs::kInitialPageSize));
    pageHeightList->setCurrentIndex(qs::SizeIndex(qs::kInitialPageSize));
    const qs::SpinRange steps = lineStepRange(qs::SlotOptions{}, 0);  // the line step follows the pages
    lineStepSpin->setRange(steps.min, steps.max);
    sizeSpin->setValue(qs::kInitialPointSize);
    offsetSpin->setValue(qs::kInitialOffset);
    spaceSpin->setValue(qs::kInitialSpacing);
    lineStepSpin->setValue(qs::kInitialLineStep);
    sizePreview(qs::kInitialPageSize, qs::kInitialPageSize);
    delete missingFaceItem_;
    missingFaceItem_ = nullptr;
    faceList->selectRow(-1);
    pageSlider->setValueQuietly(0);
}

void MainWindow::pageSizeChanged()
{
    // A picked size is the user's, also when the view already had it (a stored size without pixels).
    shownSlot_.SetPageWidth(0);
    shownSlot_.SetPageHeight(0);
    sizePreview(qs::kPageSizes[pageWidthList->currentIndex()], qs::kPageSizes[pageHeightList->currentIndex()]);
    // In a .qfl list the line step may reach the height of pages above 256.
    const int step = lineStepSpin->value();
    const qs::SpinRange steps = lineStepRange(slotOptions->options(), 0);
    if (listIsQfl())
        lineStepSpin->setRange(steps.min, steps.max);
    if (listIsQfl() && step > steps.max)
        lineStepSpin->setValue(steps.max);
    else
        commitAndRender();
}

void MainWindow::selectSlot(int row)
{
    if (row < 1 || row > qs::SlotTable::kSlotCount)
        return;
    EditorState& st = *state_;
    st.currentSlot = row;
    const qs::FontSlot c = document_->table().Slot(row);
    const qs::SlotOptions options = document_->table().Options(row);
    {
        // Showing a slot changes nothing in it: the controls' change events commit nothing meanwhile.
        const QScopedValueRollback<bool> quiet(selecting_, true);
        if (c.Filled())
            slotOptions->setOptions(options);
        sizePreview(c.PageWidth(), c.PageHeight());
        pageWidthList->setCurrentIndex(pageListIndex(c.PageWidth()));
        pageHeightList->setCurrentIndex(pageListIndex(c.PageHeight()));
        if (c.Filled()) {
            const qs::SpinRange steps = lineStepRange(options, c.LineStep());
            lineStepSpin->setRange(steps.min, steps.max);
        }
        fontNameEdit->assignText(fromCp1252(c.Name()));
        showFace(c, options);
        // A BMFont's glyphs have one size: the size means nothing for its slot.
        sizeEdit->setEnabled(!(c.Filled() && options.FromBmFont()));
        sizeSpin->setEnabled(sizeEdit->isEnabled());
        if (c.Filled()) {
            sizeSpin->setValue(low16(c.PointSize()));
            offsetSpin->setValue(low16(c.Offset()));
            spaceSpin->setValue(low16(c.Spacing()));
            lineStepSpin->setValue(low16(c.LineStep()));
        }
    }
    shownSlot_ = slotFromControls();
    shownOptions_ = slotOptions->options();
    shownFace_ = selectedFace();
    if (c.Filled()) {
        renderSlot(drawnSlot(c, options), options);
    } else {
        // The pages keep what they showed; naming the slot fills it with what the controls show.
        checkSummary->setText(QStringLiteral("Slot %1 is empty: type a font name to fill it with these settings.").arg(row));
        checkSummary->setStyleSheet(QString());
    }
}

void MainWindow::slotOptionsChanged()
{
    const int step = lineStepSpin->value();
    const qs::SpinRange steps = lineStepRange(slotOptions->options(), 0);
    lineStepSpin->setRange(steps.min, steps.max);
    if (step > steps.max)
        lineStepSpin->setValue(steps.max);
    else
        commitAndRender();
}

void MainWindow::createNameFromFace()
{
    const int face = faceList->selectedRow();
    if (face < 0)
        return;
    QString name = selectedFace();
    name.remove(u' ');
    beginEditStep(EditStep::CreateName);
    fontNameEdit->assignText(name);
    endEditStep();
}

void MainWindow::savePackage()
{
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
    auto outcome = std::make_shared<Outcome>();
    const auto selectAndRender = [this, outcome](int k) {
        EditorState& st = *state_;
        const qs::SlotTable& table = document_->table();
        selectSlot(k);
        finishRender();
        const std::string errors = qs::ErrorMessages(st.check);
        const qs::FontSlot& slot = table.Slot(k);
        if (slot.Filled() && !errors.empty()) {
            outcome->losses[k] = QStringLiteral("Slot %1 %2: %3.")
                                     .arg(k)
                                     .arg(fromCp1252(slot.Name()), QString::fromStdString(errors));
            const qs::SlotOptions& options = table.Options(k);
            const qs::FontSlot drawn = drawnSlot(slot, options);
            const auto raster = st.faces.FontForSlot(drawn, st.dpi, options);
            outcome->fitMends = outcome->fitMends ||
                                qs::FitMendsSome(st.check, drawn, *raster, options, perPageFit(options), listFormat());
        }
        return qs::TextureBits{pageWidthList->currentIndex() + 5, pageHeightList->currentIndex() + 5};
    };
    int filled = 0;
    for (int k = 1; k <= qs::SlotTable::kSlotCount; ++k)
        filled += table.Slot(k).Filled() ? 1 : 0;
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
                if (progress.cancelled())
                    throw JobCancelled{};
                qs::TextureBits bits{};
                std::exception_ptr failure;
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
    const bool preferQfl = listIsQfl() || !qs::OptionsLostInUtfl(document_->table()).empty();
    FileDialogRequest request = saveFontListRequest(listFolder(), preferQfl);
    if (!document_->file().isEmpty())
        request.fileName = QFileInfo(document_->file()).fileName();  // the open list's own name first
    const QString chosen = currentDialogs().getSaveFileName(this, request);
    return !chosen.isEmpty() && saveFontListTo(chosen);
}

bool MainWindow::saveOpenFontList()
{
    return document_->file().isEmpty() ? saveFontList() : saveFontListTo(document_->file());
}

bool MainWindow::saveFontListTo(const QString& chosen)
{
    const QString file = fontListSaveTarget(this, QString::fromLatin1(kCaption), chosen, document_->table());
    if (file.isEmpty())
        return false;
    const qs::SaveStatus status = document_->save(file);
    if (!status) {
        currentDialogs().critical(this, QString::fromLatin1(kCaption), QString::fromStdString(status.message));
        return false;
    }
    rememberRecentFile(file);
    showListRanges();
    updateCaption();
    return true;
}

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

bool MainWindow::openFontList(const QString& file)
{
    if (!settleUnsavedEdits())
        return false;
    const qs::LoadStatus status = readFontList(file);
    if (!status)
        currentDialogs().critical(this, QString::fromLatin1(kCaption), QString::fromStdString(status.message));
    return status.ok;
}

qs::LoadStatus MainWindow::readFontList(const QString& file)
{
    // On success the document says the list was replaced (listReplaced), and the window shows it.
    const qs::LoadStatus status = document_->load(file);
    if (!status) {
        for (int k = 1; k <= qs::SlotTable::kSlotCount; ++k)
            fillRow(k);
        selectSlot(state_->currentSlot);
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

void MainWindow::showReplacedList()
{
    // Nothing of the list before stays on screen: an empty slot of this one shows the values a new
    // slot starts with, and the pages, the preview, the banner and the check start afresh.
    showListRanges();
    resetControls();
    resetView();
    for (int k = 1; k <= qs::SlotTable::kSlotCount; ++k)
        fillRow(k);
    selectSlot(state_->currentSlot);
}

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
    if (document_->isModified())
        caption.prepend(u'*');
    setWindowTitle(caption);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A job under way ends first: what it writes is never left half made.
    jobs_->waitForDone();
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
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && (url.toLocalFile().endsWith(QStringLiteral(".utfl"), Qt::CaseInsensitive) ||
                                  url.toLocalFile().endsWith(QStringLiteral(".qfl"), Qt::CaseInsensitive)))
            files << url.toLocalFile();
    return files;
}

}  // namespace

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

bool MainWindow::importBmFont(const QString& file)
{
    EditorState& st = *state_;
    const std::filesystem::path fnt = toPath(file);
    qs::BmFontGlyphs glyphs;
    try {
        glyphs = qs::LoadBmFont(fnt);
    } catch (const qs::BmFontError& e) {
        currentDialogs().critical(this, QString::fromLatin1(kCaption), QString::fromStdString(e.what()));
        return false;
    }
    const int k = st.currentSlot;
    const SlotContent before = document_->content(k);
    SlotContent after = before;
    qs::FontSlot& slot = after.slot;
    qs::SlotOptions& options = after.options;
    if (!slot.Filled()) {
        // An empty slot is filled from the controls, as any commit fills it; without a name there it
        // is named after the font's file, so that it becomes the same slot a filled one becomes.
        qs::AssignValues(slot, slotFromControls());
        options = slotOptions->options();
        if (!slot.Filled()) {
            QString name = QFileInfo(file).completeBaseName();
            name.remove(u' ');
            slot.SetName(toCp1252(name.isEmpty() ? QStringLiteral("BMFont") : name));
        }
    }
    // The path as the list keeps it: relative to the list's folder once the list has a file.
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(fnt, ec);
    if (!document_->file().isEmpty()) {
        const std::filesystem::path folder = toPath(QFileInfo(document_->file()).absolutePath());
        const std::u8string relative = absolute.lexically_proximate(folder).generic_u8string();
        options.bmfont.assign(relative.begin(), relative.end());
        options.bmfontFolder = qs::Utf8OfPath(folder);
    } else {
        options.bmfont = qs::Utf8OfPath(absolute);
        options.bmfontFolder.clear();
    }
    options.faceName.clear();
    options.characters = qs::BmFontCharacters(glyphs);
    slot.SetFaceName("");
    slot.SetPointSize(0);
    if (after == before) {
        selectSlot(k);
        return true;
    }
    // The document says the slot changed; the window then shows it afresh (showChangedSlots).
    document_->push(new ImportBmFontCommand(document_, k, before, after));
    return true;
}

void MainWindow::showHelp()
{
    if (help_ != nullptr)
        help_->showHelp();
}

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
    finishRender();
    // The work writes from a copy of the pages: the window may draw into its own meanwhile.
    auto font = std::make_shared<const qs::GameFont>(st.gameFont);
    const int width = 1 << (pageWidthList->currentIndex() + 5), height = 1 << (pageHeightList->currentIndex() + 5);
    auto files = std::make_shared<int>(0);
    jobs_->run(
        QStringLiteral("Exporting %1...").arg(QFileInfo(file).fileName()),
        [font, width, height, name, file, files](JobProgress& progress) {
            *files = writeBmFontExport(*font, width, height, name, file, [&progress](int written, int total) {
                progress.setTotal(total);
                progress.setDone(written);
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

void MainWindow::tellJobDone(const QString& text)
{
    jobStatus->setText(text);
    jobStatus->setToolTip(text);
}

void MainWindow::showGameView()
{
    if (gameView_ == nullptr)
        gameView_ = new GameViewWindow(&state_->gameFont, this);
    gameView_->showView();
}

void MainWindow::checkSlot(const qs::FontSlot& slot, qs::GlyphRasterizer& raster)
{
    EditorState& st = *state_;
    st.check = qs::CheckSlotInList(document_->table(), st.currentSlot, slot, raster);

    const int errors = st.check.Errors();
    QString summary = QString::fromStdString(qs::CheckSummary(st.check));
    if (!summary.endsWith(u'.'))
        summary += u'.';
    if (errors > 1)
        summary += QStringLiteral(" (%1 more: Details...)").arg(errors - 1);
    else if (errors == 0 && st.check.Warnings() > 0)
        summary += QStringLiteral(" (%1 %2: Details...)")
                       .arg(st.check.Warnings())
                       .arg(st.check.Warnings() == 1 ? QStringLiteral("note") : QStringLiteral("notes"));
    checkSummary->setText(summary);
    checkSummary->setStyleSheet(errors > 0 ? QStringLiteral("color: #b00000;") : QStringLiteral("color: #006000;"));
    markPreview();
    if (checkDetails_ != nullptr && checkDetails_->isVisible())
        checkDetails_->setPlainText(checkLines().join(u'\n'));
}

void MainWindow::markPreview()
{
    QList<PictureView::Mark> marks;
    const qs::GameFont& font = state_->gameFont;
    const int page = pageSlider->value();
    const qs::FontPage& glyphs = font.pages[static_cast<std::size_t>(page)];
    if (markFallbackCheck->isChecked() && drawnRaster_) {
        const std::vector<qs::CharCode> codes = qs::CodesOfPage(font, page);
        for (std::size_t i = 0; i < codes.size(); ++i)
            if (drawnRaster_->FaceIndexOf(codes[i]) > 0) {
                const qs::GlyphRect& r = glyphs.glyphs[i];
                marks.append({QRect(r.x, r.y, r.width, r.height), QColor(), QColor(0, 60, 120)});
            }
    }
    if (outlineCheck->isChecked()) {
        const auto severities = qs::SeverityOfCodes(state_->check, qs::CodesOfPage(font, page));
        for (std::size_t i = 0; i < severities.size(); ++i) {
            const auto& severity = severities[i];
            if (!severity)
                continue;
            const qs::GlyphRect& r = glyphs.glyphs[i];
            marks.append({QRect(r.x, r.y, std::max(r.width, 1), std::max(r.height, 1)),
                          *severity == qs::Severity::Error ? QColor(255, 40, 40) : QColor(255, 170, 0)});
        }
    }
    preview->setMarks(std::move(marks));
}

QStringList MainWindow::checkLines() const
{
    QStringList lines;
    for (const qs::Finding& f : state_->check.findings)
        lines << QString::fromStdString(qs::FindingLine(f));
    if (lines.isEmpty())
        lines << QStringLiteral("All characters fit.");
    if (const std::string shares = qs::FaceSharesLine(state_->check); !shares.empty())
        lines << QString::fromStdString(shares);
    return lines;
}

void MainWindow::showCheckDetails()
{
    if (checkDetails_ == nullptr) {
        checkDetails_ = new QPlainTextEdit(this);
        checkDetails_->setWindowFlags(Qt::Window);
        checkDetails_->setObjectName(QStringLiteral("CheckDetails"));
        checkDetails_->setWindowTitle(QStringLiteral("Check"));
        checkDetails_->setReadOnly(true);
        checkDetails_->setAttribute(Qt::WA_QuitOnClose, false);
        checkDetails_->resize(720, 260);
    }
    checkDetails_->setPlainText(checkLines().join(u'\n'));
    checkDetails_->show();
    checkDetails_->raise();
}

void MainWindow::fitCurrentSlot()
{
    EditorState& st = *state_;
    const qs::SlotOptions options = document_->table().Options(st.currentSlot);
    const qs::FontSlot slot = drawnSlot(document_->table().Slot(st.currentSlot), options);
    const qs::PerPageFit perPage = perPageFit(options);
    qs::FitResult fit;
    try {
        fit = qs::FitSlot(slot, st.faces, st.dpi, options, perPage, listFormat());
    } catch (const qs::BmFontError& e) {
        currentDialogs().warning(this, QString::fromLatin1(kCaption), QString::fromStdString(e.what()));
        return;
    }
    if (!fit.fits) {
        const int largest = qs::PageSizes(listFormat()).back();
        QString text = options.FromBmFont()
                           ? QStringLiteral("Nothing fits, not even %1 x %1 pages.").arg(largest)
                           : QStringLiteral("Nothing fits at %1 points, not even %2 x %2 pages.").arg(slot.PointSize()).arg(largest);
        if (fit.largestPointSize > 0)
            text += QStringLiteral(" %1 points would fit.").arg(fit.largestPointSize);
        if (perPage == qs::PerPageFit::Own)
            text += QStringLiteral(" Fewer characters per page hold bigger fonts: choose them under Glyphs, "
                                   "or load or save the list as .qfl, and Fit chooses them too.");
        currentDialogs().warning(this, QString::fromLatin1(kCaption), text);
        return;
    }
    // As the user would: each control's own event commits and renders, all of it one step of the
    // list's history. Characters per page first: the line step's range follows them.
    beginEditStep(EditStep::Fit);
    const auto endStep = qScopeGuard([this] { endEditStep(); });
    slotOptions->pickCharactersPerPage(fit.settings.perPage);
    offsetSpin->setValue(fit.settings.offset);
    if (listIsQfl()) {
        // The line step may reach the height of the pages Fit took.
        const qs::SpinRange steps = qs::QflLineStepRange(fit.settings.pageHeight);
        lineStepSpin->setRange(steps.min, steps.max);
    }
    lineStepSpin->setValue(fit.settings.lineStep);
    const int width = pageListIndex(fit.settings.pageWidth), height = pageListIndex(fit.settings.pageHeight);
    if (width != pageWidthList->currentIndex() || height != pageHeightList->currentIndex() ||
        preview->pictureWidth() != fit.settings.pageWidth || preview->pictureHeight() != fit.settings.pageHeight) {
        pageWidthList->setCurrentIndex(width);
        pageHeightList->setCurrentIndex(height);
        pageSizeChanged();
    }
}

void MainWindow::showFamilyDialog()
{
    if (familyDialog_ == nullptr) {
        familyDialog_ = new FamilyDialog(state_->faceNames, this);
        connect(familyDialog_, &QDialog::accepted, this, &MainWindow::familyAccepted);
    }
    // The current slot's face: a filled slot's own (as the face list spells it, or the installed face
    // that draws it), else the face the list shows selected.
    const SlotContent current = document_->content(state_->currentSlot);
    QString face = selectedFace();
    if (current.slot.Filled() && !current.options.FromBmFont()) {
        const std::string stored = qs::SlotFaceName(current.slot, current.options);
        const std::string listed = qs::FindListedFace(state_->faceNames, stored);
        face = QString::fromStdString(listed.empty() ? state_->faces.Match(stored).family : listed);
    } else if (faceList->selectedRow() < 0) {
        face = QString::fromStdString(state_->faces.Match(face.toStdString()).family);
    }
    familyDialog_->startFrom(face, state_->currentSlot);
    familyDialog_->open();
}

void MainWindow::familyAccepted()
{
    const qs::FontListFormat format = listFormat();
    try {
        fillFamily(familyDialog_->request(qs::PointSizeRange(format)));
    } catch (const qs::FamilyRefused& e) {
        currentDialogs().warning(this, QString::fromLatin1(kCaption), QString::fromStdString(e.what()));
    }
}

bool MainWindow::fillFamily(qs::FamilyRequest request)
{
    EditorState& st = *state_;
    const qs::FontListFormat format = listFormat();
    request.perPage = perPageFit(request.options);
    qs::SlotTable filled = document_->table();
    std::vector<qs::FamilyMember> members;
    try {
        members = qs::FillFamily(filled, format, request, st.faces, st.dpi);
    } catch (const qs::FamilyRefused& e) {
        currentDialogs().warning(this, QString::fromLatin1(kCaption), QString::fromStdString(e.what()));
        return false;
    }
    QStringList failing;
    std::vector<SlotChange> changes;
    for (const qs::FamilyMember& m : members) {
        changes.push_back({m.slot, document_->content(m.slot), {filled.Slot(m.slot), filled.Options(m.slot)}});
        if (!m.checkErrors.empty())
            failing << QStringLiteral("Slot %1 %2: %3.")
                           .arg(m.slot)
                           .arg(QString::fromStdString(m.name), QString::fromStdString(m.checkErrors));
    }
    {
        // The family's slots are shown here, all selected, the first one current.
        const QScopedValueRollback<bool> committing(committing_, true);
        document_->push(new FamilyCommand(document_, QString::fromStdString(request.face), std::move(changes)));
    }
    selectSlot(members.front().slot);
    slotGrid->selectRows(members.front().slot, members.back().slot);
    if (!failing.isEmpty())
        currentDialogs().warning(this, QString::fromLatin1(kCaption),
                                 QStringLiteral("The family was filled, but the check still fails where Fit cannot "
                                                "mend it:\n\n") + failing.join(u'\n'));
    return true;
}

void MainWindow::stepBanner()
{
    EditorState& st = *state_;
    st.bannerScroll = qs::StepBannerScroll(st.bannerScroll);
    qs::ComposeBanner(st.gameFont, bannerText(), st.bannerScroll, st.bannerPixels, qs::BannerHeightOf(st.gameFont));
    bannerShown_ = false;
    banner->update();
}

std::string MainWindow::bannerText() const
{
    // The sample as the game holds typed text: every character's code point is its code, for
    // either kind of font (ComposeBanner looks the codes up as the game does).
    return sampleEdit->text().toStdString();
}

void MainWindow::fillRow(int k)
{
    const qs::SlotTable& table = document_->table();
    const std::array<std::string, 8> row = qs::RowForm(table.Slot(k));
    for (int col = 0; col < 8; ++col)
        slotGrid->setCell(col + 1, k, fromCp1252(row[static_cast<std::size_t>(col)]));
    // The face as the slot names it, also one the record's Windows-1252 cannot spell; a BMFont's file.
    const qs::SlotOptions& options = table.Options(k);
    const std::string face = options.FromBmFont() ? options.bmfont + " (BMFont)"
                                                  : qs::SlotFaceName(table.Slot(k), options);
    slotGrid->setCell(2, k, QString::fromStdString(face));
}

void MainWindow::sizePreview(int width, int height)
{
    state_->previewPicture.Resize(qs::PageExtentUsable(width) ? width : 0, qs::PageExtentUsable(height) ? height : 0);
    preview->pictureChanged();
}
