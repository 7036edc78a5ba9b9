/*
 * Finds folders, addresses and a font by trying a preferred source first and a fallback after it.
 * Each call works its answer out afresh, so a changed setting counts from the next call. The only
 * state kept here is the replaceable opener, which openAddress tries before the desktop.
 * prepareDesktop runs before the QApplication exists, windowFont after, since the font database
 * needs it.
 */
#include "Platform.h"

#include "GameFolder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QSettings>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace {

// An absent key and one stored as an empty string both give the fallback, so emptying a setting
// brings its default back.
QString setting(const char* key, const QString& fallback)
{
    const QSettings settings(kSettingsOrganisation, kSettingsApplication);
    const QString value = settings.value(key).toString();
    return value.isEmpty() ? fallback : value;
}

QString withSeparator(QString folder)
{
#ifdef Q_OS_WIN
    const QChar separator = u'\\';
#else
    const QChar separator = u'/';
#endif
    // On Windows either separator counts as an ending: "C:\Game" becomes "C:\Game\", while
    // "C:/Game/" stays as it is.
    if (!folder.endsWith(separator) && !folder.endsWith(u'/'))
        folder += separator;
    return folder;
}

std::function<bool(const QUrl&)>& addressOpener()
{
    // Handed out by reference, so what setAddressOpener assigns is what openAddress calls.
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

}  // namespace

QString gameFolder()
{
    QString folder = setting("GameFolder", QString());
    if (folder.isEmpty())
        folder = probeGameFolder();
    if (folder.isEmpty())
        folder = QDir::toNativeSeparators(QDir::homePath());
    return withSeparator(folder);
}

QString programFolder()
{
    const QString folder = QCoreApplication::applicationDirPath();
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable() ? folder : QDir::homePath();
}

QString helpMailAddress()
{
    return setting("HelpMailAddress", QString::fromLatin1(kDefaultHelpMailAddress));
}

QString helpWebAddress()
{
    return setting("HelpWebAddress", QString::fromLatin1(kDefaultHelpWebAddress));
}

bool openAddress(const QUrl& address)
{
    if (addressOpener())
        return addressOpener()(address);
    return QDesktopServices::openUrl(address);
}

void setAddressOpener(std::function<bool(const QUrl&)> opener)
{
    addressOpener() = std::move(opener);
}

void prepareDesktop()
{
#ifdef Q_OS_WIN
    // Wine's ntdll, unlike Windows', names Wine's version.
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    const bool underWine = ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
    // Qt reads this variable while the application object is constructed; a value the user has set
    // stays.
    if (underWine && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
#endif
}

QFont windowFont(int pixelSize)
{
    const QString preferred = QStringLiteral("MS Sans Serif");
    QFont font(QFontDatabase::families().contains(preferred, Qt::CaseInsensitive)
                   ? preferred
                   : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    font.setPixelSize(pixelSize);
    return font;
}
