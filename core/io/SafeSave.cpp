#include "SafeSave.h"

#include "io/Utf8Path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace qs {

namespace fs = std::filesystem;

std::unique_ptr<ByteStream> OpenFileForWriting(const fs::path& path, std::string& reason)
{
    // Exclusive creation: a temporary name is never shared with another writer.
#ifdef _WIN32
    const int fd = ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE);
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
#endif
    if (fd < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
#ifdef _WIN32
    std::FILE* file = ::_fdopen(fd, "wb");
#else
    std::FILE* file = ::fdopen(fd, "wb");
#endif
    if (file == nullptr) {
        reason = std::strerror(errno);
#ifdef _WIN32
        ::_close(fd);
#else
        ::close(fd);
#endif
        return nullptr;
    }
    return std::make_unique<FileStream>(file);
}

bool SameFile(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    if (!fs::exists(a, ec) || !fs::exists(b, ec))
        return false;
    const bool same = fs::equivalent(a, b, ec);
    return !ec && same;
}

std::string DisplayPath(const fs::path& path)
{
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    if (ec)
        abs = path;
    return Utf8OfPath(abs.lexically_normal());
}

namespace {

// The platform's part of a save: making the bytes durable and putting the new file in place.
#ifdef _WIN32

bool FlushFile(const fs::path& path)
{
    const HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    const bool ok = ::FlushFileBuffers(h) != 0;
    ::CloseHandle(h);
    return ok;
}

// Windows refuses to replace a read-only file; saying so before anything is written is clearer
// than the "Access is denied" the move would give.
std::string RefusalToReplace(const fs::path& target)
{
    std::error_code ec;
    const fs::file_status old = fs::status(target, ec);
    if (!ec && fs::is_regular_file(old) && (old.permissions() & fs::perms::owner_write) == fs::perms::none)
        return "The file is read-only";
    return {};
}

// Windows keeps a folder's entries durable on its own; there is no handle to flush.
void FlushFolder(const fs::path&) {}

std::string MoveOver(const fs::path& from, const fs::path& to)
{
    if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return std::system_category().message(static_cast<int>(::GetLastError()));
}

#else

bool FlushFile(const fs::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// rename() replaces a read-only file like any other: the folder's permissions decide.
std::string RefusalToReplace(const fs::path&)
{
    return {};
}

// Makes the rename itself durable. Some file systems cannot flush a folder; the new file is in
// place either way, so a failure here is not the save's failure.
void FlushFolder(const fs::path& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// rename() replaces an existing file in one step.
std::string MoveOver(const fs::path& from, const fs::path& to)
{
    if (::rename(from.c_str(), to.c_str()) == 0)
        return {};
    return std::strerror(errno);
}

#endif

/// The file a save of `target` really replaces: `target` itself, or, when it is a symbolic link,
/// the end of its chain of links (which need not exist yet: the save creates it). Saving there
/// keeps the links. False with `reason` when the chain does not end.
bool FinalTarget(const fs::path& target, fs::path& final, std::string& reason)
{
    constexpr int kMaxLinks = 40;  // as the system's own limit on following links
    final = target;
    std::error_code ec;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        if (!fs::is_symlink(final, ec))
            return true;
        const fs::path next = fs::read_symlink(final, ec);
        if (ec) {
            reason = ec.message();
            return false;
        }
        // A relative link is read from the folder that holds the link.
        final = next.is_absolute() ? next : final.parent_path() / next;
    }
    reason = std::make_error_code(std::errc::too_many_symbolic_link_levels).message();
    return false;
}

fs::path TemporaryBeside(const fs::path& target)
{
    static std::mt19937_64 gen{(std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}()};
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".tmp%016llx", static_cast<unsigned long long>(gen()));
    fs::path name = ".";
    name += target.filename();
    name += suffix;
    return target.parent_path() / name;
}

SaveStatus CannotCreate(const fs::path& target, const std::string& reason)
{
    return {false, "Cannot create file \"" + DisplayPath(target) + "\". " + reason};
}

}  // namespace

SaveStatus SaveAtomically(const fs::path& target, const std::function<std::string(ByteStream&)>& writeBody,
                          const StreamOpener& opener)
{
    fs::path final;
    std::string reason;
    if (!FinalTarget(target, final, reason))
        return CannotCreate(target, reason);
    std::error_code ec;
    if (fs::is_directory(final, ec))
        return CannotCreate(target, "Is a directory");

    if (std::string refusal = RefusalToReplace(final); !refusal.empty())
        return CannotCreate(target, refusal);

    const fs::path temp = TemporaryBeside(final.empty() ? fs::path("unnamed") : final);
    std::unique_ptr<ByteStream> stream = opener(temp, reason);
    if (!stream)
        return CannotCreate(target, reason.empty() ? "Unknown error" : reason);

    std::string refusal;
    try {
        refusal = writeBody(*stream);
    } catch (...) {
        // A body that throws (a selection that renders, say) leaves no temporary file behind.
        stream.reset();
        fs::remove(temp, ec);
        throw;
    }
    stream->Close();
    const bool failed = stream->Failed();
    stream.reset();

    // The bytes reach the disk before the name does: after a power cut the target is either the
    // old file or the whole new one.
    if (!refusal.empty() || failed || !FlushFile(temp)) {
        fs::remove(temp, ec);
        return {false, refusal.empty() ? std::string("Stream write error") : refusal};
    }
#ifndef _WIN32
    // Keep the permissions of the file being replaced. (Windows has only the read-only
    // attribute, and a read-only file is not replaced.)
    const fs::file_status old = fs::status(final, ec);
    if (!ec && fs::exists(old))
        fs::permissions(temp, old.permissions(), ec);
#endif
    if (std::string why = MoveOver(temp, final); !why.empty()) {
        fs::remove(temp, ec);
        return CannotCreate(target, why);
    }
    FlushFolder(temp.parent_path());
    return {};
}

}  // namespace qs
