/*
 * Collects incoming bytes in a buffer and cuts packets from its front until no further one is
 * complete. feed() finds the start string, then the stop string or the size limit, and deliver()
 * removes the packet and calls on_packet. The bytes left over and in_packet_ carry an unfinished
 * packet on to the next feed().
 */
#include "platform/io/packet_framer.h"

#include <algorithm>
#include <cctype>

namespace korva::io {

void PacketFramer::set_format(PacketFormat format) {
    format_ = std::move(format);
    reset();
}

void PacketFramer::reset() {
    buffer_.clear();
    in_packet_ = false;
}

size_t PacketFramer::find(std::string_view hay, std::string_view needle) const {
    if (!format_.case_insensitive) return hay.find(needle);
    auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    auto it = std::search(hay.begin(), hay.end(), needle.begin(), needle.end(), same);
    return it == hay.end() ? std::string_view::npos : static_cast<size_t>(it - hay.begin());
}

// Hands out the packet at the front of the buffer: start string, body_size bytes, stop string.
void PacketFramer::deliver(size_t body_size, size_t stop_size) {
    size_t start_size = format_.start.size();
    std::string packet = format_.include_strings
                             ? buffer_.substr(0, start_size + body_size + stop_size)
                             : buffer_.substr(start_size, body_size);
    // The packet is already copied out, and the buffer and in_packet_ are brought up to date
    // before on_packet runs, so the handler sees the framer past this packet.
    buffer_.erase(0, start_size + body_size + stop_size);
    in_packet_ = false;
    if (on_packet) on_packet(packet);
}

void PacketFramer::feed(std::string_view bytes) {
    buffer_.append(bytes);
    const std::string& start = format_.start;
    const std::string& stop = format_.stop;
    const size_t max = format_.max_size;
    for (;;) {
        if (!in_packet_) {
            if (!start.empty()) {
                size_t at = find(buffer_, start);
                if (at == std::string::npos) {
                    // Keep what may be the beginning of a start string split across reads.
                    size_t keep = std::min(buffer_.size(), start.size() - 1);
                    // With a start string of 3 bytes the last 2 stay, one less than a full match.
                    buffer_.erase(0, buffer_.size() - keep);
                    return;
                }
                buffer_.erase(0, at);
            }
            in_packet_ = true;
        }
        // Taken anew on each pass, since deliver() changes the buffer this view points into.
        std::string_view body = std::string_view(buffer_).substr(start.size());
        if (!stop.empty()) {
            size_t at = find(body, stop);
            if (at != std::string::npos && (max == 0 || at <= max)) {
                deliver(at, stop.size());
                continue;
            }
            // Cut at the limit only once a stop string right at it is ruled out.
            if (max > 0 && body.size() >= max + stop.size()) {
                // With max 4 and a 2-byte stop string, 5 bytes still wait, as the stop may be half
                // received; at 6 the first 4 go out and the other 2 stay in the buffer.
                deliver(max, 0);
                continue;
            }
            return;
        }
        if (max > 0) {
            if (body.size() < max) return;
            deliver(max, 0);
            continue;
        }
        if (body.empty()) return;
        deliver(body.size(), 0);
        // The whole buffer went out as one packet, so there is nothing left to search.
        return;
    }
}

}  // namespace korva::io
