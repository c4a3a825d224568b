#pragma once
// Loopback HTTP and HTTPS servers for tests that talk to outside peers. They bind 127.0.0.1
// on an ephemeral port and stop when destroyed.
#include <httplib.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/peers/test_ca.h"

namespace korva::peers {

struct TlsServerSetup {
    IssuedCertificate certificate;
    // When not empty, a client certificate signed by this authority is required.
    std::string client_ca_pem;
    // With a client authority: a certificate is checked when offered, but the handshake also
    // succeeds without one (the handlers decide which paths need it).
    bool client_certificate_optional = false;
};

class LoopbackServer {
public:
    LoopbackServer();                                    // plain HTTP
    explicit LoopbackServer(const TlsServerSetup& tls);  // HTTPS
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // Register handlers here, before start().
    httplib::Server& routes() { return *server_; }
    // One handler for every path and method, for fakes that route requests themselves.
    void answer_everything(const httplib::Server::Handler& handler);
    void start();
    void stop();

    int port() const { return port_; }
    // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT", followed by `path`.
    std::string url(const std::string& path = "") const;

    // The common name of the client certificate a request came with ("" without one).
    static std::string client_common_name(const httplib::Request& req);

private:
    std::unique_ptr<httplib::Server> server_;
    bool tls_ = false;
    int port_ = 0;
    std::thread thread_;
};

// Accepts connections into the kernel's backlog and never answers: a peer that hangs.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int port() const { return port_; }
    std::string url(const std::string& path = "") const;

private:
    int fd_ = -1;
    int port_ = 0;
};

// A listener whose queue is kept full, so that new connections never complete: a peer that
// cannot be reached within the connect time-out.
class StalledListener {
public:
    StalledListener();
    ~StalledListener();
    StalledListener(const StalledListener&) = delete;
    StalledListener& operator=(const StalledListener&) = delete;
    int port() const { return port_; }
    std::string url(const std::string& path = "") const;

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

// A loopback port with nothing listening on it (connections are refused).
int unused_port();

}  // namespace korva::peers
