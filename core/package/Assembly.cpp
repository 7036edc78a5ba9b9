#include "Assembly.h"

#include "io/OutputBuffer.h"
#include "package/Objects.h"
#include "package/PackageFormat.h"
#include "package/Primitives.h"
#include "package/Tables.h"
#include "slots/SlotRules.h"

#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace qs {

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;
// Days from 30 Dec 1899 (day 0 of the count) to 1 Jan 1970 (the system clock's epoch).
constexpr double kUnixEpochDay = 25569.0;

constexpr int kMinPageBits = 5;   // 32 texels a side
// Where the header holds the name count.
constexpr std::int64_t kNameCountOffset = 12;
constexpr int kMaxPageBits = 11;  // 2048 texels a side (pages above 256 only a .qfl list holds)

struct FilledSlot {
    int slot;
    std::string name;
    int pages;               // the pages (and Textures) its options give
    int mapEntries;          // the glyph codes its font maps: 0 for Windows-1252
    std::int32_t nameIndex;  // its Name; its Textures' names follow
};

}  // namespace

double LocalDayCount()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::int64_t ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
    const std::int64_t offsetSeconds = static_cast<std::int64_t>(_mkgmtime(&local)) - seconds;
#else
    localtime_r(&seconds, &local);
    const std::int64_t offsetSeconds = local.tm_gmtoff;
#endif
    const std::int64_t localMs = ms + offsetSeconds * 1000;
    return kUnixEpochDay + static_cast<double>(localMs) / kMillisecondsPerDay;
}

std::int32_t ComputeLayout(PackageTables& tables)
{
    std::int32_t offset = tables.names.GetSize() + kHeaderSize;
    for (std::int32_t k = 1; k <= tables.exports.Count(); ++k) {
        ExportEntry& e = *tables.exports.Get(k);
        e.serialOffset = offset;
        offset += e.serialSize;
    }
    tables.importOffset = offset;
    tables.exports.exportOffset = offset + kImportTableSize;
    return tables.exports.exportOffset;
}

void WriteGuid(ByteStream& file, const PackageClock& clock, const std::function<std::uint32_t()>& random32)
{
    const auto ms = static_cast<std::int64_t>(std::trunc(clock() * kMillisecondsPerDay));
    const auto bits = static_cast<std::uint64_t>(ms);
    std::uint8_t bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
    file.Write(bytes, sizeof bytes);
    const std::uint32_t a = random32();
    const std::uint32_t b = random32();
    WriteInt32(file, static_cast<std::int32_t>(a));
    WriteInt32(file, static_cast<std::int32_t>(b));
}

void WriteHeader(ByteStream& file, const PackageTables& tables, const PackageClock& clock,
                 const std::function<std::uint32_t()>& random32, std::int32_t version)
{
    WriteInt32(file, static_cast<std::int32_t>(kPackageTag));
    WriteInt32(file, version);
    WriteInt32(file, static_cast<std::int32_t>(kPackageFlags));
    WriteInt32(file, 0);  // name count: WriteNameTable fills it in
    WriteInt32(file, kHeaderSize);
    WriteInt32(file, tables.exports.Count());
    WriteInt32(file, tables.exports.exportOffset);
    WriteInt32(file, kImportCount);
    WriteInt32(file, tables.importOffset);
    WriteGuid(file, clock, random32);
    WriteInt32(file, 1);  // one generation
    WriteInt32(file, tables.exports.Count());
    WriteInt32(file, kGenerationConstant);
}

std::string CheckSlotNames(const SlotTable& slots)
{
    for (int k = 1; k <= SlotTable::kSlotCount; ++k) {
        const FontSlot& slot = slots.Slot(k);
        if (slot.Filled() && slot.Name().size() > kMaxGameNameLength)
            return "Slot " + std::to_string(k) + ": the name is " + std::to_string(slot.Name().size()) +
                   " characters long; the game cannot hold names over " + std::to_string(kMaxGameNameLength) +
                   " characters";
    }
    return {};
}

std::string CheckSlotCharacters(const SlotTable& slots)
{
    for (int k = 1; k <= SlotTable::kSlotCount; ++k) {
        const SlotOptions& options = slots.Options(k);
        if (!slots.Slot(k).Filled() || options.characters.IsCp1252())
            continue;
        if (std::string error = CharacterCountError(options.characters, options.CharactersPerPage()); !error.empty())
            return "Slot " + std::to_string(k) + ": " + error;
    }
    return {};
}

std::int32_t PackageVersionFor(const SlotTable& slots)
{
    for (int k = 1; k <= SlotTable::kSlotCount; ++k)
        if (slots.Slot(k).Filled() && !slots.Options(k).characters.IsCp1252())
            return kRemapPackageVersion;
    return kPackageVersion;
}

SaveStatus SavePackage(const std::filesystem::path& target, const SlotTable& slots, int currentSlot,
                       GameFont& gameFont, const std::function<TextureBits(int slot)>& selectSlot,
                       const PackageClock& clock, const std::function<std::uint32_t()>& random32,
                       const StreamOpener& opener)
{
    if (std::string refusal = CheckSlotNames(slots); !refusal.empty())
        return {false, refusal};
    if (std::string refusal = CheckSlotCharacters(slots); !refusal.empty())
        return {false, refusal};
    const std::int32_t version = PackageVersionFor(slots);

    // Which slots are written, under which names and with how many pages, is settled before the
    // first selection (a selection may commit into the table the caller passed): the name table
    // comes first in the file and names every Texture.
    std::vector<FilledSlot> filled;
    std::int32_t nextName = kBaseNameCount;
    for (int k = 1; k <= SlotTable::kSlotCount; ++k) {
        if (!slots.Slot(k).Filled())
            continue;
        const SlotOptions& options = slots.Options(k);
        const int pages = options.PageCount();
        const int mapEntries = options.characters.IsCp1252() ? 0 : options.GlyphCount();
        filled.push_back({k, slots.Slot(k).Name(), pages, mapEntries, nextName});
        nextName += 1 + pages;
    }

    // The file is written as the slots are rendered: the name table first (it is settled), then
    // each slot's bodies as soon as its selection gives their sizes, then the tables, and last the
    // header, which holds the tables' places. Only one slot's bodies are ever held in memory: a
    // package of big fonts needs no buffer of its own size, fresh memory the system would have to
    // hand out and clear, besides the copy the file takes.
    PackageTables t;
    AddBaseNames(t.names);
    // The Textures are numbered through the package: Texture0 is the first filled slot's page 0.
    int textureNumber = 0;
    for (const FilledSlot& f : filled) {
        t.names.Add(f.name, kObjectNameFlags);
        for (int p = 0; p < f.pages; ++p)
            t.names.Add("Texture" + std::to_string(textureNumber++), kObjectNameFlags);
    }
    const std::int32_t palette = t.exports.Add(kNamePalette0, kRefPaletteClass, 0, 0, kExportFlags);
    t.exports.Get(palette)->serialSize = kPaletteBodySize;
    ComputeLayout(t);

    const SaveStatus status = SaveAtomically(
        target,
        [&](ByteStream& file) -> std::string {
            // The header's place, filled in once the layout is whole.
            const std::array<std::uint8_t, kHeaderSize> blankHeader{};
            file.Write(blankHeader.data(), blankHeader.size());
            WriteNameTable(file, t.names);

            // The bodies not yet written, from `windowStart` on in file order, each written once
            // into its place in `bodies`. The buffer is not cleared: each byte is written by the
            // body it belongs to, and only what a slot's bodies use becomes resident.
            std::int32_t windowStart = t.exports.Get(palette)->serialOffset;
            std::unique_ptr<OutputBuffer> bodies;
            bool placed = true;
            // Writes export k's body, laid out already, into its place; an encoder that writes
            // other than the body's size (which would shift every later body) fails the save.
            const auto place = [&](std::int32_t k, const auto& encode) {
                const ExportEntry& e = *t.exports.Get(k);
                const std::size_t capacity = bodies ? bodies->Size() : 0;
                const auto at = static_cast<std::size_t>(e.serialOffset - windowStart);
                const auto size = static_cast<std::size_t>(e.serialSize);
                if (!placed || e.serialOffset < windowStart || at > capacity || size > capacity - at) {
                    placed = false;
                    return;
                }
                SpanWriter out(bodies->Data() + at, size);
                encode(out, e.serialOffset);
                placed = !out.Failed() && out.Position() == size;
            };
            // Makes room for the bodies up to `end`, keeping the buffer when it is large enough.
            const auto reserve = [&](std::int32_t end) {
                const auto bytes = static_cast<std::size_t>(end - windowStart);
                if (!bodies || bodies->Size() < bytes)
                    bodies = std::make_unique<OutputBuffer>(bytes);
            };
            // Writes the bodies placed so far, up to `end`, to the file.
            const auto flush = [&](std::int32_t end) {
                if (!placed)
                    return;
                file.Write(bodies->Data(), static_cast<std::size_t>(end - windowStart));
                windowStart = end;
            };

            const std::int32_t paletteEnd = t.exports.Get(palette)->serialOffset + kPaletteBodySize;
            reserve(paletteEnd);
            place(palette, [](SpanWriter& out, std::int32_t) { EncodePalette(out); });
            flush(paletteEnd);

            for (const FilledSlot& f : filled) {
                const TextureBits bits = selectSlot(f.slot);
                if (bits.uBits < kMinPageBits || bits.uBits > kMaxPageBits || bits.vBits < kMinPageBits ||
                    bits.vBits > kMaxPageBits)
                    return "Slot " + std::to_string(f.slot) + ": texture size bits " + std::to_string(bits.uBits) +
                           " x " + std::to_string(bits.vBits) + " are outside 5..11 (32 to 2048 pixels)";
                if (gameFont.pageCount != f.pages || gameFont.pages.size() < static_cast<std::size_t>(f.pages))
                    return "Slot " + std::to_string(f.slot) + ": the selection rendered " +
                           std::to_string(gameFont.pageCount) + " pages where its options give " +
                           std::to_string(f.pages) + " (" + std::to_string(256 / f.pages) + " characters per page)";
                if (gameFont.charCodes.size() != static_cast<std::size_t>(f.mapEntries))
                    return "Slot " + std::to_string(f.slot) + ": the selection rendered " +
                           std::to_string(gameFont.charCodes.size()) + " character codes where its "
                           "characters give " + std::to_string(f.mapEntries);
                const auto uBits = static_cast<std::uint8_t>(bits.uBits);
                const auto vBits = static_cast<std::uint8_t>(bits.vBits);

                // The slot's exports (its group, its Font, a Texture per page) with the sizes of
                // their bodies, then their places in the file.
                const std::int32_t group = t.exports.Add(f.nameIndex, kRefPackageClass, 0, 0, kExportFlags);
                t.exports.Get(group)->serialSize = kGroupBodySize;
                const std::int32_t font = t.exports.Add(f.nameIndex, kRefFontClass, 0, 0, kExportFlags);
                for (int p = 0; p < f.pages; ++p)
                    gameFont.pages[static_cast<std::size_t>(p)].textureRef = font + 1 + p;
                t.exports.Get(font)->serialSize = FontBodySize(gameFont, version);
                for (int p = 0; p < f.pages; ++p) {
                    const std::int32_t texture =
                        t.exports.Add(f.nameIndex + 1 + p, kRefTextureClass, 0, group, kExportFlags);
                    t.exports.Get(texture)->serialSize = TextureBodySize(uBits, vBits);
                }
                ComputeLayout(t);
                const std::int32_t slotEnd = t.importOffset;  // the end of the slot's bodies

                reserve(slotEnd);
                place(group, [](SpanWriter& out, std::int32_t) { EncodeGroup(out); });
                place(font, [&](SpanWriter& out, std::int32_t) { EncodeFont(out, gameFont, version); });
                for (int p = 0; p < f.pages; ++p)
                    place(font + 1 + p, [&](SpanWriter& out, std::int32_t offset) {
                        EncodeTexture(out, offset, uBits, vBits, gameFont.pages[static_cast<std::size_t>(p)].bitmap);
                    });
                flush(slotEnd);
            }
            if (!placed)
                return "Stream write error";
            bodies.reset();

            WriteImportTable(file);
            WriteExportTable(file, t.exports);
            const std::int64_t end = file.Position();
            file.Seek(0);
            WriteHeader(file, t, clock, random32, version);
            file.Seek(kNameCountOffset);  // WriteHeader leaves the name count 0
            WriteInt32(file, t.names.Count());
            file.Seek(end);
            return std::string();
        },
        opener);

    if (status)
        selectSlot(currentSlot);
    return status;
}

}  // namespace qs
