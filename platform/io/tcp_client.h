#pragma once
// A non-blocking TCP client for network scales: opening starts the connection and returns at
// once; connecting, data and failures arrive as events on the user-interface loop.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/event_loop.h"

namespace korva::io {

class TcpClient {
public:
    std::function<void()> on_connect;
    // The peer closed the connection, or close() ended it.
    std::function<void()> on_disconnect;
    std::function<void(const std::string& bytes)> on_read;
    // A connection that could not be made or broke; the client is closed when it runs.
    std::function<void(const std::string& message, int code)> on_error;

    explicit TcpClient(core::EventLoop& loop);
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    const std::string& host() const { return host_; }
    void set_host(const std::string& host) { host_ = host; }
    int port() const { return port_; }
    void set_port(int port) { port_ = port; }

    // Starts connecting. A host that cannot be resolved is reported through on_error too.
    void open();
    void close();
    // open() or close() by a flag, as the socket component's Active property.
    void set_active(bool on) { on ? open() : close(); }
    // Open: connecting or connected.
    bool active() const { return fd_ >= 0; }
    bool connected() const { return connected_; }

private:
    void on_ready(short revents);
    void report_error(const std::string& message, int code);

    core::EventLoop& loop_;
    std::string host_;
    int port_ = 0;
    int fd_ = -1;
    bool connected_ = false;
    core::EventLoop::Id watch_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace korva::io
