/*
 * Converts text between Windows-1252 and UTF-8, in a lenient and an exact form. The lenient pair
 * always gives a string, with U+FFFD or '?' standing in where a conversion finds no counterpart.
 * The exact pair carries undefined bytes as the code points of the same number, and its way back
 * fails at the first character it refuses. Both forms share one table for bytes 0x80 to 0x9F,
 * which is searched in reverse to get a byte from a code point.
 */
#include "CodePage.h"

#include "slots/CharacterSet.h"

#include <cstdint>
#include <optional>

namespace qs {

namespace {

// 0x80..0x9F; 0xFFFF marks the bytes the code page does not define.
constexpr char32_t kHigh[32] = {
    0x20AC, 0xFFFF, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFF, 0x017D, 0xFFFF,
    0xFFFF, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFF, 0x017E, 0x0178,
};

// The byte that stands for `c`, or -1 when the code page has none.
int ByteOfUnicode(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

char UnicodeToCp1252(char32_t c)
{
    const int b = ByteOfUnicode(c);
    return b < 0 ? '?' : static_cast<char>(b);
}

// The character of a well-formed UTF-8 sequence at s[i] (advancing i past it), or std::nullopt for
// a malformed one: a stray or missing continuation byte, an overlong form, a surrogate, or a value
// above U+10FFFF.
std::optional<char32_t> NextUtf8(std::string_view s, std::size_t& i)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    const std::size_t extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : 0;
    if (extra == 0 || i + extra >= s.size())
        return std::nullopt;
    // The shift leaves the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes. E2 82 AC starts as 2, then becomes 0x82 and finally 0x20AC.
    char32_t c = b0 & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (b & 0x3F);
    }
    // The smallest code point that needs each length: C0 80 decodes to 0, below 0x80, and is
    // rejected as overlong.
    constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    // The index moves only on success, so after a failure it still marks the start of the bad
    // sequence.
    i += extra + 1;
    return c;
}

}  // namespace

// Gives 0xFFFF for a byte the code page leaves undefined, so callers must test for it before
// writing the result.
char32_t Cp1252ToUnicode(unsigned char b)
{
    if (b >= 0x80 && b < 0xA0)
        return kHigh[b - 0x80];
    return b;
}

std::string Cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char b : bytes) {
        const char32_t c = Cp1252ToUnicode(b);
        AppendUtf8(out, c == 0xFFFF ? char32_t(0xFFFD) : c);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        const std::size_t extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : 0;
        bool valid = extra > 0 && i + extra < s.size();
        char32_t c = 0;
        if (valid) {
            c = b0 & (0x3F >> extra);
            for (std::size_t k = 1; k <= extra; ++k) {
                const auto b = static_cast<unsigned char>(s[i + k]);
                if ((b & 0xC0) != 0x80) {
                    valid = false;
                    break;
                }
                c = (c << 6) | (b & 0x3F);
            }
        }
        if (valid) {
            out += UnicodeToCp1252(c);
            i += extra + 1;
        } else {
            // Only this one byte is consumed, so the bytes after a broken sequence are examined
            // afresh.
            out += static_cast<char>(b0);  // ASCII, or a stray byte taken as Latin-1
            ++i;
        }
    }
    return out;
}

}  // namespace qs

namespace qs {

std::string Cp1252ToUtf8Exact(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char b : bytes) {
        const char32_t c = Cp1252ToUnicode(b);
        // Byte 0x81 becomes U+0081, which Utf8ToCp1252Exact turns back into 0x81.
        AppendUtf8(out, c == 0xFFFF ? char32_t(b) : c);
    }
    return out;
}

bool IsUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();)
        if (!NextUtf8(text, i))
            return false;
    return true;
}

std::optional<std::string> Utf8ToCp1252Exact(std::string_view utf8, char32_t* refused)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::optional<char32_t> c = NextUtf8(utf8, i);
        int b = c ? ByteOfUnicode(*c) : -1;
        // U+0081 passes here, but U+0080 is refused, since byte 0x80 already stands for U+20AC.
        if (c && b < 0 && *c >= 0x80 && *c < 0xA0 && Cp1252ToUnicode(static_cast<unsigned char>(*c)) == 0xFFFF)
            b = static_cast<int>(*c);  // an undefined byte, as Cp1252ToUtf8Exact writes it
        if (b < 0) {
            // A malformed sequence is reported as U+FFFD; on success the caller's variable is left
            // untouched.
            if (refused != nullptr)
                *refused = c ? *c : char32_t(0xFFFD);
            return std::nullopt;
        }
        out += static_cast<char>(b);
    }
    return out;
}

}  // namespace qs
