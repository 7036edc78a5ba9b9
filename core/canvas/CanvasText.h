#pragma once
// Text as the game's canvas draws it with a bitmap font, onto an RGB picture.
//
// The rules, in canvas pixels:
//   - Codes: the text is UTF-8, and a character's code is its code point cut to 16 bits, for
//     every font (a malformed byte stands for itself). CanvasTextFor makes the text of a
//     Windows-1252 file, whose codes are its bytes.
//   - Lookup: code c is glyph index c, or for a remapped font the index its remap gives (index 32
//     when the remap has no entry for c); index i is character i mod P of page i div P (P = the
//     font's charactersPerPage). A character is only a rectangle (X, Y, W, H) on its page's
//     texture: no bearing, no baseline. Its top-left corner is drawn at the pen.
//   - Advance: after each character the pen moves right by W + spaceX. A rectangle of width 0
//     (or below 0) draws nothing and moves the pen by spaceX alone. A missing character (an index
//     whose page or rectangle does not exist) draws nothing, moves the pen by 0 and counts as 0
//     pixels tall, as the game's 469 engine does.
//   - Lines: the game's DrawText draws nothing after a "\n" (byte 10), and its TextSize measures
//     the whole string as one line. A HUD that shows several lines draws each with its own
//     DrawText, one line height lower, and so do these functions: "\n" ends a line and is not
//     drawn, and the next line starts one line height below it. Nothing else ends a line (a "\r"
//     is drawn as character 13). A line is as tall as the tallest rectangle on it plus spaceY; a
//     line with no characters at all (an empty text, "\n\n") is as tall as the space character's
//     rectangle (code 32, 0 when missing) plus spaceY. A line's width is where its pen ends: the
//     sum of W + spaceX over its characters, the last one's spaceX included. The width TextSize
//     reports for a line leaves spaceX out: the sum of W alone.
//   - Word wrap (clipWidth > 0): a word is a run of characters other than the space (code 32).
//     When a character other than a space would take the pen past clipWidth (pen + W + spaceX >
//     clipWidth), the line ends after the last word that ended on it; the spaces between that word
//     and the next are dropped, and the next line starts at the next word. A line on which no word
//     has ended yet is broken before that character instead (a word wider than the clip width is
//     cut over several lines; every line holds at least one character). Spaces alone never wrap:
//     spaces at the end of a line (before "\n" or the end of the text) stay on it and may pass the
//     clip width. Only the spaces at a wrap are dropped; spaces after a "\n" are kept.
//   - Centring (center and clipWidth > 0): each line starts floor((clipWidth - width) / 2) pixels
//     right of startX (a line wider than the clip width starts left of it; an odd remainder leaves
//     the extra pixel on the right).
//   - Sampling: a rectangle is read from its page with wrap-around in both directions: texel
//     (X + i, Y + j) is page pixel ((X + i) mod pageWidth, (Y + j) mod pageHeight), the modulo
//     taken towards the positive (column -1 is the last column, so negative X and Y wrap too). A
//     page with no pixels draws nothing.
//   - Styles, per pixel, with p the palette colour of texel index t (the grey ramp for our fonts,
//     so every component of p is t), DrawColor C and the picture's pixel d, per channel, each
//     result rounded to the nearest integer (none of these ever falls on a half):
//       Normal (masked): t = 0 leaves d; otherwise the pixel becomes p * C / 255.
//       Translucent:     s = p * C / 255, not rounded, then s + d * (1 - s / 255) (a screen: t = 0
//                        of the grey ramp leaves d; there is no mask). This is the classic
//                        renderers' blend; the 469 OpenGL renderer's differs (see CanvasRenderer).
//       Modulated:       t = 0 leaves d; otherwise min(255, d * 2 * p / 255). C is ignored.
//   - Clipping: pixels are drawn only inside the picture and, when clipWidth > 0, only in the
//     columns startX .. startX + clipWidth - 1 (the canvas's clip region). Rows are clipped by the
//     picture alone.

#include "canvas/CanvasFont.h"
#include "canvas/RgbImage.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qs {

/// How the canvas combines a font's texels with what is already drawn.
enum class CanvasStyle {
    Normal,       ///< masked: texel 0 transparent, the others opaque (the canvas's default for text)
    Translucent,  ///< added as a screen over the picture
    Modulated,    ///< multiplies the picture by 2 * grey level / 255; texel 0 transparent
};

/// Whose blending the canvas follows. The renderers differ only in the translucent style.
enum class CanvasRenderer {
    /// The game's software renderer and the OpenGL renderer with its HUD alpha option off:
    /// translucent is the screen above.
    Classic,
    /// The 469 release's OpenGL renderer with its default settings (ShaderAlphaHUD on). It draws
    /// translucent tiles with its "highlighted" blend, premultiplied alpha (source + d * (1 - alpha)),
    /// and turns the texel into that source and alpha in its fragment shader; per channel, with
    /// p, C and d on 0..1, P the largest component of p and M that of C:
    ///     source = min(1, 1.3 * p^1.3 * C)        alpha = min(1, 1.25 * P) * M
    ///     pixel  = round(255 * min(1, source + d * (1 - alpha)))
    /// With white text (M = 1) a texel of 0.8 or more hides the picture behind it completely. Gamma
    /// and brightness, which that renderer can apply on screen, are not modelled.
    OpenGL469,
};

/// The canvas's own DrawColor before a script sets one.
inline constexpr RgbColor kCanvasDefaultColor{127, 127, 127};

/// How to draw: the canvas's settings for one DrawText. Positions and sizes are in canvas pixels
/// (before `scale`).
struct CanvasTextOptions {
    CanvasStyle style = CanvasStyle::Normal;
    CanvasRenderer renderer = CanvasRenderer::Classic;
    RgbColor drawColor = kCanvasDefaultColor;
    int spaceX = 0;       ///< added to the pen after every character; may be negative
    int spaceY = 0;       ///< added to every line's height; may be negative (lines then overlap)
    int clipWidth = 0;    ///< > 0: lines wrap at it, centre in it and are clipped to it; <= 0: no limit
    bool center = false;  ///< centre each line in the clip width (needs clipWidth > 0)
    int startX = 0;       ///< left of every line (before centring), canvas pixels from the picture's left
    int startY = 0;       ///< top of the first line, canvas pixels from the picture's top
    int scale = 1;        ///< target pixels per canvas pixel in each direction (the view's zoom); below 1 counts as 1
};

/// The size of a text as the canvas lays it out, in canvas pixels.
struct CanvasTextSize {
    int width = 0;   ///< the widest line's width (0 when every line's width is below 0)
    int height = 0;  ///< the sum of the lines' heights, spaceY included (0 when the sum is below 0)
    int lines = 0;   ///< lines laid out, wrapped ones included; at least 1
    /// The widest line's width as the game's TextSize reports it for that line: without the
    /// spaceX of each character (the pixels drawn include it). HUD scripts centre text by it.
    int textSizeWidth = 0;
    friend bool operator==(const CanvasTextSize&, const CanvasTextSize&) = default;
};

/// Lays out `text` (UTF-8, each character's code point cut to 16 bits its code: see CanvasTextFor)
/// with `font` by the rules above and returns its size. Uses style, renderer, colour, startX,
/// startY and scale not at all. Allocates nothing.
CanvasTextSize MeasureCanvasText(const CanvasFont& font, std::string_view text, const CanvasTextOptions& options);

/// Draws `text` with `font` onto `target` by the rules above, over what `target` already holds
/// (fill it with the background first). Canvas pixel (x, y) covers the target pixels
/// (x * scale .. x * scale + scale - 1, y * scale .. y * scale + scale - 1); each target pixel
/// is blended with its own background pixel, so over a one-colour background the result equals
/// drawing at scale 1 and enlarging, and over a picture the picture keeps its full resolution.
/// Returns what MeasureCanvasText returns. Allocates nothing; costs a few thousand operations
/// besides the pixels drawn, so it can run after every render.
CanvasTextSize DrawCanvasText(RgbImageRef target, const CanvasFont& font, std::string_view text,
                              const CanvasTextOptions& options);

/// The codes of `text` (as MeasureCanvasText reads it) that `font` has no character for, so that
/// they draw nothing and move the pen by 0: each once, in the order they first come. A line
/// break is not one of them. With a Windows-1252 font, every code from 256 up; with a remapped
/// font, only a code whose index (the space's, when the remap lacks it) is missing.
std::vector<std::uint16_t> MissingCanvasCodes(const CanvasFont& font, std::string_view text);

}  // namespace qs
