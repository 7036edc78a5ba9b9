#pragma once
// 24-bit colour pictures for the game view: three bytes per pixel (red, green, blue), rows top first.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qs {

/// A colour with components 0..255.
struct RgbColor {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const RgbColor&, const RgbColor&) = default;
};

/// A non-owning view of RGB pixels: pixel (x, y) is the three bytes at
/// data + y * stride + 3 * x (red first). `data` may be null when width or height is 0. The
/// caller owns the memory and keeps it alive while the view is used; a Qt QImage of
/// Format_RGB888 (bits(), width(), height(), bytesPerLine()) fits it as it is.
struct RgbImageRef {
    std::uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  ///< bytes from one row to the next, at least 3 * width
    std::uint8_t* Row(int y) const { return data + static_cast<std::ptrdiff_t>(y) * stride; }
};

/// An owned RGB picture with rows packed (stride 3 * width). Width or height 0 is a valid picture
/// with no pixels.
class RgbImage {
public:
    RgbImage() = default;
    /// A picture of `width` x `height` pixels (negative sides count as 0), every pixel `color`.
    RgbImage(int width, int height, RgbColor color = {});
    /// A picture of `width` x `height` pixels (both above 0) that takes over `pixels`, rows packed
    /// as Pixels() gives them (3 * width * height bytes): a picture just read is not copied. Other
    /// sides or another number of bytes give a picture with no pixels.
    static RgbImage Adopt(int width, int height, std::vector<std::uint8_t>&& pixels);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool HasPixels() const { return width_ > 0 && height_ > 0; }

    std::uint8_t* Row(int y) { return pixels_.data() + static_cast<std::ptrdiff_t>(y) * 3 * width_; }
    const std::uint8_t* Row(int y) const { return pixels_.data() + static_cast<std::ptrdiff_t>(y) * 3 * width_; }
    /// The colour at (x, y); both must be inside the picture.
    RgbColor Pixel(int x, int y) const;
    /// All pixels, row after row (3 * width bytes each, no padding): what WriteRgbPng takes.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }

    RgbImageRef Ref() { return {pixels_.empty() ? nullptr : pixels_.data(), width_, height_, 3 * width_}; }

    friend bool operator==(const RgbImage&, const RgbImage&) = default;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

/// Sets every pixel of `target` to `color`.
void FillImage(RgbImageRef target, RgbColor color);

/// `source` enlarged `factor` times in both directions without smoothing: each pixel becomes a
/// factor x factor block. A factor below 1 counts as 1.
RgbImage EnlargeImage(const RgbImage& source, int factor);

/// The largest whole factor by which a `width` x `height` picture can be made smaller and still be
/// at least `needWidth` x `needHeight` pixels; 1 when it cannot be made smaller.
int ShrinkFactorToCover(int width, int height, int needWidth, int needHeight);

/// `source` made `factor` times smaller in both directions: each pixel the average (rounded to
/// nearest) of a factor x factor block; the columns and rows of a last, partial block are left
/// out. A factor below 2 gives `source` as it is.
RgbImage ShrinkImage(const RgbImage& source, int factor);

/// Fills `target` with `source` scaled to cover it: scaled by one factor in both directions (the
/// aspect ratio kept) so that it covers the whole target, centred, the overflow on both sides
/// cut off. Each target pixel is the average of the source pixels its footprint covers (rounded to
/// nearest), or the one source pixel under its centre when the footprint is smaller than a pixel.
/// A `source` with no pixels leaves `target` as it was.
void DrawImageToCover(const RgbImage& source, RgbImageRef target);

}  // namespace qs
