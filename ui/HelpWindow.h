#pragma once
// The help window: a short help text and two buttons that open a new mail to the maker and the
// maker's web page. It is created hidden at start-up, shown without being modal by the main
// window's Help button (and F1), and only hidden by its close button. The text is only read.

#include <QStringList>
#include <QWidget>

class QPushButton;
class QTextEdit;

class HelpWindow : public QWidget {
    Q_OBJECT

public:
    /// Creates the window hidden, its text filled with helpLines of the settings' addresses, at its
    /// place from the last run (860 x 534 in the middle of the screen the first time).
    explicit HelpWindow(QWidget* parent = nullptr);

    /// The lines of the help text: the first kFirstLines with `mail` and `web` (the latter shown
    /// without its scheme), then a section each on the Glyphs settings, the two font list formats,
    /// Check and Fit, the Game View, Unicode, bigger fonts, the page view, fallback faces, BMFont,
    /// Family, and undo with the menus and keys.
    static QStringList helpLines(const QString& mail, const QString& web);
    /// How many lines the first help text has: the box shows them whole, the sections after them
    /// scroll.
    static constexpr int kFirstLines = 21;

    /// The address "Email Me" opens: mailto:MAIL?subject=UT%20font%20editor%20help.
    static QUrl mailAddress(const QString& mail);

    /// Shows the window without waiting for it and brings it to the front, where the user left it.
    void showHelp();

    /// "Email Me": asks the desktop to open a new message to HelpMailAddress.
    void openMail();
    /// "visit Website": asks the desktop to open HelpWebAddress.
    void openWebsite();

    QTextEdit* helpText = nullptr;
    QPushButton* mailButton = nullptr;
    QPushButton* webButton = nullptr;

private:
    /// Makes the help text's font as large as 19 pixels allows without the first lines falling out of
    /// the box at the window's first size.
    void fitHelpText();
};
