#pragma once
// What the walk really does to each code of a slot, found by drawing: every code is walked alone
// on its page and compared, pixel for pixel, with the glyph drawn unclipped. The check's tests
// hold the check against it.

#include "check/SlotCheck.h"
#include "glyphs/GlyphRenderer.h"
#include "slots/FontSlots.h"

#include <set>

namespace qs::test {

using Codes = std::set<int>;

/// What the walk does to each code on its page of P codes: a lost pixel above the band is top,
/// below it bottom, otherwise side (an error in the glyph's own columns, a warning outside them);
/// offPage the codes whose rectangle is not inside their page.
struct Truth {
    Codes top, bottom, sideError, sideWarning, offPage;
    bool Whole() const { return top.empty() && bottom.empty() && sideError.empty() && sideWarning.empty(); }
};

/// The truth of codes 0..255 of `slot` drawn by `raster` with `options`; `em` is the face's em in
/// pixels (it sizes the canvas the unclipped glyphs are drawn on).
Truth WalkTruth(const FontSlot& slot, GlyphRasterizer& raster, int em, const SlotOptions& options = {});

/// The codes of the check's first finding of `kind` and `severity` (none when there is none).
Codes CodesOf(const SlotCheck& check, FindingKind kind, Severity severity);

/// The codes of `codes` within from..to.
Codes Range(const Codes& codes, int from, int to);

}  // namespace qs::test
