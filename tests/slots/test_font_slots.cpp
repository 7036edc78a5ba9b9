/*
 * Pins down the 188-byte slot record, the 50-slot table made of it, the .utfl file that holds the
 * table's 9400 bytes, and the rules that turn stored values into shown and drawn ones. Slot tests
 * write through the setters and check raw bytes or the text row. File tests compare whole blocks
 * and check that a failed load or save changes nothing. Rule tests pass out-of-range values
 * through SlotAsDrawn and check that ApplyEdits carries back only real edits.
 */
#include "io/SafeSave.h"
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

// The layout is a length byte and 80 text bytes for the name at 0, the same for the face at 81,
// two bytes that stay 0 at 162 and 163, then the numbers from 164 on. Saved lists hold these bytes
// as they are, so moving a field would misread existing files.
TEST(FontSlot, FieldsSitAtTheirByteOffsetsLittleEndian)
{
    FontSlot s;
    s.SetName("Ab");
    s.SetFaceName("Xyz");
    s.SetPointSize(0x01020304);
    s.SetOffset(-2);
    s.SetSpacing(3);
    s.SetPageWidth(256);
    s.SetPageHeight(128);
    s.SetLineStep(32);
    const auto& b = s.Bytes();
    EXPECT_EQ(b[0], 2);
    EXPECT_EQ(b[1], 'A');
    EXPECT_EQ(b[2], 'b');
    EXPECT_EQ(b[81], 3);
    EXPECT_EQ(b[82], 'X');
    // 0x01020304 has a different value in each byte, so 4, 3, 2, 1 proves that the lowest byte
    // comes first.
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
    FontSlot s;
    s.SetFaceName("Arial");
    // Only the length byte and the first two characters are rewritten, so "Arial" becomes "Taial"
    // in memory while FaceName stops after two.
    s.SetFaceName("Ta");
    EXPECT_EQ(s.FaceName(), "Ta");
    EXPECT_EQ(s.Bytes()[81], 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&s.Bytes()[82]), 5), "Taial");
}

TEST(FontSlot, TextsAreCutTo80AndALengthByteAbove80ReadsAs80)
{
    FontSlot s;
    s.SetName(std::string(100, 'n'));
    EXPECT_EQ(s.Name(), std::string(80, 'n'));
    EXPECT_EQ(RowForm(s)[0], std::string(80, 'n'));

    s.Bytes()[0] = 255;  // as a damaged file may hold it
    // Reading caps the length at 80, which keeps the name inside its own field instead of running
    // on into the face name at 81.
    EXPECT_EQ(s.Name().size(), 80u);
    EXPECT_EQ(s.Bytes()[0], 255);  // the byte itself stays
    EXPECT_TRUE(s.Filled());
}

TEST(FontSlot, FilledLooksAtTheNameLengthAlone)
{
    FontSlot s;
    s.SetFaceName("Arial");
    s.SetPointSize(24);
    EXPECT_FALSE(s.Filled());
    EXPECT_EQ(RowForm(s), (std::array<std::string, 8>{"", "Arial", "24", "0", "0", "0", "0", "0"}));
    s.SetName("x");
    EXPECT_TRUE(s.Filled());
}

TEST(FontSlot, RowFormShowsSignedDecimal)
{
    FontSlot s;
    s.SetOffset(-7);
    s.SetSpacing(-100);
    s.SetPageWidth(INT32_MIN);
    const auto row = RowForm(s);
    EXPECT_EQ(row[2], "0");
    EXPECT_EQ(row[3], "-7");
    EXPECT_EQ(row[4], "-100");
    EXPECT_EQ(row[5], "-2147483648");
}

TEST(FontSlotTable, IsOneZeroBlockWithSlotKAtItsOffset)
{
    SlotTable t;
    EXPECT_TRUE(std::all_of(t.Data(), t.Data() + SlotTable::kBlockSize, [](std::uint8_t b) { return b == 0; }));
    t.Slot(2).SetName("two");
    t.Slot(50).SetLineStep(7);
    // Slots count from 1, so slot k starts at (k - 1) * 188: slot 2 at 188, where its name length
    // 3 sits, and slot 50 at 49 * 188 = 9212.
    EXPECT_EQ(t.Data()[188], 3);
    EXPECT_EQ(t.Data()[9212 + 184], 7);
}

// A table whose every byte differs, so that round trips show any byte out of place.
SlotTable PatternTable()
{
    SlotTable t;
    // 7 is odd, so the values pass through all 256 before repeating. No two slots start alike
    // either, since 188 * 7 * n is not a multiple of 256 for n from 1 to 49.
    for (std::size_t i = 0; i < SlotTable::kBlockSize; ++i)
        t.Data()[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return t;
}

TEST(FontListFile, RoundTripsEveryByte)
{
    TempDir dir;
    const SlotTable saved = PatternTable();
    ASSERT_TRUE(SaveFontList(dir / "a.utfl", saved).ok);
    const auto bytes = test::ReadBytes(dir / "a.utfl");
    ASSERT_EQ(bytes.size(), 9400u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), saved.Data()));

    SlotTable loaded;
    const LoadStatus st = LoadFontList(dir / "a.utfl", loaded);
    EXPECT_TRUE(st.ok);
    EXPECT_EQ(st.bytesRead, 9400u);
    EXPECT_TRUE(std::equal(loaded.Data(), loaded.Data() + 9400, saved.Data()));
}

TEST(FontListFile, AUtflOfAnyOtherSizeIsRefusedNamingItsSize)
{
    // A damaged list is not an empty or a part-filled one: whatever it would fill, nothing is read.
    TempDir dir;
    // The sizes cover an empty file, a single byte, one slot (188) and one byte less, a byte
    // either side of a whole list, and two lists end to end (18800).
    const std::size_t sizes[] = {0, 1, 187, 188, 9399, 9401, 18800, 20000};
    for (std::size_t size : sizes) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> file(size);
        std::iota(file.begin(), file.end(), std::uint8_t{1});
        test::WriteBytes(dir / "f.utfl", file);
        const std::string says = DisplayPath(dir / "f.utfl") + ": is " + std::to_string(size) +
                                 (size == 1 ? " byte" : " bytes") + "; a .utfl font list is 9400 bytes";
        for (const bool any : {false, true}) {
            SlotTable t = PatternTable();
            // Options lie outside the 9400-byte block, so they need a mark of their own to show
            // that a refused load leaves them alone.
            t.Options(3).outline = 2;
            const LoadStatus st = any ? LoadAnyFontList(dir / "f.utfl", t) : LoadFontList(dir / "f.utfl", t);
            EXPECT_FALSE(st.ok);
            EXPECT_EQ(st.bytesRead, 0u);
            EXPECT_EQ(st.message.rfind(says, 0), 0u) << st.message;
            EXPECT_TRUE(std::equal(t.Data(), t.Data() + 9400, PatternTable().Data()));
            EXPECT_EQ(t.Options(3).outline, 2);
        }
    }
}

TEST(FontListFile, AnUnreadableFileChangesNothing)
{
    TempDir dir;
    SlotTable t = PatternTable();
    const SlotTable before = t;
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

    // The first write call fails, so nothing of the empty table reaches the disk; the folder
    // listing then shows that no partial file stays beside the target.
    const SaveStatus st = SaveFontList(target, SlotTable{}, test::FailingOpener(1));
    EXPECT_EQ(st.message, "Stream write error");
    EXPECT_EQ(test::ReadBytes(target), before);
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"keep.utfl"});
}

TEST(SlotRules, SizeIndexAndSpinnerValues)
{
    // Index n stands for 32 << n, so 2048 is 6; a size that is not in the list gives 3, the index
    // of 256.
    EXPECT_EQ(SizeIndex(32), 0);
    EXPECT_EQ(SizeIndex(64), 1);
    EXPECT_EQ(SizeIndex(128), 2);
    EXPECT_EQ(SizeIndex(256), 3);
    EXPECT_EQ(SizeIndex(512), 4);
    EXPECT_EQ(SizeIndex(1024), 5);
    EXPECT_EQ(SizeIndex(2048), 6);
    EXPECT_EQ(SizeIndex(100), 3);
    EXPECT_EQ(SizeIndex(0), 3);
    EXPECT_EQ(SizeIndex(4096), 3);
    EXPECT_EQ(SizeIndex(1024, FontListFormat::Qfl), 5);
    EXPECT_EQ(SizeIndex(1024, FontListFormat::Utfl), 3);  // a .utfl list's lists show 256
    EXPECT_EQ(SizeIndex(128, FontListFormat::Utfl), 2);

    struct Case { std::int32_t stored; SpinRange range; std::int32_t shown; };
    // The shown values follow from taking the low 16 bits as a signed number and then clamping to
    // the range. 65536 + 20 leaves 20, while INT32_MAX leaves -1 and so ends at the lower bound
    // 10, not at the upper one.
    const Case cases[] = {
        {24, kPointSizeRange, 24},       {5, kPointSizeRange, 10},          {0, kPointSizeRange, 10},
        {-5, kPointSizeRange, 10},       {65536 + 20, kPointSizeRange, 20},  {INT32_MAX, kPointSizeRange, 10},
        {-100, kOffsetRange, -100}, {-101, kOffsetRange, -100},    {32767, kSpacingRange, 100},
        {0, kLineStepRange, 16},        {-100, kLineStepRange, 16},        {200, kLineStepRange, 128},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpinnerValue(c.stored, c.range), c.shown) << c.stored;
}

TEST(SlotRules, DrawnWithinTheControlsAndKeepsUsablePageSizes)
{
    FontSlot stored;
    stored.SetName("Big");
    stored.SetFaceName("liberation sans");
    stored.SetPointSize(0);
    stored.SetOffset(500);
    stored.SetSpacing(-3);
    stored.SetPageWidth(100);
    stored.SetPageHeight(64);
    stored.SetLineStep(0);

    // The face takes the spelling passed in, size 0 rises to 10, offset 500 falls to 100 and line
    // step 0 rises to 16. Width 100 stays, although SizeIndex has no entry for it.
    const FontSlot s = SlotAsDrawn(stored, "Liberation Sans");
    EXPECT_EQ(RowForm(s), (std::array<std::string, 8>{"Big", "Liberation Sans", "10", "100", "-3", "100", "64", "16"}));

    // Every line step a list holds (16..256) is drawn as stored, whatever the slot's options.
    for (std::int32_t step : {129, 200, 256}) {
        stored.SetLineStep(step);
        EXPECT_EQ(SlotAsDrawn(stored, "Liberation Sans").LineStep(), step);
    }
    stored.SetLineStep(257);
    EXPECT_EQ(SlotAsDrawn(stored, "Liberation Sans").LineStep(), 256);

    // A .qfl list draws sizes up to 200 and line steps up to the page height; a .utfl list draws
    // them as its spinners show them.
    struct Drawn {
        std::int32_t size, height, line;
        FontListFormat list;
        std::int32_t drawnSize, drawnLine;
    };
    const Drawn drawn[] = {
        {150, 1024, 700, FontListFormat::Utfl, 100, 256}, {150, 1024, 700, FontListFormat::Qfl, 150, 700},
        {201, 1024, 1025, FontListFormat::Qfl, 200, 1024}, {100, 256, 300, FontListFormat::Qfl, 100, 256},
        {24, 2048, 2048, FontListFormat::Qfl, 24, 2048},
    };
    for (const Drawn& d : drawn) {
        FontSlot big = stored;
        big.SetPointSize(d.size);
        big.SetPageWidth(512);
        big.SetPageHeight(d.height);
        big.SetLineStep(d.line);
        const FontSlot b = SlotAsDrawn(big, "Liberation Sans", 256, 256, d.list);
        EXPECT_EQ(b.PointSize(), d.drawnSize) << d.size;
        EXPECT_EQ(b.LineStep(), d.drawnLine) << d.line;
        EXPECT_EQ(b.PageHeight(), d.height);
    }

    stored.SetPageHeight(0);  // no pixels: the preview keeps its size
    // One page side of 0 makes both sides come from the preview: the stored width 100 gives way to
    // 128 as well.
    const FontSlot t = SlotAsDrawn(stored, "No Such Face", 128, 32);
    EXPECT_EQ(t.FaceName(), "No Such Face");
    EXPECT_EQ(t.PageWidth(), 128);
    EXPECT_EQ(t.PageHeight(), 32);
}

TEST(SlotRules, EditsReachTheSlotOnlyWhereTheControlsChanged)
{
    // A slot whose stored values the controls can only show in their own ranges.
    FontSlot stored;
    stored.SetName("Odd");
    stored.SetFaceName("Tahoma");
    stored.SetPointSize(5);
    stored.SetOffset(300);
    stored.SetSpacing(3);
    stored.SetPageWidth(100);
    stored.SetPageHeight(0);
    stored.SetLineStep(200);
    stored.Bytes()[186] = 0x5A;  // a byte that carries no meaning

    // Point size 5 shows as 10 and offset 300 as 100, so shown already differs from stored before
    // any edit.
    FontSlot shown = SlotAsDrawn(stored, "Tahoma");
    FontSlot edited = shown;
    edited.SetSpacing(4);

    FontSlot slot = stored;
    // ApplyEdits works from the difference between shown and edited. Copying edited whole would
    // turn the stored size 5 into 10 and the offset 300 into 100, though only the spacing was
    // edited.
    ApplyEdits(slot, shown, edited);
    FontSlot expected = stored;
    expected.SetSpacing(4);
    EXPECT_EQ(slot.Bytes(), expected.Bytes());

    // Nothing changed in the controls: nothing changes in the slot.
    slot = stored;
    ApplyEdits(slot, shown, shown);
    EXPECT_EQ(slot.Bytes(), stored.Bytes());
}

}  // namespace
}  // namespace qs
