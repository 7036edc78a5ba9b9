#pragma once
// The fixed parts every package starts from (the 17 base names, the 6 imports) and the on-disk
// forms of the name, import and export tables.

#include "io/ByteStream.h"
#include "package/PackageTables.h"

#include <array>
#include <cstdint>

namespace qs {

struct BaseNameEntry {
    const char* name;
    std::uint32_t flags;
};

/// The first 17 names of every package, in this order (see the BaseName indexes).
extern const std::array<BaseNameEntry, 17> BaseNames;

/// Adds the 17 base names to `names` (which should be empty).
void AddBaseNames(NameTable& names);

/// The import table, byte for byte: six entries of class package, class name (compact name indexes),
/// package (int32 object reference) and object name (compact name index). The imports are, as
/// object references, -1 Core, -2 Engine, -3 Texture, -4 Palette, -5 Font, -6 Package.
extern const std::array<std::uint8_t, 42> ImportTable;

/// Writes one entry per name, index 0 first: the compact index of (length + 1), the characters,
/// a zero byte and the int32 flags. Then writes the name count into the header (file offset 12)
/// and returns to the end of the table; returns that position.
std::int64_t WriteNameTable(ByteStream& file, const NameTable& names);

/// Writes the 42 bytes of ImportTable.
void WriteImportTable(ByteStream& file);

/// Writes one entry per export, export 1 first: class and super (compact), package (int32),
/// name (compact), flags (int32), size and offset (compact; the offset is written for every export).
void WriteExportTable(ByteStream& file, const ExportTable& exports);

}  // namespace qs
