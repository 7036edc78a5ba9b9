#pragma once
// The command line's subcommands, each group adding itself to the application.

#include <CLI/CLI.hpp>

namespace qs::cli {

/// faces, render
void AddFaceCommands(CLI::App& app);
/// set, list, build, inspect
void AddPackageCommands(CLI::App& app);
/// check, fit
void AddCheckCommands(CLI::App& app);

}  // namespace qs::cli
