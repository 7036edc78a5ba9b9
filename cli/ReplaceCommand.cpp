// quillstone-cli replace

#include "CliSupport.h"
#include "Commands.h"

#include "io/Utf8Path.h"
#include "package/Generation.h"
#include "package/PackageReader.h"
#include "replace/Replace.h"
#include "slots/CodePage.h"
#include "slots/FontListFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

namespace qs::cli {

namespace fs = std::filesystem;

namespace {

struct ReplaceOptions {
    fs::path stock;
    fs::path out;
    fs::path list;
    std::vector<std::string> faces;
    std::optional<std::string> characters;
    bool sameGuid = false;
    int dpi = 96;
    // The look of `set`, given to every slot.
    std::optional<int> space, outline, shadow;
    std::optional<std::string> edges, overhangs, fallbacks;
};

std::vector<std::uint8_t> ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw Failure("Cannot read \"" + Utf8OfPath(file) + "\"");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ReplaceRequest RequestOf(const ReplaceOptions& o)
{
    ReplaceRequest request;
    request.dpi = o.dpi;
    for (const std::string& face : o.faces) {
        if (!IsUtf8(face))
            throw Failure("--face: is not UTF-8 text");
        try {
            request.rules.push_back(ParseReplaceFaceRule(face));
        } catch (const ReplaceRefused& e) {
            throw Failure(std::string("--face: ") + e.what());
        }
    }
    if (std::none_of(request.rules.begin(), request.rules.end(),
                     [](const ReplaceFaceRule& r) { return r.pattern.empty(); }))
        throw Failure("--face: give one face without a pattern for the fonts no pattern matches");
    if (o.characters) {
        const CharacterSetParse parsed = ParseCharacterUnion(*o.characters);
        if (!parsed.set)
            throw Failure("--characters: " + parsed.error);
        request.characters = *parsed.set;
    }
    request.space = o.space;
    if (o.edges)
        request.look.edges = *ParseEdges(*o.edges);
    if (o.overhangs)
        request.look.overhangs = *ParseOverhangs(*o.overhangs);
    if (o.outline)
        request.look.outline = *o.outline;
    if (o.shadow)
        request.look.shadow = *o.shadow;
    if (o.fallbacks) {
        const auto faces = ParseFaceList(*o.fallbacks);
        if (!faces)
            throw Failure("--fallback: \"" + *o.fallbacks + "\" has an empty face name between commas");
        request.look.fallbacks = *faces;
    }
    return request;
}

void RunReplace(const ReplaceOptions& o)
{
    // Nothing is read or made before the names are known to be sound.
    RefuseToOverwriteInput(o.out, {o.stock});
    if (!o.list.empty()) {
        RefuseToOverwriteInput(o.list, {o.stock, o.out});
        if (FontListFormatOf(o.list) != FontListFormat::Qfl)
            throw Failure("--list: \"" + Utf8OfPath(o.list) + "\" is no .qfl list; the replacement's slots need one");
    }
    if (LowerAscii(Utf8OfPath(o.out.filename())) != LowerAscii(Utf8OfPath(o.stock.filename())))
        throw Failure("-o: \"" + Utf8OfPath(o.out.filename()) + "\" is not named as the stock package \"" +
                      Utf8OfPath(o.stock.filename()) +
                      "\": a package's file name is its name, which the game loads the fonts by");
    const ReplaceRequest request = RequestOf(o);
    const std::vector<std::uint8_t> bytes = ReadBytes(o.stock);
    const PackageReadResult read = ReadPackage(bytes);
    if (!read.Ok())
        throw Failure(Utf8OfPath(o.stock) + ": " + read.fault->Describe());
    const Package& stock = read.package;

    FaceLibrary faces;
    std::vector<ReplacedFont> fonts;
    try {
        fonts = PlanReplacement(stock, request, faces);
    } catch (const ReplaceRefused& e) {
        throw Failure(e.what());
    }
    const SlotTable table = ReplacementList(fonts);

    std::error_code ec;
    if (o.out.has_parent_path())
        fs::create_directories(o.out.parent_path(), ec);
    if (o.sameGuid) {
        std::vector<std::unique_ptr<GlyphAtlas>> atlases;
        std::vector<GenerationFont> generation;
        for (const ReplacedFont& r : fonts) {
            atlases.push_back(std::make_unique<GlyphAtlas>());
            RenderSlotPages(atlases.back()->font, r.slot, faces, o.dpi, r.options);
            generation.push_back({r.stock.exportIndex, &atlases.back()->font,
                                  {SizeIndex(r.slot.PageWidth()) + 5, SizeIndex(r.slot.PageHeight()) + 5}});
        }
        const SaveStatus st = SaveGeneration(o.out, stock, bytes, generation);
        if (!st)
            throw Failure(st.message);
    } else {
        BuildPackage(table, o.out, o.dpi, FontListFormat::Qfl);
    }
    if (!o.list.empty())
        SaveListFile(o.list, table);

    for (const std::string& line : ReplacementReport(fonts))
        std::cout << line << '\n';
    const PackageReadResult written = ReadPackageFile(o.out);
    std::cout << "Wrote " << DisplayPath(o.out) << ": " << fonts.size() << (fonts.size() == 1 ? " font" : " fonts");
    if (written.Ok())
        std::cout << ", " << (o.sameGuid ? "the stock GUID, " : "a new GUID, ")
                  << written.package.header.generations.size() << " generation"
                  << (written.package.header.generations.size() == 1 ? "" : "s");
    std::cout << '\n';
    if (!o.list.empty())
        std::cout << "Wrote " << DisplayPath(o.list) << '\n';
}

}  // namespace

void AddReplaceCommand(CLI::App& app)
{
    auto o = std::make_shared<ReplaceOptions>();
    CLI::App* replace = app.add_subcommand(
        "replace", "Replace every font of a package (such as the game's UWindowFonts.utx) with a face, line height for "
                   "line height");
    AddPathOption(*replace, "stock", o->stock, "The package whose fonts are replaced (.utx)")->required();
    AddPathOption(*replace, "-o,--out", o->out,
                  "The package to write, named as the stock one (never the stock file itself)")
        ->required();
    replace->add_option("--face", o->faces,
                        "FACE[:STYLE] for every font, or PATTERN=FACE[:STYLE] for the fonts whose names match PATTERN "
                        "(* and ?; the first match wins). STYLE: regular, bold, italic, \"bold italic\"; without it "
                        "the stock font's stems decide bold")
        ->required();
    replace->add_option("--characters", o->characters,
                        "Every font's characters: cp1252, a named set (latin1, central-european, cyrillic, greek, "
                        "european) or ranges; several joined by commas (default: each stock font's own)");
    AddPathOption(*replace, "--list", o->list, "Also write the replacement's .qfl list, for the editor");
    replace->add_flag("--same-guid", o->sameGuid,
                      "Write a new generation of the stock package: its GUID, its generations plus one, every stock "
                      "object at its index (servers accept it without a download)");
    replace->add_option("--space", o->space, "Space after each glyph, -100..100")
        ->check(CLI::Range(kSpacingRange.min, kSpacingRange.max));
    replace->add_option("--edges", o->edges, "Glyph edges: smooth or crisp")->check(CLI::IsMember({"smooth", "crisp"}));
    replace->add_option("--overhangs", o->overhangs, "Ink outside a glyph's advance: cut or kept")
        ->check(CLI::IsMember({"cut", "kept"}));
    replace->add_option("--outline", o->outline, "Outline around the glyphs in pixels, 0..4")
        ->check(CLI::Range(0, kMaxOutline));
    replace->add_option("--shadow", o->shadow, "Shadow below and right of the glyphs in pixels, 0..4")
        ->check(CLI::Range(0, kMaxShadow));
    replace->add_option("--fallback", o->fallbacks, "Fallback faces, in order, separated by commas");
    AddDpiOption(*replace, o->dpi);
    replace->callback([o] { RunReplace(*o); });
}

}  // namespace qs::cli
