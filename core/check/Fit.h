#pragma once
// Fit: the offset, line step, page size and (when the list keeps it) characters per page that keep
// every printable glyph whole and on its page in the smallest package: the fewest texture bytes.
// The face, size, space, name and look stay as they are.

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
    std::int32_t perPage = kDefaultPerPage;  ///< characters per page, 1..256
    friend bool operator==(const FitSettings&, const FitSettings&) = default;
};

/// Which characters per page Fit may give a slot.
enum class PerPageFit {
    Own,  ///< only the slot's own (options.perPage): what its list already keeps
    Any,  ///< any of 1..256 that puts every glyph on at most 256 pages: Fit takes the one of the
          ///< smallest package. Only a .qfl list keeps the result when it is not 64
};

/// The characters per page Fit may give a slot with `options`, falling: its own with
/// PerPageFit::Own, else every P from 256 down to the fewest that still puts every glyph on at most
/// 256 pages (N glyphs need N <= 256 x P). Never empty; the last is the fewest Fit may choose.
std::vector<std::int32_t> PerPageCandidates(const SlotOptions& options, PerPageFit perPage);

/// The largest page side Fit may choose in a list of `list` when asked for `largestPage` (0: the
/// largest the list holds, 2048 in a .qfl list, 256 in a .utfl list): largestPage within the sizes
/// the list holds, rounded down to one of them.
std::int32_t FitLargestPage(FontListFormat list, std::int32_t largestPage = 0);

/// The texture bytes of a slot with these settings and `options` (the glyphs of options.characters):
/// options' page count at settings.perPage, times pageWidth x pageHeight.
std::int64_t FitTextureBytes(const FitSettings& settings, const SlotOptions& options);

/// Fit of `slot` with `options` drawn by `raster` (its face at its em size with the look of
/// `options`: FaceLibrary::FontForSlot with them), for the printable glyphs (indexes 32 and up of
/// options.characters: codes 32..255 of Windows-1252). Of the choices
///   - characters per page: PerPageCandidates(options, perPage);
///   - page width and height: each a size of PageSizes(list) up to FitLargestPage(list, largestPage);
///   - the line step: the smallest that holds the ink of every printable glyph (outline and shadow
///     included) from its highest to its lowest pixel, at least 16, within LineStepRange of the
///     options with that characters per page on pages that tall (16..128 when they are all at their
///     defaults, else 16..256, up to the page height on pages above 256);
///   - the offset: the one, within -100..100, that puts that ink inside the band; when the line
///     step has room to spare (it is 16), the slot's own offset when it already does, else the
///     nearest one that does;
/// it takes, of those on which every printable glyph's rectangle lies inside its page (codes 0..31
/// may lie outside: the game never draws them), the one with the fewest texture bytes
/// (FitTextureBytes); of equal bytes the fewest pages, then the squarer pages, then the wider, then
/// the slot's own characters per page, then the fewest characters per page (the glyphs spread most
/// evenly). A .utfl slot (PerPageFit::Own, pages up to 256) gets the smallest page area, as it
/// always did.
/// With these settings (WithFit on the slot and on its options) CheckSlot reports no cut-top,
/// cut-bottom or off-page error; cut-side errors, which come from a negative space, remain.
/// Nothing when no settings do it (the ink is taller than the line steps allow, or the glyphs do
/// not go onto the largest pages at any characters per page Fit may choose).
std::optional<FitSettings> FitLayout(const FontSlot& slot, GlyphRasterizer& raster, const SlotOptions& options = {},
                                     PerPageFit perPage = PerPageFit::Own, FontListFormat list = FontListFormat::Utfl,
                                     std::int32_t largestPage = 0);

/// The characters per page, falling, at which every printable glyph of `slot` with `options`
/// (drawn by `raster`) lies inside its page as the slot stands: its own page size, line step and
/// space. One for each number of pages up to 256: the fewest characters per page that give it (the
/// glyphs spread most evenly over the pages). What the editor's list offers beside the round counts.
std::vector<std::int32_t> PerPageThatFit(const FontSlot& slot, GlyphRasterizer& raster, const SlotOptions& options);

/// Fit with the line step fixed at `lineStep` (any height from 1 up; a font that must keep the rows
/// of another): the offset, within -100..100, that puts the printable ink inside that band (the
/// slot's own when it already does), and the pages as FitLayout chooses them for a .qfl list at that
/// line step (the fewest texture bytes on pages up to 2048, at the characters per page `perPage`
/// lets it choose). Nothing when the ink is taller than `lineStep` or the glyphs go onto no pages.
std::optional<FitSettings> FitLayoutAtLine(const FontSlot& slot, GlyphRasterizer& raster, const SlotOptions& options,
                                           std::int32_t lineStep, PerPageFit perPage = PerPageFit::Any);

/// What Fit answers for a slot.
struct FitResult {
    bool fits = false;
    FitSettings settings;              ///< when `fits`
    std::int32_t largestPointSize = 0; ///< when not: the largest size below the slot's own (down to
                                       ///< 10) at which Fit finds settings (FitLayout with the
                                       ///< same list kind), with the same face,
                                       ///< space and look, at the fewest characters per page Fit
                                       ///< may choose (PerPageCandidates(...).back(): 8 with
                                       ///< PerPageFit::Any unless the set needs more to stay
                                       ///< within 256 pages, else the slot's own); 0 when not even
                                       ///< 10 points fit
};

/// Fit of `slot` with `options`, its face from `faces` at `dpi` (FontForSlot with `options`), as
/// FitLayout. When nothing fits, sizes of 10 .. PointSize - 1 are tried, from an estimate of how
/// much smaller the face must be, stepping and then halving the range (a smaller size is taken to
/// fit whenever a larger one does); the size in the slot is not changed.
/// With `list` FontListFormat::Qfl the pages may grow as FitLayout says, and the sizes tried reach 200
/// (PointSizeRange): largestPointSize is then the largest size on any page size Fit may choose.
/// A slot drawn from a BMFont has no size to try (largestPointSize stays 0).
FitResult FitSlot(const FontSlot& slot, FaceLibrary& faces, int dpi, const SlotOptions& options = {},
                  PerPageFit perPage = PerPageFit::Own, FontListFormat list = FontListFormat::Utfl,
                  std::int32_t largestPage = 0);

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
                  PerPageFit perPage, FontListFormat list = FontListFormat::Utfl, std::int32_t largestPage = 0);

}  // namespace qs
