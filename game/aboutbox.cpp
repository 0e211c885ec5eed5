// SPDX-License-Identifier: MIT
#include "aboutbox.h"

#include "brumloversion.h"
#include "formparts.h"
#include "pictures.h"
#include "pixelimage.h"
#include "twips.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStringList>

namespace brumlo {

namespace {

// The key help, one entry per line; the runs of spaces line the "===" up in the designed font.
QStringList keyHelpLines()
{
    return {
        AboutBox::tr("Клавиши управления:"),
        AboutBox::tr("        Стрелки   ===   Движение Брумло"),
        AboutBox::tr("        <               ===   Предыдущий уровень"),
        AboutBox::tr("        >               ===   Следующий уровень"),
        AboutBox::tr("        Esc           ===   Выход"),
    };
}

// Black text on the box's grey, which shows through.
QLabel *makeBlackLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    QLabel *label = makeLabel(parent, name, text, geometry);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

} // namespace

QString gameVersion()
{
    return QStringLiteral(BRUMLO_VERSION);
}

// A dialog frame with a caption and only the close button. Window managers keep dialogs out of the
// taskbar: a dialog without a parent is still marked transient for the application.
AboutBox::AboutBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // The designed fonts are not free; these stand in for them and show Cyrillic.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});

    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About Brumlo"));
    // Not modal: the game window stays usable behind the box. Closing it discards it, so the next
    // opening builds the caption again from the design caption.
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(false);
    setGeometry(QRect(twipsPoint(2340, 1935), twipsSize(5175, 3180)));
    setFixedSize(twipsSize(5175, 3180));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(palette);
    setAutoFillBackground(true);
    // The box's own default font, inherited by the key help and the button: the designed small sans
    // at 8 points. The toolkit's default runs wider and would cut the key help off at the label's edge.
    QFont boxFont(QStringLiteral("MS Sans Serif"));
    boxFont.setPointSizeF(8);
    setFont(boxFont);

    auto *image = new PixelImage(this);
    image->setObjectName(QStringLiteral("Image1"));
    const QImage picture = pictures::aboutPicture();
    image->setImage(picture);
    image->setGeometry(QRect(twipsPoint(120, 120), picture.size()));

    QLabel *title = makeBlackLabel(this, "lblTitle", QStringLiteral("Brumlo"), twipsRect(1050, 240, 3885, 480));
    QFont titleFont(QStringLiteral("MS Sans Serif"));
    titleFont.setPointSizeF(12);
    titleFont.setBold(true);
    title->setFont(titleFont);

    // The lines are kept joined by CR LF; a plain-text label breaks the line there and shows the CR
    // as a blank at the line's end, which left alignment hides.
    makeBlackLabel(this, "lblDescription", keyHelpLines().join(QStringLiteral("\r\n")),
              twipsRect(1080, 1080, 3285, 1050));

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(1);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::WindowText, Qt::black);
    line->setPalette(linePalette);
    line->setGeometry(QRect(twipsPoint(120, 2160), QSize(twipsToPixels(5040 - 120), 1)));

    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setGeometry(twipsRect(3840, 2400, 1260, 345));
    m_cmdOK->setDefault(true); // Enter presses it; Esc does too, see keyPressEvent
    connect(m_cmdOK, &QPushButton::clicked, this, &AboutBox::cmdOK_Click);

    Form_Load();
}

AboutBox *AboutBox::showAbout(QPointer<AboutBox> &box)
{
    // A box that has been closed but not yet deleted counts as gone.
    if (!box || !box->isVisible()) {
        // No parent: the box may stay open after the game window has closed, and keeps the game running.
        box = new AboutBox;
        box->show();
    }
    // Enter and Esc must reach the box at once. Without a window manager nothing gives a new window the
    // keyboard, and some window managers hold it back from a window that was not clicked; so the box
    // takes it itself, when it opens and whenever the About button brings it to the front.
    box->raise();
    box->activateWindow();
    return box;
}

void AboutBox::cmdOK_Click()
{
    close();
}

void AboutBox::keyPressEvent(QKeyEvent *event)
{
    // cmdOK is the cancel button as well as the default one.
    if (event->key() == Qt::Key_Escape) {
        m_cmdOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AboutBox::Form_Load()
{
    setWindowTitle(windowTitle() + QLatin1Char(' ') + gameVersion());
}

} // namespace brumlo
