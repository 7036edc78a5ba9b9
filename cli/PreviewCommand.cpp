// quillstone-cli preview: a text as the game's canvas draws it with a font, as a PNG picture.

#include "CliSupport.h"
#include "Commands.h"

#include "canvas/CanvasFont.h"
#include "canvas/CanvasText.h"
#include "glyphs/CodePage.h"
#include "io/Png.h"
#include "io/SafeSave.h"
#include "package/PackageReader.h"
#include "slots/FontListFile.h"

#include <iostream>
#include <memory>
#include <optional>
#include <utility>

namespace qs::cli {

namespace {

/// "R,G,B" with each component 0..255, or nothing when `text` is not of that form.
std::optional<RgbColor> ParseColor(const std::string& text)
{
    int c[3];
    char end = 0;
    if (std::sscanf(text.c_str(), "%d,%d,%d%c", &c[0], &c[1], &c[2], &end) != 3)
        return std::nullopt;
    for (int v : c)
        if (v < 0 || v > 255)
            return std::nullopt;
    return RgbColor{static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]), static_cast<std::uint8_t>(c[2])};
}

/// True when `text` can only have been meant as a colour: digits, commas and spaces.
bool LooksLikeColor(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789, ") == std::string::npos;
}

/// The text of --text as character codes: the two characters "\n" and a real line break each
/// start a new line (drawn as a HUD draws several lines: see DrawCanvasText), "\\" stands for
/// one backslash. The result is still UTF-8: CanvasTextFor makes it the codes the game holds.
std::string PreviewText(const std::string& utf8)
{
    std::string s;
    s.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\\' && i + 1 < utf8.size() && (utf8[i + 1] == 'n' || utf8[i + 1] == '\\')) {
            s += utf8[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            s += utf8[i];
        }
    }
    return s;
}

CanvasStyle StyleOf(const std::string& name)
{
    if (name == "translucent")
        return CanvasStyle::Translucent;
    if (name == "modulated")
        return CanvasStyle::Modulated;
    return CanvasStyle::Normal;
}

/// Where the font's pages and rectangles live while the picture is drawn.
struct FontSource {
    std::unique_ptr<GlyphAtlas> atlas;
    PackageReadResult package;
    CanvasFont font;
};

void LoadFromList(const PreviewOptions& o, FontSource& source)
{
    const SlotTable table = LoadListFile(o.list);
    RequireFilledSlot(table, o.slot, o.list);
    const FontSlot& stored = table.Slot(o.slot);
    FaceLibrary faces;
    const SlotOptions& options = table.Options(o.slot);
    const FontSlot slot = SlotForRendering(stored, faces, "slot " + std::to_string(o.slot), options, FontListFormatOf(o.list));
    source.atlas = std::make_unique<GlyphAtlas>();
    RenderSlotPages(source.atlas->font, slot, faces, o.dpi, options);
    source.font = CanvasFontOf(source.atlas->font);
}

void LoadFromPackage(const PreviewOptions& o, FontSource& source)
{
    source.package = ReadPackageFile(o.package);
    const PackageReadResult& r = source.package;
    if (!r.Ok())
        throw Failure(r.fault->offset < 0 ? r.fault->Describe() : Utf8OfPath(o.package) + ": " + r.fault->Describe());
    const FontObject* font = FindPackageFont(r.package, o.font);
    if (font == nullptr)
        throw Failure(NoSuchFontMessage(r.package, o.package, o.font));
    source.font = CanvasFontOf(r.package, *font);
}

}  // namespace

std::string ColorFault(const std::string& text, bool pictureAllowed)
{
    if (ParseColor(text) || (pictureAllowed && !LooksLikeColor(text)))
        return {};
    return "\"" + text + "\" is not a colour R,G,B (each 0..255)";
}

void RunPreview(const PreviewOptions& o, bool fromList)
{
    const std::filesystem::path backgroundPicture =
        ParseColor(o.background) ? std::filesystem::path() : PathFromUtf8(o.background);
    RefuseToOverwriteInput(o.out, {o.list, o.package, backgroundPicture});
    FontSource source;
    if (fromList)
        LoadFromList(o, source);
    else
        LoadFromPackage(o, source);

    const std::string text = CanvasTextFor(
        PreviewText(o.text), o.windows1252Text ? CanvasTextSource::Windows1252File : CanvasTextSource::Unicode);
    CanvasTextOptions opt;
    opt.style = StyleOf(o.style);
    opt.renderer = o.renderer == "469-opengl" ? CanvasRenderer::OpenGL469 : CanvasRenderer::Classic;
    opt.drawColor = *ParseColor(o.color);
    opt.spaceX = o.spaceX;
    opt.spaceY = o.spaceY;
    opt.center = o.center;
    opt.clipWidth = o.clipWidth;
    int width = o.clipWidth;
    if (o.clipWidth <= 0) {
        // No clip width: the picture is as wide as the widest line, and lines centre in that.
        width = MeasureCanvasText(source.font, text, opt).width;
        opt.clipWidth = o.center ? width : 0;
    }
    const CanvasTextSize size = MeasureCanvasText(source.font, text, opt);
    const int height = size.height;

    // A PNG cannot be empty: a text with no width or height still gets one pixel of background.
    width = std::max(width, 1);
    const int h = std::max(height, 1);
    if (static_cast<long long>(width) * o.scale > kMaxPictureSide || static_cast<long long>(h) * o.scale > kMaxPictureSide)
        throw Failure("The picture would be " + std::to_string(static_cast<long long>(width) * o.scale) + " x " +
                      std::to_string(static_cast<long long>(h) * o.scale) + " pixels; the most is " +
                      std::to_string(kMaxPictureSide) + " a side");

    RgbImage picture(width, h);
    if (const std::optional<RgbColor> color = ParseColor(o.background)) {
        FillImage(picture.Ref(), *color);
    } else {
        int bw = 0, bh = 0;
        std::vector<std::uint8_t> pixels;
        if (std::string err = ReadRgbPng(o.background, bw, bh, pixels); !err.empty())
            throw Failure(err);
        DrawImageToCover(RgbImage::Adopt(bw, bh, std::move(pixels)), picture.Ref());
    }
    DrawCanvasText(picture.Ref(), source.font, text, opt);

    const RgbImage out = EnlargeImage(picture, o.scale);
    if (std::string err = WriteRgbPng(o.out, out.Width(), out.Height(), out.Pixels().data()); !err.empty())
        throw Failure(err);
    if (o.json) {
        std::cout << "{\"file\": " << Json(DisplayPath(o.out)) << ", \"picture\": {\"width\": " << out.Width()
                  << ", \"height\": " << out.Height() << "}, \"text\": {\"width\": " << size.width
                  << ", \"text_size_width\": " << size.textSizeWidth << ", \"height\": " << size.height
                  << ", \"lines\": " << size.lines << "}, \"codes_drawing_nothing\": [";
        const std::vector<std::uint16_t> missing = MissingCanvasCodes(source.font, text);
        for (std::size_t i = 0; i < missing.size(); ++i)
            std::cout << (i > 0 ? ", " : "") << missing[i];
        std::cout << "]}\n";
        return;
    }
    std::cout << "Wrote " << DisplayPath(o.out) << ": " << out.Width() << " x " << out.Height() << " pixels\n";
}
}  // namespace qs::cli
