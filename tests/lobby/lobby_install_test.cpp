// `cmake --install` into a temporary prefix: a tiny host builds against the installed header
// through the CMake package config and through the pkg-config file, loads the installed module
// with dlopen and gets its service; the installed lobby finds its module and skin.
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "lobby/lobby_fixture.h"

namespace qeltest {
namespace {

namespace fs = std::filesystem;

// Exits 2 on a wrong argument count and 1 when loading, lookup, the interface check or dlclose
// fails. The service is released before dlclose because its code lives in the module. The raw
// literal has no delimiter, so its text must not contain a closing parenthesis directly followed
// by a double quote.
const char* const kTinyHost = R"(// A lobby in a few lines: the module through dlopen, the service through the factory.
#include <dlfcn.h>
#include <cstdio>
#include "interface/IDownLoadService.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!module) { std::printf("dlopen: %s\n", dlerror()); return 1; }
    auto create = reinterpret_cast<PFN_CreateDownLoadServiceQel>(dlsym(module, "CreateDownLoadServiceQel"));
    if (!create) return 1;
    auto* service = static_cast<IDownLoadService*>(create(IID_IDownLoadService, VER_IDownLoadService));
    if (!service || service->QueryInterface(IID_IUnknownEx, VER_IUnknownEx) != service) return 1;
    int count = service->GetDownLoadMissionCount();
    bool released = service->Release();
    std::printf("service %d %s\n", count, released ? "released" : "kept");
    return dlclose(module) == 0 ? 0 : 1;
}
)";

// Links only the header target and the dl library, so the module itself comes in through dlopen.
// The module's path is written while configuring, without a newline, and the test uses the file's
// bytes as the path unchanged.
const char* const kTinyProject = R"(cmake_minimum_required(VERSION 3.25)
project(tinyhost CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(qelTransfers 1.3 REQUIRED)
add_executable(tinyhost host.cpp)
target_link_libraries(tinyhost PRIVATE qelTransfers::qelTransfersHeaders ${CMAKE_DL_LIBS})
file(WRITE ${CMAKE_BINARY_DIR}/module.txt "${qelTransfers_MODULE}")
)";

// Splits at whitespace and knows nothing of quoting: "-Ia -lb\n" gives "-Ia" and "-lb", while a
// quoted path with a space would be split in two.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

class LobbyInstall : public LobbyTest {
protected:
    // The base SetUp comes first because it fills in the paths that Environment and the download
    // test use. A fatal failure here makes GoogleTest skip the test body.
    void SetUp() override {
        LobbyTest::SetUp();
        m_prefix = m_dir / "prefix";
        // cmake --install only copies from the build tree and builds nothing, so the tree has to
        // be built beforehand. Each test gets a fresh prefix in its own temporary directory.
        ChildResult install = RunChild({QEL_CMAKE, "--install", QEL_BUILD_DIR, "--prefix", m_prefix}, {}, "", 120000);
        ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
        fs::create_directories(m_dir / "host");
        WriteFileBytes(m_dir / "host/host.cpp", kTinyHost);
        WriteFileBytes(m_dir / "host/CMakeLists.txt", kTinyProject);
    }
    std::string m_prefix;
};

TEST_F(LobbyInstall, TinyHostThroughThePackageConfig) {
    std::string build = m_dir / "host-build";
    // The QEL_ macros must expand to string literals, since they are pasted onto the neighbouring
    // literals.
    ChildResult configure = RunChild({QEL_CMAKE, "-S", m_dir / "host", "-B", build, "-DCMAKE_PREFIX_PATH=" + m_prefix,
                                      "-DCMAKE_CXX_COMPILER=" QEL_CXX_COMPILER, "-DCMAKE_CXX_FLAGS=" QEL_CXX_FLAGS,
                                      "-DCMAKE_EXE_LINKER_FLAGS=" QEL_EXE_LINKER_FLAGS},
                                     {}, "", 120000);
    ASSERT_EQ(configure.exitCode, 0) << configure.out << configure.err;
    ChildResult made = RunChild({QEL_CMAKE, "--build", build}, {}, "", 120000);
    ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
    std::string module = ReadFileBytes(build + "/module.txt");
    // canonical resolves symbolic links, so the two paths match whether they name a link or its
    // target. It throws if either does not exist.
    EXPECT_EQ(fs::canonical(module), fs::canonical(m_prefix + "/lib/libqelTransfers.so"));
    // Started in / with an empty LD_LIBRARY_PATH, so neither a relative path nor the caller's
    // library path can help the host find the module.
    ChildResult run = RunChild({build + "/tinyhost", module}, {"LD_LIBRARY_PATH="}, "/");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "service 0 released\n");
}

TEST_F(LobbyInstall, TinyHostThroughPkgConfig) {
    std::vector<std::string> env{"PKG_CONFIG_PATH=" + m_prefix + "/lib/pkgconfig"};
    ChildResult flags = RunChild({"pkg-config", "--cflags", "--libs", "qelTransfers"}, env);
    ASSERT_EQ(flags.exitCode, 0) << flags.err;
    ChildResult module = RunChild({"pkg-config", "--variable=module", "qelTransfers"}, env);
    ASSERT_EQ(module.exitCode, 0) << module.err;
    // Taking the first word drops the newline that pkg-config prints; at throws if the output was
    // blank.
    std::string modulePath = Words(module.out).at(0);
    EXPECT_EQ(fs::canonical(modulePath), fs::canonical(m_prefix + "/lib/libqelTransfers.so"));

    std::vector<std::string> compile{QEL_CXX_COMPILER, "-std=c++20", m_dir / "host/host.cpp", "-o", m_dir / "tinyhost"};
    for (const std::string& word : Words(QEL_CXX_FLAGS " " QEL_EXE_LINKER_FLAGS)) compile.push_back(word);
    // The pkg-config words go after host.cpp because a linker may resolve libraries from left to
    // right, after the objects that need them.
    for (const std::string& word : Words(flags.out)) compile.push_back(word);
    ChildResult made = RunChild(compile, {}, "", 120000);
    ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
    ChildResult run = RunChild({m_dir / "tinyhost", modulePath}, {"LD_LIBRARY_PATH="}, "/");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "service 0 released\n");
}

TEST_F(LobbyInstall, InstalledLobbyFindsItsModuleAndSkin) {
    // The installed copy, not LOBBY_PROGRAM, and started in / so that nothing is found relative to
    // the build tree or the test's directory.
    std::string lobby = m_prefix + "/bin/lobby";
    ChildResult version = RunChild({lobby, "--version"}, Environment(), "/");
    EXPECT_EQ(version.exitCode, 0) << version.err;
    EXPECT_NE(version.out.find("qelTransfers.dll"), std::string::npos);

    HttpReply stalled = HttpReply::Generated(1 << 20);
    // The server stops after 8192 of 1048576 bytes, so the transfer is still open when the
    // one-second timeout ends it with exit code 3.
    stalled.stallAfter = 8192;
    m_server.Serve("/game.zip", stalled);
    std::string shot = m_dir / "installed.png";
    ChildResult run = RunChild({lobby, "download", m_server.Url("/game.zip"), "--package", "game.zip", "--save", m_save,
                                "--timeout", "1", "--screenshot", shot},
                               Environment(), "/", 60000);
    EXPECT_EQ(run.out, "timeout\n") << run.err;
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_GT(fs::file_size(shot), 0u) << "the window was not made";
    EXPECT_TRUE(Entries(m_save).empty());
}

}  // namespace
}  // namespace qeltest
