/*
 * Asks for a target .fnt path through the shared dialog object, then builds the export in memory
 * and writes it beside that path. The writing step takes the path as plain text, so it does not
 * depend on the asking step.
 */
#include "BmFontExportDialog.h"

#include "Dialogs.h"
#include "TextConversions.h"

#include "bmfont/BmFontExport.h"
#include "glyphs/GameFont.h"

#include <QFileInfo>

#include <filesystem>

QString askBmFontExportFile(QWidget* parent, const QString& fontName, const QString& folder)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Export BMFont");
    request.folder = folder;
    request.fileName = fontName + QStringLiteral(".fnt");
    request.filter = QStringLiteral("BMFont descriptor (*.fnt)");
    request.defaultSuffix = QStringLiteral("fnt");
    return currentDialogs().getSaveFileName(parent, request);
}

int writeBmFontExport(const qs::GameFont& font, int textureWidth, int textureHeight, const QString& fontName,
                      const QString& file, const std::function<bool(int written, int files)>& goOn)
{
    const QFileInfo info(file);
    // Only the last suffix is dropped: "Title.12.fnt" gives "Title.12". The same stem goes to the
    // build and to the write.
    const std::string stem = info.completeBaseName().toStdString();
    const qs::BmFontExport exported = qs::ExportBmFont(font, textureWidth, textureHeight, fontName.toStdString(), stem);
    return static_cast<int>(
        qs::WriteBmFontExport(exported, qs::BmFontFormat::Text, toPath(info.absolutePath()), stem, goOn).size());
}
