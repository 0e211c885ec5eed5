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
#include "levelrewrite.h"
#include "moverules.h"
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

const char LastLevelText[] = QT_TRANSLATE_NOOP("brumlo::GameWindow",
    "Это был последний. Для смены уровня можно использовать клавиши '<' и '>', а также кнопку "
    "'Выбор уровня'. Свои уровни можно нарисовать в прилагающейся утилите 'Brumlo Level Editor'.");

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

// Where a sprite on the avatar's cell is drawn: the marker's place, as txtX and txtY put it.
QPoint spritePlace(QPoint cell)
{
    return QPoint(twipsToPixels(markerLeftTwips(cell.x())), twipsToPixels(markerLeftTwips(cell.y())));
}

const PlayRules ReplayRules = PlayRules::replay();

} // namespace

GameWindow::GameWindow(UserPrompts &prompts, const QDir &workingDir, QWidget *parent)
    : GameWindow(prompts, LevelSource::folder(workingDir), parent)
{
}

GameWindow::GameWindow(UserPrompts &prompts, LevelSource levels, QWidget *parent)
    : QWidget(parent)
    , m_prompts(prompts)
    , m_levels(std::move(levels))
    , m_tiles(TileSet::forProgram(Program::Game))
    , m_surface(makeBoardSurface())
{
    setupUi(*this);
    for (int facing = 0; facing < 4; ++facing)
        m_ghostPictures[facing] = ghostPicture(pictures::avatar(facing), Ghost->size());
    m_splash = std::make_unique<TitleSplash>(*this, *LevelName, *Timer3, *Timer4);
    spritesChanged();
    m_surface.fill(BackColour);
    cmdExit->setFocus();
}

GameWindow::~GameWindow() = default;

// ---- Start-up and shutdown

void GameWindow::Form_Load()
{
    m_surfaceStale = false;
    m_surface.fill(BackColour);
    LevelTitle = tr("Безымянный уровень");
    m_core.resetBoard();
    m_keptRun.reset();
    resetGhost();
    LevelIndex = 1;
    LoadLevel(1);
    TimerToZero();

    if (rules().asksNickname) {
        const NameFileContent remembered =
            readNameFileContent(m_levels.workingFolder().filePath(QLatin1String(NameFileName)));
        PlayerName = remembered.name;
        m_ghostOn = remembered.ghostShown;
        showGhost();
        PlayerName = m_prompts.askText(tr("Введи своё имя"), tr("Без имени никак"), PlayerName);
        warnOfLostLetters();
    } else {
        PlayerName.clear();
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
    stopReplay();
    if (!rules().asksNickname) {
        // No nickname is kept from a trial; the window is opened again later, and the clock of an
        // unfinished run stops with it.
        Timer2->stop();
        m_core.stopClock();
        return;
    }
    const FileError error =
        writeNameFile(m_levels.workingFolder().filePath(QLatin1String(NameFileName)), PlayerName, m_ghostOn);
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
    if (rules().playsAtOnce) {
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
    for (std::size_t i = 0; i < Image1.size(); ++i)
        Image1[i]->setVisible(int(i) == facing);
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
    if (!rules().asksNickname)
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

void GameWindow::showRecords()
{
    if (!rules().changesLevel || m_levels.inMemory() || m_records)
        return;
    auto *records = new RecordsWindow(readRecords(m_levels.workingFolder(), LevelCount), LevelIndex, PlayerName, this);
    records->setAttribute(Qt::WA_DeleteOnClose);
    m_records = records;
    // However the table closes, the keys go back to the clock box.
    connect(records, &QDialog::finished, this, [this] {
        activateWindow();
        Picture1->setFocus();
    });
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
    if (!rules().changesLevel)
        return;
    Frame2->show();
}

void GameWindow::Command4_Click()
{
    if (!rules().changesLevel)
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
    if (m_replaying) {
        // Any key ends a replay, and does nothing else.
        stopReplay();
        return true;
    }
    switch (keyCode) {
    case VirtualKey::Left:
        arrowKey(FacingLeft);
        return true;
    case VirtualKey::Up:
        arrowKey(FacingUp);
        return true;
    case VirtualKey::Right:
        arrowKey(FacingRight);
        return true;
    case VirtualKey::Down:
        arrowKey(FacingDown);
        return true;
    case VirtualKey::C:
        cmdClearMatrix_Click();
        return true;
    case VirtualKey::F3:
        if (!m_keptRun)
            return false;
        startReplay();
        return true;
    case VirtualKey::F4:
        m_ghostOn = !m_ghostOn;
        advanceGhost();
        return true;
    case VirtualKey::Escape:
        close();
        return true;
    case VirtualKey::Comma:
        if (rules().changesLevel) {
            MoveLock = 1;
            switchLevel(previousLevel(LevelIndex, LevelCount));
        }
        return true;
    case VirtualKey::Period:
        if (rules().changesLevel) {
            MoveLock = 1;
            switchLevel(nextLevel(LevelIndex, LevelCount));
        }
        return true;
    default:
        return false;
    }
}

void GameWindow::arrowKey(int facing)
{
    m_step = m_core.step(facing);
    const PlayCore::StepResult step = m_step;
    if (step.outcome != PlayCore::Outcome::Blocked) {
        // The holders show the cell stepped onto, and what it sets off follows.
        showAvatarCell(step.entered);
        Proverka();
    }
    placeSprites(facing);
    // The ghost sets off with the clock, after the avatar's own pixels went out; a wall hit sends it back
    // to wait for the next first step.
    if (step.outcome == PlayCore::Outcome::WallHit) {
        resetGhost();
    } else if (step.clockStarted && m_keptRun && !m_replaying && step.outcome != PlayCore::Outcome::Finished) {
        m_ghostFeed.start(m_core.now());
        advanceGhost();
    }
    tellScreenReader();
}

void GameWindow::tellScreenReader()
{
    // The clock is told on a step and a wall hit, never on its tenths.
    if (accessibleValue(Picture1) != Label1->text()) {
        setAccessibleValue(Picture1, Label1->text());
        announceValue(Picture1);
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
    spritesChanged();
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
    if (!Timer2->isActive())
        Timer2->start();
    txtX->setText(QString::number(HScroll1->value()));
    setHolderValue(*HScroll2, HScroll1->value());
}

void GameWindow::VScroll1_Change()
{
    if (!Timer2->isActive())
        Timer2->start();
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

void GameWindow::Proverka()
{
    switch (m_step.outcome) {
    case PlayCore::Outcome::WallHit:
        // The core has put the avatar back on the start and the clock at zero; the player hears the
        // wall first, with the clock as it stood.
        m_prompts.beep();
        MoveLock = 1;
        showAvatarCell();
        MoveLock = 0;
        TimerToZero();
        break;
    case PlayCore::Outcome::Finished:
        LevelCompleted();
        break;
    case PlayCore::Outcome::Moved:
    case PlayCore::Outcome::Blocked:
        break;
    }
}

void GameWindow::returnToStart()
{
    m_core.returnToStart();
    showAvatarCell();
}

// ---- Clock and completion

void GameWindow::Timer2_Timer()
{
    Label1->setText(timeText(m_core.tick()));
}

void GameWindow::TimerToZero()
{
    m_core.zeroClock();
    Timer2->stop();
    Label1->setText(QStringLiteral("0:0:0"));
    cmdClearMatrix_Click();
}

void GameWindow::LevelCompleted()
{
    const bool announce = rules().announcesFinish;
    if (announce)
        m_prompts.beep();
    Timer2->stop();
    m_core.stopClock();
    const RunTime run = m_core.runTime();
    // The record box is shown by the rewrite, once it has read the record the file holds now (another game
    // may have beaten the one read at the load), and before the file is written.
    if (rules().keepsResults || announce)
        rewriteLevelFile(announce, &m_core.recordedSteps());
    switch (rules().afterFinish) {
    case PlayRules::AfterFinish::NextLevel:
        LevelIndex = qint16(LevelIndex + 1);
        m_prompts.showMessage(tr("Уровень пройден! Твоё время: ") + timeText(run), MessageStyle::Exclamation,
                              tr("You Win!"));
        LoadLevel(LevelIndex);
        break;
    case PlayRules::AfterFinish::Close:
        LevelIndex = qint16(LevelIndex + 1);
        m_prompts.showMessage(tr("Уровень пройден! Твоё время: ") + timeText(run), MessageStyle::Exclamation,
                              tr("You Win!"));
        // The one board is done: back to the editor.
        close();
        break;
    case PlayRules::AfterFinish::Stay:
        break;
    }
}

void GameWindow::Save_Click()
{
    rewriteLevelFile(false);
}

void GameWindow::rewriteLevelFile(bool announceRecord, const QList<RunStep> *steps)
{
    LevelPath = levelFileName(LevelIndex);
    const RunTime run = m_core.runTime();
    bool told = !announceRecord;
    const auto tellRecord = [&](const LevelRecord &stored) {
        told = true;
        if (announceRecord && beatsRecord(run, stored))
            m_prompts.showMessage(tr("РЕКОРД!"), MessageStyle::Plain);
    };
    // Only the level whose board was read from that very file is rewritten, and only in that file: never a
    // level that failed to load, never the initial board, never a board that came from no file.
    const std::optional<PlayedLevel> &level = m_core.level();
    if (!rules().keepsResults || !level || level->number != LevelIndex || level->resultPath.isEmpty()) {
        tellRecord(m_core.record());
        return;
    }
    const RecordRun finished{LevelRecord{run.tenths, run.seconds, run.minutes, PlayerName}, {},
                             steps ? *steps : QList<RunStep>()};
    const RewriteResult result = rewriteLevel(
        level->resultPath, level->loaded, board.Cells, LevelTitle,
        [&](const LevelRecord &stored) { return chooseRecord(run, PlayerName, stored); }, lockWaitMs,
        announceRecord ? std::function<void(const LevelRecord &)>(tellRecord) : nullptr,
        steps ? &finished : nullptr);
    // The file could not be read again: the box goes by the record read at the load.
    if (!told)
        tellRecord(m_core.record());
    const QString text = rewriteFailureText(result, LevelPath);
    if (!text.isEmpty())
        m_prompts.showMessage(text, MessageStyle::Exclamation);
}

// ---- The record run: its ghost and its replay

const PlayRules &GameWindow::rules() const
{
    return m_replaying ? ReplayRules : m_levels.rules();
}

void GameWindow::resetGhost()
{
    m_ghostFeed = RunFeed(m_keptRun ? m_keptRun->steps : QList<RunStep>());
    m_ghostCore.restart();
    GhostTimer->stop();
    showGhost();
}

void GameWindow::advanceGhost()
{
    const qint64 now = m_core.now();
    while (const std::optional<RunStep> step = m_ghostFeed.take(now)) {
        // The ghost's board is its own: it never touches the player's walls, clock or record.
        const PlayCore::Outcome outcome = m_ghostCore.step(step->facing).outcome;
        if (outcome == PlayCore::Outcome::Finished || outcome == PlayCore::Outcome::WallHit)
            m_ghostFeed.stop();
    }
    showGhost();
    // A hidden ghost needs no timer; shown again, it catches up at once.
    const std::optional<qint64> next = m_ghostFeed.nextAt();
    if (next && m_ghostOn)
        GhostTimer->start(int(std::clamp<qint64>(*next - now, 0, std::numeric_limits<int>::max())));
    else
        GhostTimer->stop();
}

void GameWindow::GhostTimer_Timer()
{
    advanceGhost();
}

void GameWindow::showGhost()
{
    const bool shown = m_ghostOn && m_keptRun && !m_replaying;
    if (shown) {
        Ghost->setImage(m_ghostPictures[std::size_t(m_ghostCore.facing())]);
        Ghost->move(spritePlace(m_ghostCore.avatar()));
    }
    Ghost->setVisible(shown);
    const QRect drawn = shown ? Ghost->geometry().translated(SpriteHolder->pos()) : QRect();
    if (drawn == m_drawnGhost)
        return;
    update(QRegion(drawn) + QRegion(m_drawnGhost));
    m_drawnGhost = drawn;
}

void GameWindow::startReplay()
{
    m_replaying = true;
    putLevelBack();
    showGhost();
    m_replayFeed = RunFeed(m_keptRun->steps);
    m_replayFeed.start(m_core.now());
    // Any key or click in the window ends the replay, wherever the focus is.
    qApp->installEventFilter(this);
    advanceReplay();
}

void GameWindow::advanceReplay()
{
    const qint64 now = m_core.now();
    while (m_replaying) {
        const std::optional<RunStep> step = m_replayFeed.take(now);
        if (!step)
            break;
        // The avatar itself walks the run, by the same key path as the player's.
        arrowKey(step->facing);
        if (m_step.outcome == PlayCore::Outcome::WallHit || m_step.outcome == PlayCore::Outcome::Finished)
            m_replayFeed.stop();
    }
    const std::optional<qint64> next = m_replayFeed.nextAt();
    if (m_replaying && next)
        ReplayTimer->start(int(std::clamp<qint64>(*next - now, 0, std::numeric_limits<int>::max())));
    else
        ReplayTimer->stop();
}

void GameWindow::ReplayTimer_Timer()
{
    advanceReplay();
}

void GameWindow::stopReplay()
{
    if (!m_replaying)
        return;
    m_replaying = false;
    qApp->removeEventFilter(this);
    ReplayTimer->stop();
    m_replayFeed.stop();
    putLevelBack();
    resetGhost();
}

void GameWindow::putLevelBack()
{
    m_core.restart();
    showAvatarCell();
    TimerToZero();
    Timer2->stop();
    showSprite(FacingRight, SpritePaint::Now);
}

bool GameWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_replaying && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == this) {
            stopReplay();
            // The key that ends the replay does nothing else; the click goes on to what it clicked.
            return event->type() == QEvent::KeyPress;
        }
    }
    return QWidget::eventFilter(watched, event);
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
    // From here on the board is this file's, even if a later step is refused.
    const PlayCore::LoadResult placed = m_core.load(
        read, PlayedLevel{N, LoadedLevel{read.cells, result.titleRead, read.title}, m_levels.resultPath(N)});
    // A missing title is no error: the title shown stays.
    if (result.titleRead) {
        LevelTitle = read.title;
        setCaption(tr("Brumlo - ") + LevelTitle);
    }

    Label4->setText(RecordHolder);
    fitToText(Label4);
    Label5->setText(timeText(RecordMinutes, RecordSeconds, RecordTenths));
    DrawLevel();
    showAvatarCell();
    m_keptRun.reset();
    if (placed.startRefused) {
        // A start cell on the outer ring: the avatar stays where the core could put it.
        resetGhost();
        loadFailed();
        return true;
    }
    if (const std::optional<PlayedLevel> &level = m_core.level(); level && !level->resultPath.isEmpty())
        m_keptRun = readKeptRun(level->resultPath, read.cells, read.record);
    m_ghostCore.load(read);
    resetGhost();
    try {
        TimerToZero();
        Timer2->stop();
        Label2->setText(tr("Уровень ") + QString::number(N));
        // A level file added while the game runs can be reached by completing the one before it.
        if (LevelIndex > Scroller->maximum())
            Scroller->setMaximum(LevelIndex);
        setHolderValue(*Scroller, LevelIndex);
        fitHolderLabel();
        tellScreenReader();
        showSprite(FacingRight, SpritePaint::Later);
        m_splash->setUp(LevelTitle);
    } catch (const RefusedAssignment &) {
        // A level number the choice bar cannot show.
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
    m_core.refreshStart();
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
    QFile file(m_levels.workingFolder().filePath(QStringLiteral("Save.txt")));
    if (openForReading(file).isError())
        return;
    // Taken over only whole: a short or damaged file leaves the board as it was.
    if (const std::optional<LevelContent> whole = readLevelWhole(file, LevelParts::Grid))
        board.Cells = whole->cells;
}

void GameWindow::Zabor_Click()
{
    board.Cells.set(m_core.avatar().x(), m_core.avatar().y(), CellWall);
}

void GameWindow::Way_Click()
{
    board.Cells.set(m_core.avatar().x(), m_core.avatar().y(), CellPath);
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
