#pragma once
// AngelCode BMFont descriptors (.fnt): the model and its three variants, text, XML and binary
// (version 3). The reader takes only the descriptor; page images are named, never loaded: a
// page's file name is as the descriptor writes it, relative to the descriptor's own folder (see
// BmFontPagePath).
//
// Every value is kept as the descriptor states it; the reader refuses what no font can mean (see
// ReadBmFont) and leaves the rest (a glyph outside its page, a page file that is missing) to
// whoever loads the pages.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace qs {

/// The largest character id a game font can take: the game's codes are 16 bits.
inline constexpr std::uint32_t kLargestBmFontId = 0xFFFF;

/// The three variants of a .fnt file.
enum class BmFontFormat {
    Text,    ///< lines of `tag key=value ...`
    Xml,     ///< `<font><info .../><common .../><pages>...</pages><chars>...</chars>...</font>`
    Binary,  ///< "BMF" 3, then typed blocks (info 1, common 2, pages 3, chars 4, kerning pairs 5)
};

/// The `info` record: how the font was made. Only `face`, `size` and `unicode` mean anything to a
/// reader of glyphs; the rest is carried through.
struct BmFontInfo {
    std::string face;          ///< the face's name, UTF-8
    int size = 0;              ///< the size asked for, in pixels (negative: matched to the cell height)
    bool bold = false;
    bool italic = false;
    std::string charset;       ///< the Windows character set's name ("ANSI"); "" for a Unicode font
    bool unicode = false;      ///< ids are Unicode code points (else codes of `charset`)
    int stretchH = 100;        ///< height stretch, in percent
    bool smooth = false;
    int aa = 1;                ///< supersampling level (1: none)
    std::array<int, 4> padding{};  ///< up, right, down, left
    std::array<int, 2> spacing{};  ///< horizontal, vertical
    int outline = 0;           ///< outline thickness
    bool fixedHeight = false;  ///< binary only: the info block's fixed-height bit
    bool operator==(const BmFontInfo&) const = default;
};

/// What a channel of the pages holds (alphaChnl, redChnl, greenChnl, blueChnl).
enum class BmFontChannel : int {
    Glyph = 0,         ///< the glyph's pixels
    Outline = 1,       ///< the outline
    GlyphAndOutline = 2,
    Zero = 3,
    One = 4,
};

/// The `common` record: what every glyph shares.
struct BmFontCommon {
    int lineHeight = 0;  ///< pixels from one line's top to the next
    int base = 0;        ///< pixels from a line's top to its baseline
    int scaleW = 0;      ///< width of every page, in pixels
    int scaleH = 0;      ///< height of every page, in pixels
    int pages = 0;       ///< the number of pages; equals BmFont::pages.size() after a read
    bool packed = false; ///< glyphs are packed into single channels (see BmFontChar::chnl)
    int alphaChnl = 0;   ///< a BmFontChannel value, each of the four
    int redChnl = 0;
    int greenChnl = 0;
    int blueChnl = 0;
    bool operator==(const BmFontCommon&) const = default;
};

/// One glyph: its rectangle on a page and where it is drawn against the pen.
struct BmFontChar {
    std::uint32_t id = 0;  ///< the character (a code point when info.unicode), at most 0xFFFF
    int x = 0, y = 0;      ///< top-left corner of the rectangle, in page pixels
    int width = 0, height = 0;
    int xoffset = 0;       ///< from the pen to the rectangle's left edge
    int yoffset = 0;       ///< from the line's top to the rectangle's top
    int xadvance = 0;      ///< how far the pen moves after the glyph
    int page = 0;          ///< index into BmFont::pages
    int chnl = 15;         ///< the page channels holding it: 1 blue, 2 green, 4 red, 8 alpha, 15 all
    bool operator==(const BmFontChar&) const = default;
};

/// One kerning pair: `amount` pixels added to the advance when `second` follows `first`.
struct BmFontKerning {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    int amount = 0;
    bool operator==(const BmFontKerning&) const = default;
};

/// A whole descriptor.
struct BmFont {
    BmFontInfo info;
    BmFontCommon common;
    /// Page file names, page 0 first, UTF-8, relative to the .fnt's folder as written.
    std::vector<std::string> pages;
    std::vector<BmFontChar> chars;     ///< in file order, ids distinct
    std::vector<BmFontKerning> kernings;
    bool operator==(const BmFont&) const = default;
};

/// Why a descriptor was refused. what() is one line: `FILE:LINE: what is wrong` for text and XML
/// (the line where the fault is), `FILE: block N (NAME) at offset K: what is wrong` for binary, or
/// `FILE: what is wrong` when no line or block applies (the file cannot be read, is empty...).
class BmFontError : public std::runtime_error {
public:
    BmFontError(const std::string& message, std::filesystem::path file, int line, int block)
        : std::runtime_error(message), file_(std::move(file)), line_(line), block_(block) {}
    const std::filesystem::path& file() const { return file_; }
    /// The 1-based line of a text or XML file, 0 when none.
    int line() const { return line_; }
    /// The binary block's type (1 info .. 5 kerning pairs), 0 when none.
    int block() const { return block_; }

private:
    std::filesystem::path file_;
    int line_ = 0;
    int block_ = 0;
};

/// The variant the bytes are: "BMF" is binary (ReadBmFont refuses versions other than 3), "<?xml" or "<font" (after a
/// UTF-8 byte-order mark and white space) is XML, anything else text.
BmFontFormat BmFontFormatOf(std::span<const std::uint8_t> bytes);

/// Reads the .fnt at `fnt`, of whichever variant its content is. Throws BmFontError naming the
/// file and the line or block when it cannot be read or is refused:
///   - a broken descriptor: unreadable values, a binary file of another version, a block that
///     overruns the file or whose size is not what its records need, a missing or repeated
///     `common` record, a `chnl` outside 0..15;
///   - an id above U+FFFF, an id given twice;
///   - a char whose page does not exist (page < 0 or >= the number of pages), a page id given twice
///     or missing;
///   - negative sizes: a char's width or height, lineHeight, scaleW or scaleH below 0.
/// Nothing is checked against the page images (the reader does not open them).
BmFont ReadBmFont(const std::filesystem::path& fnt);

/// The name of a variant as the command line takes it: "text", "xml", "binary".
const char* BmFontFormatName(BmFontFormat format);

/// ReadBmFont on bytes in memory; `fileName` is what the error messages name.
BmFont ParseBmFont(std::span<const std::uint8_t> bytes, const std::filesystem::path& fileName);

/// The path of page `page` of `font` read from `fnt`: the page's file name taken against the .fnt's
/// folder (an absolute name is kept).
std::filesystem::path BmFontPagePath(const std::filesystem::path& fnt, const BmFont& font, int page);

/// The bytes of `font` in `format`. common.pages is written as pages.size(). The binary variant
/// needs page names of one length and ids, sizes and offsets that fit its fields: it throws
/// std::invalid_argument when they do not.
std::vector<std::uint8_t> BmFontBytes(const BmFont& font, BmFontFormat format);

/// Writes BmFontBytes(font, format) to `fnt` through a safe save (the old file stays when it
/// fails). Throws BmFontError naming the file when it cannot be written, std::invalid_argument as
/// BmFontBytes does.
void WriteBmFont(const BmFont& font, BmFontFormat format, const std::filesystem::path& fnt);

}  // namespace qs
