#include "PackageTestSupport.h"

#include "glyphs/GlyphRenderer.h"
#include "slots/SlotRules.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace qs::test {

// Splits at white space; text that is no hexadecimal number makes std::stoul throw.
Bytes Hex(const std::string& text)
{
    Bytes out;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte)
        out.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
    return out;
}

std::string HexOf(const Bytes& bytes)
{
    std::string s;
    char buf[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
        s += (i ? " " : "") + std::string(buf);
    }
    return s;
}

Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t count)
{
    if (offset >= bytes.size())
        return {};
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), offset + count)));
}

Bytes Written(const std::function<void(ByteStream&)>& write)
{
    MemoryStream s;
    write(s);
    return s.Bytes();
}

// Starts with the highest byte and shifts the others in below it; `at` throws when fewer than four
// bytes are left.
std::int32_t Int32At(const Bytes& bytes, std::size_t offset)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | bytes.at(offset + static_cast<std::size_t>(i));
    return static_cast<std::int32_t>(v);
}

std::function<std::uint32_t()> FixedRandom()
{
    // Held by a shared pointer so that copies of the returned function go on with one count.
    auto n = std::make_shared<std::uint32_t>(0);
    return [n] {
        const std::uint32_t i = (*n)++;
        return i == 0 ? 0x11223344u : i == 1 ? 0xAABBCCDDu : i - 1;
    };
}

FontSlot MakeSlot(const std::string& name, int width, int height, int line, int space, int size)
{
    FontSlot s;
    s.SetName(name);
    s.SetFaceName("Arial");
    s.SetPointSize(size);
    s.SetSpacing(space);
    s.SetPageWidth(width);
    s.SetPageHeight(height);
    s.SetLineStep(line);
    return s;
}

SaveFixture::SaveFixture() : font(std::make_unique<GameFont>())
{
    GrayBitmap preview;
    GrayPalette palette;
    InitGameFont(*font, preview, palette);
}

std::function<TextureBits(int)> SaveFixture::Select()
{
    // Captures the fixture by pointer, so the function must not outlive it.
    return [this](int k) -> TextureBits {
        selected.push_back(k);
        if (k < 1 || k > SlotTable::kSlotCount)
            return {};
        const FontSlot& s = table.Slot(k);
        RenderGlyphPages(*font, s, raster, table.Options(k));
        // Index 0 is 32 pixels, or 2 to the power 5, hence the 5: 256 has index 3 and gives 8
        // bits.
        return {SizeIndex(s.PageWidth()) + 5, SizeIndex(s.PageHeight()) + 5};
    };
}

SaveStatus SaveFixture::Save(const std::filesystem::path& target, int currentSlot, const StreamOpener& opener)
{
    return SavePackage(
        target, table, currentSlot, *font, Select(), [] { return kFixedDay; }, FixedRandom(), opener);
}

PackageReadResult ReadBack(const Bytes& bytes)
{
    PackageReadResult r = ReadPackage(bytes);
    EXPECT_TRUE(r.Ok()) << (r.fault ? r.fault->Describe() : std::string());
    return r;
}

}  // namespace qs::test
