// How many threads an installation extracts a package with: the setting QEL_INSTALL_THREADS
// when it holds a whole number from 1 to kMostInstallThreads, otherwise the processors the
// process may run on, at most kDefaultMostInstallThreads. 1 is the single-threaded loop, in
// the archive's order. Read anew by each installation; any thread.
#pragma once

namespace qel::package {
constexpr int kDefaultMostInstallThreads = 8;
constexpr int kMostInstallThreads = 64;

int InstallThreads();

// The value the setting's text gives, or 0 when it gives none (null, empty, not a whole
// number, out of range).
int InstallThreadsFromText(const char* text);
}  // namespace qel::package
