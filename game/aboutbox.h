// SPDX-License-Identifier: MIT
// aboutbox.h: the game's about box, frmAbout, shown without blocking the game window.
#pragma once

#include <QDialog>
#include <QPointer>

class QKeyEvent;
class QPushButton;

namespace brumlo {

// The game's version record, as its about box shows it: major, minor and revision of its own, which a
// release does not change (--version shows the release's number).
QString gameVersion();

class AboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit AboutBox(QWidget *parent = nullptr);

    // The About button: loads the box (building its caption) when it is not loaded, otherwise only
    // brings it to the front. Closing the box discards it.
    static AboutBox *showAbout(QPointer<AboutBox> &box);

    void cmdOK_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Form_Load();

    QPushButton *m_cmdOK = nullptr;
};

} // namespace brumlo
