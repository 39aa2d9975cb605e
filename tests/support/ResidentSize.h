// The process's resident memory, as the system counts it (/proc/self/statm), for the tests and
// benchmarks that check what a workload keeps once it has let go of what it made.
#pragma once

#include <unistd.h>

#include <cstdio>

namespace test {

inline double residentBytes()
{
    long pages = 0;
    long resident = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    const bool read = std::fscanf(statm, "%ld %ld", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) : 0;
}

} // namespace test
