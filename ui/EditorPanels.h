#pragma once
// The parts of the main window, each a widget with its own layout: the slot's name and face (the
// Font group), its pages (the Image group with the preview), the sample banner, the slot list with
// the file buttons, and the check of the current slot. They hold controls only; the main window
// wires them to its handlers. Every control keeps its Qt object name from the window's first
// layout ("Edit4", "UpDown2", ...).
//
// At the window's default size each part puts its controls where the first layout had them; from
// there the face list, the preview, the banner and the slot list take the room a larger window gives,
// and give it back down to a size that fits a 1024 x 768 screen.

#include <QWidget>

namespace qs {
struct BannerPixels;
struct GameFont;
}
class QPainter;

class LabeledGrid;
class LimitedEdit;
class PaintSurface;
class PickCombo;
class PickList;
class PickSlider;
class PictureView;
class BarredScrollArea;
class ElidingCombo;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollArea;
class SpinArrows;

/// The slot's name with "Create Name", and the Font group: size, offset and spacing with their
/// spinners, and the list of installed faces.
class FontPanel : public QWidget {
    Q_OBJECT

public:
    explicit FontPanel(QWidget* parent = nullptr);

    QLabel* nameLabel = nullptr;
    LimitedEdit* nameEdit = nullptr;
    QPushButton* createNameButton = nullptr;
    QGroupBox* box = nullptr;
    QLabel* sizeLabel = nullptr;
    LimitedEdit* sizeEdit = nullptr;
    SpinArrows* sizeSpin = nullptr;
    QLabel* offsetLabel = nullptr;
    LimitedEdit* offsetEdit = nullptr;
    SpinArrows* offsetSpin = nullptr;
    QLabel* spaceLabel = nullptr;
    LimitedEdit* spaceEdit = nullptr;
    SpinArrows* spaceSpin = nullptr;
    QLabel* faceLabel = nullptr;
    PickList* faceList = nullptr;
    QPushButton* importBmFontButton = nullptr;  ///< "Import BMFont...": the slot's glyphs from a .fnt
    /// The slot's style, beside "Import BMFont..." under the face list: Regular, Bold, Italic, Bold
    /// Italic, each item's data its qs::FaceStyle; a style the face's family has no face of is
    /// marked "(synthetic)" (SlotEditor keeps the marks and the list's state).
    ElidingCombo* styleList = nullptr;
};

/// The Image group: the page size lists, the line step, the page slider and the preview of a page.
class PagePanel : public QWidget {
    Q_OBJECT

public:
    explicit PagePanel(QWidget* parent = nullptr);

    /// What pageCodesLabel says of page `page` (0..pageCount - 1, the slider's position) of `font`,
    /// counting pages from 1 as a person does: "page 7 of 32, codes U+0400..U+041F" for a Unicode
    /// font (its first and last code), "page 3 of 4, codes 128..191" for a Windows-1252 font,
    /// "page 4 of 4, no codes" for a page without glyphs.
    static QString pageCodesText(const qs::GameFont& font, int page);
    /// Names the page the slider picks of `font` in pageCodesLabel. The window runs it on every
    /// render, which every move of the slider runs.
    void showPageCodes(const qs::GameFont& font);
    /// Shows the page at the zoom of zoomList's entry `index` (0 "Fit", 1 "1x", 2 "2x", 3 "4x"; kept
    /// within them), as picking it there does.
    void pickZoom(int index);

    QGroupBox* box = nullptr;
    QLabel* widthLabel = nullptr;
    PickCombo* widthList = nullptr;
    QLabel* heightLabel = nullptr;
    PickCombo* heightList = nullptr;
    QLabel* lineStepLabel = nullptr;
    LimitedEdit* lineStepEdit = nullptr;
    SpinArrows* lineStepSpin = nullptr;
    PickSlider* pageSlider = nullptr;
    QLabel* previewLabel = nullptr;
    QLabel* pageCodesLabel = nullptr;  ///< names the page the slider picks, beside the preview's caption
    BarredScrollArea* previewScroll = nullptr;
    PictureView* preview = nullptr;  ///< inside previewScroll; shows no picture until given one
    PickCombo* zoomList = nullptr;   ///< on previewScroll's bar: "Fit", "1x", "2x", "4x"
    QCheckBox* tintCheck = nullptr;  ///< on previewScroll's bar: grey level 1 in a colour of its own
};

/// The sample banner: its text and the strip it scrolls across. The strip grows with the panel.
class BannerPanel : public QWidget {
    Q_OBJECT

public:
    explicit BannerPanel(QWidget* parent = nullptr);

    /// How many screen pixels a banner pixel takes for a banner `bannerHeight` rows tall: whole
    /// steps from 2 while they fit the strip's height (2 for 32 rows in the strip's first height of
    /// 64, more as the strip grows taller); otherwise the strip's height over the rows, so the
    /// banner fills the strip's height, whole (below 1 when it is taller than the strip).
    qreal bannerZoom(int bannerHeight) const;
    /// Paints `pixels` on the strip at bannerZoom, crisp when enlarged, on black; grey level 1 in
    /// kDecorationTint while the tint is on.
    void paintBanner(QPainter& painter, const qs::BannerPixels& pixels) const;
    /// Turns the tint of grey level 1 on or off (on at first) and repaints.
    void setTint(bool tint);

    QLabel* sampleLabel = nullptr;
    LimitedEdit* sampleEdit = nullptr;
    PaintSurface* banner = nullptr;

private:
    bool tint_ = true;
};

/// The slot grid and the buttons under it. The grid's columns follow its width (fitSlotGridColumns).
class SlotListPanel : public QWidget {
    Q_OBJECT

public:
    explicit SlotListPanel(QWidget* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

    LabeledGrid* grid = nullptr;
    QPushButton* loadListButton = nullptr;
    QPushButton* saveListButton = nullptr;
    QPushButton* savePackageButton = nullptr;
    QPushButton* helpButton = nullptr;
    QPushButton* gameViewButton = nullptr;
};

/// The check of the current slot: its summary, whether the preview outlines what it concerns, Fit,
/// Details... and Family...
class CheckPanel : public QWidget {
    Q_OBJECT

public:
    explicit CheckPanel(QWidget* parent = nullptr);

    QLabel* summary = nullptr;
    QCheckBox* outlineCheck = nullptr;
    QCheckBox* markFallbackCheck = nullptr;  ///< tint the preview's glyphs a fallback face draws
    QPushButton* fitButton = nullptr;
    QPushButton* detailsButton = nullptr;
    QPushButton* familyButton = nullptr;  ///< "Family...": one face at several sizes in consecutive slots
};
