#pragma once
// A stand-in for the game's UWindowFonts package, made by the program itself: fonts named as the
// game's (Tahoma10, Tahoma20, Tahoma30, TahomaB10, TahomaB20: regular and bold), and one remapped
// font (Tahoma12, the "european" characters), so the tests need no file of the game.

#include "check/Fit.h"
#include "glyphs/FaceLibrary.h"
#include "slots/FontSlots.h"
#include "slots/SlotRules.h"
#include "support/RenderedPackage.h"

#include <filesystem>
#include <string>

namespace qs::test {

/// The stand-in's slots: Liberation Sans (regular, or bold for TahomaB*), each fitted as Fit fits it
/// in a .qfl list.
inline SlotTable StandInStockList()
{
    struct Font {
        const char* name;
        int size;
        FaceStyle style;
        const char* characters;
    };
    // The sizes leave the smallest fonts a line a little taller than the face asked for needs at
    // 10 points (a list's least size) with the Cyrillic and Central European letters added.
    const Font fonts[] = {
        {"Tahoma10", 12, FaceStyle::Regular, "cp1252"}, {"Tahoma20", 20, FaceStyle::Regular, "cp1252"},
        {"Tahoma30", 30, FaceStyle::Regular, "cp1252"}, {"TahomaB10", 12, FaceStyle::Bold, "cp1252"},
        {"TahomaB20", 20, FaceStyle::Bold, "cp1252"},   {"Tahoma12", 14, FaceStyle::Regular, "european"},
    };
    FaceLibrary faces;
    SlotTable table;
    int k = 1;
    for (const Font& f : fonts) {
        FontSlot& slot = table.Slot(k);
        SlotOptions& options = table.Options(k);
        SetInitialValues(slot);
        slot.SetName(f.name);
        slot.SetFaceName("Liberation Sans");
        slot.SetPointSize(f.size);
        slot.SetSpacing(1);
        options.style = f.style;
        options.characters = *ParseCharacterSet(f.characters).set;
        const FitResult fit = FitSlot(slot, faces, 96, options, PerPageFit::Any, FontListFormat::Qfl);
        if (fit.fits) {
            slot = WithFit(slot, fit.settings);
            options = WithFit(options, fit.settings);
        }
        ++k;
    }
    return table;
}

/// Writes the stand-in package to `target` (name it UWindowFonts.utx) with a fixed GUID.
inline SaveStatus SaveStandInStock(const std::filesystem::path& target)
{
    std::uint32_t next = 0x5EED;
    return SaveRenderedPackage(StandInStockList(), target, [] { return 46000.25; }, [&next] { return next++; });
}

}  // namespace qs::test
