// SPDX-License-Identifier: MIT
#include "gamewindow.h"

#include "aboutbox.h"
#include "accessibility.h"
#include "cp1251.h"
#include "hintsearch.h"
#include "keycodes.h"
#include "keyfield.h"
#include "levelfolder.h"
#include "safefile.h"
#include "toolkit.h"
#include "levelfile.h"
#include "namefile.h"
#include "panelrules.h"
#include "pictures.h"
#include "pixelimage.h"
#include "recordswindow.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace brumlo {

namespace {

const QRgb BackColour = GameBackColour;

// A label that sizes itself to its text keeps its left and top; width and height follow the text.
void fitToText(QLabel *label)
{
    const QFontMetrics metrics(label->font());
    label->resize(metrics.horizontalAdvance(label->text()), metrics.height());
}

// The ghost looks like the avatar but plainly is not: grey, and half transparent. Made once at the
// sprite's size, as the sprite shows the avatar's picture.
QImage ghostPicture(const QImage &avatar, const QSize &size)
{
    QImage ghost(size, QImage::Format_ARGB32);
    ghost.fill(Qt::transparent);
    {
        QPainter painter(&ghost);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(QRect(QPoint(), size), avatar);
    }
    for (int y = 0; y < ghost.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(ghost.scanLine(y));
        for (int x = 0; x < ghost.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) / 2);
        }
    }
    return ghost;
}

// The keys that steer a replay, by the same translation as every key of the game.
std::optional<PlaySession::ReplayKey> replayKeyOf(const QKeyEvent &event)
{
    switch (virtualKeyCode(event)) {
    case VirtualKey::Space: return PlaySession::ReplayKey::PauseResume;
    case VirtualKey::Right: return PlaySession::ReplayKey::Step;
    case VirtualKey::Plus:
    case VirtualKey::KeypadPlus: return PlaySession::ReplayKey::Faster;
    case VirtualKey::Minus:
    case VirtualKey::KeypadMinus: return PlaySession::ReplayKey::Slower;
    default: return std::nullopt;
    }
}

bool isModifierAlone(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return true;
    default: return false;
    }
}

// Where a sprite on the avatar's cell is drawn: the marker's place, as txtX and txtY put it.
QPoint spritePlace(QPoint cell)
{
    return QPoint(twipsToPixels(markerLeftTwips(cell.x())), twipsToPixels(markerLeftTwips(cell.y())));
}

} // namespace

GameWindow::GameWindow(UserPrompts &prompts, const QDir &workingDir, QWidget *parent)
    : GameWindow(prompts, LevelSource::folder(workingDir), parent)
{
}

GameWindow::GameWindow(UserPrompts &prompts, LevelSource levels, QWidget *parent)
    : QWidget(parent)
    , m_prompts(prompts)
    , m_session(std::move(levels))
    , m_tiles(TileSet::forProgram(Program::Game))
{
    setupUi(*this);
    for (int facing = 0; facing < 4; ++facing)
        m_ghostPictures[facing] = ghostPicture(pictures::avatar(facing), Ghost->size());
    m_splash = std::make_unique<TitleSplash>(*this, *LevelName, *Timer3, *Timer4);
    m_session.setSink([this](const PlayEvent &event) { showPlayEvent(event); });
    spritesChanged();
    cmdExit->setFocus();
}

GameWindow::~GameWindow() = default;

// ---- Start-up and shutdown

void GameWindow::Form_Load()
{
    m_boardPainted = false;
    m_session.start(tr("Безымянный уровень"));
    TimerToZero();

    const PlayRules &rules = m_session.rules();
    if (rules.asksNickname) {
        const NameFileContent remembered =
            readNameFileContent(levelSource().workingFolder().filePath(QLatin1String(NameFileName)));
        m_session.PlayerName = remembered.name;
        m_session.setGhostChoice(!remembered.ghostShown ? PlaySession::GhostChoice::Hidden
                                 : remembered.bestGhost  ? PlaySession::GhostChoice::Best
                                                         : PlaySession::GhostChoice::Record);
        m_session.PlayerName = m_prompts.askText(tr("Введи своё имя"), tr("Без имени никак"), m_session.PlayerName);
        warnOfLostLetters();
    } else {
        m_session.PlayerName.clear();
    }
    showPlayerName();

    m_session.countLevels();
    // The bar's range never turns empty; with no level counted the choice loads nothing anyway.
    Scroller->setMaximum(qMax<int>(1, m_session.LevelCount));
    Label10->setText(tr("Всего уровней: ") + QString::number(m_session.LevelCount));
    fitToText(Label10);
}

void GameWindow::Form_Unload()
{
    m_session.stopReplay();
    if (!m_session.rules().asksNickname) {
        // No nickname is kept from a trial; the window is opened again later, and the clock of an
        // unfinished run stops with it.
        m_session.stopClock();
        return;
    }
    const FileError error = writeNameFile(levelSource().workingFolder().filePath(QLatin1String(NameFileName)),
                                          m_session.PlayerName, m_session.ghostShown(),
                                          m_session.ghostChoice() == PlaySession::GhostChoice::Best);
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
    if (m_session.rules().playsAtOnce) {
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

QImage GameWindow::boardSurface() const
{
    QImage surface = makeBoardSurface();
    if (m_boardPainted)
        paintBoard(surface, BackColour, m_paintedBoard, m_tiles);
    else
        surface.fill(BackColour);
    return surface;
}

void GameWindow::paintEvent(QPaintEvent *event)
{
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
        if (m_boardPainted)
            paintBoardPart(painter, BoardOrigin, part, m_paintedBoard, m_tiles);
        // The ghost on the board, under the avatar.
        if (!Ghost->isHidden() && m_drawnGhost.intersects(part))
            painter.drawImage(m_drawnGhost.topLeft(), Ghost->image());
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
    return sprite.geometry().translated(SpriteHolder->pos());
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

void GameWindow::showSprite(int facing, SpritePaint when)
{
    AllInvisible();
    Image1[std::size_t(facing)]->show();
    for (PixelImage *sprite : Image1)
        sprite->move(Shape1->pos());
    spritesChanged(when);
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
    if (!m_session.rules().asksNickname)
        return;
    m_session.PlayerName = m_prompts.askText(tr("Введи своё имя"), tr("Без имени никак"), m_session.PlayerName);
    warnOfLostLetters();
    showPlayerName();
    // The arrows must move the avatar again at once, not press the button once more.
    keysToClockBox();
}

void GameWindow::warnOfLostLetters()
{
    // The files hold Windows-1251 only: the player learns before anything is written which letters of the
    // name will be kept as "?".
    const QStringList letters = lettersOutsideCp1251(m_session.PlayerName);
    if (letters.isEmpty())
        return;
    m_prompts.showMessage(tr("В имени есть буквы, которых нет в кодировке файлов игры (Windows-1251): «%1». "
                             "В рекорде и в файле имени они будут записаны знаком «?».")
                              .arg(letters.join(QLatin1Char(' '))),
                          MessageStyle::Exclamation);
}

void GameWindow::showPlayerName()
{
    Label3->setText(m_session.PlayerName);
    fitToText(Label3);
}

void GameWindow::About_Click()
{
    const bool opens = !m_about || !m_about->isVisible();
    AboutBox *box = AboutBox::showAbout(m_about);
    // Once the box is closed, the keys go back to the clock box.
    if (opens)
        connect(box, &QDialog::finished, this, &GameWindow::keysToClockBox);
}

void GameWindow::keysToClockBox()
{
    activateWindow();
    Picture1->setFocus();
}

void GameWindow::showRecords()
{
    if (!m_session.rules().changesLevel || levelSource().inMemory() || m_records)
        return;
    QList<RecordRow> rows = readRecords(levelSource().levelFolder(), m_session.LevelCount);
    readBestTimes(rows, levelSource().levelFolder(), m_session.bestRunFolder, m_session.PlayerName);
    auto *records = new RecordsWindow(rows, m_session.LevelIndex, m_session.PlayerName, this);
    if (!levelSource().packTitle().isEmpty())
        records->setPackTitle(levelSource().packTitle());
    records->setAttribute(Qt::WA_DeleteOnClose);
    m_records = records;
    // However the table closes, the keys go back to the clock box.
    connect(records, &QDialog::finished, this, &GameWindow::keysToClockBox);
    connect(records, &RecordsWindow::levelChosen, this, [this](int level) {
        Scroller->setValue(level);
        Command4_Click();
    });
    records->open();
}

void GameWindow::keyPressEvent(QKeyEvent *event)
{
    // No control of the window takes F2, so it comes here from whichever has the focus.
    if (virtualKeyCode(*event) == VirtualKey::F2) {
        event->accept();
        showRecords();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- Level choice

void GameWindow::Command3_Click()
{
    if (!m_session.rules().changesLevel)
        return;
    Frame2->show();
}

void GameWindow::Command4_Click()
{
    if (!m_session.rules().changesLevel)
        return;
    Frame2->hide();
    keysToClockBox();
    m_session.choose(Text1->text().toShort());
}

void GameWindow::Command5_Click()
{
    Frame2->hide();
    keysToClockBox();
}

void GameWindow::Scroller_Change()
{
    Text1->setText(QString::number(Scroller->value()));
}

// ---- Keys and movement

bool GameWindow::Picture1_KeyDown(int keyCode)
{
    if (m_session.replaying()) {
        // Any key ends a replay, and does nothing else.
        m_session.stopReplay();
        return true;
    }
    switch (keyCode) {
    case VirtualKey::Left:
        m_session.key(FacingLeft);
        return true;
    case VirtualKey::Up:
        m_session.key(FacingUp);
        return true;
    case VirtualKey::Right:
        m_session.key(FacingRight);
        return true;
    case VirtualKey::Down:
        m_session.key(FacingDown);
        return true;
    case VirtualKey::C:
        cmdClearMatrix_Click();
        return true;
    case VirtualKey::R:
        m_session.retry();
        return true;
    case VirtualKey::F3:
        // Without a kept run the notice line says so, and the key is no key of the game's.
        return m_session.startReplay();
    case VirtualKey::F4:
        m_session.toggleGhost();
        return true;
    case VirtualKey::Escape:
        close();
        return true;
    case VirtualKey::Comma:
        m_session.previous();
        return true;
    case VirtualKey::Period:
        m_session.next();
        return true;
    default:
        return false;
    }
}

void GameWindow::tellScreenReader()
{
    // The clock is told on a step and a wall hit, never on its tenths.
    const bool clockTold = accessibleValue(Picture1) != Label1->text();
    if (clockTold) {
        setAccessibleValue(Picture1, Label1->text());
        announceValue(Picture1);
    }
    // With it, the ways open from where the avatar stands, so that the board can be played unseen.
    static const char *const arrows[] = {"↑", "↓", "→", "←"};
    const char *const words[] = {QT_TR_NOOP("вверх"), QT_TR_NOOP("вниз"), QT_TR_NOOP("вправо"), QT_TR_NOOP("влево")};
    QStringList shown;
    QStringList told;
    for (int facing : m_session.player().openFacings()) {
        shown.append(QString::fromUtf8(arrows[facing]));
        told.append(tr(words[facing]));
    }
    const QString ways = told.join(QStringLiteral(", "));
    Ways->setText(shown.join(QLatin1Char(' ')));
    if (clockTold || accessibleValue(Ways) != ways) {
        setAccessibleValue(Ways, ways);
        announceValue(Ways);
    }
    // The gap is told with the clock, when it changed.
    if (!Gap->isHidden() && m_toldGap != Gap->text()) {
        m_toldGap = Gap->text();
        announceValue(Gap);
    }
    const std::pair<QWidget *, QLabel *> records[] = {{Picture2, Label4}, {Picture3, Label5}};
    for (const auto &[box, label] : records) {
        if (accessibleValue(box) != label->text()) {
            setAccessibleValue(box, label->text());
            announceValue(box);
        }
    }
}

void GameWindow::placeSprites(int facing)
{
    // The last step of a key press: what it changed goes to the screen at once, not after another turn
    // of the event loop, in which the X server's answer to the paint's first request would come later.
    showSprite(facing, SpritePaint::Now);
}

void GameWindow::AllInvisible()
{
    for (PixelImage *sprite : Image1)
        sprite->hide();
}

void GameWindow::showAvatarCell(QPoint cell)
{
    // VScroll1 first: the load of a level puts the avatar on the start's row before its column.
    setHolderValue(*VScroll1, cell.y());
    setHolderValue(*HScroll1, cell.x());
}

void GameWindow::HScroll1_Change()
{
    // Any move of the avatar starts the clock, as it does in the play core.
    followClock();
    txtX->setText(QString::number(HScroll1->value()));
    setHolderValue(*HScroll2, HScroll1->value());
}

void GameWindow::VScroll1_Change()
{
    followClock();
    txtY->setText(QString::number(VScroll1->value()));
    setHolderValue(*VScroll2, VScroll1->value());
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

// ---- Clock and completion

void GameWindow::Timer2_Timer()
{
    Label1->setText(timeText(m_session.tick()));
}

void GameWindow::TimerToZero()
{
    m_session.zeroClock();
}

void GameWindow::followClock()
{
    // The session's clock is the one state; the timer only delivers its ticks, faster or slower in a
    // replay at another speed.
    if (Timer2->interval() != m_session.tickIntervalMs())
        Timer2->setInterval(m_session.tickIntervalMs());
    if (m_session.clockRunning() && !Timer2->isActive())
        Timer2->start();
    else if (!m_session.clockRunning() && Timer2->isActive())
        Timer2->stop();
}

void GameWindow::Save_Click()
{
    m_session.saveLevel();
}

// ---- What the session tells

void GameWindow::showPlayEvent(const PlayEvent &event)
{
    switch (event.kind) {
    case PlayEvent::Kind::ClearBoard:
        cmdClearMatrix_Click();
        break;
    case PlayEvent::Kind::DrawBoard:
        DrawLevel();
        break;
    case PlayEvent::Kind::Caption:
        setCaption(tr("Brumlo - ") + event.text);
        break;
    case PlayEvent::Kind::Record:
        Label4->setText(event.text);
        fitToText(Label4);
        Label5->setText(timeText(event.time));
        break;
    case PlayEvent::Kind::Avatar:
        showAvatarCell(event.cell);
        break;
    case PlayEvent::Kind::Beep:
        m_prompts.beep();
        break;
    case PlayEvent::Kind::Clock:
        if (!event.text.isEmpty())
            Label1->setText(event.text);
        followClock();
        break;
    case PlayEvent::Kind::Box: {
        static const MessageStyle styles[] = {MessageStyle::Plain, MessageStyle::Critical, MessageStyle::Exclamation};
        m_prompts.showMessage(event.text, styles[int(event.style)], event.title);
        break;
    }
    case PlayEvent::Kind::LevelReady:
        showLevelReady(event);
        break;
    case PlayEvent::Kind::Facing:
        if (event.running)
            placeSprites(event.facing);
        else
            showSprite(event.facing, SpritePaint::Later);
        break;
    case PlayEvent::Kind::Ghost:
        showGhost(event);
        if (event.dueInMs)
            GhostTimer->start(int(*event.dueInMs));
        else
            GhostTimer->stop();
        break;
    case PlayEvent::Kind::Replay:
        // Any key or click in the window ends the replay, wherever the focus is.
        if (event.shown)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
        if (event.dueInMs)
            ReplayTimer->start(int(*event.dueInMs));
        else
            ReplayTimer->stop();
        break;
    case PlayEvent::Kind::Told:
        tellScreenReader();
        break;
    case PlayEvent::Kind::Gap:
        Gap->setText(event.text);
        Gap->setVisible(event.shown);
        Gap->setAccessibleDescription(event.text);
        setAccessibleValue(Gap, event.text);
        break;
    case PlayEvent::Kind::Notice:
        showNotice(event.text, event.title);
        break;
    case PlayEvent::Kind::Close:
        close();
        break;
    }
}

void GameWindow::showNotice(const QString &text, const QString &more)
{
    const QString whole = more.isEmpty() ? text : text + QLatin1Char('\n') + more;
    if (text.isEmpty()) {
        Notice->hide();
        Notice->clear();
    } else {
        // The line is as wide as the room between the level number and the name; whatever it cannot show
        // is in its tooltip and its description.
        Notice->setText(Notice->fontMetrics().elidedText(text, Qt::ElideRight, Notice->width()));
        Notice->show();
    }
    Notice->setToolTip(whole);
    Notice->setAccessibleDescription(whole);
    if (!text.isEmpty()) {
        setAccessibleValue(Notice, whole);
        announceValue(Notice);
    }
}

void GameWindow::showLevelReady(const PlayEvent &event)
{
    try {
        Label2->setText(tr("Уровень ") + QString::number(event.number));
        // A level file added while the game runs can be reached by completing the one before it.
        if (m_session.LevelIndex > Scroller->maximum())
            Scroller->setMaximum(m_session.LevelIndex);
        setHolderValue(*Scroller, m_session.LevelIndex);
        fitHolderLabel();
        tellScreenReader();
        showSprite(FacingRight, SpritePaint::Later);
        m_splash->setUp(event.text);
    } catch (const RefusedAssignment &) {
        // A level number the choice bar cannot show.
        m_prompts.showMessage(tr("Ошибка при открытии файла уровня"), MessageStyle::Critical, tr("Крит :("));
    }
}

// ---- The kept run: its ghost and its replay

void GameWindow::GhostTimer_Timer()
{
    m_session.advanceGhost();
}

void GameWindow::showGhost(const PlayEvent &event)
{
    if (event.shown) {
        Ghost->setImage(m_ghostPictures[std::size_t(event.facing)]);
        Ghost->move(spritePlace(event.cell));
    }
    Ghost->setVisible(event.shown);
    const QRect drawn = event.shown ? Ghost->geometry().translated(SpriteHolder->pos()) : QRect();
    if (drawn == m_drawnGhost)
        return;
    update(QRegion(drawn) + QRegion(m_drawnGhost));
    m_drawnGhost = drawn;
}

void GameWindow::ReplayTimer_Timer()
{
    m_session.advanceReplay();
}

bool GameWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_session.replaying() && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == this) {
            // The replay's own keys, given to the clock box as every key of the game, steer it; any other
            // key or a click ends it.
            // A modifier pressed alone is half of a key still to come, such as the Shift of "+": it does
            // nothing.
            if (event->type() == QEvent::KeyPress && isModifierAlone(*static_cast<QKeyEvent *>(event)))
                return true;
            if (event->type() == QEvent::KeyPress && watched == Picture1) {
                const std::optional<PlaySession::ReplayKey> key = replayKeyOf(*static_cast<QKeyEvent *>(event));
                if (key && (*key != PlaySession::ReplayKey::Step || m_session.replayPaused())) {
                    m_session.replayKey(*key);
                    return true;
                }
            }
            m_session.stopReplay();
            // The key that ends the replay does nothing else; the click goes on to what it clicked.
            return event->type() == QEvent::KeyPress;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Level loading

void GameWindow::LoadLevel(qint16 N)
{
    m_session.loadLevel(N);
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
    m_session.refreshStart();
    m_paintedBoard = m_session.board();
    m_boardPainted = true;
    // Only the board changed: repaint where paintEvent draws the surface, not the side panel as well.
    update(QRect(BoardOrigin, QSize(BoardPixels, BoardPixels)));
}

void GameWindow::cmdClearMatrix_Click()
{
    m_session.clearHints();
    DrawLevel();
}

void GameWindow::cmdSearch_Click()
{
    const HintResult result = runHintSearch(m_session.board());
    if (!result.found)
        m_prompts.showMessage(QString::number(result.failureCode), MessageStyle::Plain);
    DrawLevel();
}

// ---- Developer controls

void GameWindow::Command1_Click()
{
    QFile file(levelSource().workingFolder().filePath(QStringLiteral("Save.txt")));
    if (openForReading(file).isError())
        return;
    // Taken over only whole: a short or damaged file leaves the board as it was.
    if (const std::optional<LevelContent> whole = readLevelWhole(file, LevelParts::Grid))
        m_session.board().Cells = whole->cells;
}

void GameWindow::Zabor_Click()
{
    m_session.board().Cells.set(m_session.player().avatar().x(), m_session.player().avatar().y(), CellWall);
}

void GameWindow::Way_Click()
{
    m_session.board().Cells.set(m_session.player().avatar().x(), m_session.player().avatar().y(), CellPath);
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
        txtVal->setText(QString::number(m_session.board().Wave.at(x, y)));
}

} // namespace brumlo
