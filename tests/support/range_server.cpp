#include "support/range_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace qeltest {
namespace {
constexpr size_t kLongestHead = 64 * 1024;
constexpr int kReadTimeoutMs = 10000;

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The value of a request header (name in lower case), empty when it is missing.
std::string HeaderValue(const std::string& head, const std::string& name) {
    size_t at = 0;
    while ((at = head.find("\r\n", at)) != std::string::npos) {
        at += 2;
        size_t colon = head.find(':', at);
        size_t end = head.find("\r\n", at);
        if (colon == std::string::npos || end == std::string::npos || colon > end) continue;
        if (Lower(head.substr(at, colon - at)) != name) continue;
        size_t value = head.find_first_not_of(' ', colon + 1);
        return head.substr(value, end - value);
    }
    return {};
}

// "bytes=K-": K in start; false for any other range.
bool RangeStart(const std::string& range, uint64_t& start) {
    if (range.rfind("bytes=", 0) != 0 || range.back() != '-') return false;
    std::string digits = range.substr(6, range.size() - 7);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    start = std::stoull(digits);
    return true;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

bool SendAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t sent = send(fd, data, length, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

std::string ReadHead(int fd) {
    std::string head;
    char piece[4096];
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < kLongestHead) {
        pollfd ready { fd, POLLIN, 0 };
        if (poll(&ready, 1, kReadTimeoutMs) <= 0) return {};
        ssize_t got = recv(fd, piece, sizeof piece, 0);
        if (got <= 0) return {};
        head.append(piece, static_cast<size_t>(got));
    }
    return head;
}
}  // namespace

struct RangeServer::State {
    int listener { -1 };
    int port { 0 };
    std::atomic<bool> quit { false };
    std::thread thread;

    mutable std::mutex mutex;
    std::map<std::string, std::vector<RangeAnswer>> scripts;
    std::map<std::string, std::vector<SeenRequest>> seen;

    void Accept();
    void Answer(int fd);
    SeenRequest Reply(int fd, const RangeAnswer& answer, const std::string& range, const std::string& ifRange);
};

void RangeServer::State::Accept() {
    while (!quit.load()) {
        pollfd ready { listener, POLLIN, 0 };
        if (poll(&ready, 1, 100) <= 0) continue;
        int fd = accept(listener, nullptr, nullptr);
        if (fd < 0) continue;
        Answer(fd);
        close(fd);
    }
}

void RangeServer::State::Answer(int fd) {
    std::string head = ReadHead(fd);
    size_t space = head.find(' ');
    size_t end = head.find(' ', space + 1);
    if (space == std::string::npos || end == std::string::npos) return;
    std::string path = head.substr(space + 1, end - space - 1);
    RangeAnswer answer;
    {
        std::lock_guard guard(mutex);
        auto script = scripts.find(path);
        if (script == scripts.end()) {
            answer.status = 404;
        } else {
            size_t index = std::min(seen[path].size(), script->second.size() - 1);
            answer = script->second[index];
        }
        seen[path].push_back({ HeaderValue(head, "range"), HeaderValue(head, "if-range"), 0, 0 });
    }
    SeenRequest result = Reply(fd, answer, HeaderValue(head, "range"), HeaderValue(head, "if-range"));
    std::lock_guard guard(mutex);
    seen[path].back().status = result.status;
    seen[path].back().bodyBytesSent = result.bodyBytesSent;
}

SeenRequest RangeServer::State::Reply(int fd, const RangeAnswer& answer, const std::string& range,
                                      const std::string& ifRange) {
    SeenRequest result;
    if (answer.closeUnanswered) {
        result.status = -1;
        return result;
    }
    std::string head;
    std::string body = answer.body;
    if (answer.status != 0) {
        result.status = answer.status;
        body = "status " + std::to_string(answer.status) + "\n";
        head = "HTTP/1.1 " + std::to_string(answer.status) + " Scripted\r\nContent-Type: text/plain\r\n";
    } else {
        uint64_t start = 0;
        bool ranged = answer.ranges && RangeStart(range, start);
        bool validatorMatches = answer.ifRangeIgnored || ifRange.empty() || ifRange == answer.etag || ifRange == answer.lastModified;
        if (ranged && validatorMatches && start < answer.body.size()) {
            result.status = 206;
            std::string contentRange = answer.contentRange.empty()
                                           ? "bytes " + std::to_string(start) + "-" + std::to_string(answer.body.size() - 1) +
                                                 "/" + std::to_string(answer.body.size())
                                           : Replaced(answer.contentRange, "{start}", std::to_string(start));
            head = "HTTP/1.1 206 Partial Content\r\nContent-Range: " + contentRange + "\r\n";
            body = answer.wholeBodyAs206 ? answer.body : answer.body.substr(start);
        } else {
            result.status = 200;
            head = "HTTP/1.1 200 OK\r\n";
        }
        if (answer.ranges) head += "Accept-Ranges: bytes\r\n";
        if (!answer.etag.empty()) head += "ETag: " + answer.etag + "\r\n";
        if (!answer.lastModified.empty()) head += "Last-Modified: " + answer.lastModified + "\r\n";
        head += "Content-Type: application/octet-stream\r\n";
    }
    head += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    if (!SendAll(fd, head.data(), head.size())) return result;
    size_t length = answer.cutAfter ? std::min<size_t>(*answer.cutAfter, body.size()) : body.size();
    // Piece by piece, so that the count says what the network took.
    constexpr size_t kPiece = 64 * 1024;
    for (size_t at = 0; at < length; at += kPiece) {
        size_t piece = std::min(kPiece, length - at);
        if (!SendAll(fd, body.data() + at, piece)) break;
        result.bodyBytesSent += piece;
    }
    if (answer.cutAfter) {
        // A cut: the peer sees the connection end early, not a reset that might drop what was sent.
        shutdown(fd, SHUT_WR);
    }
    return result;
}

RangeServer::RangeServer() : m_state(std::make_unique<State>()) {
    State& state = *m_state;
    state.listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (state.listener < 0 || bind(state.listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(state.listener, 16) != 0 ||
        getsockname(state.listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        if (state.listener >= 0) close(state.listener);
        throw std::runtime_error("the range server could not listen on 127.0.0.1");
    }
    state.port = ntohs(address.sin_port);
    state.thread = std::thread([&state] { state.Accept(); });
}

RangeServer::~RangeServer() {
    m_state->quit.store(true);
    m_state->thread.join();
    close(m_state->listener);
}

void RangeServer::Serve(const std::string& path, std::vector<RangeAnswer> script) {
    if (script.empty()) throw std::invalid_argument("a script needs at least one answer");
    std::lock_guard guard(m_state->mutex);
    m_state->scripts[path] = std::move(script);
}

std::string RangeServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_state->port) + path;
}

std::vector<SeenRequest> RangeServer::Seen(const std::string& path) const {
    std::lock_guard guard(m_state->mutex);
    auto found = m_state->seen.find(path);
    return found == m_state->seen.end() ? std::vector<SeenRequest> {} : found->second;
}

uint64_t RangeServer::BodyBytesSent(const std::string& path) const {
    uint64_t total = 0;
    for (const SeenRequest& request : Seen(path)) total += request.bodyBytesSent;
    return total;
}
}  // namespace qeltest
