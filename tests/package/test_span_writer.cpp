// Writing bodies straight into memory: SpanWriter puts down the same bytes as the stream functions
// and never passes its end; every body's size function agrees with what its encoder writes (the
// save lays the file out from the sizes before the bytes exist); and the file gets the bodies in
// one piece, however large the pages.

#include "package/Objects.h"
#include "package/Primitives.h"
#include "PackageTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>
#include <vector>

namespace qs {
namespace {

using test::Bytes;
using test::HexOf;
using test::Written;

Bytes Spanned(std::size_t capacity, const std::function<void(SpanWriter&)>& write, bool* failed = nullptr)
{
    Bytes memory(capacity + 4, 0xEE);  // 4 guard bytes past the end
    SpanWriter out(memory.data(), capacity);
    write(out);
    if (failed != nullptr)
        *failed = out.Failed();
    EXPECT_EQ(Bytes(memory.end() - 4, memory.end()), Bytes(4, 0xEE)) << "nothing past the end";
    memory.resize(out.Position());
    return memory;
}

TEST(SpanWriter, WritesWhatTheStreamFunctionsWrite)
{
    for (std::int32_t v : {0, 1, 63, 64, 8191, 8192, 65536, INT32_MAX, -1, -64, INT32_MIN}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(Spanned(5, [&](SpanWriter& out) { out.CompactIndex(v); }),
                  Written([&](ByteStream& s) { WriteCompactIndex(s, v); }));
        EXPECT_EQ(Spanned(4, [&](SpanWriter& out) { out.Int32(v); }),
                  Written([&](ByteStream& s) { WriteInt32(s, v); }));
    }
    EXPECT_EQ(HexOf(Spanned(3, [](SpanWriter& out) {
                  out.Byte(0xAB);
                  out.Bytes("\x01\x02", 2);
              })),
              "AB 01 02");
}

TEST(SpanWriter, AWriteThatDoesNotFitWritesNothingAndTheFailureSticks)
{
    bool failed = false;
    const Bytes bytes = Spanned(
        6,
        [](SpanWriter& out) {
            out.Int32(0x11223344);
            out.CompactIndex(8192);  // three bytes: one too many
            out.Byte(7);             // would fit, but the writer has failed
            EXPECT_EQ(out.Take(0), nullptr);
        },
        &failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(HexOf(bytes), "44 33 22 11");
}

TEST(BodySizes, EachEncoderWritesExactlyItsSize)
{
    // Textures: the package's sizes and the edges of what the writer takes (bits up to 12; larger
    // ones are clamped), each written into exactly its size.
    std::vector<std::pair<int, int>> bits{{12, 12}, {13, 13}, {13, 5}, {0, 0}, {1, 9}};
    for (int u = 5; u <= 8; ++u)
        for (int v = 5; v <= 8; ++v)
            bits.emplace_back(u, v);
    for (const auto& [u, v] : bits) {
        SCOPED_TRACE(std::to_string(u) + " x " + std::to_string(v));
        const auto uBits = static_cast<std::uint8_t>(u), vBits = static_cast<std::uint8_t>(v);
        const auto size = static_cast<std::size_t>(TextureBodySize(uBits, vBits));
        bool failed = true;
        const Bytes body = Spanned(
            size, [&](SpanWriter& out) { EncodeTexture(out, 12345, uBits, vBits, GrayBitmap(33, 17, 9)); }, &failed);
        ASSERT_FALSE(failed);
        ASSERT_EQ(body.size(), size);
        EXPECT_EQ(body, Written([&](ByteStream& s) { WriteTexture(s, 12345, uBits, vBits, GrayBitmap(33, 17, 9)); }));
    }

    // Fonts: page counts beyond 4, glyph counts beyond 256 or below 0, references of every length.
    struct Case {
        int pageCount, count;
        std::int32_t firstRef;
    } cases[] = {{4, 64, 4}, {4, 64, 64}, {4, 64, 8192}, {4, 256, -70000}, {4, 300, INT32_MIN},
                 {9, 64, 298}, {2, 1, 5}, {0, 64, 4}, {4, -3, 4}, {4, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pageCount) + " pages, count " + std::to_string(c.count) + ", ref " +
                     std::to_string(c.firstRef));
        GameFont font;
        font.pageCount = static_cast<std::uint8_t>(c.pageCount);
        for (int p = 0; p < GameFont::kPages; ++p) {
            font.pages[static_cast<std::size_t>(p)].count = c.count + p;
            font.pages[static_cast<std::size_t>(p)].textureRef = c.firstRef + p;
        }
        const auto size = static_cast<std::size_t>(FontBodySize(font));
        ASSERT_LE(size, static_cast<std::size_t>(kMaxFontBodySize));
        bool failed = true;
        const Bytes body = Spanned(size, [&](SpanWriter& out) { EncodeFont(out, font); }, &failed);
        ASSERT_FALSE(failed);
        ASSERT_EQ(body.size(), size);
        EXPECT_EQ(body, Written([&](ByteStream& s) { WriteFont(s, font); }));
    }

    EXPECT_EQ(Spanned(kPaletteBodySize, EncodePalette), Written(WritePalette));
    EXPECT_EQ(Spanned(kGroupBodySize, EncodeGroup), Written(WriteGroup));
}

// Passes every write on to the file and notes its size.
class RecordingStream final : public ByteStream {
public:
    RecordingStream(std::unique_ptr<ByteStream> inner, std::vector<std::size_t>& sizes)
        : inner_(std::move(inner)), sizes_(sizes)
    {
    }
    void Write(const void* data, std::size_t size) override
    {
        sizes_.push_back(size);
        inner_->Write(data, size);
    }
    void Seek(std::int64_t offset) override { inner_->Seek(offset); }
    std::int64_t Position() const override { return inner_->Position(); }
    std::int64_t Size() const override { return inner_->Size(); }
    bool Failed() const override { return inner_->Failed(); }
    void Close() override { inner_->Close(); }

private:
    std::unique_ptr<ByteStream> inner_;
    std::vector<std::size_t>& sizes_;
};

TEST(PackageWrites, EachSlotsBodiesReachTheFileInOneWriteWhateverThePageSize)
{
    std::vector<std::size_t> callsBySide;
    for (int side : {32, 128, 256}) {
        SCOPED_TRACE(side);
        test::TempDir dir;
        test::SaveFixture f;
        for (int slot : {1, 4, 9})
            f.table.Slot(slot) = test::MakeSlot("S" + std::to_string(slot), side, side);
        std::vector<std::size_t> sizes;
        const StreamOpener recording = [&](const std::filesystem::path& p, std::string& reason) -> std::unique_ptr<ByteStream> {
            auto inner = OpenFileForWriting(p, reason);
            if (!inner)
                return nullptr;
            return std::make_unique<RecordingStream>(std::move(inner), sizes);
        };
        ASSERT_TRUE(f.Save(dir / "pack.utx", 1, recording).ok);
        const auto r = test::ReadBack(test::ReadBytes(dir / "pack.utx"));
        // Palette0, then each slot's group, Font and four Textures.
        const auto& exports = r.package.exports;
        ASSERT_EQ(exports.size(), 1u + 3 * 6);
        std::vector<std::size_t> slotBodies;
        for (std::size_t first = 1; first < exports.size(); first += 6) {
            std::size_t bytes = 0;
            for (std::size_t e = first; e < first + 6; ++e)
                bytes += static_cast<std::size_t>(exports[e].serialSize);
            slotBodies.push_back(bytes);
        }
        EXPECT_NE(std::search(sizes.begin(), sizes.end(), slotBodies.begin(), slotBodies.end()), sizes.end())
            << "each slot's " << slotBodies[0] << " bytes of bodies at once, one slot after the other";
        EXPECT_LE(*std::max_element(sizes.begin(), sizes.end()), slotBodies[0]);
        callsBySide.push_back(sizes.size());
    }
    EXPECT_EQ(callsBySide[0], callsBySide[1]);
    EXPECT_EQ(callsBySide[0], callsBySide[2]);
}

}  // namespace
}  // namespace qs
