// A local HTTP server for tests: cpp-httplib on 127.0.0.1 with an ephemeral port, serving
// replies registered per path with fault modes (no Content-Length, a slow first block, a
// throttled body, a body cut short, a body that stalls, no answer at all, redirects, any
// status). It runs on threads of its own from construction to destruction; Serve and the
// counters may be used from any thread. A stalled or silent reply waits until ReleaseStalls or
// the server's destruction.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qeltest {
struct HttpReply {
    int status { 200 };
    std::string body;
    // With an empty body: a generated body of this many bytes (see PatternBytes).
    uint64_t generatedSize { 0 };
    // false: the body is sent chunked, without a Content-Length.
    bool withContentLength { true };
    // Send only this many bytes of the body, then close the connection.
    std::optional<uint64_t> cutAfter;
    // Send this many bytes of the body, then wait until released (and then close).
    std::optional<uint64_t> stallAfter;
    // Send the first slowFirstBytes bytes, wait slowDelayMs, then send the rest.
    size_t slowFirstBytes { 0 };
    int slowDelayMs { 0 };
    // Send the body at about this many bytes a second (0: as fast as the network takes it).
    size_t bytesPerSecond { 0 };
    // Read the request and never answer it until released.
    bool neverAnswer { false };
    // A Location header (give a 3xx status with it).
    std::string location;
    std::vector<std::pair<std::string, std::string>> headers;

    static HttpReply Body(std::string bytes) {
        HttpReply reply;
        reply.body = std::move(bytes);
        return reply;
    }
    static HttpReply Generated(uint64_t size) {
        HttpReply reply;
        reply.generatedSize = size;
        return reply;
    }
    static HttpReply Redirect(std::string location, int status = 302) {
        HttpReply reply;
        reply.status = status;
        reply.location = std::move(location);
        return reply;
    }
};

// The bytes of a generated body from offset on: a pseudo-random pattern whose period (65521)
// is no multiple of any block size, so a block stored in the wrong place shows.
std::string PatternBytes(uint64_t offset, size_t length);
// Whether the file holds exactly the first size bytes of the pattern.
bool FileHoldsPattern(const std::string& path, uint64_t size);

class HttpServer {
public:
    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    void Serve(const std::string& path, HttpReply reply);
    // "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path) const;
    int Port() const;
    // Ends every stalled or silent reply (they close their connections).
    void ReleaseStalls();
    // Requests received for path so far.
    int Requests(const std::string& path) const;
    // Body bytes handed to the network for path so far.
    uint64_t BytesSent(const std::string& path) const;
    // Replies being made now: from the request's arrival until its body has been sent or
    // given up (a reply may outlive its client, as a slow one sleeps through a cancel).
    int RepliesInProgress() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};
}  // namespace qeltest
