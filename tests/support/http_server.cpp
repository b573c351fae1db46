/*
 * Serves GET requests from a table of canned replies and generates large bodies from a repeating
 * byte pattern. For a known path, Handle copies the reply under the mutex, sets status and
 * headers, and installs a provider that calls SendPiece for each stretch of the body. SendPiece
 * works out from the offset alone how much to send, when to sleep, when to block and when to break
 * off. Blocked replies wait on one condition variable, which the destructor must release before it
 * can stop and join the server thread.
 */
#include "support/http_server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#if defined(__SANITIZE_THREAD__)
// cpp-httplib is a compiled library that ThreadSanitizer does not see into: what it does under
// its own synchronisation (function-local statics, say) would be reported as races between its
// connection threads. Accesses made by the library itself are not checked; ours still are.
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions() {
    return "called_from_lib:libcpp-httplib.so\n";
}
#endif

namespace qeltest {
namespace {
constexpr size_t kPatternPeriod = 65521;
constexpr size_t kMaxPiece = 64 * 1024;

// The pattern, long enough that any piece of up to kMaxPiece bytes is one copy.
const std::vector<char>& PatternTable() {
    static const std::vector<char> table = [] {
        std::vector<char> bytes(kPatternPeriod + kMaxPiece);
        // A fixed start value gives the same bytes in every run, so the sender and the checking
        // functions agree without sharing data.
        uint32_t state = 0x2545F491u;
        for (size_t i = 0; i < kPatternPeriod; ++i) {
            state = state * 1664525u + 1013904223u;
            // The top byte is used because the low bits of such a generator repeat after very
            // short cycles.
            bytes[i] = static_cast<char>(state >> 24);
        }
        std::copy_n(bytes.begin(), kMaxPiece, bytes.begin() + kPatternPeriod);
        return bytes;
    }();
    return table;
}

// Gives a pointer from which up to kMaxPiece bytes may be read. The remainder is at most 65520, so
// such a read ends at index 131055 at the latest, inside the table of 131057 bytes. Offset 65531,
// for example, maps to index 10.
const char* PatternAt(uint64_t offset) {
    return PatternTable().data() + offset % kPatternPeriod;
}
}  // namespace

std::string PatternBytes(uint64_t offset, size_t length) {
    std::string bytes;
    bytes.reserve(length);
    while (bytes.size() < length) {
        // PatternAt covers no more than kMaxPiece bytes, so a longer request is put together from
        // pieces, each starting where the last one ended.
        size_t piece = std::min(kMaxPiece, length - bytes.size());
        bytes.append(PatternAt(offset + bytes.size()), piece);
    }
    return bytes;
}

bool FileHoldsPattern(const std::string& path, uint64_t size) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> piece(kMaxPiece);
    uint64_t offset = 0;
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        size_t got = static_cast<size_t>(in.gcount());
        // A file whose length is a multiple of the buffer reaches its end only on an extra read
        // that yields nothing.
        if (got == 0) {
            break;
        }
        // The length test comes first, so a file that is too long fails even if its extra bytes
        // continue the pattern. The last read may be short, so just the bytes got are compared.
        if (offset + got > size || !std::equal(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got), PatternAt(offset))) {
            return false;
        }
        offset += got;
    }
    return offset == size;
}

struct HttpServer::State {
    httplib::Server server;
    std::thread thread;
    int port { 0 };

    // Guards releasing and the three maps. The counters that sent points to are atomic, so a body
    // in progress adds to them without the lock.
    mutable std::mutex mutex;
    std::condition_variable released;
    bool releasing { false };
    std::map<std::string, HttpReply> replies;
    std::map<std::string, int> requests;
    std::map<std::string, std::shared_ptr<std::atomic<uint64_t>>> sent;
    std::atomic<int> inProgress { 0 };

    // Counts a reply in progress while any copy of the token lives: the handler holds it, and
    // the body's provider while the server keeps it.
    std::shared_ptr<void> ReplyToken() {
        ++inProgress;
        // A shared_ptr runs its deleter even for a null pointer, so the last copy to go lowers the
        // count without anything being allocated for it to own.
        return std::shared_ptr<void>(nullptr, [this](void*) { --inProgress; });
    }

    // releasing is never set back to false, so once released, later stalls pass straight through.
    // The caller must not hold the mutex, which is locked here.
    void WaitForRelease() {
        std::unique_lock lock(mutex);
        released.wait(lock, [this] { return releasing; });
    }

    // The caller holds the mutex, since this may insert into sent. The shared pointer lets a
    // provider keep counting without looking the path up again.
    std::shared_ptr<std::atomic<uint64_t>> Counter(const std::string& path) {
        auto& counter = sent[path];
        if (!counter) {
            counter = std::make_shared<std::atomic<uint64_t>>(0);
        }
        return counter;
    }

    void Handle(const httplib::Request& request, httplib::Response& response);
    // Sends the body from offset on, honouring the reply's faults; false ends the connection.
    bool SendPiece(const HttpReply& reply, std::atomic<uint64_t>& sent, uint64_t offset, httplib::DataSink& sink);
};


void HttpServer::State::Handle(const httplib::Request& request, httplib::Response& response) {
    std::shared_ptr<void> token = ReplyToken();
    HttpReply reply;
    std::shared_ptr<std::atomic<uint64_t>> counter;
    {
        std::lock_guard guard(mutex);
        // Counted before the lookup, so requests for unknown paths show up in Requests too.
        ++requests[request.path];
        auto found = replies.find(request.path);
        if (found == replies.end()) {
            response.status = 404;
            response.set_content("no such path\n", "text/plain");
            return;
        }
        // A copy, so that Serve can replace the entry while this reply is still being sent.
        reply = found->second;
        counter = Counter(request.path);
    }
    // Outside the locked block: WaitForRelease takes the same mutex, which is not recursive.
    if (reply.neverAnswer) {
        WaitForRelease();
        response.status = 500;
        return;
    }
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers) {
        response.set_header(name, value);
    }
    if (!reply.location.empty()) {
        response.set_header("Location", reply.location);
    }
    // Must be read before the move below, which leaves the body of reply unspecified.
    uint64_t size = reply.body.empty() ? reply.generatedSize : reply.body.size();
    auto shared = std::make_shared<HttpReply>(std::move(reply));
    if (shared->withContentLength) {
        // The library calls the provider after Handle has returned, so the lambda owns the reply,
        // the counter and the token through shared pointers.
        response.set_content_provider(
            size, "application/octet-stream",
            [this, shared, counter, token](size_t offset, size_t, httplib::DataSink& sink) {
                return SendPiece(*shared, *counter, offset, sink);
            });
    } else {
        response.set_chunked_content_provider(
            "application/octet-stream",
            [this, shared, counter, size, token](size_t offset, httplib::DataSink& sink) {
                // The end of a chunked body has to be announced with done(). SendPiece would
                // return false at this offset, and the client would see a broken transfer instead
                // of a complete one.
                if (offset >= size) {
                    sink.done();
                    return true;
                }
                return SendPiece(*shared, *counter, offset, sink);
            });
    }
}

bool HttpServer::State::SendPiece(const HttpReply& reply, std::atomic<uint64_t>& sent, uint64_t offset,
                                  httplib::DataSink& sink) {
    uint64_t size = reply.body.empty() ? reply.generatedSize : reply.body.size();
    // The body stops at the smallest of its size and the two fault limits. With 100000 bytes and
    // stallAfter 70000, the pieces are 0 to 65536 and 65536 to 70000; the call at 70000 then
    // blocks.
    uint64_t limit = size;
    if (reply.cutAfter) {
        limit = std::min(limit, *reply.cutAfter);
    }
    if (reply.stallAfter) {
        limit = std::min(limit, *reply.stallAfter);
    }
    // The equality can be relied on because the clamp below ends a piece exactly at
    // slowFirstBytes. With 1000, the first piece is at most bytes 0 to 999 and the call at offset
    // 1000 sleeps once.
    if (reply.slowFirstBytes > 0 && offset == reply.slowFirstBytes) {
        std::this_thread::sleep_for(std::chrono::milliseconds(reply.slowDelayMs));
    }
    if (offset >= limit) {
        if (reply.stallAfter && offset < size) {
            WaitForRelease();
        }
        return false;
    }
    uint64_t end = std::min<uint64_t>(limit, offset + kMaxPiece);
    if (reply.slowFirstBytes > 0 && offset < reply.slowFirstBytes) {
        end = std::min<uint64_t>(end, reply.slowFirstBytes);
    }
    if (reply.bytesPerSecond > 0) {
        // Pieces of a tenth of a second each, sent a tenth of a second apart.
        end = std::min<uint64_t>(end, offset + std::max<size_t>(1, reply.bytesPerSecond / 10));
        auto pause = std::chrono::microseconds((end - offset) * 1000000 / reply.bytesPerSecond);
        std::this_thread::sleep_for(pause);
    }
    size_t length = static_cast<size_t>(end - offset);
    bool written = reply.body.empty() ? sink.write(PatternAt(offset), length)
                                      : sink.write(reply.body.data() + offset, length);
    // Counted only after the sink accepts the piece, so a failed write does not add to BytesSent.
    if (written) {
        sent += length;
    }
    return written;
}

HttpServer::HttpServer() : m_state(std::make_shared<State>()) {
    State& state = *m_state;
    // The handler keeps a plain reference to the state; the destructor joins the server thread
    // before m_state goes.
    state.server.Get(".*", [&state](const httplib::Request& request, httplib::Response& response) {
        state.Handle(request, response);
    });
    // Set before the thread starts and not changed afterwards, so Port and Url read it without the
    // lock.
    state.port = state.server.bind_to_any_port("127.0.0.1");
    state.thread = std::thread([&state] { state.server.listen_after_bind(); });
    // A server that does not come up ends the test with this error instead of hanging it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!state.server.is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            state.server.stop();
            // A throwing constructor skips ~HttpServer, and destroying a thread that is still
            // joinable would terminate the program.
            state.thread.join();
            throw std::runtime_error("the test HTTP server did not start listening on 127.0.0.1");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

HttpServer::~HttpServer() {
    // Goes first: a handler blocked in WaitForRelease would otherwise keep the server from
    // finishing, and the join would hang.
    ReleaseStalls();
    m_state->server.stop();
    if (m_state->thread.joinable()) {
        m_state->thread.join();
    }
}

void HttpServer::Serve(const std::string& path, HttpReply reply) {
    std::lock_guard guard(m_state->mutex);
    m_state->replies[path] = std::move(reply);
}

std::string HttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(m_state->port) + path;
}

int HttpServer::Port() const {
    return m_state->port;
}

void HttpServer::ReleaseStalls() {
    std::lock_guard guard(m_state->mutex);
    // Changed under the mutex, so a waiter cannot miss the wake-up between testing the flag and
    // going to sleep.
    m_state->releasing = true;
    m_state->released.notify_all();
}

int HttpServer::Requests(const std::string& path) const {
    std::lock_guard guard(m_state->mutex);
    auto found = m_state->requests.find(path);
    // find, unlike the index operator, works on a const map and adds no entry for a path never
    // requested.
    return found == m_state->requests.end() ? 0 : found->second;
}

uint64_t HttpServer::BytesSent(const std::string& path) const {
    std::lock_guard guard(m_state->mutex);
    auto found = m_state->sent.find(path);
    return found == m_state->sent.end() ? 0 : found->second->load();
}
int HttpServer::RepliesInProgress() const {
    return m_state->inProgress.load();
}
}  // namespace qeltest
