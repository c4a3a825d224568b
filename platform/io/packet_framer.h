#pragma once
// Splits a stream of received bytes into packets: a packet begins with the start string and
// ends with the stop string, or when it reaches the maximum size. An empty start string means
// a packet begins right after the previous one; with neither a stop string nor a maximum size,
// whatever arrives after the start is a packet. Bytes before a start string are dropped.
// Packets are found across any split of the incoming bytes.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace korva::io {

struct PacketFormat {
    std::string start;
    std::string stop;
    size_t max_size = 0;            // bytes between the strings; 0 = no limit
    bool case_insensitive = false;  // ASCII letters of the strings match either case
    bool include_strings = false;   // deliver the start and stop strings with the packet
};

class PacketFramer {
public:
    std::function<void(const std::string& packet)> on_packet;

    PacketFramer() = default;
    explicit PacketFramer(PacketFormat format) : format_(std::move(format)) {}

    const PacketFormat& format() const { return format_; }
    // A new format starts from an empty buffer.
    void set_format(PacketFormat format);
    void feed(std::string_view bytes);
    // Drops a packet begun and not finished.
    void reset();

private:
    size_t find(std::string_view hay, std::string_view needle) const;
    void deliver(size_t body_size, size_t stop_size);

    PacketFormat format_;
    std::string buffer_;
    bool in_packet_ = false;  // buffer_ begins with the start string (when there is one)
};

}  // namespace korva::io
