// quillstone-cli faces, quillstone-cli render

#include "CliSupport.h"
#include "Commands.h"

#include "glyphs/CodePage.h"
#include "io/Png.h"
#include "slots/FontListFile.h"
#include "slots/SlotRules.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

namespace qs::cli {

namespace fs = std::filesystem;

namespace {

}  // namespace

void RunFaces()
{
    FaceLibrary faces;
    for (const std::string& name : faces.FaceList())
        std::cout << name << '\n';
}

// Both branches only prepare `slot` and `options`; everything after them is shared. The pages are
// rendered in memory first, and the file names are checked next, so a failure in either step
// leaves no folder or file behind.
void RunRender(const RenderOptions& o, bool fromList)
{
    FaceLibrary faces;
    FontSlot slot;
    SlotOptions options;
    if (fromList) {
        const SlotTable table = LoadListFile(o.list);
        RequireFilledSlot(table, o.slot, o.list);
        // The options are copied out because `table` ends with this block while the rendering
        // below still needs them.
        options = table.Options(o.slot);
        slot = SlotForRendering(table.Slot(o.slot), faces, "slot " + std::to_string(o.slot), options,
                                FontListFormatOf(o.list));
    } else {
        slot.SetName(kInitialSlotName);
        // The slot holds its face name as Windows-1252, while the library is asked below with the
        // UTF-8 text as given.
        slot.SetFaceName(Utf8ToCp1252(o.face));
        slot.SetPointSize(o.size);
        slot.SetOffset(o.offset);
        slot.SetSpacing(o.space);
        slot.SetPageWidth(o.width);
        slot.SetPageHeight(o.height);
        slot.SetLineStep(o.line);
        const FaceMatch m = faces.Match(o.face);
        // Only a warning: the slot keeps the face name that was asked for, and the exit code is
        // not affected.
        if (m.substituted)
            Warn("face \"" + o.face + "\" is not installed; \"" + m.family + "\" draws instead");
    }

    auto atlas = std::make_unique<GlyphAtlas>();
    // A reference into `atlas`, so it shows the pages once RenderSlotPages has filled them; read
    // the page count only after that call.
    const GameFont& font = atlas->font;
    RenderSlotPages(atlas->font, slot, faces, o.dpi, options);

    const fs::path dir = o.out;
    const int pages = font.pageCount;
    const auto pageFile = [&dir](int p) { return dir / ("page" + std::to_string(p) + ".png"); };
    const fs::path glyphs = dir / "glyphs.txt";
    // No file is made before every name is known not to be the list read.
    RefuseToOverwriteInput(dir, {o.list});
    RefuseToOverwriteInput(glyphs, {o.list});
    for (int p = 0; p < pages; ++p)
        RefuseToOverwriteInput(pageFile(p), {o.list});
    // The result of create_directories is not the test: a folder that already exists is fine, so
    // what counts is whether `dir` is a folder afterwards. `ec` only adds the reason to the
    // message.
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (std::error_code probe; !fs::is_directory(dir, probe))
        throw Failure("Cannot create folder \"" + Utf8OfPath(dir) + "\"" + (ec ? ". " + ec.message() : std::string()));
    for (int p = 0; p < pages; ++p) {
        const GrayBitmap& bm = font.pages[static_cast<std::size_t>(p)].bitmap;
        const std::string err = WriteGrayPng(pageFile(p), bm.Width(), bm.Height(), bm.Pixels().data());
        if (!err.empty())
            throw Failure(err);
    }
    // One line per code: the code, its page and its place on the page, and its rectangle.
    const int perPage = font.CharactersPerPage();
    std::ofstream txt(glyphs);
    // All 256 codes are listed, whichever characters the slot draws. With 64 characters per page,
    // code 65 is on page 1 (65 / 64) at place 1 (65 % 64). The pages must therefore reach index
    // 255 / perPage.
    for (int code = 0; code < 256; ++code) {
        const int p = code / perPage;
        const int i = code % perPage;
        const GlyphRect& c = font.pages[static_cast<std::size_t>(p)].glyphs[static_cast<std::size_t>(i)];
        txt << code << ' ' << p << ' ' << i << ' ' << c.x << ' ' << c.y << ' ' << c.width << ' ' << c.height << '\n';
    }
    // Closing flushes the buffer, so a write that fails only then still sets the stream's state
    // for the test below.
    txt.close();
    if (!txt)
        throw Failure("Cannot write \"" + Utf8OfPath(glyphs) + "\"");
    // Pages count from 0, so four pages read "page0.png .. page3.png".
    const std::string written = pages == 1 ? "page0.png" : "page0.png .. page" + std::to_string(pages - 1) + ".png";
    std::cout << "Wrote " << written << " and glyphs.txt to " << Utf8OfPath(fs::absolute(dir).lexically_normal())
              << '\n';
}
}  // namespace qs::cli
