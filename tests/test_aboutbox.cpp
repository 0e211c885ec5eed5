// SPDX-License-Identifier: MIT
// The about box: caption with the version, the key help, and the ways it is closed and reopened.
#include "aboutbox.h"
#include "brumloversion.h"
#include "pictures.h"
#include "twips.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace brumlo;

namespace {

// The design caption, a space and the game's version: under the release 1.0.166, "About Brumlo 1.0.166".
const QString Caption = QStringLiteral("About Brumlo " BRUMLO_VERSION);

QString spaces(int n)
{
    return QString(n, QLatin1Char(' '));
}

int aboutBoxesOpen()
{
    int count = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<AboutBox *>(w) && w->isVisible())
            ++count;
    return count;
}

bool isDark(QRgb pixel)
{
    return qGray(pixel) < 64;
}

enum class CloseBy { OkButton, Enter, Return, Escape, CloseButton };

void closeBox(AboutBox *box, CloseBy how)
{
    switch (how) {
    case CloseBy::OkButton:
        box->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        break;
    case CloseBy::Enter:
        QTest::keyClick(box, Qt::Key_Enter);
        break;
    case CloseBy::Return:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    case CloseBy::Escape:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    case CloseBy::CloseButton:
        box->close();
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(CloseBy)

class TestAboutBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void captionOnEveryOpening();
    void secondPressWhileOpenKeepsTheBox();
    void takesTheKeysWhenShownAndPressedAgain();
    void closesAndIsDiscarded_data();
    void closesAndIsDiscarded();
    void keyHelpHasFiveExactLines();
    void layout();
};

void TestAboutBox::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<AboutBox *>(w))
            delete w;
}

void TestAboutBox::captionOnEveryOpening()
{
    QPointer<AboutBox> box;
    for (int opening = 1; opening <= 2; ++opening) {
        AboutBox *shown = AboutBox::showAbout(box);
        QVERIFY(shown);
        QCOMPARE(box.data(), shown);
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->windowTitle(), Caption);
        // Its own top-level window: it may outlive the game window, and leaves it usable.
        QVERIFY(shown->isWindow());
        QVERIFY(!shown->parentWidget());
        QVERIFY(!shown->isModal());
        QCOMPARE(shown->windowModality(), Qt::NonModal);

        shown->cmdOK_Click();
        QTRY_VERIFY(box.isNull());
    }
}

void TestAboutBox::secondPressWhileOpenKeepsTheBox()
{
    QPointer<AboutBox> box;
    AboutBox *first = AboutBox::showAbout(box);
    AboutBox *second = AboutBox::showAbout(box);
    QCOMPARE(second, first);
    QCOMPARE(box.data(), first);
    QCOMPARE(first->windowTitle(), Caption);
    QCOMPARE(aboutBoxesOpen(), 1);
}

void TestAboutBox::takesTheKeysWhenShownAndPressedAgain()
{
    // The game window, with the keyboard, as when its About button is clicked.
    QWidget game;
    game.show();
    game.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&game));

    QPointer<AboutBox> box;
    AboutBox::showAbout(box);
    QTRY_COMPARE(QApplication::activeWindow(), box.data());

    // The player goes back to the game window and presses About again: the box comes back with the keys.
    game.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &game);
    AboutBox::showAbout(box);
    QTRY_COMPARE(QApplication::activeWindow(), box.data());

    // Esc typed now reaches the box, not the game window, and closes it.
    QTest::keyClick(QApplication::activeWindow(), Qt::Key_Escape);
    QTRY_VERIFY(box.isNull());
    QVERIFY(game.isVisible());

    // Opened again, Enter closes it the same way.
    AboutBox::showAbout(box);
    QTRY_COMPARE(QApplication::activeWindow(), box.data());
    QTest::keyClick(QApplication::activeWindow(), Qt::Key_Return);
    QTRY_VERIFY(box.isNull());
}

void TestAboutBox::closesAndIsDiscarded_data()
{
    QTest::addColumn<CloseBy>("how");
    QTest::newRow("OK") << CloseBy::OkButton;
    QTest::newRow("Enter") << CloseBy::Enter;
    QTest::newRow("Return") << CloseBy::Return;
    QTest::newRow("Esc") << CloseBy::Escape;
    QTest::newRow("close button") << CloseBy::CloseButton;
}

void TestAboutBox::closesAndIsDiscarded()
{
    QFETCH(CloseBy, how);
    QPointer<AboutBox> box;
    AboutBox::showAbout(box);
    QVERIFY(box);

    closeBox(box, how);
    QVERIFY(!box || !box->isVisible());
    QTRY_VERIFY(box.isNull());
    QCOMPARE(aboutBoxesOpen(), 0);

    // The next press loads a fresh box with a single version suffix.
    AboutBox::showAbout(box);
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), Caption);
}

void TestAboutBox::keyHelpHasFiveExactLines()
{
    QPointer<AboutBox> box;
    AboutBox::showAbout(box);
    auto *description = box->findChild<QLabel *>(QStringLiteral("lblDescription"));
    QVERIFY(description);

    const QStringList expected = {
        QStringLiteral("Клавиши управления:"),
        spaces(8) + QStringLiteral("Стрелки") + spaces(3) + QStringLiteral("===") + spaces(3)
            + QStringLiteral("Движение Брумло"),
        spaces(8) + QStringLiteral("<") + spaces(15) + QStringLiteral("===") + spaces(3)
            + QStringLiteral("Предыдущий уровень"),
        spaces(8) + QStringLiteral(">") + spaces(15) + QStringLiteral("===") + spaces(3)
            + QStringLiteral("Следующий уровень"),
        spaces(8) + QStringLiteral("Esc") + spaces(11) + QStringLiteral("===") + spaces(3)
            + QStringLiteral("Выход"),
    };
    QCOMPARE(description->text(), expected.join(QStringLiteral("\r\n")));

    // On screen: five separate rows of text inside the label, none cut off at its right edge.
    const QImage shot = box->grab().toImage();
    const QRect area = description->geometry();
    int bands = 0;
    bool inBand = false;
    int rightmost = -1;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool dark = false;
        for (int x = area.left(); x <= area.right(); ++x) {
            if (isDark(shot.pixel(x, y))) {
                dark = true;
                rightmost = qMax(rightmost, x);
            }
        }
        if (dark && !inBand)
            ++bands;
        inBand = dark;
    }
    QCOMPARE(bands, 5);
    QVERIFY(rightmost < area.right());
}

void TestAboutBox::layout()
{
    QPointer<AboutBox> box;
    AboutBox::showAbout(box);
    QCOMPARE(box->objectName(), QStringLiteral("frmAbout"));

    // A fixed dialog frame: no resizing, no minimise or maximise button.
    QCOMPARE(box->size(), twipsSize(5175, 3180));
    QCOMPARE(box->minimumSize(), box->maximumSize());
    const Qt::WindowFlags flags = box->windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);

    const QImage shot = box->grab().toImage();
    QCOMPARE(shot.pixel(2, 2), qRgb(128, 128, 128));

    // The about picture at its natural size in the top left corner.
    const QImage picture = pictures::aboutPicture().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), QSize(52, 56));
    const QPoint corner = twipsPoint(120, 120);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            QCOMPARE(shot.pixel(corner + QPoint(x, y)), picture.pixel(x, y));

    auto *title = box->findChild<QLabel *>(QStringLiteral("lblTitle"));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("Brumlo"));
    QCOMPARE(title->geometry(), twipsRect(1050, 240, 3885, 480));
    QVERIFY(title->font().bold());
    QCOMPARE(title->font().pointSizeF(), 12.0);

    // The separator: one dark row from x = 120 to 5040 twips at y = 2160.
    const int lineY = twipsToPixels(2160);
    for (int x = twipsToPixels(120); x < twipsToPixels(5040); ++x)
        QVERIFY2(isDark(shot.pixel(x, lineY)), qPrintable(QString::number(x)));
    QVERIFY(!isDark(shot.pixel(twipsToPixels(60), lineY)));
    QVERIFY(!isDark(shot.pixel(twipsToPixels(5100), lineY)));

    auto *ok = box->findChild<QPushButton *>(QStringLiteral("cmdOK"));
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(ok->geometry(), twipsRect(3840, 2400, 1260, 345));
    QVERIFY(ok->isDefault());
}

QTEST_MAIN(TestAboutBox)
#include "test_aboutbox.moc"
