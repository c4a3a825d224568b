/*
 * Runs the loopback peers that tests connect to: a working HTTP or HTTPS server, one that accepts
 * and stays silent, and one that cannot be reached. LoopbackServer wraps httplib: handlers are
 * registered first, then start() binds a port and runs the listen loop on its own thread until
 * stop() joins it. The other two use plain sockets from bind_loopback() and never call accept, so
 * the kernel alone decides what a client sees.
 */
#include "tests/peers/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace korva::peers {

namespace {

// The BIO reads the PEM text in place, so the string must outlive it. Gives null when the text
// does not parse; otherwise the caller frees the certificate.
X509* read_cert(const std::string& pem) {
    BIO* b = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    X509* c = PEM_read_bio_X509(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    return c;
}

EVP_PKEY* read_key(const std::string& pem) {
    BIO* b = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* k = PEM_read_bio_PrivateKey(b, nullptr, nullptr, nullptr);
    BIO_free(b);
    return k;
}

bool setup_tls(SSL_CTX& ctx, const TlsServerSetup& tls) {
    X509* cert = read_cert(tls.certificate.cert_pem);
    EVP_PKEY* key = read_key(tls.certificate.key_pem);
    // The certificate goes in before the key, because OpenSSL then checks that the key belongs to
    // it. The context holds its own references, so both are freed below whatever the outcome;
    // freeing null is allowed.
    const bool ok = cert && key && SSL_CTX_use_certificate(&ctx, cert) == 1 &&
                    SSL_CTX_use_PrivateKey(&ctx, key) == 1;
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!ok) return false;
    if (!tls.client_ca_pem.empty()) {
        X509* ca = read_cert(tls.client_ca_pem);
        if (!ca) return false;
        X509_STORE_add_cert(SSL_CTX_get_cert_store(&ctx), ca);
        // The store above is what verifies a client's certificate. This list is only sent to the
        // client, as a hint of which authority is accepted.
        SSL_CTX_add_client_CA(&ctx, ca);
        X509_free(ca);
        // With SSL_VERIFY_PEER alone a client may offer no certificate, but one that is offered
        // must verify or the handshake fails.
        SSL_CTX_set_verify(&ctx,
                           tls.client_certificate_optional
                               ? SSL_VERIFY_PEER
                               : SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT,
                           nullptr);
    }
    return true;
}

int bind_loopback(int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname() reads back below. The socket is
    // bound but not listening, and the caller owns the descriptor.
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

LoopbackServer::LoopbackServer() : server_(std::make_unique<httplib::Server>()) {}

LoopbackServer::LoopbackServer(const TlsServerSetup& tls)
    : server_(std::make_unique<httplib::SSLServer>(
          [tls](SSL_CTX& ctx) { return setup_tls(ctx, tls); })),
      tls_(true) {
    // httplib runs the setup callback inside its constructor; when setup_tls() returns false the
    // server is left invalid, which shows up only here.
    if (!server_->is_valid()) throw std::runtime_error("TLS server setup failed");
}

LoopbackServer::~LoopbackServer() {
    stop();
}

void LoopbackServer::answer_everything(const httplib::Server::Handler& handler) {
    // httplib takes the first route that matches, so routes registered before this call keep
    // priority. HEAD requests also go to the Get handler.
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Patch(".*", handler);
    server_->Delete(".*", handler);
}

void LoopbackServer::start() {
    // Short so that stopping never waits on an idle kept-alive connection for long.
    server_->set_keep_alive_timeout(1);
    server_->set_read_timeout(5, 0);
    // Binding happens on the calling thread, so port_ is known before the listen loop starts and
    // url() is usable as soon as start() returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("could not bind 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for the loop to run because httplib's stop() acts only on a running server; an earlier
    // stop() could leave join() waiting for good.
    while (!server_->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!server_->is_running()) throw std::runtime_error("server did not start");
}

void LoopbackServer::stop() {
    // Makes a second call harmless: a fake may stop the server in its own destructor, and
    // ~LoopbackServer() then calls this again.
    if (thread_.joinable()) {
        server_->stop();
        thread_.join();
    }
}

std::string LoopbackServer::url(const std::string& path) const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::string LoopbackServer::client_common_name(const httplib::Request& req) {
    if (!req.ssl) return {};
    // This call adds a reference, hence the X509_free below. The buffer starts zeroed, so a
    // subject without a common name gives ""; a longer name is cut to 255 bytes.
    X509* cert = SSL_get1_peer_certificate(req.ssl);
    if (!cert) return {};
    char buf[256] = {0};
    X509_NAME_get_text_by_NID(X509_get_subject_name(cert), NID_commonName, buf, sizeof buf);
    X509_free(cert);
    return buf;
}

SilentServer::SilentServer() {
    fd_ = bind_loopback(&port_);
    // The kernel completes handshakes for the queue by itself, so a client connects and can send,
    // then waits for an answer. On failure the descriptor is closed here, because the destructor
    // does not run when a constructor throws.
    if (::listen(fd_, 16) != 0) {
        ::close(fd_);
        throw std::runtime_error("listen");
    }
}

SilentServer::~SilentServer() {
    if (fd_ >= 0) ::close(fd_);
}

std::string SilentServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

StalledListener::StalledListener() {
    fd_ = bind_loopback(&port_);
    if (::listen(fd_, 0) != 0) {
        ::close(fd_);
        throw std::runtime_error("listen");
    }
    // Never accepted: they fill the queue, and the kernel then drops further handshakes.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    // Linux still queues one connection with a backlog of 0, so several are made to be sure it is
    // full. They are non-blocking because the later ones do not complete, and a blocking connect
    // would hang this constructor.
    for (int i = 0; i < 4; ++i) {
        const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (c < 0) continue;
        ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers_.push_back(c);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the handshakes settle
}

StalledListener::~StalledListener() {
    for (int c : fillers_)
        ::close(c);
    if (fd_ >= 0) ::close(fd_);
}

std::string StalledListener::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int unused_port() {
    int port = 0;
    // Bound only to learn a free number, then closed without listening. Nothing reserves the port
    // afterwards, so use it soon.
    const int fd = bind_loopback(&port);
    ::close(fd);
    return port;
}

}  // namespace korva::peers
