// A list the program writes is one it reads back: over the list reader's fuzz corpus and the
// example lists, every list read writes itself as .utfl and as .qfl, and each list written reads
// back as the same list (or its save refuses, writing nothing).

#include "support/ListRoundTrip.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace qs {
namespace {

std::vector<std::filesystem::path> Inputs()
{
    const std::filesystem::path source = QS_SOURCE_DIR;
    std::vector<std::filesystem::path> inputs;
    for (const char* corpus : {"tests/fuzz/corpus/fuzz_font_list", "tests/fuzz/corpus/fuzz_font_list_read"})
        for (const auto& entry : std::filesystem::directory_iterator(source / corpus))
            inputs.push_back(entry.path());
    inputs.push_back(source / "examples/FontPack.utfl");
    inputs.push_back(source / "examples/bmfont/pixel.qfl");
    return inputs;
}

TEST(ListWriteRead, EveryListReadWritesAListThatReadsBackTheSame)
{
    test::TempDir dir;
    const std::vector<std::filesystem::path> inputs = Inputs();
    ASSERT_GE(inputs.size(), 8u);
    for (const std::filesystem::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(test::CheckListWriteRead(bytes.data(), bytes.size(), dir.path() / "list"), "") << input;
    }
}

}  // namespace
}  // namespace qs
