#pragma once
// Writing the package of a planned replacement: the fonts PlanReplacement made for a stock package,
// rendered as the plan drew them, as a package of their own or as a new generation of the stock one.

#include "glyphs/FaceLibrary.h"
#include "io/SafeSave.h"
#include "package/Assembly.h"
#include "package/PackageReader.h"
#include "replace/Replace.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

namespace qs {

/// How the replacement package is identified.
enum class ReplacementGuid {
    New,    ///< a package of its own with a new GUID (what the game loads by name)
    Stock,  ///< a new generation of the stock package: its GUID, its generations plus one, every stock
            ///< export at its index (SaveGeneration)
};

/// Writes the replacement `fonts` (PlanReplacement's for `stock`, the package read from
/// `stockBytes`) to `target` through SaveAtomically, each font rendered with its slot and options
/// by `faces` at `dpi`. ReplacementGuid::New writes the package of ReplacementList(fonts), its GUID
/// from `clock` and `random32`; ReplacementGuid::Stock a new generation of `stock`. `rendered`, when
/// given, is called after each font is rendered with the count rendered so far; an exception out of
/// it stops the write, leaving `target` as it was. A failure or refusal is the status's message.
SaveStatus SaveReplacement(const std::filesystem::path& target, const Package& stock,
                           std::span<const std::uint8_t> stockBytes, const std::vector<ReplacedFont>& fonts,
                           FaceLibrary& faces, int dpi, ReplacementGuid guid, const PackageClock& clock,
                           const std::function<std::uint32_t()>& random32,
                           const std::function<void(int rendered)>& rendered = {});

}  // namespace qs
