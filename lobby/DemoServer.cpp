#include "lobby/DemoServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>

#if defined(__SANITIZE_THREAD__)
// cpp-httplib is a compiled library that ThreadSanitizer does not see into: what it does under
// its own synchronisation would be reported as races between its connection threads. Only the
// library's own accesses are left unchecked.
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions() {
    return "called_from_lib:libcpp-httplib.so\n";
}
#endif

namespace lobby {

namespace {
constexpr size_t kChunk = 16 * 1024;
}

CDemoServer::CDemoServer(size_t bytesPerSecond)
    : m_nBytesPerSecond(bytesPerSecond), m_pServer(std::make_unique<httplib::Server>()) {}

CDemoServer::~CDemoServer() {
    if (m_Thread.joinable()) {
        m_pServer->stop();
        m_Thread.join();
    }
}

void CDemoServer::Serve(const std::string& name, std::string body) {
    m_Files["/" + name] = std::make_shared<const std::string>(std::move(body));
}

bool CDemoServer::Start() {
    auto pause = std::chrono::microseconds(1000000ull * kChunk / std::max<size_t>(m_nBytesPerSecond, 1));
    for (const auto& [path, body] : m_Files) {
        std::shared_ptr<const std::string> file = body;
        m_pServer->Get(path, [file, pause](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(
                file->size(), "application/zip",
                [file, pause](size_t offset, size_t length, httplib::DataSink& sink) {
                    if (offset > 0) std::this_thread::sleep_for(pause);
                    sink.write(file->data() + offset, std::min(length, kChunk));
                    return true;
                });
        });
    }
    m_nPort = m_pServer->bind_to_any_port("127.0.0.1");
    if (m_nPort <= 0) return false;
    m_Thread = std::thread([this] { m_pServer->listen_after_bind(); });
    return true;
}

std::string CDemoServer::Url(const std::string& name) const {
    return "http://127.0.0.1:" + std::to_string(m_nPort) + "/" + name;
}

}  // namespace lobby
