// Where "Save UTX Fonts" starts: the game folder probe over a fake home, and the game's own font
// packages.

#include "GameFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

/// Makes `relative` (with its sub-folders `children`) inside `root`.
void MakeFolder(const QString& root, const QString& relative, const QStringList& children)
{
    QDir dir(root);
    // mkpath creates missing parents and also succeeds for a folder that already exists, so later
    // calls can add to one tree. `relative` is made even when `children` is empty, which gives the
    // tests a folder that exists but holds nothing.
    QVERIFY(dir.mkpath(relative));
    for (const QString& child : children)
        QVERIFY(dir.mkpath(relative + u'/' + child));
}

#ifndef Q_OS_WIN
/// True when a folder outside the home, probed before the later home folders, holds a game on this
/// machine: then those home folders cannot be found first.
bool MachineHasAGameFolder()
{
    // Both paths must stay the same as the two absolute entries in the expected candidate list,
    // which come after the first two home folders and before the Steam ones.
    return isGameFolder(QStringLiteral("/usr/local/games/ut")) || isGameFolder(QStringLiteral("/opt/unreal-tournament"));
}
#endif

}  // namespace

// Checks the folder rules on throw-away trees and plain path texts. QtTest runs each test that has
// a `_data` partner once per row of that table. The two absolute folders are the one thing the
// probe tests cannot fake, so checks that come after them in the order depend on the machine.
class TestGameFolder : public QObject {
    Q_OBJECT

private slots:
    void candidatesAreTheKnownInstallFoldersInOrder();
    void aFolderCountsWithTexturesAndSystem_data();
    void aFolderCountsWithTexturesAndSystem();
    void theProbeFindsTheGameInAFakeHome_data();
    void theProbeFindsTheGameInAFakeHome();
    void theFirstFolderInOrderWinsAndNoneGivesNothing();
    void texturesFolderKeepsTheFoldersOwnCase();
    void theGamesOwnFontPackagesAreRecognised_data();
    void theGamesOwnFontPackagesAreRecognised();
};

void TestGameFolder::candidatesAreTheKnownInstallFoldersInOrder()
{
    // The order is the probe's priority, so moving an entry changes which installation wins. The
    // XDG case below replaces entry 0 by index, and entries 2 and 3 lie outside the home.
    const QStringList expected = {
        QStringLiteral("/home/u/.local/share/OldUnreal/UnrealTournament"),
        QStringLiteral("/home/u/.local/games/ut"),
        QStringLiteral("/usr/local/games/ut"),
        QStringLiteral("/opt/unreal-tournament"),
        QStringLiteral("/home/u/.local/share/Steam/steamapps/common/Unreal Tournament"),
        QStringLiteral("/home/u/.steam/steam/steamapps/common/Unreal Tournament"),
        QStringLiteral("/home/u/Games/unreal-tournament/drive_c/UnrealTournament"),
        QStringLiteral("/home/u/Games/unreal-tournament/drive_c/GOG Games/Unreal Tournament GOTY"),
        QStringLiteral("/home/u/.wine/drive_c/UnrealTournament"),
        QStringLiteral("/home/u/.wine/drive_c/GOG Games/Unreal Tournament GOTY"),
    };
#ifndef Q_OS_WIN
    // The empty second argument stands for an unset XDG_DATA_HOME, so entry 0 falls back to
    // .local/share under the home.
    QCOMPARE(linuxGameFolderCandidates(QStringLiteral("/home/u"), QString()), expected);
    // XDG_DATA_HOME moves the first folder only; a relative value is not a valid one and is ignored.
    QStringList moved = expected;
    // The value is passed as "/data/", so its closing slash must not appear twice in the joined
    // path. Entry 1 is also below .local but stays under the home.
    moved[0] = QStringLiteral("/data/OldUnreal/UnrealTournament");
    QCOMPARE(linuxGameFolderCandidates(QStringLiteral("/home/u"), QStringLiteral("/data/")), moved);
    QCOMPARE(linuxGameFolderCandidates(QStringLiteral("/home/u"), QStringLiteral("data")), expected);
#endif
    // This list is plain text and does not touch the disk, so it is compared on every platform,
    // outside the #ifndef.
    QCOMPARE(windowsGameFolderCandidates(),
             QStringList({QStringLiteral("C:\\UnrealTournament"), QStringLiteral("C:\\GOG Games\\Unreal Tournament GOTY")}));
}

void TestGameFolder::aFolderCountsWithTexturesAndSystem_data()
{
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<bool>("counts");
    QTest::newRow("Textures and System") << QStringList{"Textures", "System", "Maps"} << true;
    // Either System or System64 is enough beside Textures.
    QTest::newRow("Textures and System64") << QStringList{"Textures", "System64"} << true;
    // On a case-sensitive file system this row fails if the names are simply appended to the path
    // and looked up.
    QTest::newRow("names in another case") << QStringList{"textures", "SYSTEM"} << true;
    QTest::newRow("Textures only") << QStringList{"Textures", "Music"} << false;
    // Two system folders do not make up for missing Textures.
    QTest::newRow("System only") << QStringList{"System", "System64"} << false;
    // The folder itself is still made, so this row covers an empty folder and not a missing one.
    QTest::newRow("empty") << QStringList{} << false;
}

void TestGameFolder::aFolderCountsWithTexturesAndSystem()
{
    QFETCH(QStringList, children);
    QFETCH(bool, counts);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    MakeFolder(root.path(), QStringLiteral("ut"), children);
    QCOMPARE(isGameFolder(root.filePath(QStringLiteral("ut"))), counts);
}

void TestGameFolder::theProbeFindsTheGameInAFakeHome_data()
{
    QTest::addColumn<QString>("relative");
    // True for the rows that come after /usr/local/games/ut and /opt/unreal-tournament in the
    // order. The first two rows come before them and run even where the game is installed.
    QTest::addColumn<bool>("afterMachineFolders");
    QTest::newRow("community release") << QStringLiteral(".local/share/OldUnreal/UnrealTournament") << false;
    QTest::newRow("local games") << QStringLiteral(".local/games/ut") << false;
    QTest::newRow("Steam") << QStringLiteral(".local/share/Steam/steamapps/common/Unreal Tournament") << true;
    QTest::newRow("Steam link") << QStringLiteral(".steam/steam/steamapps/common/Unreal Tournament") << true;
    QTest::newRow("Lutris") << QStringLiteral("Games/unreal-tournament/drive_c/UnrealTournament") << true;
    QTest::newRow("Lutris GOG") << QStringLiteral("Games/unreal-tournament/drive_c/GOG Games/Unreal Tournament GOTY")
                                << true;
    QTest::newRow("Wine") << QStringLiteral(".wine/drive_c/UnrealTournament") << true;
    QTest::newRow("Wine GOG") << QStringLiteral(".wine/drive_c/GOG Games/Unreal Tournament GOTY") << true;
}

void TestGameFolder::theProbeFindsTheGameInAFakeHome()
{
#ifdef Q_OS_WIN
    QSKIP("the Linux folders are not probed on Windows");
#else
    QFETCH(QString, relative);
    QFETCH(bool, afterMachineFolders);
    if (afterMachineFolders && MachineHasAGameFolder())
        QSKIP("this machine has the game in /usr/local/games/ut or /opt/unreal-tournament, probed first");
    QTemporaryDir home;
    QVERIFY(home.isValid());
    MakeFolder(home.path(), relative, {QStringLiteral("System"), QStringLiteral("Textures")});
    // The probe's answer is compared as text, so the expected path is cleaned of doubled
    // separators first.
    const QString expected = QDir::cleanPath(home.filePath(relative));
    // Passing an empty data folder keeps the tester's own XDG_DATA_HOME out of the result.
    QCOMPARE(probeGameFolder(home.path(), QString()), expected);
    QCOMPARE(texturesFolder(probeGameFolder(home.path(), QString())), expected + QStringLiteral("/Textures"));
#endif
}

void TestGameFolder::theFirstFolderInOrderWinsAndNoneGivesNothing()
{
#ifdef Q_OS_WIN
    QSKIP("the Linux folders are not probed on Windows");
#else
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QStringList game = {QStringLiteral("System"), QStringLiteral("Textures")};
    // With an empty home, the absolute folders are all that could still be found, so nothing is
    // expected unless one of them holds a game.
    if (!MachineHasAGameFolder())
        QCOMPARE(probeGameFolder(home.path(), QString()), QString());

    // An incomplete folder early in the order is passed over.
    MakeFolder(home.path(), QStringLiteral(".local/games/ut"), {QStringLiteral("Textures")});
    // This is entry 8 of the candidates, counted from 0. The probe must reject entry 1, which has
    // Textures but no System, and go on this far.
    MakeFolder(home.path(), QStringLiteral(".wine/drive_c/UnrealTournament"), game);
    if (!MachineHasAGameFolder())
        QCOMPARE(probeGameFolder(home.path(), QString()), home.filePath(QStringLiteral(".wine/drive_c/UnrealTournament")));

    // XDG_DATA_HOME's folder comes first of all.
    QTemporaryDir data;
    QVERIFY(data.isValid());
    // System64 stands in for System here, so the winning folder also passes by the alternative
    // name.
    MakeFolder(data.path(), QStringLiteral("OldUnreal/UnrealTournament"), {QStringLiteral("System64"), QStringLiteral("Textures")});
    MakeFolder(home.path(), QStringLiteral(".local/share/OldUnreal/UnrealTournament"), game);
    // Two complete folders now compete for entry 0, and the data argument decides between them:
    // with it the data folder wins, without it the home's .local/share one. Entry 0 precedes the
    // machine's folders, so neither check needs the guard used above.
    QCOMPARE(probeGameFolder(home.path(), data.path()), data.filePath(QStringLiteral("OldUnreal/UnrealTournament")));
    QCOMPARE(probeGameFolder(home.path(), QString()), home.filePath(QStringLiteral(".local/share/OldUnreal/UnrealTournament")));
#endif
}

void TestGameFolder::texturesFolderKeepsTheFoldersOwnCase()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    MakeFolder(root.path(), QStringLiteral("lower"), {QStringLiteral("textures"), QStringLiteral("system")});
    MakeFolder(root.path(), QStringLiteral("none"), {});
    // The answer must carry the name found on disk, since "lower/Textures" would be another path
    // on a case-sensitive file system. toNativeSeparators changes the slashes on Windows and
    // leaves them alone elsewhere.
    QCOMPARE(texturesFolder(root.filePath(QStringLiteral("lower"))),
             QDir::toNativeSeparators(root.filePath(QStringLiteral("lower/textures"))));
    // Without such a folder the usual spelling is appended all the same, so the caller gets a path
    // that does not exist yet, not an empty one.
    QCOMPARE(texturesFolder(root.filePath(QStringLiteral("none"))),
             QDir::toNativeSeparators(root.filePath(QStringLiteral("none/Textures"))));
}

void TestGameFolder::theGamesOwnFontPackagesAreRecognised_data()
{
    // No file is made for these rows, so the answer has to come from the text of the path.
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("gameFont");
    QTest::newRow("LadderFonts") << QStringLiteral("/ut/Textures/LadderFonts.utx") << true;
    QTest::newRow("UWindowFonts") << QStringLiteral("/ut/Textures/UWindowFonts.utx") << true;
    QTest::newRow("any case") << QStringLiteral("/ut/textures/ladderfonts.UTX") << true;
    QTest::newRow("bare name") << QStringLiteral("UWindowFonts.utx") << true;
    // This row runs on Linux too, where Qt does not treat a backslash as a separator, so the check
    // has to split the path there itself.
    QTest::newRow("Windows path") << QStringLiteral("C:\\UnrealTournament\\Textures\\UWindowFonts.utx") << true;
    QTest::newRow("our own package") << QStringLiteral("/ut/Textures/FontPack.utx") << false;
    // The whole file name must match; ending in a known name is not enough.
    QTest::newRow("longer name") << QStringLiteral("/ut/Textures/MyLadderFonts.utx") << false;
    QTest::newRow("another extension") << QStringLiteral("/ut/Textures/LadderFonts.utx.bak") << false;
    // The last part of the path decides, so pack.utx is judged and the folder's name is not.
    QTest::newRow("a folder of that name") << QStringLiteral("/ut/LadderFonts.utx/pack.utx") << false;
}

void TestGameFolder::theGamesOwnFontPackagesAreRecognised()
{
    QFETCH(QString, path);
    QFETCH(bool, gameFont);
    QCOMPARE(isGameFontPackage(path), gameFont);
}

// No widgets are used, so the guiless main is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestGameFolder)
#include "tst_gamefolder.moc"
