#include "GameViewWindow.h"

#include "Controls.h"
#include "Dialogs.h"
#include "Platform.h"

#include "canvas/CanvasFont.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>

#include <algorithm>
#include <array>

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
constexpr int kCustomColorItem = static_cast<int>(kColorPresets.size());

constexpr qs::RgbColor kGreyBackground{128, 128, 128};
constexpr qs::RgbColor kCheckerLight{240, 240, 240};
constexpr qs::RgbColor kCheckerDark{200, 200, 200};
constexpr int kCheckerSquare = 8;  // canvas pixels

QLabel* placeLabel(QWidget* parent, const QString& caption, int left, int top)
{
    auto* label = new QLabel(caption, parent);
    label->adjustSize();
    label->move(left, top);
    return label;
}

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
    setWindowTitle(QStringLiteral("Game View"));
    setFont(windowFont(11));
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(700, 470);

    placeLabel(this, QStringLiteral("Text"), 8, 6);
    textEdit = new QPlainTextEdit(this);
    textEdit->setObjectName(QStringLiteral("GameViewText"));
    textEdit->setGeometry(8, 22, 684, 84);
    textEdit->setPlainText(defaultText());
    connect(textEdit, &QPlainTextEdit::textChanged, this, &GameViewWindow::redraw);
    windows1252Check = new QCheckBox(QStringLiteral("Text from a Windows-1252 file"), this);
    windows1252Check->setObjectName(QStringLiteral("GameViewWindows1252Text"));
    windows1252Check->setGeometry(472, 3, 220, 18);
    windows1252Check->setToolTip(QStringLiteral(
        "Draw the text as the original release read a Windows-1252 .int file: each character becomes its "
        "Windows-1252 byte (\"?\" when it has none). Off: as the 469 release holds typed text and UTF-8 or "
        "UTF-16 files, where a Windows-1252 font draws nothing for characters beyond 255 (the euro sign, "
        "dashes, curly quotes...)."));
    connect(windows1252Check, &QCheckBox::toggled, this, &GameViewWindow::redraw);

    placeLabel(this, QStringLiteral("Style"), 8, 114);
    styleList = new PickCombo(this);
    styleList->setObjectName(QStringLiteral("GameViewStyle"));
    styleList->setGeometry(8, 130, 110, 22);
    styleList->addItems({QStringLiteral("Normal"), QStringLiteral("Translucent"), QStringLiteral("Modulated")});
    styleList->onPick = [this] { redraw(); };

    placeLabel(this, QStringLiteral("Colour"), 126, 114);
    colorList = new PickCombo(this);
    colorList->setObjectName(QStringLiteral("GameViewColor"));
    colorList->setGeometry(126, 130, 150, 22);
    for (const ColorPreset& preset : kColorPresets)
        colorList->addItem(QString::fromLatin1(preset.name));
    colorList->addItem(QStringLiteral("Custom"));
    colorList->onPick = [this] { redraw(); };
    customColorButton = new QPushButton(QStringLiteral("Custom..."), this);
    customColorButton->setObjectName(QStringLiteral("GameViewCustomColor"));
    customColorButton->setGeometry(280, 129, 70, 24);
    connect(customColorButton, &QPushButton::clicked, this, &GameViewWindow::pickCustomColor);

    placeLabel(this, QStringLiteral("Background"), 358, 114);
    backgroundList = new PickCombo(this);
    backgroundList->setObjectName(QStringLiteral("GameViewBackground"));
    backgroundList->setGeometry(358, 130, 130, 22);
    backgroundList->addItems({QStringLiteral("Black"), QStringLiteral("Grey"), QStringLiteral("Light checker"),
                              QStringLiteral("Picture...")});
    backgroundList->onPick = [this] { backgroundPicked(); };

    placeLabel(this, QStringLiteral("Zoom"), 496, 114);
    zoomSpin = new QSpinBox(this);
    zoomSpin->setObjectName(QStringLiteral("GameViewZoom"));
    zoomSpin->setGeometry(496, 130, 56, 22);
    zoomSpin->setRange(1, 4);
    zoomSpin->setValue(1);
    zoomSpin->setSuffix(QStringLiteral("x"));
    connect(zoomSpin, &QSpinBox::valueChanged, this, &GameViewWindow::redraw);

    placeLabel(this, QStringLiteral("Renderer"), 560, 114);
    rendererList = new PickCombo(this);
    rendererList->setObjectName(QStringLiteral("GameViewRenderer"));
    rendererList->setGeometry(560, 130, 132, 22);
    rendererList->addItems({QStringLiteral("Classic"), QStringLiteral("469 OpenGL")});
    rendererList->setToolTip(QStringLiteral(
        "Whose translucent blend to draw with. Classic: the software renderer, and OpenGL with ShaderAlphaHUD off. "
        "469 OpenGL: the 469 release's OpenGL renderer with its default settings."));
    rendererList->onPick = [this] { redraw(); };

    viewScroll = new QScrollArea(this);
    viewScroll->setObjectName(QStringLiteral("GameViewScroll"));
    viewScroll->setGeometry(8, 160, 684, 302);
    viewScroll->setWidgetResizable(false);
    view = new QLabel;
    view->setObjectName(QStringLiteral("GameViewPicture"));
    viewScroll->setWidget(view);
}

QString GameViewWindow::defaultText()
{
    return QStringLiteral("Frag Limit: 25   Time Limit: 20:00\n"
                          "Jumpy Quagga was gibbed by Xylo (+1 frag, 3 left)\n"
                          "Flag captured! Score: Red 2 - Blue 1?");
}

void GameViewWindow::showView()
{
    if (!isVisible()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    show();  // a hidden window draws in its show event; a shown one is up to date
    raise();
    activateWindow();
}

void GameViewWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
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
    o.style = static_cast<qs::CanvasStyle>(std::clamp(styleList->currentIndex(), 0, 2));
    o.renderer = rendererList->currentIndex() == static_cast<int>(GameViewRenderer::OpenGL469)
                     ? qs::CanvasRenderer::OpenGL469
                     : qs::CanvasRenderer::Classic;
    const int color = colorList->currentIndex();
    o.drawColor = color >= 0 && color < kCustomColorItem ? kColorPresets[static_cast<std::size_t>(color)].color
                                                          : customColor_;
    o.clipWidth = kCanvasWidth - 2 * kMargin;
    o.startX = kMargin;
    o.startY = kMargin;
    o.scale = zoomSpin->value();
    return o;
}

std::string GameViewWindow::textCodes() const
{
    return qs::CanvasTextFor(textEdit->toPlainText().toStdString(), windows1252Check->isChecked()
                                                                        ? qs::CanvasTextSource::Windows1252File
                                                                        : qs::CanvasTextSource::Unicode);
}

bool GameViewWindow::setBackgroundPicture(const QString& file)
{
    QImage image(file);
    if (image.isNull())
        return false;
    image = image.convertToFormat(QImage::Format_RGB888);
    qs::RgbImage picture(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::copy_n(image.constScanLine(y), 3 * image.width(), picture.Row(y));
    backgroundPicture_ = std::move(picture);
    backgroundList->setCurrentIndex(static_cast<int>(GameViewBackground::Picture));
    lastBackground_ = backgroundList->currentIndex();
    redraw();
    return true;
}

void GameViewWindow::pickCustomColor()
{
    const QColor start(customColor_.r, customColor_.g, customColor_.b);
    const QColor chosen = QColorDialog::getColor(start, this, QStringLiteral("Text colour"));
    if (!chosen.isValid())
        return;
    customColor_ = {static_cast<std::uint8_t>(chosen.red()), static_cast<std::uint8_t>(chosen.green()),
                    static_cast<std::uint8_t>(chosen.blue())};
    colorList->setCurrentIndex(kCustomColorItem);
    redraw();
}

void GameViewWindow::backgroundPicked()
{
    if (backgroundList->currentIndex() == static_cast<int>(GameViewBackground::Picture)) {
        FileDialogRequest request;
        request.title = QStringLiteral("Background Picture");
        request.folder = gameFolder();
        request.filter = QStringLiteral("Pictures (*.png *.jpg *.jpeg *.bmp)");
        const QString file = currentDialogs().getOpenFileName(this, request);
        if (file.isEmpty() || !setBackgroundPicture(file)) {
            if (!file.isEmpty())
                currentDialogs().critical(this, QStringLiteral("Game View"),
                                          QStringLiteral("Cannot read the picture \"%1\".").arg(file));
            backgroundList->setCurrentIndex(lastBackground_);
        }
        return;
    }
    lastBackground_ = backgroundList->currentIndex();
    redraw();
}

void GameViewWindow::redraw()
{
    if (font_ == nullptr)
        return;
    const qs::CanvasFont canvasFont = qs::CanvasFontOf(*font_);
    const std::string text = textCodes();
    qs::CanvasTextOptions o = options();
    // The view grows downwards when the text needs more lines than it has room for.
    const qs::CanvasTextSize size = qs::MeasureCanvasText(canvasFont, text, o);
    const int canvasHeight = std::max(kCanvasHeight, size.height + 2 * kMargin);
    const int zoom = o.scale;
    if (picture_.width() != kCanvasWidth * zoom || picture_.height() != canvasHeight * zoom)
        picture_ = QImage(kCanvasWidth * zoom, canvasHeight * zoom, QImage::Format_RGB888);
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
        fillChecker(target, kCheckerSquare * zoom);
        break;
    case GameViewBackground::Picture:
        qs::FillImage(target, {0, 0, 0});
        qs::DrawImageToCover(backgroundPicture_, target);
        break;
    }
    qs::DrawCanvasText(target, canvasFont, text, o);

    view->setPixmap(QPixmap::fromImage(picture_));
    view->resize(picture_.size());
}
