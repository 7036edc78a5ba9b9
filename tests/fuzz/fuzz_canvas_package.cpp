// Any bytes as a package whose fonts are drawn as the game's canvas draws them: what `preview
// --package` does with a file from anywhere. Rectangles may point anywhere on or off their
// textures, counts and palettes may be odd; drawing must stay inside the picture and the pages.

#include "canvas/CanvasFont.h"
#include "canvas/CanvasText.h"
#include "canvas/RgbImage.h"
#include "package/PackageReader.h"
#include "slots/CharacterSet.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const qs::PackageReadResult r = qs::ReadPackage(std::span<const std::uint8_t>(data, size));
    // Every code once, a line break and spaces, so lookups, wrapping and every glyph are exercised.
    static const std::string text = [] {
        std::string t;
        for (int c = 0; c < 256; ++c)
            t += static_cast<char>(c);
        return t + "\n  wrap me please  \n";
    }();
    // For a remapped font (text taken as UTF-8): codes past 255 through its map, Cyrillic, Greek,
    // Latin Extended-A and codes far past any font's pages.
    static const std::string wide = [] {
        std::string t;
        for (qs::CharCode c : {0x0100u, 0x017Fu, 0x0391u, 0x03C9u, 0x0401u, 0x0416u, 0x044Fu, 0x2014u, 0x20ACu, 0xFFFFu})
            qs::AppendUtf8(t, c);
        return t;
    }();
    qs::RgbImage picture(96, 48, {10, 20, 30});
    int round = 0;
    for (const qs::FontObject& font : r.package.fonts) {
        const qs::CanvasFont canvasFont = qs::CanvasFontOf(r.package, font);
        qs::CanvasTextOptions options;
        options.style = static_cast<qs::CanvasStyle>(round % 3);
        options.renderer = (round / 3) % 2 == 0 ? qs::CanvasRenderer::Classic : qs::CanvasRenderer::OpenGL469;
        options.spaceX = round % 5 - 2;
        options.spaceY = round % 3 - 1;
        options.clipWidth = round % 2 == 0 ? 0 : 80;
        options.center = round % 4 == 1;
        options.scale = 1 + round % 2;
        (void)qs::MeasureCanvasText(canvasFont, text, options);
        (void)qs::DrawCanvasText(picture.Ref(), canvasFont, text, options);
        if (canvasFont.isRemapped)
            (void)qs::DrawCanvasText(picture.Ref(), canvasFont, wide, options);
        ++round;
    }
    return 0;
}
