#include "PackageReader.h"

#include "io/Utf8Path.h"

#include "package/ByteCursor.h"
#include "package/PackageFormat.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <utility>

namespace qs {

namespace {

// Version thresholds of the layout: names carry a compact-index length from 64 on (zero-terminated
// before); the header carries a GUID and generations from 68 on (a heritage table before); a
// texture mip starts with its skip offset after 61.
constexpr int kLengthPrefixedNamesVersion = 64;
constexpr int kGuidVersion = 68;
constexpr int kSkipOffsetVersion = 62;

// Property kinds of the info byte's low nibble.
constexpr int kByteType = 1;
constexpr int kIntType = 2;
constexpr int kBoolType = 3;
constexpr int kObjectType = 5;
constexpr int kStructType = 10;

bool SameName(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == '\0';
}

struct Properties {
    std::int32_t paletteRef = 0;
    bool hasComp = false;
    TextureSizes sizes;
};

class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, Package& pkg) : bytes_(bytes), pkg_(pkg), file_(bytes) {}

    void Run()
    {
        pkg_.fileSize = static_cast<std::int64_t>(bytes_.size());
        ReadHeader();
        ReadNames();
        ReadImports();
        ReadExports();
        ReadBodies();
        CheckFonts();
    }

private:
    void ReadHeader()
    {
        PackageHeader& h = pkg_.header;
        h.tag = file_.UInt32("package tag");
        if (h.tag != kPackageTag) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%08X", h.tag);
            ByteCursor::Fail(std::string("not an Unreal package: tag ") + hex + " is not 9E2A83C1", 0);
        }
        h.version = file_.UInt16("package version");
        h.licensee = file_.UInt16("licensee version");
        if (h.version < kOldestReadableVersion || h.version > kNewestReadableVersion)
            ByteCursor::Fail("package version " + std::to_string(h.version) + " is outside " +
                            std::to_string(kOldestReadableVersion) + ".." + std::to_string(kNewestReadableVersion),
                        4);
        h.flags = file_.UInt32("package flags");
        h.nameCount = Count("name count");
        h.nameOffset = Offset("name table offset");
        h.exportCount = Count("export count");
        h.exportOffset = Offset("export table offset");
        h.importCount = Count("import count");
        h.importOffset = Offset("import table offset");
        // The smallest entry of each table (a name: empty text and flags; an import: one-byte indexes
        // and the int32 package; an export: as small, with flags and no offset): a count the bytes
        // after its table's offset cannot hold is a fault before anything is read for it.
        FitsFile(h.nameCount, h.nameOffset, 5, "name count", 12);
        FitsFile(h.exportCount, h.exportOffset, 12, "export count", 20);
        FitsFile(h.importCount, h.importOffset, 7, "import count", 28);
        if (h.version >= kGuidVersion) {
            const auto guid = file_.Bytes(16, "GUID");
            std::copy(guid.begin(), guid.end(), h.guid.begin());
            const std::int64_t at = file_.Position();
            const std::int32_t generations = Count("generation count");
            if (generations > file_.Remaining() / 8)
                ByteCursor::Fail("generation count " + std::to_string(generations) + " does not fit the file", at);
            for (std::int32_t i = 0; i < generations; ++i) {
                PackageGeneration g;
                g.exportCount = file_.Int32("generation export count");
                g.nameCount = file_.Int32("generation name count");
                h.generations.push_back(g);
            }
        } else {
            h.heritageCount = Count("heritage count");
            h.heritageOffset = Offset("heritage table offset");
        }
    }

    std::int32_t Count(const char* what)
    {
        const std::int64_t at = file_.Position();
        const std::int32_t v = file_.Int32(what);
        if (v < 0)
            ByteCursor::Fail(std::string(what) + " " + std::to_string(v) + " is negative", at);
        return v;
    }

    void FitsFile(std::int32_t count, std::int32_t offset, std::int64_t entrySize, const char* what,
                  std::int64_t at) const
    {
        if (count > (pkg_.fileSize - offset) / entrySize)
            ByteCursor::Fail(std::string(what) + " " + std::to_string(count) + " does not fit the " +
                                 std::to_string(pkg_.fileSize - offset) + " bytes after its table's offset",
                             at);
    }

    std::int32_t Offset(const char* what)
    {
        const std::int64_t at = file_.Position();
        const std::int32_t v = file_.Int32(what);
        if (v < 0 || v > pkg_.fileSize)
            ByteCursor::Fail(std::string(what) + " " + std::to_string(v) + " lies outside the file (" +
                            std::to_string(pkg_.fileSize) + " bytes)",
                        at);
        return v;
    }

    void ReadNames()
    {
        const PackageHeader& h = pkg_.header;
        file_.Seek(h.nameOffset, "name table");
        for (std::int32_t i = 0; i < h.nameCount; ++i) {
            PackageName n;
            n.offset = file_.Position();
            if (h.version >= kLengthPrefixedNamesVersion) {
                const std::int32_t length = file_.CompactIndex("name length");
                if (length < 0)
                    ByteCursor::Fail("name " + std::to_string(i) + " has the negative length " + std::to_string(length),
                                n.offset);
                if (length > 0) {
                    const auto text = file_.Bytes(length, "name text");
                    if (text.back() != 0)
                        ByteCursor::Fail("name " + std::to_string(i) + " does not end with a zero byte", n.offset);
                    n.text.assign(text.begin(), text.end() - 1);
                }
            } else {
                const auto* begin = bytes_.data() + file_.Position();
                const auto* end = bytes_.data() + file_.End();
                const auto* zero = std::find(begin, end, std::uint8_t{0});
                if (zero == end)
                    ByteCursor::Fail("name " + std::to_string(i) + " runs past the end of the file", n.offset);
                n.text.assign(begin, zero);
                file_.Skip(zero - begin + 1, "name text");
            }
            n.flags = file_.UInt32("name flags");
            pkg_.names.push_back(std::move(n));
        }
    }

    void CheckName(std::int32_t index, const std::string& what, std::int64_t at) const
    {
        if (index < 0 || index >= static_cast<std::int32_t>(pkg_.names.size()))
            ByteCursor::Fail(what + ": name index " + std::to_string(index) + " is outside the name table (" +
                            std::to_string(pkg_.names.size()) + " names)",
                        at);
    }

    void CheckRef(std::int32_t ref, const std::string& what, std::int64_t at) const
    {
        if (ref > pkg_.header.exportCount || ref < -pkg_.header.importCount)
            ByteCursor::Fail(what + ": object reference " + std::to_string(ref) + " names no import or export", at);
    }

    void ReadImports()
    {
        const PackageHeader& h = pkg_.header;
        file_.Seek(h.importOffset, "import table");
        for (std::int32_t i = 0; i < h.importCount; ++i) {
            const std::int64_t at = file_.Position();
            const std::string what = "import " + std::to_string(i + 1);
            PackageImport imp;
            imp.classPackage = file_.CompactIndex("import class package");
            imp.className = file_.CompactIndex("import class name");
            imp.package = file_.Int32("import package");
            imp.objectName = file_.CompactIndex("import object name");
            CheckName(imp.classPackage, what, at);
            CheckName(imp.className, what, at);
            CheckName(imp.objectName, what, at);
            CheckRef(imp.package, what, at);
            pkg_.imports.push_back(imp);
        }
    }

    void ReadExports()
    {
        const PackageHeader& h = pkg_.header;
        file_.Seek(h.exportOffset, "export table");
        for (std::int32_t i = 0; i < h.exportCount; ++i) {
            PackageExport e;
            e.entryOffset = file_.Position();
            const std::string what = "export " + std::to_string(i + 1);
            e.classIndex = file_.CompactIndex("export class");
            e.superIndex = file_.CompactIndex("export super");
            e.package = file_.Int32("export package");
            e.objectName = file_.CompactIndex("export name");
            e.flags = file_.UInt32("export flags");
            e.serialSize = file_.CompactIndex("export size");
            // The game reads an offset only after a size that is not 0 (the writer always has one).
            if (e.serialSize != 0)
                e.serialOffset = file_.CompactIndex("export offset");
            CheckRef(e.classIndex, what + " class", e.entryOffset);
            CheckRef(e.superIndex, what + " super", e.entryOffset);
            CheckRef(e.package, what + " package", e.entryOffset);
            CheckName(e.objectName, what, e.entryOffset);
            if (e.serialSize < 0 || e.serialOffset < 0 ||
                std::int64_t{e.serialOffset} + e.serialSize > pkg_.fileSize)
                ByteCursor::Fail(what + ": body of " + std::to_string(e.serialSize) + " bytes at " +
                                std::to_string(e.serialOffset) + " lies outside the file (" +
                                std::to_string(pkg_.fileSize) + " bytes)",
                            e.entryOffset);
            pkg_.exports.push_back(e);
        }
    }

    ObjectKind KindOf(const PackageExport& e) const
    {
        if (e.classIndex >= 0)
            return ObjectKind::Other;  // a class, or a class this package defines itself
        const PackageImport& imp = pkg_.imports[static_cast<std::size_t>(-e.classIndex - 1)];
        if (!SameName(pkg_.Name(imp.className), "Class"))
            return ObjectKind::Other;
        const std::string cls = pkg_.Name(imp.objectName);
        if (SameName(cls, "Palette"))
            return ObjectKind::Palette;
        if (SameName(cls, "Texture"))
            return ObjectKind::Texture;
        if (SameName(cls, "Font"))
            return ObjectKind::Font;
        if (SameName(cls, "Package"))
            return ObjectKind::Group;
        return ObjectKind::Other;
    }

    std::string Describe(std::int32_t exportIndex) const
    {
        return "export " + std::to_string(exportIndex) + " (" + pkg_.ClassName(exportIndex) + " " +
               pkg_.ObjectPath(exportIndex) + ")";
    }

    void ReadBodies()
    {
        for (std::size_t i = 0; i < pkg_.exports.size(); ++i) {
            const PackageExport& e = pkg_.exports[i];
            const auto index = static_cast<std::int32_t>(i + 1);
            const ObjectKind kind = KindOf(e);
            pkg_.kinds.push_back(kind);
            if (kind == ObjectKind::Other)
                continue;
            const std::int64_t end = std::int64_t{e.serialOffset} + e.serialSize;
            ByteCursor body(bytes_, e.serialOffset, end);
            const std::string what = Describe(index);
            switch (kind) {
            case ObjectKind::Palette: ReadPalette(body, index, what); break;
            case ObjectKind::Texture: ReadTexture(body, index, what); break;
            case ObjectKind::Font: ReadFont(body, index, what); break;
            case ObjectKind::Group:
                ReadProperties(body, what);
                pkg_.groups.push_back(index);
                break;
            case ObjectKind::Other: break;
            }
            if (body.Position() != end)
                ByteCursor::Fail(what + ": " + std::to_string(end - body.Position()) + " unread bytes at the end of its body",
                            body.Position());
        }
    }

    Properties ReadProperties(ByteCursor& c, const std::string& what)
    {
        Properties props;
        for (;;) {
            const std::int64_t at = c.Position();
            const std::int32_t nameIndex = c.CompactIndex("property name");
            CheckName(nameIndex, what + " property", at);
            const std::string name = pkg_.Name(nameIndex);
            if (SameName(name, "None"))
                break;
            const std::uint8_t info = c.Byte("property info");
            const int type = info & 0x0F;
            const bool high = (info & 0x80) != 0;
            if (type == kStructType) {
                const std::int64_t structAt = c.Position();
                CheckName(c.CompactIndex("struct name"), what + " struct property", structAt);
            }
            std::int64_t size = 0;
            switch ((info >> 4) & 7) {
            case 0: size = 1; break;
            case 1: size = 2; break;
            case 2: size = 4; break;
            case 3: size = 12; break;
            case 4: size = 16; break;
            case 5: size = c.Byte("property size"); break;
            case 6: size = c.UInt16("property size"); break;
            default: size = c.Int32("property size"); break;
            }
            if (type == kBoolType) {
                // A boolean's value is the info byte's top bit; no value bytes follow.
                if (SameName(name, "bHasComp"))
                    props.hasComp = high;
                continue;
            }
            if (high) {
                const std::uint8_t b = c.Byte("property array index");
                if ((b & 0x80) != 0)
                    c.Skip((b & 0x40) != 0 ? 3 : 1, "property array index");
            }
            const std::int64_t valueAt = c.Position();
            const auto value = c.Bytes(size, "property value");
            if (type == kObjectType && SameName(name, "Palette")) {
                ByteCursor v(bytes_, valueAt, valueAt + static_cast<std::int64_t>(value.size()));
                props.paletteRef = v.CompactIndex("Palette property");
                CheckRef(props.paletteRef, what + " Palette property", valueAt);
            } else if (type == kByteType && value.size() == 1) {
                if (SameName(name, "UBits"))
                    props.sizes.uBits = value[0];
                else if (SameName(name, "VBits"))
                    props.sizes.vBits = value[0];
            } else if (type == kIntType && value.size() == 4) {
                const std::int32_t v = static_cast<std::int32_t>(std::uint32_t{value[0]} | std::uint32_t{value[1]} << 8 |
                                                                 std::uint32_t{value[2]} << 16 |
                                                                 std::uint32_t{value[3]} << 24);
                for (auto [key, field] : {std::pair{"USize", &TextureSizes::uSize}, std::pair{"VSize", &TextureSizes::vSize},
                                          std::pair{"UClamp", &TextureSizes::uClamp},
                                          std::pair{"VClamp", &TextureSizes::vClamp}})
                    if (SameName(name, key))
                        props.sizes.*field = v;
            }
        }
        return props;
    }

    void ReadPalette(ByteCursor& c, std::int32_t index, const std::string& what)
    {
        ReadProperties(c, what);
        PaletteObject palette;
        palette.exportIndex = index;
        const std::int64_t at = c.Position();
        const std::int32_t count = c.CompactIndex("colour count");
        if (count < 0 || count > c.Remaining() / 4)
            ByteCursor::Fail(what + ": colour count " + std::to_string(count) + " does not fit its body", at);
        palette.colors.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            const auto rgba = c.Bytes(4, "colour");
            palette.colors.push_back({rgba[0], rgba[1], rgba[2], rgba[3]});
        }
        pkg_.palettes.push_back(std::move(palette));
    }

    void ReadMips(ByteCursor& c, const std::string& what, std::vector<TextureMip>* keep)
    {
        const std::int64_t at = c.Position();
        const std::int32_t mips = c.CompactIndex("mip count");
        if (mips < 0)
            ByteCursor::Fail(what + ": negative mip count " + std::to_string(mips), at);
        for (std::int32_t m = 0; m < mips; ++m) {
            const std::string mipWhat = what + " mip " + std::to_string(m);
            TextureMip mip;
            std::int64_t skipAt = -1;
            if (pkg_.header.version >= kSkipOffsetVersion) {
                skipAt = c.Position();
                mip.skipOffset = c.Int32("mip skip offset");
            }
            const std::int64_t countAt = c.Position();
            const std::int32_t count = c.CompactIndex("mip pixel count");
            if (count < 0)
                ByteCursor::Fail(mipWhat + ": negative pixel count " + std::to_string(count), countAt);
            const auto pixels = c.Bytes(count, "mip pixels");
            const std::int64_t widthAt = c.Position();
            if (skipAt >= 0 && mip.skipOffset != widthAt)
                ByteCursor::Fail(mipWhat + ": skip offset " + std::to_string(mip.skipOffset) +
                                " is not the offset of its width field, " + std::to_string(widthAt),
                            skipAt);
            mip.uSize = c.Int32("mip width");
            mip.vSize = c.Int32("mip height");
            mip.uBits = c.Byte("mip UBits");
            mip.vBits = c.Byte("mip VBits");
            if (keep != nullptr) {
                if (mip.uSize < 0 || mip.vSize < 0 || std::int64_t{mip.uSize} * mip.vSize != count)
                    ByteCursor::Fail(mipWhat + ": pixel count " + std::to_string(count) + " is not its width " +
                                    std::to_string(mip.uSize) + " times its height " + std::to_string(mip.vSize),
                                countAt);
                mip.pixels.assign(pixels.begin(), pixels.end());
                keep->push_back(std::move(mip));
            }
        }
    }

    void ReadTexture(ByteCursor& c, std::int32_t index, const std::string& what)
    {
        const Properties props = ReadProperties(c, what);
        TextureObject texture;
        texture.exportIndex = index;
        texture.paletteRef = props.paletteRef;
        texture.sizes = props.sizes;
        ReadMips(c, what, &texture.mips);
        if (props.hasComp)
            ReadMips(c, what + " compressed", nullptr);  // compressed mips: read past, not kept
        pkg_.textures.push_back(std::move(texture));
    }

    void ReadFont(ByteCursor& c, std::int32_t index, const std::string& what)
    {
        ReadProperties(c, what);
        FontObject font;
        font.exportIndex = index;
        const std::int64_t at = c.Position();
        const std::int32_t pages = c.CompactIndex("font page count");
        if (pages < 0)
            ByteCursor::Fail(what + ": negative page count " + std::to_string(pages), at);
        for (std::int32_t p = 0; p < pages; ++p) {
            FontPageInfo page;
            page.textureRefOffset = c.Position();
            page.textureRef = c.CompactIndex("font page texture");
            CheckRef(page.textureRef, what + " page " + std::to_string(p), page.textureRefOffset);
            const std::int64_t countAt = c.Position();
            const std::int32_t count = c.CompactIndex("font page glyph count");
            if (count < 0 || count > c.Remaining() / 16)
                ByteCursor::Fail(what + " page " + std::to_string(p) + ": glyph count " + std::to_string(count) +
                                " does not fit its body",
                            countAt);
            page.chars.reserve(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i) {
                GlyphRect ch;
                ch.x = c.Int32("glyph X");
                ch.y = c.Int32("glyph Y");
                ch.width = c.Int32("glyph width");
                ch.height = c.Int32("glyph height");
                page.chars.push_back(ch);
            }
            font.pages.push_back(std::move(page));
        }
        font.charactersPerPage = c.Int32("characters per page");
        if (pkg_.header.version >= kRemapPackageVersion) {
            const std::int64_t mapAt = c.Position();
            const std::int32_t pairs = c.CompactIndex("character map count");
            if (pairs < 0 || pairs > c.Remaining() / 4)
                ByteCursor::Fail(what + ": character map count " + std::to_string(pairs) + " does not fit its body",
                                 mapAt);
            font.charRemap.reserve(static_cast<std::size_t>(pairs));
            for (std::int32_t i = 0; i < pairs; ++i) {
                const std::uint16_t code = c.UInt16("character map code");
                const std::uint16_t glyph = c.UInt16("character map glyph index");
                font.charRemap.emplace_back(code, glyph);
            }
            font.isRemapped = c.Int32("IsRemapped") != 0;
        }
        pkg_.fonts.push_back(std::move(font));
    }

    void CheckFonts()
    {
        for (FontObject& font : pkg_.fonts) {
            font.rectsOutside = 0;
            for (std::size_t p = 0; p < font.pages.size(); ++p) {
                FontPageInfo& page = font.pages[p];
                const TextureObject* texture = pkg_.TextureAt(page.textureRef);
                if (texture == nullptr)
                    ByteCursor::Fail(Describe(font.exportIndex) + " page " + std::to_string(p) + ": texture reference " +
                                    std::to_string(page.textureRef) + " is not a Texture export",
                                page.textureRefOffset);
                const std::int64_t w = texture->mips.empty() ? 0 : texture->mips[0].uSize;
                const std::int64_t h = texture->mips.empty() ? 0 : texture->mips[0].vSize;
                page.rectsOutside = 0;
                for (const GlyphRect& ch : page.chars) {
                    const bool inside = ch.x >= 0 && ch.y >= 0 && std::int64_t{ch.x} + ch.width <= w &&
                                        std::int64_t{ch.y} + ch.height <= h && ch.width >= 0 && ch.height >= 0;
                    if (!inside)
                        ++page.rectsOutside;
                }
                font.rectsOutside += page.rectsOutside;
            }
        }
    }

    std::span<const std::uint8_t> bytes_;
    Package& pkg_;
    ByteCursor file_;
};

}  // namespace

std::string Package::Name(std::int32_t index) const
{
    if (index < 0 || index >= static_cast<std::int32_t>(names.size()))
        return {};
    return names[static_cast<std::size_t>(index)].text;
}

std::string Package::ObjectName(std::int32_t ref) const
{
    if (ref > 0 && ref <= static_cast<std::int32_t>(exports.size()))
        return Name(exports[static_cast<std::size_t>(ref - 1)].objectName);
    if (ref < 0 && -static_cast<std::int64_t>(ref) <= static_cast<std::int64_t>(imports.size()))
        return Name(imports[static_cast<std::size_t>(-static_cast<std::int64_t>(ref) - 1)].objectName);
    return {};
}

std::string Package::ClassName(std::int32_t exportIndex) const
{
    if (exportIndex < 1 || exportIndex > static_cast<std::int32_t>(exports.size()))
        return {};
    const std::int32_t cls = exports[static_cast<std::size_t>(exportIndex - 1)].classIndex;
    return cls == 0 ? std::string("Class") : ObjectName(cls);
}

std::string Package::ObjectPath(std::int32_t ref) const
{
    std::string path = ObjectName(ref);
    // Walk the outer packages; the walk is bounded, so a reference loop cannot hang it.
    const std::size_t limit = exports.size() + imports.size();
    std::int32_t current = ref;
    for (std::size_t step = 0; step < limit; ++step) {
        std::int32_t outer = 0;
        if (current > 0 && current <= static_cast<std::int32_t>(exports.size()))
            outer = exports[static_cast<std::size_t>(current - 1)].package;
        else if (current < 0 && -static_cast<std::int64_t>(current) <= static_cast<std::int64_t>(imports.size()))
            outer = imports[static_cast<std::size_t>(-static_cast<std::int64_t>(current) - 1)].package;
        if (outer == 0)
            break;
        path = ObjectName(outer) + "." + path;
        current = outer;
    }
    return path;
}

const TextureObject* Package::TextureAt(std::int32_t exportIndex) const
{
    for (const TextureObject& t : textures)
        if (t.exportIndex == exportIndex)
            return &t;
    return nullptr;
}

std::string PackageFault::Describe() const
{
    if (offset < 0)
        return message;
    char hex[32];
    std::snprintf(hex, sizeof hex, "%llX", static_cast<unsigned long long>(offset));
    return "offset " + std::to_string(offset) + " (0x" + hex + "): " + message;
}

PackageReadResult ReadPackage(std::span<const std::uint8_t> bytes)
{
    PackageReadResult result;
    try {
        Reader(bytes, result.package).Run();
    } catch (const ByteFault& f) {
        result.fault = PackageFault{f.what(), f.offset};
    } catch (const std::bad_alloc&) {
        result.fault = PackageFault{"out of memory", 0};
    }
    return result;
}

PackageReadResult ReadPackageFile(const std::filesystem::path& path)
{
    PackageReadResult result;
    std::ifstream in(path, std::ios::binary);
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!in || ec) {
        result.fault = PackageFault{"Cannot open file \"" + Utf8OfPath(path) + "\"" + (ec ? ". " + ec.message() : std::string()), -1};
        return result;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) {
        result.fault = PackageFault{"Cannot read file \"" + Utf8OfPath(path) + "\"", -1};
        return result;
    }
    return ReadPackage(bytes);
}

}  // namespace qs
