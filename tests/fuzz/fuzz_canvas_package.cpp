// Any bytes as a package whose fonts are drawn as the game's canvas draws them: what `preview
// --package` does with a file from anywhere. Rectangles may point anywhere on or off their
// textures, counts and palettes may be odd; drawing must stay inside the picture and the pages.

#include "canvas/CanvasFont.h"
#include "canvas/CanvasText.h"
#include "canvas/RgbImage.h"
#include "package/PackageReader.h"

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
        ++round;
    }
    return 0;
}
