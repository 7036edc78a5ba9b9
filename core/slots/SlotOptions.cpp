/*
 * Turns slot options into usable values: a page division that holds for out-of-range settings, the
 * path of a BMFont file, and the words that stand for enum values in text. The parsers return
 * nullopt for input they cannot take and leave the error message to the caller. The enum parsers
 * accept every word their writing counterparts produce, so the two sides must change together.
 */
#include "SlotOptions.h"

#include "io/Utf8Path.h"

#include <algorithm>

namespace qs {

// The 64-bit parameter lets a caller test a number before narrowing it: 4294967312 cut to 32 bits
// would become 16.
bool PerPageAllowed(std::int64_t perPage)
{
    return perPage >= kMinPerPage && perPage <= kMaxPerPage;
}

std::int32_t SlotOptions::CharactersPerPage() const
{
    return PerPageAllowed(perPage) ? perPage : kDefaultPerPage;
}

int SlotOptions::PageCount() const
{
    const int perPage = CharactersPerPage();
    // Rounds up so that a partly filled last page counts: before the cap, 33 glyphs at 16 per page
    // give (33 + 15) / 16 = 3, and 0 glyphs give 0.
    return std::min((GlyphCount() + perPage - 1) / perPage, kMaxFontPages);
}

std::filesystem::path BmFontFile(const SlotOptions& options)
{
    if (!options.FromBmFont())
        return {};
    const std::filesystem::path file = PathFromUtf8(options.bmfont);
    if (file.is_absolute() || options.bmfontFolder.empty())
        return file;
    return PathFromUtf8(options.bmfontFolder) / file;
}

const char* EdgesKey(GlyphEdges edges)
{
    return edges == GlyphEdges::Crisp ? "crisp" : "smooth";
}

const char* OverhangsKey(Overhangs overhangs)
{
    return overhangs == Overhangs::Kept ? "kept" : "cut";
}

std::optional<GlyphEdges> ParseEdges(std::string_view word)
{
    if (word == "smooth")
        return GlyphEdges::Smooth;
    if (word == "crisp")
        return GlyphEdges::Crisp;
    return std::nullopt;
}

std::optional<Overhangs> ParseOverhangs(std::string_view word)
{
    if (word == "cut")
        return Overhangs::Cut;
    if (word == "kept")
        return Overhangs::Kept;
    return std::nullopt;
}

const char* StyleKey(FaceStyle style)
{
    switch (style) {
    case FaceStyle::Bold: return "bold";
    case FaceStyle::Italic: return "italic";
    case FaceStyle::BoldItalic: return "bold italic";
    // Regular shares the final return with any value outside the enum, so the result is never
    // null.
    case FaceStyle::Regular: break;
    }
    return "regular";
}

std::optional<FaceStyle> ParseStyle(std::string_view word)
{
    std::string lower(word);
    // Only ASCII letters are folded, independent of the locale; the edges and overhangs parsers
    // match case exactly.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    for (const FaceStyle style : {FaceStyle::Regular, FaceStyle::Bold, FaceStyle::Italic, FaceStyle::BoldItalic})
        if (lower == StyleKey(style))
            return style;
    // StyleKey yields only "bold italic", so the loop cannot match the reverse order.
    if (lower == "italic bold")
        return FaceStyle::BoldItalic;
    return std::nullopt;
}

std::string NonDefaultOptionKeys(const SlotOptions& options)
{
    const SlotOptions defaults;
    std::string keys;
    const auto add = [&](bool differs, const char* key) {
        if (!differs)
            return;
        if (!keys.empty())
            keys += ", ";
        keys += key;
    };
    add(options.perPage != defaults.perPage, "per_page");
    add(options.edges != defaults.edges, "edges");
    add(options.overhangs != defaults.overhangs, "overhangs");
    add(options.outline != defaults.outline, "outline");
    add(options.shadow != defaults.shadow, "shadow");
    add(options.characters != defaults.characters, "characters");
    add(!options.faceName.empty(), "face");
    add(options.FromBmFont(), "bmfont");
    add(!options.fallbacks.empty(), "fallbacks");
    add(options.style != defaults.style, "style");
    return keys;
}

std::optional<std::vector<std::string>> ParseFaceList(std::string_view text)
{
    const auto trimmed = [](std::string_view s) {
        const std::size_t first = s.find_first_not_of(" \t");
        if (first == std::string_view::npos)
            return std::string_view{};
        return s.substr(first, s.find_last_not_of(" \t") - first + 1);
    };
    std::vector<std::string> faces;
    // Blank text is a valid empty list, unlike a blank name between commas, which fails below.
    if (trimmed(text).empty())
        return faces;
    for (;;) {
        const std::size_t comma = text.find(',');
        const std::string_view name = trimmed(text.substr(0, comma));
        if (name.empty())
            return std::nullopt;
        faces.emplace_back(name);
        if (comma == std::string_view::npos)
            return faces;
        // After a trailing comma the rest is empty, so the next pass returns nullopt: "A, B" gives
        // two names, "A," none.
        text.remove_prefix(comma + 1);
    }
}

std::string FaceListText(const std::vector<std::string>& faces)
{
    std::string text;
    for (const std::string& face : faces)
        text += (text.empty() ? "" : ", ") + face;
    return text;
}

}  // namespace qs
