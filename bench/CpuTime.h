#pragma once
// The CPU time the benchmark's process has used so far, for figures of work per wall time.
#include <ctime>

inline double cpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}
