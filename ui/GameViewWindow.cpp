/*
 * Draws text in the game's fonts into an image and shows it, scrollable, under the controls that
 * set how it is drawn. The controls hold the settings: options() and textCodes() read them at each
 * redraw(), which measures the text, sizes picture_, paints the background and then draws one band
 * per font. Control changes, showing the window, a new render and a comparison lead to redraw(),
 * the last two only while the window is visible. A picked picture is read through jobs_ and
 * readBackground(), then handed to useBackground(). List positions double as enum values and
 * preset indexes, so their order must match.
 */
#include "GameViewWindow.h"

#include "Controls.h"
#include "Dialogs.h"
#include "JobRunner.h"
#include "Platform.h"
#include "WindowPlacement.h"

#include "canvas/CanvasFont.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

namespace {

struct ColorPreset {
    const char* name;
    qs::RgbColor color;
};

// HUD colours a script commonly draws text in, then the canvas's own default.
constexpr std::array<ColorPreset, 6> kColorPresets{{
    {"White", {255, 255, 255}},
    {"Red team", {255, 0, 0}},
    {"Blue team", {0, 128, 255}},
    {"Green", {0, 255, 0}},
    {"Gold", {255, 255, 0}},
    {"Canvas default grey", {127, 127, 127}},
}};
// "Custom" is added right after the presets, so its index in the list equals their number, here 6.
constexpr int kCustomColorItem = static_cast<int>(kColorPresets.size());

constexpr qs::RgbColor kGreyBackground{128, 128, 128};
constexpr qs::RgbColor kCheckerLight{240, 240, 240};
constexpr qs::RgbColor kCheckerDark{200, 200, 200};
constexpr int kCheckerSquare = 8;  // canvas pixels

// `square` is in target pixels, so the caller multiplies it by the zoom. With 8, pixel (8, 0)
// gives 1 + 0, which is odd and dark, while (8, 8) gives 1 + 1, which is even and light. It must
// be at least 1, as it divides.
void fillChecker(qs::RgbImageRef target, int square)
{
    for (int y = 0; y < target.height; ++y) {
        std::uint8_t* row = target.Row(y);
        for (int x = 0; x < target.width; ++x) {
            const qs::RgbColor c = ((x / square + y / square) % 2 == 0) ? kCheckerLight : kCheckerDark;
            row[3 * x] = c.r;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.b;
        }
    }
}

}  // namespace

GameViewWindow::GameViewWindow(const qs::GameFont* font, QWidget* parent)
    : QWidget(parent, Qt::Window), font_(font)
{
    setObjectName(QStringLiteral("GameView"));
    jobs_ = new JobRunner(this);
    setWindowTitle(QStringLiteral("Game View"));
    setFont(windowFont(11));
    // Qt leaves this window out when it decides whether the last window has closed, so an open
    // view does not keep the program running after the main window is gone.
    setAttribute(Qt::WA_QuitOnClose, false);

    textEdit = new QPlainTextEdit(this);
    textEdit->setObjectName(QStringLiteral("GameViewText"));
    textEdit->setPlainText(defaultText());
    // Room for the sample's three lines and more; a longer text scrolls. The view takes the height.
    textEdit->setFixedHeight(std::max(84, textEdit->fontMetrics().lineSpacing() * 4 + 2 * textEdit->frameWidth()));
    // Connected after the sample text is set: redraw() reads the lists and the zoom, which are
    // still null at this point.
    connect(textEdit, &QPlainTextEdit::textChanged, this, &GameViewWindow::redraw);
    windows1252Check = new QCheckBox(QStringLiteral("Text from a Windows-1252 file"), this);
    windows1252Check->setObjectName(QStringLiteral("GameViewWindows1252Text"));
    // The box is in no layout. It stays at this fixed place, level with the "Text" caption,
    // whatever the window's size.
    windows1252Check->setGeometry(472, 3, 220, 18);
    windows1252Check->setToolTip(QStringLiteral(
        "Draw the text as the original release read a Windows-1252 .int file: each character becomes its "
        "Windows-1252 byte (\"?\" when it has none). Off: as the 469 release holds typed text and UTF-8 or "
        "UTF-16 files, where a Windows-1252 font draws nothing for characters beyond 255 (the euro sign, "
        "dashes, curly quotes...)."));
    connect(windows1252Check, &QCheckBox::toggled, this, &GameViewWindow::redraw);

    styleList = new PickCombo(this);
    styleList->setObjectName(QStringLiteral("GameViewStyle"));
    // options() casts the index straight to qs::CanvasStyle, so these items must follow the order
    // of that enum.
    styleList->addItems({QStringLiteral("Normal"), QStringLiteral("Translucent"), QStringLiteral("Modulated")});
    styleList->onPick = [this] { redraw(); };

    colorList = new PickCombo(this);
    colorList->setObjectName(QStringLiteral("GameViewColor"));
    for (const ColorPreset& preset : kColorPresets)
        colorList->addItem(QString::fromLatin1(preset.name));
    colorList->addItem(QStringLiteral("Custom"));
    colorList->onPick = [this] { redraw(); };
    customColorButton = new QPushButton(QStringLiteral("Custom..."), this);
    customColorButton->setObjectName(QStringLiteral("GameViewCustomColor"));
    connect(customColorButton, &QPushButton::clicked, this, &GameViewWindow::pickCustomColor);

    backgroundList = new PickCombo(this);
    backgroundList->setObjectName(QStringLiteral("GameViewBackground"));
    // Same order as GameViewBackground; redraw() and backgroundPicked() cast between the two.
    backgroundList->addItems({QStringLiteral("Black"), QStringLiteral("Grey"), QStringLiteral("Light checker"),
                              QStringLiteral("Picture...")});
    backgroundList->onPick = [this] { backgroundPicked(); };

    zoomSpin = new QSpinBox(this);
    zoomSpin->setObjectName(QStringLiteral("GameViewZoom"));
    zoomSpin->setRange(1, 4);
    zoomSpin->setValue(1);
    zoomSpin->setSuffix(QStringLiteral("x"));
    // setRange lifts the spin box from its initial 0 to 1, which emits valueChanged. Connecting
    // afterwards keeps redraw() from running while rendererList is still null.
    connect(zoomSpin, &QSpinBox::valueChanged, this, &GameViewWindow::redraw);

    rendererList = new PickCombo(this);
    rendererList->setObjectName(QStringLiteral("GameViewRenderer"));
    // Same order as GameViewRenderer, against which options() compares the index.
    rendererList->addItems({QStringLiteral("Classic"), QStringLiteral("469 OpenGL")});
    rendererList->setToolTip(QStringLiteral(
        "Whose translucent blend to draw with. Classic: the software renderer, and OpenGL with ShaderAlphaHUD off. "
        "469 OpenGL: the 469 release's OpenGL renderer with its default settings."));
    rendererList->onPick = [this] { redraw(); };

    viewScroll = new QScrollArea(this);
    viewScroll->setObjectName(QStringLiteral("GameViewScroll"));
    // The label keeps the size redraw() gives it, and scroll bars appear when it is larger than
    // the area.
    viewScroll->setWidgetResizable(false);
    viewScroll->setMinimumSize(200, 100);
    view = new QLabel;
    view->setObjectName(QStringLiteral("GameViewPicture"));
    // The scroll area takes ownership of the label, which was made without a parent.
    viewScroll->setWidget(view);
    compareLabel = new QLabel(this);
    compareLabel->setObjectName(QStringLiteral("GameViewCompareLabel"));
    compareLabel->setWordWrap(true);
    compareLabel->hide();

    // The text on top, the drawing settings in a row under it, each under its caption, and the
    // view, which takes the room a larger window gives.
    auto* settings = new QHBoxLayout;
    settings->setSpacing(8);
    // Builds one captioned column and appends it to the settings row. `width` is the minimum for
    // the first control alone: in "Colour" the list gets 150 and the button keeps its own size.
    // `controls` must not be empty, since its first element is read.
    const auto column = [&](const QString& caption, std::initializer_list<QWidget*> controls, int width) {
        auto* box = new QVBoxLayout;
        box->setSpacing(2);
        box->addWidget(new QLabel(caption, this));
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        for (QWidget* control : controls)
            row->addWidget(control);
        controls.begin()[0]->setMinimumWidth(width);
        box->addLayout(row);
        settings->addLayout(box);
    };
    column(QStringLiteral("Style"), {styleList}, 110);
    column(QStringLiteral("Colour"), {colorList, customColorButton}, 150);
    column(QStringLiteral("Background"), {backgroundList}, 130);
    column(QStringLiteral("Zoom"), {zoomSpin}, 56);
    column(QStringLiteral("Renderer"), {rendererList}, 132);
    // Takes up the spare width, so the columns stay together on the left.
    settings->addStretch();

    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(8, 6, 8, 8);
    window->setSpacing(2);
    window->addWidget(new QLabel(QStringLiteral("Text"), this));
    window->addWidget(textEdit);
    window->addSpacing(6);
    window->addLayout(settings);
    window->addSpacing(6);
    window->addWidget(compareLabel);
    window->addWidget(viewScroll, 1);

    // Centred on the screen the first time; afterwards where the user left it.
    QRect first(QPoint(), QSize(700, 470));
    // Without a screen the pointer is null and the rectangle stays at the origin.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        first.moveCenter(screen->availableGeometry().center());
    WindowPlacement placement(QStringLiteral("Windows/GameView"), first);
    placement.restore(this);
    placement.saveOnHide(this);
}

QString GameViewWindow::defaultText()
{
    return QStringLiteral("Frag Limit: 25   Time Limit: 20:00\n"
                          "Jumpy Quagga was gibbed by Xylo (+1 frag, 3 left)\n"
                          "Flag captured! Score: Red 2 - Blue 1?");
}

void GameViewWindow::showView()
{
    show();  // a hidden window draws in its show event; a shown one is up to date
    raise();
    activateWindow();
}

void GameViewWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // compare() and fontChanged() draw nothing while the window is hidden, so what they left
    // behind is drawn here.
    redraw();
}

void GameViewWindow::compare(std::vector<qs::CanvasFont> fonts, const QString& caption)
{
    // Stored even when the window is hidden, so the next show draws the new list. With an empty
    // list the label goes away and redraw() returns to font_.
    compared_ = std::move(fonts);
    compareLabel->setText(caption);
    compareLabel->setVisible(!compared_.empty());
    if (isVisible())
        redraw();
}

void GameViewWindow::fontChanged()
{
    if (isVisible())
        redraw();
}

qs::CanvasTextOptions GameViewWindow::options() const
{
    qs::CanvasTextOptions o;
    // A list without a selection has index -1; the clamp turns that into the first style, so the
    // cast gets a value from 0 to 2.
    o.style = static_cast<qs::CanvasStyle>(std::clamp(styleList->currentIndex(), 0, 2));
    o.renderer = rendererList->currentIndex() == static_cast<int>(GameViewRenderer::OpenGL469)
                     ? qs::CanvasRenderer::OpenGL469
                     : qs::CanvasRenderer::Classic;
    // Index 3 picks "Green". Index 6, or -1 for no selection, falls through to customColor_.
    const int color = colorList->currentIndex();
    o.drawColor = color >= 0 && color < kCustomColorItem ? kColorPresets[static_cast<std::size_t>(color)].color
                                                          : customColor_;
    // 640 less 4 on either side leaves 632 canvas pixels for a line. Positions and widths here are
    // in canvas pixels; the zoom travels separately in `scale`.
    o.clipWidth = kCanvasWidth - 2 * kMargin;
    o.startX = kMargin;
    o.startY = kMargin;
    o.scale = zoomSpin->value();
    return o;
}

std::string GameViewWindow::textCodes() const
{
    // Both sources receive the same UTF-8 text; the check box decides how characters become codes.
    return qs::CanvasTextFor(textEdit->toPlainText().toStdString(), windows1252Check->isChecked()
                                                                        ? qs::CanvasTextSource::Windows1252File
                                                                        : qs::CanvasTextSource::Unicode);
}

QImage GameViewWindow::readPicture(const QString& file, QString& error)
{
    QImageReader reader(file);
    const QSize size = reader.size();  // from the header alone; invalid when there is none to read
    // An invalid size is -1 x -1 and passes this test, so an unreadable file goes on to read() and
    // gets its reason from the reader.
    if (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) {
        error = QStringLiteral("the picture is %1 x %2 pixels; the most is %3 a side")
                    .arg(size.width())
                    .arg(size.height())
                    .arg(kMaxPictureSide);
        return {};
    }
    // The limit is Qt's one setting for every read; it goes back to what it was at once.
    constexpr int kLimitMegabytes = int(std::int64_t{kMaxPictureSide} * kMaxPictureSide * 4 >> 20);
    // The largest picture takes 16384 x 16384 x 4 bytes, which is 1024 megabytes. A limit of 0
    // means that Qt checks nothing, so it is left alone, as is one that is already high enough.
    const int limit = QImageReader::allocationLimit();
    if (limit != 0 && limit < kLimitMegabytes)
        QImageReader::setAllocationLimit(kLimitMegabytes);
    QImage image = reader.read();
    // Put back before the result is looked at, so a failed read restores the limit as well.
    QImageReader::setAllocationLimit(limit);
    if (image.isNull())
        error = reader.errorString();
    return image;
}

GameViewWindow::Background GameViewWindow::readBackground(const QString& file,
                                                          const std::function<bool(int done, int rows)>& goOn)
{
    Background read;
    QImage image = readPicture(file, read.error);
    if (image.isNull())
        return read;
    // Converted a band of rows at a time and made smaller band by band: a big picture is never
    // held in RGB at its own size.
    const int factor =
        qs::ShrinkFactorToCover(image.width(), image.height(), kCanvasWidth * kMaxZoom, kCanvasHeight * kMaxZoom);
    // The band height is a multiple of the factor, so a band shrinks to whole rows of the result
    // and no block of pixels spans two bands. Factor 3 gives 3 x 85 = 255 rows; a factor above 256
    // gives one block of that many rows.
    const int bandRows = factor * std::max(1, 256 / factor);
    // The division drops the columns and rows left over at the right and bottom: 1001 pixels at
    // factor 2 become 500.
    qs::RgbImage picture(image.width() / factor, image.height() / factor);
    for (int top = 0; top + factor <= image.height() && top / factor < picture.Height(); top += bandRows) {
        // The last band is cut down to whole blocks. At height 600 and factor 7, bands are 252
        // rows; the third starts at 504, has 96 rows left and uses 91. That makes 36 + 36 + 13 =
        // 85 rows, the same as 600 / 7.
        const int rows = std::min(bandRows, image.height() - top) / factor * factor;
        const QImage band = image.copy(0, top, image.width(), rows).convertToFormat(QImage::Format_RGB888);
        qs::RgbImage full(image.width(), rows);
        // Copied row by row because QImage pads its rows to a multiple of four bytes, so the
        // pixels are not one unbroken run.
        for (int y = 0; y < rows; ++y)
            std::copy_n(band.constScanLine(y), 3 * image.width(), full.Row(y));
        const qs::RgbImage small = qs::ShrinkImage(full, factor);
        for (int y = 0; y < small.Height() && top / factor + y < picture.Height(); ++y)
            std::copy_n(small.Row(y), 3 * picture.Width(), picture.Row(top / factor + y));
        // A stopped read returns neither picture nor reason. The caller has to know that it asked
        // for the stop, as backgroundPicked() does from the job's outcome.
        if (goOn && !goOn(top + rows, image.height()))
            return {};
    }
    read.picture = std::move(picture);
    return read;
}

bool GameViewWindow::setBackgroundPicture(const QString& file, QString* error)
{
    Background read = readBackground(file);
    // On failure nothing has been changed yet: the kept picture and the list are touched in
    // useBackground() alone.
    if (!read.picture.HasPixels()) {
        if (error != nullptr)
            *error = read.error;
        return false;
    }
    useBackground(std::move(read.picture));
    return true;
}

// The picture is stored before the drawing that needs it. Recording "Picture..." as the last
// background means that choosing it again and then closing the file dialog keeps this picture.
void GameViewWindow::useBackground(qs::RgbImage picture)
{
    backgroundPicture_ = std::move(picture);
    backgroundList->setCurrentIndex(static_cast<int>(GameViewBackground::Picture));
    lastBackground_ = backgroundList->currentIndex();
    redraw();
}

void GameViewWindow::pickCustomColor()
{
    const QColor start(customColor_.r, customColor_.g, customColor_.b);
    const QColor chosen = QColorDialog::getColor(start, this, QStringLiteral("Text colour"));
    // Closing the colour dialog without a choice gives an invalid colour; both the colour and the
    // list then stay as they are.
    if (!chosen.isValid())
        return;
    customColor_ = {static_cast<std::uint8_t>(chosen.red()), static_cast<std::uint8_t>(chosen.green()),
                    static_cast<std::uint8_t>(chosen.blue())};
    // options() uses customColor_ only when no preset is selected, so the list has to move to
    // "Custom" as well.
    colorList->setCurrentIndex(kCustomColorItem);
    redraw();
}

// Handles two cases. "Picture..." puts the list back and changes the background later, once a file
// has been read; another item takes effect at once.
void GameViewWindow::backgroundPicked()
{
    if (backgroundList->currentIndex() == static_cast<int>(GameViewBackground::Picture)) {
        FileDialogRequest request;
        request.title = QStringLiteral("Background Picture");
        request.folder = gameFolder();
        request.filter = QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp)");
        const QString file = currentDialogs().getOpenFileName(this, request);
        // The list shows the background in use until the picture is read.
        backgroundList->setCurrentIndex(lastBackground_);
        // The list is already back at the old item, so leaving here needs no further repair. While
        // another picture is being read, the new choice is dropped.
        if (file.isEmpty() || jobs_->busy())
            return;
        // Read off the window's thread: a big picture takes seconds to decode and make smaller.
        auto read = std::make_shared<Background>();
        // Both functions share ownership of `read`: the first fills it, the second takes the
        // picture out, and it lives as long as either needs it. The reading function does not
        // capture the window, because it must not touch widgets.
        jobs_->run(
            QStringLiteral("Reading %1...").arg(QFileInfo(file).fileName()),
            [read, file](JobProgress& progress) {
                *read = readBackground(file, [&progress](int done, int rows) {
                    // The total is the picture's full height while `done` counts whole blocks, so
                    // it can end slightly short, such as 595 of 600.
                    progress.setTotal(rows);
                    progress.setDone(done);
                    return !progress.cancelled();
                });
            },
            [this, read, file](JobRunner::Outcome outcome, const QString& failure) {
                // A cancelled read leaves the earlier background in place and shows no message.
                if (outcome == JobRunner::Outcome::Cancelled)
                    return;
                // A job that failed outright brings its own text; one that ran but could not
                // decode the file left its reason in `read`.
                const QString reason = outcome == JobRunner::Outcome::Failed ? failure : read->error;
                if (!read->picture.HasPixels()) {
                    currentDialogs().critical(
                        this, QStringLiteral("Game View"),
                        QStringLiteral("Cannot read the picture \"%1\": %2.").arg(QDir::toNativeSeparators(file), reason));
                    return;
                }
                // This sets the list and draws, so it belongs to the window's thread, unlike the
                // reading above.
                useBackground(std::move(read->picture));
            });
        return;
    }
    // Recorded before any later "Picture..." pick, which returns the list to this item.
    lastBackground_ = backgroundList->currentIndex();
    // Another background: the picture's memory goes back at once (picking a picture asks for it anew).
    backgroundPicture_ = qs::RgbImage{};
    redraw();
}

void GameViewWindow::redraw()
{
    // Declared outside the condition because `fonts` below refers to it, without a copy, until the
    // end of the drawing.
    std::vector<qs::CanvasFont> own;
    if (compared_.empty() && font_ != nullptr)
        own.push_back(qs::CanvasFontOf(*font_));
    const std::vector<qs::CanvasFont>& fonts = compared_.empty() ? own : compared_;
    // With no font at all, the picture drawn last stays on view.
    if (fonts.empty())
        return;
    const std::string text = textCodes();
    qs::CanvasTextOptions o = options();
    // Each font has a band as tall as the text needs with it (the view grows downwards when the
    // text needs more lines than it has room for), one grey canvas line between the bands.
    std::vector<int> bands;
    int canvasHeight = 0;
    for (const qs::CanvasFont& font : fonts) {
        // Heights are in canvas pixels. Two fonts whose text is 30 high give bands of 38, and with
        // the line between them 38 + 1 + 38 = 77, which the minimum below raises to 160.
        bands.push_back(qs::MeasureCanvasText(font, text, o).height + 2 * kMargin);
        canvasHeight += bands.back() + (bands.size() > 1 ? 1 : 0);
    }
    canvasHeight = std::max(kCanvasHeight, canvasHeight);
    const int zoom = o.scale;
    // The image is allocated again only when its size changes, for example to 1280 x 320 at zoom
    // 2. Old contents do no harm, as the background is painted over the whole image first.
    if (picture_.width() != kCanvasWidth * zoom || picture_.height() != canvasHeight * zoom)
        picture_ = QImage(kCanvasWidth * zoom, canvasHeight * zoom, QImage::Format_RGB888);
    // Taken after the image has its final size, since a new allocation would leave the pointer
    // dangling. The row length in bytes is passed along because QImage may pad rows.
    const qs::RgbImageRef target{picture_.bits(), picture_.width(), picture_.height(),
                                 static_cast<int>(picture_.bytesPerLine())};

    switch (static_cast<GameViewBackground>(backgroundList->currentIndex())) {
    case GameViewBackground::Black:
        qs::FillImage(target, {0, 0, 0});
        break;
    case GameViewBackground::Grey:
        qs::FillImage(target, kGreyBackground);
        break;
    case GameViewBackground::Checker:
        // The squares grow with the zoom, 32 target pixels at 4x, so they stay 8 canvas pixels
        // wide.
        fillChecker(target, kCheckerSquare * zoom);
        break;
    case GameViewBackground::Picture:
        // Black goes in first, so whatever the picture does not paint over is black rather than
        // left from an earlier drawing.
        qs::FillImage(target, {0, 0, 0});
        qs::DrawImageToCover(backgroundPicture_, target);
        break;
    }
    int top = 0;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        if (i > 0) {
            // A window onto the same pixels, one canvas row high. With a first band of 38 at zoom
            // 2 it starts at target row 76 and covers 2 rows; `top` then becomes 39 and the second
            // text starts at 43.
            const qs::RgbImageRef line{picture_.bits() + static_cast<std::ptrdiff_t>(top * zoom) * picture_.bytesPerLine(),
                                       picture_.width(), zoom, static_cast<int>(picture_.bytesPerLine())};
            qs::FillImage(line, kGreyBackground);
            top += 1;
        }
        // Replaces the start that options() set for a single font, so each text begins a margin
        // below the top of its own band.
        o.startY = top + kMargin;
        qs::DrawCanvasText(target, fonts[i], text, o);
        top += bands[i];
    }

    view->setPixmap(QPixmap::fromImage(picture_));
    // The scroll area does not size the label, so without this a taller text or a higher zoom
    // would be cut off.
    view->resize(picture_.size());
}
