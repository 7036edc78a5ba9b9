// quillstone-cli check, quillstone-cli fit

#include "CliSupport.h"
#include "Commands.h"

#include "check/Fit.h"
#include "check/PageCost.h"
#include "check/SlotCheck.h"
#include "glyphs/CodePage.h"
#include "io/SafeSave.h"
#include "slots/FontListFile.h"

#include <iostream>
#include <memory>

namespace qs::cli {

namespace {

// The list in the format its extension names (.qfl or .utfl), its slots' options with it.
SlotTable LoadTable(const std::filesystem::path& path)
{
    return LoadListFile(path);
}

// Adds a plain "s" for every number but 1, zero included: "0 slots", "1 slot". The noun must form
// its plural that way.
std::string Plural(int n, const char* noun)
{
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// ---------------------------------------------------------------------------------------------
// check

struct CheckedSlot {
    // Counted from 1, as in SlotTable.
    int number = 0;
    std::string name;  // UTF-8
    // False for an empty slot, whose `check` then holds findings about the name only; its cost is
    // never worked out.
    bool filled = false;
    SlotCheck check;
};

// Writes only the settings that have a value: a line step of 20 and a spacing of 2 give {"line":
// 20, "space": 2}, and no suggestion at all gives {}.
std::string SuggestJson(const Suggestion& s)
{
    std::string out = "{";
    // More than the opening brace in `out` means a member is already there, so a comma is due.
    const auto add = [&out](const char* key, const std::optional<std::int32_t>& v) {
        if (v)
            out += std::string(out.size() > 1 ? ", " : "") + "\"" + key + "\": " + std::to_string(*v);
    };
    add("offset", s.offset);
    add("line", s.lineStep);
    add("space", s.spacing);
    add("width", s.pageWidth);
    add("height", s.pageHeight);
    return out + "}";
}

// Writes one JSON object by hand. Names and messages go through Json() to be quoted; the kind and
// severity keys are put between quotes as they stand, so they must hold no quote or backslash.
void PrintCheckJson(const std::vector<CheckedSlot>& slots, int errors, int warnings)
{
    std::ostream& out = std::cout;
    out << "{\"slots\": [";
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const CheckedSlot& s = slots[i];
        out << (i ? ",\n  " : "\n  ") << "{\"slot\": " << s.number << ", \"name\": " << Json(s.name);
        if (!s.check.faces.empty()) {
            out << ", \"faces\": [";
            for (std::size_t j = 0; j < s.check.faces.size(); ++j)
                out << (j ? ", " : "") << "{\"face\": " << Json(s.check.faces[j].face)
                    << ", \"characters\": " << s.check.faces[j].characters << "}";
            out << "]";
        }
        // Left out for an empty slot, so a reader of the JSON must not count on these two members.
        // "findings" is there for every slot, if only as an empty array.
        if (s.filled)
            out << ", \"texture_bytes\": " << s.check.cost.textureBytes << ", \"fill\": " << s.check.cost.FillPercent();
        out << ", \"findings\": [";
        for (std::size_t j = 0; j < s.check.findings.size(); ++j) {
            const Finding& f = s.check.findings[j];
            out << (j ? ",\n    " : "\n    ") << "{\"kind\": \"" << KindKey(f.kind) << "\", \"severity\": \""
                << SeverityKey(f.severity) << "\", \"codes\": [";
            // Code points are written as decimal numbers: U+20AC appears as 8364.
            for (std::size_t k = 0; k < f.codePoints.size(); ++k)
                out << (k ? ", " : "") << f.codePoints[k];
            out << "], \"message\": " << Json(f.message) << ", \"suggest\": " << SuggestJson(f.suggest) << "}";
        }
        out << (s.check.findings.empty() ? "]}" : "\n  ]}");
    }
    out << (slots.empty() ? "]" : "\n]") << ", \"errors\": " << errors << ", \"warnings\": " << warnings << "}\n";
}

// Each line starts with its slot, so lines make sense when filtered one by one. A slot can print
// no line of its own and still count in the closing total.
void PrintCheckText(const std::vector<CheckedSlot>& slots, int errors, int warnings)
{
    for (const CheckedSlot& s : slots) {
        // The space before the name goes in only when there is a name: "slot 3 Big: " or "slot 3:
        // ".
        const std::string slot = "slot " + std::to_string(s.number) + (s.name.empty() ? "" : " ") + s.name + ": ";
        for (const Finding& f : s.check.findings)
            std::cout << slot << FindingLine(f) << '\n';
        if (s.filled)
            std::cout << slot << PageCostWords(s.check.cost) << '\n';
        if (const std::string shares = FaceSharesLine(s.check); !shares.empty())
            std::cout << slot << shares << '\n';
    }
    std::cout << "Checked " << Plural(static_cast<int>(slots.size()), "slot") << ": " << Plural(errors, "error") << ", "
              << Plural(warnings, "warning") << '\n';
}

// ---------------------------------------------------------------------------------------------
// fit

// "16 characters per page (16 pages)": the pages the build writes for `options`' characters at
// `perPage` to a page.
std::string PerPageWords(SlotOptions options, std::int32_t perPage)
{
    // `options` is the function's own copy, so the caller's setting stays. Both counts are read
    // after the change and so agree with each other.
    options.perPage = perPage;
    return Plural(options.CharactersPerPage(), "character") + " per page (" + Plural(options.PageCount(), "page") + ")";
}

// The JSON of a slot that does not fit: its own settings, and the largest size that would.
void PrintNoFitJson(const FontSlot& slot, const SlotOptions* options, std::int32_t largest)
{
    std::cout << "{\"fits\": false, \"offset\": " << slot.Offset() << ", \"line\": " << slot.LineStep()
              << ", \"width\": " << slot.PageWidth() << ", \"height\": " << slot.PageHeight();
    // Null for a .utfl list, which does not keep the characters per page; the member is then left
    // out.
    if (options != nullptr)
        std::cout << ", \"per_page\": " << options->CharactersPerPage();
    std::cout << ", \"largest_size\": " << largest << "}\n";
    // The caller throws ExitStatus next, so the object is sent out first.
    std::cout.flush();
}

}  // namespace

// Checks one slot, or all filled slots when `o.slot` is 0, and prints the whole report before it
// fails. Errors end it with status 1; warnings alone do not.
void RunCheck(const CheckOptions& o)
{
    const SlotTable table = LoadTable(o.list);
    // One library for the whole run, shared by all the slots checked.
    FaceLibrary faces;
    std::vector<CheckedSlot> checked;
    int errors = 0, warnings = 0;
    // Slots count from 1, which leaves 0 free to mean "all".
    for (int k = 1; k <= SlotTable::kSlotCount; ++k) {
        if (o.slot != 0 && k != o.slot)
            continue;
        const FontSlot& stored = table.Slot(k);
        // Empty slots are passed over in a check of the whole list, but one asked for by number is
        // still reported.
        if (!stored.Filled() && o.slot == 0)
            continue;
        CheckedSlot c;
        c.number = k;
        c.name = Cp1252ToUtf8(stored.Name());
        c.filled = stored.Filled();
        if (stored.Filled()) {
            const SlotOptions& options = table.Options(k);
            // The check is given `slot`, the form made for rendering, and the table as well, since
            // CheckSlotInList looks at a slot as part of its list.
            const FontSlot slot = SlotForRendering(stored, faces, "slot " + std::to_string(k), options, FontListFormatOf(o.list));
            c.check = CheckSlotInList(table, k, slot, *faces.FontForSlot(slot, o.dpi, options));
        } else {
            c.check.findings = CheckName(stored);  // an empty slot is not written: nothing to draw
        }
        // Counted before the move below, after which `c` must not be read.
        errors += c.check.Errors();
        warnings += c.check.Warnings();
        checked.push_back(std::move(c));
    }
    if (o.json)
        PrintCheckJson(checked, errors, warnings);
    else
        PrintCheckText(checked, errors, warnings);
    std::cout.flush();
    if (errors > 0)
        throw ExitStatus{1};
}

// Fit of a slot. A .qfl list keeps the characters per page, so Fit may choose fewer for a font too
// big for its own, and pages up to 2048 when none of 256 or less holds it; a .utfl list keeps only
// 64 (and line steps up to 128, pages up to 256), so Fit there gives what it can keep, and names
// the .qfl list when only fewer characters per page would do.
void RunFit(const FitOptions& o)
{
    // Not const, unlike the table in RunCheck: the fitted settings are put into it and the whole
    // list is saved.
    SlotTable table = LoadTable(o.list);
    const bool qfl = FontListFormatOf(o.list) == FontListFormat::Qfl;
    // A reference into `table`, so assigning to it later changes the list itself.
    FontSlot& stored = table.Slot(o.slot);
    if (!stored.Filled())
        throw Failure("Slot " + std::to_string(o.slot) + " is empty: it has no name, so there is nothing to fit");
    // A copy, so the messages after the write can still use the slot's old options.
    const SlotOptions options = table.Options(o.slot);
    FaceLibrary faces;
    const FontListFormat list = FontListFormatOf(o.list);
    // `slot` is what gets drawn and fitted; `stored` is what the list holds. The new settings are
    // later put on each of them with WithFit, so anything else SlotForRendering changed stays out
    // of the file.
    const FontSlot slot = SlotForRendering(stored, faces, "slot " + std::to_string(o.slot), options, list);
    // A page size the list cannot hold is refused outright, not quietly lowered.
    if (!qfl && o.largestPage > kLargestUtflPage)
        throw Failure("--max-page " + std::to_string(o.largestPage) + ": a .utfl list holds pages up to " +
                      std::to_string(kLargestUtflPage) + " (save the list as .qfl for bigger ones)");
    const std::int32_t largestPage = FitLargestPage(list, o.largestPage);
    const FitResult fit =
        FitSlot(slot, faces, o.dpi, options, qfl ? PerPageFit::Any : PerPageFit::Own, list, largestPage);

    // Nothing has been changed yet, so both ways out leave the list file as it was: JSON ends with
    // status 1, text with a Failure that carries the whole message.
    if (!fit.fits) {
        const std::string size =
            options.FromBmFont() ? std::string("the BMFont's size") : std::to_string(slot.PointSize()) + " points";
        if (o.json) {
            PrintNoFitJson(slot, qfl ? &options : nullptr, fit.largestPointSize);
            throw ExitStatus{1};
        }
        const std::string largest = std::to_string(largestPage);
        // Built in pieces, for example "slot 4: nothing fits at 100 points, not even 256 x 256
        // pages; 60 points would fit. Nothing was written".
        std::string says = "slot " + std::to_string(o.slot) + ": nothing fits at " + size + ", not even " + largest +
                           " x " + largest + " pages";
        if (qfl) {
            // For a .utfl list the layout is tried once more with the characters per page left
            // free. That serves only to word the message: what it finds is not kept.
            says += " at " + PerPageWords(options, PerPageCandidates(options, PerPageFit::Any).back()) + "; ";
        } else if (const auto fewer = FitLayout(slot, *faces.FontForSlot(slot, o.dpi, options), options,
                                                PerPageFit::Any, list, largestPage)) {
            says += "; " + PerPageWords(options, fewer->perPage) + " would hold " + size +
                    ", but only a .qfl list keeps the characters per page (save the list as .qfl); ";
        } else {
            says += "; ";
        }
        // The BMFont case comes first because another point size is no help there. Otherwise a
        // largest size of 0 means that no size fits.
        says += options.FromBmFont()          ? "a BMFont's glyphs have one size"
                : fit.largestPointSize > 0 ? std::to_string(fit.largestPointSize) + " points would fit"
                                           : "no size from 10 points up fits with this space";
        throw Failure(says + ". Nothing was written");
    }

    const FitSettings& s = fit.settings;
    const SlotOptions fitted = WithFit(options, s);
    struct Change {
        const char* what;
        std::int32_t before, after;
    };
    // The old figures are copied here, ahead of the write below, which alters `stored` in place.
    // "per_page" must stay the fifth row, as the printing loop knows it by index 4.
    const Change changes[] = {
        {"offset", stored.Offset(), s.offset},
        {"line", stored.LineStep(), s.lineStep},
        {"width", stored.PageWidth(), s.pageWidth},
        {"height", stored.PageHeight(), s.pageHeight},
        {"per_page", options.CharactersPerPage(), fitted.CharactersPerPage()},
    };
    // With every figure the same, the list file is not written again.
    bool changed = false;
    for (const Change& c : changes)
        changed = changed || c.before != c.after;
    // The number of pages counts as well as their size: 256 characters take 4 pages at 64 to a
    // page but 16 pages at 16, so the bytes can grow while width and height stay the same.
    const std::int64_t bytesBefore = TextureBytes(options.PageCount(), slot.PageWidth(), slot.PageHeight());
    const std::int64_t bytesAfter = FitTextureBytes(s, options);

    // What the check of the slot still finds with these settings: errors Fit does not mend (missing
    // characters, a side cut from a negative space, the name). The settings are written all the
    // same, as they mend what they can, but the slot does not fit until those are mended too.
    SlotTable fittedTable = table;
    // The trial goes into a copy, so `table` stays as loaded until the write step, which a dry run
    // skips.
    fittedTable.Options(o.slot) = fitted;
    // The font is asked for again with the fitted slot and options, so the check judges the new
    // settings and not the old ones.
    const FontSlot fittedSlot = WithFit(slot, s);
    const SlotCheck after =
        CheckSlotInList(fittedTable, o.slot, fittedSlot, *faces.FontForSlot(fittedSlot, o.dpi, fitted));
    // Warnings do not count against the slot here, the same measure RunCheck uses for its status.
    const bool passes = !after.HasErrors();
    // Pages above 256 are said in one sentence: what Fit took, and who draws them.
    const bool bigPages = s.pageWidth > kLargestUtflPage || s.pageHeight > kLargestUtflPage;
    const std::string took = "Pages of " + std::to_string(s.pageWidth) + " x " + std::to_string(s.pageHeight) +
                             " at " + PerPageWords(options, s.perPage) + ", line step " + std::to_string(s.lineStep) +
                             ": the 469 release draws pages above 256, the original release's renderers may not";

    // The list is written before anything is said of the change: a list that cannot be written
    // says so, and nothing more.
    const bool write = changed && !o.dryRun;
    if (write) {
        // The slot and its options are kept apart in the table, so both must be set before the
        // save; one alone would store half of the fit.
        stored = WithFit(stored, s);
        table.Options(o.slot) = fitted;
        SaveListFile(o.list, table);
    }

    if (o.json) {
        // "fits" tells whether the check passes with the new settings, not merely whether FitSlot
        // found a layout. A dry run prints the same object as a real one.
        std::cout << "{\"fits\": " << (passes ? "true" : "false") << ", \"offset\": " << s.offset
                  << ", \"line\": " << s.lineStep << ", \"width\": " << s.pageWidth << ", \"height\": " << s.pageHeight;
        if (qfl)
            std::cout << ", \"per_page\": " << fitted.CharactersPerPage();
        std::cout << ", \"texture_bytes\": " << bytesAfter << ", \"texture_bytes_before\": " << bytesBefore;
        if (bigPages)
            std::cout << ", \"took\": " << Json(took);
        // Lists the errors that made "fits" false. Warnings are skipped, as they do not fail the
        // slot.
        if (!passes) {
            std::cout << ", \"unmended\": [";
            // The comma hangs on this flag and not on the position in the list, since the first
            // finding may be a skipped warning.
            bool first = true;
            for (const Finding& f : after.findings) {
                if (f.severity != Severity::Error)
                    continue;
                std::cout << (first ? "" : ", ") << "{\"kind\": \"" << KindKey(f.kind)
                          << "\", \"message\": " << Json(f.message) << "}";
                first = false;
            }
            std::cout << "]";
        }
        std::cout << "}\n";
    } else {
        for (const Change& c : changes) {
            if (c.before == c.after)
                continue;
            std::cout << c.what << ' ' << c.before << " \xE2\x86\x92 " << c.after;
            // Compares addresses, so `c` must be a reference into `changes`; a copy would never
            // match.
            if (&c == &changes[4])
                std::cout << ": " << PerPageWords(options, c.after);
            std::cout << '\n';
        }
        if (bigPages && changed)
            std::cout << took << '\n';
        if (bytesBefore != bytesAfter)
            std::cout << "Texture bytes " << GroupedNumber(bytesBefore) << " \xE2\x86\x92 " << GroupedNumber(bytesAfter)
                  << '\n';
        // Both conditions are needed: a slot with nothing to change can still fail the check, and
        // then the Failure at the end speaks instead.
        if (!changed && passes)
            std::cout << "Slot " << o.slot << " fits as it is: nothing to change\n";
    }
    if (changed && o.dryRun && !o.json)
        std::cout << "Dry run: nothing written\n";
    // SaveListFile has returned by now, so a save that throws never gets as far as this line.
    if (write) {
        if (!o.json)
            std::cout << "Wrote slot " << o.slot << " to " << DisplayPath(o.list) << '\n';
    }
    // From here on the command ends in failure, even when better settings have just been written,
    // so a script can tell that the slot still has errors.
    if (passes)
        return;
    // Both ways out below throw, so what was printed is sent out ahead of any error text.
    std::cout.flush();
    if (o.json)
        throw ExitStatus{1};
    throw Failure("slot " + std::to_string(o.slot) + ": the check still fails, and Fit cannot mend it (it keeps the "
                  "face, size, space, name and characters): " + ErrorMessages(after));
}
}  // namespace qs::cli
