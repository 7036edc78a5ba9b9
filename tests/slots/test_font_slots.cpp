#include "slots/FontListFile.h"
#include "slots/FontSlots.h"
#include "slots/SlotRules.h"
#include "support/FailingStream.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <numeric>

namespace qs {
namespace {

using test::TempDir;

TEST(FontSlot, FieldsSitAtTheirByteOffsetsLittleEndian)
{
    TFontSlot s;
    s.SetName("Ab");
    s.SetFontName("Xyz");
    s.SetFontSize(0x01020304);
    s.SetFontOffset(-2);
    s.SetFontSpace(3);
    s.SetImgWidth(256);
    s.SetImgHeight(128);
    s.SetImgOffset(32);
    const auto& b = s.Bytes();
    EXPECT_EQ(b[0], 2);
    EXPECT_EQ(b[1], 'A');
    EXPECT_EQ(b[2], 'b');
    EXPECT_EQ(b[81], 3);
    EXPECT_EQ(b[82], 'X');
    EXPECT_EQ((std::array<int, 4>{b[164], b[165], b[166], b[167]}), (std::array<int, 4>{4, 3, 2, 1}));
    EXPECT_EQ((std::array<int, 4>{b[168], b[169], b[170], b[171]}), (std::array<int, 4>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(b[176], 0);
    EXPECT_EQ(b[177], 1);
    EXPECT_EQ(b[184], 32);
    EXPECT_EQ(b[162], 0);
    EXPECT_EQ(b[163], 0);
}

TEST(FontSlot, StoringAShorterTextKeepsTheBytesAfterIt)
{
    TFontSlot s;
    s.SetFontName("Arial");
    s.SetFontName("Ta");
    EXPECT_EQ(s.FontName(), "Ta");
    EXPECT_EQ(s.Bytes()[81], 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&s.Bytes()[82]), 5), "Taial");
}

TEST(FontSlot, TextsAreCutTo80AndALengthByteAbove80ReadsAs80)
{
    TFontSlot s;
    s.SetName(std::string(100, 'n'));
    EXPECT_EQ(s.Name(), std::string(80, 'n'));
    EXPECT_EQ(RowForm(s)[0], std::string(80, 'n'));

    s.Bytes()[0] = 255;  // as a damaged file may hold it
    EXPECT_EQ(s.Name().size(), 80u);
    EXPECT_EQ(s.Bytes()[0], 255);  // the byte itself stays
    EXPECT_TRUE(s.Filled());
}

TEST(FontSlot, FilledLooksAtTheNameLengthAlone)
{
    TFontSlot s;
    s.SetFontName("Arial");
    s.SetFontSize(24);
    EXPECT_FALSE(s.Filled());
    EXPECT_EQ(RowForm(s), (std::array<std::string, 8>{"", "Arial", "24", "0", "0", "0", "0", "0"}));
    s.SetName("x");
    EXPECT_TRUE(s.Filled());
}

TEST(FontSlot, RowFormShowsSignedDecimal)
{
    TFontSlot s;
    s.SetFontOffset(-7);
    s.SetFontSpace(-100);
    s.SetImgWidth(INT32_MIN);
    const auto row = RowForm(s);
    EXPECT_EQ(row[2], "0");
    EXPECT_EQ(row[3], "-7");
    EXPECT_EQ(row[4], "-100");
    EXPECT_EQ(row[5], "-2147483648");
}

TEST(FontSlotTable, IsOneZeroBlockWithSlotKAtItsOffset)
{
    TFontSlotTable t;
    EXPECT_TRUE(std::all_of(t.Data(), t.Data() + TFontSlotTable::kBlockSize, [](std::uint8_t b) { return b == 0; }));
    t.Slot(2).SetName("two");
    t.Slot(50).SetImgOffset(7);
    EXPECT_EQ(t.Data()[188], 3);
    EXPECT_EQ(t.Data()[9212 + 184], 7);
}

// A table whose every byte differs, so that round trips show any byte out of place.
TFontSlotTable PatternTable()
{
    TFontSlotTable t;
    for (std::size_t i = 0; i < TFontSlotTable::kBlockSize; ++i)
        t.Data()[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return t;
}

TEST(FontListFile, RoundTripsEveryByte)
{
    TempDir dir;
    const TFontSlotTable saved = PatternTable();
    ASSERT_TRUE(SaveFontList(dir / "a.utfl", saved).ok);
    const auto bytes = test::ReadBytes(dir / "a.utfl");
    ASSERT_EQ(bytes.size(), 9400u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), saved.Data()));

    TFontSlotTable loaded;
    const LoadStatus st = LoadFontList(dir / "a.utfl", loaded);
    EXPECT_TRUE(st.ok);
    EXPECT_EQ(st.bytesRead, 9400u);
    EXPECT_TRUE(std::equal(loaded.Data(), loaded.Data() + 9400, saved.Data()));
}

TEST(FontListFile, ShortFilesReplaceWhatTheyHoldAndLongOnesAreReadTo9400)
{
    TempDir dir;
    const std::size_t sizes[] = {0, 1, 187, 188, 9399, 9400, 20000};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> file(size);
        std::iota(file.begin(), file.end(), std::uint8_t{1});
        test::WriteBytes(dir / "f.utfl", file);

        TFontSlotTable t = PatternTable();
        const TFontSlotTable before = t;
        const LoadStatus st = LoadFontList(dir / "f.utfl", t);
        ASSERT_TRUE(st.ok);
        const std::size_t n = std::min<std::size_t>(size, 9400);
        EXPECT_EQ(st.bytesRead, n);
        EXPECT_TRUE(std::equal(t.Data(), t.Data() + n, file.begin()));
        EXPECT_TRUE(std::equal(t.Data() + n, t.Data() + 9400, before.Data() + n));
    }
}

TEST(FontListFile, AnUnreadableFileChangesNothing)
{
    TempDir dir;
    TFontSlotTable t = PatternTable();
    const TFontSlotTable before = t;
    for (const auto& path : {dir / "missing.utfl", dir.path()}) {
        const LoadStatus st = LoadFontList(path, t);
        EXPECT_FALSE(st.ok);
        EXPECT_NE(st.message.find("Cannot open file \""), std::string::npos) << st.message;
        EXPECT_TRUE(std::equal(t.Data(), t.Data() + 9400, before.Data()));
    }
}

TEST(FontListFile, AFailedSaveKeepsTheEarlierList)
{
    TempDir dir;
    const auto target = dir / "keep.utfl";
    ASSERT_TRUE(SaveFontList(target, PatternTable()).ok);
    const auto before = test::ReadBytes(target);

    const SaveStatus st = SaveFontList(target, TFontSlotTable{}, test::FailingOpener(1));
    EXPECT_EQ(st.message, "Stream write error");
    EXPECT_EQ(test::ReadBytes(target), before);
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"keep.utfl"});
}

TEST(SlotRules, SizeIndexAndSpinnerValues)
{
    EXPECT_EQ(SizeIndex(32), 0);
    EXPECT_EQ(SizeIndex(64), 1);
    EXPECT_EQ(SizeIndex(128), 2);
    EXPECT_EQ(SizeIndex(256), 3);
    EXPECT_EQ(SizeIndex(100), 3);
    EXPECT_EQ(SizeIndex(0), 3);

    struct Case { std::int32_t stored; SpinRange range; std::int32_t shown; };
    const Case cases[] = {
        {24, kFontSizeRange, 24},       {5, kFontSizeRange, 10},          {0, kFontSizeRange, 10},
        {-5, kFontSizeRange, 10},       {65536 + 20, kFontSizeRange, 20},  {INT32_MAX, kFontSizeRange, 10},
        {-100, kFontOffsetRange, -100}, {-101, kFontOffsetRange, -100},    {32767, kFontSpaceRange, 100},
        {0, kLineStepRange, 16},        {-100, kLineStepRange, 16},        {200, kLineStepRange, 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpinnerValue(c.stored, c.range), c.shown) << c.stored;
}

TEST(SlotRules, SelectionClampsToTheControlsAndKeepsUsablePageSizes)
{
    TFontSlot stored;
    stored.SetName("Big");
    stored.SetFontName("liberation sans");
    stored.SetFontSize(0);
    stored.SetFontOffset(500);
    stored.SetFontSpace(-3);
    stored.SetImgWidth(100);
    stored.SetImgHeight(64);
    stored.SetImgOffset(0);

    const TFontSlot s = SlotAsSelected(stored, "Liberation Sans", "Arial");
    EXPECT_EQ(RowForm(s), (std::array<std::string, 8>{"Big", "Liberation Sans", "10", "100", "-3", "100", "64", "16"}));

    stored.SetImgHeight(0);  // no pixels: the preview keeps its size
    const TFontSlot t = SlotAsSelected(stored, "", "DejaVu Sans", 128, 32);
    EXPECT_EQ(t.FontName(), "DejaVu Sans");
    EXPECT_EQ(t.ImgWidth(), 128);
    EXPECT_EQ(t.ImgHeight(), 32);
}

}  // namespace
}  // namespace qs
