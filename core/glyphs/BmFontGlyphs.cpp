#include "BmFontGlyphs.h"

#include "glyphs/GlyphImage.h"
#include "io/Png.h"
#include "io/Utf8Path.h"
#include "slots/CodePage.h"
#include "slots/SlotRules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <fstream>
#include <iterator>
#include <span>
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

    // A refusal of the `common` record: `FILE:LINE: what`, or `FILE: block 2 (common): what`.
    BmFontError CommonError(const std::string& what) const
    {
        const std::string file = Utf8OfPath(fnt_);
        if (binary_)
            return BmFontError(file + ": block 2 (common): " + what, fnt_, 0, 2);
        int line = 1;
        for (std::size_t start = 0; start <= text_.size(); ++line) {
            std::size_t end = text_.find('\n', start);
            if (end == std::string::npos)
                end = text_.size();
            const std::string_view l = std::string_view(text_).substr(start, end - start);
            const std::size_t word = l.find_first_not_of(" \t<");
            if (word != std::string_view::npos && l.substr(word, 6) == "common" && word + 6 < l.size() &&
                std::isspace(static_cast<unsigned char>(l[word + 6])))
                return BmFontError(file + ":" + std::to_string(line) + ": " + what, fnt_, line, 0);
            start = end + 1;
        }
        return BmFontError(file + ": " + what, fnt_, 0, 0);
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

// Where each char's pixels end on its page, left to right: its own right edge, except in a font laid
// out in rows as a game font's pages are (what `export` writes: every char at offsets 0, 0, as tall
// as the line, or cut off its page to nothing), where a glyph's ink reaches on past its advance, into
// the spacing and at a row's end: there it ends where the next char of its rows starts (or at the
// page's edge). Building the pages again from such a font then gives the same pixels.
std::vector<int> RowReach(const BmFont& font)
{
    std::vector<int> reach(font.chars.size());
    for (std::size_t i = 0; i < font.chars.size(); ++i)
        reach[i] = font.chars[i].x + std::max(font.chars[i].width, 0);
    const bool rows = std::all_of(font.chars.begin(), font.chars.end(), [&](const BmFontChar& c) {
        return c.xoffset == 0 && c.yoffset == 0 &&
               (c.height == font.common.lineHeight || (c.width == 0 && c.height == 0) ||
                (c.y + c.height == font.common.scaleH && c.height < font.common.lineHeight));
    });
    if (!rows || font.common.lineHeight <= 0)
        return reach;
    for (std::size_t i = 0; i < font.chars.size(); ++i) {
        const BmFontChar& c = font.chars[i];
        if (c.height <= 0 || c.x < 0 || c.y < 0)
            continue;
        const int right = reach[i];
        int end = font.common.scaleW;
        for (std::size_t j = 0; j < font.chars.size(); ++j) {
            const BmFontChar& d = font.chars[j];
            if (j == i || d.page != c.page || d.height <= 0 || d.y >= c.y + c.height || c.y >= d.y + d.height)
                continue;
            // A char whose columns reach past this one's right edge, in its rows: its pixels are its own.
            if (d.x + std::max(d.width, 1) > right && d.x >= c.x)
                end = std::min(end, std::max(d.x, right));
        }
        reach[i] = std::max(right, end);
    }
    return reach;
}

// "U+D800": a code as a refusal names it (never the character itself, which may be none).
std::string CodeLabel(std::uint32_t code)
{
    char label[16];
    std::snprintf(label, sizeof label, "U+%04X", static_cast<unsigned>(code));
    return label;
}

bool LineHeightUsable(int lineHeight)
{
    return lineHeight >= 0 && lineHeight <= kMaxPageExtent;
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

    // What no glyph and no line can be: refused here, where the font comes in, before a slot takes it.
    if (!LineHeightUsable(font.common.lineHeight))
        throw places.CommonError("common lineHeight=" + std::to_string(font.common.lineHeight) + " is outside 0.." +
                                 std::to_string(kMaxPageExtent) + ", which no line of glyphs can be");
    if (std::abs(static_cast<long>(font.common.base)) > kMaxPageExtent)
        throw places.CommonError("common base=" + std::to_string(font.common.base) + " is outside -" +
                                 std::to_string(kMaxPageExtent) + ".." + std::to_string(kMaxPageExtent));
    for (const BmFontChar& c : font.chars) {
        const auto refuse = [&](const std::string& what) {
            return places.Error("char", c.id, "char id=" + std::to_string(c.id) + ": " + what);
        };
        if (const std::string why = CodeNoListHolds(c.id); !why.empty())
            throw refuse(CodeLabel(c.id) + " " + why + "; a font list holds no such character");
        if (c.xadvance < 0 || c.xadvance > kMaxPageExtent)
            throw refuse("xadvance=" + std::to_string(c.xadvance) + " is outside 0.." + std::to_string(kMaxPageExtent) +
                         ", which no glyph's advance can be");
        for (const auto& [key, v] : {std::pair{"xoffset", c.xoffset}, std::pair{"yoffset", c.yoffset}})
            if (std::abs(static_cast<long>(v)) > kMaxPageExtent)
                throw refuse(std::string(key) + "=" + std::to_string(v) + " is outside -" +
                             std::to_string(kMaxPageExtent) + ".." + std::to_string(kMaxPageExtent) +
                             ", which no glyph's offset can be");
    }

    BmFontGlyphs out;
    out.file = fnt;
    out.lineHeight = font.common.lineHeight;
    out.base = font.common.base;
    out.spacing = font.info.spacing[0];
    out.pageWidth = font.common.scaleW;
    out.pageHeight = font.common.scaleH;
    out.pageCount = static_cast<int>(font.pages.size());
    out.kernings = font.kernings.size();
    const bool ansi = IsAnsi(font.info);
    const std::vector<int> reach = RowReach(font);
    for (std::size_t i = 0; i < font.chars.size(); ++i) {
        const BmFontChar& c = font.chars[i];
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
        g.page = c.page;
        // In a font laid out in rows (RowReach) the glyph's pixels reach on to its neighbour.
        const int width = std::min(std::max(c.width, reach[i] - c.x), page.width - std::max(c.x, 0));
        if (width > 0 && c.height > 0) {
            g.width = width;
            g.height = c.height;
            g.pixels.resize(static_cast<std::size_t>(width) * c.height);
            const int channel = font.common.packed ? PackedChannel(c.chnl) : -1;
            for (int r = 0; r < c.height; ++r)
                for (int k = 0; k < width; ++k) {
                    const std::size_t at = static_cast<std::size_t>(c.y + r) * page.width + (c.x + k);
                    g.pixels[static_cast<std::size_t>(r) * width + k] =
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

namespace {

// The character byte `b` of Windows-1252 stands for in a BMFont: its Unicode character, or for the
// five codes Windows-1252 leaves undefined, the code point of the same number.
CharCode Cp1252Character(std::uint8_t b)
{
    const char32_t c = Cp1252ToUnicode(b);
    return c == 0xFFFF ? CharCode{b} : CharCode{c};
}

}  // namespace

CharacterSet BmFontCharacters(const BmFontGlyphs& glyphs)
{
    std::array<bool, 0x10000> inCp1252{};
    for (int b = 0; b < 256; ++b)
        inCp1252[Cp1252Character(static_cast<std::uint8_t>(b))] = true;
    const bool onlyCp1252 = std::all_of(glyphs.glyphs.begin(), glyphs.glyphs.end(),
                                        [&](const BmFontGlyph& g) { return g.code <= kMaxCodePoint && inCp1252[g.code]; });
    bool whole = onlyCp1252;
    for (int b = 0x20; b < 256 && whole; ++b)
        if (b != 0x7F && Cp1252ToUnicode(static_cast<std::uint8_t>(b)) != 0xFFFF)
            whole = glyphs.Find(Cp1252Character(static_cast<std::uint8_t>(b))) != nullptr;
    if (whole)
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

std::vector<std::string> TakeBmFontValues(FontSlot& slot, SlotOptions& options, const BmFontGlyphs& glyphs,
                                          FontListFormat list)
{
    std::vector<std::string> notes;
    options.faceName.clear();
    slot.SetFaceName("");
    slot.SetPointSize(0);
    options.characters = BmFontCharacters(glyphs);
    slot.SetOffset(0);

    const std::span<const std::int32_t> sizes = PageSizes(list);
    const auto pageSize = [&](int side) { return std::find(sizes.begin(), sizes.end(), side) != sizes.end(); };
    if (pageSize(glyphs.pageWidth) && pageSize(glyphs.pageHeight)) {
        slot.SetPageWidth(glyphs.pageWidth);
        slot.SetPageHeight(glyphs.pageHeight);
    } else {
        notes.push_back("its pages of " + std::to_string(glyphs.pageWidth) + " x " + std::to_string(glyphs.pageHeight) +
                        " are no page size the list holds; the slot keeps " + std::to_string(slot.PageWidth()) +
                        " x " + std::to_string(slot.PageHeight()));
    }

    const SpinRange lines = list == FontListFormat::Qfl ? QflLineStepRange(slot.PageHeight()) : kLineStepRange;
    const std::int32_t line = std::clamp<std::int32_t>(glyphs.lineHeight, lines.min, lines.max);
    if (line != glyphs.lineHeight)
        notes.push_back("its line height " + std::to_string(glyphs.lineHeight) + " is outside " +
                        std::to_string(lines.min) + ".." + std::to_string(lines.max) + "; the line step is " +
                        std::to_string(line));
    slot.SetLineStep(line);
    const std::int32_t space = std::clamp<std::int32_t>(glyphs.spacing, kSpacingRange.min, kSpacingRange.max);
    if (space != glyphs.spacing)
        notes.push_back("its spacing " + std::to_string(glyphs.spacing) + " is outside -100..100; the spacing is " +
                        std::to_string(space));
    slot.SetSpacing(space);

    // The characters per page: where the second page starts, in the order the slot's glyphs take.
    std::int32_t perPage = kDefaultPerPage;
    const std::vector<CharCode> codes = options.characters.IsCp1252() ? std::vector<CharCode>{} : options.characters.GlyphCodes();
    const int count = options.GlyphCount();
    if (glyphs.pageCount <= 1) {
        for (const std::int32_t choice : kPerPageChoices)
            if (choice >= count)
                perPage = choice;  // the choices go down: the last that holds them all is the fewest
        if (count > kPerPageChoices[0])
            perPage = kDefaultPerPage;
    } else {
        for (int index = 0; index < count; ++index) {
            const CharCode code =
                codes.empty() ? Cp1252Character(static_cast<std::uint8_t>(index)) : codes[static_cast<std::size_t>(index)];
            const BmFontGlyph* g = glyphs.Find(code);
            if (g != nullptr && g->page > 0) {
                if (PerPageAllowed(index))
                    perPage = index;
                break;
            }
        }
    }
    options.perPage = perPage;
    return notes;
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
        return unicode_ ? CharCode{code} : Cp1252Character(code);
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
