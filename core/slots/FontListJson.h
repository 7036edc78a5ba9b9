#pragma once
// The Quillstone font list (.qfl) as text: a JSON document holding every setting of the filled
// slots, their options included. Other tools write and read it, so its keys stay as they are:
//
//   {"format": "quillstone-font-list", "version": 1,
//    "slots": [{"slot": 1, "name": "HudBig", "face": "Liberation Serif", "size": 48, "offset": 0,
//               "space": 3, "width": 256, "height": 256, "line": 60, "per_page": 16,
//               "edges": "crisp", "overhangs": "kept", "outline": 1, "shadow": 0}]}
//
// Texts are UTF-8 in the document and Windows-1252 bytes in the records; a face name Windows-1252
// cannot hold (in 80 characters) is kept whole in the slot's options (SetSlotFaceName). A key a slot leaves out
// takes the value a new slot gets (SetInitialValues, SlotOptions{}); `slot` and `name` are required.

#include "slots/FontSlots.h"

#include <string>
#include <string_view>
#include <vector>

namespace qs {

/// The value of the document's "format" key, and the version this program reads and writes.
inline constexpr const char* kFontListFormatName = "quillstone-font-list";
inline constexpr int kFontListVersion = 1;

/// What reading a .qfl document gave.
struct FontListJsonRead {
    bool ok = false;
    /// Empty when read; else one line naming `file`: `FILE:LINE:COLUMN: what` for text that is not
    /// JSON (line and column count from 1, the column in bytes), `FILE: slot N: key: what` for a
    /// slot's value, `FILE: key: what` for the document's own keys.
    std::string error;
    /// Keys the program does not know, which were ignored: `FILE: slot N: key: unknown key, ignored`.
    std::vector<std::string> warnings;
};

/// Reads the .qfl document `text` into `table`, replacing every slot (the slots it does not list
/// become empty, with default options). On any error the table is left exactly as it was. `file` is
/// the name messages start with; `folder` (UTF-8) is where a slot's relative `bmfont` path is read
/// from (SlotOptions::bmfontFolder), the list's own folder.
///
/// A slot with `bmfont` (the path of a BMFont .fnt, kept as written) takes its glyphs from that font:
/// it has no `face` and no `size` (either beside `bmfont` is refused), its record gets an empty
/// FaceName and a PointSize of 0, and the writer leaves both keys out.
FontListJsonRead ReadFontListJson(std::string_view text, const std::string& file, SlotTable& table,
                                  const std::string& folder = {});

/// What writing a .qfl document gave.
struct FontListJsonWrite {
    std::string text;   ///< the document, 2-space indented, ending in a newline; empty on error
    /// Empty when written; else `slot N: key: what`: a filled slot holds a value a .qfl list cannot
    /// (a number outside its range, which only a damaged .utfl list gives).
    std::string error;
};

/// The .qfl document of the table's filled slots, slot 1 first: "format" and "version", then
/// "slots", each slot with every key in the order above.
FontListJsonWrite WriteFontListJson(const SlotTable& table);

/// What a font list's bytes hold, as far as the JSON reader can tell.
enum class JsonDocumentKind {
    NotJson,   ///< not one JSON value
    Json,      ///< a JSON value, but not a Quillstone font list
    FontList,  ///< a JSON object whose "format" is kFontListFormatName
};
JsonDocumentKind KindOfJsonDocument(std::string_view text);

}  // namespace qs
