// SPDX-License-Identifier: MIT
// The windows on a player's desktop. What a screen reader finds: the accessible tree of each window walked
// through Qt's own interfaces, as an AT-SPI client would walk it: the window is a frame named by its
// caption, the controls a player reads have their names and values, and no never-shown control is in the
// tree. Their frames: fixed size, no maximise button, and the game's window opens centred.
#include "aboutbox.h"
#include "cp1251.h"
#include "editorwindow.h"
#include "scriptedprompts.h"
#include "test_game_support.h"
#include "toolkit.h"

#include <QAccessible>
#include <QTemporaryDir>
#include <QtTest>

using namespace brumlo;

namespace {

struct Node
{
    QAccessible::Role role;
    QString name;
    QString description;
    QString value;
    QAccessible::State state;
    QObject *object;
};

// Depth first, as a client reads it; each child must lead back to its parent.
void collect(QAccessibleInterface *iface, QList<Node> &nodes)
{
    QVERIFY(iface);
    nodes.append({iface->role(), iface->text(QAccessible::Name), iface->text(QAccessible::Description),
                  iface->text(QAccessible::Value), iface->state(), iface->object()});
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        QVERIFY2(child, "a child of the tree has no interface");
        QCOMPARE(child->parent(), iface);
        QCOMPARE(iface->indexOfChild(child), i);
        collect(child, nodes);
    }
}

QList<Node> walk(QAccessibleInterface *iface)
{
    QList<Node> nodes;
    collect(iface, nodes);
    return nodes;
}

const Node *named(const QList<Node> &nodes, const QString &name)
{
    for (const Node &node : nodes) {
        if (node.name == name)
            return &node;
    }
    return nullptr;
}

// A reader speaks a window's name once: the caption is not its description or its value as well.
void verifyCaptionIsTheNameOnly(const Node &window)
{
    QVERIFY(!window.name.isEmpty());
    QVERIFY2(window.description != window.name, qPrintable(window.description));
    QVERIFY2(window.value != window.name, qPrintable(window.value));
}

QStringList hiddenIn(const QList<Node> &nodes)
{
    QStringList hidden;
    for (const Node &node : nodes) {
        auto *widget = qobject_cast<QWidget *>(node.object);
        if (widget && !widget->isVisible())
            hidden.append(widget->objectName());
    }
    return hidden;
}

} // namespace

class TestPlayerDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editorTree();
    void gameTree();
    void fixedFrames();
    void centredOnTheScreen();
};

void TestPlayerDesktop::editorTree()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ScriptedPrompts prompts;
    EditorWindow window(prompts, QDir(dir.path()));
    window.Form_Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget *keyField = window.findChild<QWidget *>(QStringLiteral("Picture1"));
    QVERIFY(keyField);

    QList<Node> nodes = walk(QAccessible::queryAccessibleInterface(&window));
    QVERIFY(!nodes.isEmpty());
    QCOMPARE(nodes.first().role, QAccessible::Window);
    QCOMPARE(nodes.first().name, QStringLiteral("Brumlo - Редактор уровней"));
    verifyCaptionIsTheNameOnly(nodes.first());
    QCOMPARE(QAccessible::queryAccessibleInterface(&window)->indexOfChild(nullptr), -1);
    QCOMPARE(hiddenIn(nodes), QStringList());

    const Node *field = named(nodes, QStringLiteral("Поле клавиш"));
    QVERIFY(field);
    QCOMPARE(field->object, keyField);
    QCOMPARE(field->role, QAccessible::Canvas);
    // The brushes' pictures and the cursor frame only repeat what the named controls say.
    for (const Node &node : nodes) {
        const QString name = node.object ? node.object->objectName() : QString();
        QVERIFY2(!name.startsWith(QLatin1String("Image1")) && name != QLatin1String("Shape1"), qPrintable(name));
    }
    QCOMPARE(field->description, QStringLiteral("Клетка 1, 1: старт"));
    QVERIFY(named(nodes, QStringLiteral("Столбец курсора")));
    QCOMPARE(named(nodes, QStringLiteral("Столбец курсора"))->value, QStringLiteral("1"));
    QVERIFY(named(nodes, QStringLiteral("Строка курсора")));
    const QStringList brushes = {"Кисть 1: стена", "Кисть 2: белая стена", "Кисть 3: бетон", "Кисть 4: финиш",
                                 "Кисть 5: старт"};
    for (const QString &brush : brushes) {
        const Node *node = named(nodes, brush);
        QVERIFY2(node, qPrintable(brush));
        QCOMPARE(node->role, QAccessible::RadioButton);
        QCOMPARE(bool(node->state.checked), brush == brushes.first());
    }

    // The cursor moves, a brush is chosen, a cell is painted: the tree reads what the board shows.
    keyField->setFocus();
    QTest::keyClick(keyField, Qt::Key_Right);
    QTest::keyClick(keyField, Qt::Key_Down);
    QTest::keyClick(keyField, Qt::Key_3);
    nodes = walk(QAccessible::queryAccessibleInterface(&window));
    QCOMPARE(named(nodes, QStringLiteral("Поле клавиш"))->description, QStringLiteral("Клетка 2, 2: пол"));
    QCOMPARE(named(nodes, QStringLiteral("Столбец курсора"))->value, QStringLiteral("2"));
    QCOMPARE(named(nodes, QStringLiteral("Строка курсора"))->value, QStringLiteral("2"));
    QVERIFY(named(nodes, QStringLiteral("Кисть 3: бетон"))->state.checked);
    QVERIFY(!named(nodes, QStringLiteral("Кисть 1: стена"))->state.checked);
    QTest::keyClick(keyField, Qt::Key_Return);
    QCOMPARE(QAccessible::queryAccessibleInterface(keyField)->text(QAccessible::Description),
             QStringLiteral("Клетка 2, 2: бетон"));
    QTest::keyClick(keyField, Qt::Key_Space);
    QCOMPARE(QAccessible::queryAccessibleInterface(keyField)->text(QAccessible::Description),
             QStringLiteral("Клетка 2, 2: пол"));
}

void TestPlayerDesktop::gameTree()
{
    GameStand stand;
    Layout layout;
    layout.cells = {{QPoint(1, 2), CellWall}};
    stand.writeLevel(1, layout, QStringLiteral("Лабиринт"), toCp1251(QStringLiteral("4,12,1,\"Петя\"")));
    GameWindow &window = stand.start();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget *timeBox = stand.child("Picture1");

    QList<Node> nodes = walk(QAccessible::queryAccessibleInterface(&window));
    QVERIFY(!nodes.isEmpty());
    QCOMPARE(nodes.first().role, QAccessible::Window);
    QCOMPARE(nodes.first().name, QStringLiteral("Brumlo - Лабиринт"));
    verifyCaptionIsTheNameOnly(nodes.first());
    QCOMPARE(QAccessible::queryAccessibleInterface(&window)->indexOfChild(nullptr), -1);
    QCOMPARE(hiddenIn(nodes), QStringList());
    const Node *time = named(nodes, QStringLiteral("Твоё время"));
    QVERIFY(time);
    QCOMPARE(time->object, timeBox);
    QCOMPARE(time->value, QStringLiteral("0:0:0"));
    QVERIFY(named(nodes, QStringLiteral("Рекордсмен")));
    QCOMPARE(named(nodes, QStringLiteral("Рекордсмен"))->value, QStringLiteral("Петя"));
    QVERIFY(named(nodes, QStringLiteral("Время рекорда")));
    QCOMPARE(named(nodes, QStringLiteral("Время рекорда"))->value, QStringLiteral("1:12:4"));
    QVERIFY(named(nodes, QStringLiteral("Уровень 1")));
    // The never-shown holders of the avatar's place have nothing to tell: no value, no text.
    for (const char *holder : {"HScroll1", "VScroll1", "HScroll2", "VScroll2", "txtX", "txtY"}) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(stand.child(holder));
        QVERIFY(iface);
        QVERIFY2(!iface->valueInterface() && !iface->textInterface(), holder);
    }
    // The clock's own label is told through the box alone.
    for (const Node &node : nodes)
        QVERIFY(node.object != stand.child("Label1"));

    // The clock runs: the box's value stays through its tenths; a step tells the time, and so does a
    // wall hit.
    const auto told = [timeBox] { return QAccessible::queryAccessibleInterface(timeBox)->text(QAccessible::Value); };
    stand.key(Qt::Key_Right);
    for (int i = 0; i < 12; ++i)
        QMetaObject::invokeMethod(stand.timer("Timer2"), "timeout", Qt::DirectConnection);
    QCOMPARE(stand.text("Label1"), QStringLiteral("0:1:2"));
    QCOMPARE(told(), QStringLiteral("0:0:0"));
    stand.key(Qt::Key_Right);
    QCOMPARE(told(), QStringLiteral("0:1:2"));
    QCOMPARE(QAccessible::queryAccessibleInterface(timeBox)->text(QAccessible::Description), QStringLiteral("0:1:2"));
    stand.key(Qt::Key_Left);
    stand.key(Qt::Key_Left);
    stand.key(Qt::Key_Down); // onto the wall at (1, 2)
    QCOMPARE(told(), QStringLiteral("0:0:0"));
}

// Neither window nor the about box can be resized, and none asks for a maximise button; the about box
// asks for no minimise button either.
void TestPlayerDesktop::fixedFrames()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ScriptedPrompts prompts;
    EditorWindow editor(prompts, QDir(dir.path()));
    GameStand stand;
    GameWindow &game = stand.create();
    QPointer<AboutBox> about;
    AboutBox::showAbout(about);
    QVERIFY(about);
    for (QWidget *window : {static_cast<QWidget *>(&editor), static_cast<QWidget *>(&game),
                            static_cast<QWidget *>(about.data())}) {
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY2(!(window->windowFlags() & Qt::WindowMaximizeButtonHint), qPrintable(window->objectName()));
        QVERIFY2(window->windowFlags() & Qt::CustomizeWindowHint, qPrintable(window->objectName()));
    }
    QVERIFY(editor.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(about->windowFlags() & Qt::WindowMinimizeButtonHint));
    // The game's frame has no buttons at all: «_» and «X» on its panel take their place.
    QVERIFY(!(game.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)));
    delete about;
}

// Without a window manager a window opens where it is put, 0, 0 unless put elsewhere.
void TestPlayerDesktop::centredOnTheScreen()
{
    QWidget window;
    window.setFixedSize(482, 337);
    centreOnScreen(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The frame is not known before the window is shown: its own size is centred, within the frame's width.
    const QRect area = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    const int slack = qMax(frame.width() - window.width(), frame.height() - window.height()) / 2 + 1;
    const QString where = QStringLiteral("%1, %2 of %3 x %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
    QVERIFY2(qAbs(frame.center().x() - area.center().x()) <= slack, qPrintable(where));
    QVERIFY2(qAbs(frame.center().y() - area.center().y()) <= slack, qPrintable(where));
}

QTEST_MAIN(TestPlayerDesktop)
#include "test_player_desktop.moc"
