/*
 * Finds the installed game by testing a fixed list of folders, and answers two questions about
 * paths inside it. probeGameFolder() builds the candidates for the system it is compiled for and
 * passes them to firstGameFolder(), which returns the first one isGameFolder() accepts; on Windows
 * a folder named in the registry comes before that list. Nothing is cached, so each call looks at
 * the disk or the registry again. Name lookups go through ChildFolder(), and Native() gives the
 * returned paths their form.
 */
#include "GameFolder.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

/// The sub-folder of `folder` whose name is `name` without regard to case, or an empty string.
QString ChildFolder(const QString& folder, const QString& name)
{
    // The folder is listed rather than asked for `name` directly, because a case-sensitive file
    // system would miss "textures" when asked for "Textures". If two names differ only in case,
    // the first one listed wins.
    const QStringList children = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& child : children) {
        if (child.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(child);
    }
    return {};
}

QString Native(const QString& path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

}  // namespace

bool isGameFolder(const QString& folder)
{
    // An empty path must stop here: QDir takes it for the current directory, which ChildFolder
    // would then search.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    return !ChildFolder(folder, QStringLiteral("Textures")).isEmpty() &&
           (!ChildFolder(folder, QStringLiteral("System")).isEmpty() ||
            !ChildFolder(folder, QStringLiteral("System64")).isEmpty());
}

QStringList linuxGameFolderCandidates(const QString& home, const QString& dataHome)
{
    const QDir h(home);
    // A relative value would depend on the directory the program was started in. With home
    // "/home/u" and dataHome "data", the result is "/home/u/.local/share".
    const QString data = !dataHome.isEmpty() && QDir::isAbsolutePath(dataHome) ? dataHome
                                                                                 : h.filePath(QStringLiteral(".local/share"));
    // The order is the priority, since firstGameFolder stops at the first match.
    const QStringList folders = {
        QDir(data).filePath(QStringLiteral("OldUnreal/UnrealTournament")),
        h.filePath(QStringLiteral(".local/games/ut")),
        QStringLiteral("/usr/local/games/ut"),
        QStringLiteral("/opt/unreal-tournament"),
        h.filePath(QStringLiteral(".local/share/Steam/steamapps/common/Unreal Tournament")),
        h.filePath(QStringLiteral(".steam/steam/steamapps/common/Unreal Tournament")),
        h.filePath(QStringLiteral("Games/unreal-tournament/drive_c/UnrealTournament")),
        h.filePath(QStringLiteral("Games/unreal-tournament/drive_c/GOG Games/Unreal Tournament GOTY")),
        h.filePath(QStringLiteral(".wine/drive_c/UnrealTournament")),
        h.filePath(QStringLiteral(".wine/drive_c/GOG Games/Unreal Tournament GOTY")),
    };
    QStringList native;
    for (const QString& f : folders)
        native.append(Native(f));
    return native;
}

QStringList windowsGameFolderCandidates()
{
    return {QStringLiteral("C:\\UnrealTournament"), QStringLiteral("C:\\GOG Games\\Unreal Tournament GOTY")};
}

QStringList registryGameFolders()
{
    QStringList folders;
#ifdef Q_OS_WIN
    // The leading backslash joins the key to the root name put before it.
    const QString key = QStringLiteral("\\SOFTWARE\\Unreal Technology\\Installed Apps\\UnrealTournament");
    const struct {
        const char* root;
        QSettings::Format view;
    } places[] = {
        {"HKEY_LOCAL_MACHINE", QSettings::Registry32Format},
        {"HKEY_LOCAL_MACHINE", QSettings::Registry64Format},
        {"HKEY_CURRENT_USER", QSettings::Registry32Format},
        {"HKEY_CURRENT_USER", QSettings::Registry64Format},
    };
    for (const auto& place : places) {
        const QSettings registry(QString::fromLatin1(place.root) + key, place.view);
        QString folder = registry.value(QStringLiteral("Folder")).toString();
        // The value is read up to its first zero character.
        const qsizetype zero = folder.indexOf(QChar(u'\0'));
        // Cutting comes before the test for empty, so a value that starts with a zero character is
        // left out too.
        if (zero >= 0)
            folder.truncate(zero);
        if (!folder.isEmpty())
            folders.append(folder);
    }
#endif
    return folders;
}

QString firstGameFolder(const QStringList& candidates)
{
    for (const QString& folder : candidates) {
        if (isGameFolder(folder))
            return Native(folder);
    }
    return {};
}

QString probeGameFolder(const QString& home, const QString& dataHome)
{
#ifdef Q_OS_WIN
    Q_UNUSED(home);
    Q_UNUSED(dataHome);
    const QStringList named = registryGameFolders();
    if (!named.isEmpty())
        return Native(named.front());
    return firstGameFolder(windowsGameFolderCandidates());
#else
    return firstGameFolder(linuxGameFolderCandidates(home, dataHome));
#endif
}

QString probeGameFolder()
{
    // An unset variable reads as an empty string, which selects the .local/share fallback.
    return probeGameFolder(QDir::homePath(), qEnvironmentVariable("XDG_DATA_HOME"));
}

QString texturesFolder(const QString& gameFolder)
{
    const QString found = ChildFolder(gameFolder, QStringLiteral("Textures"));
    // A folder that was found keeps its spelling on disk; the fallback path may not exist yet.
    return Native(found.isEmpty() ? QDir(gameFolder).filePath(QStringLiteral("Textures")) : found);
}

bool isGameFontPackage(const QString& path)
{
    // Without a separator both searches give -1, so the name starts at 0 and the whole path is
    // compared.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString name = path.mid(slash + 1);
    return name.compare(QStringLiteral("LadderFonts.utx"), Qt::CaseInsensitive) == 0 ||
           name.compare(QStringLiteral("UWindowFonts.utx"), Qt::CaseInsensitive) == 0;
}
