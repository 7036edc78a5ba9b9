#pragma once
// The save of a whole package ("Save UTX Fonts"): names and exports are built in memory, each filled
// slot is made current and rendered through the caller's selection step, serialised and written
// into the file (through SaveAtomically) before the next, and the slot that was current is
// selected again.
//
// File order: 64-byte header, name table, the bodies in export order, the 42-byte import table,
// the export table.

#include "glyphs/GameFont.h"
#include "io/SafeSave.h"
#include "package/PackageFormat.h"
#include "package/PackageTables.h"
#include "slots/FontSlots.h"

#include <cstdint>
#include <filesystem>
#include <functional>

namespace qs {

/// The local date and time as days since 30 December 1899 00:00, the fraction being the time of
/// day (to the millisecond). The GUID of a package is drawn from it.
using PackageClock = std::function<double()>;

/// The default clock: the machine's local date and time.
double LocalDayCount();

/// Lays the file out from each export's serialSize: every export's serialOffset (the bodies packed
/// in export order after the header and the name table), then importOffset and exports.exportOffset
/// (= importOffset + 42). Returns the export table offset.
std::int32_t ComputeLayout(PackageTables& tables);

/// Writes the 64-byte header at the stream's position from the layout ComputeLayout left: tag,
/// `version` (68, or kRemapPackageVersion for a package with a Unicode font), flags 1, name count 0 (WriteNameTable fills it), name offset 64, export count,
/// export offset, import count 6, import offset, the GUID, then the generation record 1, export
/// count, 6.
void WriteHeader(ByteStream& file, const PackageTables& tables, const PackageClock& clock,
                 const std::function<std::uint32_t()>& random32, std::int32_t version = kPackageVersion);

/// Writes the 16-byte GUID: clock() * 86400000 truncated toward zero as a signed 64-bit integer,
/// low byte first (the milliseconds since 30 Dec 1899), then two values of random32 as int32.
void WriteGuid(ByteStream& file, const PackageClock& clock, const std::function<std::uint32_t()>& random32);

/// The texture size the selectors give a slot: 2^uBits x 2^vBits pixels, uBits and vBits 5..11 (32..2048)
/// (the size lists' item indexes + 5).
struct TextureBits {
    int uBits = 8;
    int vBits = 8;
};

/// Writes every filled slot of `slots` (slot order 1..50; a slot is filled when its Name is not
/// empty) into the package file `target`. A slot has as many pages as its options give
/// (slots.Options(k).PageCount(): four for the default 64 characters per page), each page a Texture:
///   - names: the 17 base names, then per filled slot its Name and one name per page, "TextureN"
///     with N counting on through the package from 0 (four pages each: "Texture4k" .. "Texture4k+3"
///     for the k-th filled slot, counting from 0);
///   - exports: Palette0, then per filled slot its group, its Font and its Textures, page order.
/// For each filled slot k, `selectSlot(k)` must make slot k current and render it into
/// `gameFont` with that many pages (the editor passes its row selection, the command line its own
/// rendering), and return the texture size its selectors give; every page's texture has that size.
/// The pages' textureRef values are set to the slot's Texture exports (they keep those of the last
/// slot afterwards). A page bitmap of another size than the texture is cropped or padded with black.
/// The GUID comes from `clock` and two values of `random32`.
///
/// The package is version 68 unless some filled slot's options have a Unicode character set; then
/// it is version 69 (PackageVersionFor) and every font body ends with its map from code to glyph:
/// a Unicode slot's font maps every code of its set (U+0000..U+00FF included) and is remapped, a
/// Windows-1252 slot's font has an empty map and is not. A list without a Unicode slot gives the
/// same bytes as before version 69 existed.
///
/// The file is written through SaveAtomically, as the slots are rendered: the name table first, then
/// each slot's bodies as soon as its selection gives their sizes (encoded into a buffer that holds
/// one slot's bodies, then written to the file in one write), then the import and export tables,
/// and last the header. Only one slot's bodies are held in memory, however large the package.
/// A save that fails, or that a selection refuses or leaves by an exception, leaves an earlier
/// `target` as it was and no temporary file. After the file was written, `selectSlot(currentSlot)` runs once more
/// (its result unused); a save that fails does not run it, so the last slot rendered stays current.
///
/// Refusals and failures (status.message, one line):
///   - a filled slot whose Name is over 63 characters, or a Unicode slot with more characters than
///     256 pages of its characters per page hold (CharacterCountError): "Slot N: ..." before
///     anything is selected, rendered or written;
///   - `selectSlot` giving bits outside 5..11, or leaving gameFont.pageCount other than the page
///     count the slot's options gave before the first selection, or gameFont.charCodes other than
///     the slot's glyph codes (empty for Windows-1252): "Slot N: ..." right after that selection,
///     before its bodies are written (the temporary file is removed; no later slot is selected);
///   - `Cannot create file "FULL PATH". REASON` (before any slot is selected), "Stream write error"
///     (any failed write).
SaveStatus SavePackage(const std::filesystem::path& target, const SlotTable& slots, int currentSlot,
                       GameFont& gameFont, const std::function<TextureBits(int slot)>& selectSlot,
                       const PackageClock& clock, const std::function<std::uint32_t()>& random32,
                       const StreamOpener& opener = OpenFileForWriting);

/// The message refusing a slot name the game cannot hold, or "" when every filled slot's Name has
/// at most 63 characters.
std::string CheckSlotNames(const SlotTable& slots);

/// The message refusing the first filled Unicode slot whose characters do not fit 256 pages of its
/// characters per page ("Slot N: the set has ..."), or "" when every one fits.
std::string CheckSlotCharacters(const SlotTable& slots);

/// The version a package of `slots` is written with: kRemapPackageVersion when some filled slot has
/// a Unicode character set, kPackageVersion (68) otherwise.
std::int32_t PackageVersionFor(const SlotTable& slots);

}  // namespace qs
