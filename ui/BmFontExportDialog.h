#pragma once
// "Export BMFont...": the font of the current slot, as the package would hold it, written as a
// BMFont text descriptor (.fnt) with its pages as 8-bit grey PNGs beside it. Asking where is the
// window's; the writing can run off its thread (it touches no widget).

#include <QString>

#include <functional>

class QWidget;

namespace qs {
struct GameFont;
}

/// Asks where to write the font: a .fnt in `folder`, named `fontName` to start with. "" when cancelled.
QString askBmFontExportFile(QWidget* parent, const QString& fontName, const QString& folder);

/// Writes `font` to `file`: its pages cropped or padded to the textureWidth x textureHeight textures
/// the package would hold, the descriptor in the text variant (the one every BMFont reader reads),
/// its pages named NAME_0.png, NAME_1.png, ... after the .fnt's name. `fontName` (the slot's name) is
/// the face the descriptor names. `goOn` is asked after each page (see qs::WriteBmFontExport): false
/// stops and removes what was written. Returns the number of files written, 0 when stopped; throws
/// the core's errors (qs::BmFontError, std::invalid_argument) for a font that cannot be written.
int writeBmFontExport(const qs::GameFont& font, int textureWidth, int textureHeight, const QString& fontName,
                      const QString& file, const std::function<bool(int written, int files)>& goOn = {});
