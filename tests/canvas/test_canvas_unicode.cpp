// The canvas with remapped fonts: UTF-8 text goes through the font's map; a code the map lacks
// draws glyph index 32; an index past the font's pages draws nothing and advances 0, also when the
// map comes from a damaged package; Windows-1252 fonts are not remapped.

#include "canvas/CanvasFont.h"
#include "canvas/CanvasText.h"
#include "canvas/RgbImage.h"
#include "glyphs/FaceLibrary.h"
#include "glyphs/GlyphRenderer.h"
#include "package/Assembly.h"
#include "package/PackageReader.h"
#include "slots/CharacterSet.h"
#include "support/StandInRaster.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qs {
namespace {

// White text with a pixel between characters.
CanvasTextOptions WhiteSpaced()
{
    CanvasTextOptions o;
    o.drawColor = {255, 255, 255};
    o.spaceX = 1;
    return o;
}

RgbImage Draw(const CanvasFont& font, const std::string& text, const CanvasTextOptions& options)
{
    RgbImage image(200, 40);
    DrawCanvasText(image.Ref(), font, text, options);
    return image;
}

TEST(CanvasUnicode, RussianTextDrawsGlyphByGlyphThroughTheMap)
{
    FontSlot slot;
    slot.SetName("HudRu");
    slot.SetFaceName("DejaVu Sans");
    slot.SetPointSize(14);
    slot.SetSpacing(1);
    slot.SetPageWidth(256);
    slot.SetPageHeight(256);
    slot.SetLineStep(20);
    SlotOptions options;
    options.characters = CharacterSet::Unicode({{0x0000, 0x00FF}, {0x0400, 0x04FF}});
    FaceLibrary faces;
    auto atlas = std::make_unique<GlyphAtlas>();
    RenderGlyphPages(atlas->font, slot, *faces.FontForSlot(slot, 96, options), options);
    const CanvasFont font = CanvasFontOf(atlas->font);
    ASSERT_TRUE(font.isRemapped);

    // "Привет, мир": the whole text, and each character drawn alone where the pen stands.
    const std::string text = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80";
    const RgbImage whole = Draw(font, text, WhiteSpaced());
    RgbImage pieces(200, 40);
    CanvasTextOptions o = WhiteSpaced();
    std::size_t at = 0;
    int characters = 0;
    while (at < text.size()) {
        const std::size_t length = (static_cast<unsigned char>(text[at]) < 0x80) ? 1 : 2;
        const std::string one = text.substr(at, length);
        const int advance = DrawCanvasText(pieces.Ref(), font, one, o).width;
        EXPECT_GT(advance, 1) << "character " << characters;
        o.startX += advance;
        at += length;
        ++characters;
    }
    EXPECT_EQ(characters, 11);
    EXPECT_EQ(whole, pieces);
    EXPECT_EQ(MeasureCanvasText(font, text, WhiteSpaced()).width, o.startX);
    EXPECT_NE(whole, RgbImage(200, 40));

    // П is not drawn as the space that a code missing from the map would give.
    EXPECT_NE(Draw(font, "\xD0\x9F", WhiteSpaced()), Draw(font, " ", WhiteSpaced()));
}

// A font of the 256 Windows-1252 codes from the stand-in rasteriser (every glyph 7 pixels wide with
// ink, the space too), seen through a hand-made map.
class HandRemap : public ::testing::Test {
protected:
    void SetUp() override
    {
        FontSlot slot;
        slot.SetName("Hand");
        slot.SetPageWidth(256);
        slot.SetPageHeight(64);
        slot.SetLineStep(10);
        RenderGlyphPages(atlas->font, slot, raster, SlotOptions{});
        plain = CanvasFontOf(atlas->font);
        remapped = plain;
        remapped.isRemapped = true;
        // 'A' is itself, Ж draws '!', U+2000 points at index 5000 (page 78 of a font of 4).
        remapped.remap = {{'A', 'A'}, {0x0416, '!'}, {0x2000, 5000}};
    }

    std::unique_ptr<GlyphAtlas> atlas = std::make_unique<GlyphAtlas>();
    test::StandInRaster raster{7};
    CanvasFont plain, remapped;
};

TEST_F(HandRemap, EachCodeDrawsTheIndexTheMapGivesOrTheSpaceOrNothing)
{
    EXPECT_FALSE(plain.isRemapped);
    struct Case {
        const char* label;
        std::string utf8;   // for the remapped font
        std::string bytes;  // the same glyphs for the plain font
    };
    const Case cases[] = {
        {"a mapped code", "A", "A"},
        {"a code mapped elsewhere", "\xD0\x96", "!"},
        {"codes not in the map draw the space", "B\xE4\xB8\x80", "  "},
        {"an index past the pages draws nothing and advances 0", "A\xE2\x80\x80" "A", "AA"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Draw(remapped, c.utf8, WhiteSpaced()), Draw(plain, c.bytes, WhiteSpaced())) << c.label;
        EXPECT_EQ(MeasureCanvasText(remapped, c.utf8, WhiteSpaced()), MeasureCanvasText(plain, c.bytes, WhiteSpaced())) << c.label;
    }
    EXPECT_EQ(MeasureCanvasText(remapped, "\xE2\x80\x80", WhiteSpaced()).width, 0);
    EXPECT_NE(Draw(plain, " ", WhiteSpaced()), RgbImage(200, 40)) << "the space has ink, so drawing it shows";
}

TEST(CanvasUnicode, AMapReadFromAPackagePointingPastItsPagesDrawsNothing)
{
    test::TempDir dir;
    SlotTable slots;
    FontSlot& s = slots.Slot(1);
    s.SetName("Wide");
    s.SetPageWidth(64);
    s.SetPageHeight(64);
    s.SetLineStep(10);
    slots.Options(1).characters = CharacterSet::Unicode({{0x0000, 0x00FF}, {0x0400, 0x0401}});
    auto atlas = std::make_unique<GlyphAtlas>();
    test::StandInRaster raster(5);
    auto select = [&](int k) -> TextureBits {
        if (k != 1)
            return {};
        RenderGlyphPages(atlas->font, slots.Slot(1), raster, slots.Options(1));
        return {6, 6};
    };
    ASSERT_TRUE(SavePackage(dir / "w.utx", slots, 0, atlas->font, select, [] { return 45000.5; }, [] { return 7u; }).ok);
    std::vector<std::uint8_t> bytes = test::ReadBytes(dir / "w.utx");
    PackageReadResult r = ReadPackage(bytes);
    ASSERT_TRUE(r.Ok());
    // The last pair of the map (U+0401 -> 257) is the 6 bytes before IsRemapped: point it at 65535.
    const FontObject& font = r.package.fonts.at(0);
    const PackageExport& e = r.package.exports.at(static_cast<std::size_t>(font.exportIndex - 1));
    const std::size_t end = static_cast<std::size_t>(e.serialOffset + e.serialSize);
    ASSERT_EQ(font.charRemap.back(), (std::pair<std::uint16_t, std::uint16_t>(0x0401, 257)));
    bytes.at(end - 6) = 0xFF;
    bytes.at(end - 5) = 0xFF;
    r = ReadPackage(bytes);
    ASSERT_TRUE(r.Ok()) << r.fault->Describe();
    ASSERT_EQ(r.package.fonts.at(0).charRemap.back().second, 0xFFFF);

    const CanvasFont view = CanvasFontOf(r.package, r.package.fonts.at(0));
    EXPECT_EQ(MeasureCanvasText(view, "\xD0\x81", WhiteSpaced()).width, 0);
    EXPECT_EQ(Draw(view, "A\xD0\x81" "A", WhiteSpaced()), Draw(view, "AA", WhiteSpaced()));
    // U+0400 has a rectangle, of width 0 (the stand-in draws nothing past 255): it advances spaceX.
    EXPECT_EQ(MeasureCanvasText(view, "\xD0\x80", WhiteSpaced()).width, 1);
}

}  // namespace
}  // namespace qs
