// SPDX-License-Identifier: MIT
#include "startupphases.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>

namespace brumlo {

namespace {

// The environment is looked up once, on the first call; an unset and an empty variable both give
// null, which turns the marking off.
const char *phasesFile()
{
    static const char *const path = [] {
        const char *value = std::getenv("BRUMLO_STARTUP_PHASES");
        return value && *value ? value : nullptr;
    }();
    return path;
}

// Gives -1 when the file can't be opened or holds no VmRSS line.
long residentKiB()
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            // strtol skips the blanks before the number and stops at the unit: "VmRSS:    5120 kB"
            // gives 5120.
            kib = std::strtol(line + 6, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kib;
}

class FirstPaint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // Taken off first, so that later paints add no line; the deletion waits because this
            // object's own method is still running.
            watched->removeEventFilter(this);
            markStartupPhase("painted");
            deleteLater();
        }
        return false;
    }
};

} // namespace

void markStartupPhase(const char *phase)
{
    const char *path = phasesFile();
    if (!path)
        return;
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    char line[128];
    // Seconds and nanoseconds join into microseconds: 12 s and 345678000 ns give 12345678.
    const int length = std::snprintf(line, sizeof line, "%s %lld %ld\n", phase,
                                     static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000, residentKiB());
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    if (length > 0 && ::write(fd, line, size_t(length)) < 0) {
        // The figure is lost; the program goes on as ever.
    }
    ::close(fd);
}

void markFirstPaint(QWidget &widget)
{
    // The widget owns the filter, which goes with it even if no paint ever comes.
    if (phasesFile())
        widget.installEventFilter(new FirstPaint(&widget));
}

} // namespace brumlo
