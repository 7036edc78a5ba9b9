#pragma once
// The font list files. A .utfl list is the 9400-byte image of the slot records, slot 1 first,
// nothing else; a .qfl list (the Quillstone font list) is a JSON document holding every setting of
// the filled slots, their options included. The extension chooses the format.

#include "io/SafeSave.h"
#include "slots/FontSlots.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace qs {

/// Writes the table's 9400 bytes, unchanged, in one write. The file is replaced only when every
/// byte was written (see SaveAtomically); a failed save leaves the earlier file as it was.
SaveStatus SaveFontList(const std::filesystem::path& path, const SlotTable& table,
                        const StreamOpener& opener = OpenFileForWriting);

struct LoadStatus {
    bool ok = true;
    std::size_t bytesRead = 0;  ///< how many bytes of the table were replaced (9400 when loaded, else 0)
    std::string message;        ///< empty on success, else one line: `Cannot open file "PATH". REASON`
    std::vector<std::string> warnings;  ///< lines about what was loaded but ignored (a .qfl's unknown keys)
    explicit operator bool() const { return ok; }
};

/// Reads the file's 9400 bytes into the table. A file of any other size is refused (`FILE: is N
/// bytes; a .utfl font list is 9400 bytes ...`): it is damaged or no list, and is never read as
/// slots. Nothing in the bytes themselves is checked. A file that cannot be opened or read, or is
/// refused, changes nothing.
LoadStatus LoadFontList(const std::filesystem::path& path, SlotTable& table);

/// The format a path names: .qfl (in any case) is a Quillstone font list, anything else a .utfl.
FontListFormat FontListFormatOf(const std::filesystem::path& path);

/// Loads a font list in the format its extension names. A .utfl loads as LoadFontList does (a size
/// other than 9400 bytes refused) and gives every slot the default options; a .qfl replaces the
/// whole table (slots it does not list become empty; see ReadFontListJson) and puts the keys it
/// ignored in `warnings`. Content that is plainly the other format (JSON in a .utfl: a .utfl starts
/// with a length byte 0..80, never '{'; binary data or 9400 bytes of records in a .qfl), or a .qfl
/// with any error, is refused with one line naming the file (and slot, key, line and column where
/// they apply) and changes nothing.
LoadStatus LoadAnyFontList(const std::filesystem::path& path, SlotTable& table);

/// Saves the table in the format its extension names, through SaveAtomically. What each format
/// holds is one rule:
///   - a .utfl list holds the 50 records' bytes, whatever they hold, and nothing else: the save
///     writes exactly the 9400 bytes SaveFontList writes and refuses nothing (a slot nobody touched
///     goes back as it was read). What a slot loses there, its options and the values a .utfl list
///     draws otherwise, is OptionsLostInUtfl's to name before the save; values are refused where
///     they are typed or set, never here.
///   - a .qfl list holds every setting of the filled slots within its ranges: WriteFontListJson's
///     document, a relative BMFont path written against the list's own folder (as given when the
///     list stays in the folder it was read from, otherwise naming the same file from the new
///     folder); a filled slot holding a value a .qfl cannot hold refuses the save
///     (`FILE: slot N: key: what`) before any file is made.
SaveStatus SaveAnyFontList(const std::filesystem::path& path, const SlotTable& table,
                           const StreamOpener& opener = OpenFileForWriting);

/// One line per filled slot that a .utfl list does not hold as it is: `Slot N "NAME": a .utfl list
/// does not keep per_page, edges; its face "..." becomes "..." (...); a .utfl list draws size 150 at
/// 100, width 1024 as 256` (NAME in UTF-8; each part only when it applies): the options it keeps
/// none of, a face name its record cannot spell, and sizes above 100, pages above 256 and line steps
/// above 256 (values only a .qfl list draws as they are; named only when the table is `heldIn` a
/// .qfl list: a .utfl list already draws them so). The one list of what saving as .utfl loses, which
/// the editor's question and the command line's warnings show.
std::vector<std::string> OptionsLostInUtfl(const SlotTable& table, FontListFormat heldIn = FontListFormat::Qfl);

}  // namespace qs
