// HTTPS: certificates are verified, against the system store or the CA file that
// QEL_HTTP_CA_FILE names. The server is cpp-httplib's TLS server on 127.0.0.1 with a
// self-signed certificate made for the test.
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "afx/internet.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {
// Construction makes the certificate, binds a port and starts the listening thread. If openssl
// fails, it stops early and m_ready keeps its initial failure, so a test must check Ready() before
// it uses Url() or CertFile().
class TlsServer {
public:
    explicit TlsServer(const std::string& dir) {
        // The URL names the host by its address, so the address is also given as an IP subject
        // alternative name. With -nodes the key is unencrypted and loads without a passphrase.
        std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
                              " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                              dir + "/key.pem' -out '" + dir + "/cert.pem' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            return;
        }
        m_certFile = dir + "/cert.pem";
        m_server = std::make_unique<httplib::SSLServer>(m_certFile.c_str(), (dir + "/key.pem").c_str());
        m_server->Get("/package", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("a package over TLS, long enough", "application/octet-stream");
        });
        // Binding before the thread starts means that the port is known by the time Url() is
        // called.
        m_nPort = m_server->bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server->listen_after_bind(); });
        m_ready = qeltest::WaitUntil([this] { return m_server->is_running(); });
        if (!m_ready) m_ready << "; the TLS server did not start";
    }
    ~TlsServer() {
        // The server is null when no certificate was made, and then there is no thread to join.
        // Otherwise stop() must come first, because the thread runs until listening ends.
        if (m_server) {
            m_server->stop();
            m_thread.join();
        }
    }
    // Whether the certificate was made and the server listens, and if not, why.
    const ::testing::AssertionResult& Ready() const { return m_ready; }
    const std::string& CertFile() const { return m_certFile; }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(m_nPort) + "/package"; }

private:
    ::testing::AssertionResult m_ready { ::testing::AssertionFailure() << "openssl could not make a certificate" };
    std::string m_certFile;
    std::unique_ptr<httplib::SSLServer> m_server;
    std::thread m_thread;
    int m_nPort { 0 };
};

// Makes one read, enough for the short test body, and leaves *body untouched when an error is
// raised.
DWORD OpenError(const std::string& url, std::string* body) {
    CInternetSession session;
    try {
        std::unique_ptr<CHttpFile> file(session.OpenURL(url.c_str()));
        char block[4096];
        UINT read = file->Read(block, sizeof(block));
        body->assign(block, read);
    } catch (CInternetException* exception) {
        DWORD error = exception->m_dwError;
        exception->Delete();
        return error;
    }
    return 0;
}

TEST(InternetTls, AServerIsTrustedOnlyThroughTheNamedCaFile) {
    // Declared before the server, so the key and certificate files outlive it.
    qeltest::TempDir dir;
    TlsServer server(dir.path().string());
    ASSERT_TRUE(server.Ready());
    std::string body;

    unsetenv("QEL_HTTP_CA_FILE");
    // The certificate is self-signed and not in the system store, so the open must fail.
    EXPECT_EQ(OpenError(server.Url(), &body), ERROR_INTERNET_SEC_CERT_ERRORS);

    setenv("QEL_HTTP_CA_FILE", server.CertFile().c_str(), 1);
    EXPECT_EQ(OpenError(server.Url(), &body), 0u);
    EXPECT_EQ(body, "a package over TLS, long enough");
    // The environment is shared by the whole process, so the setting is removed for later tests.
    unsetenv("QEL_HTTP_CA_FILE");
}
}  // namespace
