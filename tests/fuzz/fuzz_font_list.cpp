// Any bytes as a font list, named .utfl and named .qfl: load them, show every row, select every slot
// the way the editor does, render it with real faces and its options and check it; then walk and
// check the raw stored values with a stand-in rasteriser, so that settings no control gives (any
// size, spacing, page size or line step) are drawn and checked too. Slots whose pages or glyph
// count go past kMostDrawn are not drawn, so that each input takes little time; reading and the
// write-read property of every list are fuzz_font_list_read's.

#include "check/SlotCheck.h"
#include "glyphs/CodePage.h"
#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"
#include "slots/FontListFile.h"
#include "slots/SlotRules.h"
#include "support/StandInRaster.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

struct World {
    qs::FaceLibrary faces;
    std::vector<std::string> list = faces.FaceList();
    std::unique_ptr<qs::GlyphAtlas> atlas = std::make_unique<qs::GlyphAtlas>();
    qs::GameFont* font = &atlas->font;
    qs::GrayBitmap& preview = atlas->preview;
    std::string stem = "/tmp/quillstone-fuzz-" + std::to_string(::getpid());
    std::string utfl = stem + ".utfl";
    std::string qfl = stem + ".qfl";
    ~World()
    {
        for (const std::string* p : {&utfl, &qfl})
            std::remove(p->c_str());
    }
};

void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

// The largest slot drawn: page sides and glyph count (the walk's time grows with both).
constexpr std::int32_t kMostDrawnSide = 512;
constexpr int kMostDrawnGlyphs = 2048;

bool Drawn(const qs::FontSlot& slot, const qs::SlotOptions& options)
{
    return slot.PageWidth() <= kMostDrawnSide && slot.PageHeight() <= kMostDrawnSide &&
           options.GlyphCount() <= kMostDrawnGlyphs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static World w;
    WriteInput(w.utfl, data, size);
    WriteInput(w.qfl, data, size);
    qs::SlotTable asUtfl, asQfl;
    const bool utflRead = qs::LoadAnyFontList(w.utfl, asUtfl).ok;
    const bool qflRead = qs::LoadAnyFontList(w.qfl, asQfl).ok;
    if (!utflRead && !qflRead)
        return 0;
    const qs::SlotTable& table = qflRead ? asQfl : asUtfl;

    int viewW = qs::kInitialPageSize, viewH = qs::kInitialPageSize;
    for (int k = 1; k <= qs::SlotTable::kSlotCount; ++k) {
        const qs::FontSlot& stored = table.Slot(k);
        for (const std::string& cell : qs::RowForm(stored))
            (void)qs::Cp1252ToUtf8(cell);
        if (!stored.Filled())
            continue;
        const std::string listed = qs::FindListedFace(w.list, qs::Cp1252ToUtf8(stored.FaceName()));
        const qs::SlotOptions& options = table.Options(k);
        if (!Drawn(stored, options))
            continue;
        const qs::FontSlot s =
            qs::SlotAsDrawn(stored, listed.empty() ? stored.FaceName() : qs::Utf8ToCp1252(listed), viewW, viewH);
        viewW = s.PageWidth();
        viewH = s.PageHeight();
        auto raster = w.faces.FontForSlot(s, 96, options);
        qs::RenderGlyphPages(*w.font, s, *raster, options);
        w.preview.Resize(s.PageWidth(), s.PageHeight());
        qs::DrawGlyphPage(w.preview, k % options.PageCount(), s, *raster, options);
        (void)qs::CheckSlot(s, *raster);
        (void)qs::CheckDuplicateNames(table, k);
    }

    // The raw values, with widths taken from the input.
    qs::test::StandInRaster stand(0);
    for (std::size_t i = 0; i < 256; ++i)
        stand.widths[i] = size > 0 ? static_cast<std::int8_t>(data[i % size]) * 7 : 0;
    for (int k = 1; k <= qs::SlotTable::kSlotCount; k += 7) {
        if (!Drawn(table.Slot(k), {}))
            continue;
        qs::RenderGlyphPages(*w.font, table.Slot(k), stand);
        qs::GrayBitmap target(64, 64);
        qs::DrawGlyphPage(target, k % 4, table.Slot(k), stand);
        (void)qs::CheckSlot(table.Slot(k), stand);
    }
    return 0;
}
