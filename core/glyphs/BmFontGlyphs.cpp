#include "BmFontGlyphs.h"

#include "glyphs/GlyphImage.h"
#include "io/Png.h"
#include "io/Utf8Path.h"
#include "slots/CodePage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qs {

namespace {

// Binary blocks, by type.
constexpr int kPagesBlock = 3;
constexpr int kCharsBlock = 4;

// Where a record of the .fnt stands, for messages: the line of a text or XML file, the block of a
// binary one.
class RecordPlaces {
public:
    explicit RecordPlaces(const std::filesystem::path& fnt) : fnt_(fnt)
    {
        std::ifstream in(fnt, std::ios::binary);
        text_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text_.data());
        binary_ = BmFontFormatOf(std::span<const std::uint8_t>(bytes, text_.size())) == BmFontFormat::Binary;
    }

    // A refusal of the record `tag` ("page", "char") with id `id`: `FILE:LINE: what`, or
    // `FILE: block N (NAME): what` for a binary file.
    BmFontError Error(std::string_view tag, std::uint32_t id, const std::string& what) const
    {
        const std::string file = Utf8OfPath(fnt_);
        if (binary_) {
            const int block = tag == "page" ? kPagesBlock : kCharsBlock;
            return BmFontError(file + ": block " + std::to_string(block) + " (" + (block == kPagesBlock ? "pages" : "chars") +
                                   "): " + what,
                               fnt_, 0, block);
        }
        const int line = LineOf(tag, id);
        return BmFontError(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what, fnt_, line, 0);
    }

private:
    // The first line holding the record `tag` with `id=ID` (text: `tag id=ID ...`, XML:
    // `<tag id="ID" .../>`); 0 when none does.
    int LineOf(std::string_view tag, std::uint32_t id) const
    {
        const std::string number = std::to_string(id);
        int line = 1;
        std::size_t start = 0;
        while (start <= text_.size()) {
            std::size_t end = text_.find('\n', start);
            if (end == std::string::npos)
                end = text_.size();
            if (HoldsRecord(std::string_view(text_).substr(start, end - start), tag, number))
                return line;
            ++line;
            start = end + 1;
        }
        return 0;
    }

    static bool HoldsRecord(std::string_view line, std::string_view tag, const std::string& number)
    {
        for (std::size_t at = line.find(tag); at != std::string_view::npos; at = line.find(tag, at + 1)) {
            const bool starts = at == 0 || line[at - 1] == '<' || std::isspace(static_cast<unsigned char>(line[at - 1]));
            const std::size_t after = at + tag.size();
            if (!starts || after >= line.size() || !std::isspace(static_cast<unsigned char>(line[after])))
                continue;
            // The record's id: the first "id=" after the tag, its value with or without quotes.
            std::size_t id = line.find("id=", after);
            while (id != std::string_view::npos && !std::isspace(static_cast<unsigned char>(line[id - 1])))
                id = line.find("id=", id + 1);
            if (id == std::string_view::npos)
                continue;
            std::size_t value = id + 3;
            if (value < line.size() && line[value] == '"')
                ++value;
            std::size_t digits = value;
            while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits])))
                ++digits;
            if (line.substr(value, digits - value) == number)
                return true;
        }
        return false;
    }

    std::filesystem::path fnt_;
    std::string text_;
    bool binary_ = false;
};

// One page read as 8-bit grey, with its four channels kept for a packed font.
struct GreyPage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> grey;  // width x height
    std::vector<std::uint8_t> rgba;  // 4 x width x height, only for a packed font
};

std::uint8_t Luminance(const std::uint8_t* rgba)
{
    return static_cast<std::uint8_t>((299 * rgba[0] + 587 * rgba[1] + 114 * rgba[2] + 500) / 1000);
}

GreyPage ReadPage(const BmFont& font, const std::filesystem::path& fnt, int p, const RecordPlaces& places)
{
    const std::filesystem::path file = BmFontPagePath(fnt, font, p);
    const std::string named = "page " + std::to_string(p) + " \"" + font.pages[static_cast<std::size_t>(p)] + "\"";
    GreyPage page;
    std::vector<std::uint8_t> rgba;
    PngKind kind{};
    if (const std::string error = ReadRgbaPng(file, page.width, page.height, rgba, kind); !error.empty())
        throw places.Error("page", static_cast<std::uint32_t>(p), named + ": " + error);
    if (page.width != font.common.scaleW || page.height != font.common.scaleH)
        throw places.Error("page", static_cast<std::uint32_t>(p),
                           named + " is " + std::to_string(page.width) + " x " + std::to_string(page.height) +
                               " pixels, but common says every page is scaleW x scaleH = " +
                               std::to_string(font.common.scaleW) + " x " + std::to_string(font.common.scaleH));
    const std::size_t pixels = static_cast<std::size_t>(page.width) * page.height;
    page.grey.resize(pixels);
    const bool inAlpha = (kind == PngKind::Rgba || kind == PngKind::GrayAlpha) &&
                         font.common.alphaChnl == static_cast<int>(BmFontChannel::Glyph);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* px = rgba.data() + 4 * i;
        page.grey[i] = inAlpha ? px[3] : (kind == PngKind::Gray || kind == PngKind::GrayAlpha) ? px[0] : Luminance(px);
    }
    if (font.common.packed)
        page.rgba = std::move(rgba);
    return page;
}

// The byte of RGBA a packed glyph's `chnl` names (1 blue, 2 green, 4 red, 8 alpha), or -1 when it
// names none or several (the glyph is read as the page's grey).
int PackedChannel(int chnl)
{
    switch (chnl) {
    case 1: return 2;
    case 2: return 1;
    case 4: return 0;
    case 8: return 3;
    default: return -1;
    }
}

bool IsAnsi(const BmFontInfo& info)
{
    std::string charset = info.charset;
    std::transform(charset.begin(), charset.end(), charset.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return !info.unicode && charset == "ANSI";
}

}  // namespace

const BmFontGlyph* BmFontGlyphs::Find(CharCode code) const
{
    const auto it = std::lower_bound(glyphs.begin(), glyphs.end(), code,
                                     [](const BmFontGlyph& g, CharCode c) { return g.code < c; });
    return it != glyphs.end() && it->code == code ? &*it : nullptr;
}

BmFontGlyphs ImportBmFont(const BmFont& font, const std::filesystem::path& fnt)
{
    const RecordPlaces places(fnt);
    std::vector<GreyPage> pages;
    pages.reserve(font.pages.size());
    for (std::size_t p = 0; p < font.pages.size(); ++p)
        pages.push_back(ReadPage(font, fnt, static_cast<int>(p), places));

    BmFontGlyphs out;
    out.file = fnt;
    out.lineHeight = font.common.lineHeight;
    out.base = font.common.base;
    out.kernings = font.kernings.size();
    const bool ansi = IsAnsi(font.info);
    for (const BmFontChar& c : font.chars) {
        const GreyPage& page = pages.at(static_cast<std::size_t>(c.page));
        const long right = static_cast<long>(c.x) + c.width;
        const long bottom = static_cast<long>(c.y) + c.height;
        if (c.width > 0 && c.height > 0 && (c.x < 0 || c.y < 0 || right > page.width || bottom > page.height))
            throw places.Error("char", c.id,
                               "char id=" + std::to_string(c.id) + ": its rectangle (x " + std::to_string(c.x) + ", y " +
                                   std::to_string(c.y) + ", " + std::to_string(c.width) + " x " +
                                   std::to_string(c.height) + ") lies outside page " + std::to_string(c.page) + " (" +
                                   std::to_string(page.width) + " x " + std::to_string(page.height) + ")");
        BmFontGlyph g;
        const char32_t asCharacter = ansi && c.id < 256 ? Cp1252ToUnicode(static_cast<unsigned char>(c.id)) : 0xFFFF;
        g.code = asCharacter != 0xFFFF ? asCharacter : c.id;
        g.xoffset = c.xoffset;
        g.yoffset = c.yoffset;
        g.xadvance = c.xadvance;
        if (c.width > 0 && c.height > 0) {
            g.width = c.width;
            g.height = c.height;
            g.pixels.resize(static_cast<std::size_t>(c.width) * c.height);
            const int channel = font.common.packed ? PackedChannel(c.chnl) : -1;
            for (int r = 0; r < c.height; ++r)
                for (int k = 0; k < c.width; ++k) {
                    const std::size_t at = static_cast<std::size_t>(c.y + r) * page.width + (c.x + k);
                    g.pixels[static_cast<std::size_t>(r) * c.width + k] =
                        channel < 0 ? page.grey[at] : page.rgba[4 * at + static_cast<std::size_t>(channel)];
                }
        }
        out.glyphs.push_back(std::move(g));
    }
    std::sort(out.glyphs.begin(), out.glyphs.end(),
              [](const BmFontGlyph& a, const BmFontGlyph& b) { return a.code < b.code; });
    // Two ids that stand for one character (a byte and its code point) cannot both be drawn.
    const auto twice = std::adjacent_find(out.glyphs.begin(), out.glyphs.end(),
                                          [](const BmFontGlyph& a, const BmFontGlyph& b) { return a.code == b.code; });
    if (twice != out.glyphs.end())
        throw places.Error("char", twice->code, "two chars stand for " + CodePointLabel(twice->code));
    return out;
}

BmFontGlyphs LoadBmFont(const std::filesystem::path& fnt)
{
    return ImportBmFont(ReadBmFont(fnt), fnt);
}

CharacterSet BmFontCharacters(const BmFontGlyphs& glyphs)
{
    std::array<bool, 0x10000> inCp1252{};
    for (int b = 0; b < 256; ++b)
        if (const char32_t c = Cp1252ToUnicode(static_cast<unsigned char>(b)); c <= kMaxCodePoint && c != 0xFFFF)
            inCp1252[c] = true;
    const bool cp1252 = std::all_of(glyphs.glyphs.begin(), glyphs.glyphs.end(),
                                    [&](const BmFontGlyph& g) { return g.code <= kMaxCodePoint && inCp1252[g.code]; });
    if (cp1252)
        return CharacterSet{};
    std::vector<CodeRange> ranges;
    for (const BmFontGlyph& g : glyphs.glyphs) {
        if (!ranges.empty() && ranges.back().last + 1 == g.code)
            ranges.back().last = g.code;
        else
            ranges.push_back({g.code, g.code});
    }
    return CharacterSet::Unicode(std::move(ranges));
}

namespace {

// The glyphs of a BMFont drawn with one look.
class BmFontRasterizer final : public GlyphRasterizer {
public:
    BmFontRasterizer(std::shared_ptr<const BmFontGlyphs> glyphs, const SlotOptions& options)
        : glyphs_(std::move(glyphs)),
          crisp_(options.edges == GlyphEdges::Crisp),
          keepOverhangs_(options.overhangs == Overhangs::Kept),
          outline_(std::clamp(options.outline, 0, kMaxOutline)),
          shadow_(std::clamp(options.shadow, 0, kMaxShadow)),
          unicode_(!options.characters.IsCp1252()),
          ascent_(glyphs_->base + outline_)
    {
    }

    int Advance(std::uint8_t code) override { return Get(ByteCharacter(code)).advance; }
    void Draw(std::uint8_t code, BitmapRef target, int x, int y, Rect clip) override
    {
        DrawGlyphImage(Get(ByteCharacter(code)), target, x, y, ascent_, clip);
    }
    Rect InkBox(std::uint8_t code) override { return CellInk(Get(ByteCharacter(code)), ascent_); }
    bool HasGlyph(std::uint8_t code) override { return Get(ByteCharacter(code)).usable; }

    int WideAdvance(CharCode code) override { return Get(WideCharacter(code)).advance; }
    void WideDraw(CharCode code, BitmapRef target, int x, int y, Rect clip) override
    {
        DrawGlyphImage(Get(WideCharacter(code)), target, x, y, ascent_, clip);
    }
    Rect WideInkBox(CharCode code) override { return CellInk(Get(WideCharacter(code)), ascent_); }
    bool WideHasGlyph(CharCode code) override { return Get(WideCharacter(code)).usable; }

    bool Imported() const override { return true; }
    std::size_t KerningPairs() const override { return glyphs_->kernings; }

private:
    static constexpr CharCode kNoCharacter = 0xFFFFFFFF;

    // The character code c stands for: byte c of Windows-1252, or code point c of a Unicode slot.
    CharCode ByteCharacter(std::uint8_t code) const
    {
        if (unicode_)
            return code;
        const char32_t c = Cp1252ToUnicode(code);
        return c == 0xFFFF ? kNoCharacter : c;
    }
    CharCode WideCharacter(CharCode code) const { return unicode_ ? code : kNoCharacter; }

    // The glyph of `character` with the look applied, made on first use.
    const GlyphImage& Get(CharCode character)
    {
        if (character == kNoCharacter)
            return empty_;
        auto [it, added] = made_.try_emplace(character);
        GlyphImage& g = it->second;
        if (!added)
            return g;
        const BmFontGlyph* source = glyphs_->Find(character);
        if (source == nullptr)
            return g;  // not usable: measures 0, draws nothing
        g.loaded = true;
        g.usable = true;
        g.advance = source->xadvance;
        g.left = source->xoffset;
        g.top = glyphs_->base - source->yoffset;
        g.width = source->width;
        g.rows = source->height;
        g.coverage = source->pixels;
        if (crisp_)
            for (std::uint8_t& v : g.coverage)
                v = v >= 128 ? 255 : 0;
        Decorate(g, outline_, shadow_);
        g.ink = InkOf(g);
        BoxGlyph(g, outline_, shadow_, keepOverhangs_);
        return g;
    }

    std::shared_ptr<const BmFontGlyphs> glyphs_;
    bool crisp_;
    bool keepOverhangs_;
    int outline_;
    int shadow_;
    bool unicode_;
    int ascent_;
    std::unordered_map<CharCode, GlyphImage> made_;
    GlyphImage empty_;
};

}  // namespace

std::shared_ptr<GlyphRasterizer> MakeBmFontRasterizer(std::shared_ptr<const BmFontGlyphs> glyphs,
                                                      const SlotOptions& options)
{
    return std::make_shared<BmFontRasterizer>(std::move(glyphs), options);
}

}  // namespace qs
