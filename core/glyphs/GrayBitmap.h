#pragma once
// 8-bit grey bitmaps: one byte per pixel, value v is grey level v (0 black, 255 white), rows top first.

#include <cstdint>
#include <vector>

namespace qs {

/// A rectangle in pixels: left and top inside, right and bottom outside.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};

/// A non-owning view of 8-bit pixels. `data` may be null when width or height is 0.
struct BitmapRef {
    std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  ///< bytes from one row to the next
    std::uint8_t* Row(int y) const { return data + static_cast<std::ptrdiff_t>(y) * stride; }
};

/// Sets every pixel of `r` that lies inside `target` to `value`.
void FillRect(BitmapRef target, Rect r, std::uint8_t value);

/// An owned grey bitmap. Width or height 0 is a valid bitmap with no pixels.
class GrayBitmap {
public:
    GrayBitmap() = default;
    /// A bitmap of `width` x `height` pixels (negative sides count as 0), every pixel `value`.
    GrayBitmap(int width, int height, std::uint8_t value = 0);

    int Width() const { return width_; }
    int Height() const { return height_; }
    /// True when the bitmap has at least one pixel.
    bool HasPixels() const { return width_ > 0 && height_ > 0; }

    /// Changes the size, keeping the old pixels that still fit (counted from the top-left corner);
    /// new pixels are black (0). A negative side counts as 0. Does nothing when the size is unchanged.
    void Resize(int width, int height);

    std::uint8_t* Row(int y) { return pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_; }
    const std::uint8_t* Row(int y) const { return pixels_.data() + static_cast<std::ptrdiff_t>(y) * width_; }
    std::uint8_t Pixel(int x, int y) const { return Row(y)[x]; }
    /// All pixels, row after row (width bytes each, no padding).
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

    BitmapRef Ref() { return {pixels_.empty() ? nullptr : pixels_.data(), width_, height_, width_}; }
    void Fill(std::uint8_t value);

    friend bool operator==(const GrayBitmap&, const GrayBitmap&) = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace qs
