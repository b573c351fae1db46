// The demo's embedded HTTP server: cpp-httplib on 127.0.0.1 with an ephemeral port, serving
// files held in memory with a Content-Length, throttled so that a transfer takes a few seconds
// and its progress can be watched. It runs on threads of its own from Start to the destructor.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace lobby {

class CDemoServer {
public:
    // bytesPerSecond: the rate at which each transfer is sent.
    explicit CDemoServer(size_t bytesPerSecond);
    ~CDemoServer();
    CDemoServer(const CDemoServer&) = delete;
    CDemoServer& operator=(const CDemoServer&) = delete;

    // Serves body at "/" + name. Call before Start.
    void Serve(const std::string& name, std::string body);
    // False when no port could be bound.
    bool Start();
    std::string Url(const std::string& name) const;

private:
    size_t m_nBytesPerSecond;
    std::map<std::string, std::shared_ptr<const std::string>> m_Files;
    std::unique_ptr<httplib::Server> m_pServer;
    std::thread m_Thread;
    int m_nPort{0};
};

}  // namespace lobby
