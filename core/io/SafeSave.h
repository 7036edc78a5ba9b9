#pragma once
// Saving a file without ever losing the one that was there: the bytes go to a temporary file
// beside the target, which replaces the target only when every byte was written.

#include "ByteStream.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace qs {

/// The outcome of a save. `message` is empty on success and one line the user can read otherwise:
/// `Cannot create file "FULL PATH". REASON` when the file cannot be made, "Stream write error"
/// when a write fails part-way.
struct SaveStatus {
    bool ok = true;
    std::string message;
    explicit operator bool() const { return ok; }
};

/// Opens `path` for writing and returns a stream over it, or nullptr with `reason` set
/// (the system's words, e.g. "No such file or directory"). Tests pass their own to make writes fail.
using StreamOpener = std::function<std::unique_ptr<ByteStream>(const std::filesystem::path& path, std::string& reason)>;

/// The default opener: a FileStream over a new file, mode 0644 (less the umask). Fails when a file
/// of that name exists (the temporary names are never shared).
std::unique_ptr<ByteStream> OpenFileForWriting(const std::filesystem::path& path, std::string& reason);

/// Writes `target` through `writeBody`, which writes every byte into the stream it is given.
/// The stream is a temporary file in the target's folder; when `writeBody` returns and the stream
/// has not failed (and closes cleanly), the temporary file is flushed to the disk and renamed over
/// `target` (replacing an existing file, on every platform), and then the folder is flushed, where
/// the platform can. An existing target's permissions are kept.
/// When `target` is a symbolic link (or a chain of them), the file at the end of the chain is the
/// one written (the temporary file is made in its folder) and the links stay as they are; a link to
/// a file that does not exist creates that file.
/// On any failure the temporary file is removed, an existing target is left as it was, and the
/// status says why; messages name `target` as given.
/// `writeBody` may return a non-empty message to refuse the save; that message is then the status.
/// An exception thrown by `writeBody` removes the temporary file and passes on to the caller.
SaveStatus SaveAtomically(const std::filesystem::path& target,
                          const std::function<std::string(ByteStream&)>& writeBody,
                          const StreamOpener& opener = OpenFileForWriting);

/// True when `a` and `b` name one existing file, however each is spelled: through symbolic links,
/// with "." and "..", as two hard links, or in another case on a file system that ignores case.
/// False when either does not exist (a file about to be made is no file that is read).
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b);

/// The absolute, normalised form of `path` as the messages show it.
std::string DisplayPath(const std::filesystem::path& path);

}  // namespace qs
