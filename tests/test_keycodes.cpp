// SPDX-License-Identifier: MIT
// The key translation both programs act on. On the offscreen platform no scan codes are used, so these
// rows check the translation by Qt key, the one platforms without place codes rely on.
#include "keycodes.h"

#include <QKeyEvent>
#include <QTest>

using namespace brumlo;

// Feeds synthetic key presses to virtualKeyCode() and compares the number it returns with the
// expected one. Qt Test runs virtualKeyCodes() once for each row added by virtualKeyCodes_data(),
// so a new case needs only a new row. A zero in the last column marks a key that must give no
// code.
class TestKeyCodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void virtualKeyCodes_data();
    void virtualKeyCodes();
};

void TestKeyCodes::virtualKeyCodes_data()
{
    // Keys are held as int so that named Qt keys and bare code points such as 0x0411 fit one
    // column.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");

    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int keypad = Qt::KeypadModifier;

    QTest::newRow("Left") << int(Qt::Key_Left) << none << "" << 37;
    QTest::newRow("Up") << int(Qt::Key_Up) << none << "" << 38;
    QTest::newRow("Right") << int(Qt::Key_Right) << none << "" << 39;
    QTest::newRow("Down") << int(Qt::Key_Down) << none << "" << 40;
    QTest::newRow("Esc") << int(Qt::Key_Escape) << none << "\x1b" << 27;
    QTest::newRow("Space") << int(Qt::Key_Space) << none << " " << 32;
    QTest::newRow("C") << int(Qt::Key_C) << none << "c" << 67;
    QTest::newRow("Shift+C") << int(Qt::Key_C) << shift << "C" << 67;
    QTest::newRow("1") << int(Qt::Key_1) << none << "1" << 49;
    QTest::newRow("2") << int(Qt::Key_2) << none << "2" << 50;
    QTest::newRow("3") << int(Qt::Key_3) << none << "3" << 51;
    QTest::newRow("4") << int(Qt::Key_4) << none << "4" << 52;
    QTest::newRow("5") << int(Qt::Key_5) << none << "5" << 53;
    // Shift turns the key itself into Key_Exclam, yet the code must stay that of the 1 key, 49.
    QTest::newRow("Shift+1") << int(Qt::Key_Exclam) << shift << "!" << 49;
    QTest::newRow("Shift+5") << int(Qt::Key_Percent) << shift << "%" << 53;
    // Only the keypad modifier sets this apart from the top-row 1: the same Key_1 gives 49 without
    // it and 0 with it.
    QTest::newRow("keypad 1") << int(Qt::Key_1) << keypad << "1" << 0;
    QTest::newRow("keypad 5") << int(Qt::Key_5) << keypad << "5" << 0;
    QTest::newRow("comma") << int(Qt::Key_Comma) << none << "," << 188;
    QTest::newRow("less") << int(Qt::Key_Less) << shift << "<" << 188;
    QTest::newRow("period") << int(Qt::Key_Period) << none << "." << 190;
    QTest::newRow("greater") << int(Qt::Key_Greater) << shift << ">" << 190;
    // The same places under the Russian layout.
    QTest::newRow("Russian comma key") << 0x0411 << none << "б" << 188;
    // Qt names a letter key by its capital, so 0x0411 serves both б and Б; just the modifier and
    // the text change.
    QTest::newRow("Russian Shift+comma key") << 0x0411 << shift << "Б" << 188;
    QTest::newRow("Russian period key") << 0x042E << none << "ю" << 190;
    // This letter is Cyrillic, a different code point from Key_C, and must still give 67.
    QTest::newRow("Russian C key") << 0x0421 << none << "с" << 67;
    // Keys neither program handles.
    QTest::newRow("S") << int(Qt::Key_S) << none << "s" << 0;
    QTest::newRow("6") << int(Qt::Key_6) << none << "6" << 0;
    QTest::newRow("Cyrillic Ы") << 0x042B << none << "ы" << 0;
    QTest::newRow("F1") << int(Qt::Key_F1) << none << "" << 0;
    QTest::newRow("Enter") << int(Qt::Key_Return) << none << "\r" << 0;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << "\r" << 0;
}

void TestKeyCodes::virtualKeyCodes()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, code);

    // No native scan code is passed, so the translation has to work from the key, modifiers and
    // text.
    const QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QCOMPARE(virtualKeyCode(press), code);
}

QTEST_MAIN(TestKeyCodes)
#include "test_keycodes.moc"
