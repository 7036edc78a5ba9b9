// quillstone-cli set, list, build, inspect

#include "CliSupport.h"
#include "Commands.h"

#include "check/PageCost.h"
#include "check/SlotCheck.h"
#include "glyphs/CodePage.h"
#include "glyphs/BmFontGlyphs.h"
#include "glyphs/FaceLibrary.h"
#include "io/Png.h"
#include "io/SafeSave.h"
#include "package/Assembly.h"
#include "package/PackageFormat.h"
#include "package/PackageReader.h"
#include "slots/FontListFile.h"
#include "slots/SlotRules.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <random>
#include <sstream>
#include <utility>

namespace qs::cli {

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------------
// set, list

SlotTable LoadList(const fs::path& path)
{
    return LoadListFile(path);
}

/// A slot that has never been written: no name and every number 0 (the face is not looked at).
bool NeverWritten(const FontSlot& s)
{
    return s.Name().empty() && s.PointSize() == 0 && s.Offset() == 0 && s.Spacing() == 0 && s.PageWidth() == 0 &&
           s.PageHeight() == 0 && s.LineStep() == 0;
}

std::string UnicodeLabel(char32_t c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

/// The Windows-1252 bytes of the font name `utf8`, or a Failure: a package names a font with
/// Windows-1252 text of at most 63 characters, ended by a zero byte (so none inside it).
std::string GameNameBytes(const std::string& utf8, int slot)
{
    const std::string where = "slot " + std::to_string(slot) + ": --name: \"" + utf8 + "\" ";
    const std::string rule = "; a font name in a package is Windows-1252 text of at most " +
                             std::to_string(kMaxGameNameLength) + " characters";
    if (!IsUtf8(utf8))
        throw Failure("slot " + std::to_string(slot) + ": --name: is not UTF-8 text" + rule);
    char32_t refused = 0;
    const std::optional<std::string> bytes = Utf8ToCp1252Exact(utf8, &refused);
    if (!bytes)
        throw Refusal(where + "holds " + UnicodeLabel(refused) + ", which Windows-1252 cannot hold" + rule);
    if (bytes->find('\0') != std::string::npos)
        throw Refusal(where + "holds U+0000, which ends a name in a package" + rule);
    if (bytes->size() > kMaxGameNameLength)
        throw Failure(where + "is " + std::to_string(bytes->size()) + " characters long" + rule);
    return *bytes;
}

/// Makes the slot draw its glyphs from the BMFont `utf8` (a path as given on the command line): the
/// font is read whole first (a font that cannot be read or is refused stops the command with its
/// message), then the list keeps its path relative to the list's folder (an absolute path as given),
/// and the slot takes the font's values (TakeBmFontValues: characters, line step, spacing, pages,
/// characters per page; face and size cleared; what it could not take is warned about). Kerning
/// pairs, which the game's fonts cannot hold, are said to be dropped.
void SetBmFont(FontSlot& slot, SlotOptions& options, const std::string& utf8, const fs::path& list, int k)
{
    if (!IsUtf8(utf8))
        throw Failure("slot " + std::to_string(k) + ": --bmfont: is not UTF-8 text");
    const fs::path fnt = PathFromUtf8(utf8);
    const BmFontGlyphs glyphs = LoadBmFont(fnt);
    std::error_code ec;
    const fs::path folder = fs::absolute(list, ec).parent_path();
    if (fnt.is_absolute()) {
        options.bmfont = utf8;
    } else {
        // Written with forward slashes, as a list moved to another system still reads it.
        const std::u8string relative = fs::absolute(fnt, ec).lexically_proximate(folder).generic_u8string();
        options.bmfont.assign(relative.begin(), relative.end());
    }
    options.bmfontFolder = Utf8OfPath(folder);
    for (const std::string& note : TakeBmFontValues(slot, options, glyphs, FontListFormatOf(list)))
        Warn("slot " + std::to_string(k) + ": " + Utf8OfPath(fnt) + ": " + note);
    if (glyphs.kernings > 0)
        Warn("slot " + std::to_string(k) + ": the BMFont's " + std::to_string(glyphs.kernings) + " kerning pair" +
             (glyphs.kernings == 1 ? " is" : "s are") + " dropped: the game's fonts have none");
}

/// The slot's face as the list shows it: "DejaVu Sans", or "DejaVu Sans:bold" for a styled slot
/// (the FACE:STYLE of replace's --face).
std::string FaceWithStyle(const FontSlot& slot, const SlotOptions& options)
{
    const std::string face = SlotFaceName(slot, options);
    return options.style == FaceStyle::Regular ? face : face + ":" + StyleKey(options.style);
}

// ---------------------------------------------------------------------------------------------
// build

// What the glyph cache may keep during a build (the size being rendered is always kept).
constexpr std::size_t kBuildGlyphCacheBytes = std::size_t{4} << 20;

// ---------------------------------------------------------------------------------------------
// inspect

std::string Hex32(std::uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", v);
    return buf;
}

std::string GuidHex(const std::array<std::uint8_t, 16>& guid)
{
    std::string s;
    char buf[4];
    for (std::uint8_t b : guid) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        s += buf;
    }
    return s;
}

/// A package name (Windows-1252) as UTF-8.
std::string Text(const std::string& cp1252)
{
    return Cp1252ToUtf8(cp1252);
}

const char* KindName(ObjectKind k)
{
    switch (k) {
    case ObjectKind::Palette: return "palette";
    case ObjectKind::Texture: return "texture";
    case ObjectKind::Font: return "font";
    case ObjectKind::Group: return "group";
    case ObjectKind::Other: break;
    }
    return "not read";
}

std::size_t GlyphCount(const FontObject& f)
{
    std::size_t n = 0;
    for (const FontPageInfo& p : f.pages)
        n += p.chars.size();
    return n;
}

// What a font's pages cost: the bytes of their textures' first mips and the glyph rectangles on them.
PageCost CostOf(const Package& pkg, const FontObject& f)
{
    PageCost cost;
    for (const FontPageInfo& page : f.pages) {
        const TextureObject* t = pkg.TextureAt(page.textureRef);
        if (t == nullptr || t->mips.empty())
            continue;
        const std::int64_t width = t->mips[0].uSize, height = t->mips[0].vSize;
        cost.textureBytes += TextureBytes(1, width, height);
        for (const GlyphRect& r : page.chars)
            cost.glyphArea += AreaOnPage(r, width, height);
    }
    return cost;
}

void PrintSummary(const std::string& path, const Package& pkg)
{
    const PackageHeader& h = pkg.header;
    std::ostream& out = std::cout;
    out << "Package " << path << ": " << pkg.fileSize << " bytes\n";
    out << "Header: tag " << Hex32(h.tag) << ", version " << h.version << " (licensee " << h.licensee << "), flags 0x"
        << Hex32(h.flags) << '\n';
    out << "  names " << h.nameCount << " at " << h.nameOffset << ", imports " << h.importCount << " at "
        << h.importOffset << ", exports " << h.exportCount << " at " << h.exportOffset << '\n';
    if (h.version >= 68) {
        out << "  GUID " << GuidHex(h.guid) << ", generations " << h.generations.size();
        for (const PackageGeneration& g : h.generations)
            out << " (exports " << g.exportCount << ", " << g.nameCount << ")";
        out << '\n';
    } else {
        out << "  heritage " << h.heritageCount << " at " << h.heritageOffset << '\n';
    }
    out << "Names (" << pkg.names.size() << "):\n";
    for (std::size_t i = 0; i < pkg.names.size(); ++i)
        out << "  " << i << '\t' << Text(pkg.names[i].text) << "\tflags 0x" << Hex32(pkg.names[i].flags) << '\n';
    out << "Imports (" << pkg.imports.size() << "):\n";
    for (std::size_t i = 0; i < pkg.imports.size(); ++i) {
        const PackageImport& imp = pkg.imports[i];
        const auto ref = -static_cast<std::int32_t>(i + 1);
        out << "  " << ref << '\t' << Text(pkg.Name(imp.classPackage)) << '.' << Text(pkg.Name(imp.className)) << ' '
            << Text(pkg.ObjectPath(ref)) << '\n';
    }
    out << "Exports (" << pkg.exports.size() << "):\n";
    for (std::size_t i = 0; i < pkg.exports.size(); ++i) {
        const PackageExport& e = pkg.exports[i];
        const auto ref = static_cast<std::int32_t>(i + 1);
        out << "  " << ref << '\t' << Text(pkg.ObjectPath(ref)) << "\tclass " << Text(pkg.ClassName(ref))
            << "\tpackage " << (e.package == 0 ? std::string("(top)") : Text(pkg.ObjectPath(e.package)))
            << "\toffset " << e.serialOffset << "\tsize " << e.serialSize << "\t(" << KindName(pkg.kinds[i]) << ")\n";
    }
    PageCost all;
    for (const FontObject& f : pkg.fonts)
        all += CostOf(pkg, f);
    out << "Fonts (" << pkg.fonts.size() << "):";
    if (!pkg.fonts.empty())
        out << ' ' << PageCostWords(all);
    out << '\n';
    for (const FontObject& f : pkg.fonts) {
        out << "  " << Text(pkg.ObjectPath(f.exportIndex)) << ": " << f.pages.size() << " pages, " << GlyphCount(f)
            << " glyphs, " << f.charactersPerPage << " characters per page";
        if (f.rectsOutside > 0)
            out << ", " << f.rectsOutside << " rectangles outside their page";
        if (h.version >= kRemapPackageVersion)
            out << ", IsRemapped " << (f.isRemapped ? 1 : 0) << ", map of " << f.charRemap.size() << " codes";
        out << '\n';
        for (std::size_t p = 0; p < f.pages.size(); ++p) {
            const FontPageInfo& page = f.pages[p];
            const TextureObject* t = pkg.TextureAt(page.textureRef);
            out << "    page " << p << ": " << Text(pkg.ObjectPath(page.textureRef));
            if (t != nullptr && !t->mips.empty())
                out << " (" << t->mips[0].uSize << " x " << t->mips[0].vSize << ")";
            out << ", " << page.chars.size() << " glyphs\n";
        }
        out << "    " << PageCostWords(CostOf(pkg, f)) << '\n';
    }
}

void PrintJson(const std::string& path, const Package& pkg)
{
    const PackageHeader& h = pkg.header;
    std::ostream& out = std::cout;
    out << "{\n  \"file\": " << Json(path) << ",\n  \"size\": " << pkg.fileSize << ",\n";
    out << "  \"header\": {\"tag\": \"" << Hex32(h.tag) << "\", \"version\": " << h.version
        << ", \"licensee\": " << h.licensee << ", \"flags\": " << h.flags << ", \"nameCount\": " << h.nameCount
        << ", \"nameOffset\": " << h.nameOffset << ", \"exportCount\": " << h.exportCount
        << ", \"exportOffset\": " << h.exportOffset << ", \"importCount\": " << h.importCount
        << ", \"importOffset\": " << h.importOffset << ", \"guid\": \"" << GuidHex(h.guid) << "\", \"generations\": [";
    for (std::size_t i = 0; i < h.generations.size(); ++i)
        out << (i ? ", " : "") << "{\"exportCount\": " << h.generations[i].exportCount
            << ", \"nameCount\": " << h.generations[i].nameCount << "}";
    out << "]},\n  \"names\": [";
    for (std::size_t i = 0; i < pkg.names.size(); ++i)
        out << (i ? ",\n    " : "\n    ") << "{\"name\": " << Json(Text(pkg.names[i].text))
            << ", \"flags\": " << pkg.names[i].flags << "}";
    out << "\n  ],\n  \"imports\": [";
    for (std::size_t i = 0; i < pkg.imports.size(); ++i) {
        const PackageImport& imp = pkg.imports[i];
        const auto ref = -static_cast<std::int32_t>(i + 1);
        out << (i ? ",\n    " : "\n    ") << "{\"ref\": " << ref << ", \"classPackage\": "
            << Json(Text(pkg.Name(imp.classPackage))) << ", \"className\": " << Json(Text(pkg.Name(imp.className)))
            << ", \"package\": " << imp.package << ", \"name\": " << Json(Text(pkg.Name(imp.objectName))) << "}";
    }
    out << "\n  ],\n  \"exports\": [";
    for (std::size_t i = 0; i < pkg.exports.size(); ++i) {
        const PackageExport& e = pkg.exports[i];
        const auto ref = static_cast<std::int32_t>(i + 1);
        out << (i ? ",\n    " : "\n    ") << "{\"index\": " << ref << ", \"name\": " << Json(Text(pkg.Name(e.objectName)))
            << ", \"path\": " << Json(Text(pkg.ObjectPath(ref))) << ", \"class\": " << Json(Text(pkg.ClassName(ref)))
            << ", \"package\": " << e.package << ", \"flags\": " << e.flags << ", \"offset\": " << e.serialOffset
            << ", \"size\": " << e.serialSize << ", \"read\": \"" << KindName(pkg.kinds[i]) << "\"}";
    }
    out << "\n  ],\n  \"textures\": [";
    for (std::size_t i = 0; i < pkg.textures.size(); ++i) {
        const TextureObject& t = pkg.textures[i];
        out << (i ? ",\n    " : "\n    ") << "{\"export\": " << t.exportIndex
            << ", \"path\": " << Json(Text(pkg.ObjectPath(t.exportIndex))) << ", \"palette\": " << t.paletteRef
            << ", \"mips\": " << t.mips.size();
        if (!t.mips.empty())
            out << ", \"width\": " << t.mips[0].uSize << ", \"height\": " << t.mips[0].vSize;
        // The size properties the game sizes the texture by (-1: absent).
        out << ", \"u_bits\": " << t.sizes.uBits << ", \"v_bits\": " << t.sizes.vBits << ", \"u_size\": " << t.sizes.uSize
            << ", \"v_size\": " << t.sizes.vSize << "}";
    }
    out << "\n  ],\n  \"fonts\": [";
    for (std::size_t i = 0; i < pkg.fonts.size(); ++i) {
        const FontObject& f = pkg.fonts[i];
        out << (i ? ",\n    " : "\n    ") << "{\"export\": " << f.exportIndex
            << ", \"path\": " << Json(Text(pkg.ObjectPath(f.exportIndex))) << ", \"glyphs\": " << GlyphCount(f)
            << ", \"charactersPerPage\": " << f.charactersPerPage << ", \"rectsOutside\": " << f.rectsOutside
            << ", \"textureBytes\": " << CostOf(pkg, f).textureBytes << ", \"fill\": " << CostOf(pkg, f).FillPercent()
            << ", \"remapped\": " << (f.isRemapped ? "true" : "false") << ", \"remapSize\": " << f.charRemap.size()
            << ", \"pages\": [";
        for (std::size_t p = 0; p < f.pages.size(); ++p)
            out << (p ? ", " : "") << "{\"texture\": " << f.pages[p].textureRef
                << ", \"texturePath\": " << Json(Text(pkg.ObjectPath(f.pages[p].textureRef)))
                << ", \"glyphs\": " << f.pages[p].chars.size() << ", \"rectsOutside\": " << f.pages[p].rectsOutside
                << "}";
        out << "]}";
    }
    out << "\n  ]\n}\n";
}

/// One file that extraction writes: the export it comes from and its name in the folder.
struct ExtractFile {
    std::int32_t exportIndex;
    std::string stem;    // the object's path as a file name
    std::string suffix;  // ".png", ".font.json"
    std::string name;    // chosen by NameExtractFiles
};

/// Gives every file its own name: stem + suffix, or, when another file would get the same name
/// (compared without regard to case, as some file systems compare them), stem + "#" + the export
/// index + suffix. Returns how many files carry the export index.
int NameExtractFiles(std::vector<ExtractFile>& files)
{
    std::map<std::string, int> uses;
    for (const ExtractFile& f : files)
        ++uses[LowerAscii(f.stem + f.suffix)];
    std::set<std::string> taken;
    for (const auto& [key, count] : uses)
        if (count == 1)
            taken.insert(key);
    int repeated = 0;
    for (ExtractFile& f : files) {
        f.name = f.stem + f.suffix;
        if (uses[LowerAscii(f.name)] == 1)
            continue;
        ++repeated;
        const std::string indexed = f.stem + "#" + std::to_string(f.exportIndex);
        f.name = indexed + f.suffix;
        for (int k = 2; taken.count(LowerAscii(f.name)) != 0; ++k)  // only a name made to clash gets here
            f.name = indexed + "-" + std::to_string(k) + f.suffix;
        taken.insert(LowerAscii(f.name));
    }
    return repeated;
}

void WriteFontRects(const Package& pkg, const FontObject& f, const fs::path& file)
{
    std::ofstream out(file, std::ios::binary);
    out << "{\n  \"font\": " << Json(Text(pkg.ObjectPath(f.exportIndex)))
        << ",\n  \"charactersPerPage\": " << f.charactersPerPage << ",\n  \"pages\": [";
    for (std::size_t p = 0; p < f.pages.size(); ++p) {
        const FontPageInfo& page = f.pages[p];
        const TextureObject* t = pkg.TextureAt(page.textureRef);
        out << (p ? ",\n    " : "\n    ") << "{\"texture\": " << Json(Text(pkg.ObjectPath(page.textureRef)));
        if (t != nullptr && !t->mips.empty())
            out << ", \"width\": " << t->mips[0].uSize << ", \"height\": " << t->mips[0].vSize;
        out << ", \"glyphs\": [";
        for (std::size_t i = 0; i < page.chars.size(); ++i) {
            const GlyphRect& c = page.chars[i];
            out << (i ? ", " : "") << '[' << c.x << ", " << c.y << ", " << c.width << ", " << c.height << ']';
        }
        out << "]}";
    }
    out << "\n  ]";
    // A version 69 font's map from code to glyph index, pairs in file order.
    if (pkg.header.version >= kRemapPackageVersion) {
        out << ",\n  \"remapped\": " << (f.isRemapped ? "true" : "false") << ",\n  \"remap\": [";
        for (std::size_t i = 0; i < f.charRemap.size(); ++i)
            out << (i ? ", " : "") << '[' << f.charRemap[i].first << ", " << f.charRemap[i].second << ']';
        out << ']';
    }
    out << "\n}\n";
    out.close();
    if (!out)
        throw Failure("Cannot write \"" + DisplayPath(file) + "\"");
}

/// What extraction writes: one file per export, each with its own name.
struct ExtractPlan {
    std::vector<ExtractFile> files;  ///< the textures with pixels in package order, then the fonts
    int repeated = 0;                ///< files that carry their export index
    int changed = 0;                 ///< files with '_' for what a file system refuses
};

/// The files extracting `pkg` writes into `dir`. Refuses (Failure) when `dir` or one of them is
/// `packageFile`, the package read: nothing has been written then.
ExtractPlan PlanExtract(const Package& pkg, const fs::path& packageFile, const fs::path& dir)
{
    ExtractPlan plan;
    const auto add = [&](std::int32_t exportIndex, const char* suffix) {
        const std::string path = Text(pkg.ObjectPath(exportIndex));
        plan.files.push_back({exportIndex, FileNameOf(path), suffix, {}});
        plan.changed += plan.files.back().stem != path;
    };
    for (const TextureObject& t : pkg.textures)
        if (!t.mips.empty())
            add(t.exportIndex, ".png");
    for (const FontObject& f : pkg.fonts)
        add(f.exportIndex, ".font.json");
    plan.repeated = NameExtractFiles(plan.files);

    RefuseToOverwriteInput(dir, {packageFile});
    for (const ExtractFile& f : plan.files)
        RefuseToOverwriteInput(dir / PathFromUtf8(f.name), {packageFile});
    return plan;
}

/// Writes every texture's first mip as a PNG and every font's rectangles as JSON into `dir`, one
/// file per export, as `plan` names them. Returns the line that says what it wrote, for stdout, or,
/// when `quiet` (stdout holds JSON), "" and says only the renaming of repeated names, as a warning.
std::string Extract(const Package& pkg, const ExtractPlan& plan, const fs::path& dir, bool quiet)
{
    const std::vector<ExtractFile>& files = plan.files;
    const int repeated = plan.repeated;
    const int changed = plan.changed;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (std::error_code probe; !fs::is_directory(dir, probe))
        throw Failure("Cannot create folder \"" + DisplayPath(dir) + "\"" + (ec ? ". " + ec.message() : std::string()));

    std::size_t next = 0;
    for (const TextureObject& t : pkg.textures) {
        if (t.mips.empty())
            continue;
        const TextureMip& m = t.mips[0];
        if (std::string err = WriteGrayPng(dir / PathFromUtf8(files[next++].name), m.uSize, m.vSize, m.pixels.data()); !err.empty())
            throw Failure(err);
    }
    for (const FontObject& f : pkg.fonts)
        WriteFontRects(pkg, f, dir / PathFromUtf8(files[next++].name));

    // A name repeats for two files at least.
    std::string renamed =
        repeated == 0 ? std::string()
                      : std::to_string(repeated) + " files whose names repeat carry their export index (NAME#INDEX)";
    if (changed > 0)
        renamed += (renamed.empty() ? "" : "; ") + std::to_string(changed) +
                   (changed == 1 ? " file has '_' in its name" : " files have '_' in their names") +
                   " for what a file system refuses (: * ? \" < > | / \\, control characters, device "
                   "names such as NUL, a leading '.')";
    if (quiet) {
        if (!renamed.empty())
            Warn(renamed);
        return {};
    }
    return "Extracted " + std::to_string(files.size()) + " files to " + DisplayPath(dir) +
           (renamed.empty() ? "" : "; " + renamed) + "\n";
}

}  // namespace

void RunSet(const SetOptions& o)
{
    const bool qfl = FontListFormatOf(o.list) == FontListFormat::Qfl;
    if (!qfl)
        RefuseWhatUtflCannotHold(o.list, {{{o.perPage.has_value(), "--per-page"},
                                            {o.look.edges.has_value(), "--edges"},
                                            {o.look.overhangs.has_value(), "--overhangs"},
                                            {o.look.outline.has_value(), "--outline"},
                                            {o.look.shadow.has_value(), "--shadow"},
                                            {o.characters.has_value(), "--characters"},
                                            {o.bmfont.has_value(), "--bmfont"},
                                            {o.fallbacks.has_value(), "--fallback"},
                                            {o.style.has_value(), "--style"}},
                                           o.layout.line,
                                           o.size,
                                           o.layout.width,
                                           o.layout.height});
    const std::optional<std::string> nameBytes = o.name ? std::optional(GameNameBytes(*o.name, o.slot)) : std::nullopt;
    if (o.face && !IsUtf8(*o.face))
        throw Failure("slot " + std::to_string(o.slot) + ": --face: is not UTF-8 text");
    std::optional<std::vector<std::string>> fallbacks;
    if (o.fallbacks) {
        if (!IsUtf8(*o.fallbacks))
            throw Failure("slot " + std::to_string(o.slot) + ": --fallback: is not UTF-8 text");
        fallbacks = ParseFaceList(*o.fallbacks);
        if (!fallbacks)
            throw Refusal("slot " + std::to_string(o.slot) + ": --fallback: \"" + *o.fallbacks +
                          "\" has an empty face name between commas");
    }
    std::error_code ec;
    SlotTable table = fs::exists(o.list, ec) ? LoadList(o.list) : SlotTable{};
    FontSlot& slot = table.Slot(o.slot);
    SlotOptions& options = table.Options(o.slot);
    if (NeverWritten(slot))
        SetInitialValues(slot);
    if (nameBytes)
        slot.SetName(*nameBytes);
    // The installed faces are listed only when a face name is given.
    std::unique_ptr<FaceLibrary> library;
    const auto installed = [&library]() -> const std::vector<std::string>& {
        if (!library)
            library = std::make_unique<FaceLibrary>();
        return library->FaceList();
    };
    if (o.face) {
        std::string listed = FindListedFace(installed(), *o.face);
        if (listed.empty()) {
            Warn("face \"" + *o.face + "\" is not installed; it is written as given");
            listed = *o.face;
        }
        // A .qfl list keeps any face name; a .utfl list holds what its record can spell.
        SetSlotFaceName(slot, options, listed);
        if (!qfl && !options.faceName.empty())
            throw Failure("slot " + std::to_string(o.slot) + ": --face: \"" + listed +
                          "\": a .utfl list holds face names of at most 80 Windows-1252 characters; use a .qfl list (" +
                          Utf8OfPath(fs::path(o.list).replace_extension(".qfl").filename()) + ")");
    }
    if (o.face && options.FromBmFont()) {
        // A face takes over from the BMFont; the size the BMFont left empty starts where the editor's does.
        options.bmfont.clear();
        options.bmfontFolder.clear();
        if (!kPointSizeRange.Contains(slot.PointSize()))
            slot.SetPointSize(kInitialPointSize);
    }
    if (o.bmfont)
        SetBmFont(slot, options, *o.bmfont, o.list, o.slot);
    if (o.size && options.FromBmFont())
        throw Failure("slot " + std::to_string(o.slot) + ": --size: means nothing for a slot drawn from a BMFont (give "
                      "--face to draw it with a face)");
    if (fallbacks) {
        for (std::string& face : *fallbacks) {
            const std::string listed = FindListedFace(installed(), face);
            if (listed.empty())
                Warn("fallback face \"" + face + "\" is not installed; it is written as given");
            else
                face = listed;
        }
        options.fallbacks = std::move(*fallbacks);
    }
    if (o.size)
        slot.SetPointSize(*o.size);
    ApplyLayoutOptions(o.layout, slot);
    // A line step above 256 needs pages at least as tall (the list keeps no other).
    if (qfl && !QflLineStepRange(slot.PageHeight()).Contains(slot.LineStep()))
        throw Failure("slot " + std::to_string(o.slot) + ": --line: " + std::to_string(slot.LineStep()) +
                      " is above " + std::to_string(kWideLineStepRange.max) + " and above the page height " +
                      std::to_string(slot.PageHeight()) + "; give --height at least as tall");
    if (o.perPage)
        options.perPage = *o.perPage;
    ApplyLookOptions(o.look, options);
    if (o.style) {
        const std::optional<FaceStyle> style = ParseStyle(*o.style);
        if (!style)
            throw Failure("slot " + std::to_string(o.slot) + ": --style: \"" + *o.style +
                          "\" is not regular, bold, italic or \"bold italic\"");
        if (options.FromBmFont())
            throw Failure("slot " + std::to_string(o.slot) + ": --style: means nothing for a slot drawn from a BMFont "
                          "(give --face to draw it with a face)");
        options.style = *style;
        if (*style != FaceStyle::Regular) {
            // Say when the family has no face of the style: FreeType then draws it.
            if (!library)
                library = std::make_unique<FaceLibrary>();
            const std::string face = SlotFaceName(slot, options);
            const FaceStyle synthetic = SyntheticPart(*style, library->Match(face, *style).style);
            if (synthetic != FaceStyle::Regular)
                Warn("slot " + std::to_string(o.slot) + ": \"" + face + "\" has no " + StyleKey(*style) +
                     " face; FreeType draws it (" + (synthetic == FaceStyle::BoldItalic ? "emboldened and slanted"
                                                     : IsBold(synthetic)               ? "emboldened"
                                                                                       : "slanted") +
                     ")");
        }
    }
    if (o.characters) {
        const CharacterSetParse parsed = ParseCharacterSet(*o.characters);
        if (!parsed.set)
            throw Refusal("slot " + std::to_string(o.slot) + ": --characters: " + parsed.error);
        if (parsed.merged)
            Warn("slot " + std::to_string(o.slot) + ": overlapping character ranges were merged into " +
                 parsed.set->Text());
        options.characters = *parsed.set;
    }
    if (const std::string tooMany = CharacterCountError(options.characters, options.CharactersPerPage());
        !tooMany.empty())
        throw Failure("slot " + std::to_string(o.slot) + ": --characters: " + tooMany);
    // A .qfl list holds only named slots: a slot left without a name would silently be dropped.
    if (qfl && !slot.Filled() && !o.name)
        throw Failure("Slot " + std::to_string(o.slot) + " has no name, and a .qfl list keeps only named slots: "
                      "give it one with --name");
    SaveListFile(o.list, table);
    std::cout << "Wrote slot " << o.slot << " to " << DisplayPath(o.list) << '\n';
}

void RunList(const fs::path& path)
{
    const SlotTable table = LoadList(path);
    const bool qfl = FontListFormatOf(path) == FontListFormat::Qfl;
    for (int k = 1; k <= SlotTable::kSlotCount; ++k) {
        const auto row = RowForm(table.Slot(k));
        std::cout << k;
        for (std::size_t c = 0; c < row.size(); ++c)
            std::cout << '\t'
                      << (c == 1   ? (table.Options(k).FromBmFont() ? table.Options(k).bmfont + " (BMFont)"
                                                                    : FaceWithStyle(table.Slot(k), table.Options(k)))
                          : c == 0 ? Cp1252ToUtf8(row[c])
                                   : row[c]);
        if (qfl) {
            const SlotOptions& options = table.Options(k);
            std::cout << '\t' << options.perPage << '\t' << EdgesKey(options.edges) << '\t'
                      << OverhangsKey(options.overhangs) << '\t' << options.outline << '\t' << options.shadow
                      << '\t' << options.characters.Text();
        }
        std::cout << '\n';
    }
}

void RunBuild(const BuildOptions& o)
{
    const BuildSummary written = BuildPackageFile(o.list, o.out, o.dpi);
    std::cout << "Wrote " << DisplayPath(o.out) << ": " << written.fonts << (written.fonts == 1 ? " font, " : " fonts, ")
              << written.bytes << " bytes\n";
}

void RunInspect(const InspectOptions& o)
{
    const PackageReadResult r = ReadPackageFile(o.package);
    if (!r.Ok())
        throw Failure(r.fault->offset < 0 ? r.fault->Describe() : Utf8OfPath(o.package) + ": " + r.fault->Describe());
    // The extraction is refused, when it must be, before anything is printed or written.
    const ExtractPlan plan = o.extract.empty() ? ExtractPlan{} : PlanExtract(r.package, o.package, o.extract);
    // The files are written first: a folder that cannot take them is said before any report.
    const std::string extracted = o.extract.empty() ? std::string() : Extract(r.package, plan, o.extract, o.json);
    if (o.json)
        PrintJson(Utf8OfPath(o.package), r.package);
    else
        PrintSummary(Utf8OfPath(o.package), r.package);
    std::cout << extracted;
}

BuildSummary BuildPackageFile(const std::filesystem::path& list, const std::filesystem::path& out, int dpi)
{
    RefuseToOverwriteInput(out, {list});
    return BuildPackage(LoadList(list), out, dpi, FontListFormatOf(list));
}

BuildSummary BuildPackage(const SlotTable& table, const std::filesystem::path& out, int dpi, FontListFormat list)
{
    FaceLibrary faces;
    // Each slot is rendered once: glyphs of sizes already written are let go (beyond a few
    // megabytes), so the next sizes reuse their memory rather than fresh pages.
    faces.SetCacheBudget(kBuildGlyphCacheBytes);
    auto atlas = std::make_unique<GlyphAtlas>();
    GameFont& font = atlas->font;

    // The command line's "make slot k current": the core rendering of the slot as the editor's
    // selection leaves it. There is no current slot to return to, so step 13's call selects 0,
    // which does nothing.
    // Each slot is checked right after its render, while its glyphs are in the cache; what it will
    // lose in the game is said once the package is written (the package is written all the same).
    std::vector<std::string> lost;
    auto select = [&](int k) -> TextureBits {
        if (k < 1 || k > SlotTable::kSlotCount || !table.Slot(k).Filled())
            return {};
        const SlotOptions& options = table.Options(k);
        const FontSlot s = SlotForRendering(table.Slot(k), faces, "slot " + std::to_string(k), options, list);
        RenderSlotPages(font, s, faces, dpi, options);
        const std::string errors =
            ErrorMessages(CheckSlotInList(table, k, s, *faces.FontForSlot(s, dpi, options)));
        if (!errors.empty())
            lost.push_back("slot " + std::to_string(k) + " " + Cp1252ToUtf8(s.Name()) + ": " + errors);
        return {SizeIndex(s.PageWidth(), list) + 5, SizeIndex(s.PageHeight(), list) + 5};
    };
    // A slot's BMFont that cannot be read or is refused stops the build before anything is written.
    for (int k = 1; k <= SlotTable::kSlotCount; ++k) {
        if (!table.Slot(k).Filled() || !table.Options(k).FromBmFont())
            continue;
        try {
            faces.FontForSlot(table.Slot(k), dpi, table.Options(k));
        } catch (const BmFontError& e) {
            throw Failure("slot " + std::to_string(k) + ": " + e.what() + "; nothing was written");
        }
    }
    std::mt19937 generator{std::random_device{}()};
    auto random32 = [&generator] { return static_cast<std::uint32_t>(generator()); };

    const SaveStatus st = SavePackage(out, table, 0, font, select, LocalDayCount, random32);
    if (!st)
        throw Failure(st.message);
    for (const std::string& line : lost)
        Warn(line);

    BuildSummary summary;
    for (int k = 1; k <= SlotTable::kSlotCount; ++k)
        summary.fonts += table.Slot(k).Filled() ? 1 : 0;
    std::error_code ec;
    summary.bytes = fs::file_size(out, ec);
    return summary;
}
}  // namespace qs::cli
