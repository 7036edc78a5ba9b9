#pragma once
// The check of a slot: what the game will lose of its glyphs and names. It lays the slot out with
// the same walk and rasteriser as the render and compares, glyph by glyph, the pixels the walk
// keeps with what the glyph draws unclipped. Cheap enough to run after every render (the glyphs
// are in the rasteriser's cache by then). Nothing is drawn, and nothing in the slot changes.

#include "glyphs/GlyphRenderer.h"
#include "slots/FontSlots.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qs {

/// What a finding is about. The keys KindKey gives are stable: other tools read them.
enum class FindingKind {
    CutBottom,     ///< "cut-bottom": ink below the glyph's row band (y + LineStep and lower)
    CutTop,        ///< "cut-top": ink above the band's top row y
    CutSide,       ///< "cut-side": ink left of the glyph's x, or right of where the walk stops keeping it
                   ///< (the next glyph's box, the page's right edge, 260 columns right of x, on pages
                   ///< wider than 256 the page's width)
    OffPage,       ///< "off-page": a glyph rectangle not wholly inside its page
    Missing,       ///< "missing": a code Windows-1252 defines (a Unicode slot: a printable code point
                   ///< of U+0020..U+00FF or of its ranges) that the face has no glyph for
    Unicode,       ///< "unicode": the slot draws characters beyond 255, which only the game's 469
                   ///< release draws
    Cp1252Text,    ///< "cp1252-text": a Windows-1252 slot's characters of bytes 0x80..0x9F, which the
                   ///< 469 release draws only from Windows-1252 text files
    BigPages,      ///< "big-pages": pages wider or taller than 256, which the 469 release's renderers
                   ///< draw and the original release's may not
    Kerning,       ///< "kerning": the slot's BMFont has kerning pairs, which a game font cannot hold
    Name,          ///< "name": the slot's own name (empty, too long, not a plain identifier)
    DuplicateName, ///< "duplicate-name": another filled slot of the list has the same name
};

enum class Severity {
    Error,    ///< "error": the game will show a wrong or missing character (or the font at all)
    Warning,  ///< "warning": worth knowing; the game shows what the user expects
};

/// "cut-bottom", "cut-top", "cut-side", "off-page", "missing", "unicode", "cp1252-text", "big-pages", "kerning",
/// "name", "duplicate-name".
const char* KindKey(FindingKind kind);
/// "error", "warning".
const char* SeverityKey(Severity severity);

/// Slot settings that would mend a finding: only the fields that need to change are set, and
/// together (with the slot's other settings as they are) they mend every code of the finding.
struct Suggestion {
    std::optional<std::int32_t> offset;      ///< Offset ("offset")
    std::optional<std::int32_t> lineStep;    ///< LineStep ("line")
    std::optional<std::int32_t> spacing;     ///< Spacing ("space")
    std::optional<std::int32_t> pageWidth;   ///< PageWidth ("width")
    std::optional<std::int32_t> pageHeight;  ///< PageHeight ("height")
    bool Empty() const { return !offset && !lineStep && !spacing && !pageWidth && !pageHeight; }
    friend bool operator==(const Suggestion&, const Suggestion&) = default;
};

/// One finding: a kind, a severity, the character codes it concerns (ascending, each once; empty
/// for the name kinds and the unicode and cp1252-text warnings), one plain sentence (UTF-8, no final full stop) and
/// what would mend it.
struct Finding {
    FindingKind kind = FindingKind::CutBottom;
    Severity severity = Severity::Error;
    /// The codes 0..255 of codePoints (a Windows-1252 slot: all of them, as bytes).
    std::vector<std::uint8_t> codes;
    std::string message;
    Suggestion suggest;
    /// Every code the finding concerns: Windows-1252 bytes, or Unicode code points when `unicode`.
    std::vector<CharCode> codePoints;
    /// True when the slot is a Unicode slot: codePoints are code points (codes 0..255 Latin-1).
    bool unicode = false;
};

/// How many of a slot's characters one of its faces draws.
struct FaceShare {
    std::string face;     ///< the face's name as the slot gives it (UTF-8)
    int characters = 0;   ///< characters of the missing check's kind that this face draws
    friend bool operator==(const FaceShare&, const FaceShare&) = default;
};

/// The findings of one slot, in the order of FindingKind (within a kind, errors first).
struct SlotCheck {
    std::vector<Finding> findings;
    /// For a slot with fallback faces: the slot's face, then each fallback in order, with the number
    /// of characters it draws, counted over the characters the missing check covers (those no face
    /// has are the missing finding's). Empty for a slot without fallbacks.
    std::vector<FaceShare> faces;

    int Errors() const;
    int Warnings() const;
    bool HasErrors() const { return Errors() > 0; }
    /// The first finding of `kind` with `severity`, or null.
    const Finding* Find(FindingKind kind, Severity severity = Severity::Error) const;
};

/// Checks `slot` as the render gets it (the editor's values: SlotAsDrawn) with `options`, drawn
/// by `raster`: the slot's face at its em size with the look of `options` (FaceLibrary::FontForSlot
/// with the same options), whose ink (outline and shadow included) and boxes are what the check
/// measures. The walk goes over options.PageCount() pages of options.CharactersPerPage() glyphs,
/// each page PageWidth x PageHeight, as RenderGlyphPages draws them: glyph index i draws
/// options.characters.GlyphCodes()[i]. What is said below of codes 0..255 holds for every glyph of
/// a Unicode slot, "codes 32..255" meaning glyph indexes 32 and up. Findings:
///   - cut-bottom, cut-top (errors), cut-side: for codes 32..255 whose rectangle lies inside the
///     page, raised exactly when some pixel of the glyph's ink is not kept by the walk (clipped to
///     its box, erased by a later box, or past the page's right edge); ink that only touches the
///     band's edge is kept. A pixel lost above or below the band counts as top or bottom, one lost
///     within the band's rows as side. Side cuts are errors when a lost pixel lies within the
///     glyph's own columns x .. x + width - 1 (the game draws those), warnings otherwise (the game
///     draws only the glyph's rectangle, so it would not show them anyway);
///   - off-page: for codes 0..255 whose rectangle (x, y, width, LineStep) is not inside
///     (0, 0, PageWidth, PageHeight): one error for codes 32..255, one warning for codes 0..31;
///   - missing (error): codes 32..126 and 128..255 that Windows-1252 defines but the face has no
///     glyph for (an imported font's: which draw nothing); for a Unicode slot, U+0020..U+007E,
///     U+00A0..U+00FF and every code point of its ranges past U+00FF that the face has no glyph for
///     (HasGlyphOf: with fallback faces, that none of the faces has);
///   - unicode (warning, Unicode slots only, no codes): "Characters beyond 255 are drawn by the
///     game's 469 release; older releases load the package but draw them as nothing or spaces";
///   - big-pages (warning, no codes): pages wider or taller than 256 (only a .qfl list holds them):
///     "Pages of W x H are drawn by the game's 469 release; the original release's renderers may not
///     draw pages above 256";
///   - kerning (warning, no codes): the glyphs come from a BMFont with kerning pairs
///     (GlyphRasterizer::KerningPairs), which the game's fonts have none of: they are dropped;
///   - name: an empty name (warning: the slot is not written); a name over 63 characters (error:
///     the save refuses it); a name that is not a plain identifier: ASCII letters, digits and
///     underscores, not starting with a digit (error).
/// An outline or shadow pixel is ink like any other: lost outside its band or box, it is a cut.
/// Suggestions: cut-bottom the line step (with the offset when the line step alone cannot, within
/// LineStepRange(options, PageHeight)), cut-top the offset (and the line step when the bottoms need it),
/// cut-side errors the space, off-page the smallest pages (32..256; up to 2048 for a slot on pages
/// above 256) that hold every code 32..255 and the finding's own (the characters per page stay). A suggestion is only given when it is
/// within the editor's ranges and mends the whole finding.
SlotCheck CheckSlot(const FontSlot& slot, GlyphRasterizer& raster, const SlotOptions& options = {});

/// The name findings of `slot` alone (the part of CheckSlot that needs no face).
std::vector<Finding> CheckName(const FontSlot& slot);

/// The list-wide part: a duplicate-name error for slot k (1..50) of `table` when k is filled and
/// another filled slot has the same Name, compared without regard to ASCII case (the game's names
/// are not case-sensitive). Empty otherwise.
std::vector<Finding> CheckDuplicateNames(const SlotTable& table, int k);

/// The whole check of slot k of `table` as written into a package: CheckSlot of `slot` (slot k as
/// rendered) with table.Options(k), drawn by `raster` (FontForSlot with those options), followed by
/// CheckDuplicateNames(table, k).
SlotCheck CheckSlotInList(const SlotTable& table, int k, const FontSlot& slot, GlyphRasterizer& raster);

/// One finding as a line of text: "SEVERITY: MESSAGE", then " (codes C C ...)" when it names codes;
/// a Unicode slot's codes as " (U+0416 Ж, U+0417 З)" (CodePointLabel). Up to 32 codes (a Unicode
/// slot: 8) are listed one by one; more are listed as runs, three or more consecutive codes as one
/// range (" (codes 32..126 128 130..255)", " (U+0530..U+058F: 96 characters, U+05D0 א)"), at most 32
/// entries (8) and then " and M more ranges": the line stays short whatever the slot's characters.
/// Every code is in Finding::codePoints.
std::string FindingLine(const Finding& finding);

/// The messages of the check's errors joined by "; ", or "" when it has none: what a slot loses,
/// in one line.
std::string ErrorMessages(const SlotCheck& check);

/// For each code 0..255, the severity of the most severe finding that names it, or nothing: the
/// glyphs a preview outlines.
std::array<std::optional<Severity>, 256> SeverityByCode(const SlotCheck& check);

/// For each glyph index of a slot whose glyph i draws glyphCodes[i] (CharacterSet::GlyphCodes),
/// the severity of the most severe finding that names its code, or nothing: the glyphs a preview
/// of any page outlines. One entry per glyph.
std::vector<std::optional<Severity>> SeverityByIndex(const SlotCheck& check, const std::vector<CharCode>& glyphCodes);

/// For each of `codes` (the codes some glyphs draw: those of one page, say), the severity of the most
/// severe finding that names it, or nothing: what SeverityByIndex gives those glyphs, without going
/// over every glyph of the slot. One entry per code.
std::vector<std::optional<Severity>> SeverityOfCodes(const SlotCheck& check, std::span<const CharCode> codes);

/// "Characters by face: Liberation Serif 191, DejaVu Sans 86": how many characters each face of a
/// slot with fallback faces draws (SlotCheck::faces); "" for a slot without fallbacks.
std::string FaceSharesLine(const SlotCheck& check);

/// The error that costs the font most in the game: a bad or repeated name first, then glyphs off
/// their page, missing glyphs, cut glyphs; among errors of one rank the one of the most characters.
/// Null when there is no error.
const Finding* MostSeriousError(const SlotCheck& check);

/// The short form for a status line: the message of MostSeriousError, or "All characters fit."
/// when there is no error.
std::string CheckSummary(const SlotCheck& check);

}  // namespace qs
