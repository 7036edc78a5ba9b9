// quillstone: the editor. Creates the main window, then the hidden help window, and runs until the
// main window is closed.
//
// quillstone [FILE]       opens the font list FILE (.utfl or .qfl) once the window is shown, as
//                         "Load Font List" would (a file that cannot be read shows the error box).
// --game-view             opens the Game View beside the main window.
// --screenshot PATH       saves a picture of the main window to PATH once it is shown (and of the
//                         Game View, when open, to PATH's name with "-game-view"), then quits.
//                         Nobody is there to answer: an error or warning goes to stderr instead
//                         of a box, and a list that cannot be loaded ends the program with exit 1.

#include "Dialogs.h"
#include "GameViewWindow.h"
#include "HelpWindow.h"
#include "MainWindow.h"
#include "Platform.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace {

/// The editor's questions and boxes when no person is there (a screenshot run): messages go to
/// stderr, and every question is answered as cancelled without waiting.
class UnattendedDialogs : public Dialogs {
public:
    QString getSaveFileName(QWidget*, const FileDialogRequest&) override { return {}; }
    QString getOpenFileName(QWidget*, const FileDialogRequest&) override { return {}; }
    void critical(QWidget*, const QString&, const QString& text) override { print("error", text); }
    void warning(QWidget*, const QString&, const QString& text) override { print("warning", text); }
    SaveChoice askToSave(QWidget*, const QString&, const QString&) override { return SaveChoice::Cancel; }
    bool confirm(QWidget*, const QString&, const QString&) override { return false; }
    Answer ask(QWidget*, const QString&, const QString&) override { return Answer::Cancel; }

private:
    static void print(const char* kind, const QString& text)
    {
        std::fprintf(stderr, "quillstone: %s: %s\n", kind, text.toUtf8().constData());
    }
};

}  // namespace

int main(int argc, char** argv)
{
    prepareDesktop();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillstone"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes Unreal Tournament fonts from installed TrueType faces."));
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save a picture of the main window to <path>, then quit."),
                                        QStringLiteral("path"));
    parser.addOption(screenshot);
    const QCommandLineOption gameView(QStringLiteral("game-view"), QStringLiteral("Open the Game View at start."));
    parser.addOption(gameView);
    parser.addPositionalArgument(QStringLiteral("list"), QStringLiteral("A font list (.utfl or .qfl) to open."),
                                 QStringLiteral("[FILE.utfl|FILE.qfl]"));
    parser.process(app);
    if (parser.positionalArguments().size() > 1) {
        std::fprintf(stderr, "quillstone: give at most one font list\n");
        return 2;
    }

    UnattendedDialogs unattended;
    if (parser.isSet(screenshot))
        installDialogs(&unattended);
    MainWindow window;
    HelpWindow help;
    window.setHelpWindow(&help);
    window.show();
    if (!parser.positionalArguments().isEmpty() && !window.openFontList(parser.positionalArguments().first()) &&
        parser.isSet(screenshot))
        return 1;  // a picture of a list that did not load would show the wrong list
    if (parser.isSet(gameView))
        window.showGameView();

    if (parser.isSet(screenshot)) {
        const QString path = parser.value(screenshot);
        QTimer::singleShot(500, &window, [&window, path] {
            QList<std::pair<QWidget*, QString>> shots{{&window, path}};
            if (window.gameView() != nullptr && window.gameView()->isVisible()) {
                const QFileInfo info(path);
                shots.append({window.gameView(), info.dir().filePath(info.completeBaseName() + "-game-view." +
                                                                      info.suffix())});
            }
            for (const auto& [widget, file] : shots) {
                if (!widget->grab().save(file)) {
                    std::fprintf(stderr, "quillstone: cannot save %s\n", qPrintable(file));
                    QApplication::exit(1);
                    return;
                }
            }
            // Straight out of the event loop: quit() would first ask every window to close, which
            // Wine's desktop-less driver never lets finish.
            QApplication::exit(0);
        });
    }
    return QApplication::exec();
}
