// What this process holds, as the kernel counts it: its threads (/proc/self/task), its open
// file descriptors (/proc/self/fd) and its resident memory (VmRSS). For tests and soaks that
// show a run gave back what it took. Any thread.
#pragma once

#include <string>

namespace qeltest {
struct ProcessFigures {
    int threads { 0 };
    int openFiles { 0 };
    long residentKiB { 0 };

    std::string Describe() const;
};

ProcessFigures MeasureProcess();
int OpenFileCount();
long ResidentKiB();
}  // namespace qeltest
