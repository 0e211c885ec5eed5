// SPDX-License-Identifier: MIT
#include "gamewindow_form.h"

#include "accessibility.h"
#include "formparts.h"
#include "gamewindow.h"
#include "keyfield.h"
#include "toolkit.h"
#include "moverules.h"
#include "painter.h"
#include "pictures.h"
#include "pixelimage.h"
#include "twips.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <iterator>

namespace brumlo {

namespace {

const QColor Yellow(255, 255, 0);

// The position holders' range is where the avatar can stand.
constexpr int HolderMin = AvatarMin;
constexpr int HolderMax = AvatarMax;
constexpr int ClockIntervalMs = 100;

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void fillWith(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QFont arialBold(qreal points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

QWidget *makeBlackBox(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    fillWith(box, Qt::black);
    return box;
}

// hiddenHolder: a never-shown mirror of a value, which tells a screen reader nothing.
QLineEdit *makeTextBox(QWidget *parent, const char *name, const QString &text, const QRect &geometry,
                       bool hiddenHolder = false)
{
    auto *box = new QLineEdit(parent);
    if (hiddenHolder)
        silenceHiddenHolder(box);
    box->setText(text);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    return box;
}

// The palette given, with every colour set explicitly so that none is taken over from the parent.
QPalette ownPalette(QPalette palette)
{
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colourGroup = QPalette::ColorGroup(group);
            const auto colourRole = QPalette::ColorRole(role);
            palette.setColor(colourGroup, colourRole, palette.color(colourGroup, colourRole));
        }
    }
    return palette;
}

} // namespace

void GameWindowForm::setupUi(GameWindow &window)
{
    buildWindow(window);
    buildPanel(window);
    buildLevelChoice(window);
    buildHiddenControls(window);
    buildTabOrder();
}

void GameWindowForm::buildWindow(GameWindow &window)
{
    window.setObjectName(QStringLiteral("Form1"));
    // Read by a screen reader as a frame with its caption; roles are set before anything asks for them.
    makeAccessibleFrame(&window);
    // The fixed layout keeps the font it was drawn in, whatever the desktop's font.
    window.setFont(layoutFont());
    // A tool window's thin caption without buttons: cmdExit and cmdMinimize take their place.
    window.setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Qt leaves tool windows out of the last-window count; the game must end when this one closes.
    window.setAttribute(Qt::WA_QuitOnClose, true);
    window.setFixedSize(twipsSize(7230, 5055));
    window.setWindowIcon(QIcon(QPixmap::fromImage(pictures::gameIcon())));
    window.setWindowTitle(literalCaption(tr("Брумло")));

    // The design's picture holders; the painter and the sprites draw the same pictures from the library.
    const std::array<std::pair<const char *, QImage>, 9> holders = {{
        {"Wall", pictures::wall(Program::Game)},
        {"WWWay", pictures::wwWay()},
        {"Start", pictures::start()},
        {"Finish", pictures::finish()},
        {"WhiteWall", pictures::whiteWall()},
        {"Beton", pictures::beton()},
        {"YellowPath", pictures::yellowPath()},
        {"Peril", pictures::peril()},
        {"Weap", QImage()},
    }};
    for (std::size_t i = 0; i < holders.size(); ++i) {
        auto *holder = new PixelImage(&window);
        holder->setObjectName(QLatin1String(holders[i].first));
        holder->setImage(holders[i].second);
        const QSize size = holders[i].second.isNull() ? twipsSize(240, 240) : holders[i].second.size();
        holder->setGeometry(QRect(twipsPoint(240 + int(i) * 255, 4560), size));
        holder->hide();
        pictureHolders[i] = holder;
    }

    Shape1 = new QWidget(&window);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(twipsRect(480, 480, 255, 255));
    Shape1->hide();

    // The sprites live in a holder of the window's size that is never shown, and the window draws the
    // shown one itself, as it draws the board. Showing a widget of a shown window asks the X server where
    // the pointer is and waits for the answer, which cost every step a round trip before its pixels
    // could go out.
    SpriteHolder = new QWidget(&window);
    SpriteHolder->setObjectName(QStringLiteral("SpriteHolder"));
    SpriteHolder->setGeometry(window.rect());
    SpriteHolder->hide();
    for (int i = 0; i < 4; ++i) {
        Image1[i] = new PixelImage(SpriteHolder);
        Image1[i]->setObjectName(QStringLiteral("Image1(%1)").arg(i));
        Image1[i]->setImage(pictures::avatar(i));
        Image1[i]->setGeometry(twipsRect(1920, 480, 240, 240));
        Image1[i]->setVisible(i == FacingRight);
    }
    Ghost = new PixelImage(SpriteHolder);
    Ghost->setObjectName(QStringLiteral("Ghost"));
    Ghost->setGeometry(twipsRect(1920, 480, 240, 240));
    Ghost->hide();

    Label2 = makeLabel(&window, "Label2", tr("Level"), twipsRect(120, 0, 1095, 255));
    setTextColour(Label2, Qt::white);
    Label3 = makeLabel(&window, "Label3", tr("Player"), twipsRect(4440, 0, 435, 195), Qt::AlignRight);
    setTextColour(Label3, Qt::white);
    Notice = makeLabel(&window, "Notice", QString(), twipsRect(1215, 15, 3165, 240), Qt::AlignHCenter);
    setTextColour(Notice, QColor(255, 255, 0));
    Notice->setAccessibleName(tr("Сообщение"));
    Notice->hide();
    Label10 = makeLabel(&window, "Label10", tr("Всего уровней:"), twipsRect(2040, 4845, 1185, 195),
                        Qt::AlignHCenter);
    setTextColour(Label10, Qt::white);
    // The ways open from the avatar's cell, shown as arrows and told to a screen reader in words.
    Ways = makeLabel(&window, "Ways", QString(), twipsRect(120, 4845, 1800, 195));
    setTextColour(Ways, Qt::white);
    Ways->setAccessibleName(tr("Открыто"));
    setAccessibleValue(Ways, QString());

    LevelName = new QLabel(&window);
    LevelName->setObjectName(QStringLiteral("LevelName"));
    LevelName->setTextFormat(Qt::PlainText);
    Timer3 = new QTimer(&window);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer4 = new QTimer(&window);
    Timer4->setObjectName(QStringLiteral("Timer4"));
}

void GameWindowForm::buildPanel(GameWindow &window)
{
    Frame1 = new QFrame(&window);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(5160, 0, 2055, 5055));
    Frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    showOnlyShownChildren(Frame1, QAccessible::Grouping);
    // The panel has the default face colour, not the window's dark grey.
    Frame1->setAutoFillBackground(true);

    auto button = [&window](QWidget *parent, const char *name, const QString &text, const QRect &geometry,
                         void (GameWindow::*handler)()) {
        auto *pushButton = new QPushButton(text, parent);
        pushButton->setObjectName(QLatin1String(name));
        pushButton->setGeometry(geometry);
        // Enter, like Space, presses the focused button although this is no dialog.
        pushButton->setAutoDefault(true);
        QObject::connect(pushButton, &QPushButton::clicked, &window, [&window, handler] { (window.*handler)(); });
        return pushButton;
    };

    cmdMinimize = button(Frame1, "cmdMinimize", tr("_"), twipsRect(120, 240, 855, 375),
                         &GameWindow::cmdMinimize_Click);
    cmdExit = button(Frame1, "cmdExit", tr("X"), twipsRect(1080, 240, 855, 375),
                     &GameWindow::cmdExit_Click);
    Label6 = makeLabel(Frame1, "Label6", tr("Твоё время:"), twipsRect(360, 840, 1335, 255));

    Picture1 = new KeyField(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // The box that holds the keyboard reads as the time, its value told on each step and wall hit.
    setAccessibleValue(Picture1, QStringLiteral("0:0:0"));
    Picture1->setAccessibleName(tr("Твоё время"));
    Picture1->setGeometry(twipsRect(360, 1080, 1335, 615));
    fillWith(Picture1, Qt::black);
    Picture1->onKeyDown = [&window](int keyCode) { return window.Picture1_KeyDown(keyCode); };
    Label1 = makeLabel(Picture1, "Label1", tr("Time"), twipsRect(0, 120, 1335, 615), Qt::AlignHCenter);
    setTextColour(Label1, Yellow);
    Label1->setFont(arialBold(14.25));
    // A label without a name of its own tells every new text, here ten a second; the box tells the time.
    Label1->setAccessibleName(tr("Твоё время"));

    // The gap to the ghost, in the strip between the clock box and "Рекорд:", in a size of its own so that
    // no desktop font size makes it outgrow the strip.
    Gap = makeLabel(Frame1, "Gap", QString(), twipsRect(120, 1695, 1815, 225), Qt::AlignHCenter);
    {
        QFont font = layoutFont();
        font.setPixelSize(11);
        font.setBold(true);
        Gap->setFont(font);
    }
    Gap->setAccessibleName(tr("Разница"));
    Gap->hide();

    Label7 = makeLabel(Frame1, "Label7", tr("Рекорд:"), twipsRect(360, 1920, 1335, 255));

    Picture2 = makeBlackBox(Frame1, "Picture2", twipsRect(240, 2160, 1575, 615));
    Picture2->setFocusPolicy(Qt::StrongFocus);
    setAccessibleValue(Picture2, QString());
    Picture2->setAccessibleName(tr("Рекордсмен"));
    Label8[0] = makeLabel(Picture2, "Label8(0)", QString(), twipsRect(0, 0, 1575, 615));
    fillWith(Label8[0], Qt::black);
    Label4 = makeLabel(Picture2, "Label4", tr("Name"), twipsRect(480, 120, 585, 240), Qt::AlignHCenter);
    setTextColour(Label4, Yellow);
    Label4->setFont(arialBold(9.75));
    Label4->setAccessibleName(tr("Рекордсмен"));

    Picture3 = makeBlackBox(Frame1, "Picture3", twipsRect(360, 2880, 1335, 615));
    Picture3->setFocusPolicy(Qt::StrongFocus);
    setAccessibleValue(Picture3, QString());
    Picture3->setAccessibleName(tr("Время рекорда"));
    Label8[1] = makeLabel(Picture3, "Label8(1)", QString(), twipsRect(0, 0, 1575, 615));
    fillWith(Label8[1], Qt::black);
    Label5 = makeLabel(Picture3, "Label5", tr("Time"), twipsRect(0, 120, 1335, 615), Qt::AlignHCenter);
    setTextColour(Label5, Yellow);
    Label5->setFont(arialBold(14.25));
    Label5->setAccessibleName(tr("Время рекорда"));

    Command3 = button(Frame1, "Command3", tr("Выбор уровня"), twipsRect(120, 3600, 1815, 375),
                      &GameWindow::Command3_Click);
    Command2 = button(Frame1, "Command2", tr("Сменить ник"), twipsRect(120, 4080, 1815, 375),
                      &GameWindow::Command2_Click);
    About = button(Frame1, "About", tr("О программе"), twipsRect(120, 4560, 1815, 375),
                   &GameWindow::About_Click);

    // The hint is complete but out of the player's reach: hidden, and no key runs it.
    cmdSearch = button(Frame1, "cmdSearch", tr("Подсказка (Ы)"), twipsRect(120, 4560, 1815, 375),
                       &GameWindow::cmdSearch_Click);
    cmdSearch->hide();
}

void GameWindowForm::buildLevelChoice(GameWindow &window)
{
    Frame2 = new QGroupBox(tr("Выбор уровня"), &window);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twipsRect(1320, 1680, 1815, 1095));
    QPalette palette = Frame2->palette();
    palette.setColor(QPalette::Window, QColor(GameBackColour));
    palette.setColor(QPalette::WindowText, Yellow);
    palette.setColor(QPalette::Text, Yellow); // the style may draw the caption in the text colour
    Frame2->setPalette(palette);
    Frame2->setAutoFillBackground(true);

    Text1 = makeTextBox(Frame2, "Text1", QStringLiteral("1"), twipsRect(480, 240, 855, 285));
    Text1->setAlignment(Qt::AlignCenter);
    Text1->setReadOnly(true);
    // Only the caption is yellow; the controls inside keep the usual colours.
    Text1->setPalette(ownPalette(QApplication::palette()));

    Scroller = new QScrollBar(Qt::Horizontal, Frame2);
    Scroller->setObjectName(QStringLiteral("Scroller"));
    Scroller->setRange(1, 1);
    Scroller->setValue(1);
    Scroller->setSingleStep(1);
    Scroller->setPageStep(1);
    Scroller->setGeometry(twipsRect(480, 480, 855, 135));
    Scroller->setPalette(ownPalette(QApplication::palette()));
    QObject::connect(Scroller, &QScrollBar::valueChanged, &window, [&window] { window.Scroller_Change(); });

    auto button = [this, &window](const char *name, const QString &text, const QRect &geometry, void (GameWindow::*handler)()) {
        auto *pushButton = new QPushButton(text, Frame2);
        pushButton->setObjectName(QLatin1String(name));
        pushButton->setGeometry(geometry);
        pushButton->setAutoDefault(true);
        pushButton->setPalette(ownPalette(QApplication::palette()));
        QObject::connect(pushButton, &QPushButton::clicked, &window, [&window, handler] { (window.*handler)(); });
        return pushButton;
    };
    Command4 = button("Command4", tr("ok"), twipsRect(960, 720, 735, 255), &GameWindow::Command4_Click);
    Command5 = button("Command5", tr("otmena"), twipsRect(120, 720, 735, 255), &GameWindow::Command5_Click);
    Frame2->hide();
}

void GameWindowForm::buildHiddenControls(GameWindow &window)
{
    // The avatar's position, which the play core holds, shows in two hidden holders and their mirrors.
    HScroll1 = makeHolder(&window, "HScroll1", Qt::Horizontal, HolderMin, HolderMax, twipsRect(240, 4560, 1215, 255));
    VScroll1 = makeHolder(&window, "VScroll1", Qt::Vertical, HolderMin, HolderMax, twipsRect(4560, 240, 255, 1215));
    HScroll2 = makeHolder(&window, "HScroll2", Qt::Horizontal, HolderMin, HolderMax, twipsRect(240, 4320, 1215, 255));
    VScroll2 = makeHolder(&window, "VScroll2", Qt::Vertical, HolderMin, HolderMax, twipsRect(4320, 240, 255, 1215));
    QObject::connect(HScroll1, &QScrollBar::valueChanged, &window, [&window] { window.HScroll1_Change(); });
    QObject::connect(VScroll1, &QScrollBar::valueChanged, &window, [&window] { window.VScroll1_Change(); });
    QObject::connect(HScroll2, &QScrollBar::valueChanged, &window, [&window] { window.HScroll2_Change(); });
    QObject::connect(VScroll2, &QScrollBar::valueChanged, &window, [&window] { window.VScroll2_Change(); });

    txtX = makeTextBox(&window, "txtX", QStringLiteral("1"), twipsRect(1560, 4560, 495, 285), true);
    txtY = makeTextBox(&window, "txtY", QStringLiteral("1"), twipsRect(2160, 4560, 495, 285), true);
    txtVal = makeTextBox(&window, "txtVal", QStringLiteral("0"), twipsRect(2760, 4560, 495, 285), true);
    txtVal->setReadOnly(true);
    for (QLineEdit *box : {txtX, txtY, txtVal})
        box->hide();
    // Never shown, so nothing of theirs is laid out for display: a line edit shapes its text anew at every
    // change, and the chain changes txtX or txtY at every step.
    for (QLineEdit *box : {txtX, txtY})
        box->setEchoMode(QLineEdit::NoEcho);
    QObject::connect(txtX, &QLineEdit::textChanged, &window, [&window] { window.txtX_Change(); });
    QObject::connect(txtY, &QLineEdit::textChanged, &window, [&window] { window.txtY_Change(); });

    struct DeveloperButton
    {
        QPushButton **member;
        const char *name;
        QString caption;
        void (GameWindow::*handler)();
    };
    const DeveloperButton buttons[] = {
        {&Save, "Save", tr("Сохранить"), &GameWindow::Save_Click},
        {&Command1, "Command1", tr("Загрузить"), &GameWindow::Command1_Click},
        {&Zabor, "Zabor", tr("Стена (Enter)"), &GameWindow::Zabor_Click},
        {&Way, "Way", tr("Путь"), &GameWindow::Way_Click},
        {&cmdClearMatrix, "cmdClearMatrix", tr("Clear Matrix 2n3"), &GameWindow::cmdClearMatrix_Click},
        {&cmdRestart, "cmdRestart", tr("Сброс"), &GameWindow::cmdRestart_Click},
    };
    int top = 600;
    for (const DeveloperButton &entry : buttons) {
        auto *pushButton = new QPushButton(entry.caption, &window);
        pushButton->setObjectName(QLatin1String(entry.name));
        pushButton->setGeometry(twipsRect(240, top, 1815, 375));
        pushButton->setAutoDefault(true);
        QObject::connect(pushButton, &QPushButton::clicked, &window, [&window, handler = entry.handler] { (window.*handler)(); });
        pushButton->hide();
        *entry.member = pushButton;
        top += 480;
    }
    // The mark of the window's default button; hidden, so Enter never reaches it.
    Zabor->setDefault(true);

    Timer1 = new QTimer(&window);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(ClockIntervalMs);
    QObject::connect(Timer1, &QTimer::timeout, &window, [&window] { window.Timer1_Timer(); });

    Timer2 = new QTimer(&window);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(ClockIntervalMs);
    QObject::connect(Timer2, &QTimer::timeout, &window, [&window] { window.Timer2_Timer(); });
    Timer2->start();

    // The ghost and the replay wait for their next step, each as long as the run says.
    for (QTimer **timer : {&GhostTimer, &ReplayTimer}) {
        *timer = new QTimer(&window);
        (*timer)->setSingleShot(true);
        (*timer)->setTimerType(Qt::PreciseTimer);
    }
    GhostTimer->setObjectName(QStringLiteral("GhostTimer"));
    QObject::connect(GhostTimer, &QTimer::timeout, &window, [&window] { window.GhostTimer_Timer(); });
    ReplayTimer->setObjectName(QStringLiteral("ReplayTimer"));
    QObject::connect(ReplayTimer, &QTimer::timeout, &window, [&window] { window.ReplayTimer_Timer(); });

    // Stacking: the board surface and the sprites (both drawn by the window), the title splash, then the
    // panels.
    LevelName->raise();
    Frame1->raise();
    Frame2->raise();
}

void GameWindowForm::buildTabOrder()
{
    // The hidden controls sit between cmdExit and Picture1, as in the design.
    const QWidget *chain[] = {
        cmdExit, Text1, Scroller, Command4, Command5, cmdSearch, Save, Command1, Zabor, Way, cmdClearMatrix,
        cmdRestart, txtVal, txtX, txtY, Picture1, Command2, Picture2, Picture3, cmdMinimize, Command3, About,
    };
    for (std::size_t i = 1; i < std::size(chain); ++i)
        QWidget::setTabOrder(const_cast<QWidget *>(chain[i - 1]), const_cast<QWidget *>(chain[i]));
}

} // namespace brumlo
