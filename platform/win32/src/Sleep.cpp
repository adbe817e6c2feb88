#include "win32/Sleep.h"

#include <cerrno>
#include <ctime>

DWORD SleepEx(const DWORD milliseconds, BOOL) {
    // Linux's sched_yield puts the caller behind every task runnable on its processor: beside busy
    // loops a game that pumps its messages so in each step of a load waited a slice of each of
    // them, and took four times as long. The kernel's preemption lets other work in anyway.
    if (milliseconds == 0) {
        return 0;
    }
    timespec remaining = {static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
    return 0;
}
