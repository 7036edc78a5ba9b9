// The save of a whole package: layout, header, names and exports for the filled slots, the GUID,
// the reselection of the current slot, refusals and failed writes. Every package written here is
// read back with the package reader.

#include "glyphs/GlyphRenderer.h"
#include "package/Objects.h"
#include "package/PackageFormat.h"
#include "package/Primitives.h"
#include "package/Tables.h"
#include "PackageTestSupport.h"
#include "support/FailingStream.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace qs {
namespace {

using test::Bytes;
using test::Hex;
using test::HexOf;
using test::Int32At;
using test::ReadBack;
using test::SaveFixture;
using test::Slice;
using test::TempDir;
using test::Written;

// The parts add up to the size in the name: 64 header bytes, 205 of names, 1027 of palette, 42 of
// imports and 15 for the single export make 1353.
TEST(Assembly, WithNoFilledSlotThePackageIs1353Bytes)
{
    TempDir dir;
    SaveFixture f;
    const auto target = dir / "FontPack.utx";
    ASSERT_TRUE(f.Save(target).ok);
    const Bytes file = test::ReadBytes(target);
    ASSERT_EQ(file.size(), 1353u);

    // All numbers are little-endian. The count of 0x11 = 17 names at 0x40 = 64 is followed by 1
    // export at 0x53A = 1338 and 6 imports at 0x510 = 1296, then the 16 GUID bytes, and last the
    // one generation with 1 export and 6 names.
    EXPECT_EQ(HexOf(Slice(file, 0, 64)),
              "C1 83 2A 9E 44 00 00 00 01 00 00 00 11 00 00 00 40 00 00 00 01 00 00 00 3A 05 00 00 06 00 00 00 "
              "10 05 00 00 00 0E 6F 41 89 03 00 00 44 33 22 11 DD CC BB AA 01 00 00 00 01 00 00 00 06 00 00 00");
    NameTable base;
    AddBaseNames(base);
    MemoryStream names;
    // The names are written behind 16 bytes taken from the file, so the same table starts at 16 in
    // this stream and at 64 in the package.
    names.Write(file.data(), 16);
    WriteNameTable(names, base);
    EXPECT_EQ(Slice(file, 64, 205), Slice(names.Bytes(), 16, 205));
    EXPECT_EQ(Slice(file, 269, 1027), Written(WritePalette));
    EXPECT_EQ(Slice(file, 1296, 42), Bytes(ImportTable.begin(), ImportTable.end()));
    EXPECT_EQ(HexOf(Slice(file, 1338, 15)), "84 00 00 00 00 00 10 04 00 0F 00 43 10 4D 04");

    const auto r = ReadBack(file);
    EXPECT_EQ(r.package.exports.size(), 1u);
    EXPECT_EQ(r.package.palettes.size(), 1u);
    EXPECT_TRUE(r.package.fonts.empty());
}

// Pins absolute positions for one slot with four 256 x 256 pages, so a change in the size of any
// part shows up as a shifted offset.
TEST(Assembly, OneSlotNamedUnrealFontLandsWhereTheLayoutSays)
{
    TempDir dir;
    SaveFixture f;
    f.table.Slot(1) = test::MakeSlot("UnrealFont");
    const auto target = dir / "FontPack.utx";
    ASSERT_TRUE(f.Save(target).ok);
    const Bytes file = test::ReadBytes(target);

    // From byte 12: 0x16 = 22 names at 64, 7 exports at 0x416A5 = 267941, and 6 imports at 0x4167B
    // = 267899.
    EXPECT_EQ(HexOf(Slice(file, 12, 24)),
              "16 00 00 00 40 00 00 00 07 00 00 00 A5 16 04 00 06 00 00 00 7B 16 04 00");
    EXPECT_EQ(file.size(), 267941u + 111u);
    // 0x115A5 is 71077, more than the 65604 bytes of the texture's own body. The value is
    // therefore a position in the file, ten bytes before the body ends at 71087.
    EXPECT_EQ(HexOf(Slice(file, 5483 + 51, 4)), "A5 15 01 00");

    const auto r = ReadBack(file);
    const Package& pkg = r.package;
    ASSERT_EQ(pkg.names.size(), 22u);
    // Index 17 is the first name after the 17 base names, and it starts where their 205 bytes end.
    EXPECT_EQ(pkg.names[17].offset, 64 + 205);
    // In order: palette, group, font and four textures. The five slot names take 16 + 4 * 14 = 72
    // bytes, so the first body starts at 269 + 72 = 341. Each further offset is the one before
    // plus its size, and 202295 + 65604 = 267899 is where the imports begin.
    struct Where {
        std::int32_t offset, size;
    } expected[] = {{341, 1027}, {1368, 1}, {1369, 4114}, {5483, 65604}, {71087, 65604}, {136691, 65604}, {202295, 65604}};
    ASSERT_EQ(pkg.exports.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(pkg.exports[i].serialOffset, expected[i].offset) << "export " << i + 1;
        EXPECT_EQ(pkg.exports[i].serialSize, expected[i].size) << "export " << i + 1;
    }
    EXPECT_EQ(pkg.header.importOffset, 267899);
    EXPECT_EQ(pkg.header.exportOffset, 267941);
}

struct LayoutCase {
    const char* label;
    std::vector<int> filled;
};

TEST(Assembly, NamesExportsAndBodiesFollowTheFilledSlots)
{
    const LayoutCase cases[] = {
        {"no slot", {}},
        {"slot 1", {1}},
        {"slots 1 and 3", {1, 3}},
        {"slots 2, 7 and 50", {2, 7, 50}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        SaveFixture f;
        for (int slot : c.filled) {
            // Page sizes vary with the slot so that each texture shows it is its own slot's.
            const int w = 32 << (slot % 4), h = 32 << ((slot / 4) % 4);
            // The name holds a byte above 0x7F, which has to come back from the package unchanged.
            // The line step differs from slot to slot too, so the rectangles would not match
            // another slot's.
            f.table.Slot(slot) = test::MakeSlot("Font\xE9" + std::to_string(slot), w, h, 16 + slot % 20);
        }
        f.table.Slot(4).SetPointSize(40);  // an empty slot with other fields set is left out
        const auto target = dir / "pack.utx";
        // The current slot is the empty slot 4, so its reselection after the save must not add
        // anything to the package.
        ASSERT_TRUE(f.Save(target, 4).ok);
        const Bytes file = test::ReadBytes(target);
        const auto r = ReadBack(file);
        const Package& pkg = r.package;
        const std::size_t n = c.filled.size();

        // Each filled slot adds five names, its own and four for the textures, and six exports: a
        // group, a font and four textures. Slots 2, 7 and 50 thus give 17 + 15 = 32 names and 1 +
        // 18 = 19 exports.
        ASSERT_EQ(pkg.names.size(), 17 + 5 * n);
        ASSERT_EQ(pkg.exports.size(), 1 + 6 * n);
        EXPECT_EQ(pkg.header.exportCount, static_cast<std::int32_t>(1 + 6 * n));
        ASSERT_EQ(pkg.header.generations.size(), 1u);
        EXPECT_EQ(pkg.header.generations[0].exportCount, static_cast<std::int32_t>(1 + 6 * n));
        // The generation's export count grows with the slots, but its name count stays 6 however
        // many names the table holds.
        EXPECT_EQ(pkg.header.generations[0].nameCount, 6);
        EXPECT_EQ(HexOf(Slice(file, 60, 4)), "06 00 00 00");

        for (std::size_t i = 0; i < pkg.exports.size(); ++i) {
            const PackageExport& e = pkg.exports[i];
            EXPECT_EQ(e.flags, kExportFlags);
            EXPECT_EQ(e.superIndex, 0);
            if (i > 0) {
                EXPECT_EQ(e.serialOffset, pkg.exports[i - 1].serialOffset + pkg.exports[i - 1].serialSize)
                    << "bodies follow one another";
            }
        }
        // The first body follows the last name directly. That name takes a length byte, its text,
        // a closing zero and four bytes of flags; for "Texture3" this is 1 + 8 + 1 + 4 = 14.
        const PackageName& lastName = pkg.names.back();  // short names: a one-byte length
        EXPECT_EQ(pkg.exports[0].serialOffset,
                  lastName.offset + 1 + static_cast<std::int64_t>(lastName.text.size()) + 1 + 4);
        const PackageExport& last = pkg.exports.back();
        EXPECT_EQ(pkg.header.importOffset, last.serialOffset + last.serialSize);
        EXPECT_EQ(pkg.header.exportOffset, pkg.header.importOffset + 42);

        // `k` counts the filled slots from 0 while `slot` is the number in the table. For slots 2,
        // 7 and 50 the names start at 17, 22 and 27: positions follow the order of the filled
        // slots, not their numbers.
        for (std::size_t k = 0; k < n; ++k) {
            SCOPED_TRACE("filled slot " + std::to_string(k));
            const int slot = c.filled[k];
            const auto nameIndex = static_cast<std::int32_t>(17 + 5 * k);
            EXPECT_EQ(pkg.Name(nameIndex), "Font\xE9" + std::to_string(slot));
            // Texture numbers run on from slot to slot: the second filled slot has Texture4 to
            // Texture7.
            for (int p = 0; p < 4; ++p)
                EXPECT_EQ(pkg.Name(nameIndex + 1 + p), "Texture" + std::to_string(4 * k + static_cast<std::size_t>(p)));
            for (std::int32_t i = 0; i < 5; ++i)
                EXPECT_EQ(pkg.names[static_cast<std::size_t>(nameIndex + i)].flags, kObjectNameFlags);

            // References count exports from 1, and the palette is export 1, so the groups are
            // exports 2, 8 and 14. The vector counts from 0, which is why the group is read at
            // `group - 1` and the font, export `group + 1`, at `group`.
            const auto group = static_cast<std::int32_t>(2 + 6 * k);
            const PackageExport& g = pkg.exports[static_cast<std::size_t>(group - 1)];
            EXPECT_EQ(g.classIndex, kRefPackageClass);
            // Group and font carry the same name and both stand at the top level, so only the
            // class tells them apart.
            EXPECT_EQ(g.objectName, nameIndex);
            EXPECT_EQ(g.package, 0);
            EXPECT_EQ(g.serialSize, 1);
            const PackageExport& font = pkg.exports[static_cast<std::size_t>(group)];
            EXPECT_EQ(font.classIndex, kRefFontClass);
            EXPECT_EQ(font.objectName, nameIndex);
            EXPECT_EQ(font.package, 0);

            // Render the slot again on its own: the package holds exactly its pages and rectangles.
            GameFont alone;
            GrayBitmap preview;
            GrayPalette palette;
            // A GameFont needs its starting pages before it is rendered into; the preview and
            // palette are filled only because the call asks for them.
            InitGameFont(alone, preview, palette);
            RenderGlyphPages(alone, f.table.Slot(slot), f.raster);
            // Looked up by export number, so the check does not depend on the order in which the
            // reader lists the fonts.
            const FontObject* fo = nullptr;
            for (const FontObject& x : pkg.fonts)
                if (x.exportIndex == group + 1)
                    fo = &x;
            ASSERT_NE(fo, nullptr);
            ASSERT_EQ(fo->pages.size(), 4u);
            EXPECT_EQ(fo->charactersPerPage, 64);
            for (int p = 0; p < 4; ++p) {
                const auto texture = group + 2 + p;
                const PackageExport& t = pkg.exports[static_cast<std::size_t>(texture - 1)];
                EXPECT_EQ(t.classIndex, kRefTextureClass);
                EXPECT_EQ(t.objectName, nameIndex + 1 + p);
                // The textures lie inside the group and not at the top level, which gives them the
                // path of slot name, dot and texture name.
                EXPECT_EQ(t.package, group);
                EXPECT_EQ(fo->pages[static_cast<std::size_t>(p)].textureRef, texture);
                EXPECT_EQ(pkg.ObjectPath(texture), "Font\xE9" + std::to_string(slot) + ".Texture" +
                                                        std::to_string(4 * k + static_cast<std::size_t>(p)));
                const FontPage& page = alone.pages[static_cast<std::size_t>(p)];
                // A page's rectangle array has more than 64 entries; only the first 64 belong to
                // this page and are stored.
                EXPECT_EQ(fo->pages[static_cast<std::size_t>(p)].chars,
                          std::vector<GlyphRect>(page.glyphs.begin(), page.glyphs.begin() + 64));
                const TextureObject* to = pkg.TextureAt(texture);
                ASSERT_NE(to, nullptr);
                ASSERT_EQ(to->mips.size(), 1u);
                // The textures of all slots share the one palette that is export 1.
                EXPECT_EQ(to->paletteRef, kPaletteExport);
                EXPECT_EQ(to->mips[0].uSize, page.bitmap.Width());
                EXPECT_EQ(to->mips[0].vSize, page.bitmap.Height());
                EXPECT_EQ(to->mips[0].pixels, page.bitmap.Pixels());
            }
        }
    }
}

// `selections` lists the slot numbers the save must ask for, in order, with the reselection of
// `current` at the end.
struct SelectionCase {
    const char* label;
    std::vector<int> filled;
    int current;
    bool folderExists;
    std::vector<int> selections;
};

TEST(Assembly, EachFilledSlotIsSelectedThenTheCurrentOneAgainAfterTheFileIsWritten)
{
    const SelectionCase cases[] = {
        {"current slot filled", {2, 4}, 4, true, {2, 4, 4}},
        {"current slot empty", {2, 4}, 7, true, {2, 4, 7}},
        {"no filled slot", {}, 3, true, {3}},
        {"file cannot be created", {2, 4}, 7, false, {}},  // said before anything is rendered
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        SaveFixture f;
        for (int slot : c.filled)
            f.table.Slot(slot) = test::MakeSlot("S" + std::to_string(slot), 32, 32);
        const auto target = c.folderExists ? dir / "pack.utx" : dir / "missing" / "pack.utx";
        const SaveStatus st = f.Save(target, c.current);
        EXPECT_EQ(st.ok, c.folderExists) << st.message;
        // A current slot that is filled appears twice, once for its pages and once to bring it
        // back, and an empty one is still asked for at the end. When the file cannot be created
        // the list stays empty.
        EXPECT_EQ(f.selected, c.selections);
        if (st.ok)
            ReadBack(test::ReadBytes(target));
    }
}

TEST(Assembly, ThePagesKeepTheTextureReferencesOfTheLastSlot)
{
    TempDir dir;
    SaveFixture f;
    f.table.Slot(1) = test::MakeSlot("A", 32, 32);
    f.table.Slot(2) = test::MakeSlot("B", 32, 32);
    ASSERT_TRUE(f.Save(dir / "pack.utx", 3).ok);
    // Slot 2 is the second filled slot: its group is export 8, its font 9 and its textures 10 to
    // 13. Reselecting slot 3 renders new pages but leaves these references standing.
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(f.font->pages[static_cast<std::size_t>(p)].textureRef, 10 + p);
}

TEST(Assembly, TheGuidIsTheClockInMillisecondsAndTwoRandomValues)
{
    struct Case {
        double day;
        const char* bytes;
    } cases[] = {
        {test::kFixedDay, "00 0E 6F 41 89 03 00 00"},
        {0.0, "00 00 00 00 00 00 00 00"},
        {36526.25, "00 1F 64 C8 DE 02 00 00"},
        {-1.25, "00 0D 90 F9 FF FF FF FF"},  // truncated toward zero
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the last eight bytes always come from the generator's first
        // two values.
        const auto random = test::FixedRandom();
        const Bytes guid = Written([&](ByteStream& s) { WriteGuid(s, [&] { return c.day; }, random); });
        EXPECT_EQ(HexOf(guid), std::string(c.bytes) + " 44 33 22 11 DD CC BB AA");
    }
}

TEST(Assembly, LocalDayCountIsTheLocalDateAndTime)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
    // Reads the local fields as if they were UTC; the difference from the true time is the local
    // offset in seconds.
    const std::time_t offset = _mkgmtime(&local) - now;
#else
    localtime_r(&now, &local);
    const std::time_t offset = local.tm_gmtoff;
#endif
    // Day 25569 is 1 January 1970, and the time of day is the fraction, so noon ends in .5.
    const double days = 25569.0 + static_cast<double>(now + offset) / 86400.0;
    // The clock is read once here and once inside LocalDayCount, so the two values may lie
    // slightly apart.
    EXPECT_NEAR(LocalDayCount(), days, 60.0 / 86400.0);  // the same minute, give or take
}

TEST(Assembly, ANameOver63CharactersRefusesTheSaveBeforeAnythingHappens)
{
    struct Case {
        std::size_t length;
        bool saved;
    } cases[] = {{16, true}, {62, true}, {63, true}, {64, false}, {80, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        TempDir dir;
        const auto target = dir / "pack.utx";
        test::WriteBytes(target, {1, 2, 3});
        SaveFixture f;
        f.table.Slot(2) = test::MakeSlot("B", 32, 32);
        // The long name sits in the second filled slot, behind a good one. A check made slot by
        // slot while writing would already have rendered slot 2 when it got here.
        f.table.Slot(5) = test::MakeSlot(std::string(c.length, 'n'), 32, 32);
        const SaveStatus st = f.Save(target, 2);
        ASSERT_EQ(st.ok, c.saved) << st.message;
        if (c.saved) {
            const auto r = ReadBack(test::ReadBytes(target));
            // Index 22 is 17 + 5, the name of the second filled slot. A length of 63 must still
            // come back whole.
            EXPECT_EQ(r.package.Name(22), std::string(c.length, 'n'));
            continue;
        }
        EXPECT_EQ(st.message, "Slot 5: the name is " + std::to_string(c.length) +
                                  " characters long; the game cannot hold names over 63 characters");
        // The refusal comes before slot 2 is selected, so the font keeps what it held.
        EXPECT_TRUE(f.selected.empty()) << "nothing was rendered";
        EXPECT_EQ(test::ReadBytes(target), (Bytes{1, 2, 3}));
        EXPECT_EQ(dir.Files(), std::vector<std::string>{"pack.utx"});
    }
}

// The selection step sends 100, 300 and 40 to the list's 256, so texture and page differ in size.
// With 300 x 40 the columns from 256 on are cut and the rows from 40 on are black.
TEST(Assembly, APageOfAnotherSizeThanItsTextureIsCroppedOrPadded)
{
    struct Case {
        int width, height;  // stored page size; the selectors give 256 for sizes they do not list
    } cases[] = {{100, 100}, {300, 40}, {256, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        TempDir dir;
        SaveFixture f;
        f.table.Slot(1) = test::MakeSlot("Odd", c.width, c.height, 20);
        ASSERT_TRUE(f.Save(dir / "pack.utx", 1).ok);
        const auto r = ReadBack(test::ReadBytes(dir / "pack.utx"));
        ASSERT_EQ(r.package.textures.size(), 4u);
        for (int p = 0; p < 4; ++p) {
            const TextureMip& mip = r.package.textures[static_cast<std::size_t>(p)].mips.at(0);
            ASSERT_EQ(mip.uSize, 256);
            ASSERT_EQ(mip.vSize, 256);
            // The font still holds the pages of slot 1, because slot 1 is also the current slot
            // and was rendered again after the save.
            const GrayBitmap& page = f.font->pages[static_cast<std::size_t>(p)].bitmap;
            ASSERT_EQ(page.Width(), c.width);
            // Counted and checked once per page, since one wrong size could otherwise report
            // thousands of pixels.
            int wrong = 0;
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x)
                    wrong += mip.pixels[static_cast<std::size_t>(y * 256 + x)] !=
                             ((x < c.width && y < c.height) ? page.Pixel(x, y) : 0);
            EXPECT_EQ(wrong, 0) << "page " << p;
        }
    }
}

// Saves once to count the write calls, then saves again for each of them with exactly that call
// failing.
TEST(Assembly, AFailedWriteAnywhereLeavesTheEarlierFileAndNoTemporaryFile)
{
    struct Case {
        const char* label;
        std::vector<int> filled;
    } cases[] = {{"no filled slot", {}}, {"two slots", {1, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const auto target = dir / "pack.utx";
        const Bytes earlier{0xC1, 0x83, 0x2A, 0x9E, 7, 7, 7};
        test::WriteBytes(target, earlier);

        SaveFixture counting;
        for (int slot : c.filled)
            counting.table.Slot(slot) = test::MakeSlot("F" + std::to_string(slot), 32, 64);
        int writes = 0;
        // A failing call of 0 means that none fails; the opener then only counts into `writes`.
        ASSERT_TRUE(counting.Save(target, 1, test::FailingOpener(0, &writes)).ok);
        ReadBack(test::ReadBytes(target));
        // Guards the loop below, which would pass without testing anything if no write had been
        // counted.
        ASSERT_GT(writes, 20);

        for (int k = 1; k <= writes; ++k) {
            SCOPED_TRACE("write call " + std::to_string(k));
            test::WriteBytes(target, earlier);
            // A new fixture for each round, so `selected` starts empty and the font carries
            // nothing over from the failed save before.
            SaveFixture f;
            f.table = counting.table;
            const SaveStatus st = f.Save(target, 1, test::FailingOpener(k));
            ASSERT_FALSE(st.ok);
            EXPECT_EQ(st.message, "Stream write error");
            EXPECT_EQ(test::ReadBytes(target), earlier);
            EXPECT_EQ(dir.Files(), std::vector<std::string>{"pack.utx"});
            // This holds even when the first write fails: the filled slots are still rendered one
            // after another, and the error is reported afterwards.
            EXPECT_EQ(f.selected, c.filled) << "no reselection after a failed save";
        }
    }
}

TEST(Assembly, ASelectionThatRefusesOrThrowsAfterAnotherSlotWasWrittenLeavesTheEarlierFile)
{
    struct Case {
        const char* label;
        bool throws;  // otherwise the selection gives texture bits outside 5..11
    } cases[] = {{"refusal", false}, {"exception", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const auto target = dir / "pack.utx";
        const Bytes earlier{0xC1, 0x83, 0x2A, 0x9E, 7};
        test::WriteBytes(target, earlier);
        SaveFixture f;
        for (int slot : {1, 3, 5})
            f.table.Slot(slot) = test::MakeSlot("S" + std::to_string(slot), 64, 64);
        const auto inner = f.Select();
        // Calls the fixture's own selection first, so slot 3 is recorded in `selected` and
        // rendered before it fails.
        const auto select = [&](int k) {
            TextureBits bits = inner(k);
            if (k == 3 && c.throws)
                throw std::runtime_error("the face cannot be read");
            // 12 is just past the upper limit of 11. The height keeps its 6 bits for 64 pixels,
            // which gives the "12 x 6" in the message.
            if (k == 3)
                bits.uBits = 12;
            return bits;
        };
        // Calls SavePackage directly because the fixture's Save passes its own selection step.
        const auto save = [&] {
            return SavePackage(target, f.table, 1, *f.font, select, [] { return test::kFixedDay; },
                               test::FixedRandom());
        };
        if (c.throws) {
            EXPECT_THROW(save(), std::runtime_error);
        } else {
            const SaveStatus st = save();
            EXPECT_FALSE(st.ok);
            EXPECT_EQ(st.message, "Slot 3: texture size bits 12 x 6 are outside 5..11 (32 to 2048 pixels)");
        }
        // Slot 1 was already written when slot 3 failed, and slot 5 is never asked for.
        EXPECT_EQ(f.selected, (std::vector<int>{1, 3})) << "no later slot, no reselection";
        EXPECT_EQ(test::ReadBytes(target), earlier);
        EXPECT_EQ(dir.Files(), std::vector<std::string>{"pack.utx"}) << "no temporary file is left";
    }
}

TEST(Assembly, AFolderThatDoesNotExistIsReportedWithTheFullPath)
{
    TempDir dir;
    SaveFixture f;
    f.table.Slot(1) = test::MakeSlot("A", 32, 32);
    const auto target = dir / "missing" / "pack.utx";
    const SaveStatus st = f.Save(target, 1);
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.message, "Cannot create file \"" + target.string() + "\". No such file or directory");
    // The missing folder must not be created on the way to the error.
    EXPECT_TRUE(dir.Files().empty());
}

}  // namespace
}  // namespace qs
