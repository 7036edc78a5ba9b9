#pragma once
// What the package tests share: hex byte tables, a fixed clock and generator for the GUID, and a
// save fixture that renders slots with a stand-in rasteriser and reads every package back.

#include "glyphs/GameFont.h"
#include "io/ByteStream.h"
#include "package/Assembly.h"
#include "package/PackageReader.h"
#include "slots/FontSlots.h"
#include "support/StandInRaster.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qs::test {

using Bytes = std::vector<std::uint8_t>;

/// "84 00 0F" -> {0x84, 0x00, 0x0F}.
Bytes Hex(const std::string& text);
/// {0x84, 0x00} -> "84 00".
std::string HexOf(const Bytes& bytes);
/// Bytes [offset, offset + count) of `bytes` (fewer at the end).
Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t count);
/// What `write` puts into a fresh memory stream.
Bytes Written(const std::function<void(ByteStream&)>& write);
/// Little-endian int32 at `offset`.
std::int32_t Int32At(const Bytes& bytes, std::size_t offset);

/// The clock value every fixture save uses: 45000.5 days, which the GUID stores as 3888043200000 ms,
/// the bytes 00 0E 6F 41 89 03 00 00.
inline constexpr double kFixedDay = 45000.5;
/// A generator that returns 0x11223344, then 0xAABBCCDD, then counts on from 1.
std::function<std::uint32_t()> FixedRandom();

/// A slot as a test fills it: name, face "Arial", the sizes given.
FontSlot MakeSlot(const std::string& name, int width = 256, int height = 256, int line = 32, int space = 3,
                   int size = 24);

/// A save of a slot table with a stand-in rasteriser (fixed glyph widths) doing the rendering.
class SaveFixture {
public:
    SaveFixture();

    SlotTable table;
    std::unique_ptr<GameFont> font;
    StandInRaster raster{10};
    std::vector<int> selected;  ///< every slot number selectSlot was called with, in order

    /// The selection step: renders slot k (1..50) into `font` as stored, with its options' pages,
    /// and returns the bits the size lists give; any other k only is recorded.
    std::function<TextureBits(int)> Select();

    /// Saves to `target` with the fixed clock and generator.
    SaveStatus Save(const std::filesystem::path& target, int currentSlot = 1,
                    const StreamOpener& opener = OpenFileForWriting);
};

/// Reads `bytes` and fails the current test (with the fault) when the reader finds one.
PackageReadResult ReadBack(const Bytes& bytes);

}  // namespace qs::test
