#pragma once
// The slot the benchmarks render: Liberation Sans on 256 x 256 pages, and the one face library
// they share (its glyph cache is what "warm" means).

#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"
#include "glyphs/GlyphRenderer.h"
#include "slots/FontSlots.h"

#include <algorithm>

namespace qs::bench {

/// A line step that holds most of a face at `points` (about 4/3 of it, within 16..128).
inline int RoomyLineStep(int points)
{
    return std::min(128, std::max(16, points * 4 / 3 + 4));
}

/// "Bench", Liberation Sans at `points`, `spacing`, 256 x 256 pages, `line`.
inline FontSlot BenchSlot(int points, int spacing, int line)
{
    FontSlot s;
    s.SetName("Bench");
    s.SetFaceName("Liberation Sans");
    s.SetPointSize(points);
    s.SetSpacing(spacing);
    s.SetPageWidth(256);
    s.SetPageHeight(256);
    s.SetLineStep(line);
    return s;
}

/// The face library of the benchmark program.
inline FaceLibrary& Library()
{
    static FaceLibrary lib;
    return lib;
}

/// What every keystroke renders: the slot's four pages and the preview of page 0, with the
/// library's (cached) glyphs at 96 dpi.
inline void RenderKeystroke(GlyphAtlas& atlas, const FontSlot& slot)
{
    auto raster = Library().FontForSlot(slot, 96);
    RenderGlyphPages(atlas.font, slot, *raster);
    DrawGlyphPage(atlas.preview, 0, slot, *raster);
}

}  // namespace qs::bench
