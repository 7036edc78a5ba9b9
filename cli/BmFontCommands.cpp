// quillstone-cli export

#include "CliSupport.h"
#include "Commands.h"

#include "bmfont/BmFontExport.h"
#include "canvas/CanvasFont.h"
#include "glyphs/CodePage.h"
#include "io/SafeSave.h"
#include "package/PackageReader.h"

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>

namespace qs::cli {

namespace fs = std::filesystem;

namespace {

// The words accepted are whatever BmFontFormatName gives for each format, so they are spelled in
// one place. The match is exact, letter case included.
BmFontFormat FormatNamed(const std::string& name)
{
    for (const BmFontFormat format : {BmFontFormat::Text, BmFontFormat::Xml, BmFontFormat::Binary})
        if (name == BmFontFormatName(format))
            return format;
    return BmFontFormat::Text;  // the option's check lets no other name through
}

/// One font to export: the font, its name (the face) and the stem of its files.
struct ExportedFont {
    // Points into the Package given to PlanExport, which must outlive the plan.
    const FontObject* font = nullptr;
    // UTF-8. Handed to ExportBmFont as the face, and put in front of messages about this font.
    std::string name;
    // The .fnt file's name without its extension.
    std::string stem;
};

/// The fonts to export with their file stems: each font's dotted path as a file name; where two
/// would share a name (compared without regard to case), each of them takes its export index
/// ("NAME#INDEX").
std::vector<ExportedFont> PlanExport(const Package& package, const std::vector<const FontObject*>& fonts)
{
    std::vector<ExportedFont> plan;
    // Counts the stems by lower-case form, so "Big" and "big" count as one name, and neither file
    // replaces the other on a disk that ignores case.
    std::map<std::string, int> uses;
    for (const FontObject* font : fonts) {
        ExportedFont e;
        e.font = font;
        e.name = Cp1252ToUtf8(package.ObjectName(font->exportIndex));
        e.stem = FileNameOf(Cp1252ToUtf8(package.ObjectPath(font->exportIndex)));
        ++uses[LowerAscii(e.stem)];
        plan.push_back(e);
    }
    // A second pass, because the first of two clashing fonts cannot know of the clash until all
    // are counted. "Big" at export 7 and "big" at export 12 become "Big#7" and "big#12". The count
    // is looked up before the suffix goes on, while the stem is still the key that was counted.
    for (ExportedFont& e : plan)
        if (uses[LowerAscii(e.stem)] > 1)
            e.stem += "#" + std::to_string(e.font->exportIndex);
    return plan;
}

// For messages: 0x41 gives 'A' in quotes, 0xE9 gives U+00E9.
std::string CharName(std::uint32_t id)
{
    if (id >= 0x20 && id < 0x7F)
        return std::string("'") + static_cast<char>(id) + "'";
    // Room for the longest case, "U+FFFFFFFF" and its terminator.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(id));
    return buffer;
}

}  // namespace

// Chooses the fonts, builds and checks each export in memory, and only then makes the folder and
// writes. A failure while writing ends the loop at that font, and the files of the fonts before it
// stay.
void RunExport(const ExportOptions& o)
{
    const PackageReadResult r = ReadPackageFile(o.package);
    if (!r.Ok())
        throw Failure(r.fault->offset < 0 ? r.fault->Describe() : Utf8OfPath(o.package) + ": " + r.fault->Describe());
    const Package& package = r.package;

    std::vector<const FontObject*> fonts;
    if (!o.font.empty()) {
        const FontObject* font = FindPackageFont(package, o.font);
        if (font == nullptr)
            throw Failure(NoSuchFontMessage(package, o.package, o.font));
        fonts.push_back(font);
    } else {
        // By reference on purpose: the address kept must be that of the package's own font, not of
        // a loop copy.
        for (const FontObject& font : package.fonts)
            fonts.push_back(&font);
        // Only an export of the whole package can get here with no fonts; a named font that is not
        // found has failed above.
        if (fonts.empty())
            throw Failure(DisplayPath(o.package) + " holds no fonts; nothing was written");
    }

    // Everything is made, and every output checked against the input, before the first file is written.
    const BmFontFormat format = FormatNamed(o.format);
    const std::vector<ExportedFont> plan = PlanExport(package, fonts);
    std::vector<BmFontExport> exports;
    RefuseToOverwriteInput(o.out, {o.package});
    for (const ExportedFont& e : plan) {
        exports.push_back(ExportBmFont(CanvasFontOf(package, *e.font), e.name, e.stem));
        const BmFontExport& made = exports.back();
        // A trial run: the bytes are dropped and only the exception counts. A font the format
        // cannot hold thus stops the command before any font is written.
        try {
            (void)BmFontBytes(made.font, format);
        } catch (const std::invalid_argument& error) {
            throw Failure(e.name + ": a " + o.format + " .fnt cannot hold this font: " + error.what() + "; nothing was written");
        }
        RefuseToOverwriteInput(o.out / PathFromUtf8(e.stem + ".fnt"), {o.package});
        for (const std::string& page : made.font.pages)
            RefuseToOverwriteInput(o.out / PathFromUtf8(page), {o.package});
    }

    std::error_code ec;
    // `ec` serves only to word the message. Success is judged by is_directory, so a folder that
    // already exists passes. The separate `probe` keeps that test from overwriting the reason held
    // in `ec`.
    fs::create_directories(o.out, ec);
    if (std::error_code probe; !fs::is_directory(o.out, probe))
        throw Failure("Cannot create folder \"" + DisplayPath(o.out) + "\"" + (ec ? ". " + ec.message() : std::string()));

    // exports[k] belongs to plan[k]: the loop above adds one export per entry, in order, or
    // throws.
    for (std::size_t k = 0; k < plan.size(); ++k) {
        const BmFontExport& made = exports[k];
        try {
            WriteBmFontExport(made, format, o.out, plan[k].stem);
        } catch (const BmFontError& error) {
            throw Failure(error.what());
        }
        const BmFont& bm = made.font;
        // A baseFrom of 0 means no character gave the base line; 0x48 prints "(under the ink of
        // 'H')".
        std::cout << plan[k].stem << ".fnt: " << bm.chars.size() << " characters on " << bm.pages.size()
                  << (bm.pages.size() == 1 ? " page" : " pages") << " of " << bm.common.scaleW << " x " << bm.common.scaleH
                  << ", lineHeight " << bm.common.lineHeight << ", base " << bm.common.base
                  << (made.baseFrom ? " (under the ink of " + CharName(made.baseFrom) + ")" : std::string(" (no letter to tell by)"))
                  << '\n';
        // Only a warning: the font's files are already written and the export goes on.
        if (made.cutRectangles > 0)
            Warn(plan[k].name + ": " + std::to_string(made.cutRectangles) +
                 (made.cutRectangles == 1 ? " rectangle lies" : " rectangles lie") +
                 " partly or wholly outside its page (the game wraps around there); cut to the page, offsets keeping "
                 "what is left in place");
    }
    std::cout << "Exported " << plan.size() << (plan.size() == 1 ? " font" : " fonts") << " to " << DisplayPath(o.out) << '\n';
}
}  // namespace qs::cli
