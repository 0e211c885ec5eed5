// SPDX-License-Identifier: MIT
#include "editorwindow_form.h"

#include "accessibility.h"
#include "formparts.h"
#include "editorrules.h"
#include "editorwindow.h"
#include "keyfield.h"
#include "painter.h"
#include "pictures.h"
#include "pixelimage.h"
#include "twips.h"
#include "valueholder.h"

#include <QButtonGroup>
#include <QGroupBox>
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

#include <iterator>

namespace brumlo {

namespace {

constexpr int TitleTypingLimit = 49;
constexpr int FrameTwips = 255;
constexpr int BrushRowTop = 480;
constexpr int BrushRowStep = 360;
constexpr int CursorMin = 1;
constexpr int CursorMax = 17;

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

TitleTypingRule::TitleTypingRule(QLineEdit *edit)
    : QValidator(edit)
    , m_length(edit->text().size())
{
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_length = text.size(); });
}

QValidator::State TitleTypingRule::validate(QString &input, int &) const
{
    return input.size() > TitleTypingLimit && input.size() > m_length ? Invalid : Acceptable;
}

void EditorWindowForm::setupUi(EditorWindow &window)
{
    buildWindow(window);
    buildBrushColumn(window);
    buildHiddenControls(window);
    buildPanel(window);
    buildBelowPanel(window);
    // Above the board and everything else on the window.
    Shape1->raise();
    buildTabOrder();
}

QString EditorWindowForm::cellKindName(qint16 code)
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

void EditorWindowForm::buildWindow(EditorWindow &window)
{
    window.setObjectName(QStringLiteral("Form1"));
    makeAccessibleFrame(&window);
    // A press hands the focus to the first widget under the pointer, or up its parents, that takes
    // click focus; the board is painted on the window itself, so the window must take none.
    window.setFocusPolicy(Qt::NoFocus);
    window.setFixedSize(twipsSize(8595, 5715));
    // The fixed layout keeps the font it was drawn in, whatever the desktop's font.
    window.setFont(layoutFont());

    Shape1 = new CursorFrame(&window);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    leaveOutOfAccessibleTree(Shape1);
    Shape1->setGeometry(twipsRect(markerLeftTwips(CursorMin), markerLeftTwips(CursorMin), FrameTwips, FrameTwips));

    txtVal = new QLineEdit(&window);
    txtVal->setObjectName(QStringLiteral("txtVal"));
    txtVal->setGeometry(twipsRect(240, 4800, 4575, 285));
    txtVal->setAlignment(Qt::AlignCenter);
    txtVal->setToolTip(tr("Название уровня (максимум 49 символов)"));
    txtVal->setAccessibleName(tr("Название уровня"));
    QPalette titlePalette = txtVal->palette();
    titlePalette.setColor(QPalette::Base, QColor(255, 255, 0));
    titlePalette.setColor(QPalette::Text, QColor(0, 0, 0));
    txtVal->setPalette(titlePalette);
    titleRule = new TitleTypingRule(txtVal);
    txtVal->setValidator(titleRule);

    Label2 = new QLabel(&window);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(240, 5160, 8295, 495));
    Label2->setTextFormat(Qt::PlainText);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setWordWrap(true);

    Wall = makeTileHolder(&window, "Wall", pictures::wall(Program::Editor));
    WhiteWall = makeTileHolder(&window, "WhiteWall", pictures::whiteWall());
    Beton = makeTileHolder(&window, "Beton", pictures::beton());
    Finish = makeTileHolder(&window, "Finish", pictures::finish());
    Start = makeTileHolder(&window, "Start", pictures::start());
    WWWay = makeTileHolder(&window, "WWWay", pictures::wwWay());
    YellowPath = makeTileHolder(&window, "YellowPath", pictures::yellowPath());
}

void EditorWindowForm::buildBrushColumn(EditorWindow &window)
{
    optionGroup = new QButtonGroup(&window);
    optionGroup->setExclusive(true);
    for (int k = 0; k < 5; ++k) {
        const int top = BrushRowTop + BrushRowStep * k;

        Label1[k] = new QLabel(QStringLiteral("(%1)").arg(k + 1), &window);
        Label1[k]->setObjectName(QStringLiteral("Label1(%1)").arg(k));
        Label1[k]->setGeometry(twipsRect(7440, top, 255, 255));
        Label1[k]->setAlignment(Qt::AlignLeft | Qt::AlignTop);

        Option1[k] = new BrushMark(&window);
        Option1[k]->setObjectName(QStringLiteral("Option1(%1)").arg(k));
        Option1[k]->setGeometry(twipsRect(7680, top, 255, 195));
        Option1[k]->setEnabled(false);
        // Read as the brush it shows; the checked one is the brush chosen.
        Option1[k]->setAccessibleName(tr("Кисть %1: %2").arg(k + 1).arg(cellKindName(Brushes[size_t(k)].code)));
        optionGroup->addButton(Option1[k], k);

        Image1[k] = new PixelImage(&window);
        Image1[k]->setObjectName(QStringLiteral("Image1(%1)").arg(k));
        Image1[k]->setGeometry(twipsRect(7920, top, 240, 240));
        leaveOutOfAccessibleTree(Image1[k]);
    }
    Option1[0]->setChecked(true);
}

void EditorWindowForm::buildHiddenControls(EditorWindow &window)
{
    HScroll1 = makeHolder(&window, "HScroll1", Qt::Horizontal, CursorMin, CursorMax);
    VScroll1 = makeHolder(&window, "VScroll1", Qt::Vertical, CursorMin, CursorMax);
    HScroll2 = makeHolder(&window, "HScroll2", Qt::Horizontal, CursorMin, CursorMax);
    VScroll2 = makeHolder(&window, "VScroll2", Qt::Vertical, CursorMin, CursorMax);
    QObject::connect(HScroll1, &QScrollBar::valueChanged, &window, &EditorWindow::HScroll1_Change);
    QObject::connect(VScroll1, &QScrollBar::valueChanged, &window, &EditorWindow::VScroll1_Change);
    QObject::connect(HScroll2, &QScrollBar::valueChanged, &window, &EditorWindow::HScroll2_Change);
    QObject::connect(VScroll2, &QScrollBar::valueChanged, &window, &EditorWindow::VScroll2_Change);

    Timer1 = new QTimer(&window);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    QObject::connect(Timer1, &QTimer::timeout, &window, &EditorWindow::Timer1_Timer);
}

void EditorWindowForm::buildPanel(EditorWindow &window)
{
    Frame1 = new QGroupBox(&window);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(5280, 0, 2055, 4815));
    showOnlyShownChildren(Frame1, QAccessible::Grouping);

    auto *keyField = new KeyField(Frame1);
    keyField->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    keyField->onKeyDown = [&window](int keyCode) {
        if (!isEditorKey(keyCode))
            return false;
        window.Picture1_KeyDown(keyCode);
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
    QObject::connect(txtX, &QLineEdit::textChanged, &window, &EditorWindow::txtX_Change);
    QObject::connect(txtY, &QLineEdit::textChanged, &window, &EditorWindow::txtY_Change);

    cmdRestart = makeButton(Frame1, "cmdRestart", tr("Сброс"), twipsRect(120, 1440, 1815, 375));
    Save = makeButton(Frame1, "Save", tr("Сохранить"), twipsRect(120, 1920, 1815, 375));
    Command1 = makeButton(Frame1, "Command1", tr("Загрузить"), twipsRect(120, 2280, 1815, 375));
    Way = makeButton(Frame1, "Way", tr("Путь"), twipsRect(120, 2760, 1815, 375));
    Zabor = makeButton(Frame1, "Zabor", tr("Стена (Enter)"), twipsRect(120, 3240, 1815, 735));
    cmdClearMatrix =
        makeButton(Frame1, "cmdClearMatrix", tr("Clear Matrix 2n3"), twipsRect(120, 4080, 1815, 255));
    Command2 = makeButton(Frame1, "Command2", tr("Справка"), twipsRect(120, 4440, 1815, 255));
    // The mouse's ways of drawing, told where the person looks for the painting commands.
    Zabor->setToolTip(tr("Закрасить клетку под курсором кистью (Enter). На поле: щелчок или мазок левой кнопкой; "
                         "Shift и мазок — прямая линия, Ctrl и щелчок — заливка области одного вида."));
    Way->setToolTip(tr("Сделать клетку под курсором полом (Пробел). На поле: правая кнопка, с Shift — прямая "
                       "линия, с Ctrl — заливка области одного вида."));

    QObject::connect(cmdExit, &QPushButton::clicked, &window, &EditorWindow::cmdExit_Click);
    QObject::connect(cmdSearch, &QPushButton::clicked, &window, &EditorWindow::cmdSearch_Click);
    QObject::connect(cmdRestart, &QPushButton::clicked, &window, &EditorWindow::cmdRestart_Click);
    QObject::connect(Save, &QPushButton::clicked, &window, &EditorWindow::Save_Click);
    QObject::connect(Command1, &QPushButton::clicked, &window, &EditorWindow::Command1_Click);
    QObject::connect(Way, &QPushButton::clicked, &window, &EditorWindow::Way_Click);
    QObject::connect(Zabor, &QPushButton::clicked, &window, &EditorWindow::Zabor_Click);
    QObject::connect(cmdClearMatrix, &QPushButton::clicked, &window, &EditorWindow::cmdClearMatrix_Click);
    QObject::connect(Command2, &QPushButton::clicked, &window, &EditorWindow::Command2_Click);
}

void EditorWindowForm::buildBelowPanel(EditorWindow &window)
{
    // In the free strip under the command panel, beside the title box.
    cmdPlay = makeButton(&window, "cmdPlay", tr("Играть (F5)"), twipsRect(5280, 4845, 2055, 285));
    cmdPlay->setToolTip(tr("Проверить уровень и сыграть его (F5)"));
    QObject::connect(cmdPlay, &QPushButton::clicked, &window, &EditorWindow::cmdPlay_Click);
    // Undo and redo for the mouse, in the same strip right of «Играть (F5)», under the brush column.
    cmdUndo = makeButton(&window, "cmdUndo", QStringLiteral("\u21B6"), twipsRect(7440, 4845, 540, 285));
    cmdUndo->setToolTip(tr("Отменить (Ctrl+Z)"));
    cmdUndo->setAccessibleName(tr("Отменить"));
    cmdRedo = makeButton(&window, "cmdRedo", QStringLiteral("\u21B7"), twipsRect(8010, 4845, 540, 285));
    cmdRedo->setToolTip(tr("Вернуть (Ctrl+Y, Ctrl+Shift+Z)"));
    cmdRedo->setAccessibleName(tr("Вернуть"));
    QObject::connect(cmdUndo, &QPushButton::clicked, &window, &EditorWindow::undoStep);
    QObject::connect(cmdRedo, &QPushButton::clicked, &window, &EditorWindow::redoStep);

    // In the free space under the brush column, right of the command panel: no control moves for it.
    lblRoute = new QLabel(&window);
    lblRoute->setObjectName(QStringLiteral("lblRoute"));
    lblRoute->setGeometry(twipsRect(7440, 2280, 1095, 2460));
    lblRoute->setTextFormat(Qt::PlainText);
    lblRoute->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblRoute->setWordWrap(true);
    lblRoute->setAccessibleName(tr("Маршрут"));
    lblRoute->setToolTip(tr("Кратчайший путь от старта до финиша. F6 показывает его на поле или прячет."));
    auto *routeKey = new QShortcut(QKeySequence(Qt::Key_F6), &window);
    routeKey->setContext(Qt::WindowShortcut);
    QObject::connect(routeKey, &QShortcut::activated, &window, [&window] { window.setRouteShown(!window.routeShown()); });

    // The window's own shortcuts: they act whichever control has the focus, the title box included.
    auto *playKey = new QShortcut(QKeySequence(Qt::Key_F5), &window);
    playKey->setContext(Qt::WindowShortcut);
    QObject::connect(playKey, &QShortcut::activated, &window, &EditorWindow::cmdPlay_Click);
    auto *saveKey = new QShortcut(EditorWindow::SaveKey, &window);
    saveKey->setContext(Qt::WindowShortcut);
    QObject::connect(saveKey, &QShortcut::activated, &window, &EditorWindow::saveToOpenFile);
    // «Уровни», the list of the folder's levels: a key and a box of its own, since the window's layout has
    // no room left for a button.
    auto *levelListKey = new QShortcut(EditorWindow::LevelListKey, &window);
    levelListKey->setContext(Qt::WindowShortcut);
    QObject::connect(levelListKey, &QShortcut::activated, &window, &EditorWindow::showLevelList);
    auto *undoKey = new QShortcut(EditorWindow::UndoKey, &window);
    QObject::connect(undoKey, &QShortcut::activated, &window, &EditorWindow::undoStep);
    auto *redoKeys = new QShortcut(&window);
    redoKeys->setKeys(EditorWindow::RedoKeys);
    QObject::connect(redoKeys, &QShortcut::activated, &window, &EditorWindow::redoStep);
}

void EditorWindowForm::buildTabOrder()
{
    QWidget *const order[] = {cmdExit,  cmdRestart, cmdSearch, txtX,    txtY,   Way,
                              Zabor,    Save,       Command1,  cmdClearMatrix, Picture1, Command2,
                              txtVal,   cmdPlay,    cmdUndo,   cmdRedo};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

} // namespace brumlo
