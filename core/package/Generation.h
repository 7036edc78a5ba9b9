#pragma once
// A new generation of a package: the package's own GUID, its generation records and one more, and
// every object it had, at the export index it had, under the name and class it had; the fonts given
// are written anew over their old objects, and what they need beyond them (more pages, names,
// imports) comes after. A game that has the old package accepts the new one as the same package
// (the engine's own conform step writes packages this way).

#include "glyphs/GameFont.h"
#include "io/SafeSave.h"
#include "package/Assembly.h"
#include "package/PackageReader.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace qs {

/// One font written anew over a font of the old package.
struct GenerationFont {
    std::int32_t stockExport = 0;    ///< 1-based export index of the old package's Font it replaces
    const GameFont* font = nullptr;  ///< its pages (pageCount of them, with their bitmaps) and charCodes
    TextureBits bits;                ///< the size of its page textures
};

/// Writes `target` (through SaveAtomically) as a new generation of `old`, the package read from
/// `oldBytes`:
///   - header: the old tag, version (raised to kRemapPackageVersion when a font holds characters past
///     255), licensee, package flags and GUID; the old generation records, then one more holding the
///     new export count and name count;
///   - names: the old names at their indexes, then the names the new objects need that the old
///     package lacks (compared without regard to ASCII case, as the game's names are);
///   - imports: the old imports at their indexes, then the class imports the new objects need;
///   - exports: every old export at its index with its name, class, outer, super and flags, then the
///     new ones: the page textures a font has beyond the old font's (named "FONT_PageN" in the
///     group of the old font's first page), and a Palette when the old package has none.
/// Bodies: each font of `fonts` over its old Font export, its pages over the old font's page
/// textures in page order (an old page texture the font no longer has becomes a black 32 x 32
/// texture), the first old Palette export (or the new one) as the grey ramp that every new page
/// names; every other body is copied as it was, a texture's mip skip offsets moved with it, and an
/// old font body given the empty map and flag a version 69 font ends with when the version rises.
/// Refusals (status.message): a package older than version 68 (it has no GUID); a font whose stockExport is not a Font the reader read, or is given
/// twice; a font with no pages.
SaveStatus SaveGeneration(const std::filesystem::path& target, const Package& old,
                          std::span<const std::uint8_t> oldBytes, const std::vector<GenerationFont>& fonts,
                          const StreamOpener& opener = OpenFileForWriting);

}  // namespace qs
