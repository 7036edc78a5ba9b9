/*
 * Takes a package of game fonts from choice to replacement: it plans a new face for each font,
 * shows the plan, writes it over the package and can put the stock file back. The chosen path,
 * installed_, leads to plan(), whose job fills a Plan and hands it over as plan_ when done. The
 * table, the Game View, the saved list and the install job all read that one Plan. Planning and
 * installing share one JobRunner, and its busy state locks the controls that would change their
 * input. Whether a package is stock or replaced is read from the disk, by the presence of its
 * backup, each time it is needed.
 */
#include "ReplaceFontsWindow.h"

#include "Dialogs.h"
#include "GameFolder.h"
#include "GameViewWindow.h"
#include "JobRunner.h"
#include "Platform.h"
#include "TextConversions.h"
#include "WindowPlacement.h"

#include "canvas/CanvasFont.h"
#include "glyphs/FaceLibrary.h"
#include "glyphs/GlyphRenderer.h"
#include "io/Utf8Path.h"
#include "package/Assembly.h"
#include "replace/Install.h"
#include "replace/ReplacementPackage.h"
#include "slots/FontListFile.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace {

constexpr const char* kTitle = "Replace Game Fonts";

// The game's own font packages, looked for in its Textures folder.
constexpr const char* kGamePackages[] = {"UWindowFonts.utx", "LadderFonts.utx"};

// For text held as UTF-8, such as face names and notes; font names out of a package go through
// fromCp1252 instead.
QString fromUtf8(const std::string& text)
{
    return QString::fromStdString(text);
}

// Runs inside plan()'s job, so a file that does not open is reported by throwing, and the job's
// end shows the message. Binary mode matters on Windows, where text mode would alter line ends and
// stop at a 0x1A byte. An empty file gives an empty vector, which is left to ReadPackage to judge.
std::vector<std::uint8_t> readBytes(const QString& file)
{
    std::ifstream in(toPath(file), std::ios::binary);
    if (!in)
        throw std::runtime_error("Cannot read \"" + QDir::toNativeSeparators(file).toStdString() + "\"");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The items of a style list, each with its FaceStyle as data.
void addStyles(QComboBox* list)
{
    list->addItem(QStringLiteral("Regular"), static_cast<int>(qs::FaceStyle::Regular));
    list->addItem(QStringLiteral("Bold"), static_cast<int>(qs::FaceStyle::Bold));
    list->addItem(QStringLiteral("Italic"), static_cast<int>(qs::FaceStyle::Italic));
    list->addItem(QStringLiteral("Bold Italic"), static_cast<int>(qs::FaceStyle::BoldItalic));
}

// The order of the preferred names decides, not their order in the list: with "Arial" and "DejaVu
// Sans" both present, "DejaVu Sans" is chosen. When none is found, the list keeps the first item,
// which Qt selects by itself; an empty list has no current item and its text is empty.
QComboBox* faceCombo(QWidget* parent, const char* name, const std::vector<std::string>& faces)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    for (const std::string& face : faces)
        list->addItem(fromUtf8(face));
    // A face every install has room for; a longer name shows shortened in the closed list.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(14);
    for (const char* preferred : {"DejaVu Sans", "Liberation Sans", "Arial", "Default"})
        if (const int i = list->findText(QString::fromLatin1(preferred)); i >= 0) {
            list->setCurrentIndex(i);
            break;
        }
    return list;
}

// Widths of 200 and 210 give 100.0 * 10 / 200 = 5.0, shown as "+5.0 %"; a decrease brings its own
// minus sign. A stock width of zero or less has no meaningful ratio and gives "-".
QString percentChange(int stock, int now)
{
    if (stock <= 0)
        return QStringLiteral("-");
    // The 100.0 comes first so that the whole expression is computed in floating point; integer
    // division would cut small changes to zero.
    const double change = 100.0 * (now - stock) / stock;
    return QStringLiteral("%1%2 %").arg(change >= 0 ? QStringLiteral("+") : QString()).arg(change, 0, 'f', 1);
}

}  // namespace

// All that one planning run took in and produced. The job fills it before the window sees it;
// afterwards it is read only, and a shared pointer keeps it alive for an install job even when the
// window moves on to another plan.
struct ReplaceFontsWindow::Plan {
    // Compared with installed_ to tell whether this plan still belongs to the package now chosen.
    QString installed;  ///< the package the game loads
    QString stockFile;  ///< where its stock bytes were read: the package, or its backup
    // Kept beside the parsed package because SaveReplacement takes both.
    std::vector<std::uint8_t> bytes;
    qs::Package package;
    qs::ReplaceRequest request;
    std::vector<qs::ReplacedFont> fonts;
    // atlases[i] holds the drawing of fonts[i], and both share their index with table row i. Each
    // atlas has its own allocation, so its address stays the same while the vector grows.
    std::vector<std::unique_ptr<qs::GlyphAtlas>> atlases;  ///< each replacement drawn, for the Game View
};

// Builds the controls, lays them out, connects them, and only then restores the placement and
// shows the state. No package is chosen here: that comes through setTexturesFolder or
// setStockPackage.
ReplaceFontsWindow::ReplaceFontsWindow(const std::vector<std::string>& faceNames, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ReplaceFontsWindow"));
    setWindowTitle(QString::fromLatin1(kTitle));
    setFont(windowFont(11));
    // Qt leaves this window out when it decides whether the last window has closed, so leaving it
    // open does not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    jobs_ = new JobRunner(this);

    folderEdit = new QLineEdit(this);
    folderEdit->setObjectName(QStringLiteral("ReplaceFolderEdit"));
    // Typing is shut off so that the text changes only through setTexturesFolder, which also fills
    // the package list to match.
    folderEdit->setReadOnly(true);
    folderButton = new QPushButton(QStringLiteral("Folder..."), this);
    folderButton->setObjectName(QStringLiteral("ReplaceFolderButton"));
    folderButton->setToolTip(QStringLiteral("The game's Textures folder, which holds its font packages"));
    packageList = new QComboBox(this);
    packageList->setObjectName(QStringLiteral("ReplacePackageList"));
    packageList->setMinimumContentsLength(18);
    packageList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    packageButton = new QPushButton(QStringLiteral("Package..."), this);
    packageButton->setObjectName(QStringLiteral("ReplacePackageButton"));
    packageButton->setToolTip(QStringLiteral("Any package file whose fonts are to be replaced"));

    faceList = faceCombo(this, "ReplaceFaceList", faceNames);
    styleList = new QComboBox(this);
    styleList->setObjectName(QStringLiteral("ReplaceStyleList"));
    // The data -1 stands for "no fixed style"; faceRules() tests for style >= 0, so the FaceStyle
    // values must not be negative.
    styleList->addItem(QStringLiteral("By the stock's weight"), -1);
    addStyles(styleList);
    styleList->setToolTip(QStringLiteral("By the stock's weight: bold where the stock font's stems are clearly "
                                         "wider than the regular face's at the same line height"));
    boldPatternEdit = new QLineEdit(QStringLiteral("TahomaB*"), this);
    boldPatternEdit->setObjectName(QStringLiteral("ReplaceBoldPattern"));
    boldPatternEdit->setToolTip(QStringLiteral("Fonts whose names match this (* and ?, any case) take the face "
                                               "beside it; empty: none"));
    // Wide enough for a sample pattern in the current font, plus 12 pixels for the frame and
    // margins; it therefore has to come after setFont above.
    boldPatternEdit->setFixedWidth(boldPatternEdit->fontMetrics().horizontalAdvance(QStringLiteral("UTLadder??*")) + 12);
    boldFaceList = faceCombo(this, "ReplaceBoldFaceList", faceNames);
    boldStyleList = new QComboBox(this);
    boldStyleList->setObjectName(QStringLiteral("ReplaceBoldStyleList"));
    addStyles(boldStyleList);
    // Looked up by its data rather than by position, so reordering addStyles does not change the
    // default.
    boldStyleList->setCurrentIndex(boldStyleList->findData(static_cast<int>(qs::FaceStyle::Bold)));
    charactersList = new QComboBox(this);
    charactersList->setObjectName(QStringLiteral("ReplaceCharactersList"));
    // The data is the text plan() gives to ParseCharacterUnion. Empty data skips the parsing and
    // leaves the request's characters at their default.
    charactersList->addItem(QStringLiteral("The stock font's own"), QString());
    charactersList->addItem(QStringLiteral("European"), QStringLiteral("european"));
    charactersList->addItem(QStringLiteral("European and Cyrillic"), QStringLiteral("european,cyrillic"));
    charactersList->setToolTip(QStringLiteral("Sets beyond Windows-1252 draw in the game's 469 release"));
    sameGuidCheck = new QCheckBox(QStringLiteral("Same GUID as the stock package"), this);
    sameGuidCheck->setObjectName(QStringLiteral("ReplaceSameGuidCheck"));
    sameGuidCheck->setToolTip(QStringLiteral("Write a new generation of the stock package (its GUID, every stock "
                                             "object at its index): servers accept it without a download"));
    planButton = new QPushButton(QStringLiteral("Plan"), this);
    planButton->setObjectName(QStringLiteral("ReplacePlanButton"));
    planButton->setToolTip(QStringLiteral("Size every replacement to its stock font's line height"));

    // The header labels below, the cells array in showPlan() and the column constants must keep
    // the same order and count.
    fontsTable = new QTableWidget(0, kColumns, this);
    fontsTable->setObjectName(QStringLiteral("ReplaceFontsTable"));
    fontsTable->setHorizontalHeaderLabels({QStringLiteral("Font"), QStringLiteral("Line"),
                                           QStringLiteral("Sample width"), QStringLiteral("Added"),
                                           QStringLiteral("Style"), QStringLiteral("Face and size"),
                                           QStringLiteral("Notes")});
    fontsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    fontsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    fontsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fontsTable->verticalHeader()->hide();
    fontsTable->verticalHeader()->setDefaultSectionSize(fontsTable->fontMetrics().height() + 6);
    fontsTable->horizontalHeader()->setStretchLastSection(true);
    fontsTable->setWordWrap(false);

    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("ReplaceStatus"));
    statusLabel->setWordWrap(true);
    gameViewButton = new QPushButton(QStringLiteral("Game View"), this);
    gameViewButton->setObjectName(QStringLiteral("ReplaceGameViewButton"));
    gameViewButton->setToolTip(QStringLiteral("The selected stock font above its replacement, as the game draws them"));
    saveListButton = new QPushButton(QStringLiteral("Save List..."), this);
    saveListButton->setObjectName(QStringLiteral("ReplaceSaveListButton"));
    saveListButton->setToolTip(QStringLiteral("The replacement's slots as a .qfl list, to edit them further"));
    installButton = new QPushButton(QStringLiteral("Install"), this);
    installButton->setObjectName(QStringLiteral("ReplaceInstallButton"));
    installButton->setToolTip(QStringLiteral("Write the replacement over the package; the stock file is first "
                                             "moved to a backup beside it (.stock), kept from the first install"));
    restoreButton = new QPushButton(QStringLiteral("Restore"), this);
    restoreButton->setObjectName(QStringLiteral("ReplaceRestoreButton"));
    restoreButton->setToolTip(QStringLiteral("Put the stock file back from its backup"));

    // Where the stock package is, what replaces its fonts, the plan, and what to do with it.
    auto* source = new QGridLayout;
    source->setHorizontalSpacing(6);
    source->addWidget(new QLabel(QStringLiteral("Textures folder"), this), 0, 0);
    source->addWidget(folderEdit, 0, 1, 1, 2);
    source->addWidget(folderButton, 0, 3);
    source->addWidget(new QLabel(QStringLiteral("Package"), this), 1, 0);
    source->addWidget(packageList, 1, 1);
    source->addWidget(packageButton, 1, 3);
    // The spare width goes to column 2. The folder edit spans into it and grows with the window,
    // while the package list in column 1 keeps its own width.
    source->setColumnStretch(2, 1);

    auto* rules = new QGroupBox(QStringLiteral("Replacement"), this);
    auto* rulesGrid = new QGridLayout(rules);
    rulesGrid->setHorizontalSpacing(6);
    rulesGrid->addWidget(new QLabel(QStringLiteral("Face"), rules), 0, 0);
    rulesGrid->addWidget(faceList, 0, 1);
    rulesGrid->addWidget(styleList, 0, 2);
    rulesGrid->addWidget(new QLabel(QStringLiteral("Characters"), rules), 0, 3);
    rulesGrid->addWidget(charactersList, 0, 4);
    rulesGrid->addWidget(new QLabel(QStringLiteral("Fonts named"), rules), 1, 0);
    auto* boldRow = new QHBoxLayout;
    boldRow->setSpacing(6);
    boldRow->addWidget(boldPatternEdit);
    boldRow->addWidget(boldFaceList, 1);
    rulesGrid->addLayout(boldRow, 1, 1);
    rulesGrid->addWidget(boldStyleList, 1, 2);
    rulesGrid->addWidget(sameGuidCheck, 1, 3, 1, 2);
    rulesGrid->addWidget(planButton, 0, 5, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    rulesGrid->setColumnStretch(1, 1);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(6);
    actions->addWidget(gameViewButton);
    actions->addWidget(saveListButton);
    actions->addStretch();
    actions->addWidget(installButton);
    actions->addWidget(restoreButton);

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(8, 8, 8, 8);
    window->setSpacing(6);
    window->addLayout(source);
    window->addWidget(rules);
    window->addWidget(fontsTable, 1);
    window->addWidget(statusLabel);
    window->addLayout(actions);

    connect(folderButton, &QPushButton::clicked, this, [this] {
        const QString folder = currentDialogs().getExistingDirectory(this, QStringLiteral("The game's Textures folder"),
                                                                     folderEdit->text());
        if (!folder.isEmpty())
            setTexturesFolder(folder);
    });
    connect(packageButton, &QPushButton::clicked, this, [this] {
        FileDialogRequest request;
        request.title = QStringLiteral("Package to Replace");
        request.folder = folderEdit->text();
        request.filter = QStringLiteral("Textures (*.utx)");
        const QString file = currentDialogs().getOpenFileName(this, request);
        if (file.isEmpty())
            return;
        // A file already listed is selected again rather than added twice. The full path is the
        // item's data, so two packages with the same file name in different folders remain
        // separate entries.
        if (packageList->findData(file) < 0)
            packageList->addItem(QFileInfo(file).fileName(), file);
        // Changing the index is what starts the work, through the handler below. In an empty list,
        // adding the first item has already selected it, so this call then changes nothing and the
        // package is not set twice.
        packageList->setCurrentIndex(packageList->findData(file));
    });
    // An index of -1 means that nothing is selected and carries no path, so it is passed over.
    connect(packageList, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            setStockPackage(packageList->itemData(index).toString());
    });
    connect(planButton, &QPushButton::clicked, this, &ReplaceFontsWindow::plan);
    connect(installButton, &QPushButton::clicked, this, &ReplaceFontsWindow::install);
    connect(restoreButton, &QPushButton::clicked, this, &ReplaceFontsWindow::restore);
    connect(saveListButton, &QPushButton::clicked, this, &ReplaceFontsWindow::saveList);
    connect(gameViewButton, &QPushButton::clicked, this, &ReplaceFontsWindow::showGameView);
    // Moving through the rows updates the Game View only once it has been created;
    // compareSelected() returns at once before that.
    connect(fontsTable, &QTableWidget::itemSelectionChanged, this, &ReplaceFontsWindow::compareSelected);
    connect(fontsTable, &QTableWidget::cellDoubleClicked, this, &ReplaceFontsWindow::showGameView);
    // Both the start and the end of a job change what may be pressed, so the buttons are worked
    // out again at each change of the busy state.
    connect(jobs_, &JobRunner::busyChanged, this, [this] { updateButtons(); });

    QRect first(QPoint(80, 80), QSize(940, 520));
    WindowPlacement placement(QStringLiteral("Windows/ReplaceFonts"), first);
    placement.restore(this);
    placement.saveOnHide(this);
    // Comes last because it reaches updateButtons(), which uses the buttons and jobs_ made above.
    showInstalled();
}

ReplaceFontsWindow::~ReplaceFontsWindow()
{
    // A job's end reaches for this window: it ends first.
    jobs_->cancel();
    // A job notices the cancel only where it asks for it: planning asks between fonts, installing
    // after a rendering step. Reading the package and PlanReplacement run to their end first, so
    // closing may wait that long.
    jobs_->waitForDone();
    // The Game View draws from the plan's fonts: it lets go of them before they go.
    if (gameView_ != nullptr)
        gameView_->compare({}, QString());
}

const std::vector<qs::ReplacedFont>& ReplaceFontsWindow::plannedFonts() const
{
    // Gives callers something to refer to when there is no plan. With a plan, the returned
    // reference points into plan_ and is good only until that plan is replaced or dropped.
    static const std::vector<qs::ReplacedFont> none;
    return plan_ ? plan_->fonts : none;
}

void ReplaceFontsWindow::error(const QString& text)
{
    currentDialogs().critical(this, QString::fromLatin1(kTitle), text);
}

// Fills the package list from the folder and goes on with the first package found. Only the two
// known file names are listed; other packages come in through the Package button.
void ReplaceFontsWindow::setTexturesFolder(const QString& folder)
{
    folderEdit->setText(QDir::toNativeSeparators(folder));
    // Holds until the function returns. Without it, the first addItem would select itself and
    // start setStockPackage while the list is still being filled, and the call at the end would do
    // so again.
    const QSignalBlocker quiet(packageList);
    packageList->clear();
    // QDir lists names alphabetically by default, so with both packages present LadderFonts.utx
    // comes first and is the one chosen, whatever the order in kGamePackages.
    const QDir dir(folder);
    // The game compares names without regard to case; a Linux install may have either.
    for (const QString& entry : dir.entryList(QDir::Files))
        for (const char* name : kGamePackages)
            if (entry.compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0)
                packageList->addItem(entry, dir.filePath(entry));
    if (packageList->count() == 0) {
        installed_.clear();
        plan_.reset();
        showPlan();
        showInstalled(QStringLiteral("No UWindowFonts.utx or LadderFonts.utx in %1: pick the game's Textures folder "
                                     "or a package.")
                          .arg(QDir::toNativeSeparators(folder)));
        return;
    }
    packageList->setCurrentIndex(0);
    // Called by hand because the blocked signal cannot do it.
    setStockPackage(packageList->itemData(0).toString());
}

// Makes `file` the chosen package and starts planning for it. Setting the same path again keeps
// the old plan on display until the new one is ready. While a job is running, plan() returns
// without starting another.
void ReplaceFontsWindow::setStockPackage(const QString& file)
{
    installed_ = file;
    if (plan_ && plan_->installed != installed_) {
        // Another package's plan is not shown beside this one's name.
        if (gameView_ != nullptr)
            gameView_->compare({}, QString());
        // The Game View has let go of the fonts above; this may free them, so the order of the two
        // matters.
        plan_.reset();
        showPlan();
    }
    showInstalled();
    plan();
}

// After an install, the package under its own name is the replacement, and the stock fonts are in
// the backup. Reading the backup when there is one makes a second plan measure against the stock
// sizes and not against an earlier replacement.
QString ReplaceFontsWindow::stockFile() const
{
    // The path crosses over as UTF-16, so names outside the local code page survive on Windows.
    const QString backup = QString::fromStdU16String(qs::StockBackupOf(toPath(installed_)).u16string());
    return QFileInfo::exists(backup) ? backup : installed_;
}

// Gives one or two rules: the one with a name pattern goes first, and only when the pattern is not
// blank, then the general one with an empty pattern. Blanks around the pattern are trimmed, so a
// field of spaces counts as empty.
std::vector<qs::ReplaceFaceRule> ReplaceFontsWindow::faceRules() const
{
    std::vector<qs::ReplaceFaceRule> rules;
    const QString pattern = boldPatternEdit->text().trimmed();
    if (!pattern.isEmpty())
        rules.push_back({pattern.toStdString(), boldFaceList->currentText().toStdString(),
                         static_cast<qs::FaceStyle>(boldStyleList->currentData().toInt())});
    // A style of nullopt leaves the choice to the planning, which is how "By the stock's weight"
    // is passed on.
    qs::ReplaceFaceRule every{"", faceList->currentText().toStdString(), std::nullopt};
    if (const int style = styleList->currentData().toInt(); style >= 0)
        every.style = static_cast<qs::FaceStyle>(style);
    rules.push_back(every);
    return rules;
}

// Collects the choices from the controls, then does the slow part in a job: read, parse, plan, and
// draw each replacement once for the Game View. The result reaches plan_ only in the job's end, so
// a failed or cancelled run leaves the previous plan in place.
void ReplaceFontsWindow::plan()
{
    if (installed_.isEmpty() || jobs_->busy())
        return;
    // Shared by both lambdas below: the first fills it, the second publishes it. The controls are
    // read into it here, so the job itself needs no widget.
    auto next = std::make_shared<Plan>();
    next->installed = installed_;
    next->stockFile = stockFile();
    next->request.rules = faceRules();
    if (const QString set = charactersList->currentData().toString(); !set.isEmpty()) {
        const qs::CharacterSetParse parsed = qs::ParseCharacterUnion(set.toStdString());
        // Checked before the job starts, so a set that does not parse leaves the current plan and
        // the busy state untouched.
        if (!parsed.set) {
            error(QString::fromStdString(parsed.error));
            return;
        }
        next->request.characters = *parsed.set;
    }
    jobs_->run(
        QStringLiteral("Planning the replacement of %1").arg(QFileInfo(installed_).fileName()),
        [next](JobProgress& progress) {
            next->bytes = readBytes(next->stockFile);
            qs::PackageReadResult read = qs::ReadPackage(next->bytes);
            if (!read.Ok())
                throw std::runtime_error(QDir::toNativeSeparators(next->stockFile).toStdString() + ": " +
                                         read.fault->Describe());
            next->package = std::move(read.package);
            qs::FaceLibrary faces;
            // The number of fonts is known only now, so the progress total is set after this call.
            next->fonts = qs::PlanReplacement(next->package, next->request, faces);
            progress.setTotal(static_cast<int>(next->fonts.size()));
            for (const qs::ReplacedFont& r : next->fonts) {
                // Leaving by exception ends the job as cancelled, and the partly filled Plan is
                // dropped with its last owner.
                if (progress.cancelled())
                    throw JobCancelled{};
                // The atlas is added before it is drawn, so back() is the one for r, and the size
                // afterwards is the count of fonts done: after the third font it is 3.
                next->atlases.push_back(std::make_unique<qs::GlyphAtlas>());
                qs::RenderGlyphPages(next->atlases.back()->font, r.slot,
                                     *faces.FontForSlot(r.slot, next->request.dpi, r.options), r.options);
                progress.setDone(static_cast<int>(next->atlases.size()));
            }
        },
        [this, next](JobRunner::Outcome outcome, const QString& failure) {
            if (outcome == JobRunner::Outcome::Failed)
                error(QStringLiteral("The fonts of %1 cannot be replaced: %2")
                          .arg(QDir::toNativeSeparators(next->stockFile), failure));
            // A cancelled run ends here without a message. A finished one is dropped too when
            // another package was chosen meanwhile, since its fonts would stand under the wrong
            // name.
            if (outcome != JobRunner::Outcome::Done || next->installed != installed_)
                return;
            // The Game View lets go of the old plan's fonts before they go.
            if (gameView_ != nullptr)
                gameView_->compare({}, QString());
            plan_ = next;
            showPlan();
            compareSelected();
        });
}

// Rebuilds the table from plan_, or empties it when there is none. Rows follow the order of
// plan_->fonts, and compareSelected() uses the row number as an index into it, so the table must
// not be sorted on its own.
void ReplaceFontsWindow::showPlan()
{
    fontsTable->setRowCount(0);
    if (!plan_) {
        updateButtons();
        return;
    }
    fontsTable->setRowCount(static_cast<int>(plan_->fonts.size()));
    int row = 0;
    for (const qs::ReplacedFont& r : plan_->fonts) {
        QString style = QString::fromLatin1(qs::StyleKey(r.style));
        if (r.synthetic != qs::FaceStyle::Regular)
            style += QStringLiteral(" (synthetic)");
        // With 12 characters added and 3 dropped the cell reads "+12, 3 lost"; the second part
        // appears only when something is lost.
        QString added = QStringLiteral("+%1").arg(r.added);
        if (r.dropped > 0)
            added += QStringLiteral(", %1 lost").arg(r.dropped);
        QStringList notes;
        for (const std::string& note : r.notes)
            notes << fromUtf8(note);
        // The sample widths 200 and 210 read "200 → 210 px (+5.0 %)". The percent text is filled
        // in last, so its "%" is not taken for a place marker.
        const QString cells[kColumns] = {
            fromCp1252(r.stock.name),
            QStringLiteral("%1 \u2192 %2").arg(r.stock.lineHeight).arg(r.lineHeight),
            QStringLiteral("%1 \u2192 %2 px (%3)").arg(r.sampleStock).arg(r.sampleNew).arg(percentChange(r.sampleStock, r.sampleNew)),
            added,
            QStringLiteral("%1 (%2)").arg(style, fromUtf8(r.styleReason)),
            QStringLiteral("%1 %2 pt").arg(fromUtf8(r.face)).arg(r.slot.PointSize()),
            notes.join(QStringLiteral("; ")),
        };
        for (int col = 0; col < kColumns; ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            item->setToolTip(cells[col]);
            // Red marks a replacement whose line height differs from the stock's, the measure the
            // planning aims to keep.
            if (col == LineColumn && r.lineHeight != r.stock.lineHeight)
                item->setForeground(Qt::red);
            fontsTable->setItem(row, col, item);
        }
        ++row;
    }
    // Has to follow the filling of the cells, and comes before the cap on the notes, which needs
    // the natural width it sets.
    fontsTable->resizeColumnsToContents();
    // The notes take what room is left; long ones are whole in their tooltips.
    fontsTable->setColumnWidth(NotesColumn, std::min(fontsTable->columnWidth(NotesColumn), 240));
    // The selection signal this sends leads to compareSelected(), so plan_ must already be the
    // plan shown here.
    if (row > 0)
        fontsTable->selectRow(0);
    updateButtons();
}

// Writes the status line from what is on the disk. `done` goes in front of it as the result of the
// last action, giving for example "Restored. UWindowFonts.utx is the stock file."
void ReplaceFontsWindow::showInstalled(const QString& done)
{
    QString text;
    if (installed_.isEmpty()) {
        text = QStringLiteral("Pick the game's Textures folder or a package.");
    } else {
        const QString name = QFileInfo(installed_).fileName();
        const QString backup = QString::fromStdU16String(qs::StockBackupOf(toPath(installed_)).u16string());
        // Both names go into one arg() call, which fills the markers in a single pass, so a "%2"
        // inside a file name stays text.
        text = QFileInfo::exists(backup)
                   ? QStringLiteral("%1 is a replacement; the stock file is kept as %2 (Restore puts it back).")
                         .arg(name, QFileInfo(backup).fileName())
                   : QStringLiteral("%1 is the stock file.").arg(name);
    }
    statusLabel->setText(done.isEmpty() ? text : done + QStringLiteral(" ") + text);
    updateButtons();
}

// Derives the state of the buttons from the job, the plan and the disk alone, so it can be called
// after any change and in any order.
void ReplaceFontsWindow::updateButtons()
{
    const bool idle = !jobs_->busy();
    // A plan counts only when it belongs to the chosen package and has at least one font.
    const bool planned = plan_ && plan_->installed == installed_ && !plan_->fonts.empty();
    const QString backup =
        installed_.isEmpty() ? QString() : QString::fromStdU16String(qs::StockBackupOf(toPath(installed_)).u16string());
    for (QWidget* control : std::initializer_list<QWidget*>{folderButton, packageList, packageButton, planButton})
        control->setEnabled(idle);
    // Narrows what the loop above has just set: planning also needs a chosen package.
    planButton->setEnabled(idle && !installed_.isEmpty());
    installButton->setEnabled(idle && planned);
    saveListButton->setEnabled(idle && planned);
    // Stays usable during a job, because comparing only reads the finished plan.
    gameViewButton->setEnabled(planned);
    restoreButton->setEnabled(idle && !backup.isEmpty() && QFileInfo::exists(backup));
}

// Asks first, then writes the new package into a temporary folder and moves on to the real one
// only when that has worked. The plan is used as it stands: changes made to the rule controls
// after planning count only after another Plan, while the GUID choice is read here.
void ReplaceFontsWindow::install()
{
    if (!plan_ || plan_->installed != installed_ || jobs_->busy())
        return;
    const QString name = QFileInfo(installed_).fileName();
    const QString backup = QString::fromStdU16String(qs::StockBackupOf(toPath(installed_)).u16string());
    const QString question =
        QFileInfo::exists(backup)
            ? QStringLiteral("Write the replacement over %1? The stock file stays in %2.").arg(name, QFileInfo(backup).fileName())
            : QStringLiteral("Write the replacement over %1? The stock file is first moved to %2 beside it.")
                  .arg(name, QFileInfo(backup).fileName());
    if (!currentDialogs().confirm(this, QString::fromLatin1(kTitle), question))
        return;
    // The job keeps its own share of the plan, so the fonts it writes stay alive whatever happens
    // to plan_ meanwhile.
    const std::shared_ptr<const Plan> plan = plan_;
    const qs::ReplacementGuid guid = sameGuidCheck->isChecked() ? qs::ReplacementGuid::Stock : qs::ReplacementGuid::New;
    // Carries the result from the job to its end. Saving and installing report trouble through it,
    // while exceptions arrive as the Failed outcome, so the end looks at both.
    auto status = std::make_shared<qs::SaveStatus>();
    jobs_->run(
        QStringLiteral("Installing %1").arg(name),
        [plan, guid, status](JobProgress& progress) {
            // Written in a folder of its own first: the stock file is touched by InstallReplacement alone.
            QTemporaryDir scratch;
            if (!scratch.isValid())
                throw std::runtime_error("Cannot make a temporary folder: " + scratch.errorString().toStdString());
            // The temporary file keeps the installed package's own file name.
            const std::filesystem::path written = toPath(scratch.filePath(QFileInfo(plan->installed).fileName()));
            qs::FaceLibrary faces;
            // Seeded once for this run and captured by reference below; it must outlive the
            // SaveReplacement call that draws numbers from it.
            std::mt19937 generator{std::random_device{}()};
            progress.setTotal(static_cast<int>(plan->fonts.size()));
            *status = qs::SaveReplacement(
                written, plan->package, plan->bytes, plan->fonts, faces, plan->request.dpi, guid, qs::LocalDayCount,
                [&generator] { return static_cast<std::uint32_t>(generator()); },
                [&progress](int rendered) {
                    // The throw leaves SaveReplacement midway. Only the temporary folder has been
                    // written by then, and QTemporaryDir removes it as the job unwinds.
                    progress.setDone(rendered);
                    if (progress.cancelled())
                        throw JobCancelled{};
                });
            // Reached only with a complete file. The job does not ask for a cancel after this, so
            // the exchange of the files is not broken off by one.
            if (*status)
                *status = qs::InstallReplacement(written, toPath(plan->installed));
        },
        [this, status, name](JobRunner::Outcome outcome, const QString& failure) {
            if (outcome == JobRunner::Outcome::Failed)
                error(QStringLiteral("%1 was not replaced: %2").arg(name, failure));
            else if (outcome == JobRunner::Outcome::Done && !status->ok)
                error(QStringLiteral("%1 was not replaced: %2").arg(name, QString::fromStdString(status->message)));
            // A cancelled run gets "Nothing was installed." with no error box. The status text
            // looks for the backup again, so after a success it already names the kept stock file.
            showInstalled(outcome == JobRunner::Outcome::Done && status->ok ? QStringLiteral("Installed.")
                                                                            : QStringLiteral("Nothing was installed."));
        });
}

// Runs directly and not as a job. The plan is kept, because it was made from the stock bytes and
// still fits the file that comes back.
void ReplaceFontsWindow::restore()
{
    if (installed_.isEmpty() || jobs_->busy())
        return;
    const QString name = QFileInfo(installed_).fileName();
    if (!currentDialogs().confirm(this, QString::fromLatin1(kTitle),
                                  QStringLiteral("Put the stock %1 back? The replacement there goes.").arg(name)))
        return;
    const qs::SaveStatus status = qs::RestoreStock(toPath(installed_));
    if (!status)
        error(QStringLiteral("%1 was not restored: %2").arg(name, QString::fromStdString(status.message)));
    // After a failure no result is put in front, and the line just says what the disk now holds.
    showInstalled(status ? QStringLiteral("Restored.") : QString());
}

// Turns the planned fonts into a list file without touching the package, so it works before an
// install as well as after.
void ReplaceFontsWindow::saveList()
{
    if (!plan_)
        return;
    FileDialogRequest request;
    request.title = QStringLiteral("Save the Replacement's List");
    request.folder = programFolder();
    // Only the last extension goes: UWindowFonts.utx suggests UWindowFonts.qfl.
    request.fileName = QFileInfo(installed_).completeBaseName() + QStringLiteral(".qfl");
    request.filter = QString::fromLatin1(kQflFilter);
    request.defaultSuffix = QStringLiteral("qfl");
    const QString file = currentDialogs().getSaveFileName(this, request);
    if (file.isEmpty())
        return;
    // The format follows from the chosen path, and a user may type another extension despite the
    // filter. Such a name is refused before anything is written.
    if (qs::FontListFormatOf(toPath(file)) != qs::FontListFormat::Qfl) {
        error(QStringLiteral("%1 is no .qfl list: the replacement's slots need one.").arg(QFileInfo(file).fileName()));
        return;
    }
    const qs::SaveStatus status = qs::SaveAnyFontList(toPath(file), qs::ReplacementList(plan_->fonts));
    if (!status) {
        error(QString::fromStdString(status.message));
        return;
    }
    // Opening is left to whoever is connected to the signal; this window only reports the path,
    // and only after a successful save.
    if (currentDialogs().confirm(this, QString::fromLatin1(kTitle),
                                 QStringLiteral("%1 was written. Open it in the editor?").arg(QFileInfo(file).fileName())))
        emit openListRequested(file);
}

void ReplaceFontsWindow::showGameView()
{
    if (!plan_)
        return;
    // Made at first use and kept for later ones. As a child it is deleted by the QWidget
    // destructor, after plan_ is gone, which is why this window's destructor empties it
    // beforehand.
    if (gameView_ == nullptr)
        gameView_ = new GameViewWindow(nullptr, this);
    // Done before showing, so the view opens with the selected pair already in it.
    compareSelected();
    gameView_->showView();
}

// Puts the selected font and its replacement into the Game View. It returns quietly when there is
// no view or plan, so signal handlers may call it at any time.
void ReplaceFontsWindow::compareSelected()
{
    if (gameView_ == nullptr || !plan_)
        return;
    const QList<QTableWidgetSelectionRange> ranges = fontsTable->selectedRanges();
    // With nothing selected the first font is compared. The range check below then also covers a
    // plan without fonts and a row left over from a longer table.
    const int row = ranges.isEmpty() ? 0 : ranges.front().topRow();
    if (row < 0 || row >= static_cast<int>(plan_->fonts.size()))
        return;
    const qs::ReplacedFont& r = plan_->fonts[static_cast<std::size_t>(row)];
    // The stock font is matched by its export index, as its position among the package's fonts
    // need not be that of the plan.
    const auto stock = std::find_if(plan_->package.fonts.begin(), plan_->package.fonts.end(),
                                    [&r](const qs::FontObject& f) { return f.exportIndex == r.stock.exportIndex; });
    if (stock == plan_->package.fonts.end())
        return;
    const QString name = fromCp1252(r.stock.name);
    // The order of the two fonts is the order the caption describes, stock above and replacement
    // below. The second is drawn from the plan's own atlas, so the view has to be emptied before
    // that plan is freed.
    gameView_->compare({qs::CanvasFontOf(plan_->package, *stock), qs::CanvasFontOf(plan_->atlases[static_cast<std::size_t>(row)]->font)},
                       QStringLiteral("Above: %1 as %2 has it (line %3). Below: its replacement, %4 %5 %6 points (line %7).")
                           .arg(name, QFileInfo(plan_->installed).fileName())
                           .arg(r.stock.lineHeight)
                           .arg(fromUtf8(r.face), QString::fromLatin1(qs::StyleKey(r.style)))
                           .arg(r.slot.PointSize())
                           .arg(r.lineHeight));
    gameView_->setWindowTitle(QStringLiteral("Game View: %1, stock and replacement").arg(name));
}
