#include "platform/io/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/io/errors.h"
#include "platform/io/serial_termios.h"
#include "platform/io/termios_speed.h"

namespace korva::io {

namespace {

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Opens a device the way a serial port is held: read-write, not as controlling terminal,
// exclusively. Returns -1 with errno set (EBUSY when another holder has it).
int open_exclusive(const std::string& device) {
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int e = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    if (isatty(fd)) ioctl(fd, TIOCEXCL);
    return fd;
}

// Whether the device holds every setting asked but the character size and the parity switch,
// which a pseudo-terminal forces to eight bits without parity whatever it is given. Once its
// other settings are in place from an earlier open, the C library finds nothing changed and
// reports the request refused (EINVAL), though the port holds all it can.
bool holds_all_but_parity(int fd, const termios& asked) {
    termios now{};
    if (errno != EINVAL || tcgetattr(fd, &now) != 0) return false;
    const tcflag_t kept = ~static_cast<tcflag_t>(CSIZE | PARENB);
    return now.c_iflag == asked.c_iflag && now.c_oflag == asked.c_oflag &&
           now.c_lflag == asked.c_lflag && (now.c_cflag & kept) == (asked.c_cflag & kept) &&
           cfgetospeed(&now) == cfgetospeed(&asked) && cfgetispeed(&now) == cfgetispeed(&asked);
}

// A pseudo-terminal keeps TIOCEXCL after the last close, so for any account but root the next
// open of the same port would fail as busy: clear it before letting go.
void close_exclusive(int fd) {
    if (isatty(fd)) ioctl(fd, TIOCNXCL);
    ::close(fd);
}

}  // namespace

SerialPort::SerialPort(core::EventLoop& loop, const SerialNames& names)
    : loop_(loop), names_(names) {}

SerialPort::~SerialPort() {
    *alive_ = false;
    close();
}

void SerialPort::fail(const std::string& what) const {
    throw SerialError(what);
}

void SerialPort::set_settings(const SerialSettings& settings) {
    settings_ = settings;
    if (connected()) apply_settings();
}

void SerialPort::open() {
    close();
    auto device = names_.device(settings_.port);
    if (!device) fail("Porta serial desconhecida: " + quoted(settings_.port) + ".");
    int fd = open_exclusive(*device);
    if (fd < 0) {
        if (errno == EBUSY) fail("A porta serial " + quoted(settings_.port) + " está em uso.");
        fail("Não foi possível abrir a porta serial " + quoted(settings_.port) + " (" + *device +
             "): " + std::strerror(errno) + ".");
    }
    fd_ = fd;
    device_ = *device;
    try {
        apply_settings();
    } catch (...) {
        close();
        throw;
    }
    std::weak_ptr<bool> alive = alive_;
    watch_ = loop_.watch(fd_, POLLIN, [this, alive](short revents) {
        if (alive.lock()) on_readable(revents);
    });
}

void SerialPort::close() {
    if (watch_) loop_.unwatch(watch_);
    watch_ = 0;
    if (fd_ >= 0) close_exclusive(fd_);
    fd_ = -1;
    device_.clear();
}

void SerialPort::apply_settings() {
    if (!isatty(fd_)) return;  // a plain file or pipe stands in for a device: nothing to set
    termios t{};
    if (tcgetattr(fd_, &t) != 0)
        fail("A porta serial " + quoted(settings_.port) +
             " recusou a configuração: " + std::strerror(errno) + ".");
    detail::set_termios(t, settings_);
    long bps = settings_.bits_per_second();
    speed_t standard = detail::standard_speed(bps);
    if (tcsetattr(fd_, TCSANOW, &t) != 0 && !holds_all_but_parity(fd_, t))
        fail("A porta serial " + quoted(settings_.port) +
             " recusou a configuração: " + std::strerror(errno) + ".");
    if (!standard && (bps <= 0 || !detail::set_line_speed(fd_, bps)))
        fail("A porta serial " + quoted(settings_.port) + " recusou a velocidade " +
             std::to_string(bps) + ".");
}

void SerialPort::on_readable(short revents) {
    bool gone = false;
    std::string data = receive(65536, gone);
    if (!data.empty() && on_data) {
        std::weak_ptr<bool> alive = alive_;
        on_data(data);
        if (!alive.lock()) return;
    }
    if (fd_ < 0 || !watch_) return;
    if (gone || (revents & (POLLERR | POLLNVAL)) || ((revents & POLLHUP) && !(revents & POLLIN))) {
        std::string port = settings_.port;
        loop_.unwatch(watch_);
        watch_ = 0;
        if (on_error) on_error("A porta serial " + quoted(port) + " deixou de responder.");
    }
}

std::string SerialPort::receive(size_t max, bool& gone) {
    std::string out;
    char buf[4096];
    while (out.size() < max) {
        ssize_t n = ::read(fd_, buf, std::min(sizeof buf, max - out.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) gone = true;
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    if (discard_null_) out.erase(std::remove(out.begin(), out.end(), '\0'), out.end());
    return out;
}

std::string SerialPort::read(size_t max) {
    if (fd_ < 0) fail("A porta serial " + quoted(settings_.port) + " não está aberta.");
    bool gone = false;
    return receive(max, gone);
}

void SerialPort::write(std::string_view bytes) {
    if (fd_ < 0) fail("A porta serial " + quoted(settings_.port) + " não está aberta.");
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd_, POLLOUT, 0};
            if (::poll(&p, 1, 2000) > 0) continue;
            fail("A porta serial " + quoted(settings_.port) + " não aceitou os dados enviados.");
        }
        fail("Falha ao escrever na porta serial " + quoted(settings_.port) + ": " +
             std::strerror(errno) + ".");
    }
}

void SerialPort::clear_input() {
    if (fd_ >= 0 && isatty(fd_)) tcflush(fd_, TCIFLUSH);
}

void SerialPort::clear_output() {
    if (fd_ >= 0 && isatty(fd_)) tcflush(fd_, TCOFLUSH);
}

bool port_exists(const std::string& name, const SerialNames& names) {
    auto device = names.device(name);
    if (!device) return false;
    int fd = open_exclusive(*device);
    if (fd < 0) return false;
    close_exclusive(fd);
    return true;
}

}  // namespace korva::io
