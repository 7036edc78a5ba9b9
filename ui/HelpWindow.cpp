/*
 * Builds a resizable help window whose text box grows with it, above a row of two buttons. The
 * constructor does nearly all the work: it creates the widgets, sizes the window, fits the font to
 * the first part of the text, puts in the full text and then restores the saved placement. That
 * order matters, because the fitting measures the box at the first size with just the first lines
 * in it. Afterwards showHelp only brings the window up, and the buttons pass freshly read
 * addresses to openAddress.
 */
#include "HelpWindow.h"

#include "Platform.h"
#include "WindowPlacement.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

#include <algorithm>

namespace {

// The address as the help text shows it: without "scheme://".
QString withoutScheme(const QString& address)
{
    const qsizetype mark = address.indexOf(QStringLiteral("://"));
    return mark < 0 ? address : address.mid(mark + 3);
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Help"));
    // A dialog's border: a close button and no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(windowFont(11));
    // Closing the help window hides it and never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    helpText = new QTextEdit(this);
    helpText->setObjectName(QStringLiteral("RichEdit1"));
    helpText->setFont(windowFont(19));
    helpText->setLineWrapMode(QTextEdit::WidgetWidth);
    helpText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // At its first size the whole text shows; a smaller window scrolls it.
    helpText->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    helpText->setAcceptRichText(false);
    // A text to read: typing into it would only lose the help.
    helpText->setReadOnly(true);
    // The first lines fit the box at the window's first size; the sections after them scroll.
    const QStringList lines = helpLines(helpMailAddress(), helpWebAddress());
    // For the moment the box holds the first part alone, so that fitHelpText measures those lines.
    // With every section in it the text would be far taller than the box, and the font would be
    // driven down to its smallest size.
    helpText->setPlainText(lines.mid(0, kFirstLines).join(u'\n'));
    // The layout passes this minimum on to the window: its height cannot go below 16 + 100 + 7 +
    // 25 + 13 = 161 pixels, so the buttons are not pushed out of sight.
    helpText->setMinimumSize(200, 100);

    mailButton = new QPushButton(QStringLiteral("Email Me"), this);
    mailButton->setObjectName(QStringLiteral("Button1"));
    connect(mailButton, &QPushButton::clicked, this, &HelpWindow::openMail);

    webButton = new QPushButton(QStringLiteral("visit Website"), this);
    webButton->setObjectName(QStringLiteral("Button2"));
    connect(webButton, &QPushButton::clicked, this, &HelpWindow::openWebsite);
    // A label that needs more than 75 pixels in the current font and style widens its button: a
    // hint of 92 gives 92, a hint of 60 gives 75. The height stays 25.
    for (QPushButton* button : {mailButton, webButton})
        button->setFixedSize(std::max(75, button->sizeHint().width()), 25);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    buttons->addWidget(mailButton);
    buttons->addWidget(webButton);
    // The stretch takes the spare width, which keeps both buttons at the left edge when the window
    // is widened.
    buttons->addStretch();
    // Passing `this` installs it as the window's layout, which fitHelpText later reaches through
    // layout(). At 860 x 534 the margins, the spacing and the 25-pixel button row leave the text
    // box 860 - 16 - 11 = 833 wide and 534 - 16 - 13 - 7 - 25 = 473 high.
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(16, 16, 11, 13);
    window->setSpacing(7);
    // The stretch factor of 1 gives the text box the extra height of a taller window; the button
    // row keeps its own.
    window->addWidget(helpText, 1);
    window->addLayout(buttons);

    setTabOrder(helpText, mailButton);
    setTabOrder(mailButton, webButton);

    // 860 x 534 in the middle of the screen the first time; afterwards where the user left it.
    QRect first(QPoint(), QSize(860, 534));
    // Without a screen the rectangle stays at the origin, still with its full size.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        first.moveCenter(screen->availableGeometry().center());
    // The first size has to be set before the fitting, which derives the room for the text from
    // it.
    resize(first.size());
    fitHelpText();
    // The full text replaces the first part and takes on the font just chosen, as that belongs to
    // the widget and not to the text.
    helpText->setPlainText(lines.join(u'\n'));
    WindowPlacement placement(QStringLiteral("Windows/Help"), first);
    // Restoring comes after the fitting because it may give the window another size. The font is
    // therefore the one for 860 x 534 in each run, and a smaller or larger window changes the
    // wrapping and scrolling but not the letters.
    placement.restore(this);
    placement.saveOnHide(this);
}

// Tries the pixel sizes downwards and keeps the first at which the document is no taller than the
// box. It relies on the constructor having installed the layout, set the first size and filled in
// the first lines. The window is still hidden then, so the layout has to be activated by hand;
// otherwise the box would not yet have the geometry that is read here.
void HelpWindow::fitHelpText()
{
    // At the window's first size, MS Sans Serif at 19 pixels fits the first lines into the box; a
    // wider face standing in for it would push their last lines out of sight, so it is made smaller
    // until they all show (11 pixels at the least). The sections after them are reached by scrolling.
    layout()->activate();
    const int frame = helpText->frameWidth();
    // The frame lies inside the widget's size, once on each side: 833 x 473 with a 1-pixel frame
    // leaves 831 x 471.
    const QSize room(helpText->width() - 2 * frame, helpText->height() - 2 * frame);
    QFont font = helpText->font();
    // Nine sizes at most. If the text is too tall at 19 and 18 but fits at 17, the loop stops with
    // 17 set; if not even 11 fits, it runs out and 11 stays.
    for (int pixels = 19; pixels >= 11; --pixels) {
        font.setPixelSize(pixels);
        helpText->setFont(font);
        QTextDocument* doc = helpText->document();
        // The width comes before the height is read, because the height depends on where the lines
        // wrap: a long line that breaks in two counts twice.
        doc->setTextWidth(room.width());
        if (doc->size().height() <= room.height())
            break;
    }
}

// Puts the list together anew on each call from fixed texts and the two addresses. It is static
// and reads no window state, so it can be called without a window. Each entry becomes one
// paragraph when the caller joins them with line breaks, and an empty entry becomes a blank line.
QStringList HelpWindow::helpLines(const QString& mail, const QString& web)
{
    // The first 21 entries, up to and including the two empty ones after "Have Fun", must match
    // kFirstLines. Adding or removing one there without changing the constant would shift the part
    // that the font is fitted to. The text is set as plain text, so quotes, braces and ">" show as
    // written.
    return {
        QStringLiteral("Its really easy to use"),
        QString(),
        QStringLiteral("select a slot in the font list on the right, setup your font"),
        QStringLiteral("Select another slot , setup another font "),
        QStringLiteral("\"Save Font List\" and \"Load Font List\" load and save you list of font list for later editing"),
        QStringLiteral("\"Save UTX Fonts\" creates the file for UT to use, "),
        QStringLiteral("save your fonts in the UT/Textures folder"),
        QString(),
        QStringLiteral("The name of the font is what you will need to select it in the font section of the controller "
                       "to control "),
        QStringLiteral("the banner probibly a ScrollingMessageTexture ( found under "
                       "\"Actors.Info.ClientScriptedTexture\""),
        QString(),
        QStringLiteral("Fonts are loaded as a texture file"),
        QStringLiteral("the font will be font'$$$$'  $$$$ being the name of your font, if you havnt loaded it or "
                       "missspell the "),
        QStringLiteral("name then it will clear"),
        QString(),
        QStringLiteral("if you have any problems Email Me ") + mail + QStringLiteral(" or visit my website for email "),
        QStringLiteral("address ") + withoutScheme(web),
        QString(),
        QStringLiteral("Have Fun"),
        QString(),
        QString(),
        // What came after the first text: the settings for big and Unicode fonts, the two list
        // formats, the check, Fit and the Game View.
        QStringLiteral("Glyphs (the settings under the banner)"),
        QStringLiteral("Characters per page: 256 down to 8. Fewer per page give more pages, each of the page size, "
                       "and room for bigger glyphs; the page slider then covers every page"),
        QStringLiteral("Edges: Smooth, or Crisp (ink or nothing: no grey edge for the game to draw dark over a "
                       "bright scene)"),
        QStringLiteral("Overhangs: Cut, or Kept (each character's box is widened to hold all its ink; the text runs "
                       "that much wider in the game too)"),
        QStringLiteral("Outline and Shadow: 0 to 4 pixels of a dark ring around every character, or of a dark copy "
                       "of it right and down"),
        QStringLiteral("Characters: Windows-1252 (every release of the game draws it), a Unicode set (Latin-1, "
                       "Central European, Cyrillic, Greek, or all four), or Custom... ranges such as 0400-04FF, 20AC"),
        QStringLiteral("With any of them set, the line step goes up to 256"),
        QString(),
        QStringLiteral("Font lists: .utfl and .qfl"),
        QStringLiteral("A .utfl list holds the 50 slots as other tools read them (name, face, size, offset, space, "
                       "page size, line step): it has no room for the Glyphs settings"),
        QStringLiteral("A .qfl list (Quillstone font list, JSON text) holds every setting of the filled slots"),
        QStringLiteral("Pick the type in the save dialog; saving Glyphs settings as .utfl asks first "
                       "\"Keep them in a .qfl instead?\""),
        QString(),
        QStringLiteral("Check and Fit"),
        QStringLiteral("After every change the line under the buttons says what the game will lose: characters cut at "
                       "the bottom, top or side, characters off their page, characters the face does not have, a name "
                       "the game cannot use"),
        QStringLiteral("\"Outline them in the preview\" marks those characters: red, the game shows them wrong; "
                       "orange, worth knowing"),
        QStringLiteral("\"Details...\" lists every finding with its character codes (many codes as ranges)"),
        QStringLiteral("\"Fit\" sets the offset, line step and smallest pages on which nothing is cut or off its page "
                       "(and fewer characters per page when the font needs them, in a .qfl list or a slot already using "
                       "Glyphs settings); when nothing fits, "
                       "it names the largest size that would"),
        QStringLiteral("\"Family...\" fills consecutive slots with one face at several sizes (or the sizes the 469 "
                       "release's HUD asks for), each named from a pattern such as Hud{size} and fitted, and selects "
                       "them"),
        QString(),
        QStringLiteral("Game View"),
        QStringLiteral("\"Game View\" draws your own text with the slot's font as the game's canvas does, and follows "
                       "every change of the slot"),
        QStringLiteral("Pick the style (Normal, Translucent, Modulated), the colour, the background (black, grey, a "
                       "light checker, or a picture such as a screenshot, up to 16384 pixels a side), the zoom (1x to "
                       "4x) and the renderer the players use (Classic or 469 OpenGL)"),
        QStringLiteral("Each line of the text is drawn as a HUD draws several lines: its own DrawText, one line lower"),
        QString(),
        QStringLiteral("Unicode"),
        QStringLiteral("A slot whose Characters go beyond Windows-1252 makes a Unicode font: the package is then "
                       "written as version 69, with a map from character to glyph"),
        QStringLiteral("Only the game's 469 release draws characters beyond 255; older releases load the package but "
                       "draw them as nothing or spaces"),
        QStringLiteral("The check names such characters as U+0416 \u0416, and lists those the face does not have"),
        QString(),
        QStringLiteral("Bigger fonts"),
        QStringLiteral("In a .qfl list the Height goes up to 200 points and the pages up to 512, 1024 or 2048 pixels a "
                       "side (a .utfl list holds 10 to 100 points on pages up to 256); the line step then goes up to "
                       "the page height"),
        QStringLiteral("Pages above 256 are drawn by the 469 release's renderers; the check says so"),
        QString(),
        QStringLiteral("The page view"),
        QStringLiteral("The list on the preview's bar zooms the page: Fit (the whole page in the box), 1x, 2x or 4x; "
                       "View > Zoom In, Zoom Out and Zoom to Fit do the same (Ctrl++, Ctrl+-, Ctrl+0)"),
        QStringLiteral("\"Tint outlines and shadows\" shows the darkest grey, which outlines and shadows are drawn "
                       "with, in a colour of its own, in the page and in the banner"),
        QString(),
        QStringLiteral("Fallback faces"),
        QStringLiteral("Under Glyphs, the fallback faces draw the characters the slot's face lacks: the first face in "
                       "the list that has a character draws it. \"Mark fallback glyphs\" tints them in the preview, "
                       "and Details... counts the characters each face draws"),
        QString(),
        QStringLiteral("BMFont"),
        QStringLiteral("\"Import BMFont...\" takes the current slot's glyphs from a BMFont (a .fnt file and its PNG "
                       "pages) instead of a face: the slot keeps its name, and its characters are the font's"),
        QStringLiteral("\"Export BMFont...\" (File menu, or the slot list's right button) writes the current slot's "
                       "font as a BMFont, as the package would hold it"),
        QString(),
        QStringLiteral("Family"),
        QStringLiteral("\"Family...\" starts from the current slot's face and slot; give the sizes (or choose "
                       "\"469 HUD\" for every size the 469 release's HUD asks for) and a name pattern; filled slots "
                       "are replaced only when \"Replace filled slots\" is ticked"),
        QString(),
        QStringLiteral("Undo, menus and keys"),
        QStringLiteral("Every change of the list is a step that Edit > Undo takes back (Ctrl+Z) and Redo brings again "
                       "(Ctrl+Shift+Z or Ctrl+Y): an edit of a field (typing into one field is one step), Fit, Family, "
                       "Import BMFont, fallback faces, Create Name and Clear Slot. Undoing back to the saved list "
                       "leaves nothing to save"),
        QStringLiteral("File: Open (Ctrl+O), Open Recent, Save (Ctrl+S, to the open list's own file), Save As "
                       "(Ctrl+Shift+S), Save UTX Fonts, Import and Export BMFont, Quit (Ctrl+Q); Help: F1"),
        QStringLiteral("Long work (writing a package or a BMFont, reading a big background picture) runs while the "
                       "window goes on answering; after a second it shows its progress with a Cancel button, and it "
                       "says when it is done"),
    };
}

QUrl HelpWindow::mailAddress(const QString& mail)
{
    // `mail` is inserted without any encoding, while the subject carries its spaces as %20, the
    // form a URL needs.
    return QUrl(QStringLiteral("mailto:") + mail + QStringLiteral("?subject=UT%20font%20editor%20help"));
}

// Does no placing of its own, since the constructor has done that. show() changes nothing on a
// window that is already visible, so raise() and activateWindow() are what bring it out from
// behind others and ask for the keyboard focus.
void HelpWindow::showHelp()
{
    show();
    raise();
    activateWindow();
}

void HelpWindow::openMail()
{
    // The address is asked for at each click and not taken from the text, which was filled once in
    // the constructor.
    openAddress(mailAddress(helpMailAddress()));
}

void HelpWindow::openWebsite()
{
    // The whole address is needed here, scheme included: the shortened form in the help text would
    // be read as a relative URL.
    openAddress(QUrl(helpWebAddress()));
}
