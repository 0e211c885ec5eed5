// SPDX-License-Identifier: MIT
#include "editorwindow.h"

#include "accessibility.h"
#include "boardcheck.h"
#include "cp1251.h"

#include "editorrules.h"
#include "fileerror.h"
#include "gamewindow.h"
#include "keycodes.h"
#include "keyfield.h"
#include "levelfolder.h"
#include "levellist.h"
#include "renumber.h"
#include "safefile.h"
#include "toolkit.h"
#include "levelfile.h"
#include "mousedrawing.h"
#include "pixelimage.h"
#include "startupphases.h"
#include "trialcheck.h"
#include "twips.h"
#include "userprompts.h"
#include "valueholder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QFontMetrics>
#include <QPainter>
#include <QSettings>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>

namespace brumlo {

namespace {

// Texts of the window, translated where they are shown.
const char Caption[] = QT_TRANSLATE_NOOP("brumlo::EditorWindow", "Brumlo - Редактор уровней");
const char LoadedCaptionPrefix[] = QT_TRANSLATE_NOOP("brumlo::EditorWindow", "Brumlo - Редактор уровней: ");
const char DefaultTitle[] = QT_TRANSLATE_NOOP("brumlo::EditorWindow", "Безымянный левел");
const char DefaultPath[] = QT_TRANSLATE_NOOP("brumlo::EditorWindow", "Путь к файлу");
const char HelpText[] = QT_TRANSLATE_NOOP("brumlo::EditorWindow",
    "Добро пожаловать в Brumlo Level Editor! Эта програма служит для создания файлов-уровней игры Brumlo. "
    "Чтобы нарисовать уровень, надо двигая курсор клавишами со стрелками, нажимать Enter и Пробел в нужных "
    "местах. Попробуй - всё просто ;) ps. Если курсор отказывается двигаться, нужно щёлкнуть разок по полю "
    "рядом с кнопкой [X]");

constexpr int CursorMin = 1;

// 0 for no key of undo or redo, 1 for undo, 2 for redo.
int undoKeyOf(const QKeyEvent &event)
{
    const QKeySequence pressed(event.keyCombination());
    if (pressed == EditorWindow::UndoKey)
        return 1;
    return EditorWindow::RedoKeys.contains(pressed) ? 2 : 0;
}

} // namespace

EditorWindow::EditorWindow(UserPrompts &prompts, const QDir &workingDir, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_prompts(prompts)
    , m_workingDir(workingDir)
    , m_tiles(TileSet::forProgram(Program::Editor))
    , m_kept(workingDir)
{
    initialiseBoard(m_state.board);
    m_state.texts = {tr(DefaultTitle), tr(DefaultPath), tr(Caption)};
    setupUi(*this);
    m_frameLeftTwips = markerLeftTwips(CursorMin);
    m_frameTopTwips = markerLeftTwips(CursorMin);
    // Typing is the one change of the state that starts in a control.
    connect(txtVal, &QLineEdit::textChanged, this, [this](const QString &text) { m_state.texts.title = text; });
    showTexts(m_state.texts);
    m_paintedBackground = palette().color(QPalette::Window).rgb();
    connectMouse();
    describeCursorCell();
    showRoute();
    cmdExit->setFocus();

    m_undo = new QUndoStack(this);
    m_emptyHistoryState = ++m_lastState;
    m_kept.reaches = [this](quint64 state) { return reaches(state); };
    m_committedTitle = m_state.texts.title;
    m_saved = SavedState{m_state.board.Cells, m_state.texts};
    m_keepTimer = new QTimer(this);
    m_keepTimer->setSingleShot(true);
    connect(m_keepTimer, &QTimer::timeout, this, [this] { keepNow(true); });
    // A line edit takes these keys for its own undo; only the title box keeps them.
    for (QLineEdit *edit : {txtVal, txtX, txtY})
        edit->installEventFilter(this);
    connect(txtVal, &QLineEdit::editingFinished, this, &EditorWindow::commitTitleEdit);
    connect(txtVal, &QLineEdit::textChanged, this, [this] {
        if (!m_settingTitle)
            keepSoon();
        updateUndoButtons();
    });
    connect(m_undo, &QUndoStack::indexChanged, this, &EditorWindow::updateUndoButtons);
    updateUndoButtons();
}

EditorWindow::~EditorWindow()
{
    // The trial window goes first; its hiding on the way is no end of a trial.
    if (m_trial)
        m_trial->removeEventFilter(this);
    // The controls are deleted after the fields of this class: their last signals must find nothing to do.
    disconnect(txtVal, nullptr, this, nullptr);
    disconnect(m_undo, nullptr, this, nullptr);
    txtVal->removeEventFilter(this);
    m_keepTimer->stop();
}

void EditorWindow::connectMouse()
{
    // The mouse draws through the cursor: the cell takes the cursor, then Enter's or Space's command runs.
    // The whole stroke, from press to release, is one step.
    m_mouse = new BoardMouse(this, [this](QPoint cell, StrokeAction action) {
        if (!m_strokeOpen) {
            beginChange();
            m_strokeOpen = true;
        }
        setHolderValue(*HScroll1, cell.x());
        setHolderValue(*VScroll1, cell.y());
        action == StrokeAction::Paint ? Zabor_Click() : Way_Click();
        // Kept while the button is still held, so that a kill mid-stroke loses no more than between strokes.
        keepSoon();
    });
    // A press on the board hands the keys to the key field, so that the arrows, Enter and Space go on from
    // the cell just drawn; a title being typed is finished first, as a step of its own.
    m_mouse->onStrokeStart = [this] {
        commitTitleEdit();
        Picture1->setFocus(Qt::MouseFocusReason);
    };
    m_mouse->onStrokeEnd = [this] { finishStroke(); };
    // Shift: a straight line that follows the pointer, drawn afresh each time over the board as the stroke
    // found it; the whole stroke is still one step.
    m_mouse->onLine = [this](const QList<QPoint> &cells, StrokeAction action) {
        if (!m_strokeOpen) {
            beginChange();
            m_strokeOpen = true;
        }
        m_state.board = m_changeBefore.board;
        for (const QPoint cell : cells)
            drawCell(cell, action);
        setHolderValue(*HScroll1, cells.last().x());
        setHolderValue(*VScroll1, cells.last().y());
        DrawLevel();
        keepSoon();
    };
    // Ctrl: the clicked cell's connected area of its kind, one step.
    m_mouse->onFill = [this](QPoint clicked, StrokeAction action) {
        beginChange();
        for (const QPoint cell : connectedArea(m_state.board.Cells, clicked))
            drawCell(cell, action);
        setHolderValue(*HScroll1, clicked.x());
        setHolderValue(*VScroll1, clicked.y());
        DrawLevel();
        endChange();
    };
}

void EditorWindow::Form_Load()
{
    const PixelImage *sources[] = {Wall, WhiteWall, Beton, Finish, Start};
    for (int k = 0; k < 5; ++k)
        Image1[k]->setImage(sources[k]->image());
    // Solid fill and a draw width of 20 only matter to figures drawn on the surface; only tiles are.
    initialiseBoard(m_state.board);
    DrawLevel();
}

void EditorWindow::DrawLevel()
{
    m_paintedBoard = m_state.board;
    m_paintedBackground = palette().color(QPalette::Window).rgb();
    m_boardPainted = true;
    update(QRect(BoardOrigin, QSize(BoardPixels, BoardPixels)));
    describeCursorCell();
    showRoute();
}

void EditorWindow::showRoute()
{
    const BoardCheck check = checkBoard(m_state.board.Cells);
    if (check.route != m_route) {
        m_route = check.route;
        // Drawn when next shown: a layer of the board's size that an editor without F6 never needs.
        m_routeMarks = QImage();
    }
    const QString text = routeStatus(check);
    if (lblRoute->text() != text) {
        // The layout's font, or smaller where a font wider than it would not fit the box.
        QFont font = layoutFont();
        const QRect box = lblRoute->contentsRect();
        while (font.pixelSize() > 7) {
            const QRect needed = QFontMetrics(font).boundingRect(QRect(QPoint(), QSize(box.width(), 10000)),
                                                                 Qt::TextWordWrap, text);
            if (needed.width() <= box.width() && needed.height() <= box.height())
                break;
            font.setPixelSize(font.pixelSize() - 1);
        }
        lblRoute->setFont(font);
        lblRoute->setText(text);
        lblRoute->setAccessibleDescription(text);
    }
}

void EditorWindow::setRouteShown(bool shown)
{
    if (std::exchange(m_routeShown, shown) == shown)
        return;
    update(QRect(BoardOrigin, QSize(BoardPixels, BoardPixels)));
    if (onRouteShownChanged)
        onRouteShownChanged(shown);
}

void rememberRouteChoice(EditorWindow &window, QSettings &settings)
{
    window.setRouteShown(settings.value(RouteShownKey, false).toBool());
    window.onRouteShownChanged = [&settings](bool shown) {
        settings.setValue(RouteShownKey, shown);
        settings.sync();
    };
}


void EditorWindow::describeCursorCell()
{
    if (!Picture1)
        return;
    const int x = HScroll1->value();
    const int y = VScroll1->value();
    const QString text = tr("Клетка %1, %2: %3").arg(x).arg(y).arg(cellKindName(m_state.board.Cells.at(x, y)));
    if (Picture1->accessibleDescription() != text)
        Picture1->setAccessibleDescription(text);
}

QImage EditorWindow::boardSurface() const
{
    QImage surface = makeBoardSurface();
    if (m_boardPainted)
        paintBoard(surface, m_paintedBackground, m_paintedBoard, m_tiles);
    else
        surface.fill(m_paintedBackground);
    return surface;
}

void EditorWindow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (m_routeShown && m_routeMarks.isNull())
        m_routeMarks = routeMarks(m_route);
    const QRect board(BoardOrigin, QSize(BoardPixels, BoardPixels));
    // One rectangle of the region at a time, as the game paints its board: under a clip of one rectangle
    // the raster engine copies each tile straight.
    for (const QRect &part : event->region()) {
        const QRect dirty = part & board;
        if (dirty.isEmpty())
            continue;
        painter.setClipRect(dirty, Qt::ReplaceClip);
        painter.fillRect(dirty, QColor(m_paintedBackground));
        if (m_boardPainted)
            paintBoardPart(painter, BoardOrigin, dirty, m_paintedBoard, m_tiles);
        if (m_routeShown)
            painter.drawImage(BoardOrigin, m_routeMarks);
    }
    // The trial window's forty-odd controls take longer to build than the game takes to load a level:
    // built while the author looks at the first picture, they are no part of the first F5. Not before
    // the first paint, so that the editor opens as fast as ever.
    if (!m_trialAhead) {
        m_trialAhead = true;
        QTimer::singleShot(0, this, [this] { prepareTrial(); });
    }
}

void EditorWindow::keyPressEvent(QKeyEvent *event)
{
    // Zabor is the default button: Enter from any control that is not a button clicks it. A focused
    // button handles Enter itself and never passes it here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!qobject_cast<QAbstractButton *>(QApplication::focusWidget())) {
            event->accept();
            Zabor->click();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void EditorWindow::closeEvent(QCloseEvent *event)
{
    m_closed = true;
    // Nothing is asked and nothing saved on the way out; the unsaved board is kept at once, and a failure
    // to keep it holds nothing up.
    finishStroke();
    commitTitleEdit();
    keepNow(false);
    // The history ends with the window: no board set aside is within undo's reach any more.
    m_kept.reaches = nullptr;
    m_kept.dropUnreachable();
    event->accept();
    QCoreApplication::quit();
}

bool EditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The trial is over, however it ended: the keyboard comes back to the editor, also where no window
    // manager hands it back.
    if (watched == m_trial.get() && event->type() == QEvent::Hide)
        activateWindow();
    // Leaving the title box finishes its edit, whatever the box itself thinks of it.
    if (watched == txtVal && event->type() == QEvent::FocusOut)
        commitTitleEdit();
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = undoKeyOf(*static_cast<QKeyEvent *>(event));
    if (key == 0)
        return QWidget::eventFilter(watched, event);
    if (watched == txtVal) {
        // The title box's own undo, on all three keys whatever the platform binds.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            key == 1 ? txtVal->undo() : txtVal->redo();
        return true;
    }
    // txtX and txtY let the window's shortcut have them.
    if (event->type() == QEvent::ShortcutOverride) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

int EditorWindow::selectedBrush() const
{
    return optionGroup->checkedId();
}

void EditorWindow::Picture1_KeyDown(int keyCode)
{
    // The shift state is never read: Shift, Ctrl and Alt change nothing.
    const int x = HScroll1->value();
    const int y = VScroll1->value();
    switch (keyCode) {
    case VirtualKey::Left:
        if (x > HScroll1->minimum())
            setHolderValue(*HScroll1, x - 1);
        break;
    case VirtualKey::Up:
        if (y > VScroll1->minimum())
            setHolderValue(*VScroll1, y - 1);
        break;
    case VirtualKey::Right:
        if (x < HScroll1->maximum())
            setHolderValue(*HScroll1, x + 1);
        break;
    case VirtualKey::Down:
        if (y < VScroll1->maximum())
            setHolderValue(*VScroll1, y + 1);
        break;
    case VirtualKey::Space:
        Way_Click();
        break;
    case VirtualKey::C:
        cmdClearMatrix_Click();
        break;
    default:
        if (keyCode >= VirtualKey::Digit1 && keyCode <= VirtualKey::Digit5)
            Option1[keyCode - VirtualKey::Digit1]->setChecked(true);
        break;
    }
}

struct EditorWindow::ChangeScope
{
    explicit ChangeScope(EditorWindow &window)
        : window(window)
    {
        window.beginChange();
    }
    ~ChangeScope() { window.endChange(); }
    EditorWindow &window;
};

void EditorWindow::Zabor_Click()
{
    const ChangeScope change(*this);
    paintCell(m_state.board, HScroll1->value(), VScroll1->value(), Brushes[selectedBrush()]);
    DrawLevel();
}

void EditorWindow::drawCell(QPoint cell, StrokeAction action)
{
    // As Enter paints and Space clears: Wave keeps any mark under floor.
    if (action == StrokeAction::Paint)
        paintCell(m_state.board, cell.x(), cell.y(), Brushes[selectedBrush()]);
    else
        m_state.board.Cells.set(cell.x(), cell.y(), CellPath);
}

void EditorWindow::Way_Click()
{
    // Wave keeps any mark painted here: nothing reads the editor's Wave.
    const ChangeScope change(*this);
    m_state.board.Cells.set(HScroll1->value(), VScroll1->value(), CellPath);
    DrawLevel();
}

void EditorWindow::cmdClearMatrix_Click()
{
    const ChangeScope change(*this);
    clearEditorBoard(m_state.board);
    DrawLevel();
}

void EditorWindow::cmdRestart_Click()
{
    keepReplacedDrawing();
    const ChangeScope change(*this);
    // A new board: no file stands behind it.
    m_state.texts.file.clear();
    Form_Load();
}

void EditorWindow::cmdPlay_Click()
{
    endStrokeForBox();
    const TrialVerdict verdict = trialVerdict(m_state.board.Cells);
    if (const std::optional<TrialBox> box = trialBox(verdict))
        m_prompts.showMessage(box->text, box->style, box->title);
    if (!verdict.playable())
        return;

    // The board and title as they stand; the editor's own state is only read.
    prepareTrial();
    m_trial->setLevelSource(LevelSource::oneBoard(m_state.board.Cells, m_state.texts.title, m_workingDir));
    // What the editor would give a child window: the editor is the one window it blocks and stays above.
    m_trial->winId();
    m_trial->windowHandle()->setTransientParent(windowHandle());
    m_trial->Form_Load();
    m_trial->show();
    // Shown now, the window can be given the keyboard on every platform, the window-less test one too.
    m_trial->activateWindow();
}

void EditorWindow::prepareTrial()
{
    if (m_trial)
        return;
    // Any level will do until F5 gives it the board.
    m_trial = std::make_unique<GameWindow>(m_prompts, LevelSource::oneBoard(m_state.board.Cells, QString(), m_workingDir));
    m_trial->setAttribute(Qt::WA_QuitOnClose, false);
    // Modal over the editor alone: the game's about box, a window of its own, stays usable.
    m_trial->setWindowModality(Qt::WindowModal);
    m_trial->installEventFilter(this);
    // A window manager hands the keyboard to the editor when it is clicked, though the trial blocks it:
    // the trial takes it back at once, so that its keys and Esc go on working.
    connect(qApp, &QGuiApplication::focusWindowChanged, m_trial.get(), [this](QWindow *focus) {
        if (focus && focus == windowHandle() && m_trial->isVisible()) {
            m_trial->raise();
            m_trial->activateWindow();
        }
    });
    // Its first paint, once, where nobody sees it: the style's and the fonts' first uses are paid here,
    // and so is the making of its native window.
    QImage picture(m_trial->size(), QImage::Format_ARGB32_Premultiplied);
    m_trial->render(&picture);
    m_trial->winId();
    markStartupPhase("trial-built");
}

void EditorWindow::cmdExit_Click()
{
    close();
}

void EditorWindow::cmdSearch_Click()
{
}

void EditorWindow::Command2_Click()
{
    endStrokeForBox();
    m_prompts.showMessage(tr(HelpText), MessageStyle::Plain);
}

void EditorWindow::HScroll1_Change()
{
    setHolderValue(*HScroll2, HScroll1->value());
    txtX->setText(QString::number(HScroll1->value()));
    describeCursorCell();
}

void EditorWindow::VScroll1_Change()
{
    setHolderValue(*VScroll2, VScroll1->value());
    txtY->setText(QString::number(VScroll1->value()));
    describeCursorCell();
}

void EditorWindow::HScroll2_Change()
{
    setHolderValue(*HScroll1, HScroll2->value());
}

void EditorWindow::VScroll2_Change()
{
    setHolderValue(*VScroll1, VScroll2->value());
}

void EditorWindow::txtX_Change()
{
    if (const std::optional<int> left = typedFrameEdgeTwips(txtX->text())) {
        m_frameLeftTwips = *left;
        Shape1->move(twipsPoint(m_frameLeftTwips, m_frameTopTwips));
    }
}

void EditorWindow::txtY_Change()
{
    if (const std::optional<int> top = typedFrameEdgeTwips(txtY->text())) {
        m_frameTopTwips = *top;
        Shape1->move(twipsPoint(m_frameLeftTwips, m_frameTopTwips));
    }
}

void EditorWindow::Timer1_Timer()
{
    bool xOk = false;
    bool yOk = false;
    const int x = txtX->text().toInt(&xOk);
    const int y = txtY->text().toInt(&yOk);
    if (xOk && yOk && onBoard(x, y))
        setTitle(QString::number(m_state.board.Wave.at(x, y)));
}

void EditorWindow::setTitle(const QString &title)
{
    titleRule->expectLength(title.size());
    const bool wasSetting = std::exchange(m_settingTitle, true);
    m_state.texts.title = title;
    txtVal->setText(title);
    m_settingTitle = wasSetting;
    m_committedTitle = title;
}

void EditorWindow::showSaveFailure(const FileError &error)
{
    m_prompts.showMessage(saveFailureText(error), MessageStyle::Plain, tr(SaveFailureTitle));
}

void EditorWindow::showLoadFailure(const FileError &error)
{
    m_prompts.showMessage(loadFailureText(error), MessageStyle::Plain);
}

void EditorWindow::Save_Click()
{
    endStrokeForBox();
    commitTitleEdit();
    const ProbeResult probe = probeLevels(m_workingDir, ProbeRule::FailAtUnopenable, LevelCount);
    LevelCount = qint16(probe.count);
    if (probe.error.isError()) {
        showSaveFailure(probe.error);
        return;
    }
    // A file that cannot be found (a folder that is not there) brings the dialog back.
    bool warned = false;
    for (;;) {
        const FileChoice choice =
            m_prompts.chooseFile(FileDialogKind::Save, proposedSaveName(LevelCount), tr(LevelFileFilter));
        if (choice.cancelled)
            return;
        if (!mayDropRecordOf(choice.path))
            return;
        const FileError error = writeLevelTo(choice.path, warned);
        if (error.number != FileErrorNumber::FileNotFound) {
            if (error.isError())
                showSaveFailure(error);
            return;
        }
    }
}

void EditorWindow::saveToOpenFile()
{
    endStrokeForBox();
    commitTitleEdit();
    const QString path = openFilePath();
    if (path.isEmpty()) {
        Save_Click();
        return;
    }
    if (!mayDropRecordOf(path))
        return;
    bool warned = false;
    const FileError error = writeLevelTo(path, warned);
    // The file's folder is gone: the author picks another place, as after «Сохранить».
    if (error.number == FileErrorNumber::FileNotFound)
        Save_Click();
    else if (error.isError())
        showSaveFailure(error);
}

QString EditorWindow::openFilePath() const
{
    // The file last loaded or saved, while the board on screen is the one that came from it; undo brings
    // it back with its board. The reset's new board and a restored one have none, whatever the path line
    // still shows: Ctrl+S then asks where to write.
    return m_state.texts.file;
}

bool EditorWindow::mayDropRecordOf(const QString &path)
{
    // The editor writes no record line: a record a player set in the file would go without a word. A
    // file that cannot be read is the write's to report.
    QFile file(path);
    if (openForReading(file).isError())
        return true;
    LevelContent content;
    const LevelReadResult read = readLevel(file, content, LevelParts::All);
    file.close();
    if (read.recordFieldsRead < 3 || content.record.isEmpty())
        return true;
    return m_prompts.askYesNo(
        tr("В файле «%1» записан рекорд: %2, игрок «%3». Если сохранить уровень в этот файл, рекорд и запись "
           "его прохода пропадут. Сохранить?")
            .arg(QFileInfo(path).fileName(),
                 timeText(content.record.time),
                 content.record.holder),
        tr("Сохранение поверх рекорда"), {}, QuestionDefault::No);
}

FileError EditorWindow::writeLevelTo(const QString &path, bool &warned)
{
    // Level files hold Windows-1251 only: the person learns before the write which letters of the title
    // will be kept as "?".
    if (const QStringList lost = lettersOutsideCp1251(m_state.texts.title); !lost.isEmpty() && !warned) {
        warned = true;
        m_prompts.showMessage(tr("В названии уровня есть буквы, которых нет в кодировке файла уровня "
                                 "(Windows-1251): «%1». В файле они будут записаны знаком «?».")
                                  .arg(lost.join(QLatin1Char(' '))),
                              MessageStyle::Plain);
    }
    // The file is replaced only once the whole level is written, so a failure keeps the old one; the
    // lock keeps a game's rewrite of the same file from reading it half way through the save.
    FileError error;
    // A renumbering of the levels cut short is finished first. One that cannot be finished may still move
    // the file, which would take the save away from its name: the file counts as busy until it is done.
    finishRenumbering(QDir(QFileInfo(path).absolutePath()));
    const TargetLock lock(path, lockWaitMs);
    const bool renumbering = lock.state() == TargetLock::State::Held && renumberingPending(path);
    if (lock.state() == TargetLock::State::Busy && !lock.obstacle().isEmpty())
        // Something no program releases stands in the lock's place: named, never waited on.
        error = FileError::make(FileErrorNumber::PathAccess,
                                tr("на месте файла блокировки лежит %1: ").arg(describeObstacle(lock.obstacle()))
                                    + path);
    else if (lock.state() == TargetLock::State::Busy || renumbering)
        error = FileError::make(FileErrorNumber::PermissionDenied, tr("файл занят другой программой: ") + path);
    else
        error = writeFileWhole(path, levelFileBytes(m_state.board.Cells, m_state.texts.title));
    if (!error.isError()) {
        setPathLine(path);
        m_state.texts.file = path;
        markSaved();
    }
    return error;
}

void EditorWindow::Command1_Click()
{
    endStrokeForBox();
    const ProbeResult probe = probeLevels(m_workingDir, ProbeRule::FailAtUnopenable, LevelCount);
    LevelCount = qint16(probe.count);
    if (probe.error.isError()) {
        showLoadFailure(probe.error);
        return;
    }
    for (;;) {
        const FileChoice choice =
            m_prompts.chooseFile(FileDialogKind::Open, proposedLoadName(LevelCount), tr(LevelFileFilter));
        if (choice.cancelled) {
            DrawLevel();
            return;
        }
        if (loadLevelFile(choice.path) != LoadOutcome::NotFound)
            return;
    }
}

EditorWindow::LoadOutcome EditorWindow::loadLevelFile(const QString &path)
{
    QFile file(path);
    const FileError openError = openForReading(file);
    if (openError.number == FileErrorNumber::FileNotFound)
        return LoadOutcome::NotFound;
    if (openError.isError()) {
        showLoadFailure(openError);
        return LoadOutcome::Failed;
    }
    // Taken over only when grid and title are whole: a damaged file must not spoil the board being drawn.
    LevelReadResult result;
    const std::optional<LevelContent> whole = readLevelWhole(file, LevelParts::GridAndTitle, &result);
    file.close();
    if (!whole) {
        showLoadFailure(result.error);
        return LoadOutcome::Failed;
    }
    keepReplacedDrawing();
    {
        const ChangeScope change(*this);
        m_state.board.Cells = whole->cells;
        setTitle(whole->title);
        setCaption(literalCaption(tr(LoadedCaptionPrefix) + whole->title));
        setPathLine(path);
        m_state.texts.file = path;
        DrawLevel();
    }
    markSaved();
    return LoadOutcome::Loaded;
}

void EditorWindow::showLevelList()
{
    if (m_levelList)
        return;
    endStrokeForBox();
    Board empty;
    initialiseBoard(empty);
    auto *list = new LevelListDialog(m_prompts, m_workingDir, m_tiles, levelFileBytes(empty.Cells, tr(DefaultTitle)),
                                     this);
    list->setAttribute(Qt::WA_DeleteOnClose);
    m_levelList = list;
    connect(list, &LevelListDialog::renumbered, this, &EditorWindow::followRenumbering);
    // Gone for the window as soon as it closes, though deleted only later.
    connect(list, &QDialog::finished, this, [this] { m_levelList = nullptr; });
    connect(list, &QDialog::accepted, this, [this, list] {
        if (loadLevelFile(list->chosenPath()) == LoadOutcome::NotFound)
            showLoadFailure(FileError::make(FileErrorNumber::FileNotFound, list->chosenPath()));
    });
    list->open();
}

LevelListDialog *EditorWindow::levelList() const
{
    return m_levelList;
}

void EditorWindow::followRenumbering(int from, int to)
{
    const QFileInfo open(m_state.texts.file);
    if (m_state.texts.file.isEmpty() || open.absolutePath() != m_workingDir.absolutePath())
        return;
    int number = 0;
    for (int n = 1; n <= MaxLevelNumber && !number; ++n) {
        if (open.fileName() == levelFileName(n))
            number = n;
    }
    const int now = number ? numberAfterRenumbering(number, from, to) : 0;
    if (now == number)
        return;
    const QString old = m_state.texts.file;
    const QString moved = m_workingDir.absoluteFilePath(levelFileName(now));
    const auto follow = [&](LevelTexts &texts) {
        if (texts.file == old)
            texts.file = moved;
        if (texts.path == old)
            texts.path = moved;
    };
    const bool wasSaved = !needsKeeping();
    follow(m_state.texts);
    Label2->setText(m_state.texts.path);
    if (m_saved && wasSaved)
        follow(m_saved->texts);
}

void EditorWindow::setStepTitle(const QString &title)
{
    setTitle(title);
}

void EditorWindow::setStepTexts(const LevelTexts &texts)
{
    showTexts(texts);
    // Painted now, apart from the board: the raster engine hands a fill of the board and the two boxes,
    // a region of several rectangles, to its thread pool, which costs more than the fill itself.
    txtVal->repaint();
    Label2->repaint();
}

void EditorWindow::showTexts(const LevelTexts &texts)
{
    setTitle(texts.title);
    setPathLine(texts.path);
    setCaption(texts.caption);
    m_state.texts.file = texts.file;
}

void EditorWindow::setPathLine(const QString &path)
{
    m_state.texts.path = path;
    Label2->setText(path);
}

void EditorWindow::setCaption(const QString &caption)
{
    m_state.texts.caption = caption;
    setWindowTitle(caption);
}

EditorState EditorWindow::currentState() const
{
    return m_state;
}

KeptBoard EditorWindow::currentKept() const
{
    return {m_state.board.Cells, m_state.board.Wave, currentState().texts};
}

void EditorWindow::beginChange()
{
    // A title edit still open is a step of its own, before the change it is followed by.
    if (m_changeDepth == 0) {
        commitTitleEdit();
        m_changeBefore = currentState();
    }
    ++m_changeDepth;
}

void EditorWindow::endChange()
{
    if (--m_changeDepth > 0)
        return;
    if (std::unique_ptr<EditorStep> step = makeStep(*this, m_changeBefore, currentState()))
        pushStep(std::move(step));
    m_committedTitle = m_state.texts.title;
    updateUndoButtons();
    keepSoon();
}

void EditorWindow::finishStroke()
{
    if (std::exchange(m_strokeOpen, false))
        endChange();
}

void EditorWindow::endStrokeForBox()
{
    // The box takes the mouse, and with it the stroke's release: the stroke ends here as one step, and
    // the board is kept as after any step (the keeping's timer ticks while a box or the trial is open).
    m_mouse->finishStroke();
    finishStroke();
}

void EditorWindow::commitTitleEdit()
{
    // The keyboard going to a trial is no end of the edit: the history stays as it was, and typing
    // goes on when the trial is over. Nothing else of the editor runs while a trial is open.
    if (m_trial && m_trial->isVisible())
        return;
    if (m_changeDepth > 0 || m_settingTitle || m_state.texts.title == m_committedTitle)
        return;
    const QString before = std::exchange(m_committedTitle, m_state.texts.title);
    StepTarget &target = *this;
    pushStep(std::make_unique<TitleStep>(target, before, m_committedTitle));
    keepSoon();
}

quint64 EditorWindow::currentHistoryState() const
{
    return m_undo->count() == 0 ? m_emptyHistoryState : stateAt(*m_undo, m_undo->index());
}

bool EditorWindow::reaches(quint64 state) const
{
    return state != 0 && (state == currentHistoryState() || indexOfState(*m_undo, state));
}

bool EditorWindow::aheadOfSave(quint64 state) const
{
    const std::optional<int> at = indexOfState(*m_undo, state);
    return at && m_undo->cleanIndex() >= 0 && *at > m_undo->cleanIndex();
}

void EditorWindow::pushStep(std::unique_ptr<EditorStep> step)
{
    step->stateBefore = currentHistoryState();
    step->stateAfter = ++m_lastState;
    m_kept.goingOnFrom(step->stateBefore);
    m_undo->push(step.release());
    // A stroke or a title kept while it was drawn or typed is the board of the step that ends it.
    m_kept.nameState(currentKept(), currentHistoryState());
    // What redo reached before this step is gone from the history.
    m_kept.dropUnreachable();
}

void EditorWindow::undoStep()
{
    finishStroke();
    commitTitleEdit();
    // Back to the saved board before anything of the drawing was kept: it is kept first, as redo still
    // reaches it.
    if (m_kept.path().isEmpty() && m_keepTimer->isActive() && m_undo->canUndo()
        && m_undo->index() - 1 == m_undo->cleanIndex() && needsKeeping())
        keepNow(true);
    m_undo->undo();
    keepSoon();
}

void EditorWindow::redoStep()
{
    finishStroke();
    commitTitleEdit();
    m_undo->redo();
    keepSoon();
}

void EditorWindow::updateUndoButtons()
{
    // A title still being typed is a step to undo already; redoing would first make it one, which drops
    // what there was to redo.
    const bool typing = m_state.texts.title != m_committedTitle;
    cmdUndo->setEnabled(m_undo->canUndo() || typing);
    cmdRedo->setEnabled(m_undo->canRedo() && !typing);
}

void EditorWindow::markSaved()
{
    m_undo->setClean();
    m_saved = SavedState{m_state.board.Cells, currentState().texts};
    m_keepTimer->stop();
    // The file goes with the board it keeps, now saved; one that holds another drawing still within undo's
    // or redo's reach (its write was not yet due when the save came) stays, set aside.
    const bool another = m_kept.writtenState() != currentHistoryState()
                         && (m_kept.cameBackFromAside() || aheadOfSave(m_kept.writtenState()));
    if (another)
        m_kept.setAside();
    else
        m_kept.discard();
    m_kept.discardAside(m_saved->cells, m_saved->texts);
}

void EditorWindow::keepReplacedDrawing()
{
    // The drawing lives on in the undo history only: it stays on disk as a kept board of its own, so that
    // «X», a kill or a crash after the reset or the load still offers it at the next start.
    commitTitleEdit();
    if (!needsKeeping())
        return;
    keepNow(true);
    m_kept.setAside();
}

bool EditorWindow::needsKeeping() const
{
    return !m_saved || m_saved->cells != m_state.board.Cells || m_saved->texts != currentState().texts;
}

void EditorWindow::keepSoon()
{
    // Inside a change the board is half done; a stroke is whole after each of its cells.
    if (m_changeDepth > (m_strokeOpen ? 1 : 0))
        return;
    if (needsKeeping()) {
        if (!m_keepTimer->isActive())
            m_keepTimer->start(keepDelayMs);
    } else if (!m_kept.path().isEmpty()) {
        // Back at the saved state: the kept file goes once the event loop has painted the board, so that
        // undo and redo wait for no file removal.
        m_keepTimer->start(0);
    } else {
        m_keepTimer->stop();
    }
}

void EditorWindow::keepNow(bool tellFailure)
{
    m_keepTimer->stop();
    if (!needsKeeping()) {
        // Back at the saved board. The drawing in the file stays kept, in its file of its own, while undo
        // or redo still reaches it as unsaved work: ahead of the save in the history (undone back to the
        // saved board), or replaced by a reset or load that a redo has brought back. The saved board's own
        // past goes: the save holds what became of it.
        if (m_kept.cameBackFromAside() || aheadOfSave(m_kept.writtenState()))
            m_kept.setAside();
        else
            m_kept.discard();
        return;
    }
    const FileError error = m_kept.write(currentKept(), currentHistoryState());
    if (!error.isError() || m_keepFailureTold || !tellFailure)
        return;
    m_keepFailureTold = true;
    m_mouse->finishStroke();
    m_prompts.showMessage(
        tr("Не удаётся сохранить копию несохранённого уровня в папке «%1»: %2. Рисунок остаётся в редакторе; "
           "сохрани его кнопкой «Сохранить».")
            .arg(QDir::toNativeSeparators(m_workingDir.absolutePath()), error.description),
        MessageStyle::Exclamation);
}

void EditorWindow::restoreKept(const KeptBoard &kept)
{
    m_state.board.Cells = kept.cells;
    m_state.board.Wave = kept.wave;
    setStepTexts(kept.texts);
    DrawLevel();
    m_undo->clear();
    m_undo->resetClean();
    m_emptyHistoryState = ++m_lastState;
    m_saved.reset();
    updateUndoButtons();
}

QImage EditorWindow::keptBoardPicture(const KeptBoard &kept) const
{
    // The board as the editor would paint it, at half its size: enough to tell one drawing from another.
    Board board;
    board.Cells = kept.cells;
    board.Wave = kept.wave;
    QImage surface = makeBoardSurface();
    paintBoard(surface, palette().color(QPalette::Window).rgb(), board, m_tiles);
    return surface.scaled(surface.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void EditorWindow::offerKeptBoards()
{
    const QString own = m_kept.path();
    for (const QString &path : findKeptBoards(m_workingDir)) {
        if (path == own)
            continue;
        std::unique_ptr<TargetLock> claim = claimKeptBoard(path);
        if (!claim)
            continue; // a running editor's
        const KeptRead read = readKeptBoard(path);
        if (read.state == KeptReadState::Gone)
            continue;
        if (read.state == KeptReadState::Damaged) {
            // Never deleted for being hard to read: moved aside, under a name that says so.
            const QString aside = moveDamagedAside(path);
            const QString text = tr("Несохранённый уровень в файле «%1» повреждён, и восстановить его нельзя.")
                                     .arg(QFileInfo(path).fileName());
            m_prompts.showMessage(
                text + QLatin1Char(' ')
                    + (aside.isEmpty() ? tr("Файл оставлен как есть.")
                                       : tr("Файл не удалён: он отложен под именем «%1».").arg(QFileInfo(aside).fileName())),
                MessageStyle::Exclamation);
            if (m_closed)
                return;
            continue;
        }
        const bool restore =
            m_prompts.askYesNo(tr("Найден несохранённый уровень «%1». Восстановить его?").arg(read.board.texts.title),
                               {}, keptBoardPicture(read.board));
        // Ended while the question was open (a signal to end): no answer was given, nothing is thrown away.
        if (m_closed)
            return;
        if (restore) {
            restoreKept(read.board);
            m_kept.adopt(path, std::move(claim), read.board);
            return;
        }
        QFile::remove(path);
    }
}

} // namespace brumlo
