/*
 * Runs one TCP connection as a small state machine on the event loop. open() resolves the host,
 * starts a non-blocking connect and watches for writability; on_ready() first settles that
 * connect, then switches the watch to reading and delivers data until the peer closes or an error
 * comes. fd_ and connected_ hold the state: a descriptor alone means connecting, both mean
 * connected. Loop callbacks hold a weak alive pointer, so one that runs after the client is gone
 * does nothing.
 */
#include "platform/io/tcp_client.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace korva::io {

namespace {

std::string address(const std::string& host, int port) {
    return host + ":" + std::to_string(port);
}

}  // namespace

TcpClient::TcpClient(core::EventLoop& loop) : loop_(loop) {}

TcpClient::~TcpClient() {
    *alive_ = false;
    // The watch goes before the descriptor, so the loop does not poll a closed number. Unlike
    // close(), this calls no on_disconnect.
    if (watch_) loop_.unwatch(watch_);
    if (fd_ >= 0) ::close(fd_);
}

// Failures are always delivered from the loop, never from inside open(), so that a handler
// meets the same situation whichever way the connection failed.
void TcpClient::report_error(const std::string& message, int code) {
    std::weak_ptr<bool> alive = alive_;
    loop_.post([this, alive, message, code] {
        if (alive.lock() && on_error) on_error(message, code);
    });
}

void TcpClient::open() {
    close();
    connected_ = false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port_);
    // Resolving waits for its answer; the connect alone runs in the background. On failure the
    // code passed on is a getaddrinfo number, not an errno.
    int rc = getaddrinfo(host_.c_str(), service.c_str(), &hints, &found);
    if (rc != 0 || !found) {
        report_error(
            "Endereço desconhecido: " + address(host_, port_) + " (" + gai_strerror(rc) + ").", rc);
        return;
    }
    int fd = -1, err = 0;
    bool pending = false;
    for (addrinfo* a = found; a; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) {
            err = errno;
            continue;
        }
        // The first address whose connect starts is kept; EINPROGRESS is the normal answer of a
        // non-blocking socket.
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0 || errno == EINPROGRESS) {
            pending = true;
            break;
        }
        // Saved at once, because close may change errno.
        err = errno;
        ::close(fd);
        fd = -1;
    }
    freeaddrinfo(found);
    if (!pending) {
        report_error("Não foi possível conectar a " + address(host_, port_) + ": " +
                         std::strerror(err) + ".",
                     err);
        return;
    }
    fd_ = fd;
    std::weak_ptr<bool> alive = alive_;
    watch_ = loop_.watch(fd_, POLLOUT, [this, alive](short revents) {
        if (alive.lock()) on_ready(revents);
    });
}

void TcpClient::close() {
    bool was_connected = connected_;
    if (watch_) loop_.unwatch(watch_);
    watch_ = 0;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    connected_ = false;
    // The state is already reset, so the handler sees a closed client and may call open() again.
    if (was_connected && on_disconnect) on_disconnect();
}

void TcpClient::on_ready(short revents) {
    std::weak_ptr<bool> alive = alive_;
    if (!connected_) {
        int err = 0;
        socklen_t len = sizeof err;
        // Writable means the connect has ended, not that it succeeded; SO_ERROR tells which.
        if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
        if (err == 0 && (revents & (POLLERR | POLLHUP))) err = ECONNREFUSED;
        if (err != 0) {
            close();
            if (on_error)
                on_error("Não foi possível conectar a " + address(host_, port_) + ": " +
                             std::strerror(err) + ".",
                         err);
            return;
        }
        connected_ = true;
        // A connected socket is writable nearly all the time, so keeping POLLOUT would wake the
        // loop without end.
        loop_.unwatch(watch_);
        watch_ = loop_.watch(fd_, POLLIN, [this, alive](short r) {
            if (alive.lock()) on_ready(r);
        });
        if (on_connect) on_connect();
        return;
    }
    std::string data;
    char buf[4096];
    bool closed = false;
    int err = 0;
    // Reads until the socket is empty, so bytes that came just before a close are delivered before
    // it.
    for (;;) {
        ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n > 0) {
            data.append(buf, static_cast<size_t>(n));
            continue;
        }
        if (n == 0)
            closed = true;
        else if (errno == EINTR)
            continue;
        else if (errno != EAGAIN && errno != EWOULDBLOCK)
            err = errno;
        break;
    }
    if (!data.empty() && on_read) {
        on_read(data);
        // The handler may have ended the client; alive is tested first because fd_ goes with the
        // object.
        if (!alive.lock() || fd_ < 0) return;
    }
    if (err != 0) {
        connected_ = false;  // a broken connection is reported as an error, not a disconnect
        close();
        if (on_error)
            on_error(
                "A conexão com " + address(host_, port_) + " falhou: " + std::strerror(err) + ".",
                err);
    } else if (closed) {
        close();
    }
}

}  // namespace korva::io
