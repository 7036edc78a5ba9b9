#include "io/SafeSave.h"
#include "support/FailingStream.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace qs {
namespace {

using test::TempDir;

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

    const SaveStatus onFolder = SaveAtomically(dir.path(), WriteThree);
    EXPECT_FALSE(onFolder.ok);
    EXPECT_NE(onFolder.message.find("Is a directory"), std::string::npos);
}

TEST(SafeSave, ARefusalWritesNothing)
{
    TempDir dir;
    const auto target = dir / "pack.utx";
    const SaveStatus st = SaveAtomically(target, [](ByteStream& out) {
        WriteThree(out);
        return std::string("Slot 2: no");
    });
    EXPECT_EQ(st.message, "Slot 2: no");
    EXPECT_TRUE(dir.Files().empty());
}

TEST(MemoryStream, SeekBackOverwritesAndSeekPastTheEndFails)
{
    MemoryStream m;
    const std::uint8_t bytes[] = {1, 2, 3, 4};
    m.Write(bytes, 4);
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
