/*
 * Writes the name, import and export tables of a package to a ByteStream, with the first names and
 * the import bytes fixed here. The import bytes refer to names by index, so AddBaseNames has to
 * fill the table before other names are added. WriteNameTable also goes back to put the name count
 * into the header, so the header must come before the table in the stream.
 */
#include "Tables.h"

#include "package/PackageFormat.h"
#include "package/Primitives.h"


namespace qs {

const std::array<BaseNameEntry, 17> BaseNames = {{
    {"None", kNativeNameFlags},
    {"Class", kNativeNameFlags},
    {"Package", kNativeNameFlags},
    {"Core", kEngineNameFlags},
    {"Engine", kEngineNameFlags},
    {"Texture", kEngineNameFlags},
    {"Palette", kObjectNameFlags},
    {"Font", kObjectNameFlags},
    {"bMasked", kObjectNameFlags},
    {"InternalTime", kObjectNameFlags},
    {"UBits", kObjectNameFlags},
    {"VBits", kObjectNameFlags},
    {"USize", kObjectNameFlags},
    {"VSize", kObjectNameFlags},
    {"UClamp", kObjectNameFlags},
    {"VClamp", kObjectNameFlags},
    {"Palette0", kObjectNameFlags},
}};

// The name bytes index BaseNames: in the Texture row 3 is Core, 1 is Class and 5 is Texture, while
// FE FF FF FF is -2 in little-endian order. Reordering BaseNames would change what these rows
// mean.
const std::array<std::uint8_t, 42> ImportTable = {
    0x03, 0x02, 0x00, 0x00, 0x00, 0x00, 0x03,  // Core.Package Core          (-1)
    0x03, 0x02, 0x00, 0x00, 0x00, 0x00, 0x04,  // Core.Package Engine        (-2)
    0x03, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0x05,  // Core.Class Engine.Texture  (-3)
    0x03, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0x06,  // Core.Class Engine.Palette  (-4)
    0x03, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0x07,  // Core.Class Engine.Font     (-5)
    0x03, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x02,  // Core.Class Core.Package    (-6)
};

void AddBaseNames(NameTable& names)
{
    for (const BaseNameEntry& n : BaseNames)
        names.Add(n.name, n.flags);
}

std::int64_t WriteNameTable(ByteStream& file, const NameTable& names)
{
    for (std::int32_t i = 0; i < names.Count(); ++i) {
        const std::string name = names.GetName(i);
        // The length counts the closing zero: "None" is written as 5, four characters and a zero
        // byte.
        WriteCompactIndex(file, static_cast<std::int32_t>(name.size() + 1));
        file.Write(name.data(), name.size());
        WriteByte(file, 0);
        WriteInt32(file, static_cast<std::int32_t>(names.GetFlags(i)));
    }
    // Kept because the count goes back into the header; without the return, the next write would
    // land there.
    const std::int64_t end = file.Position();
    file.Seek(12);
    WriteInt32(file, names.Count());
    file.Seek(end);
    return end;
}

void WriteImportTable(ByteStream& file)
{
    file.Write(ImportTable.data(), ImportTable.size());
}

void WriteExportTable(ByteStream& file, const ExportTable& exports)
{
    for (std::int32_t k = 1; k <= exports.Count(); ++k) {
        const ExportEntry& e = *exports.Get(k);
        WriteCompactIndex(file, e.classIndex);
        WriteCompactIndex(file, e.superIndex);
        WriteInt32(file, e.packageIndex);
        WriteCompactIndex(file, e.objectName);
        WriteInt32(file, static_cast<std::int32_t>(e.objectFlags));
        WriteCompactIndex(file, e.serialSize);
        WriteCompactIndex(file, e.serialOffset);
    }
}

}  // namespace qs
