// SPDX-License-Identifier: MIT
#include "gamewindow.h"

#include "aboutbox.h"
#include "cp1251.h"
#include "hintsearch.h"
#include "keycodes.h"
#include "keyfield.h"
#include "levelfile.h"
#include "levelrewrite.h"
#include "moverules.h"
#include "namefile.h"
#include "panelrules.h"
#include "pictures.h"
#include "pixelimage.h"
#include "runclock.h"
#include "titlesplash.h"
#include "twips.h"
#include "userprompts.h"
#include "valueholder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace brumlo {

namespace {

const QRgb BackColour = GameBackColour;
const QColor Yellow(255, 255, 0);

// The position holders' range is where the avatar can stand.
constexpr int HolderMin = AvatarMin;
constexpr int HolderMax = AvatarMax;
constexpr int ClockIntervalMs = 100;

// Facings of the avatar, the indices of its sprites.
constexpr int FacingUp = 0;
constexpr int FacingDown = 1;
constexpr int FacingRight = 2;
constexpr int FacingLeft = 3;

const char LastLevelText[] = QT_TRANSLATE_NOOP("brumlo::GameWindow",
    "Это был последний. Для смены уровня можно использовать клавиши '<' и '>', а также кнопку "
    "'Выбор уровня'. Свои уровни можно нарисовать в прилагающейся утилите 'Brumlo Level Editor'.");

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

// Texts of labels come from files and players, so they are never read as markup.
QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry,
                  Qt::Alignment alignment = Qt::AlignLeft)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignTop);
    label->setText(text);
    label->setGeometry(geometry);
    return label;
}

// A label that sizes itself to its text keeps its left and top; width and height follow the text.
void fitToText(QLabel *label)
{
    const QFontMetrics metrics(label->font());
    label->resize(metrics.horizontalAdvance(label->text()), metrics.height());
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

QScrollBar *makeHolder(QWidget *parent, const char *name, Qt::Orientation orientation, const QRect &geometry)
{
    auto *holder = new QScrollBar(orientation, parent);
    holder->setObjectName(QLatin1String(name));
    holder->setRange(HolderMin, HolderMax);
    holder->setValue(HolderMin);
    holder->setSingleStep(1);
    holder->setGeometry(geometry);
    holder->hide();
    return holder;
}

QLineEdit *makeTextBox(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *box = new QLineEdit(text, parent);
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

GameWindow::GameWindow(UserPrompts &prompts, const QDir &workingDir, QWidget *parent)
    : GameWindow(prompts, workingDir, LevelSource::folder(workingDir), GameMode::Play, parent)
{
}

GameWindow::GameWindow(UserPrompts &prompts, const QDir &workingDir, LevelSource levels, GameMode mode,
                       QWidget *parent)
    : QWidget(parent)
    , m_prompts(prompts)
    , m_dir(workingDir)
    , m_levels(std::move(levels))
    , m_mode(mode)
    , m_tiles(TileSet::forProgram(Program::Game))
    , m_surface(makeBoardSurface())
{
    buildWindow();
    buildPanel();
    buildLevelChoice();
    buildHiddenControls();
    buildTabOrder();
    m_surface.fill(BackColour);
    cmdExit->setFocus();
}

GameWindow::~GameWindow() = default;

void GameWindow::buildWindow()
{
    setObjectName(QStringLiteral("Form1"));
    // A tool window's thin caption without buttons: cmdExit and cmdMinimize take their place.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Qt leaves tool windows out of the last-window count; the game must end when this one closes.
    setAttribute(Qt::WA_QuitOnClose, true);
    setFixedSize(twipsSize(7230, 5055));
    setWindowIcon(QIcon(QPixmap::fromImage(pictures::gameIcon())));
    setCaption(tr("Брумло"));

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
        auto *holder = new PixelImage(this);
        holder->setObjectName(QLatin1String(holders[i].first));
        holder->setImage(holders[i].second);
        const QSize size = holders[i].second.isNull() ? twipsSize(240, 240) : holders[i].second.size();
        holder->setGeometry(QRect(twipsPoint(240 + int(i) * 255, 4560), size));
        holder->hide();
        pictureHolders[i] = holder;
    }

    Shape1 = new QWidget(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(twipsRect(480, 480, 255, 255));
    Shape1->hide();

    // The sprites live in a holder of the window's size that is never shown, and the window draws the
    // shown one itself, as it draws the board. Showing a widget of a shown window asks the X server where
    // the pointer is and waits for the answer, which cost every step a round trip before its pixels
    // could go out.
    m_spriteHolder = new QWidget(this);
    m_spriteHolder->setObjectName(QStringLiteral("SpriteHolder"));
    m_spriteHolder->setGeometry(rect());
    m_spriteHolder->hide();
    for (int i = 0; i < 4; ++i) {
        Image1[i] = new PixelImage(m_spriteHolder);
        Image1[i]->setObjectName(QStringLiteral("Image1(%1)").arg(i));
        Image1[i]->setImage(pictures::avatar(i));
        Image1[i]->setGeometry(twipsRect(1920, 480, 240, 240));
        Image1[i]->setVisible(i == FacingRight);
    }
    spritesChanged();

    Label2 = makeLabel(this, "Label2", tr("Level"), twipsRect(120, 0, 1095, 255));
    setTextColour(Label2, Qt::white);
    Label3 = makeLabel(this, "Label3", tr("Player"), twipsRect(4440, 0, 435, 195), Qt::AlignRight);
    setTextColour(Label3, Qt::white);
    Label10 = makeLabel(this, "Label10", tr("Всего уровней:"), twipsRect(2040, 4845, 1185, 195),
                        Qt::AlignHCenter);
    setTextColour(Label10, Qt::white);

    LevelName = new QLabel(this);
    LevelName->setObjectName(QStringLiteral("LevelName"));
    LevelName->setTextFormat(Qt::PlainText);
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer4 = new QTimer(this);
    Timer4->setObjectName(QStringLiteral("Timer4"));
    m_splash = std::make_unique<TitleSplash>(*this, *LevelName, *Timer3, *Timer4);
}

void GameWindow::buildPanel()
{
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(5160, 0, 2055, 5055));
    Frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // The panel has the default face colour, not the window's dark grey.
    Frame1->setAutoFillBackground(true);

    auto button = [this](QWidget *parent, const char *name, const QString &text, const QRect &geometry,
                         void (GameWindow::*handler)()) {
        auto *pushButton = new QPushButton(text, parent);
        pushButton->setObjectName(QLatin1String(name));
        pushButton->setGeometry(geometry);
        // Enter, like Space, presses the focused button although this is no dialog.
        pushButton->setAutoDefault(true);
        connect(pushButton, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        return pushButton;
    };

    cmdMinimize = button(Frame1, "cmdMinimize", tr("_"), twipsRect(120, 240, 855, 375),
                         &GameWindow::cmdMinimize_Click);
    cmdExit = button(Frame1, "cmdExit", tr("X"), twipsRect(1080, 240, 855, 375),
                     &GameWindow::cmdExit_Click);
    Label6 = makeLabel(Frame1, "Label6", tr("Твоё время:"), twipsRect(360, 840, 1335, 255));

    Picture1 = new KeyField(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twipsRect(360, 1080, 1335, 615));
    fillWith(Picture1, Qt::black);
    Picture1->onKeyDown = [this](int keyCode) { return Picture1_KeyDown(keyCode); };
    Label1 = makeLabel(Picture1, "Label1", tr("Time"), twipsRect(0, 120, 1335, 615), Qt::AlignHCenter);
    setTextColour(Label1, Yellow);
    Label1->setFont(arialBold(14.25));

    Label7 = makeLabel(Frame1, "Label7", tr("Рекорд:"), twipsRect(360, 1920, 1335, 255));

    Picture2 = makeBlackBox(Frame1, "Picture2", twipsRect(240, 2160, 1575, 615));
    Picture2->setFocusPolicy(Qt::StrongFocus);
    Label8[0] = makeLabel(Picture2, "Label8(0)", QString(), twipsRect(0, 0, 1575, 615));
    fillWith(Label8[0], Qt::black);
    Label4 = makeLabel(Picture2, "Label4", tr("Name"), twipsRect(480, 120, 585, 240), Qt::AlignHCenter);
    setTextColour(Label4, Yellow);
    Label4->setFont(arialBold(9.75));

    Picture3 = makeBlackBox(Frame1, "Picture3", twipsRect(360, 2880, 1335, 615));
    Picture3->setFocusPolicy(Qt::StrongFocus);
    Label8[1] = makeLabel(Picture3, "Label8(1)", QString(), twipsRect(0, 0, 1575, 615));
    fillWith(Label8[1], Qt::black);
    Label5 = makeLabel(Picture3, "Label5", tr("Time"), twipsRect(0, 120, 1335, 615), Qt::AlignHCenter);
    setTextColour(Label5, Yellow);
    Label5->setFont(arialBold(14.25));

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

void GameWindow::buildLevelChoice()
{
    Frame2 = new QGroupBox(tr("Выбор уровня"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twipsRect(1320, 1680, 1815, 1095));
    QPalette palette = Frame2->palette();
    palette.setColor(QPalette::Window, QColor(BackColour));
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
    connect(Scroller, &QScrollBar::valueChanged, this, [this] { Scroller_Change(); });

    auto button = [this](const char *name, const QString &text, const QRect &geometry, void (GameWindow::*handler)()) {
        auto *pushButton = new QPushButton(text, Frame2);
        pushButton->setObjectName(QLatin1String(name));
        pushButton->setGeometry(geometry);
        pushButton->setAutoDefault(true);
        pushButton->setPalette(ownPalette(QApplication::palette()));
        connect(pushButton, &QPushButton::clicked, this, [this, handler] { (this->*handler)(); });
        return pushButton;
    };
    Command4 = button("Command4", tr("ok"), twipsRect(960, 720, 735, 255), &GameWindow::Command4_Click);
    Command5 = button("Command5", tr("otmena"), twipsRect(120, 720, 735, 255), &GameWindow::Command5_Click);
    Frame2->hide();
}

void GameWindow::buildHiddenControls()
{
    // The avatar's position lives in two holders whose change runs the whole move chain.
    HScroll1 = makeHolder(this, "HScroll1", Qt::Horizontal, twipsRect(240, 4560, 1215, 255));
    VScroll1 = makeHolder(this, "VScroll1", Qt::Vertical, twipsRect(4560, 240, 255, 1215));
    HScroll2 = makeHolder(this, "HScroll2", Qt::Horizontal, twipsRect(240, 4320, 1215, 255));
    VScroll2 = makeHolder(this, "VScroll2", Qt::Vertical, twipsRect(4320, 240, 255, 1215));
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });
    connect(HScroll2, &QScrollBar::valueChanged, this, [this] { HScroll2_Change(); });
    connect(VScroll2, &QScrollBar::valueChanged, this, [this] { VScroll2_Change(); });

    txtX = makeTextBox(this, "txtX", QStringLiteral("1"), twipsRect(1560, 4560, 495, 285));
    txtY = makeTextBox(this, "txtY", QStringLiteral("1"), twipsRect(2160, 4560, 495, 285));
    txtVal = makeTextBox(this, "txtVal", QStringLiteral("0"), twipsRect(2760, 4560, 495, 285));
    txtVal->setReadOnly(true);
    for (QLineEdit *box : {txtX, txtY, txtVal})
        box->hide();
    // Never shown, so nothing of theirs is laid out for display: a line edit shapes its text anew at every
    // change, and the chain changes txtX or txtY at every step.
    for (QLineEdit *box : {txtX, txtY})
        box->setEchoMode(QLineEdit::NoEcho);
    connect(txtX, &QLineEdit::textChanged, this, [this] { txtX_Change(); });
    connect(txtY, &QLineEdit::textChanged, this, [this] { txtY_Change(); });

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
        auto *pushButton = new QPushButton(entry.caption, this);
        pushButton->setObjectName(QLatin1String(entry.name));
        pushButton->setGeometry(twipsRect(240, top, 1815, 375));
        pushButton->setAutoDefault(true);
        connect(pushButton, &QPushButton::clicked, this, [this, handler = entry.handler] { (this->*handler)(); });
        pushButton->hide();
        *entry.member = pushButton;
        top += 480;
    }
    // The mark of the window's default button; hidden, so Enter never reaches it.
    Zabor->setDefault(true);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(ClockIntervalMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(ClockIntervalMs);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    Timer2->start();

    // Stacking: the board surface and the sprites (both drawn by the window), the title splash, then the
    // panels.
    LevelName->raise();
    Frame1->raise();
    Frame2->raise();
}

void GameWindow::buildTabOrder()
{
    // The hidden controls sit between cmdExit and Picture1, as in the design.
    const QWidget *chain[] = {
        cmdExit, Text1, Scroller, Command4, Command5, cmdSearch, Save, Command1, Zabor, Way, cmdClearMatrix,
        cmdRestart, txtVal, txtX, txtY, Picture1, Command2, Picture2, Picture3, cmdMinimize, Command3, About,
    };
    for (std::size_t i = 1; i < std::size(chain); ++i)
        QWidget::setTabOrder(const_cast<QWidget *>(chain[i - 1]), const_cast<QWidget *>(chain[i]));
}

// ---- Start-up and shutdown

void GameWindow::Form_Load()
{
    m_surfaceStale = false;
    m_surface.fill(BackColour);
    LevelTitle = tr("Безымянный уровень");
    initialiseBoard(board);
    SpawnX = 1;
    SpawnY = 1;

    m_shown.reset();
    LevelIndex = 1;
    LoadLevel(1);
    TimerToZero();

    if (isTrial()) {
        PlayerName.clear();
    } else {
        PlayerName = readNameFile(m_dir.filePath(QLatin1String(NameFileName)));
        PlayerName = m_prompts.askText(tr("Введи своё имя"), tr("Без имени никак"), PlayerName);
        warnOfLostLetters();
    }
    showPlayerName();

    LevelCount = qint16(m_levels.count(LevelCount));
    // The bar's range never turns empty; with no level counted the choice loads nothing anyway.
    Scroller->setMaximum(qMax<int>(1, LevelCount));
    Label10->setText(tr("Всего уровней: ") + QString::number(LevelCount));
    fitToText(Label10);
}

void GameWindow::Form_Unload()
{
    if (isTrial()) {
        // Nothing is kept from a trial; the clock of an unfinished run stops with it.
        Timer2->stop();
        return;
    }
    const FileError error = writeNameFile(m_dir.filePath(QLatin1String(NameFileName)), PlayerName);
    if (error.isError()) {
        m_prompts.showMessage(tr("Не удалось запомнить имя игрока: файл %1 не записан.\n%2")
                                  .arg(QLatin1String(NameFileName), error.description),
                              MessageStyle::Exclamation);
    }
}

void GameWindow::showEvent(QShowEvent *event)
{
    if (!m_opened) {
        m_opened = true;
        if (const QScreen *where = screen())
            move(where->availableGeometry().center() - QPoint(width() / 2, height() / 2));
        cmdExit->setFocus();
        // Window managers may leave a tool window unfocused; Enter must reach cmdExit at once.
        activateWindow();
    }
    if (isTrial()) {
        // Every trial is played at once: the arrows reach the avatar from the first press.
        Picture1->setFocus();
        activateWindow();
    }
    QWidget::showEvent(event);
}

void GameWindow::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void GameWindow::renderSurface() const
{
    if (!m_surfaceStale)
        return;
    paintBoard(m_surface, BackColour, m_paintedBoard, m_tiles);
    m_surfaceStale = false;
}

void GameWindow::paintEvent(QPaintEvent *event)
{
    renderSurface();
    QPainter painter(this);
    // The pixel art stays hard-edged.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // One rectangle of the region at a time: under a clip of one rectangle the raster engine copies the
    // board straight, where the whole region of a window just shown (everything but the opaque panels)
    // made it cut the copy into spans and hand them to its thread pool, waking threads and waiting on
    // them. Each pixel gets the same drawing in the same order either way.
    for (const QRect &part : event->region()) {
        painter.setClipRect(part, Qt::ReplaceClip);
        painter.fillRect(part, QColor(BackColour));
        painter.drawImage(BoardOrigin, m_surface);
        // The shown sprites over the board, in index order as they were stacked.
        for (std::size_t i = 0; i < Image1.size(); ++i) {
            if (Image1[i]->isHidden())
                continue;
            const QRect where = spriteRect(*Image1[i]);
            if (where.intersects(part))
                painter.drawImage(where.topLeft(), spritePicture(i, Image1[i]->size()));
        }
    }
}

const QImage &GameWindow::spritePicture(std::size_t index, const QSize &size) const
{
    // The picture stretched to the sprite's size once, as the sprite control would draw it, so that each
    // paint copies it instead of scaling it again.
    const qreal ratio = devicePixelRatio();
    QImage &picture = m_spritePictures[index];
    if (picture.deviceIndependentSize() != QSizeF(size) || picture.devicePixelRatio() != ratio) {
        picture = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRect(QPoint(), size), Image1[index]->image());
    }
    return picture;
}

QRect GameWindow::spriteRect(const PixelImage &sprite) const
{
    return sprite.geometry().translated(m_spriteHolder->pos());
}

void GameWindow::spritesChanged(SpritePaint when)
{
    // Repaints where a sprite was drawn and where one is drawn now, as moving, hiding and showing a
    // child widget would.
    std::array<QRect, 4> drawn{};
    for (std::size_t i = 0; i < Image1.size(); ++i) {
        if (!Image1[i]->isHidden())
            drawn[i] = spriteRect(*Image1[i]);
    }
    if (drawn == m_drawnSprites)
        return;
    QRegion changed;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (drawn[i] != m_drawnSprites[i])
            changed += QRegion(drawn[i]) + QRegion(m_drawnSprites[i]);
    }
    m_drawnSprites = drawn;
    if (when == SpritePaint::Now && isVisible())
        repaint(changed);
    else
        update(changed);
}

// ---- Panel

void GameWindow::cmdExit_Click()
{
    close();
}

void GameWindow::cmdMinimize_Click()
{
    showMinimized();
}

void GameWindow::Command2_Click()
{
    if (isTrial())
        return;
    PlayerName = m_prompts.askText(tr("Введи своё имя"), tr("Без имени никак"), PlayerName);
    warnOfLostLetters();
    showPlayerName();
}

void GameWindow::warnOfLostLetters()
{
    // The files hold Windows-1251 only: the player learns before anything is written which letters of the
    // name will be kept as "?".
    const QStringList letters = lettersOutsideCp1251(PlayerName);
    if (letters.isEmpty())
        return;
    m_prompts.showMessage(tr("В имени есть буквы, которых нет в кодировке файлов игры (Windows-1251): «%1». "
                             "В рекорде и в файле имени они будут записаны знаком «?».")
                              .arg(letters.join(QLatin1Char(' '))),
                          MessageStyle::Exclamation);
}

void GameWindow::showPlayerName()
{
    Label3->setText(PlayerName);
    fitToText(Label3);
}

void GameWindow::About_Click()
{
    AboutBox::showAbout(m_about);
}

// ---- Level choice

void GameWindow::Command3_Click()
{
    if (isTrial())
        return;
    Frame2->show();
}

void GameWindow::Command4_Click()
{
    if (isTrial())
        return;
    Frame2->hide();
    if (LevelCount < 1)
        return;
    LevelIndex = Text1->text().toShort();
    LoadLevel(LevelIndex);
}

void GameWindow::Command5_Click()
{
    Frame2->hide();
}

void GameWindow::Scroller_Change()
{
    Text1->setText(QString::number(Scroller->value()));
}

void GameWindow::switchLevel(std::optional<qint16> target)
{
    if (!target)
        return;
    LevelIndex = *target;
    returnToStart();
    LoadLevel(LevelIndex);
}

// ---- Keys and movement

bool GameWindow::Picture1_KeyDown(int keyCode)
{
    switch (keyCode) {
    case VirtualKey::Left:
        arrowKey(*HScroll1, -1, FacingLeft);
        return true;
    case VirtualKey::Up:
        arrowKey(*VScroll1, -1, FacingUp);
        return true;
    case VirtualKey::Right:
        arrowKey(*HScroll1, +1, FacingRight);
        return true;
    case VirtualKey::Down:
        arrowKey(*VScroll1, +1, FacingDown);
        return true;
    case VirtualKey::C:
        cmdClearMatrix_Click();
        return true;
    case VirtualKey::Escape:
        close();
        return true;
    case VirtualKey::Comma:
        if (!isTrial()) {
            MoveLock = 1;
            switchLevel(previousLevel(LevelIndex, LevelCount));
        }
        return true;
    case VirtualKey::Period:
        if (!isTrial()) {
            MoveLock = 1;
            switchLevel(nextLevel(LevelIndex, LevelCount));
        }
        return true;
    default:
        return false;
    }
}

void GameWindow::arrowKey(QScrollBar &holder, int step, int facing)
{
    const int target = holder.value() + step;
    if (target >= holder.minimum() && target <= holder.maximum()) {
        MoveLock = 0;
        // Runs the move chain, and whatever the new cell sets off, before it returns.
        setHolderValue(holder, target);
    }
    placeSprites(facing);
}

void GameWindow::placeSprites(int facing)
{
    AllInvisible();
    Image1[facing]->show();
    for (PixelImage *sprite : Image1)
        sprite->move(Shape1->pos());
    // The last step of a key press: what it changed goes to the screen at once, not after another turn
    // of the event loop, in which the X server's answer to the paint's first request would come later.
    spritesChanged(SpritePaint::Now);
}

void GameWindow::AllInvisible()
{
    for (PixelImage *sprite : Image1)
        sprite->hide();
}

void GameWindow::HScroll1_Change()
{
    if (!Timer2->isActive())
        Timer2->start();
    txtX->setText(QString::number(HScroll1->value()));
    setHolderValue(*HScroll2, HScroll1->value());
    Proverka();
}

void GameWindow::VScroll1_Change()
{
    if (!Timer2->isActive())
        Timer2->start();
    txtY->setText(QString::number(VScroll1->value()));
    setHolderValue(*VScroll2, VScroll1->value());
    Proverka();
}

void GameWindow::HScroll2_Change()
{
    setHolderValue(*HScroll1, HScroll2->value());
}

void GameWindow::VScroll2_Change()
{
    setHolderValue(*VScroll1, VScroll2->value());
}

void GameWindow::txtX_Change()
{
    Shape1->move(twipsToPixels(markerLeftTwips(txtX->text().toInt())), Shape1->y());
}

void GameWindow::txtY_Change()
{
    Shape1->move(Shape1->x(), twipsToPixels(markerLeftTwips(txtY->text().toInt())));
}

void GameWindow::Proverka()
{
    if (MoveLock == 1)
        return;
    switch (stepOnto(board.Cells.at(HScroll1->value(), VScroll1->value()))) {
    case Step::BackToStart:
        m_prompts.beep();
        MoveLock = 1;
        returnToStart();
        MoveLock = 0;
        TimerToZero();
        break;
    case Step::Finish:
        LevelCompleted();
        break;
    case Step::Walk:
        break;
    }
}

void GameWindow::returnToStart()
{
    // A start cell on the outer ring lies outside the holders' range; the avatar then goes to the
    // nearest cell inside it rather than stopping the game with an error.
    setHolderValue(*HScroll1, std::clamp<int>(SpawnX, HolderMin, HolderMax));
    setHolderValue(*VScroll1, std::clamp<int>(SpawnY, HolderMin, HolderMax));
}

// ---- Clock and completion

void GameWindow::Timer2_Timer()
{
    const RunTime time = tickClock(RunTime{ClockMinutes, ClockSeconds, ClockTenths});
    ClockMinutes = time.minutes;
    ClockSeconds = time.seconds;
    ClockTenths = time.tenths;
    Label1->setText(timeText(time));
}

void GameWindow::TimerToZero()
{
    ClockTenths = 0;
    ClockSeconds = 0;
    ClockMinutes = 0;
    Timer2->stop();
    Label1->setText(QStringLiteral("0:0:0"));
    cmdClearMatrix_Click();
}

void GameWindow::LevelCompleted()
{
    m_prompts.beep();
    Timer2->stop();
    const RunTime run{ClockMinutes, ClockSeconds, ClockTenths};
    // The record box is shown by the rewrite, once it has read the record the file holds now (another game
    // may have beaten the one read at the load), and before the file is written.
    rewriteLevelFile(true);
    LevelIndex = qint16(LevelIndex + 1);
    m_prompts.showMessage(tr("Уровень пройден! Твоё время: ") + timeText(run), MessageStyle::Exclamation,
                          tr("You Win!"));
    if (isTrial()) {
        // The one board is done: back to the editor.
        close();
        return;
    }
    LoadLevel(LevelIndex);
}

void GameWindow::Save_Click()
{
    rewriteLevelFile(false);
}

void GameWindow::rewriteLevelFile(bool announceRecord)
{
    LevelPath = levelFileName(LevelIndex);
    const RunTime run{ClockMinutes, ClockSeconds, ClockTenths};
    bool told = !announceRecord;
    const auto tellRecord = [&](const LevelRecord &stored) {
        told = true;
        if (announceRecord && beatsRecord(run, stored))
            m_prompts.showMessage(tr("РЕКОРД!"), MessageStyle::Plain);
    };
    // Only the level whose board was read from that very file is rewritten: never a level that failed to
    // load, never the initial board, never the editor's board on trial.
    if (isTrial() || !m_shown || m_shown->number != LevelIndex) {
        tellRecord(LevelRecord{RecordTenths, RecordSeconds, RecordMinutes, RecordHolder});
        return;
    }
    const RewriteResult result = rewriteLevel(
        m_dir.filePath(LevelPath), m_shown->loaded, board.Cells, LevelTitle,
        [&](const LevelRecord &stored) { return chooseRecord(run, PlayerName, stored); }, lockWaitMs,
        announceRecord ? std::function<void(const LevelRecord &)>(tellRecord) : nullptr);
    // The file could not be read again: the box goes by the record read at the load.
    if (!told)
        tellRecord(LevelRecord{RecordTenths, RecordSeconds, RecordMinutes, RecordHolder});
    const QString text = rewriteFailureText(result, LevelPath);
    if (!text.isEmpty())
        m_prompts.showMessage(text, MessageStyle::Exclamation);
}

// ---- Level loading

void GameWindow::LoadLevel(qint16 N)
{
    // A load that takes no board leaves LevelIndex at the level asked for, so that ">" and the next
    // finish move on past a damaged level. The board on screen then is not that level's: finishing it
    // writes no file (rewriteLevelFile).
    loadLevelAttempt(N, true);
}

bool GameWindow::loadLevelAttempt(qint16 N, bool mayFallBack)
{
    cmdClearMatrix_Click();
    LevelPath = levelFileName(N);
    const LevelReading reading = m_levels.read(N);
    if (!reading.found) {
        // No file for this level: the one before was the last. The second attempt never falls back
        // again, so a missing level cannot start a chain of lower and lower numbers.
        if (mayFallBack) {
            m_prompts.showMessage(tr(LastLevelText), MessageStyle::Exclamation,
                                  tr("That's all"));
            LevelIndex = qint16(LevelIndex - 1);
            return loadLevelAttempt(LevelIndex, false);
        }
        return false;
    }

    const auto loadFailed = [this] {
        m_prompts.showMessage(tr("Ошибка при открытии файла уровня"), MessageStyle::Critical, tr("Крит :("));
    };
    // Another user's link in the level's place is never followed: said so, the board left as shown.
    if (reading.refusal.isError()) {
        m_prompts.showMessage(tr("Уровень %1 не открыт: %2.").arg(LevelPath, reading.refusal.description),
                              MessageStyle::Exclamation);
        return false;
    }

    // Taken over only whole: a damaged file leaves the board as shown.
    if (!reading.whole) {
        loadFailed();
        return false;
    }
    const LevelReadResult &result = reading.result;
    const LevelContent &read = *reading.whole;
    board.Cells = read.cells;
    // From here on the board is this file's, even if a later step is refused.
    m_shown = ShownLevel{N, LoadedLevel{read.cells, result.titleRead, read.title}};
    // A missing title or record line is no error: what was read stays, the rest is "no record".
    RecordTenths = read.record.tenths;
    RecordSeconds = read.record.seconds;
    RecordMinutes = read.record.minutes;
    RecordHolder = read.record.holder;
    if (result.titleRead) {
        LevelTitle = read.title;
        setCaption(tr("Brumlo - ") + LevelTitle);
    }

    try {
        Label4->setText(RecordHolder);
        fitToText(Label4);
        Label5->setText(timeText(RecordMinutes, RecordSeconds, RecordTenths));
        DrawLevel();
        MoveLock = 1;
        setHolderValue(*VScroll1, SpawnY);
        setHolderValue(*HScroll1, SpawnX);
        TimerToZero();
        Timer2->stop();
        Label2->setText(tr("Уровень ") + QString::number(N));
        // A level file added while the game runs can be reached by completing the one before it.
        if (LevelIndex > Scroller->maximum())
            Scroller->setMaximum(LevelIndex);
        setHolderValue(*Scroller, LevelIndex);
        fitHolderLabel();
        AllInvisible();
        Image1[FacingRight]->show();
        for (PixelImage *sprite : Image1)
            sprite->move(Shape1->pos());
        spritesChanged();
        m_splash->setUp(LevelTitle);
    } catch (const RefusedAssignment &) {
        // A start cell on the outer ring, or a level number the choice bar cannot show.
        loadFailed();
    }
    return true;
}

void GameWindow::fitHolderLabel()
{
    QFont font = Label4->font();
    font.setPointSize(holderFontPoints(Label4->text().size()));
    Label4->setFont(font);
    fitToText(Label4);
    const int top = centredTopTwips(pixelsToTwips(Picture1->height()), pixelsToTwips(Label4->height()));
    Label4->move(Label4->x(), twipsToPixels(top));
}

void GameWindow::setCaption(const QString &caption)
{
    setWindowTitle(literalCaption(caption));
}

// ---- Board

void GameWindow::DrawLevel()
{
    if (const std::optional<QPoint> start = lastStartCell(board.Cells)) {
        SpawnX = qint16(start->x());
        SpawnY = qint16(start->y());
    }
    m_paintedBoard = board;
    m_surfaceStale = true;
    // Only the board changed: repaint where paintEvent draws the surface, not the side panel as well.
    update(QRectF(BoardOrigin, m_surface.deviceIndependentSize()).toAlignedRect());
}

void GameWindow::cmdClearMatrix_Click()
{
    clearHintGrids(board);
    DrawLevel();
}

void GameWindow::cmdSearch_Click()
{
    const HintResult result = runHintSearch(board);
    if (!result.found)
        m_prompts.showMessage(QString::number(result.failureCode), MessageStyle::Plain);
    DrawLevel();
}

// ---- Developer controls

void GameWindow::Command1_Click()
{
    QFile file(m_dir.filePath(QStringLiteral("Save.txt")));
    if (openForReading(file).isError())
        return;
    // Taken over only whole: a short or damaged file leaves the board as it was.
    if (const std::optional<LevelContent> whole = readLevelWhole(file, LevelParts::Grid))
        board.Cells = whole->cells;
}

void GameWindow::Zabor_Click()
{
    board.Cells.set(HScroll1->value(), VScroll1->value(), CellWall);
}

void GameWindow::Way_Click()
{
    board.Cells.set(HScroll1->value(), VScroll1->value(), CellPath);
}

void GameWindow::cmdRestart_Click()
{
    Form_Load();
}

void GameWindow::Timer1_Timer()
{
    const int x = txtX->text().toInt();
    const int y = txtY->text().toInt();
    if (onBoard(x, y))
        txtVal->setText(QString::number(board.Wave.at(x, y)));
}

} // namespace brumlo
