#pragma once
// The command line's subcommands, each group adding itself to the application.

#include "slots/FontSlots.h"
#include "slots/SlotRules.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <filesystem>
#include <string>

namespace qs::cli {

/// faces, render
void AddFaceCommands(CLI::App& app);
/// set, list, build, inspect
void AddPackageCommands(CLI::App& app);
/// check, fit
void AddCheckCommands(CLI::App& app);
/// preview
void AddPreviewCommand(CLI::App& app);
/// family
void AddFamilyCommand(CLI::App& app);
/// export
void AddBmFontCommands(CLI::App& app);
/// replace
void AddReplaceCommand(CLI::App& app);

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

}  // namespace qs::cli
