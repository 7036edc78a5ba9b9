/*
 * Renders the fonts of a planned replacement and hands them to one of two writers, chosen by the
 * guid argument. For a generation of the stock package, all fonts are rendered first and stay in
 * memory together. For a package of its own, they are rendered one at a time, when the writer asks
 * through a callback.
 */
#include "ReplacementPackage.h"

#include "glyphs/GlyphRenderer.h"
#include "package/Generation.h"
#include "slots/SlotRules.h"

#include <memory>

namespace qs {

SaveStatus SaveReplacement(const std::filesystem::path& target, const Package& stock,
                           std::span<const std::uint8_t> stockBytes, const std::vector<ReplacedFont>& fonts,
                           FaceLibrary& faces, int dpi, ReplacementGuid guid, const PackageClock& clock,
                           const std::function<std::uint32_t()>& random32,
                           const std::function<void(int rendered)>& rendered)
{
    const auto render = [&](GameFont& font, const ReplacedFont& r) {
        RenderGlyphPages(font, r.slot, *faces.FontForSlot(r.slot, dpi, r.options), r.options);
    };
    const auto bitsOf = [](const FontSlot& slot) {
        return TextureBits{SizeIndex(slot.PageWidth(), FontListFormat::Qfl) + 5,
                           SizeIndex(slot.PageHeight(), FontListFormat::Qfl) + 5};
    };
    if (guid == ReplacementGuid::Stock) {
        // Every font's pages are needed at once: the generation is laid out over the stock's objects.
        std::vector<std::unique_ptr<GlyphAtlas>> atlases;
        // Entries point at the fonts inside atlases. Each atlas is its own heap allocation, so
        // growing that vector leaves these pointers valid.
        std::vector<GenerationFont> generation;
        for (const ReplacedFont& r : fonts) {
            atlases.push_back(std::make_unique<GlyphAtlas>());
            render(atlases.back()->font, r);
            generation.push_back({r.stock.exportIndex, &atlases.back()->font, bitsOf(r.slot)});
            if (rendered)
                rendered(static_cast<int>(atlases.size()));
        }
        return SaveGeneration(target, stock, stockBytes, generation);
    }
    const SlotTable table = ReplacementList(fonts);
    // select refills this one font, which SavePackage also receives, so one slot's pages last only
    // until the next is rendered.
    auto atlas = std::make_unique<GlyphAtlas>();
    int done = 0;
    // The package's "make slot k current": font k - 1 rendered (slot 0, asked at the end, is none).
    const auto select = [&](int k) -> TextureBits {
        // With three fonts, k = 3 renders fonts[2], while 0 and 4 return an empty TextureBits
        // without rendering or counting progress.
        if (k < 1 || k > static_cast<int>(fonts.size()) || k > SlotTable::kSlotCount)
            return {};
        const ReplacedFont& r = fonts[static_cast<std::size_t>(k - 1)];
        render(atlas->font, r);
        if (rendered)
            rendered(++done);
        return bitsOf(r.slot);
    };
    return SavePackage(target, table, 0, atlas->font, select, clock, random32);
}

}  // namespace qs
