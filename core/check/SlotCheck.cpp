#include "SlotCheck.h"

#include "check/Layout.h"
#include "glyphs/CodePage.h"
#include "package/PackageFormat.h"
#include "slots/SlotRules.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <span>

namespace qs {

using check::kFirstPrintable;

// How many codes a finding line lists one by one, and at most how many entries (codes or ranges)
// it lists when they are more: a Windows-1252 code takes at most 8 characters ("128..255"), a
// Unicode entry about 30 ("U+0530..U+058F: 96 characters").
constexpr std::size_t kCodesOneByOne = 32;
constexpr std::size_t kCodePointsOneByOne = 8;

namespace {

// What the walk does to one glyph's ink.
struct Cut {
    bool top = false;
    bool bottom = false;
    bool side = false;
    bool sideInOwnColumns = false;  // a pixel lost at the side lies in x .. x + width - 1
    std::int64_t lostRight = 0;     // how far right a later box must move to spare its own columns
};

// The codes of each kind of finding, before they are put into words.
struct Analysis {
    std::vector<GlyphRect> rects;
    std::vector<CharCode> cutTop, cutBottom, cutSideError, cutSideWarning;
    std::vector<CharCode> offPageError, offPageWarning, missing;
    std::int64_t spaceShort = 0;  // most columns a side error needs the next box moved right
};

// Where the walk keeps glyph i of a page (its columns; its rows are its band) and what it loses.
// `rects` are the page's `perPage` rectangles (fewer on a last page that is not full), `ink` the
// glyph's ink relative to its cell.
Cut CutOf(GlyphRasterizer& raster, CharCode code, const GlyphRect* rects, int i, int perPage, Rect ink,
          std::int64_t offset, std::int64_t pageWidth)
{
    const GlyphRect& r = rects[i];
    const std::int64_t x = r.x, y = r.y, line = r.height;
    // The box is x .. x + GlyphBoxWidth; each later box of the same band erases its own columns.
    // All boxes are equally wide, so those starting at or left of x erase a run from x, those right
    // of x a run to the box's end: what stays is one run of columns.
    const std::int64_t boxWidth = GlyphBoxWidth(pageWidth);
    std::int64_t keptLeft = x;
    std::int64_t keptRight = std::min<std::int64_t>(x + boxWidth, pageWidth);
    std::int64_t leftBox = x;  // start of the later box that erases from x, if any
    for (int j = i + 1; j < perPage && line > 0 && rects[j].y == r.y; ++j) {
        const std::int64_t xj = rects[j].x;
        if (xj <= x && xj + boxWidth > keptLeft) {
            keptLeft = xj + boxWidth;
            leftBox = xj;
        } else if (xj > x) {
            keptRight = std::min(keptRight, xj);
        }
    }
    const std::int64_t top = std::max<std::int64_t>(y, 0);  // rows kept: the band, inside the page
    const std::int64_t bottom = y + std::max<std::int64_t>(line, 0);
    const std::int64_t inkLeft = x + ink.left, inkRight = x + ink.right;
    const std::int64_t inkTop = y + offset + ink.top, inkBottom = y + offset + ink.bottom;

    Cut cut;
    const bool aboveOrBelow = inkTop < top || inkBottom > bottom;
    const bool beside = inkLeft < keptLeft || inkRight > keptRight;
    if (!aboveOrBelow && !beside)
        return cut;
    const std::int64_t ownLeft = x, ownRight = x + r.width;
    const bool sideOutsideOwn = keptLeft <= ownLeft && keptRight >= ownRight;
    if (!beside || (!aboveOrBelow && sideOutsideOwn)) {
        // The ink box is tight: each of its edges holds ink, so an edge past the kept rows or
        // columns loses pixels there, and nothing else is lost.
        cut.top = inkTop < top;
        cut.bottom = inkBottom > bottom;
        cut.side = beside;
        return cut;
    }
    // Cut on more than one side, or into its own columns: look at the pixels.
    const int w = ink.right - ink.left, h = ink.bottom - ink.top;
    GrayBitmap pixels(w, h);
    raster.DrawOf(code, pixels.Ref(), -ink.left, -ink.top, Rect{0, 0, w, h});
    for (int py = 0; py < h; ++py) {
        const std::int64_t row = inkTop + py;
        for (int px = 0; px < w; ++px) {
            if (pixels.Pixel(px, py) == 0)
                continue;
            const std::int64_t col = inkLeft + px;
            if (row < top) {
                cut.top = true;
            } else if (row >= bottom) {
                cut.bottom = true;
            } else if (col < keptLeft || col >= keptRight) {
                cut.side = true;
                if (col >= ownLeft && col < ownRight) {
                    cut.sideInOwnColumns = true;
                    // How far the box that erased it would have to move right to spare it.
                    cut.lostRight = std::max(cut.lostRight, col + 1 - (col >= keptRight ? keptRight : leftBox));
                }
            }
        }
    }
    return cut;
}

// A Unicode slot's printable code points below U+0100 that the missing check covers: those of
// ASCII and Latin-1, not the control codes.
bool PrintableLatin1(CharCode code)
{
    return (code >= 0x20 && code <= 0x7E) || (code >= 0xA0 && code <= 0xFF);
}

// Calls `visit` with each character the missing check covers, ascending: the printable codes
// Windows-1252 defines (`codes` empty: a Windows-1252 slot), or the slot's printable code points.
template <class Visit>
void ForEachCharacter(std::span<const CharCode> codes, const Visit& visit)
{
    if (codes.empty()) {
        for (int c = kFirstPrintable; c < 256; ++c)
            if (c != 127 && Cp1252ToUnicode(static_cast<std::uint8_t>(c)) != 0xFFFF)
                visit(static_cast<CharCode>(c));
    } else {
        for (const CharCode code : codes)
            if (code >= 0x100 || PrintableLatin1(code))
                visit(code);
    }
}

// `codes` are the slot's glyph codes: empty for Windows-1252 (index c is byte c).
Analysis Analyse(const FontSlot& slot, GlyphRasterizer& raster, int perPage, std::span<const CharCode> codes,
                 bool withMissing)
{
    Analysis a;
    a.rects = check::LayOut(slot, raster, perPage, codes);
    const int glyphs = static_cast<int>(a.rects.size());
    const std::int64_t pageWidth = check::PageExtent(slot.PageWidth());
    const std::int64_t pageHeight = check::PageExtent(slot.PageHeight());
    for (int c = 0; c < glyphs; ++c) {
        const CharCode code = check::CodeOf(codes, c);
        const GlyphRect& r = a.rects[static_cast<std::size_t>(c)];
        if (!check::Inside(r, pageWidth, pageHeight)) {
            (c < kFirstPrintable ? a.offPageWarning : a.offPageError).push_back(code);
            continue;
        }
        if (c < kFirstPrintable)
            continue;
        const Rect ink = raster.InkBoxOf(code);
        if (ink.Empty())
            continue;
        const int page = c / perPage;
        const int onPage = std::min(perPage, glyphs - page * perPage);
        const Cut cut = CutOf(raster, code, a.rects.data() + std::size_t(page) * perPage, c % perPage, onPage, ink,
                              slot.Offset(), pageWidth);
        if (cut.top)
            a.cutTop.push_back(code);
        if (cut.bottom)
            a.cutBottom.push_back(code);
        if (cut.side) {
            (cut.sideInOwnColumns ? a.cutSideError : a.cutSideWarning).push_back(code);
            a.spaceShort = std::max(a.spaceShort, cut.lostRight);
        }
    }
    if (withMissing)
        ForEachCharacter(codes, [&](CharCode code) {
            if (!raster.HasGlyphOf(code))
                a.missing.push_back(code);
        });
    return a;
}

// ---------------------------------------------------------------------------------------------
// Words

// Tests of ASCII alone, whatever the locale.
bool IsAsciiLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

// A code as the user knows it: its character, or "#N" (a Unicode slot: "U+0009") for one that
// shows no mark of its own.
std::string CharacterOf(CharCode code, bool unicode)
{
    const char32_t ch = unicode ? code : Cp1252ToUnicode(static_cast<std::uint8_t>(code));
    if (ch <= 0x20 || ch == 0x7F || ch == 0xFFFF || ch == 0xA0 || ch == 0xAD || (unicode && ch >= 0x80 && ch < 0xA0)) {
        if (unicode)
            return CodePointLabel(code);
        std::string s = "#";
        s.append(std::to_string(code));
        return s;
    }
    std::string s;
    AppendUtf8(s, ch);
    return s;
}

// "g j p q y …": five characters, then an ellipsis when there are more. Small letters are shown
// first, then capitals, digits and the rest, each in code order: a reader knows "g j p q y" at once.
std::string Characters(const std::vector<CharCode>& codes, bool unicode)
{
    constexpr std::size_t kShown = 5;
    const auto rank = [](CharCode c) {
        return c >= 'a' && c <= 'z' ? 0 : c < 128 && IsAsciiLetter(static_cast<unsigned char>(c)) ? 1
                                      : c < 128 && IsAsciiDigit(static_cast<unsigned char>(c))  ? 2
                                                                                               : 3;
    };
    std::vector<CharCode> shown = codes;
    std::stable_sort(shown.begin(), shown.end(), [&](CharCode a, CharCode b) { return rank(a) < rank(b); });
    std::string s;
    for (std::size_t i = 0; i < shown.size() && i < kShown; ++i) {
        if (i > 0)
            s.push_back(' ');
        s.append(CharacterOf(shown[i], unicode));
    }
    if (codes.size() > kShown)
        s += " \xE2\x80\xA6";
    return s;
}

// "11 characters lose" / "1 character loses".
std::string Count(std::size_t n, const char* noun, const char* verbPlural, const char* verbSingular)
{
    return std::to_string(n) + " " + noun + (n == 1 ? " " : "s ") + (n == 1 ? verbSingular : verbPlural);
}

std::string Keeps(std::size_t n, bool two)
{
    if (two)
        return n == 1 ? " keep it" : " keep them";
    return n == 1 ? " keeps it" : " keeps them";
}

std::string Holds(std::size_t n)
{
    return n == 1 ? " hold it" : " hold them";
}

Finding Make(FindingKind kind, Severity severity, std::vector<CharCode> codes, std::string message,
             Suggestion suggest = {}, bool unicode = false)
{
    std::vector<std::uint8_t> bytes;
    for (const CharCode c : codes)
        if (c < 256)
            bytes.push_back(static_cast<std::uint8_t>(c));
    return Finding{kind, severity, std::move(bytes), std::move(message), suggest, std::move(codes), unicode};
}

// " — offset 2 and line step 40 keep them", " — line step 37 keeps them".
std::string VerticalWords(const Suggestion& s, std::size_t n)
{
    if (s.offset && s.lineStep)
        return " \xE2\x80\x94 offset " + std::to_string(*s.offset) + " and line step " + std::to_string(*s.lineStep) +
               Keeps(n, true);
    if (s.offset)
        return " \xE2\x80\x94 offset " + std::to_string(*s.offset) + Keeps(n, false);
    if (s.lineStep)
        return " \xE2\x80\x94 line step " + std::to_string(*s.lineStep) + Keeps(n, false);
    return {};
}

// The offset and line step of Fit, as a suggestion (empty when there are none).
Suggestion FitVerticalSuggestion(const FontSlot& slot, check::InkRows ink, SpinRange lineSteps)
{
    Suggestion s;
    if (const auto v = check::FitVertical(ink, slot.Offset(), lineSteps)) {
        if (v->offset != slot.Offset())
            s.offset = v->offset;
        if (v->lineStep != slot.LineStep())
            s.lineStep = v->lineStep;
    }
    return s;
}

// "U+0416".
std::string CodePointNumber(CharCode code)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
    return text;
}

// The codes of a finding line. A few codes are listed one by one ("103 106 112", "U+0416 Ж, U+0417 З");
// more are listed as runs, three or more consecutive codes making one range ("32..126",
// "U+0530..U+058F: 96 characters"), at most so many entries, then "and M more ranges".
std::string ListedCodes(const std::vector<CharCode>& codes, bool unicode)
{
    const std::size_t oneByOne = unicode ? kCodePointsOneByOne : kCodesOneByOne;
    const char* separator = unicode ? ", " : " ";
    std::string s;
    if (codes.size() <= oneByOne) {
        for (std::size_t i = 0; i < codes.size(); ++i)
            s += (i ? separator : "") + (unicode ? CodePointLabel(codes[i]) : std::to_string(codes[i]));
        return s;
    }
    struct Run {
        CharCode first, last;
    };
    std::vector<Run> entries;  // a run of one or two codes gives one entry per code
    for (std::size_t i = 0; i < codes.size();) {
        std::size_t j = i + 1;
        while (j < codes.size() && codes[j] == codes[j - 1] + 1)
            ++j;
        if (j - i >= 3) {
            entries.push_back({codes[i], codes[j - 1]});
        } else {
            for (std::size_t k = i; k < j; ++k)
                entries.push_back({codes[k], codes[k]});
        }
        i = j;
    }
    const std::size_t shown = std::min(entries.size(), oneByOne);
    for (std::size_t i = 0; i < shown; ++i) {
        const Run& r = entries[i];
        s += i ? separator : "";
        if (r.first == r.last)
            s += unicode ? CodePointLabel(r.first) : std::to_string(r.first);
        else if (unicode)
            s += CodePointNumber(r.first) + ".." + CodePointNumber(r.last) + ": " +
                 std::to_string(r.last - r.first + 1) + " characters";
        else
            s += std::to_string(r.first) + ".." + std::to_string(r.last);
    }
    if (const std::size_t more = entries.size() - shown; more > 0)
        s += std::string(" and ") + std::to_string(more) + (more == 1 ? " more range" : " more ranges");
    return s;
}

bool IsPlainIdentifier(const std::string& name)
{
    if (name.empty() || IsAsciiDigit(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '_';
    });
}

bool SameNameNoCase(const std::string& a, const std::string& b)
{
    const auto lower = [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// The note of a Windows-1252 slot: which of its characters the 469 release draws only from
// Windows-1252 text files (those of bytes 0x80..0x9F, whose code points lie past 255).
std::string Cp1252TextNote()
{
    std::string chars;
    for (int b = 0x80; b < 0xA0; ++b) {
        const char32_t c = Cp1252ToUnicode(static_cast<unsigned char>(b));
        if (c == 0xFFFF)
            continue;
        if (!chars.empty())
            chars += ' ';
        AppendUtf8(chars, c);
    }
    return "In the 469 release the characters " + chars +
           " are drawn only from Windows-1252 text files; a Unicode set that holds them (latin1, or european) "
           "draws them from any text";
}

}  // namespace

const char* KindKey(FindingKind kind)
{
    switch (kind) {
    case FindingKind::CutBottom: return "cut-bottom";
    case FindingKind::CutTop: return "cut-top";
    case FindingKind::CutSide: return "cut-side";
    case FindingKind::OffPage: return "off-page";
    case FindingKind::Missing: return "missing";
    case FindingKind::Unicode: return "unicode";
    case FindingKind::Cp1252Text: return "cp1252-text";
    case FindingKind::BigPages: return "big-pages";
    case FindingKind::Kerning: return "kerning";
    case FindingKind::Name: return "name";
    case FindingKind::DuplicateName: return "duplicate-name";
    }
    return "";
}

const char* SeverityKey(Severity severity)
{
    return severity == Severity::Error ? "error" : "warning";
}

int SlotCheck::Errors() const
{
    return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                          [](const Finding& f) { return f.severity == Severity::Error; }));
}

int SlotCheck::Warnings() const
{
    return static_cast<int>(findings.size()) - Errors();
}

const Finding* SlotCheck::Find(FindingKind kind, Severity severity) const
{
    for (const Finding& f : findings)
        if (f.kind == kind && f.severity == severity)
            return &f;
    return nullptr;
}

SlotCheck CheckSlot(const FontSlot& slot, GlyphRasterizer& raster, const SlotOptions& options)
{
    const int perPage = options.CharactersPerPage();
    const SpinRange lineSteps = LineStepRange(options, slot.PageHeight());
    // A slot on pages above 256 lives in a .qfl list: its suggestions may take every page size.
    const bool bigPages = check::PageExtent(slot.PageWidth()) > kLargestUtflPage ||
                          check::PageExtent(slot.PageHeight()) > kLargestUtflPage;
    const bool unicode = !options.characters.IsCp1252();
    const std::vector<CharCode> glyphCodes = options.characters.RemappedCodes();
    const std::span<const CharCode> codes = glyphCodes;
    const Analysis a = Analyse(slot, raster, perPage, codes, true);
    SlotCheck result;
    auto& out = result.findings;
    const bool vertical = !a.cutBottom.empty() || !a.cutTop.empty();
    const check::InkRows ink = vertical ? check::PrintableInkRows(raster, codes) : check::InkRows{};
    const auto Characters = [unicode](const std::vector<CharCode>& list) { return qs::Characters(list, unicode); };
    const auto Make = [unicode](FindingKind kind, Severity severity, std::vector<CharCode> list, std::string message,
                                Suggestion suggest = {}) {
        return qs::Make(kind, severity, std::move(list), std::move(message), suggest, unicode);
    };

    if (!a.cutBottom.empty()) {
        std::int64_t need = 0;
        for (CharCode c : a.cutBottom)
            need = std::max<std::int64_t>(need, std::int64_t{slot.Offset()} + raster.InkBoxOf(c).bottom);
        Suggestion s;
        if (lineSteps.Contains(need))
            s.lineStep = static_cast<std::int32_t>(need);
        else
            s = FitVerticalSuggestion(slot, ink, lineSteps);
        const std::size_t n = a.cutBottom.size();
        out.push_back(Make(FindingKind::CutBottom, Severity::Error, a.cutBottom,
                           Count(n, "character", "lose", "loses") + " pixels at the bottom: " + Characters(a.cutBottom) +
                               VerticalWords(s, n),
                           s));
    }
    if (!a.cutTop.empty()) {
        int highest = INT_MAX;
        for (CharCode c : a.cutTop)
            highest = std::min(highest, raster.InkBoxOf(c).top);
        const std::int64_t offset = -std::int64_t{highest};
        const std::int64_t line = std::max<std::int64_t>(slot.LineStep(), offset + ink.bottom);
        Suggestion s;
        if (kOffsetRange.Contains(offset) && lineSteps.Contains(line)) {
            s.offset = static_cast<std::int32_t>(offset);
            if (line != slot.LineStep())
                s.lineStep = static_cast<std::int32_t>(line);
        } else {
            s = FitVerticalSuggestion(slot, ink, lineSteps);
        }
        const std::size_t n = a.cutTop.size();
        out.push_back(Make(FindingKind::CutTop, Severity::Error, a.cutTop,
                           Count(n, "character", "lose", "loses") + " pixels at the top: " + Characters(a.cutTop) +
                               VerticalWords(s, n),
                           s));
    }
    if (!a.cutSideError.empty()) {
        // A wider space moves the next box off the glyph. Moving every box by what the glyph
        // lacks may move later boxes further than needed, so find a space that mends it, then
        // the smallest one, trying each before saying so.
        Suggestion s;
        FontSlot trial = slot;
        const auto mends = [&](std::int64_t space) {
            trial.SetSpacing(static_cast<std::int32_t>(space));
            return Analyse(trial, raster, perPage, codes, false).cutSideError.empty();
        };
        std::int64_t space = slot.Spacing();
        std::int64_t shortBy = a.spaceShort;
        for (int attempt = 0; attempt < 4 && shortBy > 0 && !s.spacing; ++attempt) {
            space += shortBy;
            if (!kSpacingRange.Contains(space))
                break;
            trial.SetSpacing(static_cast<std::int32_t>(space));
            const Analysis again = Analyse(trial, raster, perPage, codes, false);
            if (again.cutSideError.empty())
                s.spacing = static_cast<std::int32_t>(space);
            shortBy = again.spaceShort;
        }
        if (s.spacing) {
            std::int64_t low = std::int64_t{slot.Spacing()} + 1, high = *s.spacing;  // high mends it
            while (low < high) {
                const std::int64_t mid = low + (high - low) / 2;
                if (mends(mid))
                    high = mid;
                else
                    low = mid + 1;
            }
            s.spacing = static_cast<std::int32_t>(high);
        }
        const std::size_t n = a.cutSideError.size();
        std::string words = Count(n, "character", "lose", "loses") +
                            " pixels of their own width to the next glyph's box: " + Characters(a.cutSideError);
        if (s.spacing)
            words += " \xE2\x80\x94 space " + std::to_string(*s.spacing) + Keeps(n, false);
        out.push_back(Make(FindingKind::CutSide, Severity::Error, a.cutSideError, std::move(words), s));
    }
    if (!a.cutSideWarning.empty()) {
        const std::size_t n = a.cutSideWarning.size();
        out.push_back(Make(FindingKind::CutSide, Severity::Warning, a.cutSideWarning,
                           Count(n, "character", "lose", "loses") +
                               " pixels at the side, outside the width the game draws: " +
                               Characters(a.cutSideWarning)));
    }
    // Pages that hold the finding's glyphs without pushing any printable glyph off its page. The
    // finding's codes below 32 are glyph indexes below 32 in either kind of slot.
    const auto pagesFor = [&](const std::vector<CharCode>& found) {
        std::vector<bool> wanted(static_cast<std::size_t>(check::GlyphCountOf(codes)), true);
        for (int c = 0; c < kFirstPrintable; ++c)
            wanted[static_cast<std::size_t>(c)] = false;
        for (CharCode c : found)
            if (c < static_cast<CharCode>(kFirstPrintable))
                wanted[c] = true;
        Suggestion s;
        if (const auto pages = check::SmallestPages(slot, raster, wanted, perPage, codes,
                                                    PageSizes(bigPages ? FontListFormat::Qfl : FontListFormat::Utfl))) {
            if (pages->width != slot.PageWidth())
                s.pageWidth = pages->width;
            if (pages->height != slot.PageHeight())
                s.pageHeight = pages->height;
        }
        return s;
    };
    const auto pageWords = [](const Suggestion& s, const FontSlot& slot, std::size_t n) -> std::string {
        if (s.Empty())
            return {};
        return " \xE2\x80\x94 " + std::to_string(s.pageWidth.value_or(slot.PageWidth())) + " x " +
               std::to_string(s.pageHeight.value_or(slot.PageHeight())) + " pages" + Holds(n);
    };
    if (!a.offPageError.empty()) {
        const Suggestion s = pagesFor(a.offPageError);
        const std::size_t n = a.offPageError.size();
        out.push_back(Make(FindingKind::OffPage, Severity::Error, a.offPageError,
                           Count(n, "character", "lie", "lies") + " outside " + (n == 1 ? "its" : "their") +
                               " page: " + Characters(a.offPageError) + pageWords(s, slot, n),
                           s));
    }
    if (!a.offPageWarning.empty()) {
        const Suggestion s = pagesFor(a.offPageWarning);
        const std::size_t n = a.offPageWarning.size();
        out.push_back(Make(FindingKind::OffPage, Severity::Warning, a.offPageWarning,
                           Count(n, "control code", "lie", "lies") + " outside " + (n == 1 ? "its" : "their") +
                               " page (the game never draws control codes)" + pageWords(s, slot, n),
                           s));
    }
    if (!a.missing.empty()) {
        const std::size_t n = a.missing.size();
        out.push_back(Make(FindingKind::Missing, Severity::Error, a.missing,
                           raster.Imported()
                               ? Count(n, "character", "are", "is") + " not in the BMFont and draw" +
                                     (n == 1 ? "s" : "") + " nothing: " + Characters(a.missing)
                               : Count(n, "character", "are", "is") +
                                     (options.fallbacks.empty() ? " not in the face" : " in none of the faces") +
                                     " and show" + (n == 1 ? "s" : "") +
                                     (options.fallbacks.empty() ? " its" : " the slot's face's") +
                                     " missing-glyph shape: " + Characters(a.missing)));
    }
    if (unicode)
        out.push_back(Make(FindingKind::Unicode, Severity::Warning, {},
                           "Characters beyond 255 are drawn by the game's 469 release; older releases load the "
                           "package but draw them as nothing or spaces"));

    if (!unicode)
        out.push_back(Make(FindingKind::Cp1252Text, Severity::Warning, {}, Cp1252TextNote()));
    if (bigPages)
        out.push_back(Make(FindingKind::BigPages, Severity::Warning, {},
                           "Pages of " + std::to_string(slot.PageWidth()) + " x " + std::to_string(slot.PageHeight()) +
                               " are drawn by the game's 469 release; the original release's renderers may not draw "
                               "pages above 256"));
    if (const std::size_t pairs = raster.KerningPairs(); pairs > 0)
        out.push_back(Make(FindingKind::Kerning, Severity::Warning, {},
                           "The BMFont's " + std::to_string(pairs) + " kerning pair" + (pairs == 1 ? " is" : "s are") +
                               " dropped: the game's fonts have none"));

    for (Finding& f : CheckName(slot))
        out.push_back(std::move(f));

    if (!options.fallbacks.empty()) {
        result.faces.push_back({SlotFaceName(slot, options), 0});
        for (const std::string& face : options.fallbacks)
            result.faces.push_back({face, 0});
        const int last = static_cast<int>(result.faces.size()) - 1;
        ForEachCharacter(codes, [&](CharCode code) {
            if (raster.HasGlyphOf(code))
                ++result.faces[static_cast<std::size_t>(std::clamp(raster.FaceIndexOf(code), 0, last))].characters;
        });
    }
    return result;
}

std::vector<Finding> CheckName(const FontSlot& slot)
{
    std::vector<Finding> out;
    const std::string name = slot.Name();
    if (name.empty()) {
        out.push_back(Make(FindingKind::Name, Severity::Warning, {}, "The slot has no name, so it is not written"));
        return out;
    }
    if (name.size() > kMaxGameNameLength)
        out.push_back(Make(FindingKind::Name, Severity::Error, {},
                           "The name is " + std::to_string(name.size()) + " characters long; the game holds at most " +
                               std::to_string(kMaxGameNameLength) + ", so the save refuses it"));
    if (!IsPlainIdentifier(name))
        out.push_back(Make(FindingKind::Name, Severity::Error, {},
                           "The name \"" + Cp1252ToUtf8(name) +
                               "\" is not a plain identifier (letters, digits and underscores, not starting with a "
                               "digit), so Font'Package.Name' references in UnrealScript cannot name it"));
    return out;
}

std::vector<Finding> CheckDuplicateNames(const SlotTable& table, int k)
{
    std::vector<Finding> out;
    if (k < 1 || k > SlotTable::kSlotCount || !table.Slot(k).Filled())
        return out;
    const std::string name = table.Slot(k).Name();
    std::vector<int> others;
    for (int j = 1; j <= SlotTable::kSlotCount; ++j)
        if (j != k && table.Slot(j).Filled() && SameNameNoCase(table.Slot(j).Name(), name))
            others.push_back(j);
    if (others.empty())
        return out;
    std::string which = others.size() == 1 ? "Slot " : "Slots ";
    for (std::size_t i = 0; i < others.size(); ++i)
        which += (i == 0 ? "" : i + 1 == others.size() ? " and " : ", ") + std::to_string(others[i]);
    out.push_back(Make(FindingKind::DuplicateName, Severity::Error, {},
                       which + (others.size() == 1 ? " has" : " have") + " the same name \"" + Cp1252ToUtf8(name) +
                           "\"; the game finds only one of them"));
    return out;
}

std::array<std::optional<Severity>, 256> SeverityByCode(const SlotCheck& check)
{
    std::array<std::optional<Severity>, 256> marks{};
    for (const Finding& f : check.findings)
        for (std::uint8_t c : f.codes)
            if (!marks[c] || f.severity == Severity::Error)
                marks[c] = f.severity;
    return marks;
}

std::vector<std::optional<Severity>> SeverityByIndex(const SlotCheck& check, const std::vector<CharCode>& glyphCodes)
{
    std::vector<std::optional<Severity>> marks(glyphCodes.size());
    // Glyph indexes 0..255 draw codes 0..255; the codes past them come ascending.
    const auto indexOf = [&](CharCode code) -> std::ptrdiff_t {
        if (code < 256)
            return code < glyphCodes.size() ? static_cast<std::ptrdiff_t>(code) : -1;
        const auto from = glyphCodes.begin() + std::min<std::ptrdiff_t>(256, std::ssize(glyphCodes));
        const auto at = std::lower_bound(from, glyphCodes.end(), code);
        return at != glyphCodes.end() && *at == code ? at - glyphCodes.begin() : -1;
    };
    for (const Finding& f : check.findings)
        for (const CharCode c : f.codePoints) {
            const std::ptrdiff_t i = indexOf(c);
            if (i < 0)
                continue;
            auto& mark = marks[static_cast<std::size_t>(i)];
            if (!mark || f.severity == Severity::Error)
                mark = f.severity;
        }
    return marks;
}

std::vector<std::optional<Severity>> SeverityOfCodes(const SlotCheck& check, std::span<const CharCode> codes)
{
    std::vector<std::optional<Severity>> marks(codes.size());
    // A finding's codes ascend, each once.
    for (const Finding& f : check.findings)
        for (std::size_t i = 0; i < codes.size(); ++i)
            if ((!marks[i] || f.severity == Severity::Error) &&
                std::binary_search(f.codePoints.begin(), f.codePoints.end(), codes[i]))
                marks[i] = f.severity;
    return marks;
}

SlotCheck CheckSlotInList(const SlotTable& table, int k, const FontSlot& slot, GlyphRasterizer& raster)
{
    const SlotOptions options = k >= 1 && k <= SlotTable::kSlotCount ? table.Options(k) : SlotOptions{};
    SlotCheck check = CheckSlot(slot, raster, options);
    for (Finding& f : CheckDuplicateNames(table, k))
        check.findings.push_back(std::move(f));
    return check;
}

std::string FindingLine(const Finding& finding)
{
    std::string line = std::string(SeverityKey(finding.severity)) + ": " + finding.message;
    if (finding.unicode && !finding.codePoints.empty())
        line += " (" + ListedCodes(finding.codePoints, true) + ')';
    else if (!finding.codes.empty())
        line += " (codes " + ListedCodes({finding.codes.begin(), finding.codes.end()}, false) + ')';
    return line;
}

std::string ErrorMessages(const SlotCheck& check)
{
    std::string errors;
    for (const Finding& f : check.findings)
        if (f.severity == Severity::Error)
            errors += (errors.empty() ? "" : "; ") + f.message;
    return errors;
}

std::string FaceSharesLine(const SlotCheck& check)
{
    std::string line;
    for (const FaceShare& share : check.faces)
        line += (line.empty() ? "Characters by face: " : ", ") + share.face + " " + std::to_string(share.characters);
    return line;
}

namespace {

// How much of the font a finding of each kind costs in the game: a name it cannot be found by
// loses all of it, a glyph off its page draws wrong, a missing glyph draws nothing of its own, a cut
// glyph loses pixels. Lower is more serious.
int Seriousness(FindingKind kind)
{
    switch (kind) {
    case FindingKind::Name: return 0;
    case FindingKind::DuplicateName: return 1;
    case FindingKind::OffPage: return 2;
    case FindingKind::Missing: return 3;
    case FindingKind::CutBottom:
    case FindingKind::CutTop:
    case FindingKind::CutSide: return 4;
    default: return 5;
    }
}

}  // namespace

const Finding* MostSeriousError(const SlotCheck& check)
{
    const Finding* worst = nullptr;
    for (const Finding& f : check.findings) {
        if (f.severity != Severity::Error)
            continue;
        if (worst == nullptr || Seriousness(f.kind) < Seriousness(worst->kind) ||
            (Seriousness(f.kind) == Seriousness(worst->kind) && f.codePoints.size() > worst->codePoints.size()))
            worst = &f;
    }
    return worst;
}

std::string CheckSummary(const SlotCheck& check)
{
    if (const Finding* worst = MostSeriousError(check))
        return worst->message;
    return "All characters fit.";
}

}  // namespace qs
