/*
 * Renders slots with real faces and packs them: SaveRenderedPackage hands SavePackage a callback
 * that draws one slot into a shared atlas, and CyrillicPair supplies a table to use with it.
 */
#include "support/RenderedPackage.h"

#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"
#include "glyphs/GlyphRenderer.h"
#include "slots/CharacterSet.h"
#include "slots/SlotRules.h"

#include <memory>

namespace qs::test {

SaveStatus SaveRenderedPackage(const SlotTable& table, const std::filesystem::path& target, const PackageClock& clock,
                               const std::function<std::uint32_t()>& random32)
{
    FaceLibrary faces;
    auto atlas = std::make_unique<GlyphAtlas>();
    // Each call draws into the same atlas, whose font SavePackage also receives, and returns the
    // page size; an unfilled or out-of-range slot draws nothing and gives empty bits.
    const auto select = [&](int k) -> TextureBits {
        if (k < 1 || k > SlotTable::kSlotCount || !table.Slot(k).Filled())
            return {};
        const SlotOptions& options = table.Options(k);
        RenderGlyphPages(atlas->font, table.Slot(k), *faces.FontForSlot(table.Slot(k), 96, options), options);
        // Index plus 5 is the base-2 logarithm of the side: 256 has index 3, giving 8.
        return {SizeIndex(table.Slot(k).PageWidth()) + 5, SizeIndex(table.Slot(k).PageHeight()) + 5};
    };
    return SavePackage(target, table, 0, atlas->font, select, clock, random32);
}

SlotTable CyrillicPair()
{
    SlotTable table;
    for (int k = 1; k <= 2; ++k) {
        FontSlot& s = table.Slot(k);
        s.SetName(k == 1 ? "Latin" : "HudRu");
        s.SetFaceName("DejaVu Sans");
        s.SetPointSize(18);
        s.SetSpacing(1);
        s.SetPageWidth(256);
        s.SetPageHeight(256);
        s.SetLineStep(24);
    }
    table.Options(2).characters = *ParseCharacterSet("cyrillic").set;
    return table;
}

}  // namespace qs::test
