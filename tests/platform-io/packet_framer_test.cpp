/*
 * Checks how a stream of bytes is cut into packets by a start string, a stop string and a size.
 * Each case is fed whole, in every split into two and three parts, and byte by byte, and must give
 * the same packets each time. This holds the framer to its main rule: where the arrivals happen to
 * break must not matter as long as a stop or a size is set.
 */
#include "platform/io/packet_framer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korva::io {
namespace {

struct Case {
    const char* name;
    // Given in the order start, stop, size, ignore case, include the strings; a size of 0 sets no
    // limit.
    PacketFormat format;
    std::string stream;
    std::vector<std::string> packets;
};

std::vector<std::string> frame(const PacketFormat& format, const std::vector<std::string>& chunks) {
    PacketFramer framer(format);
    std::vector<std::string> out;
    framer.on_packet = [&](const std::string& p) { out.push_back(p); };
    for (const auto& c : chunks)
        framer.feed(c);
    return out;
}

// Literals are broken after \x02 because a hex escape would swallow digits that follow it. With
// size 3, abcdef gives abc and the rest is skipped up to the next start. With size 2, the stop
// after ab closes that packet and adds no empty one.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"start and stop",
         {"\x02", "\x03"},
         "xx\x02"
         "12.5\x03"
         "yy\x02"
         "7\x03",
         {"12.5", "7"}},
        {"strings included",
         {"\x02", "\x03", 0, false, true},
         "\x02"
         "AB\x03",
         {"\x02"
          "AB\x03"}},
        {"line reader", {"", "\r\n"}, "7891\r\n\r\n42\r\n", {"7891", "", "42"}},
        {"line reader included", {"", "\r\n", 0, false, true}, "A\r\nB\r\n", {"A\r\n", "B\r\n"}},
        {"multi-byte strings", {"<<", ">>"}, "<x<<ab>c>>z<<d>>", {"ab>c", "d"}},
        {"case-insensitive", {"st", "EN", 0, true}, "xxSTabcenyyStdefEn", {"abc", "def"}},
        {"case-sensitive ignores other case", {"st", "en"}, "STabcENstdefen", {"def"}},
        {"maximum size cuts",
         {"\x02", "\x03", 3},
         "\x02"
         "abcdef\x02"
         "gh\x03",
         {"abc", "gh"}},
        {"fixed size without stop", {"S", "", 4}, "S1234S5678S9", {"1234", "5678"}},
        {"stop right at the limit", {"", ";", 2}, "ab;cd;", {"ab", "cd"}},
    };
    return all;
}

TEST(PacketFramer, FramesWholeStream) {
    for (const auto& c : cases())
        EXPECT_EQ(frame(c.format, {c.stream}), c.packets) << c.name;
}

TEST(PacketFramer, FramesAcrossEverySplitIntoTwoAndThreeParts) {
    for (const auto& c : cases()) {
        const std::string& s = c.stream;
        // Both ends are included, so empty arrivals are tried too.
        for (size_t i = 0; i <= s.size(); ++i) {
            EXPECT_EQ(frame(c.format, {s.substr(0, i), s.substr(i)}), c.packets)
                << c.name << " split at " << i;
            for (size_t j = i; j <= s.size(); ++j)
                ASSERT_EQ(frame(c.format, {s.substr(0, i), s.substr(i, j - i), s.substr(j)}),
                          c.packets)
                    << c.name << " split at " << i << "," << j;
        }
    }
}

TEST(PacketFramer, ByteAtATime) {
    for (const auto& c : cases()) {
        std::vector<std::string> bytes;
        for (char ch : c.stream)
            bytes.emplace_back(1, ch);
        EXPECT_EQ(frame(c.format, bytes), c.packets) << c.name;
    }
}

// Here the arrivals do set the boundaries. With start #, the arrival cd has no start of its own
// and is dropped.
TEST(PacketFramer, WithoutStopOrSizeEachArrivalAfterTheStartIsAPacket) {
    EXPECT_EQ(frame({"", ""}, {"ab", "c"}), (std::vector<std::string>{"ab", "c"}));
    EXPECT_EQ(frame({"#", ""}, {"xx#ab", "cd", "#e"}), (std::vector<std::string>{"ab", "e"}));
}

TEST(PacketFramer, ResetDropsAnUnfinishedPacket) {
    PacketFramer framer({"\x02", "\x03"});
    std::vector<std::string> out;
    framer.on_packet = [&](const std::string& p) { out.push_back(p); };
    framer.feed(
        "\x02"
        "half");
    // After the reset the framer waits for a start again, so rest and its stop yield nothing.
    framer.reset();
    framer.feed(
        "rest\x03\x02"
        "whole\x03");
    EXPECT_EQ(out, (std::vector<std::string>{"whole"}));
}

}  // namespace
}  // namespace korva::io
