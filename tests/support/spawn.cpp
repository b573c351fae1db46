/*
 * Builds the argument list, environment, file redirections and signal settings for one
 * posix_spawnp call and returns the new pid. The strings are copied into local vectors first, and
 * the pointer arrays made from them refer to those copies until the call is over.
 */
#include "support/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>

extern char** environ;

namespace qeltest {
namespace {
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& overrides) {
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string text = *entry;
        // The name keeps its '=', so an override of PATH= does not also remove PATHEXT=.
        std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& overriding : overrides) replaced = replaced || overriding.rfind(name, 0) == 0;
        if (!replaced) merged.push_back(text);
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

// The pointers lead into texts, which must outlive them and stay unchanged. The closing null marks
// the end of the list for posix_spawnp.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}
}  // namespace

pid_t SpawnChild(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& outPath,
                 const std::string& errPath, const std::string& cwd) {
    if (argv.empty()) return -1;
    std::vector<std::string> args = argv;
    std::vector<std::string> environment = MergedEnvironment(env);
    std::vector<char*> argPointers = Pointers(args);
    std::vector<char*> envPointers = Pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order added. The output files are opened before the directory
    // changes, so relative paths to them start from the parent's directory.
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    // A blocked mask and ignored signals survive exec, so both are reset for the child.
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // Without these flags the mask and the default set above would be ignored.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawnp returns the error number itself, and pid is unspecified after a failure, so it
    // is set to -1 again.
    if (posix_spawnp(&pid, argPointers[0], &actions, &attributes, argPointers.data(), envPointers.data()) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}
}  // namespace qeltest
