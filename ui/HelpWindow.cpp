#include "HelpWindow.h"

#include "Platform.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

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
    // A dialog border: fixed size, a close button and no minimise or maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(860, 534);
    setFont(windowFont(11));
    // Closing the help window hides it and never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    helpText = new QTextEdit(this);
    helpText->setObjectName(QStringLiteral("RichEdit1"));
    helpText->setGeometry(16, 16, 833, 473);
    helpText->setFont(windowFont(19));
    helpText->setLineWrapMode(QTextEdit::WidgetWidth);
    helpText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    helpText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    helpText->setAcceptRichText(false);
    helpText->setPlainText(helpLines(helpMailAddress(), helpWebAddress()).join(u'\n'));
    fitHelpText();

    mailButton = new QPushButton(QStringLiteral("Email Me"), this);
    mailButton->setObjectName(QStringLiteral("Button1"));
    mailButton->setGeometry(16, 496, 75, 25);
    connect(mailButton, &QPushButton::clicked, this, &HelpWindow::openMail);

    webButton = new QPushButton(QStringLiteral("visit Website"), this);
    webButton->setObjectName(QStringLiteral("Button2"));
    webButton->setGeometry(96, 496, 75, 25);
    connect(webButton, &QPushButton::clicked, this, &HelpWindow::openWebsite);

    setTabOrder(helpText, mailButton);
    setTabOrder(mailButton, webButton);
}

void HelpWindow::fitHelpText()
{
    // The box has no scroll bars. MS Sans Serif at 19 pixels fits the lines into it; a wider face
    // standing in for it would push the last lines out of sight, so it is made smaller until
    // everything shows (11 pixels at the least).
    const int frame = helpText->frameWidth();
    const QSize room(helpText->width() - 2 * frame, helpText->height() - 2 * frame);
    QFont font = helpText->font();
    for (int pixels = 19; pixels >= 11; --pixels) {
        font.setPixelSize(pixels);
        helpText->setFont(font);
        QTextDocument* doc = helpText->document();
        doc->setTextWidth(room.width());
        if (doc->size().height() <= room.height())
            break;
    }
}

QStringList HelpWindow::helpLines(const QString& mail, const QString& web)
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
        QStringLiteral("address ") + withoutScheme(web),
        QString(),
        QStringLiteral("Have Fun"),
        QString(),
        QString(),
    };
}

QUrl HelpWindow::mailAddress(const QString& mail)
{
    return QUrl(QStringLiteral("mailto:") + mail + QStringLiteral("?subject=UT%20font%20editor%20help"));
}

void HelpWindow::showHelp()
{
    if (!placed_) {
        placed_ = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
    }
    show();
    raise();
    activateWindow();
}

void HelpWindow::openMail()
{
    openAddress(mailAddress(helpMailAddress()));
}

void HelpWindow::openWebsite()
{
    openAddress(QUrl(helpWebAddress()));
}
