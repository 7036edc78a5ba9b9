#pragma once
// A bounded reader of Unreal packages, versions 61 to 69: the header, the name, import and export
// tables, and the bodies of Palette, Texture, Font and Package (group) objects. Objects of other
// classes are listed, not read. It parses what the writer produces, and is what `inspect` and the
// tests read packages with.
//
// Every read stays inside the buffer; a count is only believed as far as the bytes left can hold
// it, so nothing is allocated beyond what the file's size implies. Malformed input gives a fault
// naming the first thing wrong and its file offset; it never crashes.
//
// Checks, each a fault when it fails:
//   - tag, version 61..69, table offsets and counts inside the file, name indexes and object
//     references inside their tables, every body inside the file;
//   - each body read is read exactly to serialOffset + serialSize ("N unread bytes");
//   - a texture mip's skip offset is the file offset of its width field, and its pixel count is
//     its width times its height;
//   - a font page's texture reference names an export of class Texture.
// Glyph rectangles lying outside their page (X < 0, Y < 0, X + W > USize or Y + H > VSize) are
// not a fault: the renderer records rectangles as computed, and odd slot settings place some
// outside the page. The reader counts them per page and per font (rectsOutside) instead.

#include "glyphs/GameFont.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qs {

struct PackageGeneration {
    std::int32_t exportCount = 0;
    std::int32_t nameCount = 0;
};

struct PackageHeader {
    std::uint32_t tag = 0;
    std::uint16_t version = 0;   ///< low 16 bits of the version field
    std::uint16_t licensee = 0;  ///< high 16 bits
    std::uint32_t flags = 0;
    std::int32_t nameCount = 0, nameOffset = 0;
    std::int32_t exportCount = 0, exportOffset = 0;
    std::int32_t importCount = 0, importOffset = 0;
    std::array<std::uint8_t, 16> guid{};           ///< version 68 and later
    std::vector<PackageGeneration> generations;   ///< version 68 and later
    std::int32_t heritageCount = 0, heritageOffset = 0;  ///< before version 68
};

struct PackageName {
    std::string text;  ///< the name's bytes (Windows-1252), without the terminating zero
    std::uint32_t flags = 0;
    std::int64_t offset = 0;  ///< file offset of the entry
};

struct PackageImport {
    std::int32_t classPackage = 0;  ///< name index
    std::int32_t className = 0;     ///< name index
    std::int32_t package = 0;       ///< object reference
    std::int32_t objectName = 0;    ///< name index
};

struct PackageExport {
    std::int32_t classIndex = 0, superIndex = 0, package = 0, objectName = 0;
    std::uint32_t flags = 0;
    std::int32_t serialSize = 0, serialOffset = 0;
    std::int64_t entryOffset = 0;  ///< file offset of the export table entry
};

/// What a body was read as.
enum class ObjectKind { Palette, Texture, Font, Group, Other };

struct PaletteObject {
    std::int32_t exportIndex = 0;  ///< 1-based
    std::vector<std::array<std::uint8_t, 4>> colors;  ///< red, green, blue, alpha
};

struct TextureMip {
    std::int32_t skipOffset = 0;
    std::int32_t uSize = 0, vSize = 0;
    std::uint8_t uBits = 0, vBits = 0;
    std::vector<std::uint8_t> pixels;  ///< vSize rows of uSize bytes, top row first
};

/// A texture's size properties as its property list holds them; -1 for one that is absent.
struct TextureSizes {
    std::int32_t uBits = -1, vBits = -1;    ///< "UBits", "VBits" (byte properties)
    std::int32_t uSize = -1, vSize = -1;    ///< "USize", "VSize" (int properties)
    std::int32_t uClamp = -1, vClamp = -1;  ///< "UClamp", "VClamp" (int properties)
    friend bool operator==(const TextureSizes&, const TextureSizes&) = default;
};

struct TextureObject {
    std::int32_t exportIndex = 0;
    std::int32_t paletteRef = 0;  ///< the "Palette" property (0 when absent)
    TextureSizes sizes;           ///< the size properties
    std::vector<TextureMip> mips;
};

struct FontPageInfo {
    std::int32_t textureRef = 0;
    std::int64_t textureRefOffset = 0;  ///< file offset of the reference
    std::vector<GlyphRect> chars;
    std::int32_t rectsOutside = 0;  ///< rectangles not wholly inside the page's texture
};

struct FontObject {
    std::int32_t exportIndex = 0;
    std::vector<FontPageInfo> pages;
    std::int32_t charactersPerPage = 0;
    std::int32_t rectsOutside = 0;  ///< sum over the pages
    /// Version 69 and later: the map from 16-bit code to glyph index, in file order, and whether
    /// every code goes through it (a code not in it then draws glyph index 32). Empty and false
    /// for older fonts.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> charRemap;
    bool isRemapped = false;
};

struct Package {
    std::int64_t fileSize = 0;
    PackageHeader header;
    std::vector<PackageName> names;
    std::vector<PackageImport> imports;
    std::vector<PackageExport> exports;
    std::vector<ObjectKind> kinds;  ///< per export, in export order
    std::vector<PaletteObject> palettes;
    std::vector<TextureObject> textures;
    std::vector<FontObject> fonts;
    std::vector<std::int32_t> groups;  ///< export indexes of the groups

    /// The text of name index `index`, or "" when it is out of range.
    std::string Name(std::int32_t index) const;
    /// The object name of reference `ref` (an export k > 0 or an import -k), "" for 0 or out of range.
    std::string ObjectName(std::int32_t ref) const;
    /// The name of the class of export `exportIndex` (1-based): "Class" for class reference 0.
    std::string ClassName(std::int32_t exportIndex) const;
    /// The dotted path of an object reference: its outer packages first ("UnrealFont.Texture0").
    std::string ObjectPath(std::int32_t ref) const;
    /// The texture read from export `exportIndex`, or nullptr.
    const TextureObject* TextureAt(std::int32_t exportIndex) const;
};

/// The first fault found in a package: what is wrong and the file offset where it is.
struct PackageFault {
    std::string message;
    std::int64_t offset = 0;  ///< -1 when the file could not be read at all
    /// One line: "offset N (0xHEX): MESSAGE", or the message alone when the offset is -1.
    std::string Describe() const;
};

/// A package, or the first fault that stopped its reading (then `package` holds what was read
/// before it).
struct PackageReadResult {
    Package package;
    std::optional<PackageFault> fault;
    bool Ok() const { return !fault.has_value(); }
};

/// Reads a package from bytes in memory.
PackageReadResult ReadPackage(std::span<const std::uint8_t> bytes);

/// Reads the file at `path`; a file that cannot be read is a fault at offset -1 naming the path.
PackageReadResult ReadPackageFile(const std::filesystem::path& path);

}  // namespace qs
