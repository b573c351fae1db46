// Starting a program as a child of a test process that already runs threads, so never with
// fork: posix_spawn, standard input from /dev/null, standard output and error into the named
// files, default signal dispositions and an empty signal mask whatever the test has set.
// Any thread.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qeltest {
// argv[0] is looked up on PATH when it has no slash. env holds NAME=VALUE entries that are added
// to this process's environment or replace its entries; cwd, when not empty, is the child's
// working directory. Returns the child's pid, or -1 when it could not be started.
pid_t SpawnChild(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& outPath,
                 const std::string& errPath, const std::string& cwd = "");
}  // namespace qeltest
