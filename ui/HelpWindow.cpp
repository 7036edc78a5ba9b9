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
    helpText->setPlainText(helpLines(helpMailAddress(), helpWebAddress()).join(u'\n'));
    helpText->setMinimumSize(200, 100);

    mailButton = new QPushButton(QStringLiteral("Email Me"), this);
    mailButton->setObjectName(QStringLiteral("Button1"));
    connect(mailButton, &QPushButton::clicked, this, &HelpWindow::openMail);

    webButton = new QPushButton(QStringLiteral("visit Website"), this);
    webButton->setObjectName(QStringLiteral("Button2"));
    connect(webButton, &QPushButton::clicked, this, &HelpWindow::openWebsite);
    for (QPushButton* button : {mailButton, webButton})
        button->setFixedSize(std::max(75, button->sizeHint().width()), 25);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    buttons->addWidget(mailButton);
    buttons->addWidget(webButton);
    buttons->addStretch();
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(16, 16, 11, 13);
    window->setSpacing(7);
    window->addWidget(helpText, 1);
    window->addLayout(buttons);

    setTabOrder(helpText, mailButton);
    setTabOrder(mailButton, webButton);

    // 860 x 534 in the middle of the screen the first time; afterwards where the user left it.
    QRect first(QPoint(), QSize(860, 534));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        first.moveCenter(screen->availableGeometry().center());
    resize(first.size());
    fitHelpText();
    WindowPlacement placement(QStringLiteral("Windows/Help"), first);
    placement.restore(this);
    placement.saveOnHide(this);
}

void HelpWindow::fitHelpText()
{
    // At the window's first size, MS Sans Serif at 19 pixels fits the lines into the box; a wider
    // face standing in for it would push the last lines under a scroll bar, so it is made smaller
    // until everything shows (11 pixels at the least).
    layout()->activate();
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
