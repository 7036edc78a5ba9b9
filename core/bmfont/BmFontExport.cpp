#include "bmfont/BmFontExport.h"

#include "io/Png.h"
#include "io/SafeSave.h"
#include "io/Utf8Path.h"
#include "slots/CharacterSet.h"
#include "slots/CodePage.h"

#include <algorithm>
#include <set>

namespace qs {

namespace {

constexpr char32_t kUndefinedInCp1252 = 0xFFFF;
// Letters that sit on the baseline with no descender: the lowest ink of the first one present
// tells where the baseline is.
constexpr char kBaselineLetters[] = {'H', 'I', 'E', 'x', 'z'};

// A character found in the font, before it becomes a char: its id and its glyph.
struct FoundChar {
    std::uint32_t id = 0;
    int page = 0;
    int slot = 0;  // index on the page
    GlyphRect rect;
};

// The rectangle cut to the page: the part of `rect` inside a width x height page.
struct CutRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

CutRect Cut(const GlyphRect& rect, int width, int height) {
    const auto clamp = [](std::int64_t v, int hi) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, hi)); };
    return {clamp(rect.x, width), clamp(rect.y, height), clamp(static_cast<std::int64_t>(rect.x) + rect.width, width),
            clamp(static_cast<std::int64_t>(rect.y) + rect.height, height)};
}

std::vector<FoundChar> CharactersOf(const CanvasFont& font) {
    std::vector<FoundChar> found;
    const int perPage = font.charactersPerPage;
    if (perPage <= 0) return found;
    const auto glyphAt = [&](std::uint32_t index, std::uint32_t id) {
        const std::uint32_t page = index / static_cast<std::uint32_t>(perPage);
        const std::uint32_t slot = index % static_cast<std::uint32_t>(perPage);
        if (page >= font.pages.size()) return;
        const CanvasPage& p = font.pages[page];
        if (static_cast<int>(slot) >= p.count) return;
        // A glyph of no area (a combining mark) is kept: its advance, 0 or not, is part of the font.
        found.push_back({id, static_cast<int>(page), static_cast<int>(slot), p.glyphs[slot]});
    };
    if (font.isRemapped) {
        for (const auto& [code, index] : font.remap) glyphAt(index, code);
    } else {
        const std::uint64_t count = static_cast<std::uint64_t>(font.pages.size()) * static_cast<std::uint64_t>(perPage);
        for (std::uint64_t index = 0; index < count && index <= kLargestBmFontId; ++index) {
            std::uint32_t id = static_cast<std::uint32_t>(index);
            if (index < 256) {
                const char32_t unicode = Cp1252ToUnicode(static_cast<unsigned char>(index));
                if (unicode != kUndefinedInCp1252) id = static_cast<std::uint32_t>(unicode);
            }
            glyphAt(static_cast<std::uint32_t>(index), id);
        }
    }
    // One char per id: the first found (a Windows-1252 code before a glyph index of the same
    // number, which only a font of more than 256 glyphs can have). Ids no character list holds
    // (surrogates, noncharacters), which only a foreign package's map can give, are left out.
    std::set<std::uint32_t> seen;
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&](const FoundChar& c) { return !CodeNoListHolds(c.id).empty() || !seen.insert(c.id).second; }),
                found.end());
    std::stable_sort(found.begin(), found.end(), [](const FoundChar& a, const FoundChar& b) { return a.id < b.id; });
    return found;
}

// The spacing the glyphs were laid out with: the gap between the first two neighbours of a row.
int SpacingOf(const CanvasFont& font) {
    for (const CanvasPage& page : font.pages)
        for (int i = 0; i + 1 < page.count; ++i) {
            const GlyphRect& a = page.glyphs[i];
            const GlyphRect& b = page.glyphs[i + 1];
            if (a.y == b.y)
                return static_cast<int>(std::int64_t{b.x} - a.x - a.width);
        }
    return 0;
}

// The rows of ink of a glyph on its grey page: the last row (from the rectangle's top) with a grey
// at least half the glyph's brightest, or -1 when the glyph has no ink.
int LowestInkRow(const BmFontGreyPage& page, const BmFontChar& glyph) {
    int brightest = 0;
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            brightest = std::max<int>(brightest, page.pixels[static_cast<std::size_t>(glyph.y + y) * page.width + glyph.x + x]);
    if (brightest == 0) return -1;
    for (int y = glyph.height - 1; y >= 0; --y)
        for (int x = 0; x < glyph.width; ++x)
            if (2 * page.pixels[static_cast<std::size_t>(glyph.y + y) * page.width + glyph.x + x] >= brightest)
                return y + glyph.yoffset;
    return -1;
}

}  // namespace

std::uint8_t BmFontGreyOf(const CanvasPage& page, std::uint8_t index) {
    if (index == 0) return 0;
    if (!page.palette) return index;
    if (index >= page.paletteSize) return 0;
    const auto& color = page.palette[index];
    return static_cast<std::uint8_t>((299 * color[0] + 587 * color[1] + 114 * color[2] + 500) / 1000);
}

std::string BmFontPageName(const std::string& stem, int page, int pageCount) {
    const std::size_t digits = std::to_string(std::max(pageCount, 0)).size();
    std::string number = std::to_string(page);
    if (number.size() < digits) number.insert(0, digits - number.size(), '0');
    return stem + "_" + number + ".png";
}

BmFontExport ExportBmFont(const CanvasFont& font, const std::string& face, const std::string& stem) {
    BmFontExport out;
    BmFont& bm = out.font;
    const int pageCount = static_cast<int>(font.pages.size());

    // Pages: every page as grey at the size of the largest.
    int scaleW = 0, scaleH = 0;
    for (const CanvasPage& page : font.pages)
        if (page.pixels) {
            scaleW = std::max(scaleW, page.width);
            scaleH = std::max(scaleH, page.height);
        }
    for (int k = 0; k < pageCount; ++k) {
        const CanvasPage& page = font.pages[static_cast<std::size_t>(k)];
        BmFontGreyPage grey{scaleW, scaleH, std::vector<std::uint8_t>(static_cast<std::size_t>(scaleW) * scaleH, 0)};
        if (page.pixels)
            for (int y = 0; y < page.height; ++y)
                for (int x = 0; x < page.width; ++x)
                    grey.pixels[static_cast<std::size_t>(y) * scaleW + x] =
                        BmFontGreyOf(page, page.pixels[static_cast<std::size_t>(y) * page.stride + x]);
        out.pages.push_back(std::move(grey));
        bm.pages.push_back(BmFontPageName(stem, k, pageCount));
    }

    // Chars: each rectangle as it is, or cut to its page. A rectangle of no width (a combining
    // mark) keeps its place and height, so that its advance and row come back with it.
    for (const FoundChar& found : CharactersOf(font)) {
        const CanvasPage& page = font.pages[static_cast<std::size_t>(found.page)];
        const GlyphRect& rect = found.rect;
        BmFontChar glyph;
        glyph.id = found.id;
        glyph.page = found.page;
        glyph.xadvance = std::max(rect.width, 0);
        glyph.chnl = 15;
        const int width = page.pixels ? page.width : 0;
        const int height = page.pixels ? page.height : 0;
        const bool inside = rect.x >= 0 && rect.y >= 0 && std::int64_t{rect.x} + std::max(rect.width, 0) <= width &&
                            std::int64_t{rect.y} + std::max(rect.height, 0) <= height;
        if (inside) {
            glyph.x = rect.x;
            glyph.y = rect.y;
            glyph.width = std::max(rect.width, 0);
            glyph.height = std::max(rect.height, 0);
        } else {
            const CutRect cut = Cut(rect, width, height);
            if (rect.width > 0) ++out.cutRectangles;
            if (!cut.Empty()) {
                glyph.x = cut.x0;
                glyph.y = cut.y0;
                glyph.width = cut.x1 - cut.x0;
                glyph.height = cut.y1 - cut.y0;
                glyph.xoffset = static_cast<int>(static_cast<std::int64_t>(cut.x0) - rect.x);
                glyph.yoffset = static_cast<int>(static_cast<std::int64_t>(cut.y0) - rect.y);
            }
        }
        bm.common.lineHeight = std::max(bm.common.lineHeight, rect.height);
        bm.chars.push_back(glyph);
    }

    // The baseline: under the lowest ink of a letter that sits on it.
    bm.common.base = bm.common.lineHeight;
    for (const char letter : kBaselineLetters) {
        const auto it = std::find_if(bm.chars.begin(), bm.chars.end(),
                                     [&](const BmFontChar& c) { return c.id == static_cast<std::uint32_t>(letter); });
        if (it == bm.chars.end()) continue;
        const int row = LowestInkRow(out.pages[static_cast<std::size_t>(it->page)], *it);
        if (row < 0) continue;
        bm.common.base = row + 1;
        out.baseFrom = it->id;
        break;
    }

    const int spacing = SpacingOf(font);
    bm.info.spacing = {spacing, 0};
    bm.info.face = face;
    bm.info.size = bm.common.lineHeight;
    bm.info.unicode = true;
    bm.info.charset = "";
    bm.common.scaleW = scaleW;
    bm.common.scaleH = scaleH;
    bm.common.pages = pageCount;
    return out;
}

BmFontExport ExportBmFont(const GameFont& font, int textureWidth, int textureHeight, const std::string& face,
                          const std::string& stem) {
    CanvasFont view = CanvasFontOf(font);
    const int width = std::max(textureWidth, 0);
    const int height = std::max(textureHeight, 0);
    std::vector<std::vector<std::uint8_t>> textures;
    textures.reserve(view.pages.size());
    for (CanvasPage& page : view.pages) {
        std::vector<std::uint8_t> texture(static_cast<std::size_t>(width) * height, 0);
        if (page.pixels)
            for (int y = 0; y < std::min(height, page.height); ++y)
                std::copy_n(page.pixels + static_cast<std::size_t>(y) * page.stride, std::min(width, page.width),
                            texture.begin() + static_cast<std::ptrdiff_t>(y) * width);
        textures.push_back(std::move(texture));
        page.pixels = textures.back().data();
        page.width = width;
        page.height = height;
        page.stride = width;
    }
    return ExportBmFont(view, face, stem);
}

std::vector<std::filesystem::path> WriteBmFontExport(const BmFontExport& exported, BmFontFormat format,
                                                     const std::filesystem::path& folder, const std::string& stem,
                                                     const std::function<bool(int written, int files)>& goOn) {
    const std::vector<std::uint8_t> descriptor = BmFontBytes(exported.font, format);  // refuses before any file is made
    std::vector<std::filesystem::path> written;
    const int files = static_cast<int>(exported.pages.size()) + 1;
    for (std::size_t k = 0; k < exported.pages.size(); ++k) {
        const BmFontGreyPage& page = exported.pages[k];
        const std::filesystem::path path = folder / PathFromUtf8(exported.font.pages[k]);
        if (const std::string error = WriteGrayPng(path, page.width, page.height, page.pixels.data()); !error.empty())
            throw BmFontError(error, path, 0, 0);
        written.push_back(path);
        if (goOn && !goOn(static_cast<int>(written.size()), files)) {
            for (const std::filesystem::path& made : written) {
                std::error_code ignored;
                std::filesystem::remove(made, ignored);
            }
            return {};
        }
    }
    const std::filesystem::path fnt = folder / PathFromUtf8(stem + ".fnt");
    const SaveStatus status = SaveAtomically(fnt, [&](ByteStream& stream) {
        stream.Write(descriptor.data(), descriptor.size());
        return std::string();
    });
    if (!status) throw BmFontError(status.message, fnt, 0, 0);
    written.push_back(fnt);
    return written;
}

}  // namespace qs
