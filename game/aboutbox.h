// SPDX-License-Identifier: MIT
// aboutbox.h: the game's about box, frmAbout, shown without blocking the game window.
#pragma once

#include <QDialog>
#include <QPointer>

class QKeyEvent;
class QPushButton;

namespace brumlo {

// The game's version, as --version shows it: the release's major, minor and revision numbers, and for a
// tree past the release how far past it (brumloversion.h).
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
