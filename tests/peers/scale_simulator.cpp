/*
 * Builds the byte stream of a simulated weighing scale and writes it to a pseudo-terminal or to
 * loopback TCP clients. A ScaleScript collects finished steps, with frames formatted at the moment
 * they are added, and play() sends those steps in small random chunks. PtyScale and TcpScale each
 * run play() on a background thread that looks at an atomic flag between short waits, so stopping
 * means setting the flag and then joining.
 */
#include "tests/peers/scale_simulator.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/platform-io/pty_pair.h"

namespace korva::peers {
namespace {

// Pads before it cuts, and the sign counts as a character of the width. A number too long loses
// its leading characters: 1234567 in width 6 gives 234567. A width of 0 leaves the number as it
// is.
std::string digits(long long v, int width, char pad) {
    std::string s = std::to_string(v < 0 ? -v : v);
    if (v < 0) s = "-" + s;
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), pad);
    if (width > 0 && static_cast<int>(s.size()) > width)
        s = s.substr(s.size() - static_cast<size_t>(width));
    return s;
}

std::string weight_field(const ScaleFrameLayout& l, double weight) {
    // Rounding to whole units of the last decimal place first keeps binary fractions out of the
    // digits: 12.5 with 2 decimals is 1250 units, written 001250 in width 6.
    long long units = std::llround(weight * std::pow(10.0, l.decimals));
    if (!l.decimal_mark || l.decimals <= 0) return digits(units, l.weight_width, l.pad);
    long long scale = static_cast<long long>(std::llround(std::pow(10.0, l.decimals)));
    std::string frac = digits(std::llabs(units % scale), l.decimals, '0');
    // The sign is taken from the units because the quotient can lose it: -0.25 is -25 units, and
    // -25 / 100 is 0.
    std::string whole = (units < 0 ? "-" : "") + std::to_string(std::llabs(units / scale));
    std::string s = whole + l.decimal_mark + frac;
    int width = l.weight_width;
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<size_t>(width) - s.size(), l.pad);
    if (width > 0 && static_cast<int>(s.size()) > width)
        s = s.substr(s.size() - static_cast<size_t>(width));
    return s;
}

void replace_all(std::string& s, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text, so a replacement that contains the searched text
    // cannot loop. The searched text must not be empty.
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
        s.replace(p, from.size(), to);
}

// Writes every byte unless stopped; waits for a full descriptor a little at a time.
bool write_all(int fd, const char* data, size_t size, const std::atomic<bool>& stop) {
    size_t done = 0;
    while (done < size) {
        // A stop counts as success even with bytes left over; false is kept for a descriptor that
        // failed.
        if (stop) return true;
        // MSG_NOSIGNAL turns a client that has gone into an EPIPE error instead of a SIGPIPE that
        // would end the process. A pseudo-terminal is no socket, so send fails with ENOTSOCK and
        // write takes over.
        ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK) n = ::write(fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // A pseudo-terminal whose serial side nobody holds open: wait for someone to open it.
        if (n < 0 && errno == EIO) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 20);
            continue;
        }
        return false;
    }
    return true;
}

void pause_for(std::chrono::milliseconds ms, const std::atomic<bool>& stop) {
    auto end = std::chrono::steady_clock::now() + ms;
    while (!stop && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(
            std::min<std::chrono::milliseconds>(ms, std::chrono::milliseconds(10)));
}

}  // namespace

char ScaleFrameLayout::start_char() const {
    return pattern.empty() || pattern[0] == '{' ? 0 : pattern[0];
}

std::string format_frame(const ScaleFrameLayout& layout, const ScaleReading& reading) {
    std::string s = layout.pattern;
    replace_all(s, "{weight}", weight_field(layout, reading.weight));
    replace_all(s, "{stable}",
                std::string(1, reading.stable ? layout.stable_char : layout.moving_char));
    replace_all(s, "{seq}", digits(reading.sequence, layout.seq_width, '0'));
    return s;
}

ScaleScript::ScaleScript(ScaleFrameLayout layout, uint32_t seed)
    : layout_(std::move(layout)), random_(seed) {}

ScaleScript& ScaleScript::frames(const ScaleReading& reading, int count) {
    for (int i = 0; i < count; ++i)
        steps_.push_back({format_frame(layout_, reading), {}, true});
    weight_ = reading.weight;
    return *this;
}

ScaleScript& ScaleScript::settle(double weight, int moving, int stable) {
    // One step of the last digit shown, 0.01 with 2 decimals. It separates frames that would round
    // to the same text: settling from 12.5 to 12.5 with 3 moving frames gives 12.50, 12.51, 12.50.
    const double unit = std::pow(10.0, -layout_.decimals);
    std::string last;
    double from = weight_;
    for (int i = 1; i <= moving; ++i) {
        // Dividing by moving + 1 keeps the target for the stable frames: from 0 to 10 with 4
        // moving frames gives 2, 4, 6 and 8.
        double w = from + (weight - from) * i / (moving + 1);
        std::string f = format_frame(layout_, {w, false, sequence_});
        // A moving weight never shows the same reading twice in a row.
        if (f == last) f = format_frame(layout_, {w + unit, false, sequence_});
        steps_.push_back({f, {}, true});
        last = f;
    }
    return frames({weight, true, sequence_}, stable);
}

ScaleScript& ScaleScript::noise(size_t bytes) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::string s;
    while (s.size() < bytes) {
        char c = static_cast<char>(byte(random_));
        // A drawn start character is dropped and drawn again, so the step still has the full
        // length. In a layout that begins with a field the start character is 0, and zero bytes
        // are what is left out.
        if (c != layout_.start_char()) s += c;
    }
    steps_.push_back({s, {}, false});
    return *this;
}

ScaleScript& ScaleScript::garbage(size_t bytes) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::string s;
    while (s.size() < bytes)
        s += static_cast<char>(byte(random_));
    steps_.push_back({s, {}, false});
    return *this;
}

ScaleScript& ScaleScript::silence(std::chrono::milliseconds pause) {
    steps_.push_back({{}, pause, false});
    return *this;
}

ScaleScript& ScaleScript::raw(std::string bytes) {
    steps_.push_back({std::move(bytes), {}, false});
    return *this;
}

ScaleScript& ScaleScript::next_weighing() {
    // Only later calls to settle use the new number: steps already added hold finished text, and
    // frames takes the number from its reading.
    ++sequence_;
    return *this;
}

std::string ScaleScript::bytes() const {
    std::string out;
    for (const Step& s : steps_)
        out += s.bytes;
    return out;
}

bool play(int fd, const ScaleScript& script, const PlayOptions& options,
          const std::atomic<bool>& stop) {
    std::mt19937 random(options.seed);
    std::uniform_int_distribution<size_t> chunk(1, std::max<size_t>(1, options.max_chunk));
    do {
        for (const ScaleScript::Step& step : script.steps()) {
            if (stop) return true;
            if (step.pause.count() > 0) pause_for(step.pause, stop);
            for (size_t p = 0; p < step.bytes.size() && !stop;) {
                size_t n = std::min(chunk(random), step.bytes.size() - p);
                if (!write_all(fd, step.bytes.data() + p, n, stop)) return false;
                p += n;
            }
            if (step.frame && options.gap.count() > 0) pause_for(options.gap, stop);
        }
    } while (options.repeat && !stop);
    return true;
}

struct PtyScale::Pty {
    io::testing::PtyPair pair;
};

PtyScale::PtyScale() : pty_(std::make_unique<Pty>()) {
    // Raw from the start, as a serial line is: what is written before a port sets it up is
    // neither echoed nor translated.
    termios t{};
    if (tcgetattr(pty_->pair.master(), &t) == 0) {
        cfmakeraw(&t);
        tcsetattr(pty_->pair.master(), TCSANOW, &t);
    }
}

PtyScale::~PtyScale() {
    // The thread uses pty_ and stop_, and destroying a std::thread that is still joinable ends the
    // process, so it is joined before the members go.
    stop();
}

const std::string& PtyScale::path() const {
    return pty_->pair.path();
}

void PtyScale::start(const ScaleScript& script, const PlayOptions& options) {
    stop();
    // Cleared only after the old player has been joined; earlier, that player could miss the stop.
    // The new thread gets its own copies of script and options, so the caller's may go.
    stop_ = false;
    player_ =
        std::thread([this, script, options] { play(pty_->pair.master(), script, options, stop_); });
}

void PtyScale::wait() {
    if (player_.joinable()) player_.join();
}

void PtyScale::stop() {
    stop_ = true;
    if (player_.joinable()) player_.join();
}

TcpScale::TcpScale(int port) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::runtime_error("socket failed");
    int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 4) != 0) {
        // Saved before close, which may overwrite errno. The destructor does not run when a
        // constructor throws, so the socket is closed here by hand.
        int e = errno;
        ::close(listener_);
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                                 std::strerror(e));
    }
    socklen_t len = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
}

TcpScale::~TcpScale() {
    stop();
    ::close(listener_);
}

void TcpScale::start(const ScaleScript& script, const PlayOptions& options) {
    stop();
    stop_ = false;
    server_ = std::thread([this, script, options] {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            // Non-blocking, so that a client that stops reading makes send return EAGAIN and
            // write_all can see the stop flag instead of hanging.
            int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (client < 0) continue;
            ++clients_;
            // After the script the connection stays open until the client leaves.
            if (play(client, script, options, stop_))
                while (!stop_) {
                    // What the client sends is read and dropped; the read is there to notice that
                    // it has left. Other clients wait in the backlog meanwhile.
                    pollfd c{client, POLLIN, 0};
                    if (::poll(&c, 1, 20) <= 0) continue;
                    char buf[256];
                    ssize_t n = ::recv(client, buf, sizeof buf, 0);
                    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
                }
            ::close(client);
        }
    });
}

void TcpScale::stop() {
    stop_ = true;
    if (server_.joinable()) server_.join();
}

std::string scale_file_line(double weight) {
    char line[32];
    // The remainder keeps the last six digits: 125.0 gives 001250, and 100000.5, which is 1000005
    // tenths, gives 000005.
    std::snprintf(line, sizeof line, "PB %06lld", std::llround(weight * 10) % 1000000);
    return line;
}

void write_scale_file(const std::string& path, const std::string& first_line) {
    const std::string novo = path + ".new";
    {
        std::ofstream out(novo, std::ios::binary | std::ios::trunc);
        out << first_line << "\r\n";
        if (!out) throw std::runtime_error("cannot write " + novo);
    }
    std::filesystem::rename(novo, path);
}

void write_scale_file(const std::string& path, double weight) {
    write_scale_file(path, scale_file_line(weight));
}

}  // namespace korva::peers
