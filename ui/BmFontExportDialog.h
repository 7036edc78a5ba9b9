#pragma once
// "Export BMFont...": the font of the current slot, as the package would hold it, written as a
// BMFont text descriptor (.fnt) with its pages as 8-bit grey PNGs beside it.

#include <QString>

class QWidget;

namespace qs {
struct GameFont;
}

/// Asks where to write the font (a .fnt in `folder`, named `fontName` to start with) and writes it:
/// `font`'s pages cropped or padded to the textureWidth x textureHeight textures the package would
/// hold, the descriptor in the text variant (the one every BMFont reader reads), its pages named
/// NAME_0.png, NAME_1.png, ... after the .fnt's name. `fontName` (the slot's name) is the face the
/// descriptor names. A failure shows the error box. True when the files were written.
bool exportBmFontDialog(QWidget* parent, const qs::GameFont& font, int textureWidth, int textureHeight,
                        const QString& fontName, const QString& folder);
