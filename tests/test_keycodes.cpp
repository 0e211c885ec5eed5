// SPDX-License-Identifier: MIT
// The key translation both programs act on. The offscreen platform reports no places, so the first table
// checks the translation by Qt key alone, which platforms without place codes rely on; the others give
// key presses as X11 reports them under real layouts (recorded with setxkbmap: the symbol typed, the
// keycode, Shift) and as Windows does.
#include "keycodes.h"

#include <QKeyEvent>
#include <QTest>

using namespace brumlo;

// Feeds made-up key presses to virtualKeyCode, shortcutKey and usSymbolAt and compares what comes
// back with the expected results. Qt Test runs a _data slot first, then the slot of the same name
// once for every row, which fetches its columns by name. The functions are asked with three kinds
// of knowledge about the key's place: none, an X11 keycode, or a Windows virtual key. The class
// has no fields, so nothing carries over from one test to the next.
class TestKeyCodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a table with its test by name alone: virtualKeyCodes_data fills the rows for
    // virtualKeyCodes. Both must stay private slots, and a rename has to change both, or QFETCH
    // finds no data.
    void virtualKeyCodes_data();
    void virtualKeyCodes();
    void byLayout_data();
    void byLayout();
    void shortcutLetters_data();
    void shortcutLetters();
    void windowsPlaces();
    void usSymbolsByPlace_data();
    void usSymbolsByPlace();
};

namespace {

// A key press as the X11 platform gives it: the key is the typed symbol, upper case for a letter.
QKeyEvent xcbPress(quint32 keycode, bool shift, const QString &text, Qt::KeyboardModifiers more = {})
{
    // Gives ц the key 0x0426 (Ц), é 0x00C9 and 1 0x31, which is Qt::Key_1: for these symbols Qt's
    // key value is the upper-case Unicode value. The empty check must come first because at(0)
    // needs a character.
    const int key = text.isEmpty() ? int(Qt::Key_unknown) : int(text.at(0).toUpper().unicode());
    const Qt::KeyboardModifiers modifiers = (shift ? Qt::ShiftModifier : Qt::NoModifier) | more;
    // The keycode goes into the native scan code and the native virtual key stays 0, so these
    // presses suit KeyPlaces::XkbKeycodes or KeyPlaces::Unknown, not WindowsKeys.
    return QKeyEvent(QEvent::KeyPress, key, modifiers, keycode, 0, 0, text);
}

using namespace VirtualKey;

// Layout, keycode (evdev code + 8), Shift held, the symbol typed, the code acted on. "us+ru" is the
// Russian layout active with a US one also configured; the keys report the same. Keycodes: 10 to 15 the
// digits 1 to 6, 25 W, 26 E, 31 I, 52 Z, 29 Y, 54 C, 58 M, 59 comma, 60 period, 61 slash, 94 the key left
// of Z on ISO keyboards.
const struct
{
    // Goes into the row's name only; the translation never sees it. It tells apart rows that are
    // otherwise equal, such as those of ru and us+ru.
    const char *layout;
    quint32 keycode;
    bool shift;
    // The symbol with Shift already applied. It is weighed against the place: Latin j at keycode
    // 54 under dvorak gives None although that is the C place, while Cyrillic с there gives C.
    // Under fr, the comma typed at 58 gives Comma by its symbol, and ; at 59 gives Comma by its
    // place.
    const char16_t *text;
    // The digits between Digit1 and Digit5 are written as offsets, which needs consecutive codes:
    // Digit1 + 3 is the key 4. They count by place even when another symbol is typed, so é at 11
    // under fr gives Digit1 + 1. None marks presses that must do nothing, such as 6 at keycode 15,
    // just past the last digit acted on.
    int code;
} Recorded[] = {
        {"us", 10, false, u"1", Digit1},
        {"us", 10, true, u"!", Digit1},
        {"us", 11, false, u"2", Digit1 + 1},
        {"us", 11, true, u"@", Digit1 + 1},
        {"us", 12, false, u"3", Digit1 + 2},
        {"us", 12, true, u"#", Digit1 + 2},
        {"us", 13, false, u"4", Digit1 + 3},
        {"us", 13, true, u"$", Digit1 + 3},
        {"us", 14, false, u"5", Digit5},
        {"us", 14, true, u"%", Digit5},
        {"us", 15, false, u"6", None},
        {"us", 15, true, u"^", None},
        {"us", 25, false, u"w", None},
        {"us", 25, true, u"W", None},
        {"us", 26, false, u"e", None},
        {"us", 26, true, u"E", None},
        {"us", 31, false, u"i", None},
        {"us", 31, true, u"I", None},
        {"us", 52, false, u"z", None},
        {"us", 52, true, u"Z", None},
        {"us", 29, false, u"y", None},
        {"us", 29, true, u"Y", None},
        {"us", 54, false, u"c", C},
        {"us", 54, true, u"C", C},
        {"us", 58, false, u"m", None},
        {"us", 58, true, u"M", None},
        {"us", 59, false, u",", Comma},
        {"us", 59, true, u"<", Comma},
        {"us", 60, false, u".", Period},
        {"us", 60, true, u">", Period},
        {"us", 61, false, u"/", None},
        {"us", 61, true, u"?", None},
        {"us", 94, false, u"<", Comma},
        {"us", 94, true, u">", Period},
        {"ru", 10, false, u"1", Digit1},
        {"us+ru", 10, false, u"1", Digit1},
        {"ru", 10, true, u"!", Digit1},
        {"us+ru", 10, true, u"!", Digit1},
        {"ru", 11, false, u"2", Digit1 + 1},
        {"us+ru", 11, false, u"2", Digit1 + 1},
        {"ru", 11, true, u"\"", Digit1 + 1},
        {"us+ru", 11, true, u"\"", Digit1 + 1},
        {"ru", 12, false, u"3", Digit1 + 2},
        {"us+ru", 12, false, u"3", Digit1 + 2},
        {"ru", 12, true, u"№", Digit1 + 2},
        {"us+ru", 12, true, u"№", Digit1 + 2},
        {"ru", 13, false, u"4", Digit1 + 3},
        {"us+ru", 13, false, u"4", Digit1 + 3},
        {"ru", 13, true, u";", Digit1 + 3},
        {"us+ru", 13, true, u";", Digit1 + 3},
        {"ru", 14, false, u"5", Digit5},
        {"us+ru", 14, false, u"5", Digit5},
        {"ru", 14, true, u"%", Digit5},
        {"us+ru", 14, true, u"%", Digit5},
        {"ru", 15, false, u"6", None},
        {"us+ru", 15, false, u"6", None},
        {"ru", 15, true, u":", None},
        {"us+ru", 15, true, u":", None},
        {"ru", 25, false, u"ц", None},
        {"us+ru", 25, false, u"ц", None},
        {"ru", 25, true, u"Ц", None},
        {"us+ru", 25, true, u"Ц", None},
        {"ru", 26, false, u"у", None},
        {"us+ru", 26, false, u"у", None},
        {"ru", 26, true, u"У", None},
        {"us+ru", 26, true, u"У", None},
        {"ru", 31, false, u"ш", None},
        {"us+ru", 31, false, u"ш", None},
        {"ru", 31, true, u"Ш", None},
        {"us+ru", 31, true, u"Ш", None},
        {"ru", 52, false, u"я", None},
        {"us+ru", 52, false, u"я", None},
        {"ru", 52, true, u"Я", None},
        {"us+ru", 52, true, u"Я", None},
        {"ru", 29, false, u"н", None},
        {"us+ru", 29, false, u"н", None},
        {"ru", 29, true, u"Н", None},
        {"us+ru", 29, true, u"Н", None},
        {"ru", 54, false, u"с", C},
        {"us+ru", 54, false, u"с", C},
        {"ru", 54, true, u"С", C},
        {"us+ru", 54, true, u"С", C},
        {"ru", 58, false, u"ь", None},
        {"us+ru", 58, false, u"ь", None},
        {"ru", 58, true, u"Ь", None},
        {"us+ru", 58, true, u"Ь", None},
        {"ru", 59, false, u"б", Comma},
        {"us+ru", 59, false, u"б", Comma},
        {"ru", 59, true, u"Б", Comma},
        {"us+ru", 59, true, u"Б", Comma},
        {"ru", 60, false, u"ю", Period},
        {"us+ru", 60, false, u"ю", Period},
        {"ru", 60, true, u"Ю", Period},
        {"us+ru", 60, true, u"Ю", Period},
        {"ru", 61, false, u".", Period},
        {"us+ru", 61, false, u".", Period},
        {"ru", 61, true, u",", Comma},
        {"us+ru", 61, true, u",", Comma},
        {"ru", 94, false, u"/", None},
        {"us+ru", 94, false, u"/", None},
        {"ru", 94, true, u"|", None},
        {"us+ru", 94, true, u"|", None},
        {"de", 10, false, u"1", Digit1},
        {"de", 10, true, u"!", Digit1},
        {"de", 11, false, u"2", Digit1 + 1},
        {"de", 11, true, u"\"", Digit1 + 1},
        {"de", 12, false, u"3", Digit1 + 2},
        {"de", 12, true, u"§", Digit1 + 2},
        {"de", 13, false, u"4", Digit1 + 3},
        {"de", 13, true, u"$", Digit1 + 3},
        {"de", 14, false, u"5", Digit5},
        {"de", 14, true, u"%", Digit5},
        {"de", 15, false, u"6", None},
        {"de", 15, true, u"&", None},
        {"de", 25, false, u"w", None},
        {"de", 25, true, u"W", None},
        {"de", 26, false, u"e", None},
        {"de", 26, true, u"E", None},
        {"de", 31, false, u"i", None},
        {"de", 31, true, u"I", None},
        {"de", 52, false, u"y", None},
        {"de", 52, true, u"Y", None},
        {"de", 29, false, u"z", None},
        {"de", 29, true, u"Z", None},
        {"de", 54, false, u"c", C},
        {"de", 54, true, u"C", C},
        {"de", 58, false, u"m", None},
        {"de", 58, true, u"M", None},
        {"de", 59, false, u",", Comma},
        {"de", 59, true, u";", Comma},
        {"de", 60, false, u".", Period},
        {"de", 60, true, u":", Period},
        {"de", 61, false, u"-", None},
        {"de", 61, true, u"_", None},
        {"de", 94, false, u"<", Comma},
        {"de", 94, true, u">", Period},
        {"fr", 10, false, u"&", Digit1},
        {"fr", 10, true, u"1", Digit1},
        {"fr", 11, false, u"é", Digit1 + 1},
        {"fr", 11, true, u"2", Digit1 + 1},
        {"fr", 12, false, u"\"", Digit1 + 2},
        {"fr", 12, true, u"3", Digit1 + 2},
        {"fr", 13, false, u"'", Digit1 + 3},
        {"fr", 13, true, u"4", Digit1 + 3},
        {"fr", 14, false, u"(", Digit5},
        {"fr", 14, true, u"5", Digit5},
        {"fr", 15, false, u"-", None},
        {"fr", 15, true, u"6", None},
        {"fr", 25, false, u"z", None},
        {"fr", 25, true, u"Z", None},
        {"fr", 26, false, u"e", None},
        {"fr", 26, true, u"E", None},
        {"fr", 31, false, u"i", None},
        {"fr", 31, true, u"I", None},
        {"fr", 52, false, u"w", None},
        {"fr", 52, true, u"W", None},
        {"fr", 29, false, u"y", None},
        {"fr", 29, true, u"Y", None},
        {"fr", 54, false, u"c", C},
        {"fr", 54, true, u"C", C},
        {"fr", 58, false, u",", Comma},
        {"fr", 58, true, u"?", None},
        {"fr", 59, false, u";", Comma},
        {"fr", 59, true, u".", Period},
        {"fr", 60, false, u":", Period},
        {"fr", 60, true, u"/", Period},
        {"fr", 61, false, u"!", None},
        {"fr", 61, true, u"§", None},
        {"fr", 94, false, u"<", Comma},
        {"fr", 94, true, u">", Period},
        {"dvorak", 10, false, u"1", Digit1},
        {"dvorak", 10, true, u"!", Digit1},
        {"dvorak", 11, false, u"2", Digit1 + 1},
        {"dvorak", 11, true, u"@", Digit1 + 1},
        {"dvorak", 12, false, u"3", Digit1 + 2},
        {"dvorak", 12, true, u"#", Digit1 + 2},
        {"dvorak", 13, false, u"4", Digit1 + 3},
        {"dvorak", 13, true, u"$", Digit1 + 3},
        {"dvorak", 14, false, u"5", Digit5},
        {"dvorak", 14, true, u"%", Digit5},
        {"dvorak", 15, false, u"6", None},
        {"dvorak", 15, true, u"^", None},
        {"dvorak", 25, false, u",", Comma},
        {"dvorak", 25, true, u"<", Comma},
        {"dvorak", 26, false, u".", Period},
        {"dvorak", 26, true, u">", Period},
        {"dvorak", 31, false, u"c", C},
        {"dvorak", 31, true, u"C", C},
        {"dvorak", 52, false, u";", None},
        {"dvorak", 52, true, u":", None},
        {"dvorak", 29, false, u"f", None},
        {"dvorak", 29, true, u"F", None},
        {"dvorak", 54, false, u"j", None},
        {"dvorak", 54, true, u"J", None},
        {"dvorak", 58, false, u"m", None},
        {"dvorak", 58, true, u"M", None},
        {"dvorak", 59, false, u"w", None},
        {"dvorak", 59, true, u"W", None},
        {"dvorak", 60, false, u"v", None},
        {"dvorak", 60, true, u"V", None},
        {"dvorak", 61, false, u"z", None},
        {"dvorak", 61, true, u"Z", None},
        {"dvorak", 94, false, u"<", Comma},
        {"dvorak", 94, true, u">", Period},
};

} // namespace

// Rows for the translation with no place to go by. The expected codes are plain numbers, not the
// VirtualKey names used in the other tables, so a constant changed in the header shows up here as
// a failure.
void TestKeyCodes::virtualKeyCodes_data()
{
    // The column types must match both the QFETCH lines and what the rows stream in. That is why
    // each Qt::Key is cast to int and the modifiers are copied into int constants: an enum in an
    // int column stops the run with a type mismatch. String literals are the exception, as Qt Test
    // turns them into QString.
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
    QTest::newRow("R") << int(Qt::Key_R) << none << "r" << 82;
    QTest::newRow("Shift+R") << int(Qt::Key_R) << shift << "R" << 82;
    QTest::newRow("1") << int(Qt::Key_1) << none << "1" << 49;
    QTest::newRow("2") << int(Qt::Key_2) << none << "2" << 50;
    QTest::newRow("3") << int(Qt::Key_3) << none << "3" << 51;
    QTest::newRow("4") << int(Qt::Key_4) << none << "4" << 52;
    QTest::newRow("5") << int(Qt::Key_5) << none << "5" << 53;
    // With Shift held the key reported is the typed symbol, Key_Exclam and not Key_1. With no
    // place known the symbol itself has to lead back to the digit: ! to 49, @ to 50 and so on up
    // to % to 53, as on a US keyboard.
    QTest::newRow("Shift+1") << int(Qt::Key_Exclam) << shift << "!" << 49;
    QTest::newRow("Shift+2") << int(Qt::Key_At) << shift << "@" << 50;
    QTest::newRow("Shift+3") << int(Qt::Key_NumberSign) << shift << "#" << 51;
    QTest::newRow("Shift+4") << int(Qt::Key_Dollar) << shift << "$" << 52;
    QTest::newRow("Shift+5") << int(Qt::Key_Percent) << shift << "%" << 53;
    QTest::newRow("Russian Shift+3") << 0x2116 << shift << "№" << 51;
    // The key is Key_1 as on the main row, where it gives 49. Only KeypadModifier tells the two
    // apart, and with it the result must be 0.
    QTest::newRow("keypad 1") << int(Qt::Key_1) << keypad << "1" << 0;
    QTest::newRow("keypad 5") << int(Qt::Key_5) << keypad << "5" << 0;
    QTest::newRow("comma") << int(Qt::Key_Comma) << none << "," << 188;
    QTest::newRow("less") << int(Qt::Key_Less) << shift << "<" << 188;
    QTest::newRow("period") << int(Qt::Key_Period) << none << "." << 190;
    QTest::newRow("greater") << int(Qt::Key_Greater) << shift << ">" << 190;
    // The same places under the Russian layout.
    QTest::newRow("Russian comma key") << 0x0411 << none << "б" << 188;
    QTest::newRow("Russian Shift+comma key") << 0x0411 << shift << "Б" << 188;
    QTest::newRow("Russian period key") << 0x042E << none << "ю" << 190;
    // Cyrillic С, 0x0421, looks like Latin C, 0x43, but is a different key value, so it needs a
    // match of its own to reach 67.
    QTest::newRow("Russian C key") << 0x0421 << none << "с" << 67;
    QTest::newRow("Russian R key") << 0x041A << none << "к" << 82;
    // Keys neither program handles.
    QTest::newRow("S") << int(Qt::Key_S) << none << "s" << 0;
    // Marks the end of the digits: 5 gives 53, but 6 must give 0 and not 54.
    QTest::newRow("6") << int(Qt::Key_6) << none << "6" << 0;
    QTest::newRow("Cyrillic Ы") << 0x042B << none << "ы" << 0;
    QTest::newRow("F1") << int(Qt::Key_F1) << none << "" << 0;
    // F2 gives 113 with or without Shift while its neighbour F1 gives 0, so the function keys
    // cannot be taken as a range.
    QTest::newRow("F2") << int(Qt::Key_F2) << none << "" << 113;
    QTest::newRow("Shift+F2") << int(Qt::Key_F2) << shift << "" << 113;
    QTest::newRow("Enter") << int(Qt::Key_Return) << none << "\r" << 0;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << "\r" << 0;
}

void TestKeyCodes::virtualKeyCodes()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, code);

    // This constructor takes no native codes, so the scan code and the virtual key are both 0 and
    // the press says nothing about its place.
    const QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QCOMPARE(virtualKeyCode(press), code);
}

void TestKeyCodes::byLayout_data()
{
    QTest::addColumn<quint32>("keycode");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    // The name is built from layout, keycode, Shift and symbol, so that a failure names its press.
    // addRow does the formatting; newRow takes a finished string.
    for (const auto &row : Recorded)
        QTest::addRow("%s key %u%s \"%s\"", row.layout, row.keycode, row.shift ? " Shift" : "",
                      qPrintable(QString::fromUtf16(row.text)))
            << row.keycode << row.shift << QString::fromUtf16(row.text) << row.code;
}

void TestKeyCodes::byLayout()
{
    QFETCH(quint32, keycode);
    QFETCH(bool, shift);
    QFETCH(QString, text);
    QFETCH(int, code);
    QCOMPARE(virtualKeyCode(xcbPress(keycode, shift, text), KeyPlaces::XkbKeycodes), code);
    // Ctrl and Alt change nothing either.
    QCOMPARE(virtualKeyCode(xcbPress(keycode, shift, text, Qt::ControlModifier | Qt::AltModifier),
                            KeyPlaces::XkbKeycodes),
             code);
}

// Rows for the key a shortcut goes by. A letter of another alphabet is replaced by the US letter
// at its place, so Ctrl+Я acts as Ctrl+Z; a Latin letter is kept wherever it sits.
void TestKeyCodes::shortcutLetters_data()
{
    QTest::addColumn<quint32>("keycode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");

    QTest::newRow("us Z") << 52u << "z" << int(Qt::Key_Z);
    QTest::newRow("ru Я on the Z key") << 52u << "я" << int(Qt::Key_Z);
    QTest::newRow("ru Ф on the A key") << 38u << "ф" << int(Qt::Key_A);
    QTest::newRow("ru Й on the Q key") << 24u << "й" << int(Qt::Key_Q);
    QTest::newRow("ru Ь on the M key") << 58u << "ь" << int(Qt::Key_M);
    QTest::newRow("ru Н on the Y key") << 29u << "н" << int(Qt::Key_Y);
    QTest::newRow("ru С on the C key") << 54u << "с" << int(Qt::Key_C);
    // Keycode 52 is the US Z place, yet the German layout types y there. The typed Latin letter
    // wins and the key stays Key_Y; going by place would swap Ctrl+Y and Ctrl+Z for German.
    QTest::newRow("de Y on the Z key") << 52u << "y" << int(Qt::Key_Y);
    QTest::newRow("de Z on the Y key") << 29u << "z" << int(Qt::Key_Z);
    QTest::newRow("fr W on the Z key") << 52u << "w" << int(Qt::Key_W);
    QTest::newRow("dvorak ; on the Z key") << 52u << ";" << int(Qt::Key_Semicolon);
    QTest::newRow("dvorak Z on the slash key") << 61u << "z" << int(Qt::Key_Z);
    QTest::newRow("Greek ζ on the Z key") << 52u << "ζ" << int(Qt::Key_Z);
    // ö is outside ASCII but still stays itself, as the capital Ö, 0x00D6. The same holds for é at
    // the US 2 place, which stays É, 0x00C9.
    QTest::newRow("de ö stays") << 47u << "ö" << 0x00D6;
    QTest::newRow("fr é stays") << 11u << "é" << 0x00C9;
    // Only a US letter can replace the typed one. At 59 the US layout has a comma, so Б keeps
    // 0x0411 here, although virtualKeyCode takes the same press as Comma.
    QTest::newRow("ru Б on the comma key stays") << 59u << "б" << 0x0411;
}

void TestKeyCodes::shortcutLetters()
{
    QFETCH(quint32, keycode);
    QFETCH(QString, text);
    QFETCH(int, key);
    QCOMPARE(shortcutKey(xcbPress(keycode, false, text, Qt::ControlModifier), KeyPlaces::XkbKeycodes), key);
    // Without a place nothing is changed.
    const QKeyEvent alone = xcbPress(keycode, false, text, Qt::ControlModifier);
    // Compared with the event's own key because the row's key is the one expected when the place
    // is known: я must stay 0x042F here and not become Key_Z.
    QCOMPARE(shortcutKey(alone, KeyPlaces::Unknown), alone.key());
}

void TestKeyCodes::windowsPlaces()
{
    // Windows names the Russian layout's б and ю keys by the comma and period codes, С by C's.
    const auto press = [](int key, quint32 virtualKey, const QString &text) {
        // xcbPress cannot serve here, as it leaves the native virtual key 0. This does the
        // reverse: scan code 0 and the place in the virtual key.
        return QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, 0, virtualKey, 0, text);
    };
    QCOMPARE(virtualKeyCode(press(0x0411, 188, u"б"_qs), KeyPlaces::WindowsKeys), int(Comma));
    QCOMPARE(virtualKeyCode(press(0x042E, 190, u"ю"_qs), KeyPlaces::WindowsKeys), int(Period));
    QCOMPARE(virtualKeyCode(press(0x0421, 'C', u"с"_qs), KeyPlaces::WindowsKeys), int(C));
    // The two functions differ in reach. virtualKeyCode knows only the keys acted on, so the S
    // place gives None, while shortcutKey below turns я and ф into Z and A, which have no code of
    // their own.
    QCOMPARE(virtualKeyCode(press(0x042B, 'S', u"ы"_qs), KeyPlaces::WindowsKeys), int(None));
    QCOMPARE(shortcutKey(press(0x042F, 'Z', u"я"_qs), KeyPlaces::WindowsKeys), int(Qt::Key_Z));
    QCOMPARE(shortcutKey(press(0x0424, 'A', u"ф"_qs), KeyPlaces::WindowsKeys), int(Qt::Key_A));
}

void TestKeyCodes::usSymbolsByPlace_data()
{
    QTest::addColumn<int>("places");
    QTest::addColumn<quint32>("place"); // the X11 keycode or the Windows virtual key
    QTest::addColumn<QString>("symbol"); // empty: none of the US layout's symbols

    const int xkb = int(KeyPlaces::XkbKeycodes);
    const int windows = int(KeyPlaces::WindowsKeys);
    // The first and last key of each row of the main block, and the keys just outside them.
    QTest::newRow("X11 Esc") << xkb << 9u << "";
    QTest::newRow("X11 1") << xkb << 10u << "1";
    QTest::newRow("X11 9") << xkb << 18u << "9";
    // The digits do not simply count up: keycode minus 9 gives 1 to 9 for 10 to 18, but 0 follows
    // 9 at 19.
    QTest::newRow("X11 0") << xkb << 19u << "0";
    QTest::newRow("X11 =") << xkb << 21u << "=";
    QTest::newRow("X11 Backspace") << xkb << 22u << "";
    QTest::newRow("X11 Tab") << xkb << 23u << "";
    QTest::newRow("X11 Q") << xkb << 24u << "q";
    QTest::newRow("X11 ]") << xkb << 35u << "]";
    QTest::newRow("X11 Enter") << xkb << 36u << "";
    QTest::newRow("X11 A") << xkb << 38u << "a";
    QTest::newRow("X11 `") << xkb << 49u << "`";
    // Left Shift at 50 sits between ` at 49 and the backslash at 51, so a run of symbols over
    // these keycodes needs an empty spot here.
    QTest::newRow("X11 left Shift") << xkb << 50u << "";
    QTest::newRow("X11 backslash") << xkb << 51u << "\\";
    QTest::newRow("X11 Z") << xkb << 52u << "z";
    QTest::newRow("X11 /") << xkb << 61u << "/";
    QTest::newRow("X11 right Shift") << xkb << 62u << "";
    // Empty although Recorded has the us layout typing < at 94: the code for that row has to come
    // from the typed symbol, not from this lookup.
    QTest::newRow("X11 key left of Z") << xkb << 94u << "";
    QTest::newRow("Windows A") << windows << quint32('A') << "a";
    QTest::newRow("Windows Z") << windows << quint32('Z') << "z";
    // Meant as numbers, not symbols: @ is 0x40, one below A, and [ is 0x5B, one above Z. The rows
    // with / and : do the same around 0 and 9.
    QTest::newRow("Windows before A") << windows << quint32('@') << "";
    QTest::newRow("Windows after Z") << windows << quint32('[') << "";
    QTest::newRow("Windows 0") << windows << quint32('0') << "0";
    QTest::newRow("Windows 9") << windows << quint32('9') << "9";
    QTest::newRow("Windows before 0") << windows << quint32('/') << "";
    QTest::newRow("Windows after 9") << windows << quint32(':') << "";
    QTest::newRow("Windows comma") << windows << 188u << ",";
    // 189 lies between the comma's 188 and the period's 190 but must give nothing, so the two
    // cannot be treated as a range.
    QTest::newRow("Windows minus") << windows << 189u << "";
    QTest::newRow("Windows period") << windows << 190u << ".";
    QTest::newRow("no places known") << int(KeyPlaces::Unknown) << 38u << "";
}

// What the US layout types at a key's place, as the shortcuts and the keys of other layouts read it.
void TestKeyCodes::usSymbolsByPlace()
{
    QFETCH(int, places);
    QFETCH(quint32, place);
    QFETCH(QString, symbol);
    // The number goes into both native fields, so only the KeyPlaces argument decides which is
    // read. Left Shift would show a mix-up: 50 as a virtual key is the digit 2, but as a keycode
    // it must give nothing. The key is unknown and the text empty, so the symbol can only come
    // from the place.
    const QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, place, place, 0, QString());
    const char16_t found = usSymbolAt(press, KeyPlaces(places));
    // 0 means no symbol and becomes a null QString, which compares equal to the row's empty one.
    QCOMPARE(found ? QString(QChar(found)) : QString(), symbol);
}

// The moc output is included below because the Q_OBJECT class is defined in this .cpp and not in a
// header; without it the class would not link.
QTEST_MAIN(TestKeyCodes)
#include "test_keycodes.moc"
