// The fixture of the fault tests: a temporary directory, the project's programs run as child
// processes through qel-fault-launch with the faults a test asks for, and the look at what
// was kept afterwards.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "faults/fault_process.h"
#include "support/temp_dir.h"

namespace qeltest {
// Faults set up for one child before it starts.
struct Faults {
    long long fileSizeLimit { -1 };         // RLIMIT_FSIZE in bytes; -1: none
    std::vector<std::string> readOnlyDirs;  // read-only bind mounts (root only)
    bool honourPermissions { false };       // root loses its override of file permissions
    std::vector<std::string> environment;   // NAME=VALUE
    bool noUnnamedFiles { false };          // O_TMPFILE refused, as a file system without it does
};

// Every file below dir, as paths relative to it, sorted.
std::vector<std::string> FilesBelow(const std::string& dir);
// The files below dir that are temporary: ".DTM" downloads and "~qel*.tmp" extractions.
std::vector<std::string> TemporaryFilesBelow(const std::string& dir);

// Whether the process pid has a file open below dir that holds more than minBytes and is no
// target yet: one without a name, or one under a temporary name.
bool WritesAFileAside(pid_t pid, const std::string& dir, unsigned long long minBytes);
// Whether a file without a name can be made in dir.
bool OffersUnnamedFiles(const std::string& dir);

// The launcher's status when it could not set up a fault.
constexpr int kFaultNotSetUp = 125;

// Extractions in the children run on this many threads (QEL_INSTALL_THREADS) unless a test's
// environment says otherwise, whatever the machine: a fault then meets several entries in
// progress, and a kill leaves at most one temporary file for each.
constexpr int kFaultInstallThreads = 8;

// The new files of a package that a kill is to meet in the middle: each its name followed by
// zeros, 8 MiB, three times as many as the extraction has threads, so that when the first is
// seen half written most of the work is still to come however fast the machine runs it. The
// names given come first; the rest are prefix + "partNN.pak".
std::map<std::string, std::string> EntriesForAKill(const std::vector<std::string>& names, const std::string& prefix);

class FaultTest : public ::testing::Test {
protected:
    // Starts the program with its arguments under the faults; output under the test directory.
    std::unique_ptr<FaultProcess> Start(const std::string& program, const std::vector<std::string>& args,
                                        const Faults& faults = {});
    // Makes the directory and everything below it unwritable for a child: without write
    // permission for a user other than root, which the kernel honours; for root (whom missing
    // permissions do not stop) as a read-only mount through the launcher.
    void MakeUnwritable(const std::string& dir, Faults& faults);

    static std::string Read(const std::string& path) { return ReadFileBytes(path); }
    static void Write(const std::string& path, const std::string& bytes);

    TempDir m_dir;

private:
    int m_nChildren { 0 };
};

// A launcher that could not set up the fault (no mount namespace for root) skips the test:
// the kernel cannot show that fault here.
#define QEL_SKIP_IF_FAULT_NOT_SET_UP(child)                                                              \
    do {                                                                                                 \
        if ((child).ExitCode() == ::qeltest::kFaultNotSetUp)                                             \
            GTEST_SKIP() << "running as root without a mount namespace of its own, so no directory can " \
                            "be made unwritable here: "                                                  \
                         << (child).Err();                                                               \
    } while (0)
}  // namespace qeltest
