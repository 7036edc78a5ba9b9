#pragma once
// Where a drawn picture has ink.

#include "glyphs/GrayBitmap.h"

namespace qs::test {

/// The box of the pixels of `b` above 0, with (originX, originY) of `b` as the box's (0, 0); empty
/// when there are none.
Rect InkBounds(const GrayBitmap& b, int originX, int originY);

}  // namespace qs::test
