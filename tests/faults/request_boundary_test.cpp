// The request record at its boundaries, through the service as a lobby hands it over: every
// text field without its terminator is refused before anything starts; every field at its
// longest is admitted whole; a save path and file name one character too long for the
// temporary name fail the transfer without any file being made under a cut name.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "interface/IDownLoadService.h"
#include "mission/MissionRegistry.h"
#include "service/ModuleEntry.h"
#include "support/message_pump.h"
#include "support/tasks.h"
#include "support/temp_dir.h"
#include "support/http_server.h"
#include "win32/windows.h"

namespace {
using qeltest::HttpReply;
namespace fs = std::filesystem;

constexpr int kWaitMs = 10000;

enum class Field { Title, PackageFile, SavePath, Url };

struct BoundaryCase {
    const char* name;
    Field field;
    size_t length;  // the field's text length; its width means no terminator
    bool admitted;
};

class RequestBoundary : public ::testing::TestWithParam<BoundaryCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(IsModuleRegistered());
        m_previous = fs::current_path();
        fs::current_path(m_dir.path());
        m_service = static_cast<IDownLoadService*>(CreateDownLoadServiceQel(IID_IDownLoadService, VER_IDownLoadService));
        ASSERT_NE(m_service, nullptr);
    }
    void TearDown() override {
        if (m_service != nullptr) m_service->Release();
        EndAllMissions();
        m_server.ReleaseStalls();
        fs::current_path(m_previous);
    }

    // A sound record for the path of the server, saved below the test directory.
    tagDownLoadRequest Request(const std::string& path) {
        tagDownLoadRequest request {};
        std::strcpy(request.szTitle, "Game");
        std::strcpy(request.szPackageFile, "pkg.zip");
        std::strcpy(request.szSavePath, m_save.c_str());
        std::strcpy(request.szDownLoadUrl, m_server.Url(path).c_str());
        request.wKindID = 7;
        return request;
    }
    // Fills the field with a text of that length; a length equal to its width leaves no
    // terminator. The URL and the names keep their meaning: a longer path, longer names.
    void Fill(tagDownLoadRequest& request, Field field, size_t length, std::string& path) {
        auto fill = [length](char* text, size_t width, std::string value) {
            value.resize(length, 'x');
            std::memcpy(text, value.data(), std::min(value.size(), width));
            if (length < width) text[length] = 0;
        };
        switch (field) {
        case Field::Title: return fill(request.szTitle, sizeof(request.szTitle), "");
        case Field::PackageFile: return fill(request.szPackageFile, sizeof(request.szPackageFile), "");
        case Field::SavePath: return fill(request.szSavePath, sizeof(request.szSavePath), m_save + "/");
        case Field::Url:
            path = "/" + std::string(length - m_server.Url("/").size(), 'u');
            return fill(request.szDownLoadUrl, sizeof(request.szDownLoadUrl), m_server.Url(path));
        }
    }
    bool WindowMade() {
        bool made = false;
        EnumThreadWindows(
            GetCurrentThreadId(), [](HWND, LPARAM madeOut) -> BOOL { return *reinterpret_cast<bool*>(madeOut) = true, FALSE; },
            reinterpret_cast<LPARAM>(&made));
        return made;
    }

    qeltest::TempDir m_dir;
    std::string m_save { m_dir / "save" };
    fs::path m_previous;
    qeltest::HttpServer m_server;
    IDownLoadService* m_service { nullptr };
};

TEST_P(RequestBoundary, TextFieldsAtAndPastTheirWidth) {
    const BoundaryCase& row = GetParam();
    std::string path = "/pkg";
    HttpReply stalled = HttpReply::Generated(1 << 20);
    stalled.stallAfter = 8192;
    tagDownLoadRequest request = Request(path);
    Fill(request, row.field, row.length, path);
    m_server.Serve(path, stalled);
    m_service->AddDownLoadRequest(1, &request);
    if (row.admitted) {
        EXPECT_TRUE(WindowMade());
        EXPECT_TRUE(qeltest::PumpUntil([&] { return m_server.Requests(path) == 1; }, qeltest::Milliseconds(kWaitMs)))
            << "the admitted request never reached the server";
    } else {
        qeltest::PumpFor(qeltest::Milliseconds(400));
        EXPECT_FALSE(WindowMade()) << "a record without a terminator was admitted";
        EXPECT_EQ(m_server.Requests(path), 0);
        EXPECT_FALSE(fs::exists(m_save)) << "the refused request made its save directory";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RequestBoundary,
    ::testing::Values(BoundaryCase { "TitleAtItsLongest", Field::Title, 127, true },
                      BoundaryCase { "TitleUnterminated", Field::Title, 128, false },
                      BoundaryCase { "PackageFileUnterminated", Field::PackageFile, 260, false },
                      BoundaryCase { "SavePathUnterminated", Field::SavePath, 260, false },
                      BoundaryCase { "UrlAtItsLongest", Field::Url, 259, true },
                      BoundaryCase { "UrlUnterminated", Field::Url, 260, false }),
    [](const ::testing::TestParamInfo<BoundaryCase>& info) { return std::string(info.param.name); });

// The temporary name is the longest: save path, separator, file name and ".DTM" in 259
// characters is admitted and stored under its whole name; one more character fails the
// transfer, and no file appears under a cut name (which could be the target's).
class CombinedPathBoundary : public RequestBoundary {};

TEST_F(CombinedPathBoundary, TheTemporaryNameFitsOrTheTransferFailsWithoutAFile) {
    fs::create_directories(m_save);
    for (size_t length : { 259u, 260u }) {
        SCOPED_TRACE(length);
        std::string path = "/pkg" + std::to_string(length);
        m_server.Serve(path, HttpReply::Generated(20000));
        tagDownLoadRequest request = Request(path);
        std::string file(length - m_save.size() - 1 - 4, 'f');
        std::strcpy(request.szPackageFile, file.c_str());
        int threadsBefore = qeltest::SteadyThreadCount();
        m_service->AddDownLoadRequest(1, &request);
        ASSERT_TRUE(qeltest::PumpUntil([&] { return m_server.Requests(path) == 1; }, qeltest::Milliseconds(kWaitMs)));
        if (length == 259) {
            EXPECT_TRUE(qeltest::PumpUntil([&] { return fs::exists(m_save + "/" + file); }, qeltest::Milliseconds(kWaitMs)));
            EXPECT_TRUE(qeltest::FileHoldsPattern(m_save + "/" + file, 20000));
        } else {
            EXPECT_TRUE(qeltest::PumpUntil([&] { return qeltest::ThreadCount() <= threadsBefore; }, qeltest::Milliseconds(kWaitMs)))
                << "the worker did not end";
            EXPECT_TRUE(fs::is_empty(m_save)) << "a file was made under a cut name";
        }
        m_service->Release();
        EndAllMissions();
        m_service = static_cast<IDownLoadService*>(CreateDownLoadServiceQel(IID_IDownLoadService, VER_IDownLoadService));
        for (const auto& entry : fs::directory_iterator(m_save)) fs::remove(entry.path());
    }
}
}  // namespace
