#pragma once
// Where the game is installed: the folders that the game's installers and the usual ways of
// running it (natively, through Wine, Lutris or Steam) put it in, probed in a fixed order.
// No widgets and no settings: "Save UTX Fonts" asks this for its start folder when the setting
// GameFolder is empty. Paths are returned with native separators and no trailing separator.

#include <QString>
#include <QStringList>

/// True when `folder` holds the game: it has a folder "Textures" and a folder "System" or
/// "System64" (names compared without regard to case, as the game compares them on Windows).
bool isGameFolder(const QString& folder);

/// The install folders probed on Linux, in order, for the home folder `home` and the value of the
/// environment variable XDG_DATA_HOME `dataHome` (when it is empty or not absolute, as the XDG
/// rule says, `home`/.local/share takes its place):
///   dataHome/OldUnreal/UnrealTournament                        (the community release's installer)
///   home/.local/games/ut, /usr/local/games/ut, /opt/unreal-tournament
///   home/.local/share/Steam/steamapps/common/Unreal Tournament
///   home/.steam/steam/steamapps/common/Unreal Tournament
///   home/Games/unreal-tournament/drive_c/UnrealTournament      (Lutris)
///   home/Games/unreal-tournament/drive_c/GOG Games/Unreal Tournament GOTY
///   home/.wine/drive_c/UnrealTournament
///   home/.wine/drive_c/GOG Games/Unreal Tournament GOTY
QStringList linuxGameFolderCandidates(const QString& home, const QString& dataHome);

/// The folders probed on Windows when the registry names none: C:\UnrealTournament and
/// C:\GOG Games\Unreal Tournament GOTY.
QStringList windowsGameFolderCandidates();

/// The folders the Windows registry names for the game, in the order they are asked: the value
/// "Folder" of SOFTWARE\Unreal Technology\Installed Apps\UnrealTournament under
/// HKEY_LOCAL_MACHINE in the 32-bit view (where the game's installer writes it), then in the
/// 64-bit view, then under HKEY_CURRENT_USER in the 32-bit and the 64-bit view. Each value is read up
/// to its first zero character; empty values are left out. Always empty on other systems.
QStringList registryGameFolders();

/// The first of `candidates` that isGameFolder, or an empty string.
QString firstGameFolder(const QStringList& candidates);

/// The game's folder as this system finds it, or an empty string when none is found:
/// - Windows: the first folder the registry names (taken as it is, as before: the registry is the
///   installer's word), otherwise firstGameFolder(windowsGameFolderCandidates());
/// - elsewhere: firstGameFolder(linuxGameFolderCandidates(home, dataHome)).
QString probeGameFolder(const QString& home, const QString& dataHome);

/// probeGameFolder for this user: QDir::homePath() and the environment's XDG_DATA_HOME.
QString probeGameFolder();

/// The folder packages go in: the folder of `gameFolder` named "Textures" in any case (on a
/// case-sensitive file system the name may be "textures"), or `gameFolder`/Textures when it has
/// none.
QString texturesFolder(const QString& gameFolder);

/// True when the file name of `path` (after its last '/' or '\') is one of the game's own font
/// packages, LadderFonts.utx or UWindowFonts.utx, without regard to case: saving over one of them
/// replaces the fonts of the game's own menus and texts.
bool isGameFontPackage(const QString& path);
