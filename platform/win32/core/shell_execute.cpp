// ShellExecuteA: the Win32 name and path are mapped once, the file is checked and made
// runnable as Win32 would run it, and posix_spawn starts it in a session of its own. glibc's
// posix_spawn reports a failed exec to the caller, so every failure is known before we return.
#include "win32/shell.h"

#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "win32/cp936.h"
#include "win32/paths.h"

extern char** environ;

namespace {

constexpr uintptr_t kStarted = 42;

HINSTANCE Result(uintptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

bool IsOpenVerb(LPCSTR lpOperation) { return lpOperation == nullptr || strcasecmp(lpOperation, "open") == 0; }

bool EndsWithExe(const std::string& path) {
    return path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".exe") == 0;
}

uintptr_t CodeForErrno(int err) {
    switch (err) {
    case ENOENT:
        return SE_ERR_FNF;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return SE_ERR_PNF;
    case ENOEXEC:
        return ERROR_BAD_FORMAT;
    case ETXTBSY:
        return SE_ERR_SHARE;
    case ENOMEM:
    case EAGAIN:
        return SE_ERR_OOM;
    default:
        return SE_ERR_ACCESSDENIED;
    }
}

// Win32 runs any ".exe" it may read, whatever its mode: give the owner the execute bit.
int MakeExeRunnable(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode) || (st.st_mode & S_IXUSR) != 0) return 0;
    return chmod(path.c_str(), (st.st_mode & 07777) | S_IXUSR) == 0 ? 0 : errno;
}

// The Win32 command-line rules: blanks separate arguments outside quotes; 2n backslashes
// before a quote give n and the quote toggles quoting, 2n+1 give n and a literal quote; ""
// inside quotes is a literal quote. Other backslashes are literal.
std::vector<std::string> SplitParameters(const std::string& text) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false, quoted = false;
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (!quoted && (c == ' ' || c == '\t')) {
            if (inArgument) arguments.push_back(current);
            current.clear();
            inArgument = false;
            ++i;
            continue;
        }
        inArgument = true;
        if (c == '\\') {
            size_t count = 0;
            while (i < text.size() && text[i] == '\\') ++count, ++i;
            if (i < text.size() && text[i] == '"') {
                current.append(count / 2, '\\');
                if (count % 2 == 1) current += '"', ++i;
            } else {
                current.append(count, '\\');
            }
        } else if (c == '"') {
            if (quoted && i + 1 < text.size() && text[i + 1] == '"') {
                current += '"';
                i += 2;
            } else {
                quoted = !quoted;
                ++i;
            }
        } else {
            current += c;
            ++i;
        }
    }
    if (inArgument) arguments.push_back(current);
    return arguments;
}

// The child runs in its own session with default signal handling, an empty signal mask and
// only standard input, output and error.
int Spawn(const std::string& program, const std::vector<std::string>& arguments, const std::string& directory,
          pid_t& pid) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (int err = posix_spawn_file_actions_init(&actions)) return err;
    if (int err = posix_spawnattr_init(&attributes)) {
        posix_spawn_file_actions_destroy(&actions);
        return err;
    }
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    int err = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (!err) err = posix_spawnattr_setsigmask(&attributes, &none);
    if (!err) err = posix_spawnattr_setsigdefault(&attributes, &all);
    if (!err) err = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    if (!err && !directory.empty()) err = posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    if (!err) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        err = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return err;
}

// A thread of its own waits for the child, so that it does not stay a zombie.
void ReapWhenDone(pid_t pid) {
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        // No thread: the child is reaped at the caller's exit.
    }
}

bool MapDirectory(LPCSTR lpDirectory, std::string& directory) {
    directory.clear();
    if (lpDirectory == nullptr || *lpDirectory == 0) return true;
    struct stat st {};
    if (!qel::MapPath(lpDirectory, directory) || stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // Absolute, since the child changes into it before the program's name is resolved.
    if (directory[0] != '/') directory = std::filesystem::current_path().string() + "/" + directory;
    return true;
}

uintptr_t Execute(LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory) {
    std::string program, directory, parameters;
    if (lpFile == nullptr || *lpFile == 0) return SE_ERR_FNF;
    if (!MapDirectory(lpDirectory, directory)) return SE_ERR_PNF;
    if (!qel::MapPath(lpFile, program)) return SE_ERR_PNF;
    if (program[0] != '/' && !directory.empty()) program = directory + "/" + program;
    // A bare name is given as "./name": an interpreter that gets it (a script's "#!" line) must
    // not read a name that begins with "-" as an option.
    if (program[0] != '/') program = "./" + program;
    if (lpParameters != nullptr) parameters = qel::Cp936ToUtf8(lpParameters);

    struct stat st {};
    if (stat(program.c_str(), &st) != 0) return CodeForErrno(errno);
    if (EndsWithExe(program)) {
        if (int err = MakeExeRunnable(program)) return CodeForErrno(err);
    }
    pid_t pid = 0;
    if (int err = Spawn(program, SplitParameters(parameters), directory, pid)) return CodeForErrno(err);
    ReapWhenDone(pid);
    return kStarted;
}

}  // namespace

HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                               INT) {
    if (!IsOpenVerb(lpOperation)) return Result(SE_ERR_NOASSOC);
    try {
        return Result(Execute(lpFile, lpParameters, lpDirectory));
    } catch (...) {
        return Result(SE_ERR_OOM);
    }
}
