/*
 * Rewrites a package with some fonts replaced while keeping the index of each old name, import and
 * export. SaveGeneration first checks the fonts, then plans in memory: it copies the old tables,
 * maps export indexes to new bodies, and adds the exports, names and imports these need. Only then
 * does it write, because the name table precedes the bodies that refer to it. Offsets and sizes
 * are recorded as each body goes out, so the export table follows the bodies and the header is
 * filled in last.
 */
#include "Generation.h"

#include "io/ByteStream.h"
#include "package/Objects.h"
#include "package/PackageFormat.h"
#include "package/PackageTables.h"
#include "package/Primitives.h"
#include "package/Tables.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

namespace qs {

namespace {

// Folds only A to Z, so other bytes must match exactly. The size test comes first because
// std::equal takes its length from a alone and would otherwise read past a shorter b.
bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// Three of the fields are name indexes; package is an object reference, the import's outer, with 0
// for none.
struct ImportEntry {
    std::int32_t classPackage = 0, className = 0, package = 0, objectName = 0;
};

// The tables of the new generation: the old ones, grown as the new objects need.
class Tables {
public:
    // The old entries go in before anything else, so whatever Name and Import append lands behind
    // them and references inside copied bodies stay valid.
    explicit Tables(const Package& old)
    {
        for (const PackageName& n : old.names)
            names_.Add(n.text, n.flags);
        for (const PackageImport& i : old.imports)
            imports_.push_back({i.classPackage, i.className, i.package, i.objectName});
    }

    // Returns the index of the first name that matches without regard to case, so "UBits" finds an
    // old "ubits". The flags count only when the name is added; a name found keeps the flags it
    // had.
    std::int32_t Name(const std::string& text, std::uint32_t flags = kObjectNameFlags)
    {
        for (std::int32_t i = 0; i < names_.Count(); ++i)
            if (SameName(names_.GetName(i), text))
                return i;
        return names_.Add(text, flags);
    }

    // The reference of the import `outer`.`name` of class `classPackage`.`className`.
    std::int32_t Import(const std::string& classPackage, const std::string& className, std::int32_t outer,
                        const std::string& name)
    {
        // Names are resolved to indexes first, so imports can be compared by number alone. This
        // may add names to the table, which is why imports must be settled before the name table
        // is written.
        const ImportEntry wanted{Name(classPackage, kEngineNameFlags), Name(className, kNativeNameFlags), outer,
                                 Name(name, kEngineNameFlags)};
        for (std::size_t i = 0; i < imports_.size(); ++i) {
            const ImportEntry& e = imports_[i];
            // Import references are negative and count from -1, so the entry at position 0 is -1
            // and 0 stays free to mean no object.
            if (e.classPackage == wanted.classPackage && e.className == wanted.className && e.package == wanted.package &&
                e.objectName == wanted.objectName)
                return -static_cast<std::int32_t>(i + 1);
        }
        imports_.push_back(wanted);
        return -static_cast<std::int32_t>(imports_.size());
    }

    // A class needs two imports: its package, with no outer, and the class inside it. With no
    // imports yet, Engine.Texture gives -1 for Engine and returns -2; Engine.Palette then reuses
    // -1 and returns -3.
    std::int32_t ClassImport(const std::string& package, const std::string& className)
    {
        const std::int32_t outer = Import("Core", "Package", 0, package);
        return Import("Core", "Class", outer, className);
    }

    NameTable& Names() { return names_; }
    const std::vector<ImportEntry>& Imports() const { return imports_; }

private:
    NameTable names_;
    std::vector<ImportEntry> imports_;
};

// What an export's body is in the new generation.
enum class BodyKind { Copied, Font, Page, BlankPage, GreyPalette };
// The default value means a plain copy, which is what an export without an entry in the plan gets.
// font is set for Font and Page only and points into the caller's vector, which must stay
// unchanged during the save; page is the 0-based page of that font.
struct Body {
    BodyKind kind = BodyKind::Copied;
    const GenerationFont* font = nullptr;
    int page = 0;
};

// The outer is a fixed 4-byte integer while the name indexes are compact, so an entry's length
// varies with its indexes. The caller therefore takes the next table's offset from the stream
// position instead of computing it.
void WriteImports(ByteStream& file, const std::vector<ImportEntry>& imports)
{
    for (const ImportEntry& e : imports) {
        WriteCompactIndex(file, e.classPackage);
        WriteCompactIndex(file, e.className);
        WriteInt32(file, e.package);
        WriteCompactIndex(file, e.objectName);
    }
}

// Encodes a body into memory and sends it to the file in one write. size must come from the size
// function that matches the encoder, called with the same arguments, since it sets the buffer's
// length; the number of bytes written is what the encoder produced.
template <typename Encode>
void WriteBody(ByteStream& file, std::int32_t size, Encode&& encode)
{
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    SpanWriter out(bytes.data(), bytes.size());
    encode(out);
    file.Write(bytes.data(), out.Position());
}

// Finds a font by its 1-based export index; nullptr means the reader holds no font for that
// export. The result points into pkg.
const FontObject* FontAt(const Package& pkg, std::int32_t exportIndex)
{
    for (const FontObject& f : pkg.fonts)
        if (f.exportIndex == exportIndex)
            return &f;
    return nullptr;
}

}  // namespace

// oldBytes must be the very buffer old was read from, since copied bodies are cut out of it by the
// old offsets. The refusals come before SaveAtomically is called, so a refused save touches no
// file.
SaveStatus SaveGeneration(const std::filesystem::path& target, const Package& old,
                          std::span<const std::uint8_t> oldBytes, const std::vector<GenerationFont>& fonts,
                          const StreamOpener& opener)
{
    const auto refuse = [](std::string message) {
        SaveStatus st;
        st.ok = false;
        st.message = std::move(message);
        return st;
    };
    if (old.header.version < 68)
        return refuse("The package is of version " + std::to_string(old.header.version) +
                      ", which has no GUID or generations; a new generation needs version 68 or later");
    // Which old export each new body goes over.
    std::map<std::int32_t, Body> bodies;
    bool unicode = false;
    for (const GenerationFont& f : fonts) {
        if (FontAt(old, f.stockExport) == nullptr)
            return refuse("Export " + std::to_string(f.stockExport) + " is not a font of the package");
        if (f.font == nullptr || f.font->pageCount <= 0)
            return refuse("The font over export " + std::to_string(f.stockExport) + " has no pages");
        // emplace fails when the export already has an entry, which catches two fonts aimed at the
        // same export.
        if (!bodies.emplace(f.stockExport, Body{BodyKind::Font, &f, 0}).second)
            return refuse("Export " + std::to_string(f.stockExport) + " is given two fonts");
        unicode = unicode || !f.font->charCodes.empty();
    }
    // The version can rise but never falls: a version 68 package with a font that has charCodes
    // becomes 69, while a version 69 package stays 69 even if none of the new fonts has any.
    const std::int32_t version =
        unicode ? std::max<std::int32_t>(old.header.version, kRemapPackageVersion) : old.header.version;

    Tables tables(old);
    PackageTables out;
    // Re-adding the old exports in order keeps their 1-based indexes, so added ones start at the
    // old count + 1. Offsets and sizes are not carried over; the write loop sets them.
    for (const PackageExport& e : old.exports)
        out.exports.Add(e.objectName, e.classIndex, e.superIndex, e.package, e.flags);

    // The palette every new page names: the first old one, else a new one.
    std::int32_t palette = 0;
    for (std::size_t i = 0; i < old.exports.size() && palette == 0; ++i)
        if (old.ClassName(static_cast<std::int32_t>(i + 1)) == "Palette")
            palette = static_cast<std::int32_t>(i + 1);
    if (palette == 0) {
        std::string name = "Palette0";
        // Tries Palette0, Palette1 and so on until the old package has no such name: if Palette0
        // is taken and Palette1 is not, the result is Palette1.
        for (int n = 1; std::any_of(old.names.begin(), old.names.end(),
                                    [&](const PackageName& p) { return SameName(p.text, name); });
             ++n)
            name = "Palette" + std::to_string(n);
        palette = out.exports.Add(tables.Name(name), tables.ClassImport("Engine", "Palette"), 0, 0, kExportFlags);
    }
    // An old palette's contents are replaced too, so the new pages can rely on the grey ramp
    // whichever palette was chosen.
    bodies[palette] = Body{BodyKind::GreyPalette, nullptr, 0};

    // Each font's pages over its old page textures, then new ones.
    std::map<const GenerationFont*, std::vector<std::int32_t>> pageExports;
    // Pages reuse old textures first. If the old font had three usable page textures, a two-page
    // font takes the first two and blanks the third, while a four-page font takes all three and
    // adds one export named with _Page3.
    for (const GenerationFont& f : fonts) {
        const FontObject& stock = *FontAt(old, f.stockExport);
        const std::string fontName = old.Name(old.exports[static_cast<std::size_t>(f.stockExport - 1)].objectName);
        std::vector<std::int32_t> refs;
        std::int32_t group = 0;
        for (const FontPageInfo& page : stock.pages) {
            const std::int32_t ref = page.textureRef;
            // A texture already in the plan is passed over, so one that two fonts or two pages
            // share is given to the first of them only and no body is assigned twice. References
            // that are zero, imports or of another class are passed over as well.
            const bool texture = ref > 0 && old.ClassName(ref) == "Texture" && !bodies.contains(ref);
            // Added pages join the group of the first usable old texture; without one, group stays
            // 0 and they have no outer.
            if (texture && group == 0)
                group = old.exports[static_cast<std::size_t>(ref - 1)].package;
            if (!texture)
                continue;
            if (static_cast<std::int32_t>(refs.size()) < f.font->pageCount) {
                bodies[ref] = Body{BodyKind::Page, &f, static_cast<int>(refs.size())};
                refs.push_back(ref);
            } else {
                bodies[ref] = Body{BodyKind::BlankPage, nullptr, 0};
            }
        }
        // The page number in the name is the page's position in the font, so numbering continues
        // from the reused textures instead of starting at 0.
        while (static_cast<std::int32_t>(refs.size()) < f.font->pageCount) {
            const int p = static_cast<int>(refs.size());
            const std::int32_t ref = out.exports.Add(tables.Name(fontName + "_Page" + std::to_string(p)),
                                                     tables.ClassImport("Engine", "Texture"), 0, group, kExportFlags);
            bodies[ref] = Body{BodyKind::Page, &f, p};
            refs.push_back(ref);
        }
        // Keyed by the element's address, the same pointer the Font body carries, so the write
        // loop can find the page references again.
        pageExports[&f] = std::move(refs);
    }

    // Every name the encoders use is looked up here, because the name table is written ahead of
    // the bodies and a name added later would be absent from the file.
    BodyNames names;
    names.none = tables.Name("None", kNativeNameFlags);
    names.bMasked = tables.Name("bMasked");
    names.palette = tables.Name("Palette");
    names.uBits = tables.Name("UBits");
    names.vBits = tables.Name("VBits");
    names.uSize = tables.Name("USize");
    names.vSize = tables.Name("VSize");
    names.uClamp = tables.Name("UClamp");
    names.vClamp = tables.Name("VClamp");
    names.internalTime = tables.Name("InternalTime");
    names.paletteObject = palette;

    const std::int32_t oldGenerations = static_cast<std::int32_t>(old.header.generations.size());
    // Nine 4-byte fields, the 16-byte GUID, the generation count and 8 bytes for each generation
    // record. With one old generation that is 36 + 16 + 4 + 8 * 2 = 72 bytes.
    const std::int32_t headerSize = 36 + 16 + 4 + 8 * (oldGenerations + 1);

    return SaveAtomically(
        target,
        [&](ByteStream& file) -> std::string {
            // Zeros hold the header's place, since its table offsets are known only after the
            // bodies are written. The length must equal what is written over it at the end, or the
            // header would run into the name table or leave a gap.
            std::vector<std::uint8_t> header(static_cast<std::size_t>(headerSize), 0);
            file.Write(header.data(), header.size());
            const std::int64_t nameOffset = file.Position();
            WriteNameTable(file, tables.Names());
            // WriteNameTable put the count at 12, where our own header has it too.
            for (std::int32_t k = 1; k <= out.exports.Count(); ++k) {
                ExportEntry& e = *out.exports.Get(k);
                // Read before the body is written, because a texture body contains file offsets
                // and its encoder needs to know where it will start.
                const auto start = static_cast<std::int32_t>(file.Position());
                const auto it = bodies.find(k);
                const Body body = it == bodies.end() ? Body{} : it->second;
                switch (body.kind) {
                case BodyKind::GreyPalette:
                    WriteBody(file, PaletteBodySize(names), [&](SpanWriter& w) { EncodePaletteWith(w, names); });
                    break;
                case BodyKind::Font: {
                    // Works on a copy, as the caller's font is const and the page references are
                    // valid only for this package.
                    GameFont font = *body.font->font;
                    const std::vector<std::int32_t>& refs = pageExports[body.font];
                    for (int p = 0; p < font.pageCount; ++p)
                        font.pages[static_cast<std::size_t>(p)].textureRef = refs[static_cast<std::size_t>(p)];
                    WriteBody(file, FontBodySize(font, version, names),
                              [&](SpanWriter& w) { EncodeFont(w, font, version, names); });
                    break;
                }
                case BodyKind::Page: {
                    const TextureBits bits = body.font->bits;
                    const auto u = static_cast<std::uint8_t>(bits.uBits);
                    const auto v = static_cast<std::uint8_t>(bits.vBits);
                    const GrayBitmap& bitmap = body.font->font->pages[static_cast<std::size_t>(body.page)].bitmap;
                    // The page's texture has the size given for the font, whatever the bitmap's
                    // own size; bits of 8 and 7 give 256 x 128 pixels.
                    WriteBody(file, TextureBodySize(u, v, names),
                              [&](SpanWriter& w) { EncodeTexture(w, start, u, v, bitmap, names); });
                    break;
                }
                case BodyKind::BlankPage:
                    // The export stays, since other objects may refer to its index, but shrinks to
                    // 2^5 = 32 pixels a side, matching the bitmap passed below.
                    WriteBody(file, TextureBodySize(5, 5, names),
                              [&](SpanWriter& w) { EncodeTexture(w, start, 5, 5, GrayBitmap(32, 32), names); });
                    break;
                case BodyKind::Copied: {
                    if (k > static_cast<std::int32_t>(old.exports.size()))
                        break;
                    const PackageExport& o = old.exports[static_cast<std::size_t>(k - 1)];
                    // An old export without a body gets none here either; nothing is written, and
                    // the size recorded below becomes 0.
                    if (o.serialSize <= 0)
                        break;
                    std::vector<std::uint8_t> bytes(oldBytes.begin() + o.serialOffset,
                                                    oldBytes.begin() + o.serialOffset + o.serialSize);
                    // A texture's mips name the file offset of their width fields: move them with the body.
                    if (const TextureObject* t = old.TextureAt(k)) {
                        for (const TextureMip& mip : t->mips) {
                            const auto n = static_cast<std::int32_t>(mip.pixels.size());
                            // Steps back from the width field over the pixels, their compact count
                            // and the 4-byte skip offset to find that offset within the body. With
                            // the old body at 1000, skipOffset 1150 and 64 pixels, whose count
                            // takes 2 bytes, at is 150 - 64 - 2 - 4 = 80.
                            const std::int64_t at = std::int64_t{mip.skipOffset} - o.serialOffset - n -
                                                    CompactIndexSize(n) - 4;
                            // The value moves by as much as the body does: with the old body at
                            // 1000 and the new one at 1200, 1150 becomes 1350. A position outside
                            // the body is left alone, so the patch cannot write beyond the buffer.
                            if (at >= 0 && at + 4 <= static_cast<std::int64_t>(bytes.size()))
                                EncodeInt32(mip.skipOffset - o.serialOffset + start,
                                            bytes.data() + static_cast<std::size_t>(at));
                        }
                    }
                    // A font of version 68 read by a version 69 game ends with an empty map.
                    if (version >= kRemapPackageVersion && old.header.version < kRemapPackageVersion &&
                        FontAt(old, k) != nullptr)
                        bytes.insert(bytes.end(), {0, 0, 0, 0, 0});
                    file.Write(bytes.data(), bytes.size());
                    break;
                }
                }
                // out.exports is updated in place during the save, and WriteExportTable below
                // relies on these values.
                e.serialOffset = start;
                e.serialSize = static_cast<std::int32_t>(file.Position() - start);
                // An export without a body keeps offset 0, as the old one had it.
                if (e.serialSize == 0)
                    e.serialOffset = 0;
            }
            const auto importOffset = static_cast<std::int32_t>(file.Position());
            WriteImports(file, tables.Imports());
            const auto exportOffset = static_cast<std::int32_t>(file.Position());
            WriteExportTable(file, out.exports);
            const std::int64_t end = file.Position();

            // The tables are complete and their offsets known, so the header now goes over the
            // zeros, in the field order that headerSize counted.
            file.Seek(0);
            WriteInt32(file, static_cast<std::int32_t>(kPackageTag));
            // The licensee takes the upper 16 bits and the version the lower 16; licensee 0 with
            // version 69 gives 0x00000045.
            WriteInt32(file, static_cast<std::int32_t>((std::uint32_t{old.header.licensee} << 16) |
                                                       static_cast<std::uint16_t>(version)));
            WriteInt32(file, static_cast<std::int32_t>(old.header.flags));
            WriteInt32(file, tables.Names().Count());
            WriteInt32(file, static_cast<std::int32_t>(nameOffset));
            WriteInt32(file, out.exports.Count());
            WriteInt32(file, exportOffset);
            WriteInt32(file, static_cast<std::int32_t>(tables.Imports().size()));
            WriteInt32(file, importOffset);
            file.Write(old.header.guid.data(), old.header.guid.size());
            WriteInt32(file, oldGenerations + 1);
            // The old records are repeated unchanged and in order, and the new one follows with
            // the final export and name counts, the same values as in the header fields above.
            for (const PackageGeneration& g : old.header.generations) {
                WriteInt32(file, g.exportCount);
                WriteInt32(file, g.nameCount);
            }
            WriteInt32(file, out.exports.Count());
            WriteInt32(file, tables.Names().Count());
            // Returns to the end of the export table, so the stream is not left just behind the
            // header.
            file.Seek(end);
            return file.Failed() ? std::string("Stream write error") : std::string();
        },
        opener);
}

}  // namespace qs
