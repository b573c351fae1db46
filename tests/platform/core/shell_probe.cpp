// The program that ShellExecuteA starts in its test: it writes what it was given and what it
// inherited to "<its own path>.report" (written whole, then renamed into place), one fact a
// line: pid, whether it leads its own session, the working directory, the descriptors open
// above 2, and its arguments.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    std::string report = "pid " + std::to_string(getpid()) + "\n";
    report += std::string("session_leader ") + (getsid(0) == getpid() ? "yes" : "no") + "\n";
    char cwd[4096] = {};
    if (getcwd(cwd, sizeof(cwd)) != nullptr) report += std::string("cwd ") + cwd + "\n";
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(fds)) {
            if (entry->d_name[0] == '.') continue;
            int fd = std::atoi(entry->d_name);
            if (fd > 2 && fd != dirfd(fds)) report += "fd " + std::to_string(fd) + "\n";
        }
        closedir(fds);
    }
    for (int i = 1; i < argc; ++i) report += std::string("arg ") + argv[i] + "\n";
    std::string path = std::string(argv[0]) + ".report";
    std::string partial = path + ".part";
    FILE* out = std::fopen(partial.c_str(), "w");
    if (out == nullptr) return 1;
    std::fputs(report.c_str(), out);
    std::fclose(out);
    return std::rename(partial.c_str(), path.c_str()) == 0 ? 0 : 1;
}
