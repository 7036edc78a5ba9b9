#pragma once
// What the editor's window and its parts share for the life of the window: the glyph pages being
// built with the preview picture and the banner, the installed faces, and the check of the slot
// drawn last. The font list itself is the document's (FontListDocument).

#include "canvas/Banner.h"
#include "check/SlotCheck.h"
#include "glyphs/FaceLibrary.h"
#include "glyphs/GameFont.h"
#include "glyphs/GrayBitmap.h"

#include <random>
#include <string>
#include <vector>

/// What the main window's handlers share, for the life of the window.
struct EditorState {
    int currentSlot = 1;                 ///< the slot being edited, 1..50
    qs::GameFont gameFont;               ///< the four glyph pages of the slot rendered last
    qs::GrayBitmap previewPicture;       ///< the page that the preview shows
    qs::GrayPalette grayPalette;         ///< grey level i is the colour (i, i, i)
    int bannerScroll = 0;                ///< the banner column of the sample text's first glyph
    qs::BannerPixels bannerPixels{};     ///< the banner composed last
    qs::FaceLibrary faces;
    std::vector<std::string> faceNames;  ///< the face list as faceList holds it (UTF-8)
    std::mt19937 random;                 ///< seeded from the clock at start-up; draws the package GUID
    int dpi = 96;                        ///< the screen's logical resolution, read once at start-up
    qs::SlotCheck check;                 ///< the check of the slot rendered last, its name's twins included
};
