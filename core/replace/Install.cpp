/*
 * Swaps a package file for a replacement and back, keeping the stock file under a second name
 * beside it. InstallReplacement checks and reads first, then moves the stock file, then writes the
 * new one; RestoreStock reverses the move. The existence of the backup is what tells both that a
 * stock file has been set aside.
 */
#include "Install.h"

#include "io/Utf8Path.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace qs {

namespace fs = std::filesystem;

namespace {

SaveStatus Refused(std::string message)
{
    SaveStatus st;
    st.ok = false;
    st.message = std::move(message);
    return st;
}

std::string Quoted(const fs::path& p)
{
    return "\"" + DisplayPath(p) + "\"";
}

}  // namespace

fs::path StockBackupOf(const fs::path& installed)
{
    fs::path backup = installed;
    backup += ".stock";
    return backup;
}

SaveStatus InstallReplacement(const fs::path& replacement, const fs::path& installed)
{
    std::error_code ec;
    const fs::path backup = StockBackupOf(installed);
    if (!fs::is_regular_file(replacement, ec))
        return Refused("The replacement " + Quoted(replacement) + " does not exist");
    // With a backup present a missing installed file is accepted: the move below is skipped and
    // the replacement written.
    if (!fs::is_regular_file(installed, ec) && !fs::exists(backup, ec))
        return Refused("The stock package " + Quoted(installed) + " does not exist");
    if (SameFile(replacement, installed) || SameFile(replacement, backup))
        return Refused(Quoted(replacement) + " is the installed package or its backup");
    // Read before the move, so a replacement that cannot be opened is refused with the stock file
    // still in place.
    std::ifstream in(replacement, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof())
        return Refused("Cannot read " + Quoted(replacement));
    // The stock file is moved aside once; a later install finds the backup and keeps it.
    if (!fs::exists(backup, ec)) {
        fs::rename(installed, backup, ec);
        if (ec)
            return Refused("Cannot move " + Quoted(installed) + " to " + Quoted(backup) + ". " + ec.message());
    }
    SaveStatus st = SaveAtomically(installed, [&bytes](ByteStream& out) {
        out.Write(bytes.data(), bytes.size());
        return std::string();
    });
    // A copy keeps the backup for RestoreStock, and st still reports the failed save.
    if (!st && !fs::exists(installed, ec)) {
        // Nothing took the stock file's place: it goes back, so the game still has its fonts.
        fs::copy_file(backup, installed, ec);
    }
    return st;
}

SaveStatus RestoreStock(const fs::path& installed)
{
    std::error_code ec;
    const fs::path backup = StockBackupOf(installed);
    if (!fs::is_regular_file(backup, ec))
        return Refused("There is no backup " + Quoted(backup) + " to restore");
    // The rename uses up the backup, so a second restore is refused and a later install makes a
    // new one.
    fs::rename(backup, installed, ec);
    if (ec)
        return Refused("Cannot move " + Quoted(backup) + " to " + Quoted(installed) + ". " + ec.message());
    return {};
}

}  // namespace qs
