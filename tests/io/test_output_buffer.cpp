// The block a large output is put together in: every byte it promises can be written and read
// back, small blocks and blocks of several huge pages alike.

#include "io/OutputBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace qs {
namespace {

TEST(OutputBuffer, HoldsEveryByteItPromises)
{
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{5} << 20,
                             (std::size_t{14} << 20) + 12345}) {
        SCOPED_TRACE(size);
        OutputBuffer buffer(size);
        ASSERT_EQ(buffer.Size(), size);
        ASSERT_NE(buffer.Data(), nullptr);
        for (std::size_t i = 0; i < size; ++i)
            buffer.Data()[i] = static_cast<std::uint8_t>(i * 7 + (i >> 12));
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < size; ++i)
            wrong += buffer.Data()[i] != static_cast<std::uint8_t>(i * 7 + (i >> 12));
        EXPECT_EQ(wrong, 0u);
    }
}

}  // namespace
}  // namespace qs
