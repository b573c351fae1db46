// A raw HTTP server on 127.0.0.1 for network faults that a library server cannot show: it
// answers every request with a 200 and a Content-Length, sends the body (the bytes of
// PatternBytes) as its script says and then ends the connection the script's way: complete,
// reset (SO_LINGER 0, so the peer sees a RST), stalled until released, closed early, or never
// answered at all. A drip sends bytes one at a time with a pause between them, then the rest.
// It serves connections one after another on a thread of its own from construction to
// destruction; the counters and Release may be used from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace qeltest {
struct FaultScript {
    enum class End { Complete, Reset, Stall, CloseEarly, Silent };
    uint64_t contentLength { 0 };   // announced in the head
    uint64_t sendFirst { 0 };       // body bytes sent at once (Complete: all of them)
    End end { End::Complete };
    int dripBytes { 0 };            // Complete only: after sendFirst, this many bytes one by one
    int dripIntervalMs { 1000 };
};

class FaultServer {
public:
    explicit FaultServer(FaultScript script);
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    // "http://127.0.0.1:PORT" + path; every path gets the same answer.
    std::string Url(const std::string& path) const;
    // Ends a stalled or silent connection (it is then closed).
    void Release();
    int Connections() const { return m_connections; }
    uint64_t BytesSent() const { return m_bytesSent; }

private:
    void Serve();
    void Answer(int connection);
    bool ReadRequestHead(int connection);
    bool SendBody(int connection, uint64_t offset, uint64_t length);
    // Waits up to ms for a release or the end of the server; true when one came.
    bool WaitForRelease(int ms);

    FaultScript m_script;
    int m_listener { -1 };
    int m_port { 0 };
    std::atomic<int> m_connections { 0 };
    std::atomic<uint64_t> m_bytesSent { 0 };
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_bReleased { false };
    bool m_bStopping { false };
    std::thread m_thread;
};
}  // namespace qeltest
