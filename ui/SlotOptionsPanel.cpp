#include "SlotOptionsPanel.h"

#include "Dialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>
#include <iterator>

namespace {

int perPageIndex(std::int32_t perPage)
{
    const auto& choices = qs::kPerPageChoices;
    const auto* found = std::find(choices.begin(), choices.end(), perPage);
    if (found == choices.end())
        found = std::find(choices.begin(), choices.end(), qs::kDefaultPerPage);
    return static_cast<int>(std::distance(choices.begin(), found));
}

template <class Widget>
Widget* place(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* w = new Widget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(left, top, width, height);
    return w;
}

QLabel* placeLabel(QWidget* parent, const char* name, int left, int top, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->adjustSize();
    label->move(left, top);
    return label;
}

}  // namespace

SlotOptionsPanel::SlotOptionsPanel(QWidget* parent) : QGroupBox(parent)
{
    setTitle(QStringLiteral("Glyphs"));

    perPageLabel = placeLabel(this, "PerPageLabel", 8, 16, QStringLiteral("Characters per page"));
    perPageList = place<QComboBox>(this, "PerPageList", 8, 30, 112, 21);
    for (std::int32_t perPage : qs::kPerPageChoices)
        perPageList->addItem(perPageText(perPage), perPage);
    perPageList->setToolTip(QStringLiteral("Fewer characters per page give more pages, each the page size: room "
                                           "for bigger fonts"));

    edgesLabel = placeLabel(this, "EdgesLabel", 128, 16, QStringLiteral("Edges"));
    edgesList = place<QComboBox>(this, "EdgesList", 128, 30, 72, 21);
    edgesList->addItems({QStringLiteral("Smooth"), QStringLiteral("Crisp")});
    edgesList->setToolTip(QStringLiteral("Crisp: every pixel is ink or empty, with no grey edge for the game to "
                                         "draw dark over a bright scene"));

    overhangsLabel = placeLabel(this, "OverhangsLabel", 208, 16, QStringLiteral("Overhangs"));
    overhangsList = place<QComboBox>(this, "OverhangsList", 208, 30, 72, 21);
    overhangsList->addItems({QStringLiteral("Cut"), QStringLiteral("Kept")});
    overhangsList->setToolTip(QStringLiteral("Kept: each character's box is widened to hold all of its ink; "
                                             "the text runs that much wider in the game too"));

    outlineLabel = placeLabel(this, "OutlineLabel", 288, 16, QStringLiteral("Outline"));
    outlineSpin = place<QSpinBox>(this, "OutlineSpin", 288, 30, 48, 21);
    outlineSpin->setRange(0, qs::kMaxOutline);
    outlineSpin->setToolTip(QStringLiteral("A dark ring this many pixels wide around every character"));

    shadowLabel = placeLabel(this, "ShadowLabel", 344, 16, QStringLiteral("Shadow"));
    shadowSpin = place<QSpinBox>(this, "ShadowSpin", 344, 30, 48, 21);
    shadowSpin->setRange(0, qs::kMaxShadow);
    shadowSpin->setToolTip(QStringLiteral("A dark copy of every character this many pixels right and down"));

    charactersLabel = placeLabel(this, "CharactersLabel", 400, 16, QStringLiteral("Characters"));
    charactersList = place<QComboBox>(this, "CharactersList", 400, 30, 113, 21);
    charactersList->addItem(QStringLiteral("Windows-1252"));
    for (const qs::NamedCharacterSet& named : qs::NamedCharacterSets())
        charactersList->addItem(QString::fromUtf8(named.label));
    charactersList->addItem(QStringLiteral("Custom..."));
    charactersList->setToolTip(QStringLiteral("Windows-1252 draws in every release of the game; other sets (Unicode) "
                                              "need its 469 release"));
    connect(charactersList, &QComboBox::activated, this, &SlotOptionsPanel::charactersPicked);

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
    const int pages = perPage > 0 ? (glyphs + perPage - 1) / perPage : 0;
    return QStringLiteral("%1 (%2 %3)").arg(perPage).arg(pages).arg(pages == 1 ? "page" : "pages");
}

qs::SlotOptions SlotOptionsPanel::options() const
{
    qs::SlotOptions o;
    o.perPage = qs::kPerPageChoices[static_cast<std::size_t>(std::max(perPageList->currentIndex(), 0))];
    o.edges = edgesList->currentIndex() == 1 ? qs::GlyphEdges::Crisp : qs::GlyphEdges::Smooth;
    o.overhangs = overhangsList->currentIndex() == 1 ? qs::Overhangs::Kept : qs::Overhangs::Cut;
    o.outline = outlineSpin->value();
    o.shadow = shadowSpin->value();
    o.characters = characters_;
    return o;
}

void SlotOptionsPanel::setOptions(const qs::SlotOptions& options)
{
    setting_ = true;
    perPageList->setCurrentIndex(perPageIndex(options.perPage));
    edgesList->setCurrentIndex(options.edges == qs::GlyphEdges::Crisp ? 1 : 0);
    overhangsList->setCurrentIndex(options.overhangs == qs::Overhangs::Kept ? 1 : 0);
    outlineSpin->setValue(options.outline);
    shadowSpin->setValue(options.shadow);
    characters_ = options.characters;
    showCharacters();
    setting_ = false;
}

void SlotOptionsPanel::pickCharactersPerPage(std::int32_t perPage)
{
    perPageList->setCurrentIndex(perPageIndex(perPage));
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
    return static_cast<int>(qs::NamedCharacterSets().size()) + 1;
}

bool SlotOptionsPanel::showsCustomSet() const
{
    return charactersList->count() == customSetIndex() + 2;
}

void SlotOptionsPanel::showCharacters()
{
    int index = customSetIndex();
    if (characters_.IsCp1252()) {
        index = 0;
    } else if (const qs::NamedCharacterSet* named = qs::NamedSetOf(characters_)) {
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
    for (int i = 0; i < perPageList->count(); ++i)
        perPageList->setItemText(i, perPageText(qs::kPerPageChoices[static_cast<std::size_t>(i)],
                                                characters_.GlyphCount()));
}

void SlotOptionsPanel::charactersPicked(int index)
{
    const auto& named = qs::NamedCharacterSets();
    qs::CharacterSet picked;
    if (index >= 1 && index <= static_cast<int>(named.size())) {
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
    const std::string tooMany = qs::CharacterCountError(picked, options().CharactersPerPage());
    if (!tooMany.empty()) {
        currentDialogs().warning(this, QStringLiteral("Characters"), QString::fromStdString(tooMany));
        showCharacters();
        return;
    }
    const bool changed = !(picked == characters_);
    characters_ = picked;
    showCharacters();
    if (changed)
        controlChanged();
}
