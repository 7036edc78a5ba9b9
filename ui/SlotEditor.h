#pragma once
// The slot being edited, in the editing controls: selecting a slot loads it into them (changing
// nothing in it), and every change of a control commits what the user changed into the slot as a
// command on the document, then has the slot drawn. Steps of several commits (Fit, Create Name)
// are kept as one command; the other changes of a slot (Import BMFont, Family, Clear Slot) are
// commands of their own. When the document changes through its history, the changed slot is
// selected and shown again.
//
// Every change of an editing control runs commitAndRender: the name, the three font spinners' edits,
// the face list, the line step, the page slider (the size lists through pageSizeChanged, the
// options panel through slotOptionsChanged). While a slot is being loaded into the controls it
// does nothing.

#include "EditorState.h"
#include "FontListDocument.h"

#include "check/Family.h"
#include "check/Fit.h"
#include "package/Assembly.h"
#include "slots/SlotRules.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class FontPanel;
class ElidingCombo;
class LabeledGrid;
class LimitedEdit;
class PagePanel;
class PickCombo;
class PickList;
class PickSlider;
class PictureView;
class QListWidgetItem;
class QWidget;
class SlotOptionsPanel;
class SlotPreview;
class SpinArrows;

class SlotEditor : public QObject {
    Q_OBJECT

public:
    SlotEditor(EditorState* state, FontListDocument* document, SlotPreview* preview, FontPanel* font, PagePanel* pages,
               SlotOptionsPanel* options, LabeledGrid* grid, QWidget* window);

    /// Commits the controls into the current slot and renders it. Into a filled slot only the values
    /// the user changed since it was selected go; a slot without a name takes all of them.
    void commitAndRender();
    /// The change event of both size lists: sizes the preview from them, then commitAndRender.
    void pageSizeChanged();
    /// A change in the options panel: the line step's range follows the options (a step past it is
    /// set to its top through the spinner, which commits), then commitAndRender.
    void slotOptionsChanged();
    /// The user picked a style in the style list: the slot takes it as one step ("Style of slot 3")
    /// through commitAndRender.
    void stylePicked();
    /// Makes slot `row` current and loads it into the controls (rows outside 1..50 do nothing); a
    /// filled slot is rendered as stored. Nothing is committed.
    void selectSlot(int row);
    /// "Create Name": the selected face's name without its spaces into the name, as one step.
    void createNameFromFace();
    /// "Fit": the offset, line step and page size Fit finds, set through the controls as one step.
    /// When nothing fits, says so and names the largest size that would, changing nothing.
    void fitCurrentSlot();
    /// "Clear Slot": the current slot emptied, as one step.
    void clearCurrentSlot();
    /// Makes the current slot draw its glyphs from the BMFont `file` (see MainWindow::importBmFont).
    bool importBmFont(const QString& file);
    /// Fills the slots of `request` (see MainWindow::fillFamily).
    bool fillFamily(qs::FamilyRequest request);

    /// Writes the row form of slot k into grid row k.
    void fillRow(int k);
    /// Every control back at its first value, without committing anything (a list was loaded).
    void resetControls();
    /// The size spinner's and the page lists' ranges for the list's kind.
    void showListRanges();

    /// The face of the face list's selected entry, "Arial" when none is selected.
    QString selectedFace() const;
    /// The stored slot as it is drawn (SlotAsDrawn, with the face as the face list spells it).
    qs::FontSlot drawnSlot(const qs::FontSlot& stored, const qs::SlotOptions& options) const;
    /// How Fit may choose characters per page for a slot with `options`.
    qs::PerPageFit perPageFit(const qs::SlotOptions& options) const;
    /// The texture sizes of the page lists' choice, as bits (5 is 32, 11 is 2048).
    qs::TextureBits textureBits() const;

private:
    /// Keeps the commit of the controls into slot k as a step of the history (see commitAndRender).
    void commitSlot(int k, const SlotContent& before, const SlotContent& after);
    enum class EditStep { Fit, CreateName };
    void beginEditStep(EditStep kind);
    void endEditStep();
    /// Slot k changed through the history: its row follows, and the window shows it once the step
    /// is done (showChangedSlots), unless the editor made the change itself.
    void slotChanged(int k);
    /// After a step was done, undone or redone: the first changed slot becomes current and is shown.
    void showChangedSlots();
    qs::FontSlot slotFromControls() const;
    /// The style list shows the style of `options`, marks the styles the face list's face has no
    /// face of "(synthetic)", and is enabled where a style is kept: a .qfl list, a slot not drawn
    /// from a BMFont (and a slot that has a style already, so that it can be taken back).
    void showStyle(const qs::FontSlot& slot, const qs::SlotOptions& options);
    void showFace(const qs::FontSlot& slot, const qs::SlotOptions& options);
    qs::SpinRange lineStepRange(const qs::SlotOptions& options, std::int32_t storedStep) const;
    bool listIsQfl() const;
    qs::FontListFormat listFormat() const;
    int pageListIndex(std::int32_t size) const;

    EditorState* state_;
    FontListDocument* document_;
    SlotPreview* slotPreview_;
    QWidget* window_;
    // The controls, named as the window names them.
    LimitedEdit* fontNameEdit;
    LimitedEdit* sizeEdit;
    SpinArrows* sizeSpin;
    SpinArrows* offsetSpin;
    SpinArrows* spaceSpin;
    PickList* faceList;
    ElidingCombo* styleList;
    PickCombo* pageWidthList;
    PickCombo* pageHeightList;
    SpinArrows* lineStepSpin;
    PickSlider* pageSlider;
    PictureView* preview;
    SlotOptionsPanel* slotOptions;
    LabeledGrid* slotGrid;

    bool selecting_ = false;   ///< true while a slot is loaded into the controls: nothing is committed
    bool committing_ = false;  ///< true while the editor keeps its own commit: it shows it already
    /// The current slot as the controls showed it when it was selected or last committed, with its
    /// options: a commit writes only the values that differ from these.
    qs::FontSlot shownSlot_;
    qs::SlotOptions shownOptions_;
    QString shownFace_;  ///< the face list's face then (UTF-8 as a QString)
    QString stylesFace_;  ///< the face whose styles the style list marks
    QListWidgetItem* missingFaceItem_ = nullptr;  ///< the entry of a face that is not installed (or of
                                                  ///< the slot's BMFont), or null
    struct PendingStep {
        EditStep kind;
        int slot;
        SlotContent before;
    };
    std::optional<PendingStep> editStep_;  ///< the step of several commits under way, if any
    std::vector<int> changedSlots_;        ///< the slots the step being done changed
};
