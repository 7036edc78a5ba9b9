#pragma once
// What the editor takes from the desktop it runs on: the game's folder, the program's folder, the
// help window's addresses and the request to open an address. A port to another desktop changes
// this file's .cpp and nothing else.
//
// The settings live in QSettings under the organisation "Wrenfold" and the application "Quillstone".

#include <QString>
#include <QUrl>

#include <functional>

inline constexpr const char* kSettingsOrganisation = "Wrenfold";
inline constexpr const char* kSettingsApplication = "Quillstone";

/// The default of the setting HelpMailAddress.
inline constexpr const char* kDefaultHelpMailAddress = "quillstone@wrenfold.example";
/// The default of the setting HelpWebAddress (with its scheme).
inline constexpr const char* kDefaultHelpWebAddress = "https://wrenfold.example/quillstone";

/// The folder the game is installed in, ending with a separator: the setting GameFolder when it is
/// set; otherwise the first install folder found (probeGameFolder in GameFolder.h: on Windows the
/// registry's "Folder" values, then the usual folders; elsewhere the usual folders of the community
/// release, Steam, Lutris and Wine); otherwise the user's home folder.
QString gameFolder();

/// The folder that holds the program file when the program may write there, otherwise the user's
/// home folder. The font list dialogs open in it.
QString programFolder();

/// The maker's e-mail address: the setting HelpMailAddress, or kDefaultHelpMailAddress.
QString helpMailAddress();
/// The maker's web page, with its scheme: the setting HelpWebAddress, or kDefaultHelpWebAddress.
QString helpWebAddress();

/// Asks the desktop to open `address` with its default handler (mail program, web browser); the
/// result is the desktop's answer, which the editor ignores.
bool openAddress(const QUrl& address);

/// Replaces what OpenAddress does (tests record the requests); an empty function puts the desktop's
/// handler back.
void setAddressOpener(std::function<bool(const QUrl&)> opener);

/// Call before the QApplication is made. Under Wine, Qt's Windows platform is asked to draw text
/// with FreeType: Wine's DirectWrite leaves the text of edit fields out. Elsewhere, and when the
/// platform is chosen on the command line or with QT_QPA_PLATFORM, it does nothing.
void prepareDesktop();

class QFont;

/// The windows' font at `pixelSize` pixels: MS Sans Serif where it is installed, otherwise the
/// desktop's general user-interface family.
QFont windowFont(int pixelSize);
