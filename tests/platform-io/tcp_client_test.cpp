#include "platform/io/tcp_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace korva::io {
namespace {

using namespace std::chrono_literals;

// A listening socket on 127.0.0.1 with an ephemeral port, standing in for a network scale.
class LoopbackServer {
public:
    LoopbackServer() {
        listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(::listen(listen_fd_, 4), 0);
        socklen_t len = sizeof a;
        getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~LoopbackServer() {
        if (peer_ >= 0) ::close(peer_);
        if (listen_fd_ >= 0) ::close(listen_fd_);
    }
    int port() const { return port_; }
    bool accept_peer() {
        pollfd p{listen_fd_, POLLIN, 0};
        if (::poll(&p, 1, 5000) != 1) return false;
        peer_ = ::accept(listen_fd_, nullptr, nullptr);
        return peer_ >= 0;
    }
    void send(const std::string& s) {
        ASSERT_EQ(::send(peer_, s.data(), s.size(), MSG_NOSIGNAL), static_cast<ssize_t>(s.size()));
    }
    void close_peer() {
        ::close(peer_);
        peer_ = -1;
    }
    void stop_listening() {
        ::close(listen_fd_);
        listen_fd_ = -1;
    }

private:
    int listen_fd_ = -1, peer_ = -1, port_ = 0;
};

TEST(TcpClient, ServerDataReachesTheReadEvent) {
    core::EventLoop loop;
    LoopbackServer server;
    TcpClient client(loop);
    bool connected = false, disconnected = false;
    std::string received;
    client.on_connect = [&] { connected = true; };
    client.on_read = [&](const std::string& s) { received += s; };
    client.on_disconnect = [&] { disconnected = true; };
    client.on_error = [&](const std::string& m, int) { ADD_FAILURE() << m; };
    client.set_host("127.0.0.1");
    client.set_port(server.port());
    client.open();
    EXPECT_TRUE(client.active());
    ASSERT_TRUE(server.accept_peer());
    ASSERT_TRUE(loop.run_until([&] { return connected; }, 5s));
    EXPECT_TRUE(client.connected());

    server.send("ST,GS,+0012.50kg\r\n");
    ASSERT_TRUE(loop.run_until([&] { return received.size() >= 18; }, 5s));
    server.send("ST,GS,+0012.55kg\r\n");
    ASSERT_TRUE(loop.run_until([&] { return received.size() >= 36; }, 5s));
    EXPECT_EQ(received, "ST,GS,+0012.50kg\r\nST,GS,+0012.55kg\r\n");

    server.close_peer();
    ASSERT_TRUE(loop.run_until([&] { return disconnected; }, 5s));
    EXPECT_FALSE(client.active());
}

TEST(TcpClient, RefusedConnectionIsReported) {
    core::EventLoop loop;
    int port;
    {
        LoopbackServer server;
        port = server.port();
        server.stop_listening();
    }
    TcpClient client(loop);
    std::string message;
    int code = 0;
    bool connected = false;
    client.on_connect = [&] { connected = true; };
    client.on_error = [&](const std::string& m, int c) {
        message = m;
        code = c;
    };
    client.set_host("127.0.0.1");
    client.set_port(port);
    client.open();
    ASSERT_TRUE(loop.run_until([&] { return !message.empty(); }, 5s));
    EXPECT_FALSE(connected);
    EXPECT_FALSE(client.active());
    EXPECT_EQ(code, ECONNREFUSED);
    EXPECT_NE(message.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << message;
}

TEST(TcpClient, CloseFromTheReadEventAndReopen) {
    core::EventLoop loop;
    LoopbackServer server;
    TcpClient client(loop);
    int connects = 0;
    std::string received;
    client.on_connect = [&] { ++connects; };
    client.on_read = [&](const std::string& s) {
        received += s;
        client.close();
    };
    client.set_host("127.0.0.1");
    client.set_port(server.port());
    client.set_active(true);
    ASSERT_TRUE(server.accept_peer());
    ASSERT_TRUE(loop.run_until([&] { return connects == 1; }, 5s));
    server.send("x");
    ASSERT_TRUE(loop.run_until([&] { return !received.empty(); }, 5s));
    EXPECT_FALSE(client.active());
    server.close_peer();

    client.open();
    ASSERT_TRUE(server.accept_peer());
    ASSERT_TRUE(loop.run_until([&] { return connects == 2; }, 5s));
    client.set_active(false);
    EXPECT_FALSE(client.connected());
}

}  // namespace
}  // namespace korva::io
