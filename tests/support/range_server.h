// A local HTTP server for resumed downloads: a plain HTTP/1.1 server on 127.0.0.1 (an
// ephemeral port) that answers each request on a path with the next answer of its script
// (the last one repeats). An answer is a file version with its validators, a range support
// that honours "Range: bytes=K-" and "If-Range" as a correct server does (a 206 only when the
// validator matches, else the whole file as a 200), a cut of the body after some bytes (the
// connection then closes), a forced status, or a wrong Content-Range. It records every request:
// its Range and If-Range headers, the status it got and the body bytes sent. One connection at
// a time, each closed after its answer; Serve and Seen from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qeltest {
struct RangeAnswer {
    std::string body;
    std::string etag;          // sent as ETag when not empty
    std::string lastModified;  // sent as Last-Modified when not empty
    bool ranges { true };      // honours Range; false: always the whole file as a 200
    bool ifRangeIgnored { false };  // true: a range is answered whatever If-Range says
    bool wholeBodyAs206 { false };  // true: a 206 carries the whole file, not the rest
    std::optional<uint64_t> cutAfter;  // body bytes sent before the connection closes
    int status { 0 };                  // nonzero: this status with a short text body
    bool closeUnanswered { false };    // true: the connection closes before any answer
    // Not empty: sent on a 206 in place of the right one, with "{start}" replaced by the start
    // that was asked for.
    std::string contentRange;
};

struct SeenRequest {
    std::string range;    // the Range header, empty without one
    std::string ifRange;  // the If-Range header, empty without one
    int status { 0 };  // -1: closed unanswered
    uint64_t bodyBytesSent { 0 };
};

class RangeServer {
public:
    RangeServer();
    ~RangeServer();
    RangeServer(const RangeServer&) = delete;
    RangeServer& operator=(const RangeServer&) = delete;

    void Serve(const std::string& path, std::vector<RangeAnswer> script);
    std::string Url(const std::string& path) const;
    std::vector<SeenRequest> Seen(const std::string& path) const;
    uint64_t BodyBytesSent(const std::string& path) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
}  // namespace qeltest
