/*
 * Fills rectangles through non-owning views and manages bitmaps that own their pixels. An owned
 * bitmap stores its rows without padding, so its width is also its stride and a change of width
 * means moving every kept row.
 */
#include "GrayBitmap.h"

#include <algorithm>
#include <cstring>

namespace qs {

void FillRect(BitmapRef target, Rect r, std::uint8_t value)
{
    const int left = std::max(r.left, 0);
    const int top = std::max(r.top, 0);
    const int right = std::min(r.right, target.width);
    const int bottom = std::min(r.bottom, target.height);
    if (target.data == nullptr || right <= left || bottom <= top)
        return;
    // Goes row by row because the stride can be larger than the filled width.
    for (int y = top; y < bottom; ++y)
        std::memset(target.Row(y) + left, value, static_cast<std::size_t>(right - left));
}

GrayBitmap::GrayBitmap(int width, int height, std::uint8_t value)
    : width_(std::max(width, 0)), height_(std::max(height, 0))
{
    pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), value);
}

void GrayBitmap::Resize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_)
        return;
    std::vector<std::uint8_t> next(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const int keepW = std::min(width, width_);
    const int keepH = std::min(height, height_);
    // Row(y) still steps by the old width_, so the members may change only after this copy. Going
    // from width 4 to 6, row 1 moves from byte 4 to byte 6.
    for (int y = 0; keepW > 0 && y < keepH; ++y)
        std::memcpy(next.data() + static_cast<std::size_t>(y) * width, Row(y), static_cast<std::size_t>(keepW));
    pixels_.swap(next);
    width_ = width;
    height_ = height;
}

void GrayBitmap::Fill(std::uint8_t value)
{
    std::fill(pixels_.begin(), pixels_.end(), value);
}

}  // namespace qs
