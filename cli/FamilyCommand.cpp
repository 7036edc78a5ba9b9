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

// The values every slot of the family starts from: a new slot's, with the options given.
void BaseOfFamily(const FamilyOptions& o, FamilyRequest& request)
{
    // The initial values come first because the options given on the command line overwrite them;
    // in the other order they would be lost.
    SetInitialValues(request.base);
    FontSlot& base = request.base;
    SlotOptions& options = request.options;
    ApplyLayoutOptions(o.layout, base);
    if (o.perPage)
        options.perPage = *o.perPage;
    ApplyLookOptions(o.look, options);
    if (o.style)
        options.style = *ParseStyle(*o.style);
    if (o.characters) {
        const CharacterSetParse parsed = ParseCharacterSet(*o.characters);
        // An empty `set` means the text could not be parsed, and `error` says why. Merged ranges
        // are no error: the set is used, and the warning shows what it became.
        if (!parsed.set)
            throw Failure("--characters: " + parsed.error);
        if (parsed.merged)
            Warn("overlapping character ranges were merged into " + parsed.set->Text());
        options.characters = *parsed.set;
    }
    // This comes after both the characters and the characters per page are set, since the limit
    // depends on the two together. It also runs when neither was given.
    if (const std::string tooMany = CharacterCountError(options.characters, options.CharactersPerPage());
        !tooMany.empty())
        throw Failure("--characters: " + tooMany);
}

}  // namespace

void RunFamily(const FamilyOptions& o)
{
    const FontListFormat format = FontListFormatOf(o.list);
    const bool qfl = format == FontListFormat::Qfl;
    // The size is passed as nullopt because a family has several; ParseFamilySizes checks them
    // below against the range of the list's format.
    if (!qfl)
        RefuseWhatUtflCannotHold(o.list, {{{o.perPage.has_value(), "--per-page"},
                                            {o.look.edges.has_value(), "--edges"},
                                            {o.look.overhangs.has_value(), "--overhangs"},
                                            {o.look.outline.has_value(), "--outline"},
                                            {o.look.shadow.has_value(), "--shadow"},
                                            {o.characters.has_value(), "--characters"},
                                            {o.style.has_value(), "--style"}},
                                           o.layout.line,
                                           std::nullopt,
                                           o.layout.width,
                                           o.layout.height});
    if (!IsUtf8(o.face))
        throw Failure("--face: is not UTF-8 text");
    std::error_code ec;
    // A list that does not exist yet starts as an empty table, and SaveListFile creates it at the
    // end.
    SlotTable table = fs::exists(o.list, ec) ? LoadListFile(o.list) : SlotTable{};

    FamilyRequest request;
    request.firstSlot = o.firstSlot;
    request.pattern = o.pattern;
    request.replace = o.replace;
    // A .utfl list refuses --per-page, so only for a .qfl list may the fit choose the characters
    // per page.
    request.perPage = qfl ? PerPageFit::Any : PerPageFit::Own;
    // The default 0, which stands for the largest page the list holds, passes this test and goes
    // on to the request unchanged.
    if (!qfl && o.largestPage > kLargestUtflPage)
        throw Failure("--max-page " + std::to_string(o.largestPage) + ": a .utfl list holds pages up to " +
                      std::to_string(kLargestUtflPage) + " (save the list as .qfl for bigger ones)");
    request.largestPage = o.largestPage;
    BaseOfFamily(o, request);
    FaceLibrary faces;
    // The outer handler turns a FamilyRefused from planning or filling into a Failure. The inner
    // one covers only the parsing of the sizes and throws Refusal instead, which the outer handler
    // does not catch, so the two exit codes stay apart.
    try {
        // A size no list holds is a usage error (exit 2), as `set --size` gives; one only a .qfl
        // list holds, in a .utfl list, a failure (exit 1).
        try {
            request.sizes = ParseFamilySizes(o.sizes, PointSizeRange(format));
        } catch (const FamilyRefused& e) {
            throw Refusal(e.what());  // no sizes at all: a usage error
        }
        // Sizes go to consecutive slots, so the message can name the slot before any is filled:
        // with a first slot of 10, the third size (i = 2) belongs to slot 12.
        for (std::size_t i = 0; i < request.sizes.size(); ++i)
            if (!kWidePointSizeRange.Contains(request.sizes[i]))
                throw Refusal("slot " + std::to_string(o.firstSlot + static_cast<int>(i)) + ": --sizes: " +
                              std::to_string(request.sizes[i]) + " is outside " +
                              std::to_string(kWidePointSizeRange.min) + ".." + std::to_string(kWidePointSizeRange.max) +
                              ", the sizes any list holds");
        // Refusals that need no face come before the face is looked up.
        PlanFamily(table, format, request);
        // The face is stored as the installed list spells it; an empty result means it is not
        // installed.
        request.face = FindListedFace(faces.FaceList(), o.face);
        if (request.face.empty()) {
            Warn("face \"" + o.face + "\" is not installed; it is written as given and \"" +
                 faces.Match(o.face).family + "\" draws and fits it instead");
            // The name as given goes into the list, not the name of the substitute that draws
            // here.
            request.face = o.face;
        }
        // This changes only the table in memory. If it throws, the save below is not reached and
        // the list on disk stays as it was.
        const std::vector<FamilyMember> members = FillFamily(table, format, request, faces, o.dpi);
        // Saved before the check results are looked at: a family that still fails the check is
        // written and reported, and only then does the command fail.
        SaveListFile(o.list, table);
        std::string failing;
        std::int64_t bytes = 0;
        for (const FamilyMember& m : members) {
            const FitSettings& s = m.fit;
            // The options are read from the table after filling, so the bytes are those of the
            // slot as it was saved.
            const std::int64_t slotBytes = FitTextureBytes(s, table.Options(m.slot));
            bytes += slotBytes;
            std::cout << "slot " << m.slot << ' ' << m.name << ": " << m.size << " points, offset " << s.offset
                      << ", line " << s.lineStep << ", pages " << s.pageWidth << " x " << s.pageHeight;
            if (qfl)
                std::cout << ", " << s.perPage << " characters per page";
            std::cout << ", " << GroupedNumber(slotBytes) << " texture bytes\n";
            // Slots that fail are gathered rather than thrown at once, so every slot gets its line
            // and the final message names them all, separated by "; ".
            if (!m.checkErrors.empty())
                failing += (failing.empty() ? "" : "; ") + ("slot " + std::to_string(m.slot) + ": " + m.checkErrors);
        }
        // front() and back() need at least one member, so an empty list of sizes must never get
        // this far.
        std::cout << "Wrote slots " << members.front().slot << ".." << members.back().slot << " to "
                  << DisplayPath(o.list) << ": " << GroupedNumber(bytes) << " texture bytes\n";
        // The list is already saved here; the exception only makes the exit code report the failed
        // check. The flush puts the slot lines out before the error appears on stderr.
        if (!failing.empty()) {
            std::cout.flush();
            throw Failure("the check still fails, and Fit cannot mend it: " + failing);
        }
    } catch (const FamilyRefused& e) {
        throw Failure(e.what());
    }
}
}  // namespace qs::cli
