/*
 * Turns a request for one face at several sizes into consecutive filled slots of a font list, and
 * works out which sizes to ask for. Size text becomes a list of points, either typed numbers or
 * those derived from the HUD's formula, and problems are reported by throwing FamilyRefused.
 * PlanFamily checks the request against the table and builds the names without changing anything;
 * FillFamily calls it first and relies on what it has proved. Filling and checking then happen on
 * a copy of the table, assigned back as the last step, so a refusal midway leaves the caller's
 * table untouched.
 */
#include "Family.h"

#include "check/SlotCheck.h"
#include "package/PackageFormat.h"
#include "slots/CodePage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace qs {

namespace {

// PlanFamily looks for the same field that FamilyName replaces, so the test for a missing field
// and the replacement cannot disagree.
constexpr std::string_view kSizeField = "{size}";
constexpr std::string_view kHudSizes = "469-hud";
// The refusal text in ParseFamilySizes spells out these two limits as 0.25 and 4, so a change here
// needs the same change there.
constexpr double kSmallestHudScale = 0.25;
constexpr double kLargestHudScale = 4.0;

// Only spaces and tabs are dropped; text made of nothing else comes back empty, which
// ParseFamilySizes then refuses as an item.
std::string Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return std::string(s);
}

bool SameNameNoCase(std::string_view a, std::string_view b)
{
    // Folds A to Z alone, without the locale: in Windows-1252 bytes "HUD12" equals "hud12", but an
    // accented capital stays different from its small letter.
    const auto lower = [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    };
    // The sizes are compared first because this form of std::equal reads as many bytes from b as a
    // has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::string UnicodeLabel(char32_t c)
{
    char buf[16];
    // At least four hex digits, padded with zeros: 0xE9 gives U+00E9, while 0x1F600 gives U+1F600.
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

std::string SlotRange(int first, int last)
{
    return first == last ? "slot " + std::to_string(first)
                         : "slots " + std::to_string(first) + ".." + std::to_string(last);
}

// The name's Windows-1252 bytes, or a refusal: a package names a font with Windows-1252 text of at
// most 63 characters, ended by a zero byte.
std::string GameNameBytes(const std::string& utf8, int slot)
{
    const std::string where = "slot " + std::to_string(slot) + ": name \"" + utf8 + "\" ";
    const std::string rule = "; a font name in a package is Windows-1252 text of at most " +
                             std::to_string(kMaxGameNameLength) + " characters";
    if (utf8.empty())
        throw FamilyRefused("slot " + std::to_string(slot) + ": the name pattern gives an empty name");
    // This refusal leaves the name out of its message, since bytes that are not UTF-8 could not be
    // shown as text. It comes before the conversion, which reports a refused code point.
    if (!IsUtf8(utf8))
        throw FamilyRefused("slot " + std::to_string(slot) + ": the name is not UTF-8 text" + rule);
    char32_t refused = 0;
    const std::optional<std::string> bytes = Utf8ToCp1252Exact(utf8, &refused);
    if (!bytes)
        throw FamilyRefused(where + "holds " + UnicodeLabel(refused) + ", which Windows-1252 cannot hold" + rule);
    if (bytes->find('\0') != std::string::npos)
        throw FamilyRefused(where + "holds U+0000, which ends a name in a package" + rule);
    // Counted after the conversion, where one character is one byte: 63 accented letters take 126
    // bytes in UTF-8 and still pass.
    if (bytes->size() > kMaxGameNameLength)
        throw FamilyRefused(where + "is " + std::to_string(bytes->size()) + " characters long" + rule);
    return *bytes;
}

}  // namespace

double HudIdealSize(int index, double width, double scale)
{
    // The index is used unchecked, so it must be 0 to 6. At width 1280, index 0 gives (1280 + 6 x
    // 32) / 160 = 9.2 and index 6 gives 1280 / 40 = 32.
    const double ideal = (width + (kHudFontCount - 1 - index) * 32.0) / kHudFontDivisors[static_cast<std::size_t>(index)];
    // The scale is applied before the clamp, so it cannot push a size out of the range: width 3840
    // at index 6 is 96, and with scale 1.25 the 120 becomes 100.
    return std::clamp(std::abs(ideal) * scale, kHudSmallestIdeal, kHudLargestIdeal);
}

std::array<std::int32_t, kHudFontCount> HudSizesAt(int width, double scale)
{
    std::array<std::int32_t, kHudFontCount> sizes{};
    for (int i = 0; i < kHudFontCount; ++i)
        sizes[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(std::lround(HudIdealSize(i, width, scale)));
    return sizes;
}

std::vector<std::int32_t> HudFamilySizes(SpinRange range, double scale)
{
    std::vector<std::int32_t> sizes;
    // Small sizes are raised before duplicates are removed, so several that fall below the minimum
    // end up as a single slot instead of repeated ones.
    for (const int width : kHudScreenWidths)
        for (const std::int32_t size : HudSizesAt(width, scale))
            sizes.push_back(std::max(size, range.min));
    // std::unique drops only neighbouring equals, so the sort has to come first.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

std::vector<std::int32_t> ParseFamilySizes(std::string_view text, SpinRange range)
{
    const std::string all = Trimmed(text);
    if (all.rfind(kHudSizes, 0) == 0) {
        const std::string rest = all.substr(kHudSizes.size());
        if (rest.empty())
            return HudFamilySizes(range);
        double scale = 0;
        const char* first = rest.data() + 1;
        const char* last = rest.data() + rest.size();
        const auto [end, error] = std::from_chars(first, last, scale);
        // The comparisons are negated so that "nan", which from_chars accepts, is refused too.
        // Requiring the parse to end at the last character refuses "469-hud:2x", and the colon
        // test refuses "469-hudx2".
        if (rest[0] != ':' || error != std::errc{} || end != last || !(scale >= kSmallestHudScale) ||
            !(scale <= kLargestHudScale))
            throw FamilyRefused("--sizes: \"" + all + "\": the HUD's scaling after \"469-hud:\" is a number from 0.25 to 4");
        return HudFamilySizes(range, scale);
    }
    std::vector<std::int32_t> sizes;
    std::size_t at = 0;
    // The bound includes the end of the text, so an empty text or a trailing comma still yields
    // one empty item and is refused. After the last real item, at is one past the size and the
    // loop stops.
    while (at <= all.size()) {
        const std::size_t comma = std::min(all.find(',', at), all.size());
        const std::string item = Trimmed(std::string_view(all).substr(at, comma - at));
        std::int32_t size = 0;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), size);
        // "12pt" stops early, "1.5" stops at the point and a number too large for 32 bits sets the
        // error; all are refused. A negative number parses and is left to PlanFamily's range
        // check.
        if (item.empty() || error != std::errc{} || end != item.data() + item.size())
            throw FamilyRefused("--sizes: \"" + all + "\": \"" + item +
                                "\" is not a size; give whole numbers of points separated by commas (12,16,24) "
                                "or 469-hud");
        sizes.push_back(size);
        at = comma + 1;
    }
    return sizes;
}

std::string FamilyName(std::string_view pattern, std::int32_t size)
{
    std::string name;
    const std::string number = std::to_string(size);
    std::size_t at = 0;
    // The number goes into the result, not into the pattern, and the search resumes after the
    // field. "Hud{size}" with 12 gives "Hud12"; a pattern without the field is copied whole.
    for (std::size_t found; (found = pattern.find(kSizeField, at)) != std::string_view::npos; at = found + kSizeField.size())
        name.append(pattern.substr(at, found - at)).append(number);
    name.append(pattern.substr(at));
    return name;
}

std::vector<std::string> PlanFamily(const SlotTable& table, FontListFormat format, const FamilyRequest& request)
{
    const std::vector<std::int32_t>& sizes = request.sizes;
    if (sizes.empty())
        throw FamilyRefused("A family needs at least one size");
    const int first = request.firstSlot;
    const int last = first + static_cast<int>(sizes.size()) - 1;
    if (first < 1 || first > SlotTable::kSlotCount)
        throw FamilyRefused("Slot " + std::to_string(first) + " is not a slot: slots are 1..50");
    // Seven sizes from slot 46 would need 46..52; the suggested start is 50 + 1 - 7 = 44, which
    // ends exactly at slot 50.
    if (last > SlotTable::kSlotCount)
        throw FamilyRefused(std::to_string(sizes.size()) + " sizes from slot " + std::to_string(first) +
                            " need slots " + std::to_string(first) + ".." + std::to_string(last) +
                            ", past slot 50; start at slot " +
                            std::to_string(std::max(1, SlotTable::kSlotCount + 1 - static_cast<int>(sizes.size()))) +
                            " or give fewer sizes");
    if (sizes.size() > 1 && request.pattern.find(kSizeField) == std::string::npos)
        throw FamilyRefused("The name pattern \"" + request.pattern + "\" has no {size}: all " +
                            std::to_string(sizes.size()) + " slots would have the same name (for example Hud{size})");
    const SpinRange range = PointSizeRange(format);
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (!range.Contains(sizes[i]))
            throw FamilyRefused("slot " + std::to_string(first + static_cast<int>(i)) + ": size " +
                                std::to_string(sizes[i]) + " is outside " + std::to_string(range.min) + ".." +
                                std::to_string(range.max) + ", the sizes " +
                                (format == FontListFormat::Qfl ? "a .qfl" : "a .utfl") + " list holds");

    std::vector<std::string> names;
    std::vector<std::string> bytes;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const int k = first + static_cast<int>(i);
        names.push_back(FamilyName(request.pattern, sizes[i]));
        bytes.push_back(GameNameBytes(names.back(), k));
        // Names are compared as the converted bytes, the form a slot stores, and against the
        // earlier members only, so the message names the later slot as the one at fault.
        for (std::size_t j = 0; j < i; ++j)
            if (SameNameNoCase(bytes[j], bytes[i]))
                throw FamilyRefused("slot " + std::to_string(k) + ": the name \"" + names[i] + "\" is also slot " +
                                    std::to_string(first + static_cast<int>(j)) +
                                    "'s; the game finds only one of them (is a size given twice?)");
        // Slots in the family's own range are skipped because their names are about to disappear;
        // if one is filled and replace is off, the next block refuses it.
        for (int other = 1; other <= SlotTable::kSlotCount; ++other) {
            const bool overwritten = other >= first && other <= last;
            if (!overwritten && table.Slot(other).Filled() && SameNameNoCase(table.Slot(other).Name(), bytes[i]))
                throw FamilyRefused("slot " + std::to_string(k) + ": the name \"" + names[i] + "\" is already slot " +
                                    std::to_string(other) + "'s; the game finds only one of them");
        }
    }
    if (!request.replace) {
        std::vector<int> filled;
        for (int k = first; k <= last; ++k)
            if (table.Slot(k).Filled())
                filled.push_back(k);
        if (!filled.empty()) {
            std::string which;
            // Joins the filled slots into a phrase, with "and" before the last: "3 A, 4 B and 5
            // C".
            for (std::size_t i = 0; i < filled.size(); ++i)
                which += (i == 0 ? "" : i + 1 == filled.size() ? " and " : ", ") + std::to_string(filled[i]) + " " +
                         Cp1252ToUtf8(table.Slot(filled[i]).Name());
            throw FamilyRefused(std::string(filled.size() == 1 ? "Slot " : "Slots ") + which +
                                (filled.size() == 1 ? " is" : " are") + " filled, in " + SlotRange(first, last) +
                                " that the family takes; replace " + (filled.size() == 1 ? "it" : "them") +
                                " (--replace) or start at another slot");
        }
    }
    return names;
}

std::vector<FamilyMember> FillFamily(SlotTable& table, FontListFormat format, const FamilyRequest& request,
                                     FaceLibrary& faces, int dpi)
{
    const std::vector<std::string> names = PlanFamily(table, format, request);
    // Work goes into this copy because a later size may still fail to fit after earlier slots have
    // been filled.
    SlotTable filled = table;
    std::vector<FamilyMember> members;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int k = request.firstSlot + static_cast<int>(i);
        FontSlot slot = request.base;
        SlotOptions options = request.options;
        // Nothing is lost in this conversion: PlanFamily has already refused names that
        // Windows-1252 cannot hold.
        slot.SetName(Utf8ToCp1252(names[i]));
        // Takes both the slot and its options because the face name is replaced in each.
        SetSlotFaceName(slot, options, request.face);
        slot.SetPointSize(request.sizes[i]);
        // Fitted as `fit` fits a slot: drawn as the editor draws it, Fit's settings written back.
        const FontSlot drawn = SlotAsDrawn(slot, slot.FaceName(), kInitialPageSize, kInitialPageSize, format);
        const FitResult fit = FitSlot(drawn, faces, dpi, options, request.perPage, format, request.largestPage);
        if (!fit.fits)
            throw FamilyRefused("slot " + std::to_string(k) + " " + names[i] + ": nothing fits at " +
                                std::to_string(request.sizes[i]) + " points on any pages Fit may choose; " +
                                (fit.largestPointSize > 0 ? std::to_string(fit.largestPointSize) + " points would fit"
                                                          : "no size from 10 points up fits") +
                                ". Nothing was written");
        // The settings were found on the drawn form but go into the slot as requested, so the
        // adjustments made for drawing are not stored.
        filled.Slot(k) = WithFit(slot, fit.settings);
        filled.Options(k) = WithFit(options, fit.settings);
        members.push_back({k, request.sizes[i], names[i], fit.settings, {}});
    }
    // The check of each slot in the filled list (names are compared across the whole list).
    for (FamilyMember& m : members) {
        const SlotOptions& options = filled.Options(m.slot);
        const FontSlot drawn =
            SlotAsDrawn(filled.Slot(m.slot), filled.Slot(m.slot).FaceName(), kInitialPageSize, kInitialPageSize, format);
        m.checkErrors = ErrorMessages(CheckSlotInList(filled, m.slot, drawn, *faces.FontForSlot(drawn, dpi, options)));
    }
    table = filled;
    return members;
}

}  // namespace qs
