/*
 * Prepares faults for child programs and inspects the files they leave. Start turns a Faults value
 * into a command line for the launcher, which sets the faults up in its own process and then runs
 * the program in its place. MakeUnwritable may only record its directory in that value, so it has
 * to run before Start receives it. Other functions look at a directory from outside, by file name
 * or, while a child is still writing, through its descriptors in /proc.
 */
#include "faults/fault_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace qeltest {

std::map<std::string, std::string> EntriesForAKill(const std::vector<std::string>& names, const std::string& prefix) {
    std::vector<std::string> all = names;
    // The given names count towards the total: with 8 threads the target is 24, so four names are
    // followed by part00.pak to part19.pak.
    for (int n = 0; static_cast<int>(all.size()) < 3 * kFaultInstallThreads; ++n) {
        char part[32];
        std::snprintf(part, sizeof(part), "part%02d.pak", n);
        all.push_back(prefix + part);
    }
    std::map<std::string, std::string> entries;
    for (const std::string& name : all) {
        std::string& bytes = entries[name];
        bytes.assign(8u << 20, '\0');
        // Overwrites leading zeros instead of inserting, so the size stays 8 MiB while differently
        // named entries differ in content.
        bytes.replace(0, name.size(), name);
    }
    return entries;
}
namespace fs = std::filesystem;

namespace {
bool IsExtractionTemporary(const std::string& name) {
    return name.rfind("~qel", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
}
}  // namespace

std::unique_ptr<FaultProcess> FaultTest::Start(const std::string& program, const std::vector<std::string>& args,
                                               const Faults& faults) {
    std::vector<std::string> argv { QEL_FAULT_LAUNCH_PROGRAM };
    // Zero is a real limit; only a negative value means none.
    if (faults.fileSizeLimit >= 0) {
        argv.push_back("--fsize");
        argv.push_back(std::to_string(faults.fileSizeLimit));
    }
    for (const std::string& dir : faults.readOnlyDirs) {
        argv.push_back("--read-only");
        argv.push_back(dir);
    }
    if (faults.honourPermissions) argv.push_back("--honour-permissions");
    if (faults.noUnnamedFiles) argv.push_back("--no-unnamed-files");
    // Ends the launcher's own options, so that a program argument such as "--timeout" is passed on
    // and not parsed there.
    argv.push_back("--");
    argv.push_back(program);
    argv.insert(argv.end(), args.begin(), args.end());
    std::string stem = m_dir / ("child" + std::to_string(++m_nChildren));
    std::vector<std::string> environment = faults.environment;
    const std::string threads = "QEL_INSTALL_THREADS=";
    // An entry from the test wins over the default. The prefix includes "=", so a longer variable
    // name does not count as a match.
    if (std::none_of(environment.begin(), environment.end(), [&](const std::string& entry) { return entry.rfind(threads, 0) == 0; }))
        environment.push_back(threads + std::to_string(kFaultInstallThreads));
    auto child = std::make_unique<FaultProcess>(argv, environment, stem);
    EXPECT_TRUE(child->Started()) << "cannot start " << program;
    return child;
}

void FaultTest::MakeUnwritable(const std::string& dir, Faults& faults) {
    if (geteuid() == 0) {
        faults.readOnlyDirs.push_back(dir);
        return;
    }
    // Mode 0555 keeps read and search permission, so the walk can still descend into a directory
    // it has just changed.
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_directory()) chmod(entry.path().c_str(), 0555);
    chmod(dir.c_str(), 0555);
}

std::vector<std::string> FilesBelow(const std::string& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    // A missing directory gives an empty list instead of an exception.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!it->is_directory()) files.push_back(fs::relative(it->path(), dir).string());
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> TemporaryFilesBelow(const std::string& dir) {
    std::vector<std::string> temporary;
    for (const std::string& file : FilesBelow(dir)) {
        std::string name = fs::path(file).filename().string();
        bool download = name.size() > 4 && name.compare(name.size() - 4, 4, ".DTM") == 0;
        bool extraction = IsExtractionTemporary(name);
        if (download || extraction) temporary.push_back(file);
    }
    return temporary;
}

namespace {
// The file that the descriptor entry of /proc leads to, when it lies below dir and holds more
// than minBytes and no target's name.
bool WrittenAside(const fs::path& descriptor, const std::string& dir, unsigned long long minBytes) {
    std::error_code ec;
    fs::path target = fs::read_symlink(descriptor, ec);
    struct stat st;
    // The slash keeps a sibling such as "games2" from matching "games". The stat goes through the
    // descriptor entry because the link text of a deleted file is no usable path.
    if (ec || target.string().rfind(dir + "/", 0) != 0 || ::stat(descriptor.c_str(), &st) != 0) return false;
    bool aside = st.st_nlink == 0 || IsExtractionTemporary(target.filename().string());
    return S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > minBytes && aside;
}
}  // namespace

// A file without a name shows in /proc as "DIR/#INODE (deleted)" with no links; one under a
// temporary name as that name.
bool WritesAFileAside(pid_t pid, const std::string& dir, unsigned long long minBytes) {
    std::error_code ec;
    // If the process has gone, the listing fails and the answer is false, so a caller can poll
    // this.
    for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec);
         !ec && it != fs::directory_iterator(); it.increment(ec))
        if (WrittenAside(it->path(), dir, minBytes)) return true;
    return false;
}

bool OffersUnnamedFiles(const std::string& dir) {
    // The file vanishes when its descriptor is closed, so the check leaves nothing in dir.
    int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

void FaultTest::Write(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    WriteFileBytes(path, bytes);
}
}  // namespace qeltest
