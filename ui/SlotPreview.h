#pragma once
// What the window shows of the slot being edited: its glyph pages drawn into the game font, the
// page the slider picks on the preview with the check's outlines and the fallback tint, the check
// in one line (and in full in the Details window), the banner and the game view. It stores
// nothing in the list: it draws what it is given.
//
// A slot of more than kGlyphsRenderedAtOnce characters draws only the page the slider picks at
// once (the others black, without rectangles) and shows it; the other pages, the check and the
// game view follow between events, a slice at a time, so that the window answers meanwhile. A new
// render, of this slot or another, drops what an earlier one left undone.

#include "EditorState.h"

#include "slots/FontSlots.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <string>

class BannerPanel;
class CheckPanel;
class FontListDocument;
class GameViewWindow;
class PagePanel;
class QPlainTextEdit;
class QTimer;
class QWidget;

namespace qs {
class GlyphRasterizer;
}

class SlotPreview : public QObject {
    Q_OBJECT

public:
    /// Draws into `state`'s pages through the panels of `window`; the check looks at `document`'s
    /// list for names twice used.
    SlotPreview(EditorState* state, const FontListDocument* document, PagePanel* pages, CheckPanel* checks,
                BannerPanel* banner, QWidget* window);
    ~SlotPreview() override;

    /// The game view to keep up to date (null while there is none).
    void setGameView(GameViewWindow* view) { gameView_ = view; }

    /// Renders `slot` (as drawn) with `options` into the pages, lets the page slider cover them,
    /// draws the page the slider picks onto the preview, checks the slot (as slot `slotNumber` of
    /// the list) and runs the banner once.
    void render(const qs::FontSlot& slot, const qs::SlotOptions& options, int slotNumber);
    /// Slot `slotNumber` is empty: nothing is drawn (the pages keep what they showed) and the check
    /// line says how to fill it; a render still under way no longer checks for it.
    void showEmptySlot(int slotNumber);
    /// True while a render of a large slot is not done.
    bool pending() const { return pending_ != nullptr; }
    /// Does at once what the last render left for later.
    void finish();
    /// The pages, the preview, the page slider, the banner and the check as at start-up.
    void reset();
    /// Sizes the preview picture (a side outside 1..4096 gives it no pixels) and lets the view follow.
    void sizePreview(int width, int height);
    /// The outlines and the fallback tint on the preview for the page it shows.
    void markPreview();
    /// The check's findings as lines: "error: SENTENCE (codes ...)"; for a slot with fallback
    /// faces, then the characters each face draws.
    QStringList checkLines() const;
    /// "Details...": every finding, kept up to date while open.
    void showCheckDetails();
    /// One step of the banner: moves it 5 pixels, composes it and shows it.
    void stepBanner();

    /// Slots of up to this many characters are drawn and checked in one go.
    static constexpr int kGlyphsRenderedAtOnce = 4096;

signals:
    /// Slot `slotNumber`, drawn as `slot` by `raster`, has just been checked (emitted before the
    /// check line shows the result).
    void slotChecked(int slotNumber, const qs::FontSlot& slot, qs::GlyphRasterizer& raster);

private:
    struct PendingRender;
    /// A slice of the pending render: pages until the slice's time is up, then the check.
    void continueRender();
    /// Checks the slot just rendered (with its face `raster`) and shows the result.
    void checkSlot(const qs::FontSlot& slot, qs::GlyphRasterizer& raster);
    /// The sample text as UTF-8: the banner draws it as the game draws typed text.
    std::string bannerText() const;

    EditorState* state_;
    const FontListDocument* document_;
    PagePanel* pages_;
    CheckPanel* checks_;
    BannerPanel* banner_;
    QWidget* window_;
    GameViewWindow* gameView_ = nullptr;
    QPlainTextEdit* checkDetails_ = nullptr;  ///< the findings window, made on first use
    int slotNumber_ = 1;                     ///< the slot rendered last
    std::unique_ptr<PendingRender> pending_;
    std::shared_ptr<qs::GlyphRasterizer> drawnRaster_;  ///< what drew the slot rendered last
    QTimer* renderTimer_ = nullptr;
    bool bannerShown_ = true;  ///< false while a composed banner waits for its paint
};
