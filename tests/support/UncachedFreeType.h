#pragma once
// The plain way to draw with FreeType: every measure and every draw loads (and renders) the glyph
// afresh. Tests compare the program's cached rasteriser against it pixel for pixel, and the
// benchmark measures what the cache saves.

#include "glyphs/GlyphRenderer.h"

#include <memory>
#include <string>

namespace qs::test {

class UncachedFreeType final : public GlyphRasterizer {
public:
    /// Opens face `index` of `file` at an em of `em` pixels.
    UncachedFreeType(const std::string& file, int index, int em);
    ~UncachedFreeType() override;
    bool Ok() const;
    int Advance(std::uint8_t code) override;
    void Draw(std::uint8_t code, BitmapRef target, int x, int y, Rect clip) override;
    Rect InkBox(std::uint8_t code) override;
    bool HasGlyph(std::uint8_t code) override;
    /// The face's Windows ascent at this em, as the program uses it.
    int Ascent() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qs::test
