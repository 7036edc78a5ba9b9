#pragma once
// The settings of a slot that its 188-byte record cannot hold: how many characters a glyph page
// carries, how glyph edges are drawn, whether ink outside a glyph's advance is kept, an outline and
// a shadow drawn into the glyphs, a face name the record's Windows-1252 bytes cannot spell, and the
// fallback faces that draw the characters the slot's face lacks. A slot whose options are all at their defaults
// renders, checks and saves exactly as a slot of a .utfl list does. Only a .qfl list keeps them.

#include "slots/CharacterSet.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

/// How a glyph's edge pixels are drawn.
enum class GlyphEdges : std::uint8_t {
    Smooth,  ///< "smooth": FreeType's anti-aliased rendering, coverage 0..255 (the default)
    Crisp,   ///< "crisp": FreeType's monochrome rendering, hinted for it: ink 255, no ink 0
};

/// What happens to ink that lies outside a glyph's advance (left of its origin, right of its advance).
enum class Overhangs : std::uint8_t {
    Cut,   ///< "cut": the glyph's box is its advance; ink outside it is lost (the default)
    Kept,  ///< "kept": the box is widened to hold all the ink (the pen in the game advances by it too)
};

/// Which face of its family a slot draws with. A family without that face is drawn from its regular
/// upright face, emboldened or slanted by FreeType (a synthetic style).
enum class FaceStyle : std::uint8_t {
    Regular = 0,     ///< no "style" key: regular weight, upright (the default)
    Bold = 1,        ///< "bold"
    Italic = 2,      ///< "italic": the family's italic or oblique face
    BoldItalic = 3,  ///< "bold italic"
};
/// True when `style` asks for a bold face.
inline bool IsBold(FaceStyle style) { return (static_cast<int>(style) & 1) != 0; }
/// True when `style` asks for an italic (or oblique) face.
inline bool IsItalic(FaceStyle style) { return (static_cast<int>(style) & 2) != 0; }
/// The style of a face that is (or is drawn) bold and/or italic.
inline FaceStyle StyleOf(bool bold, bool italic)
{
    return static_cast<FaceStyle>((bold ? 1 : 0) | (italic ? 2 : 0));
}

/// The characters per page a slot may use: any P from 1 to 256. The game looks code c up as rectangle
/// c mod P of page c div P, for any P; the last page may hold fewer than P.
inline constexpr std::int32_t kMinPerPage = 1;
inline constexpr std::int32_t kMaxPerPage = 256;
inline constexpr std::int32_t kDefaultPerPage = 64;
/// The round values the editor's list offers first (it offers every value that fits the page too).
inline constexpr std::array<std::int32_t, 6> kPerPageChoices = {256, 128, 64, 32, 16, 8};
/// Outline and shadow widths, in pixels.
inline constexpr std::int32_t kMaxOutline = 4;
inline constexpr std::int32_t kMaxShadow = 4;
/// The grey level outlines and shadows are drawn with: the darkest level that is not transparent
/// in the game's masked style.
inline constexpr std::uint8_t kDecorationLevel = 1;

struct SlotOptions {
    std::int32_t perPage = kDefaultPerPage;  ///< characters per page: kMinPerPage..kMaxPerPage
    GlyphEdges edges = GlyphEdges::Smooth;
    Overhangs overhangs = Overhangs::Cut;
    std::int32_t outline = 0;  ///< 0..kMaxOutline: ring of kDecorationLevel this many pixels around the ink
    std::int32_t shadow = 0;   ///< 0..kMaxShadow: copy of the ink this many pixels right and down
    CharacterSet characters;   ///< Windows-1252 (the default) or Unicode ranges
    /// The face's name (UTF-8) when the record's FaceName cannot hold it (a character Windows-1252
    /// lacks, or more than 80 characters); empty otherwise. See SlotFaceName and SetSlotFaceName.
    std::string faceName{};
    /// The BMFont descriptor (.fnt, UTF-8) the slot's glyphs are taken from instead of a face, as
    /// the list writes it: relative to `bmfontFolder` when relative. Empty for a slot drawn with a
    /// face. With it, the record's FaceName and PointSize mean nothing for the slot.
    std::string bmfont{};
    /// The folder (UTF-8) a relative `bmfont` is read from: the list's own folder when the list was
    /// read from a file, else the working folder's. Never written to a list.
    std::string bmfontFolder{};
    /// Fallback faces (UTF-8 names, in order): a character the slot's face has no glyph for is drawn
    /// from the first of them that has one, at the slot's size and on its baseline. Empty: none.
    std::vector<std::string> fallbacks{};
    /// The face of the family the slot draws with (its fallbacks draw in the same style).
    FaceStyle style = FaceStyle::Regular;

    /// True when every option is at its default: the slot is what a .utfl list holds.
    bool IsDefault() const { return *this == SlotOptions{}; }
    /// Pages the slot renders into: ceil(glyphs / perPage), at most 256 (4 for the default: 256
    /// codes of 64 per page; perPage outside 1..256 counts as the default).
    int PageCount() const;
    /// Glyphs the slot renders: characters.GlyphCount() (256 for Windows-1252).
    int GlyphCount() const { return characters.GlyphCount(); }
    /// perPage when it is within 1..256, else the default.
    std::int32_t CharactersPerPage() const;
    /// True when the glyphs come from a BMFont (`bmfont` is set), not from a face.
    bool FromBmFont() const { return !bmfont.empty(); }
    friend bool operator==(const SlotOptions&, const SlotOptions&) = default;
};

/// The .fnt file `options.bmfont` names: taken against `options.bmfontFolder` when relative (an
/// absolute name is kept). Empty when the slot is drawn with a face.
std::filesystem::path BmFontFile(const SlotOptions& options);

/// True when `perPage` is within kMinPerPage..kMaxPerPage.
bool PerPageAllowed(std::int64_t perPage);

/// "smooth", "crisp" / "cut", "kept": the words a .qfl list and the command line use.
const char* EdgesKey(GlyphEdges edges);
const char* OverhangsKey(Overhangs overhangs);
std::optional<GlyphEdges> ParseEdges(std::string_view word);
std::optional<Overhangs> ParseOverhangs(std::string_view word);
/// "regular", "bold", "italic", "bold italic": the words a .qfl list and the command line use for a
/// style ("regular" is never written to a list: a regular slot has no "style" key).
const char* StyleKey(FaceStyle style);
/// The style a word names: StyleKey's words, without regard to ASCII case, "italic bold" too.
std::optional<FaceStyle> ParseStyle(std::string_view word);

/// The options of `options` that differ from their defaults, by their .qfl keys ("per_page",
/// "edges", "overhangs", "outline", "shadow", "characters", "face" for a face name kept beside
/// the record, "bmfont", "fallbacks" and "style"), joined by ", "; "" when none does. What a .utfl list cannot keep of the slot.
std::string NonDefaultOptionKeys(const SlotOptions& options);

/// The face names of a comma-separated list ("DejaVu Sans, Noto Sans"), each without the spaces
/// around it, in order; "" (or only spaces) gives none. Nothing when a name between commas is empty.
std::optional<std::vector<std::string>> ParseFaceList(std::string_view text);
/// The names joined by ", ": what ParseFaceList reads back (for names without commas).
std::string FaceListText(const std::vector<std::string>& faces);

}  // namespace qs
