#include "BmFontExportDialog.h"

#include "Dialogs.h"

#include "bmfont/BmFontExport.h"
#include "glyphs/GameFont.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <stdexcept>

namespace {

constexpr const char* kCaption = "Export BMFont";

std::filesystem::path toPath(const QString& s)
{
    return std::filesystem::path(s.toStdU16String());
}

}  // namespace

bool exportBmFontDialog(QWidget* parent, const qs::GameFont& font, int textureWidth, int textureHeight,
                        const QString& fontName, const QString& folder)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Export BMFont");
    request.folder = folder;
    request.fileName = fontName + QStringLiteral(".fnt");
    request.filter = QStringLiteral("BMFont descriptor (*.fnt)");
    request.defaultSuffix = QStringLiteral("fnt");
    const QString file = currentDialogs().getSaveFileName(parent, request);
    if (file.isEmpty())
        return false;

    const QFileInfo info(file);
    const std::string stem = info.completeBaseName().toStdString();
    try {
        const qs::BmFontExport exported =
            qs::ExportBmFont(font, textureWidth, textureHeight, fontName.toStdString(), stem);
        qs::WriteBmFontExport(exported, qs::BmFontFormat::Text, toPath(info.absolutePath()), stem);
    } catch (const std::exception& error) {
        currentDialogs().critical(parent, QString::fromLatin1(kCaption), QString::fromStdString(error.what()));
        return false;
    }
    return true;
}
