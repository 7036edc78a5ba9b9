#include "SafeSave.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace qs {

namespace fs = std::filesystem;

std::unique_ptr<ByteStream> OpenFileForWriting(const fs::path& path, std::string& reason)
{
    // O_EXCL: a temporary name is never shared with another writer.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        reason = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<FileStream>(file);
}

std::string DisplayPath(const fs::path& path)
{
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    if (ec)
        abs = path;
    return abs.lexically_normal().string();
}

namespace {

fs::path TemporaryBeside(const fs::path& target)
{
    static std::mt19937 gen{std::random_device{}()};
    const std::string name = "." + target.filename().string() + ".tmp" + std::to_string(::getpid()) + "-" +
                             std::to_string(gen() % 1000000u);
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
    std::error_code ec;
    if (fs::is_directory(target, ec))
        return CannotCreate(target, "Is a directory");

    const fs::path temp = TemporaryBeside(target.empty() ? fs::path("unnamed") : target);
    std::string reason;
    std::unique_ptr<ByteStream> stream = opener(temp, reason);
    if (!stream)
        return CannotCreate(target, reason.empty() ? "Unknown error" : reason);

    std::string refusal = writeBody(*stream);
    stream->Close();
    const bool failed = stream->Failed();
    stream.reset();

    if (!refusal.empty() || failed) {
        fs::remove(temp, ec);
        return {false, refusal.empty() ? std::string("Stream write error") : refusal};
    }
    // Keep the permissions of the file being replaced.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0)
        ::chmod(temp.c_str(), st.st_mode & 07777);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        fs::remove(temp, ec);
        return CannotCreate(target, why);
    }
    return {};
}

}  // namespace qs
