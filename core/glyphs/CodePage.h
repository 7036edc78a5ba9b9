#pragma once
// Windows-1252, the single-byte code page of slot texts, glyph codes and package names.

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

}  // namespace qs
