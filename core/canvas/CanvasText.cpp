#include "CanvasText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace qs {

namespace {

using i64 = std::int64_t;

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

/// round(a * b / 255) for a, b in 0..255 (never a tie: 255 is odd).
inline std::uint8_t Mul255(unsigned a, unsigned b)
{
    const unsigned t = a * b + 128;
    return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

/// 1.3 * (i / 255)^1.3 for each level i: the 469 OpenGL renderer's translucent source before the
/// DrawColor.
const std::array<double, 256>& HudAlphaCurve()
{
    static const std::array<double, 256> curve = [] {
        std::array<double, 256> c{};
        for (std::size_t i = 0; i < c.size(); ++i)
            c[i] = 1.3 * std::pow(static_cast<double>(i) / 255.0, 1.3);
        return c;
    }();
    return curve;
}

/// round(d * 2 * p / 255), at most 255.
inline std::uint8_t Modulate(unsigned d, unsigned p)
{
    return static_cast<std::uint8_t>(std::min(255u, (d * 2 * p + 127) / 255));
}

i64 FloorDiv(i64 a, i64 b)
{
    const i64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

i64 Mod(i64 a, i64 b)
{
    const i64 m = a % b;
    return m < 0 ? m + b : m;
}

int ToInt(i64 v)
{
    return static_cast<int>(std::clamp<i64>(v, 0, std::numeric_limits<int>::max()));
}

/// What the layout needs of one character.
struct CharGlyph {
    const CanvasPage* page = nullptr;
    const GlyphRect* rect = nullptr;  ///< null for a missing character
    i64 advance = 0;                  ///< max(W, 0) + spaceX; 0 for a missing character
    i64 height = 0;                   ///< max(H, 0)
};

/// What the layout needs of each code: codes 0..255 looked up once per call, the others when
/// they are met.
struct CodeTable {
    const CanvasFont& font;
    int spaceX;
    std::array<CharGlyph, 256> low{};

    CodeTable(const CanvasFont& f, int sx) : font(f), spaceX(sx)
    {
        for (std::uint16_t c = 0; c < 256; ++c)
            low[c] = Resolve(c);
    }

    CharGlyph Resolve(std::uint16_t code) const
    {
        CharGlyph g;
        const CanvasGlyph found = font.GlyphOf(code);
        if (found.rect == nullptr)
            return g;
        g.page = found.page;
        g.rect = found.rect;
        g.advance = std::max<i64>(found.rect->width, 0) + spaceX;
        g.height = std::max<i64>(found.rect->height, 0);
        return g;
    }

    const CharGlyph& Of(std::uint16_t code, CharGlyph& scratch) const
    {
        if (code < 256)
            return low[code];
        scratch = Resolve(code);
        return scratch;
    }
};

/// One laid-out line: characters [begin, end) of the text.
struct Line {
    std::size_t begin = 0, end = 0;
    i64 spaced = 0;  ///< characters on the line that moved the pen by spaceX (the missing ones did not)
    i64 width = 0;
    i64 tallest = 0;  ///< the tallest rectangle, spaceY not included
    std::size_t next = kNone;  ///< where the next line starts, kNone after the last line
    bool nextWrapped = false;  ///< the next line starts at a wrap (its leading spaces are dropped)
};

Line NextLine(const CodeTable& t, std::string_view text, std::size_t pos, bool wrapped, i64 clip)
{
    if (wrapped)
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
    Line line;
    line.begin = pos;
    i64 pen = 0, tallest = 0, spaced = 0;
    std::size_t wordEnd = kNone;  // the end of the last word that ended on this line
    i64 wordEndPen = 0, wordEndTallest = 0, wordEndSpaced = 0;
    std::size_t k = pos;
    CharGlyph scratch;
    for (; k < text.size() && text[k] != '\n';) {
        const CanvasChar ch = CanvasCharAt(text, k);
        const CharGlyph& g = t.Of(ch.code, scratch);
        if (clip > 0 && ch.code != ' ' && k > pos && pen + g.advance > clip) {
            if (wordEnd != kNone)
                return {pos, wordEnd, wordEndSpaced, wordEndPen, wordEndTallest, wordEnd, true};
            return {pos, k, spaced, pen, tallest, k, true};
        }
        if (ch.code == ' ' && k > pos && text[k - 1] != ' ') {
            wordEnd = k;
            wordEndPen = pen;
            wordEndTallest = tallest;
            wordEndSpaced = spaced;
        }
        pen += g.advance;
        tallest = std::max(tallest, g.height);
        spaced += g.rect != nullptr ? 1 : 0;
        k += ch.length;
    }
    line.end = k;
    line.spaced = spaced;
    line.width = pen;
    line.tallest = k > pos ? tallest : t.low[' '].height;
    line.next = k < text.size() ? k + 1 : kNone;
    return line;
}

/// Calls `draw(line, top)` for every line of `text` and returns the size.
template <typename Draw>
CanvasTextSize Layout(const CodeTable& t, std::string_view text, const CanvasTextOptions& o, Draw&& draw)
{
    const i64 clip = o.clipWidth > 0 ? o.clipWidth : 0;
    i64 top = 0, widest = 0, textSizeWidest = 0;
    int lines = 0;
    std::size_t pos = 0;
    bool wrapped = false;
    while (true) {
        const Line line = NextLine(t, text, pos, wrapped, clip);
        draw(line, top);
        ++lines;
        top += line.tallest + o.spaceY;
        widest = std::max(widest, line.width);
        // Every character of the line added its spaceX to the pen; TextSize leaves them out.
        textSizeWidest =
            std::max(textSizeWidest, line.width - i64{o.spaceX} * line.spaced);
        if (line.next == kNone)
            break;
        pos = line.next;
        wrapped = line.nextWrapped;
    }
    return {ToInt(widest), ToInt(top), lines, ToInt(textSizeWidest)};
}

/// How texels combine with the picture: a canvas style as the chosen renderer draws it.
enum class Blend {
    Masked,         ///< Normal: p * C / 255, opaque; texel 0 transparent
    Screen,         ///< Translucent, classic renderers: s + d * (1 - s / 255)
    Premultiplied,  ///< Translucent, 469 OpenGL: source + d * (1 - alpha)
    Modulated,      ///< min(255, d * 2 * p / 255); texel 0 transparent
};

/// What one texel index draws, worked out once per palette. Each blend reads its own fields.
struct TexelBlend {
    bool leaves = false;  ///< the picture stays as it is under this texel
    RgbColor color;       ///< Masked: p * C / 255; Modulated: p
    /// Screen, per channel, with q = p * C: the pixel is (add + d * keep) / 130050, which is
    /// round((255 * q + d * (65025 - q)) / 65025) = round(s + d * (1 - s / 255)) for s = q / 255.
    std::array<std::uint32_t, 3> add{};
    std::array<std::uint32_t, 3> keep{};
    /// Premultiplied: the source on 0..255 per channel and the share of the picture kept
    /// (1 - alpha); the pixel is round(min(255, source + d * kept)).
    std::array<double, 3> source{};
    double kept = 1;
};

using Lut = std::array<TexelBlend, 256>;

constexpr std::uint32_t kScreenDivisor = 2 * 65025;

template <Blend B>
void FillLut(Lut& lut, const CanvasPage& page, const CanvasTextOptions& o)
{
    const RgbColor c = o.drawColor;
    const std::array<unsigned, 3> cs{c.r, c.g, c.b};
    const double brightest = std::max({c.r, c.g, c.b}) / 255.0;
    for (unsigned i = 0; i < 256; ++i) {
        RgbColor p{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i)};
        if (page.palette != nullptr) {
            p = {};
            if (static_cast<int>(i) < page.paletteSize)
                p = {page.palette[i][0], page.palette[i][1], page.palette[i][2]};
        }
        const std::array<unsigned, 3> ps{p.r, p.g, p.b};
        TexelBlend& e = lut[i];
        if constexpr (B == Blend::Masked) {
            e.leaves = i == 0;
            e.color = {Mul255(p.r, c.r), Mul255(p.g, c.g), Mul255(p.b, c.b)};
        } else if constexpr (B == Blend::Modulated) {
            e.leaves = i == 0;
            e.color = p;
        } else if constexpr (B == Blend::Screen) {
            e.leaves = true;
            for (std::size_t k = 0; k < 3; ++k) {
                const std::uint32_t q = ps[k] * cs[k];
                e.add[k] = 2 * 255 * q + 65025;
                e.keep[k] = 2 * (65025 - q);
                e.leaves = e.leaves && q == 0;  // d * 65025 / 65025 is d exactly
            }
        } else {
            // The renderer's alpha hack: alpha from the brightest component of the texel, scaled
            // by the brightest of the DrawColor; the colour raised to the power 1.3.
            const std::array<double, 256>& curve = HudAlphaCurve();
            const double alpha = std::min(1.0, 1.25 * std::max({p.r, p.g, p.b}) / 255.0) * brightest;
            e.kept = 1.0 - alpha;
            e.leaves = alpha == 0;
            for (std::size_t k = 0; k < 3; ++k) {
                e.source[k] = 255.0 * std::min(1.0, curve[ps[k]] * cs[k] / 255.0);
                e.leaves = e.leaves && e.source[k] == 0;
            }
        }
    }
}

/// The picture's clip region in target pixels.
struct Clip {
    i64 left, right, top, bottom;
};

/// Blends `count` pixels from `d` on with texel `s`, which does not leave the picture as it is.
template <Blend B>
inline void BlendRun(std::uint8_t* d, i64 count, const TexelBlend& s)
{
    for (i64 k = 0; k < count; ++k, d += 3) {
        if constexpr (B == Blend::Masked) {
            d[0] = s.color.r;
            d[1] = s.color.g;
            d[2] = s.color.b;
        } else if constexpr (B == Blend::Screen) {
            for (std::size_t c = 0; c < 3; ++c)
                d[c] = static_cast<std::uint8_t>((s.add[c] + d[c] * s.keep[c]) / kScreenDivisor);
        } else if constexpr (B == Blend::Premultiplied) {
            for (std::size_t c = 0; c < 3; ++c)
                d[c] = static_cast<std::uint8_t>(std::min(255.0, s.source[c] + d[c] * s.kept) + 0.5);
        } else {
            d[0] = Modulate(d[0], s.color.r);
            d[1] = Modulate(d[1], s.color.g);
            d[2] = Modulate(d[2], s.color.b);
        }
    }
}

/// Blends the texels src[sx], src[sx + 1], ... (wrapping to column 0 at `pageWidth`) of one canvas
/// row onto `rows` target rows (each `stride` bytes after the one before) from `d` on: `head`
/// target pixels of the first texel (0 when its column is whole), then `columns` whole columns
/// of `scale` pixels each, then `tail` pixels of the next texel. K is the scale when the compiler
/// should know it (the view's zooms 1 to 4), 0 otherwise.
template <Blend B, int K>
void BlendCanvasRow(std::uint8_t* d, i64 stride, i64 rows, const std::uint8_t* src, i64 sx, i64 pageWidth, i64 head,
                    i64 columns, i64 tail, i64 scale, const Lut& lut)
{
    auto blend = [&](std::uint8_t* at, i64 count, std::uint8_t t) {
        const TexelBlend& s = lut[t];
        if (s.leaves)
            return;
        for (i64 r = 0; r < rows; ++r)
            BlendRun<B>(at + r * stride, count, s);
    };
    if (head > 0) {
        blend(d, head, src[sx]);
        d += 3 * head;
        if (++sx == pageWidth)
            sx = 0;
    }
    const i64 run = K > 0 ? K : scale;
    while (columns > 0) {
        const i64 n = std::min(columns, pageWidth - sx);
        const std::uint8_t* s = src + sx;
        for (i64 c = 0; c < n; ++c, d += 3 * run)
            blend(d, run, s[c]);
        columns -= n;
        sx += n;
        if (sx == pageWidth)
            sx = 0;
    }
    if (tail > 0)
        blend(d, tail, src[sx]);
}

/// Draws rectangle `r` of `page` with its top-left corner at canvas pixel (x, y).
template <Blend B>
void DrawGlyph(RgbImageRef target, const CanvasPage& page, const GlyphRect& r, i64 x, i64 y, i64 scale,
               const Clip& clip, const Lut& lut)
{
    const i64 w = r.width, h = r.height;
    const i64 tx0 = std::max(clip.left, x * scale), tx1 = std::min(clip.right, (x + w) * scale);
    const i64 ty0 = std::max(clip.top, y * scale), ty1 = std::min(clip.bottom, (y + h) * scale);
    if (tx0 >= tx1 || ty0 >= ty1)
        return;
    const i64 pw = page.width, ph = page.height;
    // The first canvas column drawn and its texel column; the target pixels of that column that are
    // drawn (fewer than `scale` when the clip cuts it), then whole columns, then a cut last one.
    const i64 i0 = FloorDiv(tx0, scale) - x;
    const i64 sx0 = Mod(r.x + i0, pw);
    const i64 head = std::min((x + i0 + 1) * scale - tx0, tx1 - tx0) % scale;
    const i64 whole = (tx1 - tx0 - head) / scale;
    const i64 tail = tx1 - tx0 - head - whole * scale;
    // Canvas row j of the glyph is texel row sy and covers the target rows [rowStart, rowEnd).
    const i64 j0 = FloorDiv(ty0, scale) - y;
    i64 sy = Mod(r.y + j0, ph);
    for (i64 rowStart = ty0, rowEnd = std::min(ty1, (y + j0 + 1) * scale); rowStart < ty1;
         rowStart = rowEnd, rowEnd = std::min(ty1, rowEnd + scale)) {
        const std::uint8_t* src = page.pixels + sy * page.stride;
        std::uint8_t* d = target.Row(static_cast<int>(rowStart)) + 3 * tx0;
        const i64 rows = rowEnd - rowStart;
        switch (scale) {
        case 1: BlendCanvasRow<B, 1>(d, target.stride, rows, src, sx0, pw, head, whole, tail, scale, lut); break;
        case 2: BlendCanvasRow<B, 2>(d, target.stride, rows, src, sx0, pw, head, whole, tail, scale, lut); break;
        case 3: BlendCanvasRow<B, 3>(d, target.stride, rows, src, sx0, pw, head, whole, tail, scale, lut); break;
        case 4: BlendCanvasRow<B, 4>(d, target.stride, rows, src, sx0, pw, head, whole, tail, scale, lut); break;
        default: BlendCanvasRow<B, 0>(d, target.stride, rows, src, sx0, pw, head, whole, tail, scale, lut); break;
        }
        if (++sy == ph)
            sy = 0;
    }
}

template <Blend B>
CanvasTextSize DrawBlended(RgbImageRef target, const CanvasFont& font, std::string_view text,
                           const CanvasTextOptions& o)
{
    const CodeTable table(font, o.spaceX);
    const i64 scale = std::max(o.scale, 1);
    Clip clip{0, target.width, 0, target.height};
    if (o.clipWidth > 0) {
        clip.left = std::max<i64>(clip.left, i64{o.startX} * scale);
        clip.right = std::min<i64>(clip.right, (i64{o.startX} + o.clipWidth) * scale);
    }
    const bool drawable = target.data != nullptr && clip.left < clip.right && clip.top < clip.bottom;

    // One table for the grey ramp, one for the last other palette met (pages of one font share one).
    Lut grey, other;
    FillLut<B>(grey, CanvasPage{}, o);
    const std::array<std::uint8_t, 4>* otherPalette = nullptr;

    return Layout(table, text, o, [&](const Line& line, i64 top) {
        if (!drawable)
            return;
        i64 x = o.startX;
        if (o.center && o.clipWidth > 0)
            x += FloorDiv(o.clipWidth - line.width, 2);
        const i64 y = i64{o.startY} + top;
        CharGlyph scratch;
        for (std::size_t k = line.begin; k < line.end;) {
            const CanvasChar ch = CanvasCharAt(text, k);
            k += ch.length;
            const CharGlyph& g = table.Of(ch.code, scratch);
            const GlyphRect* r = g.rect;
            const CanvasPage* page = g.page;
            if (r != nullptr && r->width > 0 && r->height > 0 && page->pixels != nullptr && page->width > 0 &&
                page->height > 0) {
                const Lut* lut = &grey;
                if (page->palette != nullptr) {
                    if (page->palette != otherPalette) {
                        FillLut<B>(other, *page, o);
                        otherPalette = page->palette;
                    }
                    lut = &other;
                }
                DrawGlyph<B>(target, *page, *r, x, y, scale, clip, *lut);
            }
            x += g.advance;
        }
    });
}

}  // namespace

CanvasTextSize MeasureCanvasText(const CanvasFont& font, std::string_view text, const CanvasTextOptions& options)
{
    const CodeTable table(font, options.spaceX);
    return Layout(table, text, options, [](const Line&, i64) {});
}

std::vector<std::uint16_t> MissingCanvasCodes(const CanvasFont& font, std::string_view text)
{
    std::vector<std::uint16_t> missing;
    const CodeTable table(font, 0);
    CharGlyph scratch;
    for (std::size_t k = 0; k < text.size();) {
        const CanvasChar ch = CanvasCharAt(text, k);
        k += ch.length;
        if (ch.code != '\n' && table.Of(ch.code, scratch).rect == nullptr &&
            std::find(missing.begin(), missing.end(), ch.code) == missing.end())
            missing.push_back(ch.code);
    }
    return missing;
}

CanvasTextSize DrawCanvasText(RgbImageRef target, const CanvasFont& font, std::string_view text,
                              const CanvasTextOptions& options)
{
    switch (options.style) {
    case CanvasStyle::Translucent:
        if (options.renderer == CanvasRenderer::OpenGL469)
            return DrawBlended<Blend::Premultiplied>(target, font, text, options);
        return DrawBlended<Blend::Screen>(target, font, text, options);
    case CanvasStyle::Modulated: return DrawBlended<Blend::Modulated>(target, font, text, options);
    case CanvasStyle::Normal: break;
    }
    return DrawBlended<Blend::Masked>(target, font, text, options);
}

}  // namespace qs
