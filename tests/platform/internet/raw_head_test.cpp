// Heads that libcurl reads otherwise than the framework: the status and the length a CHttpFile
// reports come from the platform's own head parser, which keeps them strict, while libcurl
// still frames the body. Each case is served byte for byte from 127.0.0.1.
#include "afx/internet.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <thread>

#include "win32/errors.h"

namespace {
// Answers one request on a port of 127.0.0.1 with the given bytes, then closes. Gives up when no
// client comes within two seconds, so that a failed open cannot hang the test.
class RawReplyServer {
public:
    explicit RawReplyServer(std::string reply) : m_reply(std::move(reply)) {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(m_listener, 1) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            ADD_FAILURE() << "no listening socket on 127.0.0.1";
        }
        m_nPort = ntohs(address.sin_port);
        m_thread = std::thread([this] { AnswerOne(); });
    }
    ~RawReplyServer() {
        m_thread.join();
        close(m_listener);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_nPort) + "/file"; }

private:
    void AnswerOne() {
        pollfd waiting { m_listener, POLLIN, 0 };
        if (poll(&waiting, 1, 2000) != 1) return;
        int client = accept(m_listener, nullptr, nullptr);
        if (client < 0) return;
        std::string request;
        char block[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t got = read(client, block, sizeof(block));
            if (got <= 0) break;
            request.append(block, static_cast<size_t>(got));
        }
        for (size_t sent = 0; sent < m_reply.size();) {
            ssize_t put = write(client, m_reply.data() + sent, m_reply.size() - sent);
            if (put <= 0) break;
            sent += static_cast<size_t>(put);
        }
        close(client);
    }

    std::string m_reply;
    int m_listener { -1 };
    int m_nPort { 0 };
    std::thread m_thread;
};

struct FileCloser {
    void operator()(CHttpFile* file) const { delete file; }
};

TEST(RawResponseHead, StatusAndLengthAreTheFrameworksStrictReadingNotLibcurls) {
    const struct {
        const char* what;
        std::string reply;
        DWORD status;
        bool hasLength;
    } cases[] = {
        // libcurl takes the digits before the rubbish: 12.
        {"a length with rubbish after it", "HTTP/1.1 200 OK\r\nContent-Length: 12abc\r\n\r\n0123456789ab", 200, false},
        // libcurl takes a signed number: 5.
        {"a signed length", "HTTP/1.1 200 OK\r\nContent-Length: +5\r\n\r\n01234", 200, false},
        // libcurl takes the first of a list: 5.
        {"a list of lengths", "HTTP/1.1 200 OK\r\nContent-Length: 5, 5\r\n\r\n01234", 200, false},
        // libcurl reports 200 for a status line it cannot read.
        {"a lower-case status line", "http/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nabc", 404, true},
    };
    for (const auto& c : cases) {
        RawReplyServer server(c.reply);
        CInternetSession session;
        std::unique_ptr<CHttpFile, FileCloser> file(session.OpenURL(server.Url().c_str()));
        ASSERT_NE(file, nullptr) << c.what;
        DWORD status = 0;
        EXPECT_TRUE(file->QueryInfoStatusCode(status)) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
        DWORD length = 0;
        EXPECT_EQ(file->QueryInfo(HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, length) != FALSE, c.hasLength)
            << c.what;
        file->Close();
    }
}
}  // namespace
