/* SPDX-License-Identifier: MIT */
/* mapwait: the start-up yardstick of scripts/bench-startup.
 *
 *   mapwait PROGRAM [ARGUMENT...]
 *
 * Starts PROGRAM and times, in microseconds, from just before its start until the X server maps its
 * first top-level window (one whose _NET_WM_PID is the program's), told by the server's own MapNotify
 * event; one second later reads the program's VmRSS, ends it, and prints "TOOK_US RSS_KB START_US", the
 * last the start on the wall clock in microseconds (as the programs' start-up phases give theirs). Polling the
 * server for visible windows instead would load the server while the program talks to it, and slow
 * most the programs that make the most requests before their first window.
 * Exits 3 when the program ended before mapping a window, 2 on a usage or display error. Runs without a
 * window manager: top-level windows are then children of the root window. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static long long clock_us(clockid_t clock)
{
    struct timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

static long long now_us(void)
{
    return clock_us(CLOCK_MONOTONIC);
}

/* The _NET_WM_PID of the window, or -1. */
static long window_pid(Display *display, Window window, Atom pid_atom)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    long pid = -1;
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success
        && data && type == XA_CARDINAL && format == 32 && count == 1)
        pid = (long)*(unsigned long *)data;
    if (data)
        XFree(data);
    return pid;
}

static long rss_kb(pid_t pid)
{
    char path[64], line[256];
    long kb = -1;
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE *status = fopen(path, "r");
    if (!status)
        return -1;
    while (fgets(line, sizeof line, status))
        if (strncmp(line, "VmRSS:", 6) == 0)
            kb = strtol(line + 6, NULL, 10);
    fclose(status);
    return kb;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: mapwait PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "mapwait: cannot open the display\n");
        return 2;
    }
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const long long start_wall = clock_us(CLOCK_REALTIME);
    const long long start = now_us();
    const pid_t child = fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        close(ConnectionNumber(display));
        /* The program's own output is not the result's. */
        if (freopen("/dev/null", "w", stdout) == NULL)
            _exit(127);
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    long long mapped = -1;
    const int fd = ConnectionNumber(display);
    while (mapped < 0) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && window_pid(display, event.xmap.window, pid_atom) == child) {
                mapped = now_us();
                break;
            }
        }
        if (mapped >= 0)
            break;
        if (waitpid(child, NULL, WNOHANG) == child)
            return 3;
        /* Wakes on the next event, or every 10 ms to see whether the program is still there. */
        fd_set read_set;
        FD_ZERO(&read_set);
        FD_SET(fd, &read_set);
        struct timeval wait = {0, 10000};
        select(fd + 1, &read_set, NULL, NULL, &wait);
    }
    sleep(1);
    const long kb = rss_kb(child);
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    XCloseDisplay(display);
    printf("%lld %ld %lld\n", mapped - start, kb, start_wall);
    return 0;
}
