// Cancel latency of the download worker: a transfer stalled mid-body is cancelled the way the
// window does it (TerminateThread, then CloseDownLoad), N times (default 100); prints the
// median and the maximum. The stalling server is a plain socket on 127.0.0.1 that sends the
// headers and 64 KiB of a 1 GB body, then holds the connection open.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "transfer/DownLoadThread.h"

namespace {
using Clock = std::chrono::steady_clock;

// Accepts on a background thread, answers each request with the same headers and partial body, and
// keeps the socket open, so a client is left waiting for bytes that never come.
class CStallingServer {
public:
    CStallingServer() {
        m_nListen = socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves port 0, so the kernel picks a free one; getsockname reads it
        // back for Port().
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_nListen < 0 || bind(m_nListen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(m_nListen, 16) != 0 || getsockname(m_nListen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            std::perror("stalling server");
            std::exit(1);
        }
        m_nPort = ntohs(address.sin_port);
        // Started last, once the socket listens and the port is known; a client that connects
        // before the first accept waits in the backlog.
        m_thread = std::thread([this] { Serve(); });
    }
    ~CStallingServer() {
        // The flag goes first: shutdown makes the blocked accept fail, and Serve must then find
        // the flag set to leave its loop. The client sockets are closed after the join because
        // m_clients has no lock.
        m_bStop = true;
        shutdown(m_nListen, SHUT_RDWR);
        close(m_nListen);
        m_thread.join();
        for (int nClient : m_clients) {
            close(nClient);
        }
    }
    int Port() const { return m_nPort; }

private:
    void Serve() {
        // The client is promised 1000000000 bytes and gets 65536, so 999934464 stay outstanding
        // and the transfer cannot complete.
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1000000000\r\n\r\n";
        const std::string body(64 * 1024, 'b');
        while (!m_bStop) {
            int nClient = accept(m_nListen, nullptr, nullptr);
            if (nClient < 0) {
                continue;
            }
            char request[4096];
            // One recv is enough: the request's content is ignored, it only has to arrive before
            // the answer.
            if (recv(nClient, request, sizeof(request), 0) <= 0 || send(nClient, head.data(), head.size(), 0) < 0 ||
                send(nClient, body.data(), body.size(), 0) < 0) {
                close(nClient);
                continue;
            }
            m_clients.push_back(nClient);  // held open: the body stalls
        }
    }

    int m_nListen { -1 };
    int m_nPort { 0 };
    std::atomic<bool> m_bStop { false };
    std::vector<int> m_clients;
    std::thread m_thread;
};

int32_t StatusOf(CDownLoadThread& DownLoadThread) {
    tagDownLoadStatus DownLoadStatus {};
    DownLoadThread.GetDownLoadStatus(DownLoadStatus);
    return DownLoadStatus.nStatus;
}

// Runs one download up to its stall and returns the milliseconds that stopping and closing it
// took. The request is a local handed over by pointer, so it has to stay in scope until the worker
// is gone.
double CancelOnce(int nPort, const std::string& strDirectory) {
    tagDownLoadRequest DownLoadRequest {};
    std::snprintf(DownLoadRequest.szDownLoadUrl, sizeof(DownLoadRequest.szDownLoadUrl), "http://127.0.0.1:%d/x", nPort);
    std::snprintf(DownLoadRequest.szSavePath, sizeof(DownLoadRequest.szSavePath), "%s", strDirectory.c_str());
    std::snprintf(DownLoadRequest.szPackageFile, sizeof(DownLoadRequest.szPackageFile), "stalled.bin");
    auto* pDownLoadThread = new CDownLoadThread;
    pDownLoadThread->m_pDownLoadRequest = &DownLoadRequest;
    pDownLoadThread->StartThead();
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    // Cancelling before the transferring status would time the connection phase instead of a
    // stalled body.
    while (StatusOf(*pDownLoadThread) != DownLoadStatus_Transferring) {
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "the worker did not start transferring within 20 s\n");
            std::exit(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // all that was sent is read: it stalls
    // Only the two cancel calls are timed; the start, the settling pause and the delete stay
    // outside.
    auto start = Clock::now();
    pDownLoadThread->TerminateThread(INFINITE);
    pDownLoadThread->CloseDownLoad();
    double dMilliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    delete pDownLoadThread;
    return dMilliseconds;
}
}  // namespace

int main(int argc, char** argv) {
    int nRuns = argc > 1 ? std::atoi(argv[1]) : 100;
    char szDirectory[] = "/tmp/qel-cancel-XXXXXX";
    // atoi gives 0 for text that is not a number, so that ends here too, before a directory is
    // made. At least one run also keeps the median and maximum below valid.
    if (nRuns <= 0 || mkdtemp(szDirectory) == nullptr) {
        std::fprintf(stderr, "usage: qel-bench-cancel [RUNS]\n");
        return 2;
    }
    CStallingServer Server;
    std::vector<double> latencies;
    for (int i = 0; i < nRuns; ++i) {
        latencies.push_back(CancelOnce(Server.Port(), szDirectory));
    }
    rmdir(szDirectory);
    std::sort(latencies.begin(), latencies.end());
    // With an even count this is the upper middle value: index 50 of 100 sorted samples.
    std::printf("cancel latency over %d runs: median %.3f ms, max %.3f ms\n", nRuns, latencies[latencies.size() / 2],
                latencies.back());
    return 0;
}
