#pragma once
// The numbers that make a file an Unreal Tournament package, named once. The game checks the tag
// and the version before it reads anything else, and loads each object with the flags given here.

#include <cstddef>
#include <cstdint>

namespace qs {

/// First four bytes of every package (C1 83 2A 9E on disk); the game refuses a file without it.
inline constexpr std::uint32_t kPackageTag = 0x9E2A83C1u;
/// The package version written; the game loads packages up to its own version, 69. The reader
/// takes any version from kOldestReadableVersion to kNewestReadableVersion.
inline constexpr std::int32_t kPackageVersion = 68;
/// The version written when some font holds characters past 255: its fonts end with a map from
/// 16-bit code to glyph index and a flag saying whether codes go through it (the game's 469
/// release reads them; a version 68 font has neither).
inline constexpr std::int32_t kRemapPackageVersion = 69;
inline constexpr std::int32_t kOldestReadableVersion = 61;
inline constexpr std::int32_t kNewestReadableVersion = 69;
/// Package flags: "allow download", so a server may send the package to players who lack it.
inline constexpr std::uint32_t kPackageFlags = 0x00000001u;

/// Object flags of every export: the game keeps the objects loaded and public (load for client,
/// server and editor, standalone, public), so maps and menus can name the fonts.
inline constexpr std::uint32_t kExportFlags = 0x000F0004u;

/// Name flags: every name is loaded for client, server and editor (0x00070000) and tagged for
/// export (0x10); 0x04000000 marks the names the engine itself defines, and None, Class and
/// Package carry 0x400 as well.
inline constexpr std::uint32_t kNativeNameFlags = 0x04070410u;  ///< None, Class, Package
inline constexpr std::uint32_t kEngineNameFlags = 0x04070010u;  ///< Core, Engine, Texture
inline constexpr std::uint32_t kObjectNameFlags = 0x00070010u;  ///< every other name

/// Fixed sizes of the file's parts.
inline constexpr std::int32_t kHeaderSize = 64;
inline constexpr std::int32_t kImportCount = 6;
inline constexpr std::int32_t kImportTableSize = 42;
/// The header's generation record holds this constant where a count of names might be expected.
inline constexpr std::int32_t kGenerationConstant = 6;

/// Longest object name the game can hold: its name buffer has room for 63 characters and a zero.
inline constexpr std::size_t kMaxGameNameLength = 63;

/// Name indexes of the base names (see BaseNames), used as fixed numbers by the object bodies.
enum BaseName : std::int32_t {
    kNameNone = 0,
    kNameClass = 1,
    kNamePackage = 2,
    kNameCore = 3,
    kNameEngine = 4,
    kNameTexture = 5,
    kNamePalette = 6,
    kNameFont = 7,
    kNameBMasked = 8,
    kNameInternalTime = 9,
    kNameUBits = 10,
    kNameVBits = 11,
    kNameUSize = 12,
    kNameVSize = 13,
    kNameUClamp = 14,
    kNameVClamp = 15,
    kNamePalette0 = 16,
    kBaseNameCount = 17,
};

/// Object references of the imports (negative: the k-th import is -k).
enum ImportRef : std::int32_t {
    kRefCore = -1,
    kRefEngine = -2,
    kRefTextureClass = -3,
    kRefPaletteClass = -4,
    kRefFontClass = -5,
    kRefPackageClass = -6,
};

/// The Palette export is always the first export.
inline constexpr std::int32_t kPaletteExport = 1;

}  // namespace qs
