// qel-write-floor PACKAGE DIR [THREADS [inplace]]: the floor for extracting a package onto the
// disk DIR lies on. The package's central directory gives the tree (each entry's name and
// size); its files are then written from memory on THREADS threads (default 1), with the steps
// the extraction takes to keep its targets whole: the parent reached with one confined openat2
// (the directories made first, in the archive's order), each file made without a name
// (O_TMPFILE), written in 1 MiB pieces, stamped on its descriptor and linked at its target's
// name (the descriptor itself, or through /proc/self/fd where the kernel refuses that); a
// target that is there already gets the file linked beside it and renamed over it. A thread
// takes a run of consecutive entries of one directory at a time (up to 16 MiB), so that the
// threads rarely share a directory. "inplace" writes each file under its own name at once. Nothing is read, inflated or checked: what is left is the file
// system's own work. Prints the seconds taken and the bytes written.
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {
constexpr size_t kPiece = 1024 * 1024;
constexpr unsigned long long kMaxRunBytes = 16ull << 20;

struct File {
    std::string directory;  // "" for the base, else ending without a separator
    std::string leaf;
    unsigned long long size { 0 };
};

struct Run {
    size_t first { 0 };
    size_t count { 0 };
};

bool ListFiles(const char* path, std::vector<File>& files, std::vector<std::string>& directories) {
    unzFile archive = unzOpen64(path);
    if (archive == nullptr) return false;
    for (int rc = unzGoToFirstFile(archive); rc == UNZ_OK; rc = unzGoToNextFile(archive)) {
        unz_file_info64 info {};
        char name[1024] {};
        if (unzGetCurrentFileInfo64(archive, &info, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
        std::string whole = name;
        size_t slash = whole.rfind('/');
        if (slash == whole.size() - 1) continue;  // a directory entry: made with the others
        File file;
        file.directory = slash == std::string::npos ? std::string() : whole.substr(0, slash);
        file.leaf = whole.substr(slash == std::string::npos ? 0 : slash + 1);
        file.size = info.uncompressed_size;
        if (!file.directory.empty() && (directories.empty() || directories.back() != file.directory))
            directories.push_back(file.directory);
        files.push_back(std::move(file));
    }
    unzClose(archive);
    return true;
}

int OpenBeneath(int base, const std::string& path) {
    if (path.empty()) return ::fcntl(base, F_DUPFD_CLOEXEC, 0);
    open_how how {};
    how.flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(::syscall(SYS_openat2, base, path.c_str(), &how, sizeof(how)));
}

// Every directory of the tree, each component made once, in the order the archive names them.
bool MakeDirectories(int base, const std::vector<std::string>& directories) {
    for (const std::string& directory : directories) {
        for (size_t end = directory.find('/'); ; end = directory.find('/', end + 1)) {
            std::string part = directory.substr(0, end);
            if (::mkdirat(base, part.c_str(), 0777) != 0 && errno != EEXIST) return false;
            if (end == std::string::npos) break;
        }
    }
    return true;
}

// Links the descriptor at the name: directly (AT_EMPTY_PATH), or through /proc/self/fd where
// the kernel refuses that, as the extraction does.
int LinkAt(int fd, int directory, const std::string& name) {
    static std::atomic<bool> directRefused { false };
    if (!directRefused) {
        int rc = ::linkat(fd, "", directory, name.c_str(), AT_EMPTY_PATH);
        if (rc == 0 || errno != ENOENT) return rc;
        directRefused = true;
    }
    char path[32];
    std::snprintf(path, sizeof(path), "/proc/self/fd/%d", fd);
    return ::linkat(AT_FDCWD, path, directory, name.c_str(), AT_SYMLINK_FOLLOW);
}

// The file, written and stamped, at its name: linked there when the name is free, else linked
// beside it and renamed over it.
bool LinkIntoPlace(int fd, int directory, const File& file, unsigned long long serial) {
    if (LinkAt(fd, directory, file.leaf) == 0) return true;
    if (errno != EEXIST) return false;
    std::string aside = ".floor" + std::to_string(serial);
    if (LinkAt(fd, directory, aside) != 0) return false;
    return ::renameat(directory, aside.c_str(), directory, file.leaf.c_str()) == 0;
}

bool WriteFile(int base, const File& file, const unsigned char* data, bool inPlace, unsigned long long serial) {
    int directory = OpenBeneath(base, file.directory);
    if (directory < 0) return false;
    int fd = inPlace ? ::openat(directory, file.leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666)
                     : ::openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    bool ok = fd >= 0;
    for (unsigned long long done = 0; ok && done < file.size;) {
        size_t piece = static_cast<size_t>(std::min<unsigned long long>(kPiece, file.size - done));
        ssize_t wrote = ::write(fd, data, piece);
        ok = wrote > 0;
        done += ok ? static_cast<unsigned long long>(wrote) : 0;
    }
    struct timespec times[2] {};
    times[0].tv_sec = times[1].tv_sec = 1704067200;  // 2024-01-01, the packages' time
    ok = ok && ::futimens(fd, times) == 0;
    ok = ok && (inPlace || LinkIntoPlace(fd, directory, file, serial));
    if (fd >= 0) ::close(fd);
    ::close(directory);
    return ok;
}

// Runs of consecutive files of one directory, of at most kMaxRunBytes unless one file is larger.
std::vector<Run> RunsOf(const std::vector<File>& files) {
    std::vector<Run> runs;
    unsigned long long bytes = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        if (runs.empty() || bytes + files[i].size > kMaxRunBytes || files[runs.back().first].directory != files[i].directory) {
            runs.push_back(Run { i, 0 });
            bytes = 0;
        }
        ++runs.back().count;
        bytes += files[i].size;
    }
    return runs;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 5) {
        std::fprintf(stderr, "usage: qel-write-floor PACKAGE DIR [THREADS [inplace]]\n");
        return 2;
    }
    int threads = argc >= 4 ? std::atoi(argv[3]) : 1;
    bool inPlace = argc == 5 && std::strcmp(argv[4], "inplace") == 0;
    if (threads < 1 || threads > 64) return 2;
    auto start = std::chrono::steady_clock::now();
    std::vector<File> files;
    std::vector<std::string> directories;
    if (!ListFiles(argv[1], files, directories)) return 2;
    ::mkdir(argv[2], 0777);
    int base = ::open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (base < 0 || !MakeDirectories(base, directories)) return 1;
    std::vector<unsigned char> data(kPiece);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<unsigned char>((i * 2654435761u) >> 13);
    std::vector<Run> runs = RunsOf(files);
    std::atomic<size_t> nextRun { 0 };
    std::atomic<bool> failed { false };
    std::atomic<unsigned long long> written { 0 };
    auto work = [&] {
        for (size_t r = nextRun++; r < runs.size(); r = nextRun++) {
            for (size_t i = runs[r].first; i < runs[r].first + runs[r].count; ++i) {
                if (!WriteFile(base, files[i], data.data(), inPlace, i)) failed = true;
                written += files[i].size;
            }
        }
    };
    std::vector<std::thread> pool;
    for (int n = 1; n < threads; ++n) pool.emplace_back(work);
    work();
    for (std::thread& thread : pool) thread.join();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f %llu\n", seconds, written.load());
    return failed ? 1 : 0;
}
