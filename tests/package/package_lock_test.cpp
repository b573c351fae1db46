// The install directory's lock: a file of the user's own outside the directory, so that a
// lock anybody can take on the directory itself holds no installation, and nothing appears in
// the directory that the package did not hold.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>

#include "package_fixture.h"
#include "win32/base_directory.h"
#include "win32/user_lock_directory.h"

namespace fs = std::filesystem;

namespace qeltest {
namespace {
constexpr auto kWatchdog = std::chrono::seconds(10);
// Serves the child as both its user and its group id.
constexpr uid_t kOtherUser = 65534;

// Gives each test an empty base directory and a private runtime directory, both under m_root. The
// lock's path is worked out from the environment, so the variables are pointed there before
// anything is locked.
class PackageLockTest : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        m_runtime = m_root / "runtime";
        fs::create_directories(m_runtime);
        // The umask decides what mode create_directories leaves, so 0700 is set explicitly.
        chmod(m_runtime.c_str(), 0700);
        fs::create_directories(m_base);
        SetVariable("XDG_RUNTIME_DIR", m_runtime.string());
        SetVariable("QEL_REGISTRY", (m_root / "config" / "registry.reg").string());
    }
    void TearDown() override {
        for (const auto& [name, value] : m_saved) value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
        PackageTest::TearDown();
    }
    // An empty value unsets the variable, and one that was not set is recorded as empty, since a
    // null pointer cannot become a std::string.
    void SetVariable(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old ? old : "");
        if (value.empty()) unsetenv(name.c_str());
        else setenv(name.c_str(), value.c_str(), 1);
    }
    // The base directory must exist, as it is opened first. The path is worked out anew at each
    // call, so a test that changes the environment has to ask again.
    std::string LockPath() const {
        qel::BaseDirectory directory;
        EXPECT_TRUE(directory.Open(m_base.c_str()));
        return directory.LockFilePath(qel::UserLockDirectory());
    }
    // Takes the lock through a package of one entry and extracts nothing, so the base directory
    // stays empty. BadArguments here also stands for a package that did not open.
    EPackageResult LockBase() {
        HPACKAGE package = Open(Archive({FileEntry("a.txt", "a")}));
        if (package == nullptr) return EPackageResult::BadArguments;
        EPackageResult rc = LockPackageBaseDir(package);
        ClosePackage(package);
        return rc;
    }

    fs::path m_runtime;
    std::vector<std::pair<std::string, std::string>> m_saved;
};

TEST_F(PackageLockTest, TheLockIsAPrivateRegularFileOutsideTheDirectory) {
    std::string lock = LockPath();
    EXPECT_EQ(fs::path(lock).parent_path(), m_runtime);
    const fs::path elsewhere = m_root / "elsewhere";
    struct Planted {
        const char* what;
        std::function<void()> plant;
    };
    const Planted planted[] = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); }},
        {"a link", [&] { fs::create_symlink(elsewhere, lock); }},
        {"a file others may open", [&] { Write(lock, ""); chmod(lock.c_str(), 0644); }},
    };
    // Each plant needs the path free: mkfifo and create_symlink fail on an existing name, hence
    // the remove at the end of every round. For the link, that removes the link itself and not its
    // target.
    for (const Planted& p : planted) {
        p.plant();
        EXPECT_EQ(LockBase(), EPackageResult::FileFailed) << p.what;
        // The link's target does not exist beforehand, so creating the lock file through the link
        // would make it appear.
        EXPECT_FALSE(fs::exists(elsewhere)) << p.what;
        fs::remove(lock);
    }
    EXPECT_EQ(LockBase(), EPackageResult::Ok);
    struct stat st {};
    ASSERT_EQ(lstat(lock.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // The mask drops the file type but keeps the set-id and sticky bits, so none of those may be
    // set either.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_TRUE(fs::is_empty(m_base));

    // Without a private runtime directory the lock lies beside the registry file.
    SetVariable("XDG_RUNTIME_DIR", "");
    EXPECT_EQ(fs::path(LockPath()).parent_path(), m_root / "config");
    EXPECT_EQ(LockBase(), EPackageResult::Ok);
    EXPECT_TRUE(fs::is_empty(m_base));
}

// Another user who may read the directory takes a flock on it and tries the lock file; the
// installation goes ahead all the same.
TEST_F(PackageLockTest, AnotherUsersLockOnTheDirectoryHoldsNoInstallation) {
    if (geteuid() != 0) GTEST_SKIP() << "acting as another user needs root, to drop to uid 65534 in a child";
    // The child has to pass through m_root and open m_base for reading once it is no longer root.
    chmod(m_root.c_str(), 0755);
    chmod(m_base.c_str(), 0755);
    ASSERT_EQ(LockBase(), EPackageResult::Ok);  // the lock file exists from here on
    std::string lock = LockPath();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The order matters: after setuid the process may no longer change its groups.
        if (setgroups(0, nullptr) != 0 || setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) _exit(1);
        int directory = open(m_base.c_str(), O_RDONLY | O_DIRECTORY);
        if (directory < 0 || flock(directory, LOCK_EX) != 0) _exit(2);
        // 'y' means that the lock file could not be opened, which is what the parent expects.
        char held = open(lock.c_str(), O_RDONLY | O_NONBLOCK) < 0 ? 'y' : 'n';
        if (write(ready[1], &held, 1) != 1) _exit(3);
        // The flock lasts as long as the child holds its descriptor, so the child stays until it
        // is killed.
        pause();
        _exit(0);
    }
    // With the parent's write end closed, a child that exits early shows as end of file: poll
    // returns at once, read gives 0, and told stays false.
    close(ready[1]);
    pollfd waiting {ready[0], POLLIN, 0};
    char held = 0;
    bool told = poll(&waiting, 1, 10000) == 1 && read(ready[0], &held, 1) == 1;
    close(ready[0]);
    if (told) {
        EXPECT_EQ(held, 'y') << "the other user opened the lock file";
        // On a thread of its own, so that an installation that waits is reported and does not hang
        // the test.
        auto locking = std::async(std::launch::async, [this] { return LockBase(); });
        bool ended = locking.wait_for(kWatchdog) == std::future_status::ready;
        EXPECT_TRUE(ended) << "the installation waited for another user's lock on the directory";
        // Killing the child before get() releases its flock; an installation blocked on it could
        // then finish, and get() would return.
        kill(child, SIGKILL);
        EXPECT_EQ(locking.get(), EPackageResult::Ok);
    } else {
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Checked only after waitpid, so the child is reaped either way. Exit codes 1 to 3 name the
    // step that failed: dropping root, locking the directory, or reporting.
    ASSERT_TRUE(told) << "the other user's child did not take its lock (exit " << WEXITSTATUS(status) << ")";
}
}  // namespace
}  // namespace qeltest
