#pragma once
// Opening a face of a font file named in UTF-8. FreeType's own file opening takes a narrow name,
// which Windows reads in the system's code page; this reads the file through std::filesystem, so
// every name opens on every platform. Private to glyphs/: it shows FreeType's types.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace qs {

/// FT_Open_Face for face `index` of the font file `utf8File` (UTF-8), read through a stream that
/// the face owns and closes with FT_Done_Face. On success *face holds the face; otherwise the
/// FreeType error (a file that cannot be opened gives FT_Err_Cannot_Open_Resource) and *face is
/// null.
FT_Error OpenFontFace(FT_Library library, const std::string& utf8File, FT_Long index, FT_Face* face);

/// As OpenFontFace, but FreeType reads the file piece by piece as it asks for them (through a small
/// window kept in memory) instead of the whole file at once. Opening a face reads its header tables
/// only, a small part of the file: this is for learning a face's names and metrics (every file of a
/// fonts folder), not for drawing glyphs, which asks for thousands of small pieces.
FT_Error OpenFontFaceInPieces(FT_Library library, const std::string& utf8File, FT_Long index, FT_Face* face);

}  // namespace qs
