#pragma once
// Fit: the offset, line step and page size that keep every printable glyph whole and on its page,
// with the smallest pages, and (when it may) fewer characters per page for a font too big for its
// own. The face, size, space, name and look stay as they are.

#include "check/SlotCheck.h"
#include "glyphs/FaceLibrary.h"
#include "glyphs/GlyphRenderer.h"
#include "slots/FontSlots.h"
#include "slots/SlotOptions.h"
#include "slots/SlotRules.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qs {

/// The settings Fit gives a slot.
struct FitSettings {
    std::int32_t offset = 0;      ///< Offset, -100..100
    std::int32_t lineStep = 0;    ///< LineStep, within LineStepRange of the options with `perPage`
                                  ///< (16..128 when they are all at their defaults, else 16..256;
                                  ///< on pages taller than 256, up to the page height)
    std::int32_t pageWidth = 0;   ///< PageWidth, 32..256 (in a .qfl list up to 2048)
    std::int32_t pageHeight = 0;  ///< PageHeight, 32..256 (in a .qfl list up to 2048)
    std::int32_t perPage = kDefaultPerPage;  ///< characters per page, one of kPerPageChoices
    friend bool operator==(const FitSettings&, const FitSettings&) = default;
};

/// Which characters per page Fit may give a slot.
enum class PerPageFit {
    Own,    ///< only the slot's own (options.perPage): what its list already keeps
    Fewer,  ///< the slot's own, else each smaller choice in turn (32, 16, 8 for the default 64), the
            ///< first on which the slot fits: the most characters per page, the fewest pages. Only
            ///< a .qfl list keeps the result when it is not 64
};

/// The characters per page Fit may give a slot with `options`, in the order it tries them: its own,
/// then with PerPageFit::Fewer each smaller choice that still puts every glyph on at most 256 pages
/// (N glyphs need N <= 256 x P). Never empty; the last is the fewest Fit may choose.
std::vector<std::int32_t> PerPageCandidates(const SlotOptions& options, PerPageFit perPage);

/// Fit of `slot` with `options` drawn by `raster` (its face at its em size with the look of
/// `options`: FaceLibrary::FontForSlot with them), for the printable glyphs (indexes 32 and up of
/// options.characters: codes 32..255 of Windows-1252), at the slot's own characters per page or,
/// with PerPageFit::Fewer, the first smaller choice at which these settings exist and that still
/// holds every glyph (N glyphs need N <= 256 x P):
///   - the line step: the smallest in LineStepRange of the options with that characters per page
///     (16..128 when they are all at their defaults, else 16..256) that holds the ink of every
///     printable glyph (outline and shadow included) from its highest to its lowest pixel;
///   - the offset: the one, within -100..100, that puts that ink inside the band; when the line
///     step has room to spare (it is 16), the slot's own offset when it already does, else the
///     nearest one that does;
///   - the pages: of the 16 sizes 32..256 x 32..256, the smallest in area (then the squarer, then
///     the wider) on which every printable glyph's rectangle lies inside its page with that line
///     step, every page (codes 0..31 may lie outside: the game never draws them).
/// With these settings (WithFit on the slot and on its options) CheckSlot reports no cut-top,
/// cut-bottom or off-page error; cut-side errors, which come from a negative space, remain.
/// With `list` FontListFormat::Qfl, when none of that fits, the pages may also be 512, 1024 or 2048 a
/// side and the line step up to their height (QflLineStepRange): of every characters per page Fit
/// may choose, the settings with the least page area, then the fewest pages (the most characters
/// per page), each with the line step and offset above and the smallest pages of all seven sizes.
/// Nothing when no settings do it (the ink is taller than the line steps allow, or the glyphs do
/// not go onto the largest pages at any characters per page Fit may choose).
std::optional<FitSettings> FitLayout(const FontSlot& slot, GlyphRasterizer& raster, const SlotOptions& options = {},
                                     PerPageFit perPage = PerPageFit::Own, FontListFormat list = FontListFormat::Utfl);

/// Fit with the line step fixed at `lineStep` (any height from 1 up; a font that must keep the rows
/// of another): the offset, within -100..100, that puts the printable ink inside that band (the
/// slot's own when it already does), and the pages as FitLayout chooses them for a .qfl list: the
/// first characters per page `perPage` lets Fit choose whose glyphs go onto pages up to 256 (the
/// smallest of them), else of every choice the smallest pages up to 2048 (least area, then the fewest
/// pages). Nothing when the ink is taller than `lineStep` or the glyphs go onto no pages.
std::optional<FitSettings> FitLayoutAtLine(const FontSlot& slot, GlyphRasterizer& raster, const SlotOptions& options,
                                           std::int32_t lineStep, PerPageFit perPage = PerPageFit::Fewer);

/// What Fit answers for a slot.
struct FitResult {
    bool fits = false;
    FitSettings settings;              ///< when `fits`
    std::int32_t largestPointSize = 0; ///< when not: the largest size below the slot's own (down to
                                       ///< 10) at which Fit finds settings (FitLayout with the
                                       ///< same list kind), with the same face,
                                       ///< space and look, at the fewest characters per page Fit
                                       ///< may choose (PerPageCandidates(...).back(): 8 with
                                       ///< PerPageFit::Fewer unless the set needs more to stay
                                       ///< within 256 pages, else the slot's own); 0 when not even
                                       ///< 10 points fit
};

/// Fit of `slot` with `options`, its face from `faces` at `dpi` (FontForSlot with `options`), as
/// FitLayout. When nothing fits, sizes of 10 .. PointSize - 1 are tried, from an estimate of how
/// much smaller the face must be, stepping and then halving the range (a smaller size is taken to
/// fit whenever a larger one does); the size in the slot is not changed.
/// With `list` FontListFormat::Qfl the pages may grow as FitLayout says, and the sizes tried reach 200
/// (PointSizeRange): largestPointSize is then the largest size on any of the seven page sizes.
/// A slot drawn from a BMFont has no size to try (largestPointSize stays 0).
FitResult FitSlot(const FontSlot& slot, FaceLibrary& faces, int dpi, const SlotOptions& options = {},
                  PerPageFit perPage = PerPageFit::Own, FontListFormat list = FontListFormat::Utfl);

/// `slot` with Fit's settings written into it (offset, line step, pages).
FontSlot WithFit(FontSlot slot, const FitSettings& settings);

/// `options` with Fit's characters per page written into them; the look stays.
SlotOptions WithFit(SlotOptions options, const FitSettings& settings);

/// True for the errors Fit's settings leave none of: cut-top, cut-bottom, off-page. The others
/// stay after Fit: a side cut comes from a negative space and missing characters from the face
/// (Fit keeps both), names are the user's.
bool FitMends(FindingKind kind);

/// True when Fit would mend some error of `check`, the check of `slot` with `options` drawn by
/// `raster` (as CheckSlot takes them): the check holds an error FitMends and FitLayout with
/// `perPage` finds settings.
bool FitMendsSome(const SlotCheck& check, const FontSlot& slot, GlyphRasterizer& raster, const SlotOptions& options,
                  PerPageFit perPage, FontListFormat list = FontListFormat::Utfl);

}  // namespace qs
