#include "FontListFile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace qs {

SaveStatus SaveFontList(const std::filesystem::path& path, const SlotTable& table, const StreamOpener& opener)
{
    return SaveAtomically(
        path,
        [&table](ByteStream& out) {
            out.Write(table.Data(), SlotTable::kBlockSize);
            return std::string();
        },
        opener);
}

LoadStatus LoadFontList(const std::filesystem::path& path, SlotTable& table)
{
    auto fail = [&path](const std::string& reason) {
        return LoadStatus{false, 0, "Cannot open file \"" + DisplayPath(path) + "\". " + reason, {}};
    };
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        return fail("Is a directory");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return fail(std::strerror(errno));
    // Read into a buffer first so that a read error part-way changes nothing.
    std::vector<std::uint8_t> buffer(SlotTable::kBlockSize);
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
    const bool readError = std::ferror(file) != 0;
    const int err = errno;
    std::fclose(file);
    if (readError)
        return fail(std::strerror(err));
    std::memcpy(table.Data(), buffer.data(), got);
    return LoadStatus{true, got, {}, {}};
}

FontListFormat FontListFormatOf(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".qfl" ? FontListFormat::Qfl : FontListFormat::Utfl;
}

// Placeholders until the .qfl reader and writer exist: both formats go through the .utfl code.
LoadStatus LoadAnyFontList(const std::filesystem::path& path, SlotTable& table)
{
    LoadStatus st = LoadFontList(path, table);
    if (st)
        table.ResetOptions();
    return st;
}

SaveStatus SaveAnyFontList(const std::filesystem::path& path, const SlotTable& table, const StreamOpener& opener)
{
    return SaveFontList(path, table, opener);
}

std::vector<std::string> OptionsLostInUtfl(const SlotTable& table)
{
    std::vector<std::string> lines;
    for (int k = 1; k <= SlotTable::kSlotCount; ++k) {
        const FontSlot& slot = table.Slot(k);
        const std::string keys = NonDefaultOptionKeys(table.Options(k));
        if (slot.Filled() && !keys.empty())
            lines.push_back("Slot " + std::to_string(k) + " \"" + slot.Name() + "\": a .utfl list does not keep " + keys);
    }
    return lines;
}

}  // namespace qs
