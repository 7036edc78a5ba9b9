#pragma once
// The font list file (.utfl): the 9400-byte image of the slot table, slot 1 first, nothing else.

#include "io/SafeSave.h"
#include "slots/FontSlots.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace qs {

/// Writes the table's 9400 bytes, unchanged, in one write. The file is replaced only when every
/// byte was written (see SaveAtomically); a failed save leaves the earlier file as it was.
SaveStatus SaveFontList(const std::filesystem::path& path, const SlotTable& table,
                        const StreamOpener& opener = OpenFileForWriting);

struct LoadStatus {
    bool ok = true;
    std::size_t bytesRead = 0;  ///< how many bytes of the table were replaced (0..9400)
    std::string message;        ///< empty on success, else one line: `Cannot open file "PATH". REASON`
    explicit operator bool() const { return ok; }
};

/// Reads up to 9400 bytes of the file into the table from its first byte: a shorter file replaces
/// only what it holds (a record it cuts through is part new, part old), a longer one is read to
/// 9400 bytes. Nothing in the bytes is checked. A file that cannot be opened or read changes nothing.
LoadStatus LoadFontList(const std::filesystem::path& path, SlotTable& table);

}  // namespace qs
