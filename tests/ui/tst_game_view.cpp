// The Game View's background pictures: a picture of any screen's size is read (Qt's own limit per
// picture would refuse a 6000 x 6000 one), and one that cannot be read says why.

#include "Controls.h"
#include "Dialogs.h"
#include "GameViewWindow.h"
#include "JobRunner.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <png.h>

#include <cstdio>
#include <deque>
#include <vector>

namespace {

// Writes a width x height PNG of one colour row by row, so that nothing of the picture's size is
// held in memory: 8-bit grey when `channels` is 1, RGB when 3. A solid colour compresses to little.
bool WriteSolidPng(const QString& file, int width, int height, int channels, std::uint8_t level)
{
    std::FILE* out = std::fopen(QFile::encodeName(file).constData(), "wb");
    if (out == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                     channels == 1 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        const std::vector<png_byte> row(static_cast<std::size_t>(width) * static_cast<std::size_t>(channels), level);
        for (int y = 0; y < height; ++y)
            png_write_row(png, row.data());
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0 && written;
}

// The Game View's one question here: which picture to open. Error boxes are recorded.
class PictureDialogs final : public Dialogs {
public:
    std::deque<QString> answers;
    QStringList errors;

    QString getSaveFileName(QWidget*, const FileDialogRequest&) override { return {}; }
    QString getOpenFileName(QWidget*, const FileDialogRequest&) override
    {
        if (answers.empty())
            return {};
        const QString next = answers.front();
        answers.pop_front();
        return next;
    }
    void critical(QWidget*, const QString&, const QString& text) override { errors << text; }
    void warning(QWidget*, const QString&, const QString&) override {}
    SaveChoice askToSave(QWidget*, const QString&, const QString&) override { return SaveChoice::Cancel; }
    bool confirm(QWidget*, const QString&, const QString&) override { return false; }
    Answer ask(QWidget*, const QString&, const QString&) override { return Answer::Cancel; }
};

const int kPictureItem = static_cast<int>(GameViewBackground::Picture);

}  // namespace

class TestGameView : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void screenshotOfABigScreenIsTheBackground();
    void pictureOfTheLargestSideIsRead();
    void unreadablePictureSaysWhy_data();
    void unreadablePictureSaysWhy();

private:
    QString path(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }

    std::unique_ptr<QTemporaryDir> dir_;
    PictureDialogs dialogs_;
    qs::GameFont font_;  // no pages: the view draws its background alone
};

void TestGameView::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    dialogs_ = PictureDialogs();
    installDialogs(&dialogs_);
}

void TestGameView::cleanup()
{
    installDialogs(nullptr);
    dir_.reset();
}

// A 6000 x 6000 screenshot takes 137 MB in Qt's 32-bit form, past Qt's usual 128 MB.
void TestGameView::screenshotOfABigScreenIsTheBackground()
{
    const QString file = path("screenshot.png");
    QVERIFY(WriteSolidPng(file, 6000, 6000, 3, 90));
    GameViewWindow view(&font_);
    view.showView();
    dialogs_.answers.push_back(file);
    view.backgroundList->setCurrentIndex(kPictureItem);
    view.backgroundList->onPick();
    view.backgroundJobs().waitForDone();  // read off the window's thread
    QCOMPARE(dialogs_.errors, QStringList());
    QCOMPARE(view.backgroundList->currentIndex(), kPictureItem);
    const QImage& drawn = view.picture();
    QVERIFY(!drawn.isNull());
    QCOMPARE(drawn.pixelColor(0, 0), QColor(90, 90, 90));
    QCOMPARE(drawn.pixelColor(drawn.width() - 1, drawn.height() - 1), QColor(90, 90, 90));
    // Kept only as large as the largest canvas needs (half its size here), and let go with another background.
    const int needWidth = GameViewWindow::kCanvasWidth * GameViewWindow::kMaxZoom;
    const int needHeight = GameViewWindow::kCanvasHeight * GameViewWindow::kMaxZoom;
    QCOMPARE(view.backgroundPicture().Width(), 3000);
    QVERIFY(view.backgroundPicture().Width() >= needWidth && view.backgroundPicture().Height() >= needHeight);
    view.backgroundList->setCurrentIndex(0);
    view.backgroundList->onPick();
    QVERIFY(!view.backgroundPicture().HasPixels());
}

// 16384 x 16384, the most a side: 256 MB as Qt's grey picture, 1 GB for a 32-bit one.
void TestGameView::pictureOfTheLargestSideIsRead()
{
    const int side = GameViewWindow::kMaxPictureSide;
    const QString file = path("large.png");
    QVERIFY(WriteSolidPng(file, side, side, 1, 200));
    QVERIFY2(QImageReader(file).read().isNull(), "Qt's own limit no longer refuses it: the test shows nothing");
    const int limit = QImageReader::allocationLimit();
    QString error;
    const QImage image = GameViewWindow::readPicture(file, error);
    QCOMPARE(error, QString());
    QCOMPARE(image.size(), QSize(side, side));
    QCOMPARE(image.pixelColor(side - 1, side - 1), QColor(200, 200, 200));
    QCOMPARE(QImageReader::allocationLimit(), limit);  // raised for that read only
}

void TestGameView::unreadablePictureSaysWhy_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");  // the file's content; empty: no file at all
    QTest::addColumn<QString>("reason");

    QByteArray damaged;
    {
        QImage picture(64, 64, QImage::Format_RGB888);
        picture.fill(Qt::red);
        QBuffer buffer(&damaged);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        damaged.chop(damaged.size() / 2);
    }
    QByteArray tooWide;  // a real PNG, 20000 x 10 pixels
    {
        QTemporaryDir scratch;
        const QString wide = scratch.filePath(QStringLiteral("wide.png"));
        QVERIFY(WriteSolidPng(wide, 20000, 10, 1, 0));
        QFile in(wide);
        QVERIFY(in.open(QIODevice::ReadOnly));
        tooWide = in.readAll();
    }

    QTest::newRow("not there") << "missing.png" << QByteArray() << "File not found";
    QTest::newRow("not a picture") << "notes.png" << QByteArray("just some words\n") << "Unsupported image format";
    QTest::newRow("damaged") << "cut.png" << damaged << "Unable to read image data";
    QTest::newRow("too large") << "wide.png" << tooWide << "the picture is 20000 x 10 pixels; the most is 16384 a side";
}

void TestGameView::unreadablePictureSaysWhy()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString file = dir_->filePath(name);
    if (!bytes.isEmpty()) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), bytes.size());
    }
    QString error;
    QVERIFY(GameViewWindow::readPicture(file, error).isNull());
    QCOMPARE(error, reason);

    GameViewWindow view(&font_);
    view.showView();
    const int before = view.backgroundList->currentIndex();
    dialogs_.answers.push_back(file);
    view.backgroundList->setCurrentIndex(kPictureItem);
    view.backgroundList->onPick();
    view.backgroundJobs().waitForDone();
    QCOMPARE(dialogs_.errors,
             QStringList{QStringLiteral("Cannot read the picture \"%1\": %2.").arg(QDir::toNativeSeparators(file), reason)});
    QCOMPARE(view.backgroundList->currentIndex(), before);
}

QTEST_MAIN(TestGameView)
#include "tst_game_view.moc"
