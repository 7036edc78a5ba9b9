// Any bytes as a font list: load them, show every row, select every slot the way the editor does,
// render it with real faces and check it; then walk and check the raw stored values with a
// stand-in rasteriser, so that settings no control gives (any size, spacing, page size or line
// step) are drawn and checked too.

#include "check/SlotCheck.h"
#include "glyphs/CodePage.h"
#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"
#include "slots/FontListFile.h"
#include "slots/SlotRules.h"
#include "support/StandInRaster.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

struct World {
    qs::FaceLibrary faces;
    std::vector<std::string> list = faces.FaceList();
    std::unique_ptr<qs::GlyphAtlas> atlas = std::make_unique<qs::GlyphAtlas>();
    qs::GameFont* font = &atlas->font;
    qs::GrayBitmap& preview = atlas->preview;
    std::string path = "/tmp/quillstone-fuzz-" + std::to_string(::getpid()) + ".utfl";
    ~World() { std::remove(path.c_str()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static World w;
    if (std::FILE* f = std::fopen(w.path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    qs::SlotTable table;
    if (!qs::LoadFontList(w.path, table))
        return 0;

    std::string previousFace = qs::kFallbackFace;
    int viewW = qs::kInitialPageSize, viewH = qs::kInitialPageSize;
    for (int k = 1; k <= qs::SlotTable::kSlotCount; ++k) {
        const qs::FontSlot& stored = table.Slot(k);
        for (const std::string& cell : qs::RowForm(stored))
            (void)qs::Cp1252ToUtf8(cell);
        if (!stored.Filled())
            continue;
        const std::string listed = qs::FindListedFace(w.list, qs::Cp1252ToUtf8(stored.FaceName()));
        const qs::FontSlot s = qs::SlotAsSelected(stored, qs::Utf8ToCp1252(listed), previousFace, viewW, viewH);
        previousFace = s.FaceName();
        viewW = s.PageWidth();
        viewH = s.PageHeight();
        auto raster = w.faces.FontForSlot(s, 96);
        qs::RenderGlyphPages(*w.font, s, *raster);
        w.preview.Resize(s.PageWidth(), s.PageHeight());
        qs::DrawGlyphPage(w.preview, k % 4, s, *raster);
        (void)qs::CheckSlot(s, *raster);
        (void)qs::CheckDuplicateNames(table, k);
    }

    // The raw values, with widths taken from the input.
    qs::test::StandInRaster stand(0);
    for (std::size_t i = 0; i < 256; ++i)
        stand.widths[i] = size > 0 ? static_cast<std::int8_t>(data[i % size]) * 7 : 0;
    for (int k = 1; k <= qs::SlotTable::kSlotCount; k += 7) {
        qs::RenderGlyphPages(*w.font, table.Slot(k), stand);
        qs::GrayBitmap target(64, 64);
        qs::DrawGlyphPage(target, k % 4, table.Slot(k), stand);
        (void)qs::CheckSlot(table.Slot(k), stand);
    }
    return 0;
}
