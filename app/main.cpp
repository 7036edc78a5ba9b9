// quillstone: the editor. Creates the main window, then the hidden help window, and runs until the
// main window is closed.
//
// quillstone [FILE.utfl]  opens the font list FILE once the window is shown, as "Load Font List"
//                         would (a file that cannot be read shows the error box).
// --screenshot PATH       saves a picture of the main window to PATH once it is shown, then quits.

#include "HelpWindow.h"
#include "MainWindow.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillstone"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Makes Unreal Tournament fonts from installed TrueType faces."));
    parser.addHelpOption();
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save a picture of the main window to <path>, then quit."),
                                        QStringLiteral("path"));
    parser.addOption(screenshot);
    parser.addPositionalArgument(QStringLiteral("list"), QStringLiteral("A font list (.utfl) to open."),
                                 QStringLiteral("[FILE.utfl]"));
    parser.process(app);
    if (parser.positionalArguments().size() > 1) {
        std::fprintf(stderr, "quillstone: give at most one font list\n");
        return 2;
    }

    MainWindow window;
    HelpWindow help;
    window.setHelpWindow(&help);
    window.show();
    if (!parser.positionalArguments().isEmpty())
        window.openFontList(parser.positionalArguments().first());

    if (parser.isSet(screenshot)) {
        const QString path = parser.value(screenshot);
        QTimer::singleShot(500, &window, [&window, path] {
            if (!window.grab().save(path)) {
                std::fprintf(stderr, "quillstone: cannot save %s\n", qPrintable(path));
                QApplication::exit(1);
                return;
            }
            QApplication::quit();
        });
    }
    return QApplication::exec();
}
