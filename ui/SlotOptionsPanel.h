#pragma once
// The glyph settings of a slot that only a .qfl list keeps: characters per page, edges, overhangs,
// outline, shadow, the characters the slot draws and its fallback faces. The panel holds view state only: the window gives it a slot's options with
// setOptions and hears of every change through optionsChanged.

#include "slots/SlotOptions.h"

#include "Controls.h"

#include <cstdint>
#include <string>
#include <vector>

class FallbackFacesEditor;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class SlotOptionsPanel : public PanelBox {
    Q_OBJECT

public:
    /// Builds the group "Glyphs" with its controls side by side, each under its caption, showing the
    /// default options. The lists are wide enough for their usual items and shorten longer ones (the
    /// whole item is then in the list's tooltip).
    explicit SlotOptionsPanel(QWidget* parent = nullptr);

    /// The options the controls show.
    qs::SlotOptions options() const;
    /// Shows `options` in the controls, sending no optionsChanged. Values outside their ranges show
    /// as the nearest one (a characters-per-page count outside 1..256 shows as 64); a count the
    /// list has no item for gets one.
    void setOptions(const qs::SlotOptions& options);
    /// Sets the slot's style, which the panel keeps for options() (the style list is the window's),
    /// sending no optionsChanged.
    void setStyle(qs::FaceStyle style) { style_ = style; }
    /// Picks `perPage` in its list as the user would: optionsChanged is sent when the pick changes
    /// what the list shows. A count the list has no item for gets one; one outside 1..256 picks 64.
    void pickCharactersPerPage(std::int32_t perPage);

    /// Offers in the characters-per-page list, beside the round counts and the one shown, the counts
    /// `counts` at which the slot's glyphs fit its page (PerPageThatFit), each with the tooltip
    /// "Every character fits the page". Sends no optionsChanged; the count shown stays.
    void setFittingCounts(const std::vector<std::int32_t>& counts);

    /// Item text of the characters-per-page list for `perPage`: "16 (16 pages)", "256 (1 page)".
    static QString perPageText(std::int32_t perPage);
    /// The same for a slot of `glyphs` glyphs: "64 (7 pages)" for 400 glyphs.
    static QString perPageText(std::int32_t perPage, int glyphs);

    QLabel* perPageLabel = nullptr;
    /// items: kPerPageChoices, and every other count a slot shown here had, falling (256 first);
    /// each item's data is its count
    QComboBox* perPageList = nullptr;
    QLabel* edgesLabel = nullptr;
    QComboBox* edgesList = nullptr;  ///< items: Smooth, Crisp
    QLabel* overhangsLabel = nullptr;
    QComboBox* overhangsList = nullptr;  ///< items: Cut, Kept
    QLabel* outlineLabel = nullptr;
    QSpinBox* outlineSpin = nullptr;  ///< 0..kMaxOutline
    QLabel* shadowLabel = nullptr;
    QSpinBox* shadowSpin = nullptr;  ///< 0..kMaxShadow
    QLabel* charactersLabel = nullptr;
    /// items: "Windows-1252", the labels of NamedCharacterSets() in order, the custom set's ranges
    /// ("0000-00FF,0370-03FF") while the options hold one, and last "Custom...", which asks for ranges.
    QComboBox* charactersList = nullptr;

    /// "Fallback faces", at the right end of the box's title line: shows the slot's fallback faces
    /// ("Fallback faces: none", "Fallback faces: DejaVu Sans, Noto Sans") and opens fallbackEditor.
    QPushButton* fallbackButton = nullptr;
    /// The ordered list of fallback faces, a pop-up under fallbackButton; each change the user makes
    /// there is one optionsChanged.
    FallbackFacesEditor* fallbackEditor = nullptr;
    /// The faces fallbackEditor offers (UTF-8): the installed ones.
    void setInstalledFaces(const std::vector<std::string>& faces);
    /// Opens fallbackEditor under fallbackButton.
    void showFallbackEditor();

    /// What the custom item asks (through currentDialogs().getText).
    static QString rangesPrompt();

signals:
    /// A control's value changed other than through setOptions: once for each change, with the
    /// options the controls show now.
    void optionsChanged(const qs::SlotOptions& options);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    /// Shows fallbacks_ on fallbackButton and puts it at the right end of the title line.
    void showFallbacks();
    /// Sends optionsChanged unless setOptions is at work.
    void controlChanged();
    /// The user picked item `index` of the characters list: takes its set (the custom item asks for
    /// ranges; a bad answer shows why and keeps the set), then sends optionsChanged when it changed.
    void charactersPicked(int index);
    /// Shows characters_ in the characters list.
    void showCharacters();
    /// The index of the custom set's item in the characters list, when it has one.
    int customSetIndex() const;
    /// True when the characters list holds the custom set's item.
    bool showsCustomSet() const;

    bool setting_ = false;
    qs::CharacterSet characters_;
    std::vector<std::string> fallbacks_;
    /// The slot's style, which the panel has no control for: kept from setOptions to options().
    qs::FaceStyle style_ = qs::FaceStyle::Regular;
};
