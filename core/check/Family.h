#pragma once
// A family: one face at several sizes in consecutive slots, each named from a pattern and fitted as
// Fit fits a slot. The command line's `family` and the editor's "Family..." both fill the slots
// through FillFamily; this file also gives the sizes the 469 release's HUD asks for.

#include "check/Fit.h"
#include "glyphs/FaceLibrary.h"
#include "slots/FontListFile.h"
#include "slots/FontSlots.h"
#include "slots/SlotOptions.h"
#include "slots/SlotRules.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

/// A family that cannot be filled as asked; what() is one sentence that names the slot, size or
/// name at fault. Nothing has been changed when it is thrown.
struct FamilyRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The sizes, in points, a slot of a list in `format` may have (the size spinner's range for it).
SpinRange PointSizeRange(FontListFormat format);

// ---------------------------------------------------------------------------------------------
// The 469 release's HUD sizes

/// The screen widths the 469 HUD's sizes are listed for.
inline constexpr std::array<int, 4> kHudScreenWidths{1280, 1920, 2560, 3840};
/// How many sizes the HUD's font selector picks from (its font indexes 0..6, smallest first).
inline constexpr int kHudFontCount = 7;
/// The selector's divisor of the screen width for each font index.
inline constexpr std::array<double, kHudFontCount> kHudFontDivisors{160, 128, 100, 80, 60, 50, 40};
/// The selector clamps its ideal size to this range.
inline constexpr double kHudSmallestIdeal = 6;
inline constexpr double kHudLargestIdeal = 100;

/// The ideal size the 469 HUD asks for font index `index` (0..6) on a screen `width` pixels wide,
/// with its scaling option `scale` (1 unless the player changes it): (width + (6 - index) x 32) /
/// divisor x scale, clamped to 6..100. Unrounded, as the HUD keeps it. The HUD takes this number as a
/// font height in screen pixels (it asks for a font of that size without the desktop's DPI scaling).
double HudIdealSize(int index, double width, double scale = 1.0);

/// The seven ideal sizes at `width`, each rounded to the nearest whole number (halves away from 0).
std::array<std::int32_t, kHudFontCount> HudSizesAt(int width, double scale = 1.0);

/// The sizes of `--sizes 469-hud`: HudSizesAt every width of kHudScreenWidths, a size below
/// range.min raised to it (the smallest font the list can hold serves those), then sorted and
/// each kept once. Sizes above range.max are kept (the caller refuses them with its range).
std::vector<std::int32_t> HudFamilySizes(SpinRange range, double scale = 1.0);

/// The sizes of `text`: "12,16,24,32" (whole numbers in the order given, a repeated one kept: its
/// name would repeat, which FillFamily refuses), or "469-hud" (HudFamilySizes with `range`), or
/// "469-hud:SCALE" with the HUD's scaling option SCALE (0.25..4). Throws FamilyRefused for anything
/// else or an empty list. Sizes are not checked against `range` here.
std::vector<std::int32_t> ParseFamilySizes(std::string_view text, SpinRange range);

/// `pattern` with every "{size}" replaced by `size` in decimal (UTF-8 in, UTF-8 out).
std::string FamilyName(std::string_view pattern, std::int32_t size);

// ---------------------------------------------------------------------------------------------
// Filling the slots

/// What a family is made of.
struct FamilyRequest {
    int firstSlot = 1;                 ///< 1..50; the family takes firstSlot .. firstSlot + sizes - 1
    std::string face;                  ///< UTF-8, as the face list spells it (stored as SetSlotFaceName does)
    std::string pattern;               ///< UTF-8 name pattern; "{size}" stands for the size
    std::vector<std::int32_t> sizes;   ///< points, one slot each, in slot order
    FontSlot base;                     ///< the other values every slot starts from (offset, space, pages,
                                       ///< line step); name, face and size are replaced
    SlotOptions options;               ///< every slot's options (the face name in them is replaced)
    bool replace = false;              ///< filled slots in the range are overwritten, not refused
    PerPageFit perPage = PerPageFit::Own;  ///< what Fit may choose (Any where the list keeps it)
    std::int32_t largestPage = 0;      ///< the largest page side Fit may choose (FitLargestPage: 0 is
                                       ///< the largest the list holds)
};

/// One slot of a filled family.
struct FamilyMember {
    int slot = 0;
    std::int32_t size = 0;
    std::string name;            ///< UTF-8
    FitSettings fit;             ///< what Fit gave it
    std::string checkErrors; ///< the errors its check still finds with Fit's settings ("" when clean):
                                 ///< what Fit does not mend (missing characters, a name that is no
                                 ///< identifier, a side cut from a negative space)
};

/// Refuses, before any slot is fitted, a family of `request` in `table` (a list in `format`):
/// no sizes; slots past 50; a pattern without "{size}" for more than one size; a size outside
/// PointSizeRange(format); a name that is empty, not Windows-1252, holds U+0000 or is longer
/// than the game holds (63 characters); a name given twice in the family, or one a filled slot
/// outside the family (or one it overwrites) already has (compared as the game does, without
/// regard to ASCII case); a filled slot in the range without `request.replace`.
/// Throws FamilyRefused with the first of these; returns the names (UTF-8) in slot order.
std::vector<std::string> PlanFamily(const SlotTable& table, FontListFormat format, const FamilyRequest& request);

/// Fills the family of `request` into `table` (a list in `format`): PlanFamily, then every slot
/// from base with its name, face and size, fitted as FitSlot fits it with request.perPage, its
/// faces from `faces` at `dpi`. Throws FamilyRefused, leaving `table` as it was, for what PlanFamily
/// refuses and for a size at which Fit finds nothing (naming the largest size that fits). Returns
/// the members in slot order, each with the errors its check in the filled table still finds.
std::vector<FamilyMember> FillFamily(SlotTable& table, FontListFormat format, const FamilyRequest& request,
                                     FaceLibrary& faces, int dpi);

}  // namespace qs
