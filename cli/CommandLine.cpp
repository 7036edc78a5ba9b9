// The command line's options and commands, as CLI11 reads them: every option of every command is
// added here, in one file, for CLI11's templates cost the compiler the same in each file that adds
// an option. The commands' work is in the other files of this folder (Commands.h).

#include "CommandLine.h"

#include "CliSupport.h"
#include "Commands.h"

#include "io/Utf8Path.h"
#include "slots/CodePage.h"
#include "slots/SlotOptions.h"
#include "slots/SlotRules.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qs::cli {

namespace {

// The options naming files and folders, which take any name the system gives.
std::set<const CLI::Option*>& PathOptions()
{
    // One set serves the whole program. AddPathOption fills it while the commands are built and
    // RequireUtf8Text reads it afterwards, so an option registered later than that would be
    // missed.
    static std::set<const CLI::Option*> options;
    return options;
}

/// Adds an option (or, for a name without dashes, a positional argument) naming a file or folder:
/// its UTF-8 text becomes `path` as PathFromUtf8 makes it.
CLI::Option* AddPathOption(CLI::App& command, const std::string& name, std::filesystem::path& path,
                           const std::string& description)
{
    // The lambda holds a reference to `path` and runs during parsing, long after this call has
    // returned. The caller must keep the path alive until then; the commands do so through a
    // shared pointer that their callback holds.
    CLI::Option* option = command.add_option_function<std::string>(
        name, [&path](const std::string& utf8) { path = PathFromUtf8(utf8); }, description);
    PathOptions().insert(option);
    return option;
}

/// Adds to every option of every command of `app` that takes text (all but flags and the file and
/// folder options of AddPathOption) the check that its values are UTF-8: text that is not is refused
/// as a usage error naming the option (exit 2). File names are left as the system gives them.
void RequireUtf8Text(CLI::App& app)
{
    // A CLI11 validator reports success with an empty string; other text is the error message,
    // which CLI11 turns into a parse error.
    const CLI::Validator utf8(
        [](std::string& value) { return IsUtf8(value) ? std::string() : std::string("is not UTF-8 text"); }, "", "UTF-8");
    // Passing a filter makes CLI11 return the commands that were defined. Without one,
    // get_subcommands gives those found on the command line, and before parsing there are none. A
    // type size of 0 marks a flag, which has no text to check.
    for (CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
        for (CLI::Option* option : command->get_options())
            if (option->get_type_size() != 0 && PathOptions().count(option) == 0)
                option->check(utf8);
}

/// Adds "--dpi" to a command (default 96, 1..10000).
CLI::Option* AddDpiOption(CLI::App& command, int& dpi)
{
    // CLI11 stores the default in `dpi` at once but does not count it as given. That matters where
    // another option is tied to this one, as in the preview command.
    return command.add_option("--dpi", dpi, "Screen resolution that turns points into pixels")
        ->default_val(96)
        ->check(CLI::Range(1, 10000));
}

/// Adds "--edges", "--overhangs", "--outline" and "--shadow" to a command, each help line ending in
/// `note` (such as " (.qfl lists only)").
void AddLookOptions(CLI::App& command, LookOptions& look, const std::string& note)
{
    // These two word lists are a contract with ApplyLookOptions, which dereferences the parsed
    // word unchecked. A word added here must also be known to ParseEdges or ParseOverhangs.
    command.add_option("--edges", look.edges, "Glyph edges: smooth or crisp" + note)
        ->check(CLI::IsMember({"smooth", "crisp"}));
    command.add_option("--overhangs", look.overhangs, "Ink outside a glyph's advance: cut or kept" + note)
        ->check(CLI::IsMember({"cut", "kept"}));
    command.add_option("--outline", look.outline, "Outline around the glyphs in pixels, 0..4" + note)
        ->check(CLI::Range(0, kMaxOutline));
    command.add_option("--shadow", look.shadow, "Shadow below and right of the glyphs in pixels, 0..4" + note)
        ->check(CLI::Range(0, kMaxShadow));
}

/// A one-based slot number option check (1..50).
CLI::Validator SlotNumber()
{
    // The upper bound comes from the table's own slot count, so the check follows it if the table
    // grows; the "1..50" in the help texts would not.
    return CLI::Range(1, SlotTable::kSlotCount).name("SLOT");
}


/// "R,G,B" (each 0..255); with `pictureAllowed` also the name of a picture (ColorFault).
CLI::Validator ColorValidator(bool pictureAllowed)
{
    // `pictureAllowed` is captured by value because the validator outlives this call. The second
    // argument is the form of the value that the help shows.
    return CLI::Validator([pictureAllowed](std::string& s) { return ColorFault(s, pictureAllowed); },
                          pictureAllowed ? "R,G,B|IMAGE.png" : "R,G,B");
}

/// faces, render
void AddFaceCommands(CLI::App& app)
{
    CLI::App* faces = app.add_subcommand("faces", "List the installed faces as the editor shows them");
    faces->callback(RunFaces);

    // The options live in a shared object because this function returns before anything is parsed.
    // The option definitions point into it and the callback's copy of the pointer keeps it alive,
    // a pattern the other commands repeat.
    auto o = std::make_shared<RenderOptions>();
    CLI::App* render = app.add_subcommand("render", "Render one slot's glyph pages (four unless its options say otherwise) as PNG files");
    CLI::Option* list = AddPathOption(*render, "--list", o->list, "Font list file (.utfl or .qfl) to take the slot from");
    CLI::Option* slot = render->add_option("--slot", o->slot, "Slot number in the list, 1..50")->check(SlotNumber());
    // Each option needs the other, so --list without --slot, or --slot without --list, is a usage
    // error.
    list->needs(slot);
    slot->needs(list);
    // These options describe a slot directly, with no list involved. Their bounds are fixed at the
    // narrower ranges, so --size 120 is refused here although the set command accepts it for a
    // .qfl list. The default_str of --face only feeds the help text and assigns nothing to the
    // options.
    const std::vector<CLI::Option*> direct = {
        render->add_option("--face", o->face, "TrueType face")->default_str(kFallbackFace),
        render->add_option("--size", o->size, "Size in points, 10..100")->check(CLI::Range(10, 100)),
        render->add_option("--offset", o->offset, "Vertical offset, -100..100")->check(CLI::Range(-100, 100)),
        render->add_option("--space", o->space, "Space after each glyph, -100..100")->check(CLI::Range(-100, 100)),
        render->add_option("--width", o->width, "Page width: 32, 64, 128 or 256")->check(CLI::IsMember({32, 64, 128, 256})),
        render->add_option("--height", o->height, "Page height: 32, 64, 128 or 256")->check(CLI::IsMember({32, 64, 128, 256})),
        render->add_option("--line", o->line, "Line step, 16..128")->check(CLI::Range(16, 128)),
    };
    // The slot comes either from a list or from the direct options. CLI11 applies an exclusion in
    // both directions, so one call per option is enough, whichever is typed first.
    for (CLI::Option* d : direct)
        list->excludes(d);
    AddPathOption(*render, "--out", o->out, "Folder for the pages page0.png, page1.png, ... and glyphs.txt")->required();
    AddDpiOption(*render, o->dpi);
    // The count is read inside the callback, when parsing has finished. It tells RunRender which
    // of the two sources was used.
    render->callback([o, list] { RunRender(*o, list->count() > 0); });
}

/// set, list, build, inspect
void AddPackageCommands(CLI::App& app)
{
    auto s = std::make_shared<SetOptions>();
    CLI::App* set = app.add_subcommand("set", "Write fields of one slot of a font list (a new slot starts from the "
                                              "editor's values)");
    // A name without dashes makes a positional argument, so the list comes first and the slot
    // number second, in the order they are added.
    AddPathOption(*set, "list", s->list, "Font list file (.utfl or .qfl)")->required();
    set->add_option("slot", s->slot, "Slot number, 1..50")->required()->check(SlotNumber());
    set->add_option("--name", s->name, "Game font name: Windows-1252 text of at most 63 characters");
    set->add_option("--face", s->face, "TrueType face (a .utfl list holds Windows-1252 names of at most 80 characters, "
                                       "a .qfl list any)");
    // An option is checked by itself, without knowing the list's format, so the wider .qfl range
    // applies here. A size of 150 passes this check, and RefuseWhatUtflCannotHold is the function
    // that turns it down for a .utfl list.
    set->add_option("--size", s->size, "Size in points, 10..100 (10..200 in a .qfl list)")
        ->check(CLI::Range(kWidePointSizeRange.min, kWidePointSizeRange.max));
    set->add_option("--offset", s->layout.offset, "Vertical offset, -100..100")
        ->check(CLI::Range(kOffsetRange.min, kOffsetRange.max));
    set->add_option("--space", s->layout.space, "Space after each glyph, -100..100")
        ->check(CLI::Range(kSpacingRange.min, kSpacingRange.max));
    const std::vector<int> pageSizes(std::begin(kPageSizes), std::end(kPageSizes));
    set->add_option("--width", s->layout.width, "Page width: 32, 64, 128 or 256 (also 512, 1024, 2048 in a .qfl list)")
        ->check(CLI::IsMember(pageSizes));
    set->add_option("--height", s->layout.height, "Page height: 32, 64, 128 or 256 (also 512, 1024, 2048 in a .qfl list)")
        ->check(CLI::IsMember(pageSizes));
    // The ceiling is the largest page side, since on pages above 256 the line step may reach the
    // page height. Whether a value such as 300 fits the slot's actual page cannot be told from
    // this option alone.
    set->add_option("--line", s->layout.line, "Line step, 16..128 (16..256 in a .qfl list, up to the page height on pages "
                                       "above 256)")
        ->check(CLI::Range(kWideLineStepRange.min, kPageSizes[std::size(kPageSizes) - 1]));
    set->add_option("--per-page", s->perPage, "Characters per page, 1..256 (.qfl lists only)")
        ->check(CLI::Range(kMinPerPage, kMaxPerPage));
    AddLookOptions(*set, s->look, " (.qfl lists only)");
    set->add_option("--characters", s->characters,
                    "Characters: cp1252, a named set (latin1, central-european, cyrillic, greek, european) or "
                    "hexadecimal ranges such as 0000-00FF,0400-04FF,20AC (.qfl lists only)");
    // A slot takes its glyphs from a BMFont or from a face, so giving both is a usage error.
    // --face must already have been added when this runs, because get_option throws for a name it
    // does not find.
    set->add_option("--bmfont", s->bmfont,
                    "Take the glyphs from a BMFont descriptor (.fnt: text, XML or binary) and its PNG pages instead "
                    "of a face; clears the face and the size, and gives the slot the font's characters (.qfl lists "
                    "only; --face takes the slot back to a face)")
        ->excludes(set->get_option("--face"));
    set->add_option("--fallback", s->fallbacks,
                    "Fallback faces, in order, separated by commas: each character the face lacks is drawn from the "
                    "first of them that has it; \"\" for none (.qfl lists only)");
    set->add_option("--style", s->style,
                    "The family's face to draw with: regular, bold, italic or \"bold italic\"; a family without it is "
                    "emboldened or slanted by FreeType (.qfl lists only)");
    set->callback([s] { RunSet(*s); });

    // This command has a single value, so the path itself is shared instead of an options struct.
    // It must still be on the heap, as AddPathOption keeps a reference to it.
    auto listPath = std::make_shared<std::filesystem::path>();
    CLI::App* list = app.add_subcommand("list", "Print the 50 slots of a font list as the grid shows them");
    AddPathOption(*list, "list", *listPath, "Font list file (.utfl or .qfl)")->required();
    list->callback([listPath] { RunList(*listPath); });

    auto b = std::make_shared<BuildOptions>();
    CLI::App* build = app.add_subcommand("build", "Write every filled slot of a font list into one package (.utx)");
    AddPathOption(*build, "list", b->list, "Font list file (.utfl or .qfl)")->required();
    // Both spellings belong to one option, so either of them satisfies the requirement.
    AddPathOption(*build, "-o,--out", b->out, "Package file to write (.utx)")->required();
    AddDpiOption(*build, b->dpi);
    build->callback([b] { RunBuild(*b); });

    auto i = std::make_shared<InspectOptions>();
    CLI::App* inspect = app.add_subcommand("inspect", "Check a package and print what it holds");
    AddPathOption(*inspect, "package", i->package, "Package file (.utx)")->required();
    AddPathOption(*inspect, "--extract", i->extract, "Folder for every texture as PNG and every font's rectangles as JSON");
    inspect->add_flag("--json", i->json, "Print JSON instead of the summary");
    inspect->callback([i] { RunInspect(*i); });
}

/// check, fit
void AddCheckCommands(CLI::App& app)
{
    auto c = std::make_shared<CheckOptions>();
    CLI::App* check = app.add_subcommand("check", "Check every filled slot (or one) for what the game will lose");
    AddPathOption(*check, "list", c->list, "Font list file (.qfl or .utfl)")->required();
    // The slot is optional here and stands alone: the list is a required positional argument, so
    // no pairing with needs is called for, unlike in render and preview.
    check->add_option("--slot", c->slot, "Check only this slot, 1..50")->check(SlotNumber());
    check->add_flag("--json", c->json, "Print JSON instead of one line per finding");
    AddDpiOption(*check, c->dpi);
    check->callback([c] { RunCheck(*c); });

    auto f = std::make_shared<FitOptions>();
    CLI::App* fit = app.add_subcommand(
        "fit", "Set a slot's offset, line step and pages (in a .qfl list also its characters per page) so that nothing "
               "is cut or lost");
    AddPathOption(*fit, "list", f->list, "Font list file (.qfl or .utfl)")->required();
    fit->add_option("slot", f->slot, "Slot number, 1..50")->required()->check(SlotNumber());
    fit->add_flag("--dry-run", f->dryRun, "Print what would change and write nothing");
    fit->add_flag("--json", f->json, "Print the settings as JSON");
    // The choice starts at 256, so smaller page sides, which set accepts as a page width or
    // height, cannot be given as the limit for Fit.
    fit->add_option("--max-page", f->largestPage,
                    "Largest page side Fit may choose: 256, 512, 1024 or 2048 (default: 2048 in a .qfl list, 256 in "
                    "a .utfl list; the original release's renderers stop at 256)")
        ->check(CLI::IsMember({256, 512, 1024, 2048}));
    AddDpiOption(*fit, f->dpi);
    fit->callback([f] { RunFit(*f); });
}

/// preview
void AddPreviewCommand(CLI::App& app)
{
    auto o = std::make_shared<PreviewOptions>();
    CLI::App* preview = app.add_subcommand("preview", "Draw a text as the game's canvas draws it with a font, as a PNG");
    CLI::Option* list = AddPathOption(*preview, "--list", o->list, "Font list file (.utfl or .qfl) to take the slot from");
    CLI::Option* slot = preview->add_option("--slot", o->slot, "Slot number in the list, 1..50")->check(SlotNumber());
    CLI::Option* package = AddPathOption(*preview, "--package", o->package, "Package (.utx) to take the font from");
    CLI::Option* font = preview->add_option("--font", o->font, "Name of the font in the package");
    CLI::Option* dpi = AddDpiOption(*preview, o->dpi);
    // There are two sources, a list with a slot or a package with a font. Each pair is bound in
    // both directions, and excluding the package from the list is enough to keep the pairs apart:
    // --slot with --package would need --list, which --package forbids.
    list->needs(slot);
    slot->needs(list);
    package->needs(font);
    font->needs(package);
    list->excludes(package);
    // The resolution may only be given along with a list. The default of 96 does not count as
    // given, so --package works as long as --dpi is not typed.
    dpi->needs(list);
    preview->add_option("--text", o->text,
                        "Text (UTF-8); \\n starts a new line (its own DrawText, one line lower), \\\\ is a backslash")
        ->required();
    preview->add_flag("--windows-1252-text", o->windows1252Text,
                      "Draw the text as the original release read a Windows-1252 .int file: each character's "
                      "Windows-1252 byte is its code (\"?\" for a character the code page lacks). Without it each "
                      "character's code is its code point, as the 469 release holds typed text and UTF-8/UTF-16 files");
    // default_str only sets what the help shows. The value used when --style is absent is the one
    // PreviewOptions starts with, so the two must agree; --renderer works in the same way.
    preview->add_option("--style", o->style, "normal (masked), translucent or modulated")
        ->check(CLI::IsMember({"normal", "translucent", "modulated"}))
        ->default_str("normal");
    preview->add_option("--renderer", o->renderer,
                        "Whose translucent blend: classic (software, OpenGL with ShaderAlphaHUD off) or 469-opengl "
                        "(the 469 OpenGL renderer's default settings)")
        ->check(CLI::IsMember({"classic", "469-opengl"}))
        ->default_str("classic");
    // The text colour must be three numbers, while the background below may also name a picture.
    // That is the difference between the two validator calls.
    preview->add_option("--color", o->color, "DrawColor R,G,B (default: the canvas's 127,127,127)")
        ->check(ColorValidator(false));
    preview->add_option("--background", o->background, "Background colour R,G,B or a PNG picture (default 0,0,0)")
        ->check(ColorValidator(true));
    preview->add_option("--space-x", o->spaceX, "Canvas SpaceX: pixels added after every character")
        ->check(CLI::Range(-1000, 1000));
    preview->add_option("--space-y", o->spaceY, "Canvas SpaceY: pixels added to every line's height")
        ->check(CLI::Range(-1000, 1000));
    // The clip width is also the width of the picture, so it is bounded by the largest picture
    // side.
    preview->add_option("--clip-width", o->clipWidth, "Width to wrap and centre in, and of the picture")
        ->check(CLI::Range(1, kMaxPictureSide));
    preview->add_flag("--center", o->center, "Centre each line in the clip width");
    preview->add_option("--scale", o->scale, "Enlarge the picture K times without smoothing, 1..16")
        ->check(CLI::Range(1, 16));
    preview->add_flag("--json", o->json,
                      "Print the sizes as JSON, the text's width with and without SpaceX (as TextSize reports it), and "
                      "the codes the font has no character for (they draw nothing)");
    AddPathOption(*preview, "--out", o->out, "PNG file to write")->required();
    preview->footer("A text of several lines is drawn as a HUD draws it: each line with its own DrawText, the pen one "
                    "line height (the line's tallest character plus --space-y) lower. One DrawText in the game draws "
                    "nothing after a line break.");
    // Needs and excludes cannot say that one of the two sources must be present, so the callback
    // tests it. ValidationError is a parse error, thrown while app.parse is still running, so it
    // ends as a usage error with exit 2 like those CLI11 finds itself.
    preview->callback([o, list, package] {
        if (list->count() == 0 && package->count() == 0)
            throw CLI::ValidationError("preview needs --list FILE --slot N or --package PKG --font NAME");
        RunPreview(*o, list->count() > 0);
    });
}

/// family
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
    // No numeric range is set here because the value may be a word such as 469-hud as well as a
    // list of numbers.
    family->add_option("--sizes", f->sizes,
                       "Sizes in points, one slot each, in slot order (12,16,24,32), or 469-hud: the sizes the 469 "
                       "release's HUD asks for at screen widths 1280, 1920, 2560 and 3840 (469-hud:SCALE with its "
                       "scaling option)")
        ->required();
    family->add_flag("--replace", f->replace, "Overwrite filled slots among the family's (else they are refused)");
    // The layout values of a family are where Fit starts from, not promises about the result.
    family->add_option("--offset", f->layout.offset, "Vertical offset, -100..100 (Fit may change it)")
        ->check(CLI::Range(kOffsetRange.min, kOffsetRange.max));
    family->add_option("--space", f->layout.space, "Space after each glyph, -100..100")
        ->check(CLI::Range(kSpacingRange.min, kSpacingRange.max));
    const std::vector<int> pageSizes(std::begin(kPageSizes), std::end(kPageSizes));
    family->add_option("--width", f->layout.width, "Page width before Fit: 32, 64, 128 or 256 (also 512, 1024, 2048 in a .qfl list)")->check(CLI::IsMember(pageSizes));
    family->add_option("--height", f->layout.height, "Page height before Fit: 32, 64, 128 or 256 (also 512, 1024, 2048 in a .qfl list)")
        ->check(CLI::IsMember(pageSizes));
    family->add_option("--line", f->layout.line, "Line step before Fit, 16..128 (16..256 in a .qfl list)")
        ->check(CLI::Range(kWideLineStepRange.min, kWideLineStepRange.max));
    family->add_option("--per-page", f->perPage,
                       "Characters per page before Fit, 1..256; Fit may choose others (.qfl lists only)")
        ->check(CLI::Range(kMinPerPage, kMaxPerPage));
    family->add_option("--max-page", f->largestPage,
                       "Largest page side Fit may choose: 256, 512, 1024 or 2048 (default: 2048 in a .qfl list, 256 "
                       "in a .utfl list)")
        ->check(CLI::IsMember({256, 512, 1024, 2048}));
    AddLookOptions(*family, f->look, " (.qfl lists only)");
    family->add_option("--characters", f->characters,
                       "Characters: cp1252, a named set (latin1, central-european, cyrillic, greek, european) or "
                       "hexadecimal ranges such as 0000-00FF,0400-04FF,20AC (.qfl lists only)");
    // An unlisted style is turned down as a usage error while parsing, before RunFamily is called.
    // The comparison is exact, so "Bold" does not pass.
    family->add_option("--style", f->style,
                       "The family's face to draw with: regular, bold, italic or \"bold italic\" (.qfl lists only)")
        ->check(CLI::IsMember({"regular", "bold", "italic", "bold italic"}));
    AddDpiOption(*family, f->dpi);
    family->callback([f] { RunFamily(*f); });
}

/// export
void AddBmFontCommands(CLI::App& app)
{
    auto o = std::make_shared<ExportOptions>();
    // export is a reserved word in C++, so this variable cannot bear its command's name as the
    // other commands' variables do.
    CLI::App* command = app.add_subcommand("export", "Write the fonts of a package as BMFont descriptors (.fnt) with 8-bit grey PNG pages");
    AddPathOption(*command, "package", o->package, "Package file (.utx)")->required();
    command->add_option("--font", o->font, "Only the font of this name or dotted path (ignoring case)");
    // There is no default variant: the caller must choose one.
    command->add_option("--format", o->format, "Descriptor variant: text, xml or binary")
        ->required()
        ->check(CLI::IsMember({"text", "xml", "binary"}));
    AddPathOption(*command, "-o,--out", o->out, "Folder to write NAME.fnt and NAME_0.png, NAME_1.png, ... into")->required();
    command->callback([o] { RunExport(*o); });
}

/// replace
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
    // Here --list names a file to write, whereas in render and preview it names the list to read.
    AddPathOption(*replace, "--list", o->list, "Also write the replacement's .qfl list, for the editor");
    replace->add_flag("--same-guid", o->sameGuid,
                      "Write a new generation of the stock package: its GUID, its generations plus one, every stock "
                      "object at its index (servers accept it without a download)");
    replace->add_option("--space", o->space, "Space after each glyph, -100..100")
        ->check(CLI::Range(kSpacingRange.min, kSpacingRange.max));
    // The note is empty because these options carry no limit to .qfl lists in this command; what
    // is written is a package.
    AddLookOptions(*replace, o->look, "");
    replace->add_option("--fallback", o->fallbacks, "Fallback faces, in order, separated by commas");
    AddDpiOption(*replace, o->dpi);
    replace->callback([o] { RunReplace(*o); });
}

/// "faces, render, set, ...": every command, in the order of --help.
std::string CommandNames(CLI::App& app)
{
    std::string names;
    // The filter again selects all defined commands, not only the one typed, so the line is
    // complete even when the command was wrong.
    for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
        names += (names.empty() ? "" : ", ") + command->get_name();
    return names;
}

/// True for a word that CLI11 reads as an option name ("-x", "--name", "--name=value"), not a value
/// such as "-5".
bool LooksLikeOption(const std::string& word)
{
    // A lone "-" is too short to be an option, "-5" is a number, and "-o" or "--size" is an
    // option. The cast is needed because isdigit is undefined for negative char values, which
    // bytes of non-ASCII text can have.
    return word.size() > 1 && word[0] == '-' && !std::isdigit(static_cast<unsigned char>(word[1]));
}

/// The one line a usage error prints. A word CLI11 could not place is named: an unknown command,
/// or the first unknown option of the command given; either way the commands are listed.
std::string UsageError(CLI::App& app, const CLI::ParseError& e)
{
    const std::string commands = ". Commands: " + CommandNames(app) + " (\"quillstone-cli COMMAND --help\" for its options)";
    // Without a filter this gives the commands CLI11 recognised on the line. An empty result means
    // that the first word was wrong or that no command was typed.
    const std::vector<CLI::App*> given = app.get_subcommands();
    if (given.empty()) {
        // With no words left over, nothing can be named, so CLI11's own message is used. Otherwise
        // "rendr" gives "rendr" is not a command, and "--foo" is reported as not an option.
        const std::vector<std::string> left = app.remaining();
        if (left.empty())
            return e.what() + commands;
        const std::string& word = left.front();
        return "\"" + word + (LooksLikeOption(word) ? "\" is not an option" : "\" is not a command") + commands;
    }
    // Only words shaped like options are named here. The value is cut off at the equals sign, so
    // --sise=12 is reported as "--sise"; with no equals sign the whole word is kept.
    for (const std::string& word : given.front()->remaining()) {
        if (LooksLikeOption(word))
            return "\"" + word.substr(0, word.find('=')) + "\" is not an option of " + given.front()->get_name() +
                   commands;
    }
    for (const std::string& word : app.remaining()) {  // given before the command
        if (LooksLikeOption(word))
            return "\"" + word.substr(0, word.find('=')) + "\" is not an option" + commands;
    }
    // What remains are errors such as a missing required option or a value out of range. CLI11's
    // message already names the culprit, so the command list is left out.
    return e.what();
}

}  // namespace

// Builds the commands, parses, and maps each way of ending to an exit code: 0 for success, help
// and version, 1 for a failure, 2 for a usage error or a refused value, and the code an ExitStatus
// carries.
int RunCommandLine(int argc, char** argv)
{
    CLI::App app{"Quillstone: bitmap fonts for Unreal Tournament from installed TrueType faces", "quillstone-cli"};
    // Exactly one command must be given; none at all is a parse error.
    app.require_subcommand(1, 1);
    app.set_version_flag("--version", "quillstone-cli 0.1.0");
    AddFaceCommands(app);
    AddPackageCommands(app);
    AddCheckCommands(app);
    AddFamilyCommand(app);
    AddPreviewCommand(app);
    AddBmFontCommands(app);
    AddReplaceCommand(app);
    // This must follow all the Add calls, since it only reaches options that already exist. A
    // command added below it would accept text that is not UTF-8.
    RequireUtf8Text(app);
    try {
        // The chosen command runs inside this call, because CLI11 invokes its callback once
        // parsing has succeeded. Exceptions thrown by the commands' work therefore arrive at the
        // handlers below, along with the parse errors.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests are thrown as kinds of ParseError, so their handlers must
        // stand before the general one, which would report them as usage errors. app.exit prints
        // the requested text and returns 0.
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "quillstone-cli: " << UsageError(app, e) << '\n';
        // All usage errors share exit code 2; the separate codes CLI11 gives its error types are
        // not passed on.
        return 2;
    } catch (const ExitStatus& e) {
        // ExitStatus is not derived from std::exception, so the handlers further down would not
        // catch it. It prints nothing, as the command has already said what it had to.
        return e.code;
    } catch (const Refusal& e) {
        // Refusal derives from Failure and must be caught first; after it, the same exception
        // would end with exit 1 instead of 2.
        std::cerr << "quillstone-cli: " << e.what() << '\n';
        return 2;
    } catch (const Failure& e) {
        std::cerr << "quillstone-cli: " << e.what() << '\n';
        return 1;
    } catch (const std::filesystem::filesystem_error& e) {
        // A file-system call no command expected to fail: the path and the reason, in a sentence.
        std::cerr << "quillstone-cli: Cannot use \"" << qs::DisplayPath(e.path1()) << "\": "
                  << e.code().message() << '\n';
        return 1;
    } catch (const std::exception& e) {
        // The last resort for other standard exceptions, such as a failed allocation. Without it
        // they would leave this function instead of becoming an error line and an exit code.
        std::cerr << "quillstone-cli: " << e.what() << '\n';
        return 1;
    }
    // Reached when the command's callback returned normally. A command reports any other outcome
    // by throwing.
    return 0;
}

}  // namespace qs::cli
