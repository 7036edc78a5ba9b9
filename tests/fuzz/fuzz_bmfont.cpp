// Any bytes as a .fnt: the reader must give a font or a BmFontError, never read outside the bytes.
// A font it gives is written in each variant that can hold it and read again: the glyphs, pages
// and shared values come back unchanged, and a second pass changes nothing.

#include "bmfont/BmFont.h"

#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qs::BmFont font;
    try {
        font = qs::ParseBmFont(std::span<const std::uint8_t>(data, size), "fuzz.fnt");
    } catch (const qs::BmFontError& error) {
        if (error.line() < 0 || error.block() < 0 || error.block() > 5) std::abort();
        return 0;
    }
    for (const qs::BmFontFormat format : {qs::BmFontFormat::Text, qs::BmFontFormat::Xml, qs::BmFontFormat::Binary}) {
        std::vector<std::uint8_t> bytes;
        try {
            bytes = qs::BmFontBytes(font, format);
        } catch (const std::invalid_argument&) {
            continue;  // a value this variant cannot hold
        }
        const qs::BmFont again = qs::ParseBmFont(bytes, "again.fnt");
        if (again.chars != font.chars || again.pages != font.pages || !(again.common == font.common) ||
            again.kernings != font.kernings)
            std::abort();
        if (format != qs::BmFontFormat::Binary && !(again.info.face == font.info.face && again.info.size == font.info.size &&
                                                    again.info.charset == font.info.charset && again.info.unicode == font.info.unicode))
            std::abort();
        if (!(qs::ParseBmFont(qs::BmFontBytes(again, format), "third.fnt") == again)) std::abort();
    }
    return 0;
}
