/*
 * Builds the panels of the editor window: each constructor creates its controls with object names
 * and starting values, then nests them in layouts, and keeps them in members for other code to
 * use. Small helpers make the recurring pieces, such as captions, sized buttons and size lists.
 * The behaviour found here is limited to the page zoom, the line about a page's codes, the
 * painting of the banner and the refitting of the slot grid's columns. Buttons get no click
 * handlers here.
 */
#include "EditorPanels.h"

#include "Controls.h"
#include "LabeledGrid.h"
#include "NamedWidget.h"

#include "canvas/Banner.h"
#include "glyphs/GameFont.h"
#include "slots/SlotRules.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

namespace {

// The height of a control's caption row: the captions sit straight above their controls.
constexpr int kCaptionHeight = 14;

// A push button that is `preferred` pixels wide where there is room and gives way down to its text.
class SizedButton : public QPushButton {
public:
    SizedButton(const QString& text, int preferred, QWidget* parent) : QPushButton(text, parent), preferred_(preferred)
    {
        // Preferred lets a layout shrink the button below sizeHint() as far as minimumSizeHint();
        // a Fixed width would hold it at the hint.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setFixedHeight(25);
    }

    QSize sizeHint() const override
    {
        const QSize text = QPushButton::sizeHint();
        // A text that needs more than the preferred width wins: with 81 preferred, a style hint of
        // 95 gives 95 and a hint of 70 gives 81.
        return {std::max(preferred_, text.width()), 25};
    }
    // The style's hint is the upper limit, so the minimum is never above sizeHint(). A text 20
    // pixels wide gives 36 where the style hints 75; a text 70 wide with a hint of 80 gives 80,
    // not 86.
    QSize minimumSizeHint() const override
    {
        // The text and a little room either side, without the style's smallest button width.
        return {std::min(QPushButton::sizeHint().width(), fontMetrics().horizontalAdvance(text()) + 16), 25};
    }

private:
    int preferred_;
};

// A caption whose text starts `indent` pixels right of where its layout puts it.
QLabel* caption(QWidget* parent, const char* name, const char* text, int indent = 0)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setContentsMargins(indent, 0, 0, 0);
    label->setFixedHeight(kCaptionHeight);
    return label;
}

QPushButton* button(QWidget* parent, const char* name, const char* text, int preferredWidth)
{
    auto* b = new SizedButton(QString::fromLatin1(text), preferredWidth, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

LimitedEdit* edit(QWidget* parent, const char* name, int width)
{
    auto* e = named<LimitedEdit>(parent, name);
    e->setFixedSize(width, 21);
    return e;
}

SpinArrows* spinner(QWidget* parent, const char* name, LimitedEdit* buddy, qs::SpinRange range, int value)
{
    auto* s = named<SpinArrows>(parent, name);
    s->setFixedSize(15, 21);
    s->setRange(range.min, range.max);
    s->setValue(value);
    s->setBuddy(buddy);
    return s;
}

PickCombo* sizeList(QWidget* parent, const char* name)
{
    auto* list = named<PickCombo>(parent, name);
    // A .utfl list's sizes; the window adds the bigger ones while a .qfl list is open.
    for (std::int32_t size : qs::PageSizes(qs::FontListFormat::Utfl))
        list->addItem(QString::number(size));
    // The row comes from SizeIndex, so the items have to stay in the order in which PageSizes
    // gives them.
    list->setCurrentIndex(qs::SizeIndex(qs::kInitialPageSize));
    list->setFixedHeight(21);
    list->setMinimumWidth(57);
    list->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return list;
}

// A caption over its control (or controls side by side), with no gap between them.
QVBoxLayout* captioned(QLabel* label, std::initializer_list<QWidget*> controls)
{
    // Made without a parent: the layout the caller adds it to takes it over. A caption of 14 over
    // a control of 21 makes 35 pixels, and the stretch below takes any further height, so the two
    // stay together at the top.
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(label);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    for (QWidget* control : controls)
        row->addWidget(control);
    column->addLayout(row);
    column->addStretch();
    return column;
}

// Lays `layout` out in `box` with `margins` from the box's outer edges, its title's room included.
void setBoxLayout(QGroupBox* box, QBoxLayout* layout, const QMargins& margins)
{
    layout->setContentsMargins(margins);
    box->setLayout(layout);
}

}  // namespace

FontPanel::FontPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FontPanel"));

    nameLabel = caption(this, "Label6", "Font Name", 2);
    nameEdit = named<LimitedEdit>(this, "Edit4");
    nameEdit->setFixedHeight(21);
    nameEdit->setMinimumWidth(100);
    nameEdit->assignText(QString::fromLatin1(qs::kInitialSlotName));
    nameEdit->setTypingLimit(16);
    createNameButton = button(this, "Button2", "Create Name", 73);

    box = named<PanelBox>(this, "GroupBox1");
    box->setTitle(QStringLiteral("Font"));
    sizeLabel = caption(box, "Label2", "Height");
    sizeEdit = edit(box, "Edit2", 29);
    // The arrows are given their edit, so the edit has to be made first; the offset and space
    // pairs follow the same order.
    sizeSpin = spinner(box, "UpDown2", sizeEdit, qs::kPointSizeRange, qs::kInitialPointSize);
    offsetLabel = caption(box, "Label3", "Offset");
    offsetEdit = edit(box, "Edit3", 29);
    offsetSpin = spinner(box, "UpDown3", offsetEdit, qs::kOffsetRange, qs::kInitialOffset);
    spaceLabel = caption(box, "Label9", "Space");
    spaceEdit = edit(box, "Edit6", 29);
    spaceSpin = spinner(box, "UpDown4", spaceEdit, qs::kSpacingRange, qs::kInitialSpacing);
    faceLabel = caption(box, "Label7", "TTF Font Name");
    faceList = named<PickList>(box, "ListBox1");
    // Lets the view measure one item instead of all, which helps with a long list of faces. It
    // holds only while the items are equally high.
    faceList->setUniformItemSizes(true);
    faceList->setMinimumSize(150, 60);
    importBmFontButton = button(box, "ImportBmFontButton", "Import BMFont...", 110);
    importBmFontButton->setToolTip(QStringLiteral("Take this slot's glyphs from a BMFont (.fnt and its PNG pages) "
                                                  "instead of a face; picking a face takes it back"));
    styleList = named<ElidingCombo>(box, "StyleCombo");
    styleList->setFixedHeight(21);
    // It takes the row's room right of the button; a longer item shows shortened (whole in its tooltip).
    styleList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Under this policy the width hint counts four characters and an icon instead of the longest
    // item, so "Bold Italic" does not widen the panel.
    styleList->setMinimumContentsLength(4);
    styleList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The enum value goes along as item data, so a pick can be read back without relying on its
    // row or text.
    for (const auto& [text, style] : {std::pair{"Regular", qs::FaceStyle::Regular}, std::pair{"Bold", qs::FaceStyle::Bold},
                                      std::pair{"Italic", qs::FaceStyle::Italic},
                                      std::pair{"Bold Italic", qs::FaceStyle::BoldItalic}})
        styleList->addItem(QString::fromLatin1(text), static_cast<int>(style));

    auto* numbers = new QHBoxLayout;
    numbers->setSpacing(4);
    numbers->addLayout(captioned(sizeLabel, {sizeEdit, sizeSpin}));
    numbers->addLayout(captioned(offsetLabel, {offsetEdit, offsetSpin}));
    numbers->addLayout(captioned(spaceLabel, {spaceEdit, spaceSpin}));
    numbers->addStretch();
    auto* inBox = new QVBoxLayout;
    inBox->setSpacing(0);
    inBox->addLayout(numbers);
    inBox->addSpacing(5);
    inBox->addWidget(faceLabel);
    // The stretch factor gives the box's spare height to the face list; the rows around it keep
    // theirs.
    inBox->addWidget(faceList, 1);
    inBox->addSpacing(4);
    // The style list shares the button's row, at its right end: the face list keeps its height.
    auto* underFaces = new QHBoxLayout;
    underFaces->setSpacing(6);
    underFaces->addWidget(importBmFontButton);
    underFaces->addWidget(styleList, 0, Qt::AlignVCenter);
    inBox->addLayout(underFaces);
    setBoxLayout(box, inBox, QMargins(8, 18, 8, 16));

    // The name row: the caption over the edit, the button level with the edit's bottom.
    auto* nameColumn = new QVBoxLayout;
    nameColumn->setSpacing(0);
    nameColumn->addWidget(nameLabel);
    nameColumn->addWidget(nameEdit);
    // Centres the edit against the button. The column is 14 + 21 + 2 = 37 high with the edit at 14
    // to 35; the button, 25 high and aligned to the bottom, covers 12 to 37, two pixels more on
    // either side.
    nameColumn->addSpacing(2);
    auto* nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(6, 10, 0, 1);
    nameRow->setSpacing(7);
    nameRow->addLayout(nameColumn, 1);
    nameRow->addWidget(createNameButton, 0, Qt::AlignBottom);

    auto* panel = new QVBoxLayout(this);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    panel->addLayout(nameRow);
    panel->addWidget(box, 1);
    // As wide as the first layout had it, or as its captions and button need.
    setFixedWidth(std::max(233, minimumSizeHint().width()));
}

PagePanel::PagePanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PagePanel"));

    box = named<PanelBox>(this, "GroupBox2");
    box->setTitle(QStringLiteral("Image"));
    widthLabel = caption(box, "Label4", "Width");
    widthList = sizeList(box, "ComboBox1");
    heightLabel = caption(box, "Label5", "Height");
    heightList = sizeList(box, "ComboBox2");
    lineStepLabel = caption(box, "Label1", "Offset");
    lineStepEdit = edit(box, "Edit1", 41);
    lineStepSpin = spinner(box, "UpDown1", lineStepEdit, qs::kLineStepRange, qs::kInitialLineStep);
    pageSlider = named<PickSlider>(box, "TrackBar1");
    pageSlider->setFixedSize(81, 28);
    // Pages count from 0 here; pageCodesText adds 1 for display.
    pageSlider->setRange(0, 3);
    pageSlider->setValueQuietly(0);
    previewLabel = caption(box, "Label11", "Image");
    pageCodesLabel = named<QLabel>(box, "PageCodesLabel");
    pageCodesLabel->setFixedHeight(kCaptionHeight);
    pageCodesLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Shortened by the room it has rather than widening the panel.
    pageCodesLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    previewScroll = named<BarredScrollArea>(box, "ScrollBox1");
    // The picture keeps its own size instead of being stretched to the viewport, so a page larger
    // than the box can be scrolled.
    previewScroll->setWidgetResizable(false);
    previewScroll->setMinimumSize(100, 60);
    preview = new PictureView;
    preview->setObjectName(QStringLiteral("Image1"));
    // The view was made without a parent; the scroll area takes ownership of it here.
    previewScroll->setWidget(preview);
    // The view's controls on the scroll box's bar: the zoom, and the tint of outlines and shadows.
    zoomList = named<PickCombo>(previewScroll->bar(), "PreviewZoomList");
    // The rows must match kFactors in pickZoom one for one. A further zoom step needs an entry in
    // both places and a higher upper bound in the clamp there.
    zoomList->addItems({QStringLiteral("Fit"), QStringLiteral("1x"), QStringLiteral("2x"), QStringLiteral("4x")});
    zoomList->setCurrentIndex(1);
    zoomList->setFixedHeight(20);
    zoomList->setToolTip(QStringLiteral("Zoom of the page: whole pixels, fit to the box"));
    tintCheck = named<QCheckBox>(previewScroll->bar(), "TintCheck");
    tintCheck->setText(QStringLiteral("Tint outlines and shadows"));
    // Set before toggled is connected, so this starting state is not sent to the preview; later
    // changes are.
    tintCheck->setChecked(true);
    auto* bar = new QHBoxLayout(previewScroll->bar());
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(8);
    bar->addWidget(zoomList);
    bar->addWidget(tintCheck);
    bar->addStretch();
    zoomList->onPick = [this] { pickZoom(zoomList->currentIndex()); };
    // maximumViewportSize() is the room without scroll bars. With the current viewport size, a bar
    // that appears would shrink the room, the fitted page would shrink with it, and the bar could
    // vanish again.
    previewScroll->onResize = [this] { preview->setRoom(previewScroll->maximumViewportSize()); };
    connect(tintCheck, &QCheckBox::toggled, preview, &PictureView::setTint);

    // The slider stands a little lower than the lists, level with their bottom edge.
    auto* sliderColumn = new QVBoxLayout;
    sliderColumn->setSpacing(0);
    sliderColumn->addSpacing(12);
    sliderColumn->addWidget(pageSlider);
    auto* controls = new QHBoxLayout;
    controls->setSpacing(7);
    controls->addLayout(captioned(widthLabel, {widthList}));
    controls->addLayout(captioned(heightLabel, {heightList}));
    auto* stepAndPage = new QHBoxLayout;
    stepAndPage->setSpacing(0);
    stepAndPage->addLayout(captioned(lineStepLabel, {lineStepEdit, lineStepSpin}));
    stepAndPage->addLayout(sliderColumn);
    controls->addLayout(stepAndPage);
    controls->addStretch();
    auto* inBox = new QVBoxLayout;
    inBox->setSpacing(0);
    inBox->addLayout(controls);
    auto* captionRow = new QHBoxLayout;
    captionRow->setSpacing(6);
    captionRow->addWidget(previewLabel);
    // The label ignores its text's width, so this stretch factor is what gives it the rest of the
    // row.
    captionRow->addWidget(pageCodesLabel, 1);
    inBox->addLayout(captionRow);
    inBox->addWidget(previewScroll, 1);
    setBoxLayout(box, inBox, QMargins(8, 18, 6, 13));

    auto* panel = new QVBoxLayout(this);
    // The 48 pixels equal the height of FontPanel's name row: 10 above, 14 + 21 + 2 for its column
    // and 1 below. With the two panels side by side at one top edge, their group boxes start
    // level, so a change to either number needs the other.
    panel->setContentsMargins(0, 48, 2, 0);
    panel->addWidget(box);
}

QString PagePanel::pageCodesText(const qs::GameFont& font, int page)
{
    const std::vector<qs::CharCode> codes = qs::CodesOfPage(font, page);
    QString text = QStringLiteral("page %1 of %2, ").arg(page + 1).arg(font.pageCount);
    // Returns before front() and back() are used, which an empty vector does not allow.
    if (codes.empty())
        return text + QStringLiteral("no codes");
    // A font without a charCodes table shows plain decimal codes, such as 233. With one, the same
    // code is padded to four hex digits and raised to upper case: "U+00E9".
    const auto code = [&font](qs::CharCode c) {
        return font.charCodes.empty() ? QString::number(c)
                                      : QStringLiteral("U+%1").arg(c, 4, 16, QLatin1Char('0')).toUpper();
    };
    // Names the first and last code only; codes missing in between do not show.
    return text + QStringLiteral("codes %1..%2").arg(code(codes.front()), code(codes.back()));
}

void PagePanel::pickZoom(int index)
{
    static constexpr int kFactors[] = {0, 1, 2, 4};
    // Clamped before it indexes the table: -1, a combo box's index for no selection, becomes Fit,
    // and 9 becomes 4x.
    index = std::clamp(index, 0, 3);
    // Keeps the list in step when the call does not come from the list itself.
    zoomList->setCurrentIndex(index);
    preview->setZoomChoice(kFactors[index]);
}

void PagePanel::showPageCodes(const qs::GameFont& font)
{
    // The page is read from the slider at the time of the call, and the slider is not connected to
    // this. Call it again after the page or the font changes.
    pageCodesLabel->setText(pageCodesText(font, pageSlider->value()));
}

BannerPanel::BannerPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BannerPanel"));

    sampleLabel = caption(this, "Label10", "Sample Banner", 1);
    sampleEdit = named<LimitedEdit>(this, "Edit7");
    sampleEdit->setFixedHeight(21);
    sampleEdit->assignText(QStringLiteral("This is the sample text 123456789"));
    banner = named<PaintSurface>(this, "PaintBox1");
    banner->setMinimumSize(128, 32);
    // This is the 256 x 32 banner at 2x.
    banner->setPreferredSize(QSize(512, 64));
    banner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* bannerRow = new QHBoxLayout;
    bannerRow->setContentsMargins(1, 0, 1, 0);
    bannerRow->addWidget(banner);
    auto* panel = new QVBoxLayout(this);
    panel->setContentsMargins(7, 0, 0, 0);
    panel->setSpacing(0);
    panel->addWidget(sampleLabel);
    panel->addWidget(sampleEdit);
    panel->addSpacing(4);
    panel->addLayout(bannerRow, 1);
}

// With a strip 64 pixels high, 20 rows give 3, 32 rows give 2, 33 rows give 64 / 33, about 1.94,
// and 128 rows give 0.5. Heights of 0 count as 1 on both sides, so there is no division by zero
// and the zoom stays above 0.
qreal BannerPanel::bannerZoom(int bannerHeight) const
{
    // Whole steps from 2x up, pixel for pixel; below 2x the banner fills the strip's height, so a
    // line step a little over 32 still shows as wide as the seed's 256 x 32 at 2x.
    const int rows = std::max(bannerHeight, 1);
    const int whole = banner->height() / rows;
    return whole >= 2 ? whole : static_cast<qreal>(std::max(banner->height(), 1)) / rows;
}

void BannerPanel::paintBanner(QPainter& painter, const qs::BannerPixels& pixels) const
{
    // The scaled banner may leave part of the strip uncovered, and that part has to be black too.
    painter.fillRect(banner->rect(), Qt::black);
    const QImage image = grayImage(pixels.pixels.data(), qs::kBannerWidth, pixels.height, qs::kBannerWidth, tint_);
    const qreal zoom = bannerZoom(pixels.height);
    // Enlarged by whole steps pixel by pixel; by part of a step, or shrunk, with smoothing, so that
    // no row is dropped or doubled unevenly.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom != std::floor(zoom));
    // Drawn from the top left corner. 20 rows in a strip of 64 are drawn at 3x as 768 x 60, which
    // leaves four black rows below. The zoom looks at the height only, so a strip narrower than
    // 768 cuts the right end off.
    painter.drawImage(QRectF(0, 0, qs::kBannerWidth * zoom, pixels.height * zoom), image);
}

void BannerPanel::setTint(bool tint)
{
    // Only stored here: paintBanner reads it in the repaint that update() schedules. PagePanel
    // connects its check box to its own preview, so the banner has to be told through this call.
    tint_ = tint;
    banner->update();
}

SlotListPanel::SlotListPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SlotListPanel"));

    grid = new LabeledGrid(this);
    grid->setObjectName(QStringLiteral("StringGridLabeled1"));
    configureSlotGrid(*grid);
    grid->setMinimumSize(200, 120);
    grid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    grid->installEventFilter(this);

    loadListButton = button(this, "Button4", "Load Font List", 81);
    saveListButton = button(this, "Button3", "Save Font List", 81);
    savePackageButton = button(this, "Button1", "Save UTX Fonts", 92);
    helpButton = button(this, "Button5", "Help", 92);
    gameViewButton = button(this, "GameViewButton", "Game View", 92);

    // The list's own buttons, then a wider gap before the package's and the rest.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(loadListButton);
    buttons->addWidget(saveListButton);
    // The 10 pixels are a wish: a Preferred spacer can shrink to nothing in a narrow window, while
    // the stretch at the row's end takes the spare width in a wide one.
    buttons->addSpacerItem(new QSpacerItem(10, 0, QSizePolicy::Preferred, QSizePolicy::Minimum));
    buttons->addWidget(savePackageButton);
    buttons->addWidget(helpButton);
    buttons->addWidget(gameViewButton);
    buttons->addStretch(1);

    auto* panel = new QVBoxLayout(this);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(8);
    panel->addWidget(grid, 1);
    panel->addLayout(buttons);
}

bool SlotListPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Runs before the grid handles its own resize. The base call then returns false, which lets
    // the event go on to the grid; returning true would swallow it.
    if (watched == grid && event->type() == QEvent::Resize)
        fitSlotGridColumns(*grid);
    return QWidget::eventFilter(watched, event);
}

CheckPanel::CheckPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CheckPanel"));

    summary = named<QLabel>(this, "CheckSummary");
    summary->setWordWrap(true);
    summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    summary->setFixedHeight(36);
    summary->setMinimumWidth(200);
    // Ignored keeps the text's length out of the layout, so a long summary does not widen the
    // panel. It wraps within the given width, at least 200 pixels, and lines beyond the fixed
    // height of 36 are cut off.
    summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    outlineCheck = named<QCheckBox>(this, "OutlineCheck");
    outlineCheck->setText(QStringLiteral("Outline them in the preview"));
    outlineCheck->setChecked(true);
    outlineCheck->setFixedHeight(22);
    markFallbackCheck = named<QCheckBox>(this, "MarkFallbackCheck");
    markFallbackCheck->setText(QStringLiteral("Mark fallback glyphs"));
    markFallbackCheck->setToolTip(QStringLiteral("Tint the boxes of the glyphs a fallback face draws"));
    markFallbackCheck->setChecked(true);
    markFallbackCheck->setFixedHeight(22);
    fitButton = button(this, "FitButton", "Fit", 92);
    fitButton->setToolTip(QStringLiteral("Set the offset, line step and page size so that no character is cut "
                                         "or off its page"));
    detailsButton = button(this, "CheckDetailsButton", "Details...", 92);
    familyButton = button(this, "FamilyButton", "Family...", 92);
    familyButton->setToolTip(QStringLiteral("Fill consecutive slots with one face at several sizes, each fitted"));

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(summary);
    auto* marks = new QHBoxLayout;
    marks->setSpacing(16);
    marks->addWidget(outlineCheck);
    marks->addWidget(markFallbackCheck);
    marks->addStretch();
    texts->addLayout(marks);
    texts->addStretch();
    // Stacked in one column, the buttons all take the width of the widest, so a longer text on one
    // widens the others.
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(7);
    buttons->addWidget(fitButton);
    buttons->addWidget(detailsButton);
    buttons->addWidget(familyButton);
    buttons->addStretch();
    auto* panel = new QHBoxLayout(this);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(8);
    // The texts take the spare width; the button column stays at the width it asks for.
    panel->addLayout(texts, 1);
    panel->addLayout(buttons);
}
