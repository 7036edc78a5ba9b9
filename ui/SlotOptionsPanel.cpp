/*
 * Builds a row of lists and spin boxes that set how a font slot's glyphs are drawn, and converts
 * between them and a qs::SlotOptions. setOptions loads a value without a signal; a change by the
 * user ends in controlChanged, which emits optionsChanged with the whole value from options(). The
 * character set, fallback faces and style live in members, because the controls show them only in
 * part or not at all. While setting_ is true, changes to the controls emit nothing. The size of
 * the character set decides the page counts in the characters-per-page list, so a new set relabels
 * that list.
 */
#include "SlotOptionsPanel.h"

#include "Controls.h"
#include "Dialogs.h"
#include "FallbackFacesEditor.h"
#include "NamedWidget.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <functional>
#include <iterator>

namespace {

// The item of `list` (counts falling) for `perPage`, made when the list has none yet; a count
// outside 1..256 is the default's item.
int perPageIndex(QComboBox* list, std::int32_t perPage, int glyphs)
{
    if (!qs::PerPageAllowed(perPage))
        perPage = qs::kDefaultPerPage;
    // The search relies on the falling order and the insertion keeps it: with items 256, 128 and
    // 64, a count of 100 stops at 64 and goes in before it, at index 2. A count below them all is
    // appended.
    int i = 0;
    for (; i < list->count(); ++i) {
        const int shown = list->itemData(i).toInt();
        if (shown == perPage)
            return i;
        if (shown < perPage)
            break;
    }
    // Inserting can move the list's current index and so fire currentIndexChanged; callers hold
    // setting_ true around this function so that no options are emitted halfway.
    list->insertItem(i, SlotOptionsPanel::perPageText(perPage, glyphs), perPage);
    return i;
}

// A named control of one row's height, as the options' rows are.
template <class Widget>
Widget* rowControl(QWidget* parent, const char* name)
{
    auto* w = named<Widget>(parent, name);
    w->setFixedHeight(21);
    return w;
}

QLabel* caption(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedHeight(14);
    // The lists set the columns' widths; a caption a pixel or two wider than its list keeps to it.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return label;
}

// A list at least `width` pixels wide and as wide as `widest` needs.
void widen(QComboBox* list, int width, const QString& widest = QString())
{
    // The style is asked how wide a combo box must be for the widest text, so frame and arrow are
    // counted in whatever style runs. The fixed width then keeps the row's layout still when items
    // are added or relabelled later.
    QStyleOptionComboBox option;
    option.initFrom(list);
    const QSize text(list->fontMetrics().horizontalAdvance(widest), list->fontMetrics().height());
    const int needed = list->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, list).width();
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setFixedWidth(std::max(width, needed));
}

}  // namespace

SlotOptionsPanel::SlotOptionsPanel(QWidget* parent) : PanelBox(parent)
{
    setTitle(QStringLiteral("Glyphs"));

    perPageLabel = caption(this, "PerPageLabel", QStringLiteral("Characters per page"));
    perPageList = rowControl<ElidingCombo>(this, "PerPageList");
    for (std::int32_t perPage : qs::kPerPageChoices)
        perPageList->addItem(perPageText(perPage), perPage);
    perPageList->setToolTip(QStringLiteral("Fewer characters per page give more pages, each the page size: room "
                                           "for bigger fonts"));
    // Room for the counts of the Windows-1252 set; a larger set's longer counts may show shortened.
    widen(perPageList, 112, perPageText(16, 256));

    edgesLabel = caption(this, "EdgesLabel", QStringLiteral("Edges"));
    edgesList = rowControl<ElidingCombo>(this, "EdgesList");
    // The order of the items is a contract with options() and setOptions, which treat index 1 as
    // Crisp. The overhangs list works the same way, with Kept at index 1.
    edgesList->addItems({QStringLiteral("Smooth"), QStringLiteral("Crisp")});
    edgesList->setToolTip(QStringLiteral("Crisp: every pixel is ink or empty, with no grey edge for the game to "
                                         "draw dark over a bright scene"));
    widen(edgesList, 72, QStringLiteral("Smooth"));

    overhangsLabel = caption(this, "OverhangsLabel", QStringLiteral("Overhangs"));
    overhangsList = rowControl<ElidingCombo>(this, "OverhangsList");
    overhangsList->addItems({QStringLiteral("Cut"), QStringLiteral("Kept")});
    overhangsList->setToolTip(QStringLiteral("Kept: each character's box is widened to hold all of its ink; "
                                             "the text runs that much wider in the game too"));
    widen(overhangsList, 72, QStringLiteral("Kept"));

    outlineLabel = caption(this, "OutlineLabel", QStringLiteral("Outline"));
    outlineSpin = rowControl<QSpinBox>(this, "OutlineSpin");
    outlineSpin->setRange(0, qs::kMaxOutline);
    outlineSpin->setToolTip(QStringLiteral("A dark ring this many pixels wide around every character"));
    outlineSpin->setFixedWidth(std::max(48, outlineSpin->minimumSizeHint().width()));

    shadowLabel = caption(this, "ShadowLabel", QStringLiteral("Shadow"));
    shadowSpin = rowControl<QSpinBox>(this, "ShadowSpin");
    shadowSpin->setRange(0, qs::kMaxShadow);
    shadowSpin->setToolTip(QStringLiteral("A dark copy of every character this many pixels right and down"));
    shadowSpin->setFixedWidth(std::max(48, shadowSpin->minimumSizeHint().width()));

    charactersLabel = caption(this, "CharactersLabel", QStringLiteral("Characters"));
    charactersList = rowControl<ElidingCombo>(this, "CharactersList");
    // Windows-1252 is item 0, the named sets follow from item 1 in the order of
    // NamedCharacterSets, and "Custom..." stays last. customSetIndex, showCharacters and
    // charactersPicked all compute with this layout.
    charactersList->addItem(QStringLiteral("Windows-1252"));
    for (const qs::NamedCharacterSet& named : qs::NamedCharacterSets())
        charactersList->addItem(QString::fromUtf8(named.label));
    charactersList->addItem(QStringLiteral("Custom..."));
    charactersList->setToolTip(QStringLiteral("Windows-1252 draws in every release of the game; other sets (Unicode) "
                                              "need its 469 release"));
    // Room for the first item; longer names and ranges may show shortened.
    widen(charactersList, 113, QStringLiteral("Windows-1252"));
    // activated fires for the user's picks alone, not for setCurrentIndex, so showCharacters can
    // move the list without the setting_ guard. It also fires when the current item is picked
    // again.
    connect(charactersList, &QComboBox::activated, this, &SlotOptionsPanel::charactersPicked);

    // Each list under its caption, side by side; the last column takes what room is left.
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    const std::pair<QLabel*, QWidget*> columns[] = {{perPageLabel, perPageList}, {edgesLabel, edgesList},
                                                   {overhangsLabel, overhangsList}, {outlineLabel, outlineSpin},
                                                   {shadowLabel, shadowSpin}, {charactersLabel, charactersList}};
    for (const auto& [label, control] : columns) {
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        column->addWidget(label);
        column->addWidget(control);
        row->addLayout(column);
    }
    row->addStretch();
    // 8 pixels in from the box's edges, the captions 16 from its top, under its title.
    row->setContentsMargins(8, 16, 8, 11);
    setLayout(row);

    // The fallback faces take no room in the row: a button on the title line opens their list.
    fallbackButton = new QPushButton(this);
    fallbackButton->setObjectName(QStringLiteral("FallbackButton"));
    fallbackButton->setFlat(true);
    // A flat button paints no background of its own until pressed; filling it keeps what lies
    // beneath on the title line from showing through its text.
    fallbackButton->setAutoFillBackground(true);
    fallbackButton->setFixedHeight(16);
    fallbackButton->setToolTip(QStringLiteral("Faces that draw the characters the slot's face lacks, the first that "
                                              "has one (.qfl lists only)"));
    fallbackEditor = new FallbackFacesEditor(this);
    // As a popup the editor is a window of its own that closes on a click outside it, though the
    // panel remains its parent and owner. Its position is therefore in screen coordinates.
    fallbackEditor->setWindowFlags(Qt::Popup);
    connect(fallbackButton, &QPushButton::clicked, this, &SlotOptionsPanel::showFallbackEditor);
    connect(fallbackEditor, &FallbackFacesEditor::facesChanged, this, [this] {
        // The member must be updated before controlChanged runs, since options() takes the faces
        // from fallbacks_ and not from the editor.
        fallbacks_ = fallbackEditor->faces();
        showFallbacks();
        controlChanged();
    });

    // Needs the fallback button and editor to exist already, as it fills both. The lists and spin
    // boxes are connected after it, so showing the first values reaches no slot.
    setOptions(qs::SlotOptions{});
    for (QComboBox* list : {perPageList, edgesList, overhangsList})
        connect(list, &QComboBox::currentIndexChanged, this, &SlotOptionsPanel::controlChanged);
    for (QSpinBox* spin : {outlineSpin, shadowSpin})
        connect(spin, &QSpinBox::valueChanged, this, &SlotOptionsPanel::controlChanged);
}

QString SlotOptionsPanel::perPageText(std::int32_t perPage)
{
    return perPageText(perPage, 256);
}

QString SlotOptionsPanel::perPageText(std::int32_t perPage, int glyphs)
{
    // Division rounded up, so a partly filled last page counts: 256 glyphs at 100 per page give
    // (256 + 99) / 100 = 3, shown as "100 (3 pages)". A count of zero or less gives 0 pages
    // instead of a division by zero.
    const int pages = perPage > 0 ? (glyphs + perPage - 1) / perPage : 0;
    return QStringLiteral("%1 (%2 %3)").arg(perPage).arg(pages).arg(pages == 1 ? "page" : "pages");
}

qs::SlotOptions SlotOptionsPanel::options() const
{
    qs::SlotOptions o;
    o.perPage = perPageList->currentIndex() >= 0 ? perPageList->currentData().toInt() : qs::kDefaultPerPage;
    o.edges = edgesList->currentIndex() == 1 ? qs::GlyphEdges::Crisp : qs::GlyphEdges::Smooth;
    o.overhangs = overhangsList->currentIndex() == 1 ? qs::Overhangs::Kept : qs::Overhangs::Cut;
    o.outline = outlineSpin->value();
    o.shadow = shadowSpin->value();
    // These three come from members. The style has no control in this row and is handed back as
    // setOptions received it, so that changing another option does not lose it.
    o.characters = characters_;
    o.fallbacks = fallbacks_;
    o.style = style_;
    return o;
}

// Loads a slot's options without emitting optionsChanged. Values the controls cannot hold are
// adjusted: a count per page that is not allowed becomes the default, and the spin boxes clamp
// outline and shadow to their ranges, so options() may then differ from what was passed in.
void SlotOptionsPanel::setOptions(const qs::SlotOptions& options)
{
    setting_ = true;
    perPageList->setCurrentIndex(perPageIndex(perPageList, options.perPage, options.GlyphCount()));
    edgesList->setCurrentIndex(options.edges == qs::GlyphEdges::Crisp ? 1 : 0);
    overhangsList->setCurrentIndex(options.overhangs == qs::Overhangs::Kept ? 1 : 0);
    outlineSpin->setValue(options.outline);
    shadowSpin->setValue(options.shadow);
    characters_ = options.characters;
    // Runs after characters_ is set, because it reads the member both to choose the item and to
    // recount the pages of every characters-per-page item.
    showCharacters();
    fallbacks_ = options.fallbacks;
    style_ = options.style;
    fallbackEditor->setFaces(fallbacks_);
    showFallbacks();
    setting_ = false;
}

void SlotOptionsPanel::setInstalledFaces(const std::vector<std::string>& faces)
{
    fallbackEditor->setInstalledFaces(faces);
}

void SlotOptionsPanel::showFallbackEditor()
{
    fallbackEditor->setFaces(fallbacks_);
    // The editor's width must be settled before the move, which uses it to line up the editor's
    // right edge with the button's.
    fallbackEditor->adjustSize();
    const QPoint below = fallbackButton->mapToGlobal(QPoint(0, fallbackButton->height()));
    fallbackEditor->move(below.x() + fallbackButton->width() - fallbackEditor->width(), below.y());
    fallbackEditor->show();
}

void SlotOptionsPanel::showFallbacks()
{
    const QString faces = fallbacks_.empty() ? QStringLiteral("none")
                                             : QString::fromStdString(qs::FaceListText(fallbacks_));
    const QString text = QStringLiteral("Fallback faces: %1 \u25BE").arg(faces);
    const QFontMetrics metrics = fallbackButton->fontMetrics();
    constexpr int kMostWidth = 300;
    // The 12 pixels are the button's margin around its text: the text is shortened to at most 288,
    // so the button never exceeds 300. Shortening in the middle keeps both the "Fallback faces"
    // start and the arrow at the end.
    const QString shown = metrics.elidedText(text, Qt::ElideMiddle, kMostWidth - 12);
    fallbackButton->setText(shown);
    const int w = std::min(kMostWidth, metrics.horizontalAdvance(shown) + 12);
    // Right-aligned, 8 pixels in from the panel's edge: in a panel 600 wide, a button of 162
    // starts at 430. The button is in no layout, so resizeEvent has to place it again.
    fallbackButton->setGeometry(width() - w - 8, 0, w, 16);
}

void SlotOptionsPanel::resizeEvent(QResizeEvent* event)
{
    PanelBox::resizeEvent(event);
    showFallbacks();
}

void SlotOptionsPanel::pickCharactersPerPage(std::int32_t perPage)
{
    // A count the list has no item for yet gets one; making it is no pick of the user's.
    const bool wasSetting = setting_;
    setting_ = true;
    const int index = perPageIndex(perPageList, perPage, characters_.GlyphCount());
    setting_ = wasSetting;
    // Done with the guard restored, so a count other than the one shown emits optionsChanged once,
    // while the count already shown emits nothing. If a caller was itself setting the controls,
    // this stays silent too.
    perPageList->setCurrentIndex(index);
}

// Rebuilds the list from the standard choices, the fitting counts and the count now shown. Counts
// left from an earlier call that are in none of these disappear. The selected count survives, so
// the options do not change and no signal is due.
void SlotOptionsPanel::setFittingCounts(const std::vector<std::int32_t>& counts)
{
    const std::int32_t shown = perPageList->currentIndex() >= 0 ? perPageList->currentData().toInt()
                                                                : qs::kDefaultPerPage;
    std::vector<std::int32_t> items(qs::kPerPageChoices.begin(), qs::kPerPageChoices.end());
    items.insert(items.end(), counts.begin(), counts.end());
    items.push_back(shown);
    std::sort(items.begin(), items.end(), std::greater<>());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    // This tooltip doubles as the mark of a fitting item: the comparison below reads it back to
    // tell whether the list already marks the right counts.
    const QString fits = QStringLiteral("Every character fits the page");
    // The list is left alone when its counts and marks already match, which spares clearing and
    // refilling it for nothing.
    bool same = perPageList->count() == static_cast<int>(items.size());
    for (int i = 0; same && i < perPageList->count(); ++i) {
        const std::int32_t p = items[static_cast<std::size_t>(i)];
        const bool fitting = std::find(counts.begin(), counts.end(), p) != counts.end();
        same = perPageList->itemData(i).toInt() == p &&
               (perPageList->itemData(i, Qt::ToolTipRole).toString() == fits) == fitting;
    }
    if (same)
        return;
    const bool wasSetting = setting_;
    // Clearing and refilling moves the current index several times; without the guard, each move
    // would emit options with a count nobody chose.
    setting_ = true;
    perPageList->clear();
    for (const std::int32_t p : items) {
        perPageList->addItem(perPageText(p, characters_.GlyphCount()), p);
        if (std::find(counts.begin(), counts.end(), p) != counts.end())
            perPageList->setItemData(perPageList->count() - 1, fits, Qt::ToolTipRole);
    }
    // The shown count was added to the items above, so findData finds it.
    perPageList->setCurrentIndex(perPageList->findData(shown));
    setting_ = wasSetting;
}

void SlotOptionsPanel::controlChanged()
{
    if (!setting_)
        emit optionsChanged(options());
}

QString SlotOptionsPanel::rangesPrompt()
{
    return QStringLiteral("Unicode ranges, e.g. 0400-04FF, 20AC");
}

int SlotOptionsPanel::customSetIndex() const
{
    // The named sets fill items 1 to N, so the custom set's own item is at N + 1. While no custom
    // set is shown, "Custom..." has that index.
    return static_cast<int>(qs::NamedCharacterSets().size()) + 1;
}

bool SlotOptionsPanel::showsCustomSet() const
{
    // With 4 named sets customSetIndex() is 5: the list has 6 items without a custom set and 7
    // with one, which is 5 + 2.
    return charactersList->count() == customSetIndex() + 2;
}

void SlotOptionsPanel::showCharacters()
{
    int index = customSetIndex();
    if (characters_.IsCp1252()) {
        index = 0;
    } else if (const qs::NamedCharacterSet* named = qs::NamedSetOf(characters_)) {
        // The pointer's distance from the start of the named sets is the set's position there, and
        // item 0 shifts it by one: the third set, at distance 2, is item 3. This needs NamedSetOf
        // to return an element of that same container.
        index = static_cast<int>(named - qs::NamedCharacterSets().data()) + 1;
    }
    // A custom set has an item of its own, its ranges, just before "Custom...", which stays to ask
    // for other ranges.
    if (index == customSetIndex()) {
        const QString ranges = QString::fromStdString(characters_.Text());
        if (showsCustomSet())
            charactersList->setItemText(index, ranges);
        else
            charactersList->insertItem(index, ranges);
    } else if (showsCustomSet()) {
        charactersList->removeItem(customSetIndex());
    }
    charactersList->setCurrentIndex(index);
    // Page counts depend on the number of glyphs: at 128 per page, 256 glyphs take 2 pages and 400
    // take 4. The item's data keeps the bare count, so only the text is renewed.
    for (int i = 0; i < perPageList->count(); ++i)
        perPageList->setItemText(i, perPageText(perPageList->itemData(i).toInt(), characters_.GlyphCount()));
}

// Turns a picked item into a character set and takes it over only once it has passed every check.
// The list has already moved to the picked item by then, so each way out without a new set calls
// showCharacters to put it back on the set still in force.
void SlotOptionsPanel::charactersPicked(int index)
{
    const auto& named = qs::NamedCharacterSets();
    // Item 0 matches none of the branches below and leaves this default-constructed set as the
    // pick.
    qs::CharacterSet picked;
    if (index >= 1 && index <= static_cast<int>(named.size())) {
        // This branch comes before the test for the last item, because the custom set's index has
        // two meanings: it is the custom set itself only while showsCustomSet() holds, and
        // otherwise it is "Custom...".
        picked = qs::CharacterSet::Unicode(named[static_cast<std::size_t>(index - 1)].ranges);
    } else if (index == customSetIndex() && showsCustomSet()) {
        picked = characters_;  // the custom set shown: it stays
    } else if (index == charactersList->count() - 1) {
        const QString now = characters_.IsCp1252() ? QString() : QString::fromStdString(characters_.Text());
        const std::optional<QString> text =
            currentDialogs().getText(this, QStringLiteral("Characters"), rangesPrompt(), now);
        if (!text) {
            showCharacters();
            return;
        }
        const qs::CharacterSetParse parsed = qs::ParseCharacterSet(text->toStdString());
        if (!parsed.set) {
            currentDialogs().warning(this, QStringLiteral("Characters"), QString::fromStdString(parsed.error));
            showCharacters();
            return;
        }
        picked = *parsed.set;
    }
    // Checked against the characters per page now chosen, for named and typed sets alike.
    // characters_ is still the old set here, so a refusal changes nothing.
    const std::string tooMany = qs::CharacterCountError(picked, options().CharactersPerPage());
    if (!tooMany.empty()) {
        currentDialogs().warning(this, QStringLiteral("Characters"), QString::fromStdString(tooMany));
        showCharacters();
        return;
    }
    // Compared before the member is overwritten; picking the set already in use, or confirming its
    // ranges unchanged, emits no optionsChanged.
    const bool changed = !(picked == characters_);
    characters_ = picked;
    showCharacters();
    if (changed)
        controlChanged();
}
