/*
 * Relays Unix socket connections to a target socket, holding back what the client sends for a
 * fixed delay while answers pass at once, so that a local server seems further away. The
 * constructor listens in a temporary folder and starts an acceptor thread, which calls serve for
 * each client; serve starts one thread that stamps and queues requests, one that forwards them
 * when due and one that copies answers back. The destructor stops accepting, shuts the sockets
 * down to wake those threads, joins them and closes the descriptors. The free functions at the end
 * derive the socket path and rewrite the host in a libpq connection string.
 */
#include "bench/delaying_proxy.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace korva::bench {

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_un address_of(const std::string& path) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // The path needs room for its terminating zero as well, so a length equal to the array's size
    // is refused too.
    if (path.size() >= sizeof a.sun_path) throw std::runtime_error("socket path too long");
    std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
    return a;
}

// Every byte, or false once the peer has gone: a closed peer ends this side of the link with
// EPIPE (MSG_NOSIGNAL), never the benchmark with SIGPIPE.
bool write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// What the peer sent, 0 once it closed, below 0 when the link failed.
ssize_t read_some(int fd, char* buf, size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, buf, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

// Returns the text from after "key=" up to the next space or the end: "port" in "host=/tmp
// port=5433" gives "5433". An absent key gives an empty string.
std::string value_of(const std::string& conninfo, const std::string& key) {
    const auto at = conninfo.find(key + "=");
    if (at == std::string::npos) return {};
    const auto from = at + key.size() + 1;
    return conninfo.substr(from, conninfo.find(' ', from) - from);
}

}  // namespace

struct DelayingProxy::State {
    std::string target, dir, socket;
    std::chrono::milliseconds delay;
    int listener = -1;
    std::atomic<bool> stopping{false};
    // Held while serve adds to fds and threads, and while the destructor shuts the sockets down.
    std::mutex m;
    std::vector<int> fds;
    std::vector<std::thread> threads;
    std::thread acceptor;

    // Runs on the acceptor thread and returns once the link's threads are started. If the target
    // refuses the connection, both sockets are closed and the client sees its connection end.
    void serve(int client) {
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un a = address_of(target);
        if (::connect(server, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            ::close(server);
            ::close(client);
            return;
        }
        std::lock_guard<std::mutex> lock(m);
        fds.push_back(client);
        fds.push_back(server);
        // Requests go late; answers come back at once.
        auto queue = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
        // Each chunk travels with the moment it is due. The queue, its lock and the closed flag
        // are shared pointers copied into the threads, because they must outlive this call.
        auto chunks = std::make_shared<std::deque<std::pair<Clock::time_point, std::string>>>();
        auto closed = std::make_shared<std::atomic<bool>>(false);
        threads.emplace_back([=, this] {
            char buf[65536];
            for (;;) {
                const ssize_t n = read_some(client, buf, sizeof buf);
                // Taken after the read, so waiting for the client does not block the sender. The
                // end is also signalled under this lock, so the sender cannot miss it between its
                // check and its wait.
                std::lock_guard<std::mutex> l(queue->first);
                if (n <= 0) {
                    *closed = true;
                    queue->second.notify_one();
                    return;
                }
                // The delay counts from arrival, so it does not add up: with 5 ms, chunks arriving
                // at 0 and 1 ms leave at 5 and 6 ms, not at 5 and 10.
                chunks->emplace_back(Clock::now() + delay,
                                     std::string(buf, static_cast<size_t>(n)));
                queue->second.notify_one();
            }
        });
        threads.emplace_back([=, this] {
            for (;;) {
                std::unique_lock<std::mutex> l(queue->first);
                queue->second.wait(l, [&] { return !chunks->empty() || *closed; });
                // Queued chunks go out before the end is honoured; then only the sending side is
                // shut, so the server sees the end of input while its answers can still come back.
                if (chunks->empty()) {
                    ::shutdown(server, SHUT_WR);
                    return;
                }
                auto [due, data] = std::move(chunks->front());
                chunks->pop_front();
                // Released before sleeping, so the reader can go on stamping new chunks with their
                // true arrival time.
                l.unlock();
                std::this_thread::sleep_until(due);
                if (!write_all(server, data.data(), data.size())) return;
            }
        });
        threads.emplace_back([=] {
            char buf[65536];
            for (;;) {
                const ssize_t n = read_some(server, buf, sizeof buf);
                if (n <= 0 || !write_all(client, buf, static_cast<size_t>(n))) {
                    ::shutdown(client, SHUT_WR);
                    return;
                }
            }
        });
    }
};

DelayingProxy::DelayingProxy(const std::string& target, std::chrono::milliseconds delay)
    : s_(std::make_unique<State>()) {
    s_->target = target;
    s_->delay = delay;
    char dir[] = "/tmp/korva-proxy-XXXXXX";
    if (!::mkdtemp(dir)) throw std::runtime_error("mkdtemp");
    s_->dir = dir;
    // Keeps the target's file name, since libpq derives it from the port; a client then reaches
    // the proxy by changing the host alone.
    s_->socket = s_->dir + "/" + std::filesystem::path(target).filename().string();
    s_->listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un a = address_of(s_->socket);
    if (::bind(s_->listener, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(s_->listener, 64) != 0)
        throw std::runtime_error("cannot listen on " + s_->socket);
    s_->acceptor = std::thread([s = s_.get()] {
        for (;;) {
            // The 100 ms limit makes the thread look at stopping regularly even when no client
            // connects.
            pollfd p{s->listener, POLLIN, 0};
            if (::poll(&p, 1, 100) < 0 || s->stopping) return;
            if (!(p.revents & POLLIN)) continue;
            const int c = ::accept(s->listener, nullptr, nullptr);
            if (c >= 0) s->serve(c);
        }
    });
}

DelayingProxy::~DelayingProxy() {
    s_->stopping = true;
    // Once the acceptor has ended, nothing adds to fds or threads any more, which lets the joins
    // below go through the list without the lock.
    s_->acceptor.join();
    {
        std::lock_guard<std::mutex> lock(s_->m);
        for (int fd : s_->fds)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (auto& t : s_->threads)
        t.join();
    // Closed only after the joins, so that no thread is still using a descriptor whose number the
    // system could hand out again.
    for (int fd : s_->fds)
        ::close(fd);
    ::close(s_->listener);
    std::error_code ec;
    std::filesystem::remove_all(s_->dir, ec);
}

const std::string& DelayingProxy::folder() const {
    return s_->dir;
}

// "host=/tmp/pg port=5433" gives "/tmp/pg/.s.PGSQL.5433"; without a port, 5432 is used.
std::string socket_file_of(const std::string& conninfo) {
    std::string port = value_of(conninfo, "port");
    return value_of(conninfo, "host") + "/.s.PGSQL." + (port.empty() ? "5432" : port);
}

// Replaces the host in place and keeps the rest: "host=/a port=5433" with "/b" becomes "host=/b
// port=5433". If there is no host, one is appended.
std::string with_host(const std::string& conninfo, const std::string& host) {
    const auto at = conninfo.find("host=");
    if (at == std::string::npos) return conninfo + " host=" + host;
    const auto end = conninfo.find(' ', at);
    return conninfo.substr(0, at) + "host=" + host +
           (end == std::string::npos ? "" : conninfo.substr(end));
}

}  // namespace korva::bench
