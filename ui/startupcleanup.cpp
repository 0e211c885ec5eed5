// SPDX-License-Identifier: MIT
// startupcleanup.cpp: the start-up clean-up, put off until the first window has been painted.
#include "startupcleanup.h"

#include "filelock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace brumlo {

StartupCleanup::StartupCleanup(const QDir &folder, QObject *parent) : QObject(parent), m_folder(folder)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    else
        run();
}

StartupCleanup::~StartupCleanup()
{
    run();
}

void StartupCleanup::run()
{
    if (m_done)
        return;
    m_done = true;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    // Temporary files of writes that were cut short; a write still running keeps its own.
    removeStaleTemporaries(m_folder);
}

bool StartupCleanup::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Expose:
        // The window paints itself while it handles its exposure; the clean-up comes right after.
        if (!m_queued && watched->isWindowType() && static_cast<QWindow *>(watched)->isExposed()) {
            m_queued = true;
            QMetaObject::invokeMethod(this, &StartupCleanup::run, Qt::QueuedConnection);
        }
        break;
    case QEvent::Close:
        // Before the window's own closing, which may write.
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            run();
        break;
    default:
        break;
    }
    return false;
}

} // namespace brumlo
