#pragma once
// A serial port opened by name (see SerialNames) over POSIX termios. Received bytes arrive as
// events on the user-interface loop; a PacketFramer fed from on_data cuts them into packets.
// The port is opened exclusively, as serial ports are on Windows.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/event_loop.h"
#include "platform/io/serial_names.h"
#include "platform/io/serial_settings.h"

namespace korva::io {

class SerialPort {
public:
    // Bytes received, as they came (nulls removed when discard_null is set).
    std::function<void(const std::string& bytes)> on_data;
    // A failure while receiving (device gone, read error); the port stops receiving.
    std::function<void(const std::string& message)> on_error;

    SerialPort(core::EventLoop& loop, const SerialNames& names);
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    const SerialSettings& settings() const { return settings_; }
    // New settings apply to an open port at once.
    void set_settings(const SerialSettings& settings);
    const std::string& port() const { return settings_.port; }
    // The names the port resolves its name by.
    const SerialNames& names() const { return names_; }
    void set_port(const std::string& name) { settings_.port = name; }
    bool discard_null() const { return discard_null_; }
    void set_discard_null(bool on) { discard_null_ = on; }

    // Raises SerialError when the name is unknown, the device is missing or in use, or the
    // settings are refused. Opening an open port reopens it.
    void open();
    void close();
    bool connected() const { return fd_ >= 0; }

    // Writes every byte, waiting a bounded time for the device to take them.
    void write(std::string_view bytes);
    // Bytes that have arrived and not yet been delivered, up to max (does not wait).
    std::string read(size_t max);
    void clear_input();
    void clear_output();

    // Device path of the open port (empty when closed).
    const std::string& device() const { return device_; }

private:
    void apply_settings();
    void on_readable(short revents);
    std::string receive(size_t max, bool& gone);
    [[noreturn]] void fail(const std::string& what) const;

    core::EventLoop& loop_;
    const SerialNames& names_;
    SerialSettings settings_;
    bool discard_null_ = false;
    int fd_ = -1;
    std::string device_;
    core::EventLoop::Id watch_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Whether the named serial device exists and can be opened now (not in use elsewhere).
bool port_exists(const std::string& name, const SerialNames& names);

}  // namespace korva::io
