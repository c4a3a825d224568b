#pragma once
// A pseudo-terminal pair standing in for a serial device: the code under test opens the
// slave's path, the test plays the device on the master.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>

namespace korva::io::testing {

class PtyPair {
public:
    PtyPair() {
        char name[256];
        if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        path_ = name;
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        // The slave's path is what the port opens; the test keeps no descriptor of its own
        // on it so that the port's exclusive lock is the only one.
        ::close(slave_);
        slave_ = -1;
    }
    ~PtyPair() {
        if (master_ >= 0) ::close(master_);
    }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& path() const { return path_; }
    // The device goes away (unplugged).
    void close_master() {
        ::close(master_);
        master_ = -1;
    }
    int master() const { return master_; }

    void send(const std::string& bytes) const {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
            if (n > 0)
                done += static_cast<size_t>(n);
            else {
                pollfd p{master_, POLLOUT, 0};
                if (::poll(&p, 1, 2000) <= 0) throw std::runtime_error("pty write timed out");
            }
        }
    }

    // Reads what the port wrote until `count` bytes came or the time is up.
    std::string receive(size_t count,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
        std::string out;
        auto end = std::chrono::steady_clock::now() + timeout;
        while (out.size() < count) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            char buf[256];
            ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0) out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }

private:
    int master_ = -1, slave_ = -1;
    std::string path_;
};

}  // namespace korva::io::testing
