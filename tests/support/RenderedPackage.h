#pragma once
// Packages of real faces for the tests: slots rendered by the face library as the command line's
// build renders them, and the two-slot Cyrillic list several tests read back.

#include "io/SafeSave.h"
#include "package/Assembly.h"
#include "slots/FontSlots.h"

#include <cstdint>
#include <filesystem>
#include <functional>

namespace qs::test {

/// Saves every filled slot of `table` to `target`, each rendered with its options by a FaceLibrary
/// at 96 dpi, with `clock` and `random32` for the GUID.
SaveStatus SaveRenderedPackage(const SlotTable& table, const std::filesystem::path& target, const PackageClock& clock,
                               const std::function<std::uint32_t()>& random32);

/// Slot 1 "Latin" (Windows-1252) and slot 2 "HudRu" (the named set "cyrillic"), both DejaVu Sans
/// 18 with space 1, 256 x 256 pages and line step 24.
SlotTable CyrillicPair();

}  // namespace qs::test
