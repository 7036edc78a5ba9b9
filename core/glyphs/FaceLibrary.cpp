#include "FaceLibrary.h"

#include "glyphs/BmFontGlyphs.h"
#include "glyphs/CodePage.h"
#include "glyphs/FaceFinder.h"
#include "glyphs/FontFile.h"
#include "glyphs/GlyphImage.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <tuple>
#include <array>
#include <cmath>
#include <list>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace qs {

namespace {

// One opened font file face.
struct LoadedFace {
    FT_Face face = nullptr;
    bool symbolCmap = false;  // a Windows symbol font: codes live at U+F000 + byte
    ~LoadedFace()
    {
        if (face != nullptr)
            FT_Done_Face(face);
    }
};

using Glyph = GlyphImage;

// How a slot wants its glyphs drawn: the options that change pixels or boxes (not the pages).
struct GlyphLook {
    bool crisp = false;
    bool keepOverhangs = false;
    int outline = 0;
    int shadow = 0;
    bool unicode = false;  // codes are code points (0..255 Latin-1), not Windows-1252 bytes
    FaceStyle synthetic = FaceStyle::Regular;  // what FreeType adds: emboldening, slant
    static GlyphLook Of(const SlotOptions& o)
    {
        return {o.edges == GlyphEdges::Crisp, o.overhangs == Overhangs::Kept, std::clamp(o.outline, 0, kMaxOutline),
                std::clamp(o.shadow, 0, kMaxShadow), !o.characters.IsCp1252()};
    }
    auto Key() const { return std::make_tuple(crisp, keepOverhangs, outline, shadow, unicode, synthetic); }
};

// A face at one em size, drawn with one look: measures and draws glyphs, rendering each code once.
class SizedFont final : public GlyphRasterizer {
public:
    SizedFont(std::shared_ptr<LoadedFace> face, int em, GlyphLook look = {})
        : face_(std::move(face)), em_(em), look_(look)
    {
        if (!face_ || em_ <= 0)
            return;
        if (FT_New_Size(face_->face, &size_) != 0) {
            size_ = nullptr;
            return;
        }
        FT_Activate_Size(size_);
        if (FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(em_)) != 0) {
            FT_Done_Size(size_);
            size_ = nullptr;
            return;
        }
        // The character cell's top: the Windows ascent scaled to the em, rounded.
        const FT_Face f = face_->face;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
        const double units = f->units_per_EM > 0 ? f->units_per_EM : 2048.0;
        const double asc = (os2 != nullptr && os2->version != 0xFFFF) ? os2->usWinAscent : f->ascender;
        ascent_ = static_cast<int>(std::lround(asc * em_ / units));
        // An outline reaches above the ink: the glyph is drawn that much lower in its cell.
        ascent_ += look_.outline;
    }
    ~SizedFont() override
    {
        if (size_ != nullptr)
            FT_Done_Size(size_);
    }

    int Advance(std::uint8_t code) override { return Get(code).advance; }
    void Draw(std::uint8_t code, BitmapRef target, int x, int y, Rect clip) override
    {
        DrawGlyph(Get(code), target, x, y, clip);
    }
    Rect InkBox(std::uint8_t code) override { return CellInk(Get(code)); }
    bool HasGlyph(std::uint8_t code) override { return Mapped(code); }
    FaceStyle SyntheticStyle() const override { return look_.synthetic; }

    int WideAdvance(CharCode code) override { return GetWide(code).advance; }
    void WideDraw(CharCode code, BitmapRef target, int x, int y, Rect clip) override
    {
        DrawGlyph(GetWide(code), target, x, y, clip);
    }
    Rect WideInkBox(CharCode code) override { return CellInk(GetWide(code)); }
    bool WideHasGlyph(CharCode code) override { return WideEntry(code).mapped; }

    std::size_t Bytes() const { return bytes_; }
    /// The character cell's top above the baseline, in pixels (the outline included).
    int Ascent() const { return ascent_; }

private:
    void DrawGlyph(const Glyph& g, BitmapRef target, int x, int y, Rect clip) const
    {
        DrawGlyphImage(g, target, x, y, ascent_, clip);
    }

    Rect CellInk(const Glyph& g) const { return qs::CellInk(g, ascent_); }

    // What a code draws: the face's glyph for it, and whether that glyph is its own.
    struct CodeGlyph {
        const Glyph* glyph = nullptr;  // null until the code is first asked for
        bool mapped = false;           // the face has a glyph of its own for the code
    };
    using CodeBlock = std::array<CodeGlyph, 256>;
    using GlyphBlock = std::array<Glyph, 256>;

    const CodeGlyph& Resolve(CodeGlyph& c, CharCode code)
    {
        if (c.glyph != nullptr)
            return c;
        // A glyph that FreeType cannot load draws as the missing-glyph shape.
        const FT_UInt index = size_ != nullptr ? GlyphIndex(code) : 0;
        const Glyph& own = GlyphAt(index);
        c.mapped = index != 0 && own.usable;
        c.glyph = own.usable || index == 0 ? &own : &GlyphAt(0);
        return c;
    }

    const Glyph& Get(std::uint8_t code) { return *Resolve(codes_[code], code).glyph; }
    bool Mapped(std::uint8_t code) { return Resolve(codes_[code], code).mapped; }

    const CodeGlyph& WideEntry(CharCode code)
    {
        if (!look_.unicode || code > kMaxCodePoint)
            return none_;
        // Blocks of 256 codes, made when a code of the block is first asked for: every look-up
        // after that is two indexes, however many glyphs a slot has.
        std::unique_ptr<CodeBlock>& block = wideCodes_[code >> 8];
        if (!block) {
            block = std::make_unique<CodeBlock>();
            bytes_ += sizeof(CodeBlock);
        }
        return Resolve((*block)[code & 0xFF], code);
    }
    const Glyph& GetWide(CharCode code) { return *WideEntry(code).glyph; }

    // Glyph `index` of the face, loaded on first use (in blocks of 256 indexes, as codes are).
    const Glyph& GlyphAt(FT_UInt index)
    {
        if (size_ == nullptr || index > 0xFFFF)
            return empty_;
        std::unique_ptr<GlyphBlock>& block = glyphs_[index >> 8];
        if (!block) {
            block = std::make_unique<GlyphBlock>();
            bytes_ += sizeof(GlyphBlock);
        }
        Glyph& g = (*block)[index & 0xFF];
        if (!g.loaded)
            Load(index, g);
        return g;
    }

    // The face's glyph for `code`: a Windows-1252 byte, or a code point for a Unicode look.
    FT_UInt GlyphIndex(CharCode code) const
    {
        FT_Face f = face_->face;
        if (face_->symbolCmap)
            return code < 256 ? FT_Get_Char_Index(f, 0xF000u + code) : 0;
        const char32_t ch = look_.unicode ? code : Cp1252ToUnicode(static_cast<unsigned char>(code));
        return ch != 0xFFFF ? FT_Get_Char_Index(f, ch) : 0;
    }

    void Load(FT_UInt index, Glyph& g)
    {
        g.loaded = true;
        FT_Face f = face_->face;
        FT_Activate_Size(size_);
        const FT_Int32 loadFlags = look_.crisp ? FT_LOAD_TARGET_MONO : FT_LOAD_DEFAULT;
        if (FT_Load_Glyph(f, index, loadFlags) != 0)
            return;
        g.usable = true;
        FT_GlyphSlot slot = f->glyph;
        // A style the face lacks: its outline emboldened and slanted as FreeType's synthesis does
        // (the advance grows with the emboldening).
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (IsBold(look_.synthetic))
                FT_GlyphSlot_Embolden(slot);
            if (IsItalic(look_.synthetic))
                FT_GlyphSlot_Oblique(slot);
        }
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        LoadPixels(g, slot);
        if (look_.crisp)
            for (std::uint8_t& v : g.coverage)
                v = v != 0 ? 255 : 0;  // bitmaps the face embeds may still hold grey levels
        Decorate(g, look_.outline, look_.shadow);
        g.ink = InkOf(g);
        Box(g);
        bytes_ += g.coverage.size();
    }

    void Box(Glyph& g) const { BoxGlyph(g, look_.outline, look_.shadow, look_.keepOverhangs); }

    // The glyph's pixels from FreeType's glyph slot, as coverage 0..255 relative to the pen.
    void LoadPixels(Glyph& g, FT_GlyphSlot slot) const
    {
        const FT_Render_Mode mode = look_.crisp ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, mode) != 0)
            return;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.width == 0 || bm.rows == 0 || bm.buffer == nullptr)
            return;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bm.width);
        g.rows = static_cast<int>(bm.rows);
        const auto row = [&](int r) {
            return bm.pitch >= 0 ? bm.buffer + static_cast<std::ptrdiff_t>(r) * bm.pitch
                                 : bm.buffer + static_cast<std::ptrdiff_t>(g.rows - 1 - r) * -bm.pitch;
        };
        const std::size_t pixels = static_cast<std::size_t>(g.width) * g.rows;
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && (bm.num_grays == 256 || bm.num_grays < 2)) {
            // FreeType's normal rendering: coverage is already 0..255, so rows are taken as they are
            // (in one piece when they lie back to back, the usual case).
            if (bm.pitch == g.width) {
                g.coverage.assign(bm.buffer, bm.buffer + pixels);
            } else {
                g.coverage.reserve(pixels);
                for (int r = 0; r < g.rows; ++r)
                    g.coverage.insert(g.coverage.end(), row(r), row(r) + g.width);
            }
        } else {
            ConvertCoverage(g, bm, row);
        }
    }

    // Coverage from the bitmaps FreeType gives in other forms: grey with fewer levels, one bit a
    // pixel; colour and sub-pixel bitmaps are not drawn.
    template <class RowOf>
    static void ConvertCoverage(Glyph& g, const FT_Bitmap& bm, const RowOf& row)
    {
        const std::size_t pixels = static_cast<std::size_t>(g.width) * g.rows;
        g.coverage.assign(pixels, 0);
        for (int r = 0; r < g.rows; ++r) {
            const unsigned char* src = row(r);
            std::uint8_t* dst = g.coverage.data() + static_cast<std::size_t>(r) * g.width;
            for (int c = 0; c < g.width; ++c) {
                switch (bm.pixel_mode) {
                case FT_PIXEL_MODE_GRAY:
                    dst[c] = bm.num_grays == 256 || bm.num_grays < 2
                                 ? src[c]
                                 : static_cast<std::uint8_t>(src[c] * 255 / (bm.num_grays - 1));
                    break;
                case FT_PIXEL_MODE_MONO:
                    dst[c] = (src[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
                    break;
                default:
                    dst[c] = 0;
                    break;
                }
            }
        }
    }

    std::shared_ptr<LoadedFace> face_;
    int em_;
    GlyphLook look_;
    FT_Size size_ = nullptr;
    int ascent_ = 0;
    CodeBlock codes_{};                                         // codes 0..255
    std::array<std::unique_ptr<CodeBlock>, 256> wideCodes_{};   // codes past 255 of a Unicode look, by high byte
    std::array<std::unique_ptr<GlyphBlock>, 256> glyphs_{};     // the face's glyphs by index, by high byte
    Glyph empty_;                                               // measures 0 and draws nothing
    CodeGlyph none_{&empty_, false};                            // what a Windows-1252 look has past 255
    std::size_t bytes_ = 0;
};

// A slot's face with its fallback faces, all at the slot's em size and look: each code is drawn by
// the first face that has a glyph of its own for it (the slot's face when none has), on the slot's
// face's baseline: a fallback glyph moves down by the difference of the two ascents. The slot's own
// glyphs are those of its face unchanged.
class FallbackFont final : public GlyphRasterizer {
public:
    FallbackFont(std::shared_ptr<SizedFont> primary, std::vector<std::shared_ptr<SizedFont>> fallbacks)
        : faces_{std::move(primary)}
    {
        // At most 254 fallbacks: a face index is one byte, 0 meaning "not looked up yet".
        for (auto& f : fallbacks)
            if (faces_.size() < 255)
                faces_.push_back(std::move(f));
    }

    int Advance(std::uint8_t code) override { return Face(code).Advance(code); }
    void Draw(std::uint8_t code, BitmapRef target, int x, int y, Rect clip) override
    {
        const int k = FaceIndexOf(code);
        faces_[static_cast<std::size_t>(k)]->Draw(code, target, x, y + Drop(k), clip);
    }
    Rect InkBox(std::uint8_t code) override { return Lowered(code, Face(code).InkBox(code)); }
    bool HasGlyph(std::uint8_t code) override { return Face(code).HasGlyph(code); }

    int WideAdvance(CharCode code) override { return Face(code).WideAdvance(code); }
    void WideDraw(CharCode code, BitmapRef target, int x, int y, Rect clip) override
    {
        const int k = FaceIndexOf(code);
        faces_[static_cast<std::size_t>(k)]->WideDraw(code, target, x, y + Drop(k), clip);
    }
    Rect WideInkBox(CharCode code) override { return Lowered(code, Face(code).WideInkBox(code)); }
    bool WideHasGlyph(CharCode code) override { return Face(code).WideHasGlyph(code); }
    FaceStyle SyntheticStyle() const override { return faces_[0]->SyntheticStyle(); }

    int FaceIndexOf(CharCode code) override
    {
        if (code > kMaxCodePoint)
            return 0;
        std::unique_ptr<IndexBlock>& block = index_[code >> 8];
        if (!block)
            block = std::make_unique<IndexBlock>();
        std::uint8_t& known = (*block)[code & 0xFF];
        if (known == 0) {
            known = 1;
            if (!faces_[0]->HasGlyphOf(code))
                for (std::size_t k = 1; k < faces_.size(); ++k)
                    if (faces_[k]->HasGlyphOf(code)) {
                        known = static_cast<std::uint8_t>(k + 1);
                        break;
                    }
        }
        return known - 1;
    }

private:
    using IndexBlock = std::array<std::uint8_t, 256>;  // face index + 1 of each code; 0: not looked up

    SizedFont& Face(CharCode code) { return *faces_[static_cast<std::size_t>(FaceIndexOf(code))]; }
    // How far face k's glyphs move down to stand on the slot's face's baseline.
    int Drop(int k) const { return faces_[0]->Ascent() - faces_[static_cast<std::size_t>(k)]->Ascent(); }
    Rect Lowered(CharCode code, Rect ink)
    {
        const int d = Drop(FaceIndexOf(code));
        return ink.Empty() || d == 0 ? ink : Rect{ink.left, ink.top + d, ink.right, ink.bottom + d};
    }

    std::vector<std::shared_ptr<SizedFont>> faces_;  // the slot's face, then its fallbacks
    std::array<std::unique_ptr<IndexBlock>, 256> index_{};
};

}  // namespace

int EmPixels(std::int32_t points, int dpi)
{
    const double magnitude = std::fabs(static_cast<double>(points)) * std::max(dpi, 0) / 72.0;
    const double px = std::floor(magnitude + 0.5);  // halves away from zero (magnitude is >= 0)
    return static_cast<int>(std::min<double>(px, kMaxEmPixels));
}

std::string FindListedFace(const std::vector<std::string>& faces, const std::string& name)
{
    for (const std::string& f : faces)
        if (EqualNoCase(f, name))
            return f;
    return {};
}

struct FaceLibrary::Impl {
    FT_Library ft = nullptr;
    std::unique_ptr<FaceFinder> finder = MakeSystemFaceFinder();
    std::string error;
    std::optional<std::vector<std::string>> faceList;  // listed once: installs are not watched
    std::map<std::pair<std::string, FaceStyle>, FaceMatch> matches;

    // The BMFonts slots take their glyphs from, by file: read again when the .fnt is written anew.
    struct LoadedBmFont {
        std::filesystem::file_time_type written{};
        std::shared_ptr<const BmFontGlyphs> glyphs;
        std::map<decltype(GlyphLook{}.Key()), std::shared_ptr<GlyphRasterizer>> looks;
    };
    std::map<std::filesystem::path, LoadedBmFont> bmfonts;
    static constexpr std::size_t kMaxBmFonts = 16;  // BMFonts kept at once

    std::shared_ptr<GlyphRasterizer> BmFontFor(const std::filesystem::path& fnt, const SlotOptions& options)
    {
        std::error_code ec;
        const std::filesystem::path key = std::filesystem::absolute(fnt, ec).lexically_normal();
        const auto written = std::filesystem::last_write_time(fnt, ec);
        auto it = bmfonts.find(key);
        if (it == bmfonts.end() || ec || it->second.written != written) {
            // A font that cannot be read throws here, every time it is asked for.
            auto glyphs = std::make_shared<const BmFontGlyphs>(LoadBmFont(fnt));
            if (bmfonts.size() >= kMaxBmFonts)
                bmfonts.clear();
            it = bmfonts.insert_or_assign(key, LoadedBmFont{written, std::move(glyphs), {}}).first;
        }
        std::shared_ptr<GlyphRasterizer>& raster = it->second.looks[GlyphLook::Of(options).Key()];
        if (!raster)
            raster = MakeBmFontRasterizer(it->second.glyphs, options);
        return raster;
    }
    std::map<std::pair<std::string, int>, std::shared_ptr<LoadedFace>> faces;

    using Key = std::tuple<std::string, int, int, decltype(GlyphLook{}.Key())>;  // file, face index, em, look
    std::list<std::pair<Key, std::shared_ptr<SizedFont>>> lru;  // most recent first
    std::map<Key, decltype(lru)::iterator> sized;
    std::size_t budget = std::size_t{64} << 20;

    std::size_t Bytes() const
    {
        std::size_t total = 0;
        for (const auto& e : lru)
            total += e.second->Bytes();
        return total;
    }

    static constexpr std::size_t kMaxSizes = 64;     // faces at one size kept at once
    static constexpr std::size_t kMaxMatches = 1024;  // face names whose match is remembered

    void Trim()
    {
        // Let go of the least recently used sizes (never the most recent one) until within budget.
        std::size_t total = Bytes();
        while ((total > budget || lru.size() > kMaxSizes) && lru.size() > 1) {
            total -= lru.back().second->Bytes();
            sized.erase(lru.back().first);
            lru.pop_back();
        }
    }

    std::shared_ptr<LoadedFace> Open(const std::string& file, int index)
    {
        auto key = std::make_pair(file, index);
        if (auto it = faces.find(key); it != faces.end())
            return it->second;
        auto lf = std::make_shared<LoadedFace>();
        if (OpenFontFace(ft, file, index, &lf->face) != 0) {
            lf->face = nullptr;
            lf.reset();
        } else if (FT_Select_Charmap(lf->face, FT_ENCODING_UNICODE) != 0) {
            lf->symbolCmap = FT_Select_Charmap(lf->face, FT_ENCODING_MS_SYMBOL) == 0;
        }
        faces[key] = lf;
        return lf;
    }
};

FaceLibrary::FaceLibrary() : impl_(std::make_unique<Impl>())
{
    if (FT_Init_FreeType(&impl_->ft) != 0) {
        impl_->ft = nullptr;
        impl_->error = "FreeType could not be started";
    }
    if (std::string error = impl_->finder->StartError(); !error.empty())
        impl_->error = std::move(error);
}

FaceLibrary::~FaceLibrary()
{
    impl_->sized.clear();
    impl_->lru.clear();
    impl_->faces.clear();
    if (impl_->ft != nullptr)
        FT_Done_FreeType(impl_->ft);
}

const std::string& FaceLibrary::InitError() const
{
    return impl_->error;
}

const std::vector<std::string>& FaceLibrary::FaceList()
{
    if (impl_->faceList)
        return *impl_->faceList;
    std::set<std::string> names{kDefaultFaceEntry};
    for (std::string& family : impl_->finder->Families())
        names.insert(std::move(family));
    std::vector<std::string> list(names.begin(), names.end());
    std::sort(list.begin(), list.end(), LessNoCase);
    impl_->faceList = std::move(list);
    return *impl_->faceList;
}

FaceMatch FaceLibrary::Match(const std::string& faceName, FaceStyle style)
{
    const auto key = std::make_pair(faceName, style);
    if (auto it = impl_->matches.find(key); it != impl_->matches.end())
        return it->second;
    const FaceMatch m = impl_->finder->Match(faceName, style);
    if (impl_->matches.size() >= Impl::kMaxMatches)
        impl_->matches.clear();
    impl_->matches[key] = m;
    return m;
}

std::vector<FaceStyle> FaceLibrary::Styles(const std::string& family)
{
    if (family == kDefaultFaceEntry)
        return impl_->finder->Styles(Match(family).family);
    return impl_->finder->Styles(family);
}

std::shared_ptr<GlyphRasterizer> FaceLibrary::Font(const std::string& faceName, int emPixels,
                                                   const SlotOptions& options)
{
    const int em = std::clamp(emPixels, 0, kMaxEmPixels);
    // One face at the em size and look, from the cache when it is there.
    const auto sized = [&](const std::string& name) {
        const FaceMatch m = Match(name, options.style);
        GlyphLook look = GlyphLook::Of(options);
        look.synthetic = SyntheticPart(options.style, m.style);
        const Impl::Key key{m.file, m.index, em, look.Key()};
        if (auto it = impl_->sized.find(key); it != impl_->sized.end()) {
            impl_->lru.splice(impl_->lru.begin(), impl_->lru, it->second);
            impl_->Trim();
            return impl_->lru.front().second;
        }
        auto font = std::make_shared<SizedFont>(m.file.empty() ? nullptr : impl_->Open(m.file, m.index), em, look);
        impl_->lru.emplace_front(key, font);
        impl_->sized[key] = impl_->lru.begin();
        impl_->Trim();
        return font;
    };
    if (options.fallbacks.empty())
        return sized(faceName);
    std::shared_ptr<SizedFont> primary = sized(faceName);
    std::vector<std::shared_ptr<SizedFont>> fallbacks;
    for (const std::string& name : options.fallbacks)
        fallbacks.push_back(sized(name));
    return std::make_shared<FallbackFont>(std::move(primary), std::move(fallbacks));
}

std::shared_ptr<GlyphRasterizer> FaceLibrary::FontForSlot(const FontSlot& slot, int dpi, const SlotOptions& options)
{
    if (options.FromBmFont())
        return impl_->BmFontFor(BmFontFile(options), options);
    return Font(SlotFaceName(slot, options), EmPixels(slot.PointSize(), dpi), options);
}

void FaceLibrary::SetCacheBudget(std::size_t bytes)
{
    impl_->budget = bytes;
    impl_->Trim();
}

std::size_t FaceLibrary::CacheBytes() const
{
    return impl_->Bytes();
}

}  // namespace qs
