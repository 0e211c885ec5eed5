// SPDX-License-Identifier: MIT
#include "editorwindow.h"

#include "accessibility.h"
#include "cp1251.h"

#include "editorrules.h"
#include "fileerror.h"
#include "gamewindow.h"
#include "keycodes.h"
#include "keyfield.h"
#include "levelfolder.h"
#include "safefile.h"
#include "toolkit.h"
#include "levelfile.h"
#include "mousedrawing.h"
#include "pictures.h"
#include "pixelimage.h"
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
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>
#include <QUndoStack>
#include <QValidator>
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

constexpr int TitleTypingLimit = 49;
constexpr int FrameTwips = 255;
constexpr int BrushRowTop = 480;
constexpr int BrushRowStep = 360;
constexpr int CursorMin = 1;
constexpr int CursorMax = 17;

const QKeySequence UndoKey(Qt::CTRL | Qt::Key_Z);
const QKeySequence SaveKey(Qt::CTRL | Qt::Key_S);
const QList<QKeySequence> RedoKeys = {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};

// 0 for no key of undo or redo, 1 for undo, 2 for redo.
int undoKeyOf(const QKeyEvent &event)
{
    const QKeySequence pressed(event.keyCombination());
    if (pressed == UndoKey)
        return 1;
    return RedoKeys.contains(pressed) ? 2 : 0;
}

// The cursor frame: a one-pixel outline, with a black line just inside it, and nothing else, so the board
// shows through. The outline alone fades into the light tiles; the black line stands out on them, the
// outline on the dark ones.
class CursorFrame : public QWidget
{
public:
    explicit CursorFrame(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QColor(128, 128, 255));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.setPen(QColor(0, 0, 0));
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
};

// An option button of the brush column: disabled, so that only the keys 1 to 5 choose the brush, yet
// drawn as an enabled one. Drawn disabled, the selected brush's dot hardly stands out from its ground in
// any style.
class BrushMark : public QRadioButton
{
public:
    using QRadioButton::QRadioButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.state |= QStyle::State_Enabled;
        option.palette.setCurrentColorGroup(QPalette::Active);
        painter.drawControl(QStyle::CE_RadioButton, option);
    }
};

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, QRect rect)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(rect);
    // Enter and Space click the button that holds the focus, as buttons of a dialog do.
    button->setAutoDefault(true);
    return button;
}

QScrollBar *makeHolder(QWidget *parent, const char *name, Qt::Orientation orientation)
{
    auto *holder = new QScrollBar(orientation, parent);
    silenceHiddenHolder(holder);
    holder->setObjectName(QLatin1String(name));
    holder->setRange(CursorMin, CursorMax);
    holder->setValue(CursorMin);
    holder->setFocusPolicy(Qt::NoFocus);
    holder->hide();
    return holder;
}

PixelImage *makeTileHolder(QWidget *parent, const char *name, const QImage &picture)
{
    auto *holder = new PixelImage(parent);
    holder->setObjectName(QLatin1String(name));
    holder->resize(twipsSize(CellTwips, CellTwips));
    holder->setImage(picture);
    holder->hide();
    return holder;
}

} // namespace

// At most 49 characters can be typed into the title box, yet a longer title read from a file is kept
// whole and can still be shortened. A length limit on the line edit itself would cut such a title.
class TitleTypingRule : public QValidator
{
public:
    explicit TitleTypingRule(QLineEdit *edit)
        : QValidator(edit)
        , m_length(edit->text().size())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_length = text.size(); });
    }

    // Announces a text set from code, so that it is not refused as typing.
    void expectLength(qsizetype length) { m_length = length; }

    State validate(QString &input, int &) const override
    {
        return input.size() > TitleTypingLimit && input.size() > m_length ? Invalid : Acceptable;
    }

private:
    qsizetype m_length;
};

EditorWindow::EditorWindow(UserPrompts &prompts, const QDir &workingDir, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                  | Qt::WindowCloseButtonHint)
    , m_prompts(prompts)
    , m_workingDir(workingDir)
    , m_surface(makeBoardSurface())
    , m_tiles(TileSet::forProgram(Program::Editor))
    , m_kept(workingDir)
{
    setObjectName(QStringLiteral("Form1"));
    makeAccessibleFrame(this);
    // A press hands the focus to the first widget under the pointer, or up its parents, that takes
    // click focus; the board is painted on the window itself, so the window must take none.
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(tr(Caption));
    setFixedSize(twipsSize(8595, 5715));
    // The fixed layout keeps the font it was drawn in, whatever the desktop's font.
    setFont(layoutFont());
    initialiseBoard(m_board);
    m_surface.fill(palette().color(QPalette::Window));
    createControls();
    describeCursorCell();
    arrangeTabOrder();
    cmdExit->setFocus();

    m_undo = new QUndoStack(this);
    m_committedTitle = txtVal->text();
    m_saved = SavedState{m_board.Cells, currentState().texts};
    m_keepTimer = new QTimer(this);
    m_keepTimer->setSingleShot(true);
    connect(m_keepTimer, &QTimer::timeout, this, [this] { keepNow(true); });
    auto *undoKey = new QShortcut(UndoKey, this);
    connect(undoKey, &QShortcut::activated, this, &EditorWindow::undoStep);
    auto *redoKeys = new QShortcut(this);
    redoKeys->setKeys(RedoKeys);
    connect(redoKeys, &QShortcut::activated, this, &EditorWindow::redoStep);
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

void EditorWindow::createControls()
{
    Shape1 = new CursorFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    leaveOutOfAccessibleTree(Shape1);
    m_frameLeftTwips = markerLeftTwips(CursorMin);
    m_frameTopTwips = markerLeftTwips(CursorMin);
    Shape1->setGeometry(twipsRect(m_frameLeftTwips, m_frameTopTwips, FrameTwips, FrameTwips));

    txtVal = new QLineEdit(tr(DefaultTitle), this);
    txtVal->setObjectName(QStringLiteral("txtVal"));
    txtVal->setGeometry(twipsRect(240, 4800, 4575, 285));
    txtVal->setAlignment(Qt::AlignCenter);
    txtVal->setToolTip(tr("Название уровня (максимум 49 символов)"));
    QPalette titlePalette = txtVal->palette();
    titlePalette.setColor(QPalette::Base, QColor(255, 255, 0));
    titlePalette.setColor(QPalette::Text, QColor(0, 0, 0));
    txtVal->setPalette(titlePalette);
    titleRule = new TitleTypingRule(txtVal);
    txtVal->setValidator(titleRule);

    Label2 = new QLabel(tr(DefaultPath), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(240, 5160, 8295, 495));
    Label2->setTextFormat(Qt::PlainText);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setWordWrap(true);

    Wall = makeTileHolder(this, "Wall", pictures::wall(Program::Editor));
    WhiteWall = makeTileHolder(this, "WhiteWall", pictures::whiteWall());
    Beton = makeTileHolder(this, "Beton", pictures::beton());
    Finish = makeTileHolder(this, "Finish", pictures::finish());
    Start = makeTileHolder(this, "Start", pictures::start());
    WWWay = makeTileHolder(this, "WWWay", pictures::wwWay());
    YellowPath = makeTileHolder(this, "YellowPath", pictures::yellowPath());

    optionGroup = new QButtonGroup(this);
    optionGroup->setExclusive(true);
    for (int k = 0; k < 5; ++k) {
        const int top = BrushRowTop + BrushRowStep * k;

        Label1[k] = new QLabel(QStringLiteral("(%1)").arg(k + 1), this);
        Label1[k]->setObjectName(QStringLiteral("Label1(%1)").arg(k));
        Label1[k]->setGeometry(twipsRect(7440, top, 255, 255));
        Label1[k]->setAlignment(Qt::AlignLeft | Qt::AlignTop);

        Option1[k] = new BrushMark(this);
        Option1[k]->setObjectName(QStringLiteral("Option1(%1)").arg(k));
        Option1[k]->setGeometry(twipsRect(7680, top, 255, 195));
        Option1[k]->setEnabled(false);
        // Read as the brush it shows; the checked one is the brush chosen.
        Option1[k]->setAccessibleName(tr("Кисть %1: %2").arg(k + 1).arg(cellKindName(Brushes[size_t(k)].code)));
        optionGroup->addButton(Option1[k], k);

        Image1[k] = new PixelImage(this);
        Image1[k]->setObjectName(QStringLiteral("Image1(%1)").arg(k));
        Image1[k]->setGeometry(twipsRect(7920, top, 240, 240));
        leaveOutOfAccessibleTree(Image1[k]);
    }
    Option1[0]->setChecked(true);

    HScroll1 = makeHolder(this, "HScroll1", Qt::Horizontal);
    VScroll1 = makeHolder(this, "VScroll1", Qt::Vertical);
    HScroll2 = makeHolder(this, "HScroll2", Qt::Horizontal);
    VScroll2 = makeHolder(this, "VScroll2", Qt::Vertical);
    connect(HScroll1, &QScrollBar::valueChanged, this, &EditorWindow::HScroll1_Change);
    connect(VScroll1, &QScrollBar::valueChanged, this, &EditorWindow::VScroll1_Change);
    connect(HScroll2, &QScrollBar::valueChanged, this, &EditorWindow::HScroll2_Change);
    connect(VScroll2, &QScrollBar::valueChanged, this, &EditorWindow::VScroll2_Change);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &EditorWindow::Timer1_Timer);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(5280, 0, 2055, 4815));
    showOnlyShownChildren(Frame1, QAccessible::Grouping);

    auto *keyField = new KeyField(Frame1);
    keyField->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    keyField->onKeyDown = [this](int keyCode) {
        if (!isEditorKey(keyCode))
            return false;
        Picture1_KeyDown(keyCode);
        return true;
    };
    Picture1 = keyField;
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twipsRect(120, 240, 855, 375));
    // Its role before anything asks for its accessible interface, which is made once.
    showOnlyShownChildren(Picture1, QAccessible::Canvas);
    Picture1->setAccessibleName(tr("Поле клавиш"));

    cmdExit = makeButton(Frame1, "cmdExit", tr("X"), twipsRect(1080, 240, 855, 375));
    cmdSearch = makeButton(Frame1, "cmdSearch", tr("Искать"), twipsRect(120, 720, 1215, 615));

    txtX = new QLineEdit(QStringLiteral("1"), Frame1);
    txtX->setObjectName(QStringLiteral("txtX"));
    txtX->setGeometry(twipsRect(1440, 720, 495, 285));
    txtY = new QLineEdit(QStringLiteral("1"), Frame1);
    txtY->setObjectName(QStringLiteral("txtY"));
    txtY->setGeometry(twipsRect(1440, 1080, 495, 285));
    txtX->setAccessibleName(tr("Столбец курсора"));
    txtY->setAccessibleName(tr("Строка курсора"));
    connect(txtX, &QLineEdit::textChanged, this, &EditorWindow::txtX_Change);
    connect(txtY, &QLineEdit::textChanged, this, &EditorWindow::txtY_Change);

    cmdRestart = makeButton(Frame1, "cmdRestart", tr("Сброс"), twipsRect(120, 1440, 1815, 375));
    Save = makeButton(Frame1, "Save", tr("Сохранить"), twipsRect(120, 1920, 1815, 375));
    Command1 = makeButton(Frame1, "Command1", tr("Загрузить"), twipsRect(120, 2280, 1815, 375));
    Way = makeButton(Frame1, "Way", tr("Путь"), twipsRect(120, 2760, 1815, 375));
    Zabor = makeButton(Frame1, "Zabor", tr("Стена (Enter)"), twipsRect(120, 3240, 1815, 735));
    cmdClearMatrix =
        makeButton(Frame1, "cmdClearMatrix", tr("Clear Matrix 2n3"), twipsRect(120, 4080, 1815, 255));
    Command2 = makeButton(Frame1, "Command2", tr("Справка"), twipsRect(120, 4440, 1815, 255));

    connect(cmdExit, &QPushButton::clicked, this, &EditorWindow::cmdExit_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &EditorWindow::cmdSearch_Click);
    connect(cmdRestart, &QPushButton::clicked, this, &EditorWindow::cmdRestart_Click);
    connect(Save, &QPushButton::clicked, this, &EditorWindow::Save_Click);
    connect(Command1, &QPushButton::clicked, this, &EditorWindow::Command1_Click);
    connect(Way, &QPushButton::clicked, this, &EditorWindow::Way_Click);
    connect(Zabor, &QPushButton::clicked, this, &EditorWindow::Zabor_Click);
    connect(cmdClearMatrix, &QPushButton::clicked, this, &EditorWindow::cmdClearMatrix_Click);
    connect(Command2, &QPushButton::clicked, this, &EditorWindow::Command2_Click);

    // In the free strip under the command panel, beside the title box.
    cmdPlay = makeButton(this, "cmdPlay", tr("Играть (F5)"), twipsRect(5280, 4845, 2055, 285));
    cmdPlay->setToolTip(tr("Проверить уровень и сыграть его (F5)"));
    connect(cmdPlay, &QPushButton::clicked, this, &EditorWindow::cmdPlay_Click);
    // Undo and redo for the mouse, in the same strip right of «Играть (F5)», under the brush column.
    cmdUndo = makeButton(this, "cmdUndo", QStringLiteral("\u21B6"), twipsRect(7440, 4845, 540, 285));
    cmdUndo->setToolTip(tr("Отменить (Ctrl+Z)"));
    cmdUndo->setAccessibleName(tr("Отменить"));
    cmdRedo = makeButton(this, "cmdRedo", QStringLiteral("\u21B7"), twipsRect(8010, 4845, 540, 285));
    cmdRedo->setToolTip(tr("Вернуть (Ctrl+Y, Ctrl+Shift+Z)"));
    cmdRedo->setAccessibleName(tr("Вернуть"));
    connect(cmdUndo, &QPushButton::clicked, this, &EditorWindow::undoStep);
    connect(cmdRedo, &QPushButton::clicked, this, &EditorWindow::redoStep);
    // The window's own shortcut: it acts whichever control has the focus, the title box included.
    auto *playKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    playKey->setContext(Qt::WindowShortcut);
    connect(playKey, &QShortcut::activated, this, &EditorWindow::cmdPlay_Click);
    auto *saveKey = new QShortcut(SaveKey, this);
    saveKey->setContext(Qt::WindowShortcut);
    connect(saveKey, &QShortcut::activated, this, &EditorWindow::saveToOpenFile);

    // Above the board and everything else on the window.
    Shape1->raise();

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
}

void EditorWindow::arrangeTabOrder()
{
    const QWidget *order[] = {cmdExit,  cmdRestart, cmdSearch, txtX,    txtY,   Way,
                              Zabor,    Save,       Command1,  cmdClearMatrix, Picture1, Command2,
                              txtVal,   cmdPlay,    cmdUndo,   cmdRedo};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(const_cast<QWidget *>(order[i]), const_cast<QWidget *>(order[i + 1]));
}

void EditorWindow::Form_Load()
{
    const PixelImage *sources[] = {Wall, WhiteWall, Beton, Finish, Start};
    for (int k = 0; k < 5; ++k)
        Image1[k]->setImage(sources[k]->image());
    // Solid fill and a draw width of 20 only matter to figures drawn on the surface; only tiles are.
    initialiseBoard(m_board);
    DrawLevel();
}

void EditorWindow::DrawLevel()
{
    paintBoard(m_surface, palette().color(QPalette::Window).rgb(), m_board, m_tiles);
    update(QRect(BoardOrigin, m_surface.size()));
    describeCursorCell();
}

void EditorWindow::describeCursorCell()
{
    if (!Picture1)
        return;
    const int x = HScroll1->value();
    const int y = VScroll1->value();
    const QString text = tr("Клетка %1, %2: %3").arg(x).arg(y).arg(cellKindName(m_board.Cells.at(x, y)));
    if (Picture1->accessibleDescription() != text)
        Picture1->setAccessibleDescription(text);
}

QString EditorWindow::cellKindName(qint16 code)
{
    switch (code) {
    case CellPath: return tr("пол");
    case CellStart: return tr("старт");
    case CellFinish: return tr("финиш");
    case CellConcrete: return tr("бетон");
    case CellWhiteWall: return tr("белая стена");
    case CellWall: return tr("стена");
    default: return tr("код %1").arg(code);
    }
}

void EditorWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(BoardOrigin, m_surface);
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
    paintCell(m_board, HScroll1->value(), VScroll1->value(), Brushes[selectedBrush()]);
    DrawLevel();
}

void EditorWindow::Way_Click()
{
    // Wave keeps any mark painted here: nothing reads the editor's Wave.
    const ChangeScope change(*this);
    m_board.Cells.set(HScroll1->value(), VScroll1->value(), CellPath);
    DrawLevel();
}

void EditorWindow::cmdClearMatrix_Click()
{
    const ChangeScope change(*this);
    clearEditorBoard(m_board);
    DrawLevel();
}

void EditorWindow::cmdRestart_Click()
{
    keepReplacedDrawing();
    const ChangeScope change(*this);
    Form_Load();
}

void EditorWindow::cmdPlay_Click()
{
    endStrokeForBox();
    const TrialVerdict verdict = trialVerdict(m_board.Cells);
    if (const std::optional<TrialBox> box = trialBox(verdict))
        m_prompts.showMessage(box->text, box->style, box->title);
    if (!verdict.playable())
        return;

    // The board and title as they stand; the editor's own state is only read.
    prepareTrial();
    m_trial->setLevelSource(LevelSource::oneBoard(m_board.Cells, txtVal->text(), m_workingDir));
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
    m_trial = std::make_unique<GameWindow>(m_prompts, LevelSource::oneBoard(m_board.Cells, QString(), m_workingDir));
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
        setTitle(QString::number(m_board.Wave.at(x, y)));
}

void EditorWindow::setTitle(const QString &title)
{
    titleRule->expectLength(title.size());
    const bool wasSetting = std::exchange(m_settingTitle, true);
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
    // The path line holds the full path of the file last loaded or saved, or, before any, its own words;
    // undo and a restored board bring back the path line with the board it belongs to.
    const QString line = Label2->text();
    return QDir::isAbsolutePath(line) ? line : QString();
}

FileError EditorWindow::writeLevelTo(const QString &path, bool &warned)
{
    // Level files hold Windows-1251 only: the person learns before the write which letters of the title
    // will be kept as "?".
    if (const QStringList lost = lettersOutsideCp1251(txtVal->text()); !lost.isEmpty() && !warned) {
        warned = true;
        m_prompts.showMessage(tr("В названии уровня есть буквы, которых нет в кодировке файла уровня "
                                 "(Windows-1251): «%1». В файле они будут записаны знаком «?».")
                                  .arg(lost.join(QLatin1Char(' '))),
                              MessageStyle::Plain);
    }
    // The file is replaced only once the whole level is written, so a failure keeps the old one; the
    // lock keeps a game's rewrite of the same file from reading it half way through the save.
    FileError error;
    const TargetLock lock(path, lockWaitMs);
    if (lock.state() == TargetLock::State::Busy && !lock.obstacle().isEmpty())
        // Something no program releases stands in the lock's place: named, never waited on.
        error = FileError::make(FileErrorNumber::PathAccess,
                                tr("на месте файла блокировки лежит %1: ").arg(describeObstacle(lock.obstacle()))
                                    + path);
    else if (lock.state() == TargetLock::State::Busy)
        error = FileError::make(FileErrorNumber::PermissionDenied, tr("файл занят другой программой: ") + path);
    else
        error = writeFileWhole(path, levelFileBytes(m_board.Cells, txtVal->text()));
    if (!error.isError()) {
        Label2->setText(path);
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
        QFile file(choice.path);
        const FileError openError = openForReading(file);
        if (openError.number == FileErrorNumber::FileNotFound)
            continue;
        if (openError.isError()) {
            showLoadFailure(openError);
            return;
        }
        // Taken over only when grid and title are whole: a damaged file must not spoil the board being drawn.
        LevelReadResult result;
        const std::optional<LevelContent> whole = readLevelWhole(file, LevelParts::GridAndTitle, &result);
        file.close();
        if (!whole) {
            showLoadFailure(result.error);
            return;
        }
        keepReplacedDrawing();
        {
            const ChangeScope change(*this);
            m_board.Cells = whole->cells;
            setTitle(whole->title);
            setWindowTitle(literalCaption(tr(LoadedCaptionPrefix) + whole->title));
            Label2->setText(choice.path);
            DrawLevel();
        }
        markSaved();
        return;
    }
}

void EditorWindow::setStepTitle(const QString &title)
{
    setTitle(title);
}

void EditorWindow::setStepTexts(const LevelTexts &texts)
{
    setTitle(texts.title);
    Label2->setText(texts.path);
    setWindowTitle(texts.caption);
    // Painted now, apart from the board: the raster engine hands a fill of the board and the two boxes,
    // a region of several rectangles, to its thread pool, which costs more than the fill itself.
    txtVal->repaint();
    Label2->repaint();
}

EditorState EditorWindow::currentState() const
{
    return {m_board, {txtVal->text(), Label2->text(), windowTitle()}};
}

KeptBoard EditorWindow::currentKept() const
{
    return {m_board.Cells, m_board.Wave, currentState().texts};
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
    if (std::unique_ptr<QUndoCommand> step = makeStep(*this, m_changeBefore, currentState()))
        m_undo->push(step.release());
    m_committedTitle = txtVal->text();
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
    if (m_changeDepth > 0 || m_settingTitle || txtVal->text() == m_committedTitle)
        return;
    const QString before = std::exchange(m_committedTitle, txtVal->text());
    m_undo->push(new TitleStep(*this, before, m_committedTitle));
    keepSoon();
}

void EditorWindow::undoStep()
{
    finishStroke();
    commitTitleEdit();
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
    const bool typing = txtVal->text() != m_committedTitle;
    cmdUndo->setEnabled(m_undo->canUndo() || typing);
    cmdRedo->setEnabled(m_undo->canRedo() && !typing);
}

void EditorWindow::markSaved()
{
    m_undo->setClean();
    m_saved = SavedState{m_board.Cells, currentState().texts};
    m_keepTimer->stop();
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
    return !m_saved || m_saved->cells != m_board.Cells || m_saved->texts != currentState().texts;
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
        m_kept.discard();
        return;
    }
    const FileError error = m_kept.write(currentKept());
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
    m_board.Cells = kept.cells;
    m_board.Wave = kept.wave;
    setStepTexts(kept.texts);
    DrawLevel();
    m_undo->clear();
    m_undo->resetClean();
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
