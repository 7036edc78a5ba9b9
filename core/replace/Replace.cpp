/*
 * Plans new fonts for a stock package and reports how they compare with the old ones.
 * ReadStockFonts measures each stock font; PlanReplacement picks a rule for it, settles the style,
 * searches for the largest point size that fits the line, then renders the result to compare
 * widths and characters. ReplacementList and ReplacementReport turn the finished plan into slots
 * and text. Stem widths, measured the same way on stock pixels and on a freshly drawn face, decide
 * between regular and bold when the rule names no style. A request that cannot be met ends the
 * whole plan with ReplaceRefused.
 */
#include "Replace.h"

#include "canvas/CanvasFont.h"
#include "canvas/CanvasText.h"
#include "check/SlotCheck.h"
#include "glyphs/GlyphRenderer.h"
#include "package/PackageFormat.h"
#include "slots/CodePage.h"
#include "slots/SlotRules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

namespace qs {

namespace {

// Changes A to Z alone, whatever the locale, so the bytes of a multi-byte UTF-8 character pass
// through unaltered.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Trimmed(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
}

// The characters whose stems tell a font's weight: vertical strokes alone.
constexpr std::array<CharCode, 3> kStemCodes = {'l', 'I', '|'};

// The width of a glyph's stem in pixels: the coverage of its rows summed, averaged over the middle
// third of the rows that hold ink. `coverage(x, y)` is 0..1 inside the box, 0 elsewhere.
template <typename Coverage>
double StemOf(int width, int height, const Coverage& coverage)
{
    // A height of zero or less gives no rows, and the result is then 0.
    std::vector<double> rows(static_cast<std::size_t>(std::max(height, 0)), 0.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rows[static_cast<std::size_t>(y)] += coverage(x, y);
    int top = -1, bottom = -1;
    // A row holds ink when its coverage adds up to at least half a pixel, so faint antialiased
    // edges do not stretch the span.
    for (int y = 0; y < height; ++y)
        if (rows[static_cast<std::size_t>(y)] >= 0.5) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    if (top < 0)
        return 0;
    const int span = bottom - top + 1;
    // Leaves out the top and bottom thirds, where serifs would widen the stem. With ink in rows 3
    // to 14 the span is 12, so rows 7 to 10 are averaged.
    const int from = top + span / 3;
    const int to = std::max(from, bottom - span / 3);
    double sum = 0;
    for (int y = from; y <= to; ++y)
        sum += rows[static_cast<std::size_t>(y)];
    return sum / (to - from + 1);
}

// The mean stem of the stem characters a font draws, 0 when it draws none of them.
template <typename StemOfCode>
double MeanStem(const StemOfCode& stemOf)
{
    double sum = 0;
    int n = 0;
    // A character without a measurable stem is left out of the sum and the count alike: stems of 2
    // and 3 with no '|' give 2.5, not a third of 5.
    for (const CharCode code : kStemCodes)
        if (const double s = stemOf(code); s > 0) {
            sum += s;
            ++n;
        }
    return n > 0 ? sum / n : 0;
}

// Reads the stems straight from the page pixels of the stock font. A glyph without a page,
// rectangle or pixels measures 0, which MeanStem skips.
double StockStem(const CanvasFont& font)
{
    return MeanStem([&](CharCode code) {
        const CanvasGlyph g = font.GlyphOf(static_cast<std::uint16_t>(code));
        if (g.page == nullptr || g.rect == nullptr || g.page->pixels == nullptr || g.page->width <= 0 ||
            g.page->height <= 0)
            return 0.0;
        const CanvasPage& page = *g.page;
        const GlyphRect& r = *g.rect;
        return StemOf(r.width, r.height, [&](int x, int y) {
            // Glyph coordinates are moved to the page, and a rectangle reaching past the page edge
            // reads as no ink there instead of reading outside the pixels.
            const int px = r.x + x, py = r.y + y;
            if (px < 0 || py < 0 || px >= page.width || py >= page.height)
                return 0.0;
            const std::uint8_t index = page.pixels[static_cast<std::ptrdiff_t>(py) * page.stride + px];
            if (index == 0)
                return 0.0;  // transparent in the game's masked style
            // Without a palette the index itself serves as the coverage, 255 being full.
            if (page.palette == nullptr)
                return index / 255.0;
            if (index >= page.paletteSize)
                return 0.0;
            const auto& c = page.palette[index];
            // The brightest channel counts, so a glyph in pure red measures as wide as the same
            // glyph in white.
            return std::max({c[0], c[1], c[2]}) / 255.0;
        });
    });
}

// The counterpart of StockStem for a face: draws each stem character and measures it with the same
// StemOf, so that the two results can be compared in pixels.
double FaceStem(GlyphRasterizer& raster)
{
    return MeanStem([&](CharCode code) {
        const Rect ink = raster.InkBoxOf(code);
        if (ink.Empty())
            return 0.0;
        // The bitmap is just as large as the ink box, and the offsets move the box's corner to 0,
        // 0. Ink from left 2 and top -9 is drawn at -2, 9.
        const int w = ink.right - ink.left, h = ink.bottom - ink.top;
        GrayBitmap bm(w, h);
        raster.DrawOf(code, bm.Ref(), -ink.left, -ink.top, Rect{0, 0, w, h});
        return StemOf(w, h, [&](int x, int y) { return bm.Pixel(x, y) / 255.0; });
    });
}

// The character set of a font's map: its codes as ranges.
CharacterSet SetOfCodes(std::vector<CharCode> codes)
{
    // The loop below compares a code with the last range alone, so the codes must be sorted and
    // free of duplicates. 65, 66, 67 and 97 become the ranges 65 to 67 and 97 to 97.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    std::vector<CodeRange> ranges;
    for (const CharCode c : codes) {
        if (!ranges.empty() && ranges.back().last + 1 == c)
            ranges.back().last = c;
        else
            ranges.push_back({c, c});
    }
    return CharacterSet::Unicode(std::move(ranges));
}

// The codes a set holds, as the game looks them up: Windows-1252 bytes are their Unicode characters.
std::set<CharCode> CharactersOf(const CharacterSet& set)
{
    std::set<CharCode> out;
    if (set.IsCp1252()) {
        // 0xFFFF marks a byte that stands for no character; such bytes are left out. Since the
        // others are kept as Unicode, a Windows-1252 set can be compared with a Unicode one.
        for (int b = 0; b < 256; ++b)
            if (const char32_t c = Cp1252ToUnicode(static_cast<unsigned char>(b)); c != 0xFFFF)
                out.insert(c);
        return out;
    }
    for (const CharCode c : set.GlyphCodes())
        out.insert(c);
    return out;
}

std::string Percent(int from, int to)
{
    // There is no ratio to a width of zero. Otherwise the sign is always printed: 200 to 210 gives
    // "+5.0 %".
    if (from == 0)
        return "n/a";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%+.1f %%", 100.0 * (to - from) / from);
    return buf;
}

std::string Pixels(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// The text the canvas gets for the sample with a font of `set`: Windows-1252 fonts look codes up by byte.
std::string SampleFor(const std::string& utf8, bool cp1252)
{
    return CanvasTextFor(utf8, cp1252 ? CanvasTextSource::Windows1252File : CanvasTextSource::Unicode);
}

}  // namespace

ReplaceFaceRule ParseReplaceFaceRule(std::string_view text)
{
    ReplaceFaceRule rule;
    std::string_view rest = text;
    // The first '=' divides the rule, so a pattern cannot contain one but a face name can. Without
    // any '=' the pattern stays empty and the rule becomes a default.
    if (const std::size_t eq = text.find('='); eq != std::string_view::npos) {
        rule.pattern = Trimmed(text.substr(0, eq));
        rest = text.substr(eq + 1);
        if (rule.pattern.empty())
            throw ReplaceRefused("\"" + std::string(text) + "\": the pattern before '=' is empty");
    }
    // The last ':' is the one tried. When ParseStyle does not know the word after it, rest is left
    // whole and the colon stays in the face name.
    if (const std::size_t colon = rest.rfind(':'); colon != std::string_view::npos) {
        if (const std::optional<FaceStyle> style = ParseStyle(Trimmed(rest.substr(colon + 1)))) {
            rule.style = style;
            rest = rest.substr(0, colon);
        }
    }
    rule.face = Trimmed(rest);
    if (rule.face.empty())
        throw ReplaceRefused("\"" + std::string(text) + "\": no face is named");
    return rule;
}

// Tries the text as a single set first, then splits it at the commas. Parts that name a set add
// their ranges at once; the others are gathered in rest and parsed together.
CharacterSetParse ParseCharacterUnion(std::string_view text)
{
    CharacterSetParse whole = ParseCharacterSet(text);
    if (whole.set)
        return whole;
    std::vector<CodeRange> ranges;
    std::string rest;
    std::size_t start = 0;
    while (start <= text.size()) {
        // The last part has no comma after it, so min turns npos into the end of the text. In
        // "latin1,0400-04FF" the parts end at 6 and 16, and start then becomes 17, which ends the
        // loop.
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string part = Trimmed(text.substr(start, comma - start));
        start = comma + 1;
        // The lower-case copy serves the lookup alone; a part that is no named set goes on in the
        // case it was typed.
        std::string key = part;
        for (char& c : key)
            c = Lower(c);
        const auto named = std::find_if(NamedCharacterSets().begin(), NamedCharacterSets().end(),
                                        [&](const NamedCharacterSet& n) { return key == n.key; });
        if (named != NamedCharacterSets().end())
            ranges.insert(ranges.end(), named->ranges.begin(), named->ranges.end());
        else if (!part.empty())
            rest += (rest.empty() ? "" : ",") + part;
    }
    if (!rest.empty()) {
        const CharacterSetParse parsed = ParseCharacterSet(rest);
        // The error returned here concerns the parts that were not named sets, not the whole text.
        if (!parsed.set)
            return parsed;
        ranges.insert(ranges.end(), parsed.set->Ranges().begin(), parsed.set->Ranges().end());
    }
    // Nothing but commas and blanks was given, so the failure of the first attempt is returned.
    if (ranges.empty())
        return whole;
    CharacterSetParse out;
    out.set = CharacterSet::Unicode(std::move(ranges));
    out.merged = true;
    return out;
}

bool MatchesNamePattern(std::string_view name, std::string_view pattern)
{
    // Greedy matching with one point to come back to: the last '*' seen.
    std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    // For "abcb" against "a*b" the star first takes nothing and 'b' matches at 1. The pattern is
    // then used up at 'c', so the star takes one more character and the match resumes at 2, fails,
    // and succeeds at 3.
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // Lets the last star take one more character of the name and tries the rest of the
            // pattern again. Earlier stars need no second try, as the last one can take up any
            // extra length.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over when the name ends match nothing; any other leftover makes the match fail.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

const ReplaceFaceRule* RuleFor(const std::vector<ReplaceFaceRule>& rules, std::string_view name)
{
    // Two passes, so a rule with a pattern wins even when a default rule stands before it in the
    // list.
    for (const ReplaceFaceRule& r : rules)
        if (!r.pattern.empty() && MatchesNamePattern(name, r.pattern))
            return &r;
    for (const ReplaceFaceRule& r : rules)
        if (r.pattern.empty())
            return &r;
    return nullptr;
}

std::vector<StockFont> ReadStockFonts(const Package& stock)
{
    std::vector<StockFont> fonts;
    for (const FontObject& f : stock.fonts) {
        StockFont s;
        s.exportIndex = f.exportIndex;
        // Export indexes count from 1 and the vector from 0, hence the subtraction.
        s.name = stock.Name(stock.exports[static_cast<std::size_t>(f.exportIndex - 1)].objectName);
        std::map<std::int32_t, int> heights;
        for (const FontPageInfo& page : f.pages)
            for (const GlyphRect& r : page.chars)
                if (r.height > 0)
                    ++heights[r.height];
        // The map runs from the smallest height up and a later one must be strictly more frequent,
        // so a tie goes to the smaller: 40 glyphs of 11 and 40 of 13 give 11. A font with no
        // rectangle of positive height keeps 0.
        for (const auto& [height, count] : heights)
            if (s.lineHeight == 0 || count > heights[s.lineHeight])
                s.lineHeight = height;
        // A font without a map keeps the default set of StockFont.
        if (f.isRemapped && !f.charRemap.empty()) {
            std::vector<CharCode> codes;
            for (const auto& [code, index] : f.charRemap)
                codes.push_back(code);
            s.characters = SetOfCodes(std::move(codes));
        }
        s.glyphs = static_cast<int>(CharactersOf(s.characters).size());
        s.stem = StockStem(CanvasFontOf(stock, f));
        fonts.push_back(std::move(s));
    }
    return fonts;
}

// Works through the stock fonts one by one, and each step depends on the ones before it: the style
// is needed for the size search, the size and fit for rendering, and the rendered pages for the
// notes. A refusal at one font throws away the plans already made for the others.
std::vector<ReplacedFont> PlanReplacement(const Package& stock, const ReplaceRequest& request, FaceLibrary& faces)
{
    const std::vector<StockFont> stockFonts = ReadStockFonts(stock);
    if (stockFonts.empty())
        throw ReplaceRefused("The package holds no font");
    if (stockFonts.size() > static_cast<std::size_t>(SlotTable::kSlotCount))
        throw ReplaceRefused("The package holds " + std::to_string(stockFonts.size()) + " fonts; a list holds " +
                             std::to_string(SlotTable::kSlotCount));
    const SpinRange sizes = PointSizeRange(FontListFormat::Qfl);
    const CanvasTextOptions measure;
    std::vector<ReplacedFont> out;
    for (const StockFont& s : stockFonts) {
        // Rules are written in UTF-8, so the Windows-1252 object name is converted for matching
        // and messages; the slot gets the original bytes.
        const std::string nameUtf8 = Cp1252ToUtf8(s.name);
        const ReplaceFaceRule* rule = RuleFor(request.rules, nameUtf8);
        if (rule == nullptr)
            throw ReplaceRefused(nameUtf8 + ": no --face applies to it (give one without a pattern)");
        if (s.name.empty() || s.name.size() > kMaxGameNameLength)
            throw ReplaceRefused("\"" + nameUtf8 + "\" is no name a slot can hold");
        ReplacedFont r;
        r.stock = s;
        r.face = rule->face;

        // The initial values go in first, so that the name, face and spacing set after them stand.
        // The look likewise has to be in r.options before SetSlotFaceName is given them.
        SetInitialValues(r.slot);
        r.slot.SetName(s.name);
        r.options = request.look;
        SetSlotFaceName(r.slot, r.options, rule->face);
        if (request.space)
            r.slot.SetSpacing(*request.space);
        r.options.characters = request.characters ? *request.characters : s.characters;
        r.lineHeight = std::max(s.lineHeight, kWideLineStepRange.min);
        if (s.lineHeight < kWideLineStepRange.min)
            r.notes.push_back("the stock line height " + std::to_string(s.lineHeight) + " is below " +
                              std::to_string(kWideLineStepRange.min) + ", the least a list holds: the line is " +
                              std::to_string(r.lineHeight));

        // The largest size whose glyphs fit the line, in a style.
        const auto largestSize = [&](SlotOptions options) -> std::pair<std::int32_t, std::optional<FitSettings>> {
            // The search changes a copy, so r.slot stays untouched until a size has been chosen.
            FontSlot trial = r.slot;
            const auto fitAt = [&](std::int32_t size) {
                trial.SetPointSize(size);
                return FitLayoutAtLine(trial, *faces.FontForSlot(trial, request.dpi, options), options, r.lineHeight);
            };
            // A binary search, which relies on every size below a fitting one fitting too. From 10
            // to 200 it tries 105 first; if that is too large it tries 57, and if 57 fits it goes
            // on from 58. When nothing fits, best stays 0 and bestFit empty.
            std::int32_t low = sizes.min, high = sizes.max, best = 0;
            std::optional<FitSettings> bestFit;
            while (low <= high) {
                const std::int32_t mid = low + (high - low) / 2;
                if (auto fit = fitAt(mid)) {
                    best = mid;
                    bestFit = fit;
                    low = mid + 1;
                } else {
                    high = mid - 1;
                }
            }
            return {best, bestFit};
        };

        if (rule->style) {
            r.style = *rule->style;
            r.styleReason = rule->pattern.empty() ? "given" : "pattern " + rule->pattern;
        } else {
            // The stems of the regular face drawn at the same line height against the stock font's.
            SlotOptions regular = r.options;
            regular.style = FaceStyle::Regular;
            const auto [size, fit] = largestSize(regular);
            FontSlot trial = r.slot;
            // When no regular size fits, the smallest is measured instead, so there is still a
            // stem to compare with.
            trial.SetPointSize(size > 0 ? size : sizes.min);
            const double own = FaceStem(*faces.FontForSlot(trial, request.dpi, regular));
            // Both tests must hold. Stems of 2.0 against 1.2 pixels pass, since 1.62 is reached
            // and the gap is 0.8; 1.0 against 0.7 passes the ratio but not the half pixel and
            // stays regular. A stem of 0 means unmeasured and also gives regular.
            const bool bold = s.stem > 0 && own > 0 && s.stem >= 1.35 * own && s.stem - own >= 0.5;
            r.style = bold ? FaceStyle::Bold : FaceStyle::Regular;
            r.styleReason = s.stem <= 0 ? "no stems to measure"
                                        : "stems " + Pixels(s.stem) + " px, regular " + Pixels(own) + " px";
        }
        r.options.style = r.style;
        r.synthetic = SyntheticPart(r.style, faces.Match(rule->face, r.style).style);

        // Searched again with the final style, since the size found above was for the regular face
        // and bold glyphs may need another.
        const auto [size, fit] = largestSize(r.options);
        if (fit) {
            // The search worked on a copy, so the size and the fitted settings are stored here, in
            // both the slot and its options.
            r.slot.SetPointSize(size);
            r.slot = WithFit(r.slot, *fit);
            r.options = WithFit(r.options, *fit);
        } else {
            // Not even the smallest size fits the line: the smallest, fitted as Fit fits it.
            r.slot.SetPointSize(sizes.min);
            const FitResult plain =
                FitSlot(r.slot, faces, request.dpi, r.options, PerPageFit::Any, FontListFormat::Qfl);
            if (!plain.fits)
                throw ReplaceRefused(nameUtf8 + ": " + rule->face + " fits no page at " + std::to_string(sizes.min) +
                                     " points");
            r.slot = WithFit(r.slot, plain.settings);
            r.options = WithFit(r.options, plain.settings);
            // The stock height could not be kept, so the line step the fit arrived at replaces it
            // in the report as well.
            r.lineHeight = plain.settings.lineStep;
            r.notes.push_back("even " + std::to_string(sizes.min) + " points are taller than the stock line " +
                              std::to_string(s.lineHeight) + ": the line is " + std::to_string(r.lineHeight));
        }

        // What the game shows: the sample's width with both fonts, the characters, the check.
        auto raster = faces.FontForSlot(r.slot, request.dpi, r.options);
        auto atlas = std::make_unique<GlyphAtlas>();
        RenderGlyphPages(atlas->font, r.slot, *raster, r.options);
        // The search succeeds for each s, because ReadStockFonts took its export index from this
        // same package.
        const auto* stockFont = &*std::find_if(stock.fonts.begin(), stock.fonts.end(),
                                               [&](const FontObject& f) { return f.exportIndex == s.exportIndex; });
        // Each width is measured with the sample converted for that font's own lookup, as the
        // stock and new sets may differ in kind.
        r.sampleStock =
            MeasureCanvasText(CanvasFontOf(stock, *stockFont), SampleFor(request.sample, s.characters.IsCp1252()), measure)
                .width;
        r.sampleNew = MeasureCanvasText(CanvasFontOf(atlas->font),
                                        SampleFor(request.sample, r.options.characters.IsCp1252()), measure)
                          .width;
        // Whole-number arithmetic for more than a tenth either way: from 200 pixels, 220 gives no
        // note and 221 does. A stock width of 0 is left out, having no ratio.
        if (r.sampleStock > 0 && std::abs(r.sampleNew - r.sampleStock) * 10 > r.sampleStock)
            r.notes.push_back("the sample is " + Percent(r.sampleStock, r.sampleNew) +
                              " as wide as with the stock font (more than 10 %)");
        // Both sets hold Unicode characters, so a character counts as kept even if one font finds
        // it by byte and the other by code.
        const std::set<CharCode> before = CharactersOf(s.characters);
        const std::set<CharCode> after = CharactersOf(r.options.characters);
        for (const CharCode c : after)
            r.added += before.contains(c) ? 0 : 1;
        for (const CharCode c : before)
            r.dropped += after.contains(c) ? 0 : 1;
        if (r.dropped > 0)
            r.notes.push_back(std::to_string(r.dropped) + " characters of the stock font are not in the new set");
        // Check errors are noted and do not stop the plan, so a caller has to read the notes to
        // learn of them.
        if (const std::string errors = ErrorMessages(CheckSlot(r.slot, *raster, r.options)); !errors.empty())
            r.notes.push_back("check: " + errors);
        out.push_back(std::move(r));
    }
    return out;
}

SlotTable ReplacementList(const std::vector<ReplacedFont>& fonts)
{
    SlotTable table;
    // Slots count from 1. Fonts beyond the last slot are left out here, though PlanReplacement
    // refuses such a package beforehand.
    for (std::size_t k = 0; k < fonts.size() && k < static_cast<std::size_t>(SlotTable::kSlotCount); ++k) {
        table.Slot(static_cast<int>(k) + 1) = fonts[k].slot;
        table.Options(static_cast<int>(k) + 1) = fonts[k].options;
    }
    return table;
}

std::vector<std::string> ReplacementReport(const std::vector<ReplacedFont>& fonts)
{
    std::vector<std::string> lines;
    for (const ReplacedFont& r : fonts) {
        std::string style = StyleKey(r.style);
        // Regular here means that no part of the style had to be synthesized.
        if (r.synthetic != FaceStyle::Regular)
            style += " (synthetic)";
        lines.push_back(Cp1252ToUtf8(r.stock.name) + ": line " + std::to_string(r.stock.lineHeight) + " -> " +
                        std::to_string(r.lineHeight) + ", sample " + std::to_string(r.sampleStock) + " -> " +
                        std::to_string(r.sampleNew) + " px (" + Percent(r.sampleStock, r.sampleNew) + "), " +
                        std::to_string(r.added) + " characters added, " + style + " (" + r.styleReason + "), " +
                        r.face + " " + std::to_string(r.slot.PointSize()) + " points");
        // Notes follow the line of their own font, so the result can hold more lines than there
        // are fonts.
        for (const std::string& note : r.notes)
            lines.push_back("  note: " + note);
    }
    return lines;
}

}  // namespace qs
