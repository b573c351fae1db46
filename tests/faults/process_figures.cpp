/*
 * Reads the calling process's own figures from /proc, one after another, so MeasureProcess gives
 * no atomic snapshot; open files or memory that cannot be read come back as -1.
 */
#include "faults/process_figures.h"

#include <dirent.h>

#include <fstream>
#include <sstream>

#include "support/tasks.h"

namespace qeltest {
std::string ProcessFigures::Describe() const {
    std::ostringstream text;
    text << threads << " threads, " << openFiles << " open files, " << residentKiB << " KiB resident";
    return text.str();
}

int OpenFileCount() {
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr) return -1;
    int count = 0;
    while (dirent* entry = readdir(fds)) count += entry->d_name[0] != '.';
    closedir(fds);
    return count - 1;  // the directory stream's own descriptor
}

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // Such a line looks like "VmRSS:   5120 kB": substr(6) drops the label, and stol skips the
    // blanks and stops at the unit.
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

ProcessFigures MeasureProcess() { return { SteadyThreadCount(), OpenFileCount(), ResidentKiB() }; }
}  // namespace qeltest
