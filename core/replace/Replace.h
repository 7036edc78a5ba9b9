#pragma once
// Replacing the fonts of a package the game loads by name (its own UWindowFonts, LadderFonts...):
// every font becomes a slot of the same name drawn with a chosen face, at the size whose glyphs fit
// the stock font's line height, with the stock font's characters (or a set given), fitted as Fit
// fits a slot, so that the rows, HUD lines and centring the game's scripts made for the stock font
// stay where they were. Bold is decided by a name pattern or by the stock font's stems.

#include "check/Fit.h"
#include "glyphs/FaceLibrary.h"
#include "package/PackageReader.h"
#include "slots/FontSlots.h"
#include "slots/SlotOptions.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

/// A replacement that cannot be made as asked; what() is one sentence naming the font or the rule.
struct ReplaceRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Which face draws the fonts whose names match a pattern.
struct ReplaceFaceRule {
    std::string pattern;             ///< "" for every font (the default face); else * and ? wildcards
    std::string face;                ///< UTF-8 face name
    std::optional<FaceStyle> style;  ///< given after ':'; none: the stock font's stems decide bold
    friend bool operator==(const ReplaceFaceRule&, const ReplaceFaceRule&) = default;
};

/// Reads "FACE", "FACE:STYLE", "PATTERN=FACE" or "PATTERN=FACE:STYLE" (STYLE a word of ParseStyle; a
/// ':' not followed by one is part of the face's name). Throws ReplaceRefused for an empty face or
/// pattern.
ReplaceFaceRule ParseReplaceFaceRule(std::string_view text);

/// True when `name` matches `pattern` without regard to ASCII case: '*' stands for any run of
/// characters (none too), '?' for one character, every other character for itself.
bool MatchesNamePattern(std::string_view name, std::string_view pattern);

/// The rule for the font `name`: the first rule with a pattern that matches, else the first rule
/// without one; null when none applies.
const ReplaceFaceRule* RuleFor(const std::vector<ReplaceFaceRule>& rules, std::string_view name);

/// The characters of `text`: what ParseCharacterSet reads, or several named sets and ranges joined
/// by commas ("european,cyrillic", "latin1,0400-04FF"), their union.
CharacterSetParse ParseCharacterUnion(std::string_view text);

/// What to make.
struct ReplaceRequest {
    std::vector<ReplaceFaceRule> rules;       ///< in the order given; the first that matches wins
    std::optional<CharacterSet> characters;   ///< every font's characters; none: each stock font's own
    SlotOptions look;                         ///< edges, overhangs, outline, shadow, fallbacks of every slot
    std::optional<std::int32_t> space;        ///< space after each glyph; none: the editor's initial
    int dpi = 96;
    /// The text whose width the report compares (UTF-8).
    std::string sample = "The quick brown fox jumps over the lazy dog 0123456789";
};

/// A font of the stock package as the replacement sees it.
struct StockFont {
    std::int32_t exportIndex = 0;  ///< 1-based export index of its Font object
    std::string name;              ///< its object name (Windows-1252), the slot's name
    std::int32_t lineHeight = 0;   ///< the height most of its glyph rectangles have
    CharacterSet characters;       ///< Windows-1252, or the codes its map holds (a remapped font)
    int glyphs = 0;                ///< characters it holds
    double stem = 0;               ///< its stems' width in pixels ('l', 'I', '|'); 0 when unmeasured
};

/// The fonts of `stock`, in export order, each with what the replacement takes from it.
std::vector<StockFont> ReadStockFonts(const Package& stock);

/// One replaced font: the stock font, the slot made for it and what the report says.
struct ReplacedFont {
    StockFont stock;
    std::string face;           ///< UTF-8, as the rule names it
    FaceStyle style = FaceStyle::Regular;
    std::string styleReason;    ///< "pattern TahomaB*", "given", or the stems compared
    FaceStyle synthetic = FaceStyle::Regular;  ///< what FreeType adds (the family lacks the style)
    std::int32_t lineHeight = 0;  ///< the new font's line step
    int sampleStock = 0;        ///< the sample text's width with the stock font, in pixels
    int sampleNew = 0;          ///< and with the new one
    int added = 0;              ///< characters the new font has that the stock font lacks
    int dropped = 0;            ///< characters of the stock font the new font lacks
    std::vector<std::string> notes;  ///< line height not kept, width more than 10 % off, check errors
    FontSlot slot;              ///< as written to the list: name, face, size, offset, space, pages, line
    SlotOptions options;        ///< style, characters, per page, look
};

/// Plans the replacement of every font of `stock`: per font, its rule (RuleFor; a font no rule
/// applies to is refused), its characters (request.characters or the stock's), its style (the
/// rule's; else bold when the stock font's stems are at least 1.35 times as wide, and half a pixel
/// wider, as those of the regular face drawn at the same line height), and the largest point size
/// (within a .qfl list's 10..200) at which FitLayoutAtLine finds settings with the stock font's line
/// height (at least 16, the least a list holds: a shorter stock font is noted); when not even 10
/// points fit, 10 points fitted as Fit fits them (noted). Faces come from `faces` at request.dpi.
/// Throws ReplaceRefused for a package without fonts, more fonts than a list has slots, a font no
/// rule applies to, or a name a slot cannot hold.
std::vector<ReplacedFont> PlanReplacement(const Package& stock, const ReplaceRequest& request, FaceLibrary& faces);

/// The list of the replacement: font k (0-based) of `fonts` in slot k + 1.
SlotTable ReplacementList(const std::vector<ReplacedFont>& fonts);

/// The report's lines, one per font: "NAME: line STOCK -> NEW, sample STOCK -> NEW px (+P %),
/// N characters added, STYLE (REASON), FACE SIZE points", then its notes, each "  note: ...".
std::vector<std::string> ReplacementReport(const std::vector<ReplacedFont>& fonts);

}  // namespace qs
