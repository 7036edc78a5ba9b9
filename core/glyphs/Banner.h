#pragma once
// The sample banner: a text laid out glyph by glyph from the game font's rectangles and page
// bitmaps into a 256 x 32 grey image that scrolls 5 pixels to the left on every step.

#include "glyphs/GameFont.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace qs {

inline constexpr int kBannerWidth = 256;
inline constexpr int kBannerHeight = 32;
/// Pixels the banner moves left on every step.
inline constexpr int kBannerStep = 5;
/// The leftmost scroll position; one step past it starts the cycle again at 0.
inline constexpr int kBannerScrollMin = -1000;

/// The banner's pixels, row 0 first: grey levels as the glyph pages hold them (the grey palette
/// maps level i to the colour (i, i, i)).
using BannerPixels = std::array<std::array<std::uint8_t, kBannerWidth>, kBannerHeight>;

/// One step of the scroll position: `scroll` - 5, or 0 when that falls below -1000 (-1000 itself
/// stays). From 0 the positions run -5, -10, ..., -1000, 0, -5, ...: a cycle of 201.
int StepBannerScroll(int scroll);

/// The text the banner draws from a sample: four copies of it with two spaces between copies
/// (Windows-1252 bytes in, bytes out). An empty sample gives six spaces.
std::string BannerText(std::string_view sampleCp1252);

/// Composes the banner for `sample` at `scroll` into `out`. The sample is Windows-1252 bytes for a
/// font of the 256 Windows-1252 codes; for a Unicode font (charCodes not empty) it is UTF-8, each
/// character standing for the glyph index of its code (16 bits) among the font's codes, index 32
/// when the font has no such code, as the game looks it up.
///   - `out` is cleared to black (0);
///   - the pen starts at column `scroll`; each glyph index c of BannerText(sample) in order is
///     the glyph c of the pages walked by their counts (c mod P of page c div P); its rectangle
///     (x, y, width, height) of the page bitmap is copied unscaled to columns pen..pen+width of
///     rows 0..height, and the pen moves by the glyph's Width (the slot's spacing is not added);
///   - what falls left of column 0, right of column 255 or below row 31 is cut off, and so is the
///     part of a rectangle that lies outside its page bitmap (the banner stays black there);
///   - the glyph that brings the pen to column 256 or beyond is the last one drawn;
///   - a text used up before that starts again at its first byte, unless the whole pass moved the
///     pen by nothing (every glyph of width 0): then the rest of the banner stays black.
/// A byte whose page cannot be found (pages with count 0) draws nothing and does not move the pen.
void ComposeBanner(const GameFont& font, std::string_view sample, int scroll, BannerPixels& out);

}  // namespace qs
