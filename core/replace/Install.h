#pragma once
// Putting a replacement package into the game's folder, and taking it out again: the stock file is
// moved to a backup beside it before the replacement takes its place, and is never lost.

#include "io/SafeSave.h"

#include <filesystem>

namespace qs {

/// The backup of the stock package `installed` (".../Textures/UWindowFonts.utx"): the same folder,
/// the name with ".stock" after it ("UWindowFonts.utx.stock"), which the game does not load.
std::filesystem::path StockBackupOf(const std::filesystem::path& installed);

/// Installs `replacement` as `installed`: when no backup exists yet, `installed` (the stock file)
/// is first moved to StockBackupOf(installed); a second install keeps the first backup, so the
/// backup is always the stock file. Then `replacement` is copied over `installed` (through
/// SaveAtomically: a failed copy leaves what was there). Refused, with nothing changed: a missing
/// `replacement` or `installed`, `replacement` being `installed` or the backup.
SaveStatus InstallReplacement(const std::filesystem::path& replacement, const std::filesystem::path& installed);

/// Puts the stock file back: StockBackupOf(installed) is moved over `installed`. Refused, with
/// nothing changed, when there is no backup.
SaveStatus RestoreStock(const std::filesystem::path& installed);

}  // namespace qs
