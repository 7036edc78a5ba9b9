// "Replace Game Fonts...": the window lists the fonts of a stand-in for the game's UWindowFonts
// package in a Textures folder beside their replacements, installs the replacement keeping the stock
// file as a backup (also through a second install), restores the stock file, and the Game View
// draws a stock font above its replacement.

#include "EditorDriving.h"
#include "EditorMenus.h"
#include "GameViewWindow.h"
#include "JobRunner.h"
#include "MainWindow.h"
#include "Platform.h"
#include "ReplaceFontsWindow.h"
#include "ScriptedDialogs.h"
#include "TextConversions.h"
#include "WindowPlacement.h"

#include "canvas/CanvasText.h"
#include "package/PackageReader.h"
#include "replace/Install.h"
#include "replace/StandInStock.h"
#include "slots/CodePage.h"
#include "slots/FontListFile.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using editor_test::fileBytes;

class TestReplaceWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsEveryStockFontWithItsLineHeightKept();
    void installKeepsTheFirstBackupAndRestoreBringsTheStockBack_data();
    void installKeepsTheFirstBackupAndRestoreBringsTheStockBack();
    void gameViewDrawsTheStockFontAboveItsReplacement();
    void saveListWritesTheReplacementsQflList();
    void aFileThatIsNoPackageIsShownInAMessage();
    void fitsASmallScreenWithItsPlan();

private:
    /// The window of a main window, showing the stand-in package in the test's Textures folder.
    ReplaceFontsWindow* openOnStandIn();
    QString stockPath() const { return textures_ + "/UWindowFonts.utx"; }

    ScriptedDialogs dialogs_;
    std::unique_ptr<QTemporaryDir> dir_;
    QString textures_;
    QByteArray stock_;  ///< the stand-in's bytes
    std::unique_ptr<MainWindow> form_;
};

void TestReplaceWindow::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestReplaceWindow::init()
{
    QSettings(kSettingsOrganisation, kSettingsApplication).clear();
    dialogs_ = ScriptedDialogs{};
    installDialogs(&dialogs_);
    dir_ = std::make_unique<QTemporaryDir>();
    textures_ = dir_->filePath("UnrealTournament/Textures");
    QVERIFY(QDir().mkpath(textures_));
    QVERIFY(qs::test::SaveStandInStock(toPath(stockPath())));
    stock_ = fileBytes(stockPath());
    QVERIFY(!stock_.isEmpty());
}

void TestReplaceWindow::cleanup()
{
    form_.reset();
    installDialogs(nullptr);
    QSettings(kSettingsOrganisation, kSettingsApplication).clear();
}

ReplaceFontsWindow* TestReplaceWindow::openOnStandIn()
{
    // The menu's action makes the window; the test points it at its own Textures folder.
    QSettings(kSettingsOrganisation, kSettingsApplication).setValue("GameFolder", dir_->filePath("UnrealTournament"));
    form_ = std::make_unique<MainWindow>();
    form_->actions.replaceFonts->trigger();
    ReplaceFontsWindow* window = form_->replaceFontsWindow();
    if (window == nullptr)
        return nullptr;
    window->jobs().waitForDone();
    return window;
}

void TestReplaceWindow::listsEveryStockFontWithItsLineHeightKept()
{
    ReplaceFontsWindow* window = openOnStandIn();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QCOMPARE(QDir(window->stockPackage()).absolutePath(), QDir(stockPath()).absolutePath());
    QVERIFY2(dialogs_.errors.isEmpty(), qPrintable(dialogs_.errors.join('\n')));

    // Every font of the stand-in, in its order, at its line height, TahomaB* bold by the pattern.
    const qs::PackageReadResult read = qs::ReadPackageFile(toPath(stockPath()));
    QVERIFY(read.Ok());
    const std::vector<qs::StockFont> stock = qs::ReadStockFonts(read.package);
    QTableWidget* table = window->fontsTable;
    QCOMPARE(table->rowCount(), static_cast<int>(stock.size()));
    QCOMPARE(window->plannedFonts().size(), stock.size());
    for (int row = 0; row < table->rowCount(); ++row) {
        const qs::StockFont& s = stock[static_cast<std::size_t>(row)];
        const qs::ReplacedFont& r = window->plannedFonts()[static_cast<std::size_t>(row)];
        const QString name = QString::fromStdString(qs::Cp1252ToUtf8(s.name));
        QCOMPARE(table->item(row, ReplaceFontsWindow::FontColumn)->text(), name);
        QCOMPARE(table->item(row, ReplaceFontsWindow::LineColumn)->text(),
                 QStringLiteral("%1 \u2192 %1").arg(s.lineHeight));
        QCOMPARE(r.style, name.startsWith("TahomaB") ? qs::FaceStyle::Bold : qs::FaceStyle::Regular);
        QVERIFY2(table->item(row, ReplaceFontsWindow::FaceColumn)->text().startsWith("DejaVu Sans "),
                 qPrintable(table->item(row, ReplaceFontsWindow::FaceColumn)->text()));
    }
    QVERIFY(window->installButton->isEnabled());
    QVERIFY(!window->restoreButton->isEnabled());  // nothing installed yet

    // The characters list adds sets to every font.
    window->charactersList->setCurrentIndex(window->charactersList->findData("european,cyrillic"));
    window->planButton->click();
    window->jobs().waitForDone();
    for (const qs::ReplacedFont& r : window->plannedFonts()) {
        QCOMPARE(r.lineHeight, r.stock.lineHeight);
        QVERIFY(r.added > 0 || !r.stock.characters.IsCp1252());
    }
}

void TestReplaceWindow::installKeepsTheFirstBackupAndRestoreBringsTheStockBack_data()
{
    QTest::addColumn<bool>("sameGuid");
    QTest::newRow("new GUID") << false;
    QTest::newRow("same GUID") << true;
}

void TestReplaceWindow::installKeepsTheFirstBackupAndRestoreBringsTheStockBack()
{
    QFETCH(bool, sameGuid);
    ReplaceFontsWindow* window = openOnStandIn();
    QVERIFY(window != nullptr);
    window->sameGuidCheck->setChecked(sameGuid);
    const QString backup = QString::fromStdU16String(qs::StockBackupOf(toPath(stockPath())).u16string());

    // Install, answering the question No: nothing changes.
    window->installButton->click();
    window->jobs().waitForDone();
    QCOMPARE(fileBytes(stockPath()), stock_);
    QVERIFY(!QFile::exists(backup));

    // Yes: the stock file is the backup, the replacement is installed.
    dialogs_.confirmations = {true};
    window->installButton->click();
    window->jobs().waitForDone();
    QVERIFY2(dialogs_.errors.isEmpty(), qPrintable(dialogs_.errors.join('\n')));
    QCOMPARE(fileBytes(backup), stock_);
    const QByteArray installed = fileBytes(stockPath());
    QVERIFY(!installed.isEmpty() && installed != stock_);
    const qs::PackageReadResult read = qs::ReadPackageFile(toPath(stockPath()));
    QVERIFY2(read.Ok(), read.Ok() ? "" : read.fault->Describe().c_str());
    const qs::PackageReadResult stock = qs::ReadPackageFile(toPath(backup));
    QCOMPARE(qs::PackageFontNames(read.package), qs::PackageFontNames(stock.package));
    QCOMPARE(read.package.header.guid == stock.package.header.guid, sameGuid);
    QVERIFY(window->restoreButton->isEnabled());
    QVERIFY2(window->statusLabel->text().contains("UWindowFonts.utx.stock"), qPrintable(window->statusLabel->text()));

    // A second install plans from the backup and keeps it: the backup is still the stock file.
    window->planButton->click();
    window->jobs().waitForDone();
    dialogs_.confirmations = {true};
    window->installButton->click();
    window->jobs().waitForDone();
    QVERIFY2(dialogs_.errors.isEmpty(), qPrintable(dialogs_.errors.join('\n')));
    QCOMPARE(fileBytes(backup), stock_);
    QVERIFY(qs::ReadPackageFile(toPath(stockPath())).Ok());
    QVERIFY(fileBytes(stockPath()) != stock_);

    // Restore: the stock bytes are back and the backup is gone.
    dialogs_.confirmations = {true};
    window->restoreButton->click();
    QCOMPARE(fileBytes(stockPath()), stock_);
    QVERIFY(!QFile::exists(backup));
    QVERIFY(!window->restoreButton->isEnabled());
}

void TestReplaceWindow::gameViewDrawsTheStockFontAboveItsReplacement()
{
    ReplaceFontsWindow* window = openOnStandIn();
    QVERIFY(window != nullptr);
    window->fontsTable->selectRow(3);  // TahomaB10
    window->gameViewButton->click();
    GameViewWindow* view = window->gameView();
    QVERIFY(view != nullptr);
    QVERIFY(view->isVisible());
    QCOMPARE(view->comparedFonts().size(), std::size_t{2});
    QVERIFY2(view->compareLabel->text().contains("Above: TahomaB10"), qPrintable(view->compareLabel->text()));
    // The stock band on top, the replacement's under it; both draw ink (not the black background).
    const QImage& picture = view->picture();
    const std::string text = view->textCodes();
    qs::CanvasTextOptions o = view->options();
    const int stockBand = qs::MeasureCanvasText(view->comparedFonts()[0], text, o).height + 2 * GameViewWindow::kMargin;
    const auto inkIn = [&picture](int top, int bottom) {
        int ink = 0;
        for (int y = top; y < bottom && y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                ink += qGray(picture.pixel(x, y)) > 60 ? 1 : 0;
        return ink;
    };
    QVERIFY(inkIn(0, stockBand) > 100);
    QVERIFY(inkIn(stockBand + 1, picture.height()) > 100);

    // QUILLSTONE_SCREENSHOTS=FOLDER: pictures of both windows for the documentation.
    if (const QString shots = qEnvironmentVariable("QUILLSTONE_SCREENSHOTS"); !shots.isEmpty()) {
        window->charactersList->setCurrentIndex(window->charactersList->findData("european,cyrillic"));
        window->planButton->click();
        window->jobs().waitForDone();
        window->fontsTable->selectRow(3);
        window->resize(1180, 500);
        view->zoomSpin->setValue(2);
        view->resize(2 * GameViewWindow::kCanvasWidth + 50, 540);
        QVERIFY(window->grab().save(shots + "/replace-game-fonts.png"));
        QVERIFY(view->grab().save(shots + "/replace-game-view.png"));
    }

    // Another row: the view follows it.
    window->fontsTable->selectRow(0);
    QVERIFY2(view->compareLabel->text().contains("Above: Tahoma10 "), qPrintable(view->compareLabel->text()));
}

void TestReplaceWindow::saveListWritesTheReplacementsQflList()
{
    ReplaceFontsWindow* window = openOnStandIn();
    QVERIFY(window != nullptr);
    const QString list = dir_->filePath("UWindowFonts.qfl");
    dialogs_.answers = {list};
    dialogs_.confirmations = {true};  // open it in the editor
    window->saveListButton->click();
    qs::SlotTable saved;
    QVERIFY(qs::LoadAnyFontList(toPath(list), saved));
    const std::vector<qs::ReplacedFont>& fonts = window->plannedFonts();
    for (std::size_t k = 0; k < fonts.size(); ++k) {
        QCOMPARE(saved.Slot(static_cast<int>(k) + 1).Name(), fonts[k].stock.name);
        QCOMPARE(saved.Options(static_cast<int>(k) + 1).style, fonts[k].style);
    }
    QCOMPARE(QDir(form_->document().file()).absolutePath(), QDir(list).absolutePath());
}

void TestReplaceWindow::aFileThatIsNoPackageIsShownInAMessage()
{
    ReplaceFontsWindow* window = openOnStandIn();
    QVERIFY(window != nullptr);
    QCOMPARE(window->fontsTable->rowCount(), 6);
    const QString bad = dir_->filePath("Broken.utx");
    QFile file(bad);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a package at all");
    file.close();
    dialogs_.answers = {bad};
    window->packageButton->click();
    window->jobs().waitForDone();
    QCOMPARE(dialogs_.errors.size(), 1);
    QVERIFY2(dialogs_.errors[0].contains("Broken.utx"), qPrintable(dialogs_.errors[0]));
    // Nothing of the stand-in's plan is shown beside the broken package, and nothing can be installed.
    QCOMPARE(window->fontsTable->rowCount(), 0);
    QVERIFY(!window->installButton->isEnabled());
    QCOMPARE(fileBytes(bad), QByteArray("not a package at all"));
}

QTEST_MAIN(TestReplaceWindow)
void TestReplaceWindow::fitsASmallScreenWithItsPlan()
{
    ReplaceFontsWindow* window = openOnStandIn();
    QVERIFY(window != nullptr);
    QVERIFY(!window->plannedFonts().empty());
    // A 1024 x 768 screen less a 40-pixel task bar, less the window's frame and title bar.
    const QSize room = QSize(1024, 768 - 40).shrunkBy(kAssumedWindowFrame);
    const QSize minimum = window->minimumSizeHint().expandedTo(window->minimumSize());
    QVERIFY2(minimum.width() <= room.width() && minimum.height() <= room.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(minimum.width()).arg(minimum.height())));
    QVERIFY2(window->width() <= room.width() && window->height() <= room.height(),
             qPrintable(QStringLiteral("opened at %1 x %2").arg(window->width()).arg(window->height())));
}

#include "tst_replace_window.moc"
