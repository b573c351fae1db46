// Links and odd files planted where the registry writes: its temporary file, its lock, the
// registry file itself, and the target of an export. Nothing is written through a link that
// the registry did not choose, and a file that is replaced keeps its owner, group and mode.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "registry_fixture.h"
#include "win32/registry.h"
#include "win32/registry_files.h"

namespace {
namespace fs = std::filesystem;
using qeltest::ReadFileBytes;
using qeltest::WriteFileBytes;

const std::string kHeader = "Windows Registry Editor Version 5.00\n\n";

qel::RegistryStatus SetPath(const std::string& path) {
    return qel::ImportRegistryText(kHeader + "[HKEY_CURRENT_USER\\Software\\qelGame\\GamePlaza]\n\"Path\"=\"" + path +
                                       "\"\n",
                                   "set");
}

bool HasPath(const std::string& file, const std::string& path) {
    return ReadFileBytes(file).find("\"Path\"=\"" + path + "\"") != std::string::npos;
}

// The names of everything below dir, sorted, those below a subdirectory as "sub/name".
std::vector<std::string> NamesBelow(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.push_back(entry.path().lexically_relative(dir));
    std::sort(names.begin(), names.end());
    return names;
}

// Everything a pipe's writers put into fd until they close it, or until the watchdog ends.
std::string ReadUntilClosed(int fd) {
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd wait { fd, POLLIN, 0 };
        if (poll(&wait, 1, 100) <= 0) continue;
        char buffer[4096];
        ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got == 0) return text;
        if (got > 0) text.append(buffer, static_cast<size_t>(got));
    }
    ADD_FAILURE() << "the pipe was not closed within 10 s";
    return text;
}

using RegistryLinks = RegistryTest;

// A link at "<file>.tmp" is removed, never written through: the file it leads to stays as it
// was, and one that does not exist is not made.
TEST_F(RegistryLinks, ALinkAtTheTemporaryFileIsRemovedNotFollowed) {
    std::string victim = m_dir / "victim";
    WriteFileBytes(victim, "the user's own file\n");
    chmod(victim.c_str(), 0644);
    for (const std::string& target : {victim, m_dir / "made-elsewhere"}) {
        SCOPED_TRACE(target);
        UseFreshRegistry("registry-" + fs::path(target).filename().string() + ".reg");
        fs::create_symlink(target, m_registry + ".tmp");
        qel::RegistryStatus status = SetPath("/games");
        ASSERT_TRUE(status.ok()) << status.message;
        EXPECT_TRUE(HasPath(m_registry, "/games")) << ReadFileBytes(m_registry);
        EXPECT_FALSE(fs::is_symlink(m_registry)) << "the planted link became the registry file";
        EXPECT_FALSE(fs::exists(fs::symlink_status(m_registry + ".tmp")));
    }
    EXPECT_EQ(ReadFileBytes(victim), "the user's own file\n");
    EXPECT_EQ(fs::status(victim).permissions(), fs::perms(0644));
    EXPECT_FALSE(fs::exists(m_dir / "made-elsewhere"));
}

// A link at "<file>.lock" fails every change with a message naming it; nothing is made or
// changed where it leads.
TEST_F(RegistryLinks, ALinkAtTheLockFileFailsTheChangeNamingIt) {
    ASSERT_TRUE(SetPath("/games").ok());
    std::string before = ReadFileBytes(m_registry);
    std::string victim = m_dir / "victim";
    WriteFileBytes(victim, "the user's own file\n");
    for (const std::string& target : {victim, m_dir / "made-elsewhere"}) {
        SCOPED_TRACE(target);
        fs::remove(m_registry + ".lock");
        fs::create_symlink(target, m_registry + ".lock");
        qel::RegistryStatus status = SetPath("/elsewhere");
        EXPECT_FALSE(status.ok());
        EXPECT_EQ(status.message, m_registry + ".lock: a symbolic link, which the registry does not follow");
        HKEY key = nullptr;
        EXPECT_NE(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(ReadFileBytes(m_registry), before);
    }
    EXPECT_EQ(ReadFileBytes(victim), "the user's own file\n");
    EXPECT_FALSE(fs::exists(m_dir / "made-elsewhere"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_registry + ".tmp")));
}

// A registry file or an export target that is a link stays one; the file it leads to is
// rewritten, with the temporary file and the lock beside that file. A link that leads
// nowhere is an error naming it, and nothing is made.
TEST_F(RegistryLinks, AFileThatIsALinkKeepsItAndItsTargetIsRewritten) {
    fs::create_directory(m_dir / "real");
    std::string real = m_dir / "real/registry.reg";
    WriteFileBytes(real, "");
    fs::create_symlink("real/registry.reg", m_registry);
    ASSERT_TRUE(SetPath("/games").ok());
    EXPECT_TRUE(fs::is_symlink(m_registry));
    EXPECT_EQ(fs::read_symlink(m_registry), "real/registry.reg");
    EXPECT_TRUE(HasPath(real, "/games")) << ReadFileBytes(real);
    EXPECT_TRUE(fs::exists(real + ".lock"));

    std::string exportReal = m_dir / "real/export.reg";
    std::string exportLink = m_dir / "export.reg";
    WriteFileBytes(exportReal, "an older export");
    fs::create_symlink(exportReal, exportLink);
    qel::RegistryStatus status = qel::ExportRegistryFile(exportLink);
    ASSERT_TRUE(status.ok()) << status.message;
    EXPECT_TRUE(fs::is_symlink(exportLink));
    EXPECT_TRUE(HasPath(exportReal, "/games")) << ReadFileBytes(exportReal);

    EXPECT_EQ(NamesBelow(m_dir.path()), (std::vector<std::string> { "export.reg", "real", "real/export.reg",
                                                                    "real/registry.reg", "real/registry.reg.lock",
                                                                    "registry.reg" }));

    UseFreshRegistry("dangling.reg");
    fs::create_symlink("nowhere/registry.reg", m_registry);
    status = SetPath("/games");
    EXPECT_EQ(status.error, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(status.message.rfind(m_registry + ": the link's target: ", 0), 0u) << status.message;
    fs::create_symlink("nowhere/export.reg", m_dir / "dangling-export.reg");
    status = qel::ExportRegistryFile(m_dir / "dangling-export.reg");
    EXPECT_EQ(status.message.rfind(m_dir / "dangling-export.reg: the link's target: ", 0), 0u) << status.message;
    EXPECT_FALSE(fs::exists(m_dir / "nowhere"));
}

// Root changing another user's registry file, or exporting over another user's file, leaves
// it theirs, with its mode.
TEST_F(RegistryLinks, AReplacedFileKeepsItsOwnerGroupAndMode) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make a file another user's";
    ASSERT_TRUE(SetPath("/games").ok());
    std::string exported = m_dir / "export.reg";
    WriteFileBytes(exported, "an older export");
    for (const std::string& file : {m_registry, exported}) {
        ASSERT_EQ(chown(file.c_str(), 4242, 4343), 0);
        ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    }
    ASSERT_TRUE(SetPath("/elsewhere").ok());
    ASSERT_TRUE(qel::ExportRegistryFile(exported).ok());
    for (const std::string& file : {m_registry, exported}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(HasPath(file, "/elsewhere")) << ReadFileBytes(file);
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 4242u);
        EXPECT_EQ(st.st_gid, 4343u);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
}

// An export into an open file of the process as /dev/stdout names it (a pipe, a file open for
// appending) writes into it and leaves it in place; a FIFO by its name is no regular file and
// is refused, so no export waits for a reader.
TEST_F(RegistryLinks, AnExportIntoAnOpenFileWritesIntoItAndAFifoIsRefused) {
    ASSERT_TRUE(SetPath("/games").ok());
    std::string expected;
    ASSERT_TRUE(qel::ExportRegistryText(expected).ok());

    std::string fifo = m_dir / "out.reg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    qel::RegistryStatus status = qel::ExportRegistryFile(fifo);
    EXPECT_EQ(status.error, ERROR_BADDB);
    EXPECT_EQ(status.message, fifo + ": not a regular file");
    EXPECT_TRUE(fs::is_fifo(fifo));

    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    status = qel::ExportRegistryFile("/proc/self/fd/" + std::to_string(pipeEnds[1]));
    close(pipeEnds[1]);
    EXPECT_TRUE(status.ok()) << status.message;
    EXPECT_EQ(ReadUntilClosed(pipeEnds[0]), expected);
    close(pipeEnds[0]);

    std::string log = m_dir / "log";
    WriteFileBytes(log, "an earlier line\n");
    struct stat before {};
    ASSERT_EQ(stat(log.c_str(), &before), 0);
    int appending = open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(appending, 0);
    status = qel::ExportRegistryFile("/dev/fd/" + std::to_string(appending));
    close(appending);
    EXPECT_TRUE(status.ok()) << status.message;
    EXPECT_EQ(ReadFileBytes(log), "an earlier line\n" + expected);
    struct stat after {};
    ASSERT_EQ(stat(log.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the open file was replaced";

    EXPECT_EQ(NamesBelow(m_dir.path()),
              (std::vector<std::string> { "log", "out.reg", "registry.reg", "registry.reg.lock" }));
}
}  // namespace
