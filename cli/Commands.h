#pragma once
// The command line's commands: what each takes (filled in by the command line, CommandLine.cpp) and
// the function that does its work. A command that cannot do its work throws Failure (CliSupport.h).

#include "slots/FontSlots.h"
#include "slots/SlotOptions.h"
#include "slots/SlotRules.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qs::cli {

/// How the glyphs of a slot look, as `set`, `family` and `replace` take it: each value when given.
struct LookOptions {
    std::optional<std::string> edges, overhangs;
    std::optional<int> outline, shadow;
};

/// Sets in `options` what `look` gives.
void ApplyLookOptions(const LookOptions& look, SlotOptions& options);

/// A slot's offset, space, pages and line step, as `set` and `family` take them: each value when
/// given.
struct LayoutOptions {
    std::optional<int> offset, space, width, height, line;
};

/// Sets in `slot` what `layout` gives.
void ApplyLayoutOptions(const LayoutOptions& layout, FontSlot& slot);

// ---------------------------------------------------------------------------------------------
// faces, render

void RunFaces();

struct RenderOptions {
    std::filesystem::path list;
    int slot = 0;
    std::string face = kFallbackFace;
    int size = kInitialPointSize;
    int offset = kInitialOffset;
    int space = kInitialSpacing;
    int width = kInitialPageSize;
    int height = kInitialPageSize;
    int line = kInitialLineStep;
    std::filesystem::path out;
    int dpi = 96;
};

/// Renders the pages of the slot `o` names (`fromList`: slot o.slot of o.list, else the slot the
/// options give).
void RunRender(const RenderOptions& o, bool fromList);

// ---------------------------------------------------------------------------------------------
// set, list, build, inspect

struct SetOptions {
    std::filesystem::path list;
    int slot = 0;
    std::optional<std::string> name, face;
    std::optional<int> size;
    LayoutOptions layout;
    std::optional<int> perPage;
    std::optional<std::string> characters, fallbacks, style;
    LookOptions look;
    std::optional<std::string> bmfont;  ///< UTF-8 path of a .fnt, as given (relative to the working folder)
};

void RunSet(const SetOptions& o);

void RunList(const std::filesystem::path& list);

struct BuildOptions {
    std::filesystem::path list;
    std::filesystem::path out;
    int dpi = 96;
};

void RunBuild(const BuildOptions& o);

struct InspectOptions {
    std::filesystem::path package;
    std::filesystem::path extract;
    bool json = false;
};

void RunInspect(const InspectOptions& o);

/// What `build` wrote.
struct BuildSummary {
    int fonts = 0;            ///< filled slots written
    std::uintmax_t bytes = 0; ///< size of the package file
};

/// The work of `build`, callable in-process: loads the font list `list`, renders every filled slot
/// as the editor's selection of it leaves it, at `dpi` (a warning on stderr names each slot whose
/// face is not installed), and writes the package `out`. Throws Failure with the one-line message.
BuildSummary BuildPackageFile(const std::filesystem::path& list, const std::filesystem::path& out, int dpi);

/// BuildPackageFile of a list already loaded: every filled slot of `table` rendered with its
/// options (its characters per page giving its pages) and written into the package `out`; `list` is
/// the kind of list the table was loaded from (a .qfl list draws sizes up to 200 and line steps up
/// to the page height).
BuildSummary BuildPackage(const SlotTable& table, const std::filesystem::path& out, int dpi,
                          FontListFormat list = FontListFormat::Utfl);

// ---------------------------------------------------------------------------------------------
// check, fit

struct CheckOptions {
    std::filesystem::path list;
    int slot = 0;  // 0: every filled slot
    bool json = false;
    int dpi = 96;
};

void RunCheck(const CheckOptions& o);

struct FitOptions {
    std::filesystem::path list;
    int slot = 0;
    int largestPage = 0;  // 0: the largest the list holds
    bool dryRun = false;
    bool json = false;
    int dpi = 96;
};

void RunFit(const FitOptions& o);

// ---------------------------------------------------------------------------------------------
// preview

/// The largest picture side `preview` writes, after --scale.
inline constexpr int kMaxPictureSide = 16384;

struct PreviewOptions {
    std::filesystem::path list;
    int slot = 0;
    std::filesystem::path package;
    std::string font;
    int dpi = 96;
    std::string text;
    std::string style = "normal";
    std::string renderer = "classic";
    std::string color = "127,127,127";
    std::string background = "0,0,0";
    int spaceX = 0;
    int spaceY = 0;
    int clipWidth = 0;
    bool center = false;
    int scale = 1;
    bool windows1252Text = false;
    bool json = false;
    std::filesystem::path out;
};

/// Why `text` is no colour "R,G,B" (each 0..255), or "" when it is one. With `pictureAllowed`, text
/// that does not look like a colour (anything but digits, commas and spaces) is taken as a picture's
/// name, and is no fault either.
std::string ColorFault(const std::string& text, bool pictureAllowed);

/// Draws o.text with the font `o` names (`fromList`: slot o.slot of o.list, else o.font of
/// o.package).
void RunPreview(const PreviewOptions& o, bool fromList);

// ---------------------------------------------------------------------------------------------
// family

struct FamilyOptions {
    std::filesystem::path list;
    int firstSlot = 0;
    std::string face, pattern, sizes;
    bool replace = false;
    int dpi = 96;
    // The slot options of `set`, given to every slot of the family.
    LayoutOptions layout;
    std::optional<int> perPage;
    std::optional<std::string> characters, style;
    LookOptions look;
    int largestPage = 0;  // 0: the largest the list holds
};

void RunFamily(const FamilyOptions& o);

// ---------------------------------------------------------------------------------------------
// export

struct ExportOptions {
    std::filesystem::path package;
    std::string font;
    std::string format;
    std::filesystem::path out;
};

void RunExport(const ExportOptions& o);

// ---------------------------------------------------------------------------------------------
// replace

struct ReplaceOptions {
    std::filesystem::path stock;
    std::filesystem::path out;
    std::filesystem::path list;
    std::vector<std::string> faces;
    std::optional<std::string> characters;
    bool sameGuid = false;
    int dpi = 96;
    // The look of `set`, given to every slot.
    std::optional<int> space;
    std::optional<std::string> fallbacks;
    LookOptions look;
};

void RunReplace(const ReplaceOptions& o);

}  // namespace qs::cli
