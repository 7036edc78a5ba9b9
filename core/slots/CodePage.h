#pragma once
// Windows-1252, the single-byte code page of slot texts, glyph codes and package names.

#include <optional>
#include <string>
#include <string_view>

namespace qs {

/// The Unicode character that byte `b` stands for in Windows-1252, or 0xFFFF for the five bytes
/// the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
char32_t Cp1252ToUnicode(unsigned char b);

/// Windows-1252 bytes to UTF-8 (undefined bytes become U+FFFD).
std::string Cp1252ToUtf8(std::string_view bytes);

/// UTF-8 to Windows-1252 bytes; characters the code page cannot hold become '?'.
/// Malformed UTF-8 bytes are taken one by one as Latin-1.
std::string Utf8ToCp1252(std::string_view utf8);

/// Windows-1252 bytes to UTF-8 with every byte kept: as Cp1252ToUtf8, except that the five
/// undefined bytes become the control characters of the same number (U+0081, U+008D, U+008F,
/// U+0090, U+009D), as Windows converts them. Utf8ToCp1252Exact gives the bytes back.
std::string Cp1252ToUtf8Exact(std::string_view bytes);

/// True when `text` is well-formed UTF-8 (no stray or missing continuation byte, overlong form,
/// surrogate, or value above U+10FFFF).
bool IsUtf8(std::string_view text);

/// UTF-8 to Windows-1252 bytes, refusing what the code page cannot hold: std::nullopt when `utf8`
/// is not well-formed UTF-8 or holds a character outside Windows-1252 (the five control characters
/// Cp1252ToUtf8Exact makes of undefined bytes are taken back as those bytes). `refused`, when given,
/// receives the first character refused (0xFFFD for malformed bytes).
std::optional<std::string> Utf8ToCp1252Exact(std::string_view utf8, char32_t* refused = nullptr);

}  // namespace qs
