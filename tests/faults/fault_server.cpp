/*
 * Plays one scripted HTTP answer to each client, one connection at a time, on a background thread.
 * Serve accepts, Answer reads the request head and then sends or withholds bytes as the script
 * says. The release and stop flags share m_mutex, and setting either wakes a waiting answer
 * through m_released. The destructor joins the thread before it closes the listener that the
 * thread polls.
 */
#include "faults/fault_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "support/http_server.h"

namespace qeltest {
namespace {
// Bounds how long an idle Serve takes to notice m_bStopping, and so how long the destructor waits
// for it.
constexpr int kPollMs = 20;
constexpr size_t kChunk = 16384;

bool SendAll(int connection, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a peer that has
        // gone into an error return; otherwise SIGPIPE could end the whole test process.
        ssize_t sent = send(connection, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        done += static_cast<size_t>(sent);
    }
    return true;
}

void ResetConnection(int connection) {
    // Linger on with a zero timeout makes close discard data still queued, so the client may
    // receive less than was sent before the reset.
    linger abortive { 1, 0 };
    setsockopt(connection, SOL_SOCKET, SO_LINGER, &abortive, sizeof(abortive));
    close(connection);
}
}  // namespace

FaultServer::FaultServer(FaultScript script) : m_script(script) {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, so the kernel picks a free one and getsockname reads it back for Url.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_listener, 8) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the fault server cannot listen on 127.0.0.1");
    m_port = ntohs(address.sin_port);
    // Started last, because Serve uses the listener at once.
    m_thread = std::thread([this] { Serve(); });
}

FaultServer::~FaultServer() {
    {
        // Changing the flag under the lock keeps a waiter from missing the notification between
        // its check and its sleep.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
    }
    m_released.notify_all();
    m_thread.join();
    close(m_listener);
}

std::string FaultServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

void FaultServer::Release() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bReleased = true;
    }
    m_released.notify_all();
}

bool FaultServer::WaitForRelease(int ms) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // m_bReleased is never cleared, so after one Release every later wait returns true at once.
    return m_released.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_bReleased || m_bStopping; });
}

void FaultServer::Serve() {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_bStopping) return;
        }
        pollfd waiting { m_listener, POLLIN, 0 };
        if (poll(&waiting, 1, kPollMs) <= 0) continue;
        int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        ++m_connections;
        Answer(connection);
    }
}

bool FaultServer::ReadRequestHead(int connection) {
    std::string head;
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd waiting { connection, POLLIN, 0 };
        if (poll(&waiting, 1, 5000) <= 0) return false;
        char buffer[1024];
        ssize_t count = recv(connection, buffer, sizeof(buffer), 0);
        if (count <= 0) return false;
        head.append(buffer, static_cast<size_t>(count));
    }
    return true;
}

bool FaultServer::SendBody(int connection, uint64_t offset, uint64_t length) {
    for (uint64_t done = 0; done < length;) {
        // A length of 40000 goes out as 16384, 16384 and 7232 bytes. The offset keeps the pattern
        // continuous across separate calls.
        size_t piece = static_cast<size_t>(std::min<uint64_t>(kChunk, length - done));
        if (!SendAll(connection, PatternBytes(offset + done, piece))) return false;
        done += piece;
        m_bytesSent += piece;
    }
    return true;
}

void FaultServer::Answer(int connection) {
    using End = FaultScript::End;
    if (!ReadRequestHead(connection)) return (void)close(connection);
    if (m_script.end == End::Silent) {
        // The request has been read but no byte is sent. The wait ends by itself after ten
        // minutes.
        WaitForRelease(600000);
        return (void)close(connection);
    }
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: " +
                       std::to_string(m_script.contentLength) + "\r\nConnection: close\r\n\r\n";
    // A Complete script without a drip ignores sendFirst and sends everything here.
    uint64_t first = m_script.end == End::Complete && m_script.dripBytes == 0 ? m_script.contentLength : m_script.sendFirst;
    if (!SendAll(connection, head) || !SendBody(connection, 0, first)) return (void)close(connection);
    switch (m_script.end) {
    case End::Reset:
        return ResetConnection(connection);
    case End::Stall:
        WaitForRelease(600000);
        break;
    case End::CloseEarly:
        // Ends the sending side in order after the queued data, so the client sees a normal end of
        // stream short of the announced length.
        shutdown(connection, SHUT_WR);
        break;
    case End::Silent:
    case End::Complete:
        for (int i = 0; i < m_script.dripBytes; ++i) {
            // A release during a drip cuts the body short and closes the connection.
            if (WaitForRelease(m_script.dripIntervalMs) || !SendBody(connection, first + i, 1))
                return (void)close(connection);
        }
        // With contentLength 100, sendFirst 10 and dripBytes 3, offsets 10 to 12 drip and the last
        // 87 bytes start at 13. The first two parts must not exceed contentLength, as the
        // subtraction is unsigned. Without a drip the length here is 0.
        SendBody(connection, first + m_script.dripBytes, m_script.contentLength - first - m_script.dripBytes);
        break;
    }
    close(connection);
}
}  // namespace qeltest
