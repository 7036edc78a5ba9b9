// quillstone-cli family: one face at several sizes in consecutive slots, each fitted.

#include "CliSupport.h"
#include "Commands.h"

#include "check/Family.h"
#include "check/PageCost.h"
#include "slots/CharacterSet.h"
#include "slots/CodePage.h"
#include "slots/FontListFile.h"
#include "slots/SlotRules.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qs::cli {

namespace fs = std::filesystem;

namespace {

struct FamilyOptions {
    fs::path list;
    int firstSlot = 0;
    std::string face, pattern, sizes;
    bool replace = false;
    int dpi = 96;
    // The slot options of `set`, given to every slot of the family.
    std::optional<int> offset, space, width, height, line;
    std::optional<int> perPage, outline, shadow;
    std::optional<std::string> edges, overhangs, characters, style;
    int largestPage = 0;  // 0: the largest the list holds
};

// The values every slot of the family starts from: a new slot's, with the options given.
void BaseOfFamily(const FamilyOptions& o, FamilyRequest& request)
{
    SetInitialValues(request.base);
    FontSlot& base = request.base;
    SlotOptions& options = request.options;
    if (o.offset)
        base.SetOffset(*o.offset);
    if (o.space)
        base.SetSpacing(*o.space);
    if (o.width)
        base.SetPageWidth(*o.width);
    if (o.height)
        base.SetPageHeight(*o.height);
    if (o.line)
        base.SetLineStep(*o.line);
    if (o.perPage)
        options.perPage = *o.perPage;
    if (o.edges)
        options.edges = *ParseEdges(*o.edges);
    if (o.overhangs)
        options.overhangs = *ParseOverhangs(*o.overhangs);
    if (o.outline)
        options.outline = *o.outline;
    if (o.shadow)
        options.shadow = *o.shadow;
    if (o.style)
        options.style = *ParseStyle(*o.style);
    if (o.characters) {
        const CharacterSetParse parsed = ParseCharacterSet(*o.characters);
        if (!parsed.set)
            throw Failure("--characters: " + parsed.error);
        if (parsed.merged)
            Warn("overlapping character ranges were merged into " + parsed.set->Text());
        options.characters = *parsed.set;
    }
    if (const std::string tooMany = CharacterCountError(options.characters, options.CharactersPerPage());
        !tooMany.empty())
        throw Failure("--characters: " + tooMany);
}

void RunFamily(const FamilyOptions& o)
{
    const FontListFormat format = FontListFormatOf(o.list);
    const bool qfl = format == FontListFormat::Qfl;
    if (!qfl)
        RefuseWhatUtflCannotHold(o.list, {{{o.perPage.has_value(), "--per-page"},
                                            {o.edges.has_value(), "--edges"},
                                            {o.overhangs.has_value(), "--overhangs"},
                                            {o.outline.has_value(), "--outline"},
                                            {o.shadow.has_value(), "--shadow"},
                                            {o.characters.has_value(), "--characters"},
                                            {o.style.has_value(), "--style"}},
                                           o.line,
                                           std::nullopt,
                                           o.width,
                                           o.height});
    if (!IsUtf8(o.face))
        throw Failure("--face: is not UTF-8 text");
    std::error_code ec;
    SlotTable table = fs::exists(o.list, ec) ? LoadListFile(o.list) : SlotTable{};

    FamilyRequest request;
    request.firstSlot = o.firstSlot;
    request.pattern = o.pattern;
    request.replace = o.replace;
    request.perPage = qfl ? PerPageFit::Any : PerPageFit::Own;
    if (!qfl && o.largestPage > kLargestUtflPage)
        throw Failure("--max-page " + std::to_string(o.largestPage) + ": a .utfl list holds pages up to " +
                      std::to_string(kLargestUtflPage) + " (save the list as .qfl for bigger ones)");
    request.largestPage = o.largestPage;
    BaseOfFamily(o, request);
    FaceLibrary faces;
    try {
        // A size no list holds is a usage error (exit 2), as `set --size` gives; one only a .qfl
        // list holds, in a .utfl list, a failure (exit 1).
        try {
            request.sizes = ParseFamilySizes(o.sizes, PointSizeRange(format));
        } catch (const FamilyRefused& e) {
            throw Refusal(e.what());  // no sizes at all: a usage error
        }
        for (std::size_t i = 0; i < request.sizes.size(); ++i)
            if (!kWidePointSizeRange.Contains(request.sizes[i]))
                throw Refusal("slot " + std::to_string(o.firstSlot + static_cast<int>(i)) + ": --sizes: " +
                              std::to_string(request.sizes[i]) + " is outside " +
                              std::to_string(kWidePointSizeRange.min) + ".." + std::to_string(kWidePointSizeRange.max) +
                              ", the sizes any list holds");
        // Refusals that need no face come before the face is looked up.
        PlanFamily(table, format, request);
        request.face = FindListedFace(faces.FaceList(), o.face);
        if (request.face.empty()) {
            Warn("face \"" + o.face + "\" is not installed; it is written as given and \"" +
                 faces.Match(o.face).family + "\" draws and fits it instead");
            request.face = o.face;
        }
        const std::vector<FamilyMember> members = FillFamily(table, format, request, faces, o.dpi);
        SaveListFile(o.list, table);
        std::string failing;
        std::int64_t bytes = 0;
        for (const FamilyMember& m : members) {
            const FitSettings& s = m.fit;
            const std::int64_t slotBytes = FitTextureBytes(s, table.Options(m.slot));
            bytes += slotBytes;
            std::cout << "slot " << m.slot << ' ' << m.name << ": " << m.size << " points, offset " << s.offset
                      << ", line " << s.lineStep << ", pages " << s.pageWidth << " x " << s.pageHeight;
            if (qfl)
                std::cout << ", " << s.perPage << " characters per page";
            std::cout << ", " << GroupedNumber(slotBytes) << " texture bytes\n";
            if (!m.checkErrors.empty())
                failing += (failing.empty() ? "" : "; ") + ("slot " + std::to_string(m.slot) + ": " + m.checkErrors);
        }
        std::cout << "Wrote slots " << members.front().slot << ".." << members.back().slot << " to "
                  << DisplayPath(o.list) << ": " << GroupedNumber(bytes) << " texture bytes\n";
        if (!failing.empty()) {
            std::cout.flush();
            throw Failure("the check still fails, and Fit cannot mend it: " + failing);
        }
    } catch (const FamilyRefused& e) {
        throw Failure(e.what());
    }
}

}  // namespace

void AddFamilyCommand(CLI::App& app)
{
    auto f = std::make_shared<FamilyOptions>();
    CLI::App* family = app.add_subcommand(
        "family", "Fill consecutive slots with one face at several sizes, each named from a pattern and fitted as "
                  "fit does");
    AddPathOption(*family, "list", f->list, "Font list file (.qfl or .utfl); made when it does not exist")->required();
    family->add_option("first_slot", f->firstSlot, "The first slot of the family, 1..50")
        ->required()
        ->check(SlotNumber());
    family->add_option("--face", f->face, "TrueType face of every slot")->required();
    family->add_option("--name", f->pattern,
                       "Name pattern: {size} stands for the size (Hud{size} gives Hud12, Hud16, ...); each name is "
                       "Windows-1252 text of at most 63 characters")
        ->required();
    family->add_option("--sizes", f->sizes,
                       "Sizes in points, one slot each, in slot order (12,16,24,32), or 469-hud: the sizes the 469 "
                       "release's HUD asks for at screen widths 1280, 1920, 2560 and 3840 (469-hud:SCALE with its "
                       "scaling option)")
        ->required();
    family->add_flag("--replace", f->replace, "Overwrite filled slots among the family's (else they are refused)");
    family->add_option("--offset", f->offset, "Vertical offset, -100..100 (Fit may change it)")
        ->check(CLI::Range(kOffsetRange.min, kOffsetRange.max));
    family->add_option("--space", f->space, "Space after each glyph, -100..100")
        ->check(CLI::Range(kSpacingRange.min, kSpacingRange.max));
    const std::vector<int> pageSizes(std::begin(kPageSizes), std::end(kPageSizes));
    family->add_option("--width", f->width, "Page width before Fit: 32, 64, 128 or 256 (also 512, 1024, 2048 in a .qfl list)")->check(CLI::IsMember(pageSizes));
    family->add_option("--height", f->height, "Page height before Fit: 32, 64, 128 or 256 (also 512, 1024, 2048 in a .qfl list)")
        ->check(CLI::IsMember(pageSizes));
    family->add_option("--line", f->line, "Line step before Fit, 16..128 (16..256 in a .qfl list)")
        ->check(CLI::Range(kWideLineStepRange.min, kWideLineStepRange.max));
    family->add_option("--per-page", f->perPage,
                       "Characters per page before Fit, 1..256; Fit may choose others (.qfl lists only)")
        ->check(CLI::Range(kMinPerPage, kMaxPerPage));
    family->add_option("--max-page", f->largestPage,
                       "Largest page side Fit may choose: 256, 512, 1024 or 2048 (default: 2048 in a .qfl list, 256 "
                       "in a .utfl list)")
        ->check(CLI::IsMember({256, 512, 1024, 2048}));
    family->add_option("--edges", f->edges, "Glyph edges: smooth or crisp (.qfl lists only)")
        ->check(CLI::IsMember({"smooth", "crisp"}));
    family->add_option("--overhangs", f->overhangs, "Ink outside a glyph's advance: cut or kept (.qfl lists only)")
        ->check(CLI::IsMember({"cut", "kept"}));
    family->add_option("--outline", f->outline, "Outline around the glyphs in pixels, 0..4 (.qfl lists only)")
        ->check(CLI::Range(0, kMaxOutline));
    family->add_option("--shadow", f->shadow, "Shadow below and right of the glyphs in pixels, 0..4 (.qfl lists only)")
        ->check(CLI::Range(0, kMaxShadow));
    family->add_option("--characters", f->characters,
                       "Characters: cp1252, a named set (latin1, central-european, cyrillic, greek, european) or "
                       "hexadecimal ranges such as 0000-00FF,0400-04FF,20AC (.qfl lists only)");
    family->add_option("--style", f->style,
                       "The family's face to draw with: regular, bold, italic or \"bold italic\" (.qfl lists only)")
        ->check(CLI::IsMember({"regular", "bold", "italic", "bold italic"}));
    AddDpiOption(*family, f->dpi);
    family->callback([f] { RunFamily(*f); });
}

}  // namespace qs::cli
