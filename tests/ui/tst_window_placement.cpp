// Where a window opens: fitted into the available area of a screen, and where it was left.

#include "Platform.h"
#include "WindowPlacement.h"

#include <QLabel>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QtTest>

class TestWindowPlacement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void fitsTheScreen_data();
    void fitsTheScreen();
    void comesBackWhereItWasLeft();
    void aScreenThatIsGoneGivesWayToOneThatIsThere();
};

void TestWindowPlacement::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings(kSettingsOrganisation, kSettingsApplication).clear();
}

void TestWindowPlacement::cleanup()
{
    QSettings(kSettingsOrganisation, kSettingsApplication).clear();
}

void TestWindowPlacement::fitsTheScreen_data()
{
    QTest::addColumn<QRect>("wanted");     // the place of the frame, the size of the client area
    QTest::addColumn<QRect>("available");  // the screen less its task bars
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("expected");

    const QRect first(58, 331, 1160, 580);
    const QSize minimum(961, 351);
    // 1024 x 768 with a 40-pixel task bar: narrowed to the screen less the frame, moved up and left.
    QTest::newRow("1024x768") << first << QRect(0, 0, 1024, 728) << minimum << QRect(0, 110, 1008, 580);
    QTest::newRow("1366x768") << first << QRect(0, 0, 1366, 728) << minimum << QRect(58, 110, 1160, 580);
    QTest::newRow("1920x1080") << first << QRect(0, 0, 1920, 1040) << minimum << first;
    QTest::newRow("1400x900") << first << QRect(0, 0, 1400, 860) << minimum << QRect(58, 242, 1160, 580);
    // A task bar on the left: the window keeps clear of it.
    QTest::newRow("task bar left") << first << QRect(60, 0, 964, 768) << QSize(800, 351) << QRect(60, 150, 948, 580);
    // A second screen right of the first, its task bar on top.
    QTest::newRow("second screen") << QRect(2000, 10, 1160, 580) << QRect(1920, 32, 1280, 992) << minimum
                                   << QRect(2000, 32, 1160, 580);
    QTest::newRow("second screen, too far right")
        << QRect(3000, 500, 1160, 580) << QRect(1920, 32, 1280, 992) << minimum << QRect(2024, 406, 1160, 580);
    // Taller than the screen: the height is clamped, the title bar stays on it.
    QTest::newRow("too tall") << QRect(100, 100, 1000, 1000) << QRect(0, 0, 1366, 728) << minimum
                              << QRect(100, 0, 1000, 690);
    // A screen smaller than the smallest window: the smallest size, at the area's top-left corner.
    QTest::newRow("800x600") << first << QRect(0, 0, 800, 600) << minimum << QRect(0, 0, 961, 562);
    QTest::newRow("left of the screen") << QRect(-500, -40, 800, 500) << QRect(0, 0, 1024, 728) << QSize()
                                        << QRect(0, 0, 800, 500);
}

void TestWindowPlacement::fitsTheScreen()
{
    QFETCH(QRect, wanted);
    QFETCH(QRect, available);
    QFETCH(QSize, minimum);
    QFETCH(QRect, expected);

    const QRect fitted = fitWindowRect(wanted, available, minimum);
    QCOMPARE(fitted, expected);
    const QRect onScreen(fitted.topLeft(), fitted.size().grownBy(kAssumedWindowFrame));
    if (minimum.width() + 16 <= available.width() && minimum.height() + 38 <= available.height())
        QVERIFY(available.contains(onScreen));
}

void TestWindowPlacement::comesBackWhereItWasLeft()
{
    const auto makeWindow = [](QWidget& window, QSplitter*& splitter) {
        splitter = new QSplitter(Qt::Vertical);
        splitter->addWidget(new QLabel("top"));
        splitter->addWidget(new QLabel("bottom"));
        splitter->setStretchFactor(0, 1);
        (new QVBoxLayout(&window))->addWidget(splitter);
    };
    const QRect first(40, 50, 400, 300);
    {
        QWidget window;
        QSplitter* splitter = nullptr;
        makeWindow(window, splitter);
        WindowPlacement placement("Windows/Test", first);
        placement.addSplitter(splitter);
        placement.restore(&window);
        placement.saveOnHide(&window);
        QCOMPARE(QRect(window.pos(), window.size()), first);
        // The first share: the part without a stretch factor gets what it asks for.
        QCOMPARE(splitter->sizes()[1], splitter->widget(1)->sizeHint().height());

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(500, 420);
        window.move(70, 20);
        // The platform takes a shown window's new place and size in its own time.
        QTRY_COMPARE(QRect(window.pos(), window.size()), QRect(70, 20, 500, 420));
        splitter->setSizes({100, splitter->height() - 100 - splitter->handleWidth()});
        QCoreApplication::processEvents();
        window.close();
    }
    QWidget window;
    QSplitter* splitter = nullptr;
    makeWindow(window, splitter);
    WindowPlacement placement("Windows/Test", first);
    placement.addSplitter(splitter);
    placement.restore(&window);
    QCOMPARE(QRect(window.pos(), window.size()), QRect(70, 20, 500, 420));
    QCOMPARE(splitter->sizes()[0], 100);
}

void TestWindowPlacement::aScreenThatIsGoneGivesWayToOneThatIsThere()
{
    // Left on a second screen that is no longer there: it comes back on the screen there is.
    QSettings settings(kSettingsOrganisation, kSettingsApplication);
    settings.setValue("Windows/Test/geometry", QRect(2500, 300, 400, 300));
    settings.sync();
    QWidget window;
    WindowPlacement("Windows/Test", QRect(0, 0, 100, 100)).restore(&window);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(area.contains(QRect(window.pos(), window.size().grownBy(kAssumedWindowFrame))));
    QCOMPARE(window.size(), QSize(400, 300));
}

QTEST_MAIN(TestWindowPlacement)
#include "tst_window_placement.moc"
