// ShellExecuteA: the Win32 name and path are mapped once, the file is checked and made
// runnable as Win32 would run it, and posix_spawn starts it in a session of its own. glibc's
// posix_spawn reports a failed exec to the caller, so every failure is known before we return.
// qel::ShellExecuteHandleA starts an open descriptor instead: posix_spawn cannot exec one, so a
// fork runs only async-signal-safe calls up to execveat, and reports a failed exec on a pipe.
#include "win32/shell.h"

#include <fcntl.h>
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

#include "file_handle.h"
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

// The program's own descriptor in the child: 3, so that a script's interpreter can read it as
// /dev/fd/3; a report pipe for a failed exec at 4.
constexpr int kProgramFd = 3;
constexpr int kReportFd = 4;
constexpr int kAboveStandardFds = 100;

// In the child between fork and exec: only calls that are safe there. Reports errno on the pipe
// when the program cannot be started.
[[noreturn]] void ExecFromDescriptor(int programFd, bool script, char* const* argv, const char* directory, int reportFd) {
    setsid();
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP) sigaction(signal, &defaults, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int err = 0;
    int program = fcntl(programFd, F_DUPFD, kAboveStandardFds);
    int report = fcntl(reportFd, F_DUPFD_CLOEXEC, kAboveStandardFds);
    if (program < 0 || report < 0 || dup2(program, kProgramFd) < 0 || dup2(report, kReportFd) < 0 ||
        fcntl(kReportFd, F_SETFD, FD_CLOEXEC) < 0)
        err = errno;
    // Until the descriptors are in place the report goes to the pipe as it was handed over.
    int reportTo = err ? reportFd : kReportFd;
    if (!err) close_range(kReportFd + 1, ~0u, 0);
    // A binary needs no descriptor of itself; a script's interpreter reads it.
    if (!err && !script && fcntl(kProgramFd, F_SETFD, FD_CLOEXEC) < 0) err = errno;
    if (!err && directory != nullptr && chdir(directory) != 0) err = errno;
    if (!err) {
        execveat(kProgramFd, "", argv, environ, AT_EMPTY_PATH);
        err = errno;
    }
    while (write(reportTo, &err, sizeof(err)) < 0 && errno == EINTR) {
    }
    _exit(127);
}

// Win32 runs any ".exe" it may read: the owner's execute bit, on the descriptor.
int MakeDescriptorRunnable(int fd, bool& script) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return EACCES;
    char magic[2] = {};
    script = pread(fd, magic, sizeof(magic), 0) == 2 && magic[0] == '#' && magic[1] == '!';
    if ((st.st_mode & S_IXUSR) != 0) return 0;
    return fchmod(fd, (st.st_mode & 07777) | S_IXUSR) == 0 ? 0 : errno;
}

// 0 once the child runs the program; otherwise its errno, and the child is reaped.
int StartFromDescriptor(int fd, const std::string& name, const std::vector<std::string>& arguments,
                        const std::string& directory) {
    bool script = false;
    if (int err = MakeDescriptorRunnable(fd, script)) return err;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(name.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return errno;
    pid_t pid = fork();
    if (pid == 0) ExecFromDescriptor(fd, script, argv.data(), directory.empty() ? nullptr : directory.c_str(), report[1]);
    int forkErr = errno;
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        return forkErr;
    }
    int childErr = 0;
    ssize_t got;
    while ((got = read(report[0], &childErr, sizeof(childErr))) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof(childErr))) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return childErr != 0 ? childErr : EACCES;
    }
    ReapWhenDone(pid);
    return 0;
}

uintptr_t ExecuteHandle(HANDLE hFile, LPCSTR lpProgramName, LPCSTR lpParameters, LPCSTR lpDirectory) {
    auto* file = qel::ObjectFromHandleAs<qel::FileObject>(hFile);
    if (file == nullptr) return SE_ERR_FNF;
    std::string directory, parameters;
    if (!MapDirectory(lpDirectory, directory)) return SE_ERR_PNF;
    std::string name = lpProgramName != nullptr ? qel::Cp936ToUtf8(lpProgramName) : std::string();
    if (lpParameters != nullptr) parameters = qel::Cp936ToUtf8(lpParameters);
    if (int err = StartFromDescriptor(file->fd(), name, SplitParameters(parameters), directory)) return CodeForErrno(err);
    return kStarted;
}
}  // namespace

QEL_API HINSTANCE qel::ShellExecuteHandleA(HANDLE hFile, LPCSTR lpProgramName, LPCSTR lpParameters,
                                           LPCSTR lpDirectory) {
    try {
        return Result(ExecuteHandle(hFile, lpProgramName, lpParameters, lpDirectory));
    } catch (...) {
        return Result(SE_ERR_OOM);
    }
}

HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                               INT) {
    if (!IsOpenVerb(lpOperation)) return Result(SE_ERR_NOASSOC);
    try {
        return Result(Execute(lpFile, lpParameters, lpDirectory));
    } catch (...) {
        return Result(SE_ERR_OOM);
    }
}
