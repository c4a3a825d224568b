#pragma once
// A simulated scale for tests and for people trying the station without one: it writes frames
// of a configurable layout to a pseudo-terminal or to the clients of a loopback TCP server, in
// chunks, with noise, silences and a weight that moves and then settles.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace korva::peers {

// How the scale writes one reading. The pattern is the frame with its fields: {weight} the
// weight in weight_width characters, {stable} the stability character, {seq} the weighing
// sequence number in seq_width digits.
struct ScaleFrameLayout {
    std::string pattern = "\x02{stable}{weight}\r";
    int weight_width = 6;
    int decimals = 2;       // digits after the decimal place
    char decimal_mark = 0;  // written inside the weight field when not 0 ("0012.50")
    char pad = '0';         // left padding of the weight field
    char stable_char = 'E';
    char moving_char = 'O';
    int seq_width = 4;
    // The first character of the pattern, which frames begin with (0 when it is a field).
    char start_char() const;
};

struct ScaleReading {
    double weight = 0;
    bool stable = false;
    int sequence = 0;
};

// One frame of the layout. A weight that does not fit its width keeps its last digits.
std::string format_frame(const ScaleFrameLayout& layout, const ScaleReading& reading);

// What the scale sends, in order: frames, noise and silences.
class ScaleScript {
public:
    explicit ScaleScript(ScaleFrameLayout layout = {}, uint32_t seed = 1);

    const ScaleFrameLayout& layout() const { return layout_; }
    // `moving` frames going from the current weight towards `weight`, not stable, then
    // `stable` frames of `weight`, stable.
    ScaleScript& settle(double weight, int moving, int stable);
    ScaleScript& frames(const ScaleReading& reading, int count);
    // Random bytes of any value except the layout's start character.
    ScaleScript& noise(size_t bytes);
    // Random bytes of any value at all, the start character included.
    ScaleScript& garbage(size_t bytes);
    ScaleScript& silence(std::chrono::milliseconds pause);
    ScaleScript& raw(std::string bytes);
    // The frames after this carry the next weighing sequence number.
    ScaleScript& next_weighing();

    struct Step {
        std::string bytes;
        std::chrono::milliseconds pause{0};  // a silence before the bytes
        bool frame = false;
    };
    const std::vector<Step>& steps() const { return steps_; }
    // Everything sent, silences left out.
    std::string bytes() const;
    double weight() const { return weight_; }

private:
    ScaleFrameLayout layout_;
    std::mt19937 random_;
    std::vector<Step> steps_;
    double weight_ = 0;
    int sequence_ = 1;
};

struct PlayOptions {
    size_t max_chunk = 4;              // bytes are written in chunks of 1 to max_chunk
    std::chrono::milliseconds gap{2};  // pause after each frame
    bool repeat = false;               // start over at the end, until stopped
    uint32_t seed = 7;                 // chunk sizes
};

// Writes the script to a descriptor; returns when it is done, stop is set, or the descriptor
// fails (false).
bool play(int fd, const ScaleScript& script, const PlayOptions& options,
          const std::atomic<bool>& stop);

// The scale file some stations poll instead of a port: its first line is "PB " and the weight
// in tenths in six digits ("PB 001250" is 125.0).
std::string scale_file_line(double weight);
// Rewrites the file with one reading, whole: a new file renamed over the old one, so that a
// reader never sees half a line.
void write_scale_file(const std::string& path, const std::string& first_line);
void write_scale_file(const std::string& path, double weight);

// A scale on a pseudo-terminal: a serial port opens path().
class PtyScale {
public:
    PtyScale();
    ~PtyScale();
    PtyScale(const PtyScale&) = delete;
    PtyScale& operator=(const PtyScale&) = delete;

    const std::string& path() const;
    // Plays the script in the background; a script already playing stops first.
    void start(const ScaleScript& script, const PlayOptions& options = {});
    void stop();
    // Waits until the script has been written (not for a repeating one).
    void wait();

private:
    struct Pty;
    std::unique_ptr<Pty> pty_;
    std::atomic<bool> stop_{false};
    std::thread player_;
};

// A network scale: listens on 127.0.0.1 (an ephemeral port unless one is given) and plays the
// script to each client that connects, one at a time.
class TcpScale {
public:
    explicit TcpScale(int port = 0);
    ~TcpScale();
    TcpScale(const TcpScale&) = delete;
    TcpScale& operator=(const TcpScale&) = delete;

    int port() const { return port_; }
    void start(const ScaleScript& script, const PlayOptions& options = {});
    void stop();
    int clients() const { return clients_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> clients_{0};
    std::thread server_;
};

}  // namespace korva::peers
