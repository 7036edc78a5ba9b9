/*
 * Builds a fixed-size help window from a plain-text box and two buttons placed by hand. The
 * constructor sets the box's geometry, fills it with HelpLines and then calls FitHelpText, which
 * needs both to choose a font size. ShowHelp centres the window on the primary screen the first
 * time and brings it to the front on each call. The buttons hand OpenAddress either the mailto
 * address from MailAddress or the web address as it stands.
 */
#include "Help.h"

#include "Platform.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

namespace {

// The address as the help text shows it: without "scheme://".
QString WithoutScheme(const QString& address)
{
    const qsizetype mark = address.indexOf(QStringLiteral("://"));
    return mark < 0 ? address : address.mid(mark + 3);
}

}  // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Help"));
    // A dialog border: fixed size, a close button and no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(860, 534);
    setFont(WindowFont(11));
    // Closing the help window hides it and never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    // The coordinates make one hand-made arrangement for a window 534 high: the box ends at y 489,
    // the buttons run from 496 to 521 and 13 pixels stay free below. No layout object adjusts the
    // rest when one number changes.
    RichEdit1->setGeometry(16, 16, 833, 473);
    RichEdit1->setFont(WindowFont(19));
    RichEdit1->setLineWrapMode(QTextEdit::WidgetWidth);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setAcceptRichText(false);
    RichEdit1->setPlainText(HelpLines(HelpMailAddress(), HelpWebAddress()).join(u'\n'));
    FitHelpText();

    Button1 = new QPushButton(QStringLiteral("Email Me"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(16, 496, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);

    Button2 = new QPushButton(QStringLiteral("visit Website"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(96, 496, 75, 25);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);

    setTabOrder(RichEdit1, Button1);
    setTabOrder(Button1, Button2);
}

void TForm2::FitHelpText()
{
    // The box has no scroll bars. MS Sans Serif at 19 pixels fits the lines into it; a wider face
    // standing in for it would push the last lines out of sight, so it is made smaller until
    // everything shows (11 pixels at the least).
    const int frame = RichEdit1->frameWidth();
    // The frame is taken off on both sides: with a frame of 1 pixel, 833 x 473 leaves 831 x 471
    // for the text.
    const QSize room(RichEdit1->width() - 2 * frame, RichEdit1->height() - 2 * frame);
    QFont font = RichEdit1->font();
    for (int pixels = 19; pixels >= 11; --pixels) {
        font.setPixelSize(pixels);
        RichEdit1->setFont(font);
        QTextDocument* doc = RichEdit1->document();
        doc->setTextWidth(room.width());
        if (doc->size().height() <= room.height())
            break;
    }
}

QStringList TForm2::HelpLines(const QString& mail, const QString& web)
{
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
        QStringLiteral("address ") + WithoutScheme(web),
        QString(),
        QStringLiteral("Have Fun"),
        QString(),
        QString(),
    };
}

QUrl TForm2::MailAddress(const QString& mail)
{
    // The subject is already percent-encoded, since a URL cannot hold a bare space; `mail` goes in
    // as it is.
    return QUrl(QStringLiteral("mailto:") + mail + QStringLiteral("?subject=UT%20font%20editor%20help"));
}

void TForm2::ShowHelp()
{
    if (!placed_) {
        // Set before the screen is looked up, so the centring is tried once even without a screen,
        // and later calls leave the window where the user moved it.
        placed_ = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // With an available area of 1920 x 1040 at the origin, the centre is (959, 519) and
            // the window goes to (529, 252).
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    show();
    raise();
    activateWindow();
}

void TForm2::Button1Click()
{
    OpenAddress(MailAddress(HelpMailAddress()));
}

void TForm2::Button2Click()
{
    OpenAddress(QUrl(HelpWebAddress()));
}
