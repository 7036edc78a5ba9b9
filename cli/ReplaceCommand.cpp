// quillstone-cli replace

#include "CliSupport.h"
#include "Commands.h"

#include "io/Utf8Path.h"
#include "package/PackageReader.h"
#include "replace/Replace.h"
#include "replace/ReplacementPackage.h"
#include "slots/CodePage.h"
#include "slots/FontListFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <random>

namespace qs::cli {

namespace fs = std::filesystem;

namespace {

// Builds a package that replaces the fonts of a stock package, and on request a .qfl list of the
// slots behind it. The options become a request, which is planned against the parsed stock package
// into a set of replaced fonts; the slot table, the saved package and the printed report all
// derive from that one plan. Bad options, unreadable input and refused plans end in a Failure
// before the output directory is created.
std::vector<std::uint8_t> ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw Failure("Cannot read \"" + Utf8OfPath(file) + "\"");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Turns the command-line options into a request; a value that does not parse becomes a Failure
// that starts with the option's name, so the user can tell which one to correct.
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
    // This also holds when there are no rules at all, so leaving out --face is refused here too.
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
    ApplyLookOptions(o.look, request.look);
    // Runs after ApplyLookOptions, so a given --fallback list replaces whatever fallbacks the look
    // holds by then.
    if (o.fallbacks) {
        const auto faces = ParseFaceList(*o.fallbacks);
        if (!faces)
            throw Failure("--fallback: \"" + *o.fallbacks + "\" has an empty face name between commas");
        request.look.fallbacks = *faces;
    }
    return request;
}

}  // namespace

void RunReplace(const ReplaceOptions& o)
{
    // Nothing is read or made before the names are known to be sound.
    RefuseToOverwriteInput(o.out, {o.stock});
    if (!o.list.empty()) {
        RefuseToOverwriteInput(o.list, {o.stock, o.out});
        if (FontListFormatOf(o.list) != FontListFormat::Qfl)
            throw Failure("--list: \"" + Utf8OfPath(o.list) + "\" is no .qfl list; the replacement's slots need one");
    }
    // Case is ignored for ASCII letters only: Fonts.utx may replace fonts.utx, but Fonts2.utx is
    // refused.
    if (LowerAscii(Utf8OfPath(o.out.filename())) != LowerAscii(Utf8OfPath(o.stock.filename())))
        throw Failure("-o: \"" + Utf8OfPath(o.out.filename()) + "\" is not named as the stock package \"" +
                      Utf8OfPath(o.stock.filename()) +
                      "\": a package's file name is its name, which the game loads the fonts by");
    const ReplaceRequest request = RequestOf(o);
    // The raw bytes stay alive beside the parsed package because SaveReplacement takes both.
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
    // A bare file name has no parent path, and so no directory to create.
    if (o.out.has_parent_path())
        fs::create_directories(o.out.parent_path(), ec);
    if (o.sameGuid) {
        std::mt19937 generator{std::random_device{}()};
        // The lambda holds the generator by reference, so successive calls draw successive numbers
        // from one sequence.
        const SaveStatus st = SaveReplacement(o.out, stock, bytes, fonts, faces, o.dpi, ReplacementGuid::Stock,
                                              LocalDayCount, [&generator] { return static_cast<std::uint32_t>(generator()); });
        if (!st)
            throw Failure(st.message);
    } else {
        BuildPackage(table, o.out, o.dpi, FontListFormat::Qfl);
    }
    // When SaveReplacement fails, the throw above comes first and no list is written.
    if (!o.list.empty())
        SaveListFile(o.list, table);

    for (const std::string& line : ReplacementReport(fonts))
        std::cout << line << '\n';
    // The generation count comes from the file as written, not from the plan; if it cannot be read
    // back, the line ends after the number of fonts.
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
}  // namespace qs::cli
