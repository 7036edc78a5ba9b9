// quillstone: the editor. Creates the main window, then the hidden help window, and runs until the
// main window is closed.
//
// --screenshot PATH  saves a picture of the main window to PATH once it is shown, then quits.

#include "Help.h"
#include "Main.h"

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
    parser.process(app);

    TForm1 form1;
    TForm2 form2;
    form1.SetHelpWindow(&form2);
    form1.show();

    if (parser.isSet(screenshot)) {
        const QString path = parser.value(screenshot);
        QTimer::singleShot(500, &form1, [&form1, path] {
            if (!form1.grab().save(path)) {
                std::fprintf(stderr, "quillstone: cannot save %s\n", qPrintable(path));
                QApplication::exit(1);
                return;
            }
            QApplication::quit();
        });
    }
    return QApplication::exec();
}
