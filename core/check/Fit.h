#pragma once
// Fit: the offset, line step and page size that keep every printable glyph whole and on its page,
// with the smallest pages. The face, size, space and name stay as they are.

#include "glyphs/FaceLibrary.h"
#include "glyphs/GlyphRenderer.h"
#include "slots/FontSlots.h"

#include <cstdint>
#include <optional>

namespace qs {

/// The settings Fit gives a slot.
struct FitSettings {
    std::int32_t offset = 0;      ///< Offset, -100..100
    std::int32_t lineStep = 0;    ///< LineStep, 16..128
    std::int32_t pageWidth = 0;   ///< PageWidth, 32/64/128/256
    std::int32_t pageHeight = 0;  ///< PageHeight, 32/64/128/256
    friend bool operator==(const FitSettings&, const FitSettings&) = default;
};

/// Fit of `slot` drawn by `raster` (its face at its em size), for the printable codes 32..255:
///   - the line step: the smallest in 16..128 that holds the ink of every printable glyph from its
///     highest to its lowest pixel;
///   - the offset: the one, within -100..100, that puts that ink inside the band; when the line
///     step has room to spare (it is 16), the slot's own offset when it already does, else the
///     nearest one that does;
///   - the pages: of the 16 sizes 32..256 x 32..256, the smallest in area (then the squarer, then
///     the wider) on which every printable glyph's rectangle lies inside its page with that line
///     step (codes 0..31 may lie outside: the game never draws them).
/// With these settings CheckSlot reports no cut-top, cut-bottom or off-page error; cut-side errors,
/// which come from a negative space, remain. Nothing when no settings do it (the ink is taller than
/// 128, or the glyphs do not go onto 256 x 256 pages).
std::optional<FitSettings> FitLayout(const FontSlot& slot, GlyphRasterizer& raster);

/// What Fit answers for a slot.
struct FitResult {
    bool fits = false;
    FitSettings settings;              ///< when `fits`
    std::int32_t largestPointSize = 0; ///< when not: the largest size below the slot's own (down to
                                       ///< 10) at which Fit finds settings, with the same face and
                                       ///< space; 0 when not even 10 points fit
};

/// Fit of `slot` with its face from `faces` at `dpi` (FontForSlot). When nothing fits, sizes of
/// 10 .. PointSize - 1 are tried, from an estimate of how much smaller the face must be, stepping
/// and then halving the range (a smaller size is taken to fit whenever a larger one does); the
/// size in the slot is not changed.
FitResult FitSlot(const FontSlot& slot, FaceLibrary& faces, int dpi);

/// `slot` with Fit's settings written into it.
FontSlot WithFit(FontSlot slot, const FitSettings& settings);

}  // namespace qs
