#pragma once
// Pictures the command line writes, read back for a test.

#include "canvas/RgbImage.h"
#include "io/Png.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace qs::test {

/// The PNG at `path` as an RGB image (a failure of the test when it cannot be read).
inline RgbImage ReadPicture(const std::filesystem::path& path)
{
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    const std::string err = ReadRgbPng(path, w, h, px);
    EXPECT_EQ(err, "");
    RgbImage image(w, h);
    for (int y = 0; y < h; ++y)
        std::memcpy(image.Row(y), px.data() + static_cast<std::ptrdiff_t>(y) * 3 * w, static_cast<std::size_t>(3 * w));
    return image;
}

}  // namespace qs::test
