#pragma once
// Where a drawn picture has ink.

#include "glyphs/GrayBitmap.h"

#include <cstddef>
#include <cstdint>

namespace qs::test {

/// The box of the pixels above 0 of a `width` x `height` picture whose row y starts at
/// `pixels + y * pitch`, with its pixel (originX, originY) as the box's (0, 0); empty when there
/// are none.
Rect InkBounds(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t pitch, int originX, int originY);

/// The same for a GrayBitmap.
inline Rect InkBounds(const GrayBitmap& b, int originX, int originY)
{
    return InkBounds(b.Row(0), b.Width(), b.Height(), b.Width(), originX, originY);
}

}  // namespace qs::test
