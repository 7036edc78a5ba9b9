#pragma once
// The sample banner: a text laid out glyph by glyph from the game font's rectangles and page
// bitmaps into a grey image 256 pixels wide and as tall as a glyph cell (32 rows at least) that scrolls 5 pixels to the left on every step. Its text is
// looked up as the game's canvas looks it up (CanvasFont::GlyphOf), so it shows the characters
// the game shows.

#include "glyphs/GameFont.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

inline constexpr int kBannerWidth = 256;
/// The banner's height for cells up to 32 rows, and its least height.
inline constexpr int kBannerHeight = 32;
/// The banner's greatest height: the tallest page.
inline constexpr int kMaxBannerHeight = 256;
/// Pixels the banner moves left on every step.
inline constexpr int kBannerStep = 5;
/// The leftmost scroll position; one step past it starts the cycle again at 0.
inline constexpr int kBannerScrollMin = -1000;

/// The banner's pixels: kBannerWidth columns by `height` rows, row 0 first, as grey levels as the
/// glyph pages hold them (the grey palette maps level i to the colour (i, i, i)). Row y is
/// (*this)[y], kBannerWidth bytes.
struct BannerPixels {
    int height = kBannerHeight;
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(std::size_t{kBannerWidth} * kBannerHeight);

    std::span<std::uint8_t, kBannerWidth> operator[](std::size_t row)
    {
        return std::span<std::uint8_t, kBannerWidth>(pixels.data() + row * kBannerWidth, kBannerWidth);
    }
    std::span<const std::uint8_t, kBannerWidth> operator[](std::size_t row) const
    {
        return std::span<const std::uint8_t, kBannerWidth>(pixels.data() + row * kBannerWidth, kBannerWidth);
    }
    friend bool operator==(const BannerPixels&, const BannerPixels&) = default;
};

/// The banner's height for `font`: its line step (the tallest glyph cell of its pages), at least
/// kBannerHeight, and no taller than its tallest page (nor kMaxBannerHeight) unless that is below
/// kBannerHeight. A font of 32-row cells keeps the banner at 32 rows; a 48-point font's cells of
/// 60 rows give a banner of 60 rows, which shows its letters whole.
int BannerHeightOf(const GameFont& font);

/// One step of the scroll position: `scroll` - 5, or 0 when that falls below -1000 (-1000 itself
/// stays). From 0 the positions run -5, -10, ..., -1000, 0, -5, ...: a cycle of 201.
int StepBannerScroll(int scroll);

/// The text the banner draws from a sample: four copies of it with two spaces between copies
/// (UTF-8 in, UTF-8 out). An empty sample gives six spaces.
std::string BannerText(std::string_view sample);

/// Composes the banner for `sample` (UTF-8) at `scroll` into `out`, `height` rows tall (clamped to
/// 1..kMaxBannerHeight; the window passes BannerHeightOf(font)). Each character's code is its
/// code point cut to 16 bits (CanvasCharAt), and the code is looked up as the game's canvas does
/// (CanvasFont::GlyphOf of CanvasFontOf(font)): a font of the 256 Windows-1252 codes draws glyph c
/// for codes below 256 and nothing for the others ("€", U+20AC, draws nothing; U+0080 draws the
/// glyph at 0x80); a Unicode font finds the code among its codes, index 32 when it has no such code.
///   - `out` is made `height` rows tall and cleared to black (0);
///   - the pen starts at column `scroll`; the character of each code of BannerText(sample) in
///     order has its rectangle (x, y, width, height) of its page bitmap copied unscaled to columns
///     pen..pen+width of rows 0..height, and the pen moves by the glyph's Width (the slot's
///     spacing is not added);
///   - what falls left of column 0, right of column 255 or below row height - 1 is cut off, and so is the
///     part of a rectangle that lies outside its page bitmap (the banner stays black there);
///   - the glyph that brings the pen to column 256 or beyond is the last one drawn;
///   - a text used up before that starts again at its first character, unless the whole pass
///     moved the pen by nothing (every glyph of width 0 or missing): then the rest of the banner
///     stays black.
/// A code the font has no character for (a missing page or rectangle) draws nothing and does not
/// move the pen.
void ComposeBanner(const GameFont& font, std::string_view sample, int scroll, BannerPixels& out,
                   int height = kBannerHeight);

}  // namespace qs
