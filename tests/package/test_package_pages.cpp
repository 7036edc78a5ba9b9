// Fonts of other than four pages: a slot's characters per page P gives its Font 256 / P pages, each
// page its own Texture, named and numbered on through the package; our own reader reads them back.

#include "glyphs/FaceLibrary.h"
#include "glyphs/GlyphRenderer.h"
#include "package/PackageFormat.h"
#include "PackageTestSupport.h"
#include "slots/SlotRules.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace qs {
namespace {

using test::Bytes;
using test::ReadBack;
using test::SaveFixture;
using test::TempDir;

SlotOptions WithPerPage(int perPage)
{
    SlotOptions o;
    o.perPage = perPage;
    return o;
}

const FontObject* FontAt(const Package& pkg, std::int32_t exportIndex)
{
    for (const FontObject& f : pkg.fonts)
        if (f.exportIndex == exportIndex)
            return &f;
    return nullptr;
}

struct MixedSlot {
    int slot;
    int perPage;
    int width, height;
};

TEST(PackagePages, EachSlotHasItsOwnPagesNumberedOnThroughThePackage)
{
    // Between the slots, the number of pages goes up and down; slot 6 has default options.
    const MixedSlot slots[] = {
        {2, 64, 64, 32}, {5, 16, 32, 64}, {6, 64, 128, 128}, {9, 256, 256, 256}, {30, 8, 32, 32},
    };
    TempDir dir;
    SaveFixture f;
    for (const MixedSlot& m : slots) {
        f.table.Slot(m.slot) = test::MakeSlot("P" + std::to_string(m.perPage) + "s" + std::to_string(m.slot), m.width,
                                              m.height, 16 + m.slot);
        f.table.Options(m.slot) = WithPerPage(m.perPage);
    }
    f.table.Options(7) = WithPerPage(16);  // options of an empty slot change nothing
    const auto target = dir / "pack.utx";
    const SaveStatus st = f.Save(target, 7);
    ASSERT_TRUE(st.ok) << st.message;
    EXPECT_EQ(f.selected, (std::vector<int>{2, 5, 6, 9, 30, 7}));
    const Bytes file = test::ReadBytes(target);
    const auto r = ReadBack(file);
    const Package& pkg = r.package;

    // Names: the base names, then per slot its name and a TextureN per page, N counting on.
    std::vector<std::string> names;
    std::vector<std::string> exports = {"Palette0"};
    int texture = 0;
    for (const MixedSlot& m : slots) {
        const std::string name = "P" + std::to_string(m.perPage) + "s" + std::to_string(m.slot);
        names.push_back(name);
        exports.push_back(name);
        exports.push_back(name);
        for (int p = 0; p < 256 / m.perPage; ++p) {
            names.push_back("Texture" + std::to_string(texture++));
            exports.push_back(name + ".Texture" + std::to_string(texture - 1));
        }
    }
    ASSERT_EQ(texture, 4 + 16 + 4 + 1 + 32);
    ASSERT_EQ(pkg.names.size(), kBaseNameCount + names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(pkg.names[kBaseNameCount + i].text, names[i]) << "name " << kBaseNameCount + i;
        EXPECT_EQ(pkg.names[kBaseNameCount + i].flags, kObjectNameFlags);
    }
    ASSERT_EQ(pkg.exports.size(), exports.size());
    EXPECT_EQ(pkg.header.exportCount, static_cast<std::int32_t>(exports.size()));
    for (std::size_t i = 0; i < exports.size(); ++i)
        EXPECT_EQ(pkg.ObjectPath(static_cast<std::int32_t>(i + 1)), exports[i]) << "export " << i + 1;

    // Each Font: its group, then its pages' Textures in page order, each page exactly P rectangles,
    // the same rectangles and pixels as the slot rendered alone with its options.
    std::int32_t group = 2;
    for (const MixedSlot& m : slots) {
        SCOPED_TRACE("slot " + std::to_string(m.slot));
        const int pages = 256 / m.perPage;
        EXPECT_EQ(pkg.ClassName(group), "Package");
        const FontObject* font = FontAt(pkg, group + 1);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->charactersPerPage, m.perPage);
        ASSERT_EQ(font->pages.size(), static_cast<std::size_t>(pages));

        GameFont alone;
        GrayBitmap preview;
        GrayPalette palette;
        InitGameFont(alone, preview, palette);
        RenderGlyphPages(alone, f.table.Slot(m.slot), f.raster, WithPerPage(m.perPage));
        for (int p = 0; p < pages; ++p) {
            const FontPageInfo& page = font->pages[static_cast<std::size_t>(p)];
            const std::int32_t textureExport = group + 2 + p;
            EXPECT_EQ(page.textureRef, textureExport);
            EXPECT_EQ(pkg.exports[static_cast<std::size_t>(textureExport - 1)].package, group);
            const FontPage& drawn = alone.pages[static_cast<std::size_t>(p)];
            EXPECT_EQ(page.chars, std::vector<GlyphRect>(drawn.glyphs.begin(), drawn.glyphs.begin() + m.perPage));
            const TextureObject* t = pkg.TextureAt(textureExport);
            ASSERT_NE(t, nullptr);
            ASSERT_EQ(t->mips.size(), 1u);
            EXPECT_EQ(t->mips[0].uSize, m.width);
            EXPECT_EQ(t->mips[0].vSize, m.height);
            EXPECT_EQ(t->mips[0].pixels, drawn.bitmap.Pixels()) << "page " << p;
        }
        group += 2 + pages;
    }
    // The pages keep the texture references of the last slot written.
    for (int p = 0; p < 32; ++p)
        EXPECT_EQ(f.font->pages[static_cast<std::size_t>(p)].textureRef, group - 32 + p);
}

TEST(PackagePages, ASelectionThatRendersOtherPagesThanTheOptionsGiveRefusesTheSave)
{
    TempDir dir;
    SaveFixture f;
    f.table.Slot(3) = test::MakeSlot("Sixteen", 64, 64);
    f.table.Options(3) = WithPerPage(16);
    const auto earlier = dir / "pack.utx";
    {
        std::ofstream out(earlier, std::ios::binary);
        out << "earlier";
    }
    const auto inner = f.Select();
    // A selection that draws the slot with the default four pages.
    const auto select = [&](int k) {
        const TextureBits bits = inner(k);
        RenderGlyphPages(*f.font, f.table.Slot(3), f.raster);
        return bits;
    };
    const SaveStatus st = SavePackage(
        earlier, f.table, 1, *f.font, select, [] { return test::kFixedDay; }, test::FixedRandom());
    EXPECT_FALSE(st.ok);
    EXPECT_EQ(st.message, "Slot 3: the selection rendered 4 pages where its options give 16 (16 characters per page)");
    EXPECT_EQ(f.selected, (std::vector<int>{3}));
    EXPECT_EQ(test::ReadBytes(earlier), Bytes({'e', 'a', 'r', 'l', 'i', 'e', 'r'}));
    EXPECT_EQ(dir.Files(), (std::vector<std::string>{"pack.utx"})) << "no temporary file is left";
}

TEST(PackagePages, ABigSerifWithSixteenCharactersPerPageHasSixteenTexturesOfSixteenRectangles)
{
    // Liberation Serif at 48 points (64 pixels at 96 dpi) does not fit four pages of 64 on 256 x 256;
    // sixteen pages of sixteen hold its characters in three rows each. (Codes 0..31 draw the face's
    // missing-glyph box, 48 pixels wide: five to a row, so pages 0 and 1 each lose their last one
    // below the page.)
    FontSlot stored;
    stored.SetName("HudBig");
    stored.SetFaceName("Liberation Serif");
    stored.SetPointSize(48);
    stored.SetSpacing(0);
    stored.SetPageWidth(256);
    stored.SetPageHeight(256);
    stored.SetLineStep(76);
    SlotTable table;
    table.Slot(1) = stored;
    table.Options(1) = WithPerPage(16);

    FaceLibrary faces;
    auto atlas = std::make_unique<GlyphAtlas>();
    // The command line's selection step: the slot as selected, rendered with its options.
    const auto select = [&](int k) -> TextureBits {
        if (k != 1)
            return {};
        const SlotOptions& options = table.Options(k);
        const FontSlot s = SlotAsDrawn(table.Slot(k), "Liberation Serif");
        RenderGlyphPages(atlas->font, s, *faces.FontForSlot(s, 96, options), options);
        return {8, 8};
    };
    TempDir dir;
    const auto target = dir / "HudBig.utx";
    const SaveStatus st = SavePackage(target, table, 0, atlas->font, select, [] { return test::kFixedDay; },
                                      test::FixedRandom());
    ASSERT_TRUE(st.ok) << st.message;

    const auto r = ReadBack(test::ReadBytes(target));
    const Package& pkg = r.package;
    ASSERT_EQ(pkg.fonts.size(), 1u);
    const FontObject& font = pkg.fonts[0];
    EXPECT_EQ(font.charactersPerPage, 16);
    ASSERT_EQ(font.pages.size(), 16u);
    EXPECT_EQ(pkg.textures.size(), 16u);
    for (std::size_t p = 0; p < font.pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        const FontPageInfo& page = font.pages[p];
        EXPECT_EQ(page.chars.size(), 16u);
        EXPECT_EQ(pkg.ObjectPath(page.textureRef), "HudBig.Texture" + std::to_string(p));
        const TextureObject* t = pkg.TextureAt(page.textureRef);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->mips[0].uSize, 256);
        EXPECT_EQ(t->mips[0].vSize, 256);
        for (const GlyphRect& g : page.chars)
            EXPECT_EQ(g.height, 76);
        EXPECT_EQ(page.rectsOutside, p < 2 ? 1 : 0);
    }
    // 'W' (code 87) is rectangle 7 of page 5, as wide as the face's 48-point W (over 40 pixels).
    EXPECT_GT(font.pages[5].chars[7].width, 40);
}

}  // namespace
}  // namespace qs
