/*
 * Checks that font lists survive being written and read. CheckListWriteRead puts the same bytes in
 * a .utfl and a .qfl file, and for each one that loads, WriteRead saves the table in both formats,
 * loads it again and has Difference name the first mismatch. An empty string means that nothing
 * went wrong, and the first complaint ends the check.
 */
#include "support/ListRoundTrip.h"

#include "slots/FontListFile.h"
#include "slots/SlotOptions.h"

#include <cstring>
#include <fstream>

namespace qs::test {

namespace {

void WriteBytes(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Gives an absolute, normalised path, so that "a/../x.fnt" and "x.fnt" compare equal; without a
// BMFont it is empty, so two slots that both lack one match.
std::filesystem::path Resolved(const SlotOptions& options)
{
    return options.FromBmFont() ? std::filesystem::absolute(BmFontFile(options)).lexically_normal()
                                : std::filesystem::path();
}

/// "" when `back` is `table` as a list of `kind` keeps it, else what differs.
std::string Difference(const SlotTable& table, const SlotTable& back, FontListFormat kind)
{
    for (int k = 1; k <= SlotTable::kSlotCount; ++k) {
        const bool filled = table.Slot(k).Filled();
        const std::string where = "slot " + std::to_string(k) + ": ";
        if (back.Slot(k).Filled() != filled)
            return where + "filled " + std::to_string(filled) + " became " + std::to_string(!filled);
        if (!filled)
            continue;
        if (RowForm(back.Slot(k)) != RowForm(table.Slot(k)))
            return where + "its values changed";
        // A .utfl list keeps no options, so what comes back must equal the defaults, not the
        // table's own.
        SlotOptions kept = kind == FontListFormat::Qfl ? table.Options(k) : SlotOptions{};
        SlotOptions read = back.Options(k);
        // A BMFont is named from the folder of the list that names it: the same file, however spelled.
        if (Resolved(kept) != Resolved(read))
            return where + "its BMFont changed";
        // The files are already compared, so their spellings, which may differ, are cleared from
        // both copies before the remaining options are compared.
        kept.bmfont = read.bmfont = kept.bmfontFolder = read.bmfontFolder = {};
        if (read != kept)
            return where + "its options changed";
    }
    return {};
}

/// Saves `table` as `saved`; "" when the save refuses or the list reads back as `table`.
std::string WriteRead(const SlotTable& table, const std::filesystem::path& saved, const std::string& from)
{
    const FontListFormat kind = FontListFormatOf(saved);
    const std::string what = from + " written as " + (kind == FontListFormat::Qfl ? ".qfl" : ".utfl") + ": ";
    // A refused save counts as a pass: the property speaks only of lists that were written.
    if (!SaveAnyFontList(saved, table))
        return {};
    SlotTable back;
    if (const LoadStatus read = LoadAnyFontList(saved, back); !read)
        return what + "refused on reading: " + read.message;
    const std::string differs = Difference(table, back, kind);
    return differs.empty() ? std::string() : what + differs;
}

}  // namespace

std::string CheckListWriteRead(const std::uint8_t* data, std::size_t size, const std::filesystem::path& stem)
{
    const std::filesystem::path base = stem.parent_path() / stem.filename();
    const auto named = [&](const char* suffix) {
        std::filesystem::path file = base;
        // += appends to the name without a separator, so "list" becomes "list-saved.utfl" in the
        // same folder.
        file += suffix;
        return file;
    };
    for (const char* ext : {".utfl", ".qfl"}) {
        const std::filesystem::path input = named(ext);
        WriteBytes(input, data, size);
        SlotTable table;
        // Bytes that do not load in this format give no list to check.
        if (!LoadAnyFontList(input, table))
            continue;
        const std::string from = std::string("read as ") + ext;
        for (const char* savedExt : {"-saved.utfl", "-saved.qfl"}) {
            if (std::string wrong = WriteRead(table, named(savedExt), from); !wrong.empty())
                return wrong;
        }
        // A .utfl list read and written again is the same bytes.
        if (FontListFormatOf(input) == FontListFormat::Utfl && SaveAnyFontList(named("-saved.utfl"), table)) {
            std::ifstream in(named("-saved.utfl"), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // The size test comes first, so memcmp reads only bytes that both buffers have.
            if (bytes.size() != size || std::memcmp(bytes.data(), data, size) != 0)
                return from + " written as .utfl: the bytes changed";
        }
    }
    return {};
}

}  // namespace qs::test
