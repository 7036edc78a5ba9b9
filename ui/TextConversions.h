#pragma once
// Between Qt's text and the core's: file names, and the names the game keeps in Windows-1252.

#include "slots/CodePage.h"

#include <QString>

#include <filesystem>
#include <string>

/// The window's caption, and the title of its message boxes.
inline constexpr const char* kCaption = "Wrenfold Quillstone";

/// The file `file` names, whatever characters it holds (through UTF-16, which a path takes on every
/// system).
inline std::filesystem::path toPath(const QString& file)
{
    return std::filesystem::path(file.toStdU16String());
}

/// A name the game keeps as Windows-1252 bytes (a font's, a slot's), as text.
inline QString fromCp1252(const std::string& bytes)
{
    return QString::fromStdString(qs::Cp1252ToUtf8(bytes));
}
