// ShellExecuteA runs exactly the named file, in a session of its own, with nothing but the
// standard descriptors, and reaps it; the Win32 result codes for what cannot run.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "support/wait.h"
#include "win32/cp936.h"
#include "win32/files.h"
#include "win32/regular_file.h"
#include "win32/shell.h"

namespace {
namespace fs = std::filesystem;
using qeltest::ReadFileBytes;

using qeltest::WaitUntil;

INT_PTR Open(const std::string& file, const char* parameters = nullptr, const char* directory = nullptr,
             const char* verb = "open") {
    return reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, verb, file.c_str(), parameters, directory, 10));
}

class ShellExecuteTest : public ::testing::Test {
protected:
    // A copy of the probe under this name, with this mode.
    std::string Probe(const std::string& name, fs::perms mode = fs::perms(0755)) {
        std::string path = m_dir / name;
        fs::copy_file(QEL_SHELL_PROBE, path, fs::copy_options::overwrite_existing);
        fs::permissions(path, mode);
        return path;
    }
    // The report of the probe at path, once written.
    std::string Report(const std::string& path) {
        std::string report = path + ".report";
        EXPECT_TRUE(WaitUntil([&] { return fs::exists(report); })) << "no report from " << path;
        return ReadFileBytes(report);
    }
    static pid_t PidOf(const std::string& report) {
        size_t at = report.find("pid ");
        return at == std::string::npos ? 0 : static_cast<pid_t>(std::stol(report.substr(at + 4)));
    }

    qeltest::TempDir m_dir;
};

TEST_F(ShellExecuteTest, AwkwardNamesRunExactlyThatFileAndNothingElse) {
    fs::path previous = fs::current_path();
    fs::current_path(m_dir.path());
    for (std::string name : {"with space", "semi;colon", "$(touch x)", "-leading-dash", "quote\"d 'x'"}) {
        std::string path = Probe(name);
        // The absolute name and, from the current directory, the bare one.
        EXPECT_GT(Open(path), 32) << name;
        std::string report = Report(path);
        EXPECT_EQ(report.find("arg "), std::string::npos) << name << ":\n" << report;
        fs::remove(path + ".report");
        EXPECT_GT(Open(name), 32) << name;
        EXPECT_NE(Report(name).find("pid "), std::string::npos) << name;
    }
    fs::current_path(previous);
    // Nothing was handed to a shell: no command ran.
    EXPECT_FALSE(fs::exists(m_dir.path() / "x"));
    EXPECT_FALSE(fs::exists(m_dir.path() / "colon"));
}

// A script gets its own name as an argument of its interpreter: a bare name beginning with
// "-" must still run the script, not be taken for an option; a relative working directory
// names the same place for the file and for the child.
TEST_F(ShellExecuteTest, ARelativeScriptAndARelativeDirectoryNameTheFilesGiven) {
    fs::path previous = fs::current_path();
    fs::current_path(m_dir.path());
    qeltest::WriteFileBytes(m_dir / "-x.sh", "#!/bin/sh\ntouch ran-by-script\n");
    fs::permissions(m_dir / "-x.sh", fs::perms(0755));
    EXPECT_GT(Open("-x.sh"), 32);
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(m_dir.path() / "ran-by-script"); })) << "the script did not run";

    fs::create_directory(m_dir.path() / "work");
    Probe("work/probe");
    EXPECT_GT(Open("probe", nullptr, "work"), 32);
    std::string report = Report(m_dir / "work/probe");
    fs::current_path(previous);
    EXPECT_NE(report.find("cwd " + (m_dir / "work") + "\n"), std::string::npos) << report;
}

TEST_F(ShellExecuteTest, ChildHasItsOwnSessionOnlyStandardDescriptorsAndIsReaped) {
    int inherited = open(QEL_SHELL_PROBE, O_RDONLY);  // no O_CLOEXEC: would be inherited
    ASSERT_GE(inherited, 3);
    std::string path = Probe("probe");
    ASSERT_GT(Open(path), 32);
    std::string report = Report(path);
    close(inherited);
    EXPECT_NE(report.find("session_leader yes"), std::string::npos) << report;
    EXPECT_EQ(report.find("fd "), std::string::npos) << report;
    pid_t pid = PidOf(report);
    ASSERT_GT(pid, 0);
    // A zombie still answers kill(pid, 0); a reaped child does not.
    EXPECT_TRUE(WaitUntil([&] { return kill(pid, 0) != 0 && errno == ESRCH; })) << "child " << pid << " not reaped";
}

TEST_F(ShellExecuteTest, ParametersFollowTheWin32RulesAndTheDirectoryIsTheChildsCurrentOne) {
    std::string path = Probe("probe");
    fs::create_directory(m_dir.path() / "work dir");
    std::string directory = m_dir / "work dir";
    ASSERT_GT(Open(path, R"(one "two three"  a\"b c\\"d e" "")", directory.c_str()), 32);
    std::string report = Report(path);
    EXPECT_NE(report.find("cwd " + directory + "\n"), std::string::npos) << report;
    EXPECT_NE(report.find("arg one\narg two three\narg a\"b\narg c\\d e\narg \n"), std::string::npos) << report;
}

TEST_F(ShellExecuteTest, AnExeIsMadeRunnableForItsOwnerAndOtherFilesMustBeExecutable) {
    std::string exe = Probe("setup.EXE", fs::perms(0644));
    EXPECT_GT(Open(exe), 32);
    Report(exe);
    EXPECT_NE(fs::status(exe).permissions() & fs::perms::owner_exec, fs::perms::none);

    std::string plain = Probe("tool", fs::perms(0644));
    EXPECT_EQ(Open(plain), 5);
    EXPECT_EQ(fs::status(plain).permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(ShellExecuteTest, WhatCannotRunGivesTheWin32Codes) {
    std::string text = m_dir / "notes";
    qeltest::WriteFileBytes(text, "just text, no interpreter line\n");
    fs::permissions(text, fs::perms(0755));
    std::string probe = Probe("probe");
    fs::create_directory(m_dir.path() / "folder");
    struct Case {
        std::string file;
        const char* verb;
        INT_PTR expected;
    } cases[] = {
        {m_dir / "missing", "open", 2},
        {m_dir / "no-such-dir/probe", "open", 2},
        {text, "open", 11},
        {m_dir / "folder", "open", 5},
        {"", "open", 2},
        {probe, "print", 31},
        {probe, "edit", 31},
        {"Q:\\unmapped\\setup.exe", "open", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(Open(c.file, nullptr, nullptr, c.verb), c.expected) << c.file << " " << c.verb;
    EXPECT_FALSE(fs::exists(probe + ".report"));
}

TEST_F(ShellExecuteTest, Win32PathsAndChineseNamesAreMapped) {
    std::string utf8Name = "\xe5\xae\x89\xe8\xa3\x85.exe";  // "安装.exe"
    std::string path = Probe(utf8Name, fs::perms(0644));
    std::string cp936;
    ASSERT_TRUE(qel::Utf8ToCp936(m_dir.path().string() + "/" + utf8Name, cp936));
    for (char& c : cp936)
        if (c == '/') c = '\\';
    EXPECT_GT(Open(cp936), 32);
    Report(path);
}
// Started from its handle, the program is the file the handle reaches, whatever stands at its
// name by then: a binary and a script (which alone gets its own descriptor, as 3, for its
// interpreter), each made runnable first as any ".exe", with the parameters and directory.
TEST_F(ShellExecuteTest, AHandleStartsTheFileItReachesNotWhatIsAtTheNameNow) {
    std::string impostor = m_dir / "impostor.sh";
    qeltest::WriteFileBytes(impostor, "#!/bin/sh\ntouch '" + (m_dir / "impostor-ran") + "'\n");
    fs::permissions(impostor, fs::perms(0755));
    std::string script = m_dir / "script.exe";
    // Its interpreter reads it as /dev/fd/3: the report's name is written into it.
    qeltest::WriteFileBytes(script, "#!/bin/sh\nr='" + script + ".report'\nls /proc/$$/fd > \"$r.part\"\n"
                                    "echo \"$0 $@\" >> \"$r.part\"\nmv \"$r.part\" \"$r\"\n");
    fs::permissions(script, fs::perms(0644));
    struct Case {
        std::string path;
        bool bScript;
    } cases[] = {{Probe("binary.exe", fs::perms(0644)), false}, {script, true}};
    fs::create_directory(m_dir.path() / "work");
    std::string directory = m_dir / "work";
    for (const Case& c : cases) {
        HANDLE file = qel::OpenRegularFileA(c.path.c_str(), FILE_SHARE_READ);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << c.path;
        fs::copy_file(impostor, c.path + ".new");
        fs::rename(c.path + ".new", c.path);  // the name now holds the impostor
        INT_PTR started = reinterpret_cast<INT_PTR>(qel::ShellExecuteHandleA(file, c.path.c_str(), "one two", directory.c_str()));
        CloseHandle(file);
        ASSERT_GT(started, 32) << c.path;
        std::string report = Report(c.path);
        if (c.bScript) {
            EXPECT_NE(report.find("\n3\n"), std::string::npos) << "the interpreter needs the script's descriptor:\n" << report;
            EXPECT_NE(report.find("/dev/fd/3 one two"), std::string::npos) << report;
        } else {
            EXPECT_EQ(report.find("fd "), std::string::npos) << report;
            EXPECT_NE(report.find("cwd " + directory + "\n"), std::string::npos) << report;
            EXPECT_NE(report.find("arg one\narg two\n"), std::string::npos) << report;
            EXPECT_NE(report.find("session_leader yes"), std::string::npos) << report;
        }
        EXPECT_FALSE(fs::exists(m_dir / "impostor-ran")) << c.path;
    }
}

TEST_F(ShellExecuteTest, AHandleThatReachesNoProgramGivesTheWin32Codes) {
    std::string text = m_dir / "notes.exe";
    qeltest::WriteFileBytes(text, "just text, no interpreter line\n");
    HANDLE file = qel::OpenRegularFileA(text.c_str(), FILE_SHARE_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(qel::ShellExecuteHandleA(file, text.c_str(), nullptr, nullptr)), ERROR_BAD_FORMAT);
    CloseHandle(file);
    EXPECT_EQ(reinterpret_cast<INT_PTR>(qel::ShellExecuteHandleA(INVALID_HANDLE_VALUE, "x", nullptr, nullptr)), SE_ERR_FNF);
}
}  // namespace
