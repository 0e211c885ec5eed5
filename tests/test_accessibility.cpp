// SPDX-License-Identifier: MIT
// What a screen reader finds: the accessible tree of each window walked through Qt's own interfaces, as an
// AT-SPI client would walk it: the window is a frame named by its caption, the controls a player reads
// have their names and values, and no never-shown control is in the tree.
#include "editorwindow.h"
#include "scriptedprompts.h"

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

class TestAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void editorTree();
};

void TestAccessibility::editorTree()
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

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
