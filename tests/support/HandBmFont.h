#pragma once
// A small hand-written BMFont for tests: a text .fnt of four glyphs (a space, A, B one column left of
// the pen, and the euro sign by its code point) over one 32 x 16 grey page whose every pixel is a
// known non-zero level, and a kerning pair.

#include "support/TempDir.h"
#include "support/TestPng.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qs::test {

inline void WriteFileText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The grey level of page pixel (x, y): never 0, so every glyph's ink is its whole rectangle.
inline std::uint8_t PageLevel(int x, int y)
{
    return static_cast<std::uint8_t>((x * 7 + y * 13) % 254 + 1);
}

constexpr int kPageW = 32;
constexpr int kPageH = 16;

inline std::vector<std::uint8_t> GreyPage()
{
    std::vector<std::uint8_t> pixels(kPageW * kPageH);
    for (int y = 0; y < kPageH; ++y)
        for (int x = 0; x < kPageW; ++x)
            pixels[static_cast<std::size_t>(y) * kPageW + x] = PageLevel(x, y);
    return pixels;
}

// The glyphs of the hand-written font, as its char lines give them.
struct Char {
    std::uint8_t byte;  // the Windows-1252 code that draws it
    int x, y, width, height, xoffset, yoffset, xadvance;
};
inline const Char kA{65, 0, 0, 3, 4, 1, 2, 5};
inline const Char kB{66, 4, 0, 2, 5, -1, 3, 4};   // one column left of the pen
inline const Char kEuro{128, 8, 0, 4, 6, 0, 1, 5};  // id 8364: byte 0x80 of Windows-1252

inline const std::string kFontText =
    "info face=\"Hand\" size=8 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1 padding=0,0,0,0 "
    "spacing=0,0 outline=0\n"
    "common lineHeight=10 base=8 scaleW=32 scaleH=16 pages=1 packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n"
    "page id=0 file=\"hand_0.png\"\n"
    "chars count=4\n"
    "char id=32   x=0 y=0 width=0 height=0 xoffset=0  yoffset=0 xadvance=3 page=0 chnl=15\n"
    "char id=65   x=0 y=0 width=3 height=4 xoffset=1  yoffset=2 xadvance=5 page=0 chnl=15\n"
    "char id=66   x=4 y=0 width=2 height=5 xoffset=-1 yoffset=3 xadvance=4 page=0 chnl=15\n"
    "char id=8364 x=8 y=0 width=4 height=6 xoffset=0  yoffset=1 xadvance=5 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-1\n";

// The hand-written font in `folder`: hand.fnt and its grey page.
inline std::filesystem::path WriteHandFont(const std::filesystem::path& folder, const std::string& text = kFontText)
{
    WriteTestPng(folder / "hand_0.png", kPageW, kPageH, PngColour::Gray, GreyPage());
    WriteFileText(folder / "hand.fnt", text);
    return folder / "hand.fnt";
}
inline std::filesystem::path WriteHandFont(const TempDir& dir, const std::string& text = kFontText)
{
    return WriteHandFont(dir.path(), text);
}

}  // namespace qs::test
