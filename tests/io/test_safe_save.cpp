/*
 * Exercises SaveAtomically, which runs a body that writes to a stream and puts the result in place
 * of the target only when everything succeeded. Failures come from three sides: an opener whose
 * stream fails at a chosen write, a body that returns a message, and a body that throws. After
 * each the tests read the target back and list the folder, so a changed file or a left-over
 * temporary file is noticed. Links, read-only files and read-only folders are tried on real files
 * in a fresh TempDir. SameFile and the seeking of MemoryStream are checked here as well.
 */
#include "io/SafeSave.h"
#include "support/FailingStream.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#ifdef __linux__
#include <sys/fsuid.h>
#endif
#include <unistd.h>

namespace qs {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

/// True when this user may make symbolic links here (Windows gives the right to few users).
bool CanMakeLinks(const TempDir& dir)
{
    std::error_code ec;
    // A link may point to something that does not exist, so the probe needs no target file. The
    // error code keeps a refusal from throwing.
    fs::create_symlink("nowhere", dir / "probe-link", ec);
    fs::remove(dir / "probe-link");
    return !ec;
}

// Writes in three separate calls so that a failing stream can fail at the first, the middle or the
// last of them. The empty string it returns means the body has no objection.
std::string WriteThree(ByteStream& out)
{
    for (std::uint8_t b : {1, 2, 3})
        out.Write(&b, 1);
    return {};
}

TEST(SafeSave, ReplacesTheTargetOnlyWhenEveryWriteSucceeded)
{
    TempDir dir;
    const auto target = dir / "list.utfl";
    test::WriteBytes(target, {9, 9});

    // The body makes three write calls, so 1 to 3 covers a failure at each of them.
    for (int failAt = 1; failAt <= 3; ++failAt) {
        SCOPED_TRACE(failAt);
        const SaveStatus st = SaveAtomically(target, WriteThree, test::FailingOpener(failAt));
        EXPECT_FALSE(st.ok);
        EXPECT_EQ(st.message, "Stream write error");
        EXPECT_EQ(test::ReadBytes(target), (std::vector<std::uint8_t>{9, 9}));
        EXPECT_EQ(dir.Files(), std::vector<std::string>{"list.utfl"});  // no temporary file left
    }

    ASSERT_TRUE(SaveAtomically(target, WriteThree).ok);
    EXPECT_EQ(test::ReadBytes(target), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"list.utfl"});
}

TEST(SafeSave, ReportsAFileThatCannotBeCreatedWithItsFullPath)
{
    TempDir dir;
    const auto target = dir / "missing" / "pack.utx";
    const SaveStatus st = SaveAtomically(target, WriteThree);
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.message, "Cannot create file \"" + target.string() + "\". No such file or directory");

    // The target itself is an existing folder here, so it cannot be replaced by a file.
    const SaveStatus onFolder = SaveAtomically(dir.path(), WriteThree);
    EXPECT_FALSE(onFolder.ok);
    EXPECT_NE(onFolder.message.find("Is a directory"), std::string::npos);
}

TEST(SafeSave, SavesOverTheSameFileAgainAndAgain)
{
    TempDir dir;
    const auto target = dir / "pack.utx";
    test::WriteBytes(target, {9, 9});
    // Round 1 replaces two bytes with one, so a save that wrote over the old file without cutting
    // it would leave a second byte behind.
    for (std::uint8_t round = 1; round <= 3; ++round) {
        SCOPED_TRACE(int{round});
        ASSERT_TRUE(SaveAtomically(target, [round](ByteStream& out) {
                        out.Write(&round, 1);
                        return std::string();
                    }).ok);
        EXPECT_EQ(test::ReadBytes(target), std::vector<std::uint8_t>{round});
        EXPECT_EQ(dir.Files(), std::vector<std::string>{"pack.utx"});
    }
}

TEST(SafeSave, AReadOnlyFileIsKeptOnWindowsAndReplacedWithItsPermissionsElsewhere)
{
    TempDir dir;
    const auto target = dir / "pack.utx";
    test::WriteBytes(target, {9, 9});
    // Removes the write permission for owner, group and others alike; on Windows this sets the
    // read-only attribute.
    fs::permissions(target, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const SaveStatus st = SaveAtomically(target, WriteThree);
#ifdef _WIN32
    // Windows refuses to replace a read-only file: the save says why before it writes anything.
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.message, "Cannot create file \"" + DisplayPath(target) + "\". The file is read-only");
    EXPECT_EQ(test::ReadBytes(target), (std::vector<std::uint8_t>{9, 9}));
#else
    // Elsewhere the folder's permissions decide; the new file is read-only as the old one was.
    EXPECT_TRUE(st.ok) << st.message;
    EXPECT_EQ(test::ReadBytes(target), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_write, fs::perms::none);
#endif
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"pack.utx"});
    // Gives the owner write permission back, so that clearing up the folder does not meet a
    // read-only file.
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
}

TEST(SafeSave, ARefusalWritesNothing)
{
    TempDir dir;
    const auto target = dir / "pack.utx";
    // The message comes after three bytes were already written. It must reach the status word for
    // word, and since there was no earlier file the folder must end up empty.
    const SaveStatus st = SaveAtomically(target, [](ByteStream& out) {
        WriteThree(out);
        return std::string("Slot 2: no");
    });
    EXPECT_EQ(st.message, "Slot 2: no");
    EXPECT_TRUE(dir.Files().empty());
}

TEST(SafeSave, ABodyThatThrowsLeavesTheEarlierFileAndNoTemporaryFile)
{
    TempDir dir;
    const auto target = dir / "pack.utx";
    test::WriteBytes(target, {9, 9});
    // The return type has to be spelled out: without a return statement the lambda would be
    // deduced to return void and would not fit as a save body.
    const auto throwing = [](ByteStream& out) -> std::string {
        WriteThree(out);
        throw std::runtime_error("the face cannot be read");
    };
    // The exception passes through to the caller instead of becoming a failed SaveStatus, and the
    // temporary file still has to be removed on the way.
    EXPECT_THROW(SaveAtomically(target, throwing), std::runtime_error);
    EXPECT_EQ(test::ReadBytes(target), (std::vector<std::uint8_t>{9, 9}));
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"pack.utx"});
}

TEST(SafeSave, SavesThroughSymbolicLinksAndKeepsThem)
{
    // The game's Textures folder holds a link; the real file lives with the mod's other files.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link (in game/) -> what it points to
        bool targetExists;
    };
    const Case cases[] = {
        {"absolute link", {{"pack.utx", "@mod/pack.utx"}}, true},
        {"relative link", {{"pack.utx", "../mod/pack.utx"}}, true},
        {"link to a link", {{"pack.utx", "hop.utx"}, {"hop.utx", "../mod/pack.utx"}}, true},
        {"link to a missing file", {{"pack.utx", "../mod/pack.utx"}}, false},
    };
    if (!CanMakeLinks(TempDir()))
        GTEST_SKIP() << "this user may not make symbolic links";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::create_directories(dir / "game");
        fs::create_directories(dir / "mod");
        const fs::path real = dir / "mod" / "pack.utx";
        if (c.targetExists) {
            test::WriteBytes(real, {9, 9});
            // The owner may read and write and the group may only read, which differs from the
            // usual permissions of a new file. A save that did not carry them over would be caught
            // below.
            fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        }
        for (const auto& [link, to] : c.links) {
            // A leading '@' stands for the temporary folder, whose path is known only at run time:
            // "@mod/pack.utx" becomes an absolute path. Other texts are kept as they are, and the
            // system resolves them from the folder of the link, game/.
            const fs::path pointee = to[0] == '@' ? dir.path() / to.substr(1) : fs::path(to);
            fs::create_symlink(pointee, dir / "game" / link);
        }
        const fs::path target = dir / "game" / "pack.utx";
        // Read before the save, so that the link's own text can be compared afterwards; following
        // the link would not show whether it had been rewritten.
        const fs::path linkedTo = fs::read_symlink(target);

        const SaveStatus st = SaveAtomically(target, WriteThree);
        ASSERT_TRUE(st.ok) << st.message;
        EXPECT_TRUE(fs::is_symlink(target));
        EXPECT_EQ(fs::read_symlink(target), linkedTo);
        // The bytes arrive in the file at the end of the links. When that file was missing, the
        // save creates it there.
        EXPECT_EQ(test::ReadBytes(real), (std::vector<std::uint8_t>{1, 2, 3}));
        if (c.targetExists) {
            EXPECT_EQ(fs::status(real).permissions(),
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        }
        EXPECT_EQ(TempDir::Names(dir / "mod"), std::vector<std::string>{"pack.utx"});  // no temporary file left
        // Only the links are in game/, two for the link to a link and otherwise one, so no
        // temporary file was left beside them either.
        EXPECT_EQ(TempDir::Names(dir / "game").size(), c.links.size());
    }
}

TEST(SameFile, OneFileUnderEveryNameAndNoFileThatIsMissing)
{
    TempDir dir;
    fs::create_directories(dir / "sub");
    test::WriteBytes(dir / "sub" / "x.qfl", {1});
    test::WriteBytes(dir / "sub" / "y.qfl", {1});
    const fs::path x = dir / "sub" / "x.qfl";
    // Some file systems have no hard links. The expected answer for hard.qfl then turns to false,
    // because the name does not exist.
    std::error_code hardError;
    fs::create_hard_link(x, dir / "hard.qfl", hardError);
    const bool hard = !hardError;
    const bool links = CanMakeLinks(dir);
    if (links)
        fs::create_symlink(x, dir / "soft.utx");
    struct Case {
        fs::path other;
        bool same;
    };
    const Case cases[] = {
        {x, true},
        {dir / "sub" / "." / "x.qfl", true},
        {dir / "sub" / ".." / "sub" / "x.qfl", true},
        {dir / "hard.qfl", hard},
        {dir / "soft.utx", links},
        {dir / "sub" / "y.qfl", false},    // the same bytes, another file
        {dir / "sub" / "new.qfl", false},  // not made yet
        {dir / "sub", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other.string());
        EXPECT_EQ(SameFile(x, c.other), c.same);
        // The answer may not depend on which path comes first.
        EXPECT_EQ(SameFile(c.other, x), c.same);
    }
    // Relative to the working folder.
    const fs::path before = fs::current_path();
    // The working folder belongs to the whole process, so it is put back below. The checks in
    // between use EXPECT, because an ASSERT that failed would return before that.
    fs::current_path(dir / "sub");
    EXPECT_TRUE(SameFile("./x.qfl", x));
    EXPECT_TRUE(SameFile("../sub/x.qfl", "x.qfl"));
    fs::current_path(before);
    // A path that names no file is not even the same file as itself.
    EXPECT_FALSE(SameFile(dir / "missing", dir / "missing"));
}

TEST(SafeSave, ALoopOfLinksIsReportedAndLeftAlone)
{
    TempDir dir;
    if (!CanMakeLinks(dir))
        GTEST_SKIP() << "this user may not make symbolic links";
    fs::create_symlink("b.utx", dir / "a.utx");
    fs::create_symlink("a.utx", dir / "b.utx");
    const SaveStatus st = SaveAtomically(dir / "a.utx", WriteThree);
    EXPECT_FALSE(st.ok);
    // Searching backwards from position 0 can match only at the start, so this checks the
    // beginning of the message and leaves the system's own reason open.
    EXPECT_EQ(st.message.rfind("Cannot create file \"" + (dir / "a.utx").string() + "\". ", 0), 0u) << st.message;
    EXPECT_TRUE(fs::is_symlink(dir / "a.utx"));
    // Both links remain and nothing was added.
    EXPECT_EQ(dir.Files().size(), 2u);
}

#ifdef __linux__
// Root may write into a read-only folder. For the test's save only, this thread checks file access
// as an ordinary user ("nobody"), as a user who is not root would save.
class FileAccessAsNobody {
public:
    // setfsuid returns the previous id whether or not it succeeded, so its result says nothing
    // about the change just asked for. The second call passes an id that cannot be taken, and what
    // it returns is the id now in force.
    FileAccessAsNobody()
    {
        if (::geteuid() == 0) {
            ::setfsuid(kNobody);
            active_ = ::setfsuid(static_cast<uid_t>(-1)) == kNobody;  // asks without changing
        }
    }
    // Goes back to root only when the switch took effect; otherwise there is nothing to undo.
    ~FileAccessAsNobody()
    {
        if (active_)
            ::setfsuid(0);
    }
    // A copy would restore the identity a second time, possibly while the other object is still
    // meant to hold it.
    FileAccessAsNobody(const FileAccessAsNobody&) = delete;
    FileAccessAsNobody& operator=(const FileAccessAsNobody&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    bool active_ = false;
};
#else
struct FileAccessAsNobody {
    FileAccessAsNobody() {}  // nothing to change where no user may write into a read-only folder
};
#endif

TEST(SafeSave, AReadOnlyFolderCannotBeSavedIntoAndKeepsItsFile)
{
    TempDir dir;
    const fs::path folder = dir / "Textures";
    fs::create_directories(folder);
    const fs::path target = folder / "pack.utx";
    test::WriteBytes(target, {9, 9});
    // Others must be able to pass through the outer folder. Otherwise the lowered identity could
    // not reach Textures at all, and the refusal would have the wrong cause.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    // Declared outside the block so that the results are checked after the thread has its own
    // identity back.
    SaveStatus st;
    bool creationRefused = false;
    {
        const FileAccessAsNobody access;
        std::string reason;
        const fs::path probe = folder / "probe";
        // Tries whether creating a file really is refused. Where it is not, the save would succeed
        // and prove nothing, so the test is skipped below.
        creationRefused = OpenFileForWriting(probe, reason) == nullptr;
        if (creationRefused)
            st = SaveAtomically(target, WriteThree);
        else
            fs::remove(probe);
    }
    // Comes before the skip and the checks, so that the folder can be cleared up whichever way the
    // test ends.
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    if (!creationRefused)
        GTEST_SKIP() << "this user may create files in a read-only folder (root, and no other identity to take)";

    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.message, "Cannot create file \"" + target.string() + "\". Permission denied");
    EXPECT_EQ(test::ReadBytes(target), (std::vector<std::uint8_t>{9, 9}));
    EXPECT_EQ(TempDir::Names(folder), std::vector<std::string>{"pack.utx"});
}

TEST(MemoryStream, SeekBackOverwritesAndSeekPastTheEndFails)
{
    MemoryStream m;
    const std::uint8_t bytes[] = {1, 2, 3, 4};
    m.Write(bytes, 4);
    // Seeking back does not shorten the stream: the write replaces the byte at 1, and bytes 2 and
    // 3 keep their values.
    m.Seek(1);
    const std::uint8_t x = 9;
    m.Write(&x, 1);
    EXPECT_EQ(m.Bytes(), (std::vector<std::uint8_t>{1, 9, 3, 4}));
    EXPECT_EQ(m.Position(), 2);
    m.Seek(5);
    EXPECT_TRUE(m.Failed());
    m.Write(&x, 1);
    EXPECT_EQ(m.Size(), 4);  // a failed stream takes no more bytes
}

}  // namespace
}  // namespace qs
