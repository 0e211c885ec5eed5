// SPDX-License-Identifier: MIT
// privatedisplay.h: a private X server for the tests that need a real display.
#pragma once

#include "helperprocess.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QThread>

namespace brumlo {

// Xvfb on the display BRUMLO_DISPLAY names, or on the first free one from :100 on (far from the numbers
// people give their own displays). The display's name, or empty when none started. The server does not
// reset when its last client goes: a program started just then would find no display.
inline QString startDisplay(HelperProcess &xvfb)
{
    bool fixed = false;
    const int wanted = qEnvironmentVariableIntValue("BRUMLO_DISPLAY", &fixed);
    for (int number = fixed ? wanted : 100; number < (fixed ? wanted + 1 : 140); ++number) {
        if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
            || QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            continue;
        xvfb.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        xvfb.process.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"),
                                                   QStringLiteral("0"), QStringLiteral("1024x768x24"),
                                                   QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                   QStringLiteral("-noreset")});
        // Ours once the display's lock file names our server: another test may have taken the number
        // meanwhile, and its socket then appears all the same.
        for (int i = 0; i < 100 && xvfb.process.state() != QProcess::NotRunning; ++i) {
            QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(number));
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) && lock.open(QIODevice::ReadOnly)
                && lock.readAll().trimmed().toLongLong() == xvfb.process.processId())
                return QStringLiteral(":%1").arg(number);
            QThread::msleep(50);
        }
        xvfb.process.kill();
        xvfb.process.waitForFinished(3000);
    }
    return {};
}

} // namespace brumlo
