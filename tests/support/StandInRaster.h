#pragma once
// A rasteriser with chosen widths and ink, so layout tests know exactly what lands where.

#include "glyphs/GlyphRenderer.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace qs::test {

/// Code c is `widths[c]` pixels wide. Its ink is a solid block of grey `InkValue(c)` covering the
/// columns [x + inkLeft, x + inkRight) and the rows [y + inkTop, y + inkBottom) of its cell.
struct StandInRaster final : GlyphRasterizer {
    std::array<int, 256> widths{};
    int inkLeft = 0, inkRight = 0, inkTop = 0, inkBottom = 0;
    int drawCalls = 0;
    std::array<bool, 256> mapped{};  ///< what HasGlyph answers; all true to begin with

    explicit StandInRaster(int width = 10)
    {
        widths.fill(width);
        mapped.fill(true);
        inkRight = width;
        inkBottom = 8;
    }

    static std::uint8_t InkValue(std::uint8_t code) { return static_cast<std::uint8_t>(100 + code % 150); }

    int Advance(std::uint8_t code) override { return widths[code]; }

    void Draw(std::uint8_t code, BitmapRef target, int x, int y, Rect clip) override
    {
        ++drawCalls;
        Rect ink{x + inkLeft, y + inkTop, x + inkRight, y + inkBottom};
        ink.left = std::max({ink.left, clip.left, 0});
        ink.top = std::max({ink.top, clip.top, 0});
        ink.right = std::min({ink.right, clip.right, target.width});
        ink.bottom = std::min({ink.bottom, clip.bottom, target.height});
        FillRect(target, ink, InkValue(code));
    }

    Rect InkBox(std::uint8_t) override
    {
        const Rect ink{inkLeft, inkTop, inkRight, inkBottom};
        return ink.Empty() ? Rect{} : ink;
    }

    bool HasGlyph(std::uint8_t code) override { return mapped[code]; }
};

}  // namespace qs::test
