#include "InkBounds.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace qs::test {

Rect InkBounds(const std::uint8_t* pixels, int width, int height, std::ptrdiff_t pitch, int originX, int originY)
{
    // Rows without ink are passed over whole: the pictures tests draw are mostly empty, and they
    // are read for every code, unoptimised under the sanitizers.
    const std::vector<std::uint8_t> blank(static_cast<std::size_t>(width), 0);
    Rect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = pixels + y * pitch;
        if (width == 0 || std::memcmp(row, blank.data(), blank.size()) == 0)
            continue;
        int left = 0;
        while (row[left] == 0)
            ++left;
        int right = width;
        while (row[right - 1] == 0)
            --right;
        box = {std::min(box.left, left - originX), std::min(box.top, y - originY), std::max(box.right, right - originX),
               std::max(box.bottom, y + 1 - originY)};
    }
    return box.left > box.right ? Rect{} : box;
}

}  // namespace qs::test
