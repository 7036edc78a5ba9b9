#pragma once
// What the commands share: failures as exceptions, the core rendering of a slot as the editor's
// selection of it leaves it, and console text in the terminal's encoding.

#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"
#include "io/Utf8Path.h"
#include "package/PackageReader.h"
#include "slots/FontListFile.h"
#include "slots/FontSlots.h"
#include "slots/SlotOptions.h"
#include "slots/SlotRules.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace qs::cli {

/// A failure of a command (unreadable input, unwritable output): one line on stderr, exit 1.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A value given on the command line that no font list takes (text that is not UTF-8, a character
/// range no list holds, a size outside every list's range...): one line on stderr, exit 2, as a usage
/// error. A value one format of list holds and the list named does not is a Failure (exit 1).
struct Refusal : Failure {
    using Failure::Failure;
};

/// Ends the program with `code` and nothing more printed (e.g. `check` finding errors: exit 1).
struct ExitStatus {
    int code = 0;
};

/// Prints "quillstone-cli: warning: TEXT" on stderr.
void Warn(const std::string& text);

/// Loads the font list `path` in the format its extension names (LoadAnyFontList). Keys it ignored
/// are warned about on stderr; a list that cannot be loaded throws Failure with its one line.
SlotTable LoadListFile(const std::filesystem::path& path);

/// Saves `table` to `path` in the format its extension names (SaveAnyFontList); a failed save
/// throws Failure. After a .utfl save, one warning line on stderr names each slot whose options
/// the .utfl list could not keep.
void SaveListFile(const std::filesystem::path& path, const SlotTable& table);

/// Refuses (Failure) slot `k` of the list `list` when it is empty: a slot without a name is no font
/// to draw.
void RequireFilledSlot(const SlotTable& table, int k, const std::filesystem::path& list);

/// The slot of a list of `list` as the editor draws it (SlotAsDrawn: the spinners' ranges, a line
/// step of 16..256 (in a .qfl list up to the page height), the preview's size rules), with its face
/// (SlotFaceName) as the face list spells it. When the face is not installed, the stored face name
/// is kept (the system's best match draws it, as in the editor) and a warning names `what` (e.g.
/// "slot 3") and the face that draws instead; so does one for each of the options'
/// fallback faces that is not installed. A slot drawn from a BMFont has no face to look up.
FontSlot SlotForRendering(const FontSlot& stored, FaceLibrary& faces, const std::string& what,
                          const SlotOptions& options, FontListFormat list);

/// Renders `slot` with its `options` into `font` (whose pages must exist: see InitGameFont) at
/// `dpi`: options.PageCount() pages of options.CharactersPerPage() glyphs, drawn as the options
/// want them.
void RenderSlotPages(GameFont& font, const FontSlot& slot, FaceLibrary& faces, int dpi,
                     const SlotOptions& options = {});

/// The slot settings a command was given, as far as a .utfl list may refuse them: the flags of
/// options only a .qfl list keeps (each with whether it was given), and the numbers whose range is
/// wider in a .qfl list.
struct UtflCheckedSettings {
    std::initializer_list<std::pair<bool, const char*>> qflOnlyFlags;
    std::optional<int> line, size, width, height;
};

/// Refuses what a .utfl list at `list` cannot hold: a given option only a .qfl list keeps, a line
/// step above 128, a size above 100, a page above 256. The values are good ones; the list named
/// cannot keep them, so this is a failure (exit 1), as every refusal of what a list's format cannot
/// hold is. The message names the .qfl list that would keep them.
void RefuseWhatUtflCannotHold(const std::filesystem::path& list, const UtflCheckedSettings& given);

/// Refuses to write `output` when it is one of `inputs` (SameFile: however either is spelled):
/// throws Failure naming both, so that a command stops before it writes anything. Inputs that
/// were not given (empty paths) are passed over.
void RefuseToOverwriteInput(const std::filesystem::path& output, std::initializer_list<std::filesystem::path> inputs);

/// `s` with its ASCII capitals lowered; every other byte as it is.
std::string LowerAscii(std::string s);

/// A file name made from an object path, one that every system can hold: control characters, path
/// separators and the characters Windows refuses in names (: * ? " < > |) become '_', and a name
/// that starts with '.' or with a device name (CON, NUL, ...) gets a '_' in front. (Callers add an
/// extension, so the name never ends in the dot or space Windows also refuses.)
std::string FileNameOf(const std::string& utf8);

/// The one line that refuses a font name `package` (read from `packageFile`) lacks: it names the
/// package and lists the fonts it has ("... has no font named "X". Its fonts: A, B").
std::string NoSuchFontMessage(const Package& package, const std::filesystem::path& packageFile, const std::string& name);

/// A JSON string literal of UTF-8 text.
std::string Json(const std::string& utf8);

}  // namespace qs::cli
