/*
 * Carries a font list through a command. Loading and saving turn a failed status into a thrown
 * Failure and lesser losses into warnings, while separate checks stop an empty slot, a setting a
 * .utfl list cannot hold, or an output that is also an input. For drawing, SlotForRendering
 * settles the face and the sizes, and the slot it returns is what RenderSlotPages is meant to
 * draw. The other functions lay given options over stored values or shape text for file names,
 * messages and JSON. Nothing is remembered between calls, so each command must make its refusing
 * checks before it writes.
 */
#include "CliSupport.h"
#include "Commands.h"

#include "canvas/CanvasFont.h"
#include "glyphs/CodePage.h"
#include "io/SafeSave.h"
#include "io/Utf8Path.h"
#include "slots/SlotRules.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <set>

namespace qs::cli {

void Warn(const std::string& text)
{
    std::cerr << "quillstone-cli: warning: " << text << '\n';
}

SlotTable LoadListFile(const std::filesystem::path& path)
{
    SlotTable table;
    LoadStatus st = LoadAnyFontList(path, table);
    // The status is tested before the warnings are printed, so a list that cannot be loaded gives
    // its error line alone.
    if (!st)
        throw Failure(st.message);
    for (const std::string& line : st.warnings)
        Warn(line);
    return table;
}

void SaveListFile(const std::filesystem::path& path, const SlotTable& table)
{
    if (SaveStatus st = SaveAnyFontList(path, table); !st)
        throw Failure(st.message);
    // Losses are reported only once the save has succeeded, and they do not undo it: the file
    // stands without the options named here.
    if (FontListFormatOf(path) == FontListFormat::Utfl)
        for (const std::string& line : OptionsLostInUtfl(table, FontListFormat::Utfl))
            Warn(line);
}

void RequireFilledSlot(const SlotTable& table, int k, const std::filesystem::path& list)
{
    if (!table.Slot(k).Filled())
        throw Failure("Slot " + std::to_string(k) + " of " + DisplayPath(list) +
                      " is empty: a slot needs a name to be a font");
}

FontSlot SlotForRendering(const FontSlot& stored, FaceLibrary& faces, const std::string& what,
                          const SlotOptions& options, FontListFormat list)
{
    if (options.FromBmFont())
        return SlotAsDrawn(stored, stored.FaceName());  // its glyphs come from the BMFont, not a face
    const std::string face = SlotFaceName(stored, options);
    std::string listed = FindListedFace(faces.FaceList(), face);
    // An empty result means the face is not installed. Match only supplies the family for the
    // warning; the slot keeps the name that was asked for.
    if (listed.empty()) {
        const FaceMatch m = faces.Match(face);
        Warn(what + ": face \"" + face + "\" is not installed; \"" + m.family + "\" draws instead");
        listed = face;
    }
    for (const std::string& fallback : options.fallbacks)
        if (FindListedFace(faces.FaceList(), fallback).empty())
            Warn(what + ": fallback face \"" + fallback + "\" is not installed; \"" + faces.Match(fallback).family +
                 "\" draws instead");
    return SlotAsDrawn(stored, Utf8ToCp1252(listed), kInitialPageSize, kInitialPageSize, list);
}

void RenderSlotPages(GameFont& font, const FontSlot& slot, FaceLibrary& faces, int dpi, const SlotOptions& options)
{
    auto raster = faces.FontForSlot(slot, dpi, options);
    RenderGlyphPages(font, slot, *raster, options);
}

void RefuseWhatUtflCannotHold(const std::filesystem::path& list, const UtflCheckedSettings& settings)
{
    std::string flags;
    // All given flags are gathered before throwing, so one message names them together, separated
    // by commas.
    for (const auto& [given, flag] : settings.qflOnlyFlags)
        if (given)
            flags += (flags.empty() ? "" : ", ") + std::string(flag);
    // The extension is replaced on a copy: for fonts/hud.utfl the message suggests hud.qfl, and
    // `list` itself stays as it was.
    const std::string qfl = Utf8OfPath(std::filesystem::path(list).replace_extension(".qfl").filename());
    if (!flags.empty())
        throw Failure(flags + ": a .utfl list keeps no such settings; use a .qfl list (" + qfl + ")");
    if (settings.line && !kLineStepRange.Contains(*settings.line))
        throw Failure("--line: " + std::to_string(*settings.line) + " is above " + std::to_string(kLineStepRange.max) +
                      ", the most a .utfl list holds; a .qfl list (" + qfl + ") holds up to " +
                      std::to_string(kWideLineStepRange.max) + ", and up to the page height on pages above " +
                      std::to_string(kLargestUtflPage));
    if (settings.size && !kPointSizeRange.Contains(*settings.size))
        throw Failure("--size: " + std::to_string(*settings.size) + " is above " + std::to_string(kPointSizeRange.max) +
                      ", the most a .utfl list holds; a .qfl list (" + qfl + ") holds up to " +
                      std::to_string(kWidePointSizeRange.max));
    // A side of 256 passes and 512 is refused. Width is tested first, so it is the one reported
    // when both are too large.
    for (const auto& [flag, side] : {std::pair{"--width", settings.width}, std::pair{"--height", settings.height}})
        if (side && *side > kLargestUtflPage)
            throw Failure(std::string(flag) + ": " + std::to_string(*side) + " is above " +
                          std::to_string(kLargestUtflPage) + ", the largest page a .utfl list holds; a .qfl list (" +
                          qfl + ") holds pages up to " + std::to_string(kPageSizes[std::size(kPageSizes) - 1]));
}

void RefuseToOverwriteInput(const std::filesystem::path& output, std::initializer_list<std::filesystem::path> inputs)
{
    for (const std::filesystem::path& input : inputs)
        if (!input.empty() && SameFile(output, input))
            throw Failure("Cannot write \"" + DisplayPath(output) + "\": it is the same file as the input \"" +
                          DisplayPath(input) + "\"; nothing was written");
}

std::string LowerAscii(std::string s)
{
    // The range is tested by hand because tolower depends on the locale. Bytes of multi-byte UTF-8
    // characters fall outside A..Z and stay whole.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

namespace {

/// True for the names Windows keeps for devices (CON, NUL, COM1, ...): a file called so, whatever
/// its extension, cannot be made there.
bool IsDeviceName(std::string stem)
{
    while (!stem.empty() && stem.back() == ' ')
        stem.pop_back();
    stem = LowerAscii(stem);
    if (stem == "con" || stem == "prn" || stem == "aux" || stem == "nul")
        return true;
    // COM1 to COM9 and LPT1 to LPT9 match; "com0" and "com10" do not.
    return stem.size() == 4 && (stem.rfind("com", 0) == 0 || stem.rfind("lpt", 0) == 0) && stem[3] >= '1' &&
           stem[3] <= '9';
}

}  // namespace

std::string FileNameOf(const std::string& utf8)
{
    std::string s;
    for (unsigned char c : utf8) {
        // Bytes from 0x80 up are kept, so UTF-8 characters survive unbroken.
        const bool refused = c < 0x20 || c == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr;
        s += refused ? '_' : static_cast<char>(c);
    }
    // Only the part before the first dot is compared with the device names, so "con.big" becomes
    // "_con.big". An empty name becomes "_".
    if (s.empty() || s.front() == '.' || IsDeviceName(s.substr(0, s.find('.'))))
        s.insert(s.begin(), '_');
    return s;
}

std::string NoSuchFontMessage(const Package& package, const std::filesystem::path& packageFile, const std::string& name)
{
    std::string message = DisplayPath(packageFile) + " has no font named \"" + name + "\".";
    const std::vector<std::string> names = PackageFontNames(package);
    if (names.empty())
        return message + " It holds no fonts.";
    message += " Its fonts: ";
    for (std::size_t i = 0; i < names.size(); ++i)
        message += (i > 0 ? ", " : "") + names[i];
    return message;
}

std::string Json(const std::string& utf8)
{
    std::string s = "\"";
    for (unsigned char c : utf8) {
        switch (c) {
        case '"': s += "\\\""; break;
        case '\\': s += "\\\\"; break;
        case '\n': s += "\\n"; break;
        case '\r': s += "\\r"; break;
        case '\t': s += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04X", c);
                s += buf;
            } else {
                s += static_cast<char>(c);
            }
        }
    }
    return s + "\"";
}

void ApplyLayoutOptions(const LayoutOptions& layout, FontSlot& slot)
{
    // Being given is what counts, not the value: an offset of 0 still replaces the stored one,
    // while an absent option leaves the slot's own.
    if (layout.offset)
        slot.SetOffset(*layout.offset);
    if (layout.space)
        slot.SetSpacing(*layout.space);
    if (layout.width)
        slot.SetPageWidth(*layout.width);
    if (layout.height)
        slot.SetPageHeight(*layout.height);
    if (layout.line)
        slot.SetLineStep(*layout.line);
}

void ApplyLookOptions(const LookOptions& look, SlotOptions& options)
{
    // The parsed result is dereferenced without a test, so the word must be one that passed the
    // IsMember check in AddLookOptions. The same holds for the overhangs below.
    if (look.edges)
        options.edges = *ParseEdges(*look.edges);
    if (look.overhangs)
        options.overhangs = *ParseOverhangs(*look.overhangs);
    if (look.outline)
        options.outline = *look.outline;
    if (look.shadow)
        options.shadow = *look.shadow;
}

}  // namespace qs::cli
