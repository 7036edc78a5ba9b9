#pragma once
// Installed faces and their glyphs: the system's faces are listed and matched (by fontconfig on
// Linux, from the font folders on Windows), FreeType measures and draws them. Nothing of either
// library shows through this header.

#include "glyphs/GlyphRenderer.h"
#include "slots/FontSlots.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qs {

/// The face list entry that stands for the platform's default user-interface face.
inline constexpr const char* kDefaultFaceEntry = "Default";

/// The em size in pixels of `points` at `dpi`: round-half-away(points * dpi / 72), using the
/// magnitude of `points`, and at most kMaxEmPixels (larger sizes draw at that size).
int EmPixels(std::int32_t points, int dpi);
inline constexpr int kMaxEmPixels = 1024;

/// What a face name resolved to.
struct FaceMatch {
    std::string requested;   ///< the name asked for (UTF-8)
    std::string family;      ///< the family of the face that draws (UTF-8); empty when no face exists
    bool substituted = false;///< true when `family` is not the face asked for ("Default" never is)
    std::string file;        ///< the font file
    int index = 0;           ///< the face index inside the file
    FaceStyle style = FaceStyle::Regular;  ///< the face's own style: bold when its weight is semibold
                                           ///< or heavier, italic when it is italic or oblique
};

/// The parts of `wanted` that a face of style `own` lacks: what FreeType draws synthetically
/// (a bold slot drawn with a regular face is emboldened, an italic one slanted).
inline FaceStyle SyntheticPart(FaceStyle wanted, FaceStyle own)
{
    return StyleOf(IsBold(wanted) && !IsBold(own), IsItalic(wanted) && !IsItalic(own));
}

/// The library of installed faces with a cache of rendered glyphs (by face, pixel size and code,
/// bounded in memory). One per program; not thread-safe (everything runs on one thread).
class FaceLibrary {
public:
    FaceLibrary();
    ~FaceLibrary();
    FaceLibrary(const FaceLibrary&) = delete;
    FaceLibrary& operator=(const FaceLibrary&) = delete;

    /// Every installed outline font family once (a font may report several family names),
    /// plus "Default", sorted without regard to case. UTF-8. Asked of the system's faces on the
    /// first call and kept for the library's life.
    const std::vector<std::string>& FaceList();

    /// Resolves a face name (UTF-8) the way rendering does: "Default" is the match for "sans-serif",
    /// any other name the system's best match for it (fontconfig's on Linux; on Windows see
    /// MakeFolderFaceFinder), in `style` (regular weight, upright by default). Cached per name and style.
    FaceMatch Match(const std::string& faceName, FaceStyle style = FaceStyle::Regular);

    /// The styles the family `family` (UTF-8, as FaceList spells it) has faces of, regular first;
    /// "Default" has those of the face it stands for. Empty for a name that is not a family.
    std::vector<FaceStyle> Styles(const std::string& family);

    /// A rasteriser for `faceName` (UTF-8) with an em of `emPixels` pixels (clamped to 0..kMaxEmPixels;
    /// 0 gives glyphs of width 0 that draw nothing), drawing glyphs as `options` want them:
    ///   - edges: smooth (coverage 0..255) or crisp (FreeType's monochrome rendering: 0 or 255);
    ///   - outline o, shadow s: a ring of level 1 around the ink (every pixel within o pixels of an
    ///     ink pixel in both directions) and the ink moved s pixels right and down in level 1, under
    ///     the glyph's own pixels. The glyph's advance grows by 2o + s, the glyph is drawn o pixels
    ///     right and o pixels lower in its cell;
    ///   - overhangs kept: the advance becomes the union of that box and the ink's, the glyph drawn
    ///     further right by the ink that lay left of the box, so no ink lies outside 0..Advance.
    ///   - fallbacks: each face of options.fallbacks is drawn at the same em and look; a code the
    ///     face has no glyph of its own for (HasGlyphOf) is measured and drawn by the first fallback
    ///     that has one, its glyph moved down by the face's ascent less the fallback's so that both
    ///     stand on the face's baseline (FaceIndexOf says which face draws a code). The face's own
    ///     glyphs are exactly those it draws without fallbacks; a code no face has draws the face's
    ///     missing-glyph shape. A fallback name resolves as `faceName` does (Match).
    ///   - style: each face is the family's face of options.style (Match with it); what that face
    ///     lacks of the style is drawn synthetically (GlyphRasterizer::SyntheticStyle): FreeType's
    ///     emboldening (FT_GlyphSlot_Embolden: the outline grows by em/24, the advance with it)
    ///     and slant (FT_GlyphSlot_Oblique: a shear of about 12 degrees about the baseline).
    /// Characters per page play no part. The object stays valid while it is held, even when the
    /// cache lets go of it.
    std::shared_ptr<GlyphRasterizer> Font(const std::string& faceName, int emPixels, const SlotOptions& options = {});

    /// The rasteriser for a slot: its face (SlotFaceName: the record's FaceName, or the UTF-8 name
    /// `options` keep beside it) at EmPixels(PointSize, dpi), drawn as `options` want. A slot drawn
    /// from a BMFont (options.bmfont) gets the font's glyphs instead (MakeBmFontRasterizer; the face,
    /// the size and `dpi` play no part), the font read once and again when its .fnt is written anew;
    /// a font that cannot be read or is refused throws BmFontError (see ImportBmFont).
    std::shared_ptr<GlyphRasterizer> FontForSlot(const FontSlot& slot, int dpi, const SlotOptions& options = {});

    /// Upper bound, in bytes, of the glyph images kept between look-ups (default 64 MiB).
    void SetCacheBudget(std::size_t bytes);
    /// Bytes of glyph images the cache holds now.
    std::size_t CacheBytes() const;

    /// Empty when FreeType and the system's face finder (fontconfig on Linux) started; otherwise
    /// what went wrong.
    const std::string& InitError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// The entry of `faces` equal to `name` without regard to (ASCII) case, or "" when there is none.
std::string FindListedFace(const std::vector<std::string>& faces, const std::string& name);

}  // namespace qs
