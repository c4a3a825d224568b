/*
 * Turns the settings of a serial port into INI text and back. The named choices each have one
 * table of value and spelling, read in both directions, so what store_settings writes is what
 * load_settings recognises. Baud rates go through a table of numbers, with Custom standing for a
 * rate outside it and the number then kept in a field of its own. Loading works over an existing
 * SerialSettings, so the caller's values serve as the defaults.
 */
#include "platform/io/serial_settings.h"

#include <array>
#include <charconv>
#include <utility>

#include "platform/core/text.h"

namespace korva::io {

namespace {

// A rate missing here, such as 230400, comes back from baud_rate_of as Custom. The array size is
// fixed, so adding a rate means raising it too.
constexpr std::array<std::pair<BaudRate, long>, 15> kRates{{
    {BaudRate::br110, 110},
    {BaudRate::br300, 300},
    {BaudRate::br600, 600},
    {BaudRate::br1200, 1200},
    {BaudRate::br2400, 2400},
    {BaudRate::br4800, 4800},
    {BaudRate::br9600, 9600},
    {BaudRate::br14400, 14400},
    {BaudRate::br19200, 19200},
    {BaudRate::br38400, 38400},
    {BaudRate::br56000, 56000},
    {BaudRate::br57600, 57600},
    {BaudRate::br115200, 115200},
    {BaudRate::br128000, 128000},
    {BaudRate::br256000, 256000},
}};

// Letter case does not matter: "even" gives Parity::Even. Without a match, as for empty text, out
// keeps its value, and load_settings relies on that for its defaults.
template <typename E, size_t N>
bool parse(const std::array<std::pair<E, const char*>, N>& table, const std::string& text, E& out) {
    for (const auto& [value, name] : table)
        if (core::iequals(core::trim(text), name)) {
            out = value;
            return true;
        }
    return false;
}

template <typename E, size_t N>
std::string name_of(const std::array<std::pair<E, const char*>, N>& table, E value) {
    for (const auto& [v, name] : table)
        if (v == value) return name;
    return {};
}

constexpr std::array<std::pair<StopBits, const char*>, 3> kStopBits{{
    {StopBits::One, "1"},
    {StopBits::OnePointFive, "1.5"},
    {StopBits::Two, "2"},
}};
constexpr std::array<std::pair<DataBits, const char*>, 4> kDataBits{{
    {DataBits::Five, "5"},
    {DataBits::Six, "6"},
    {DataBits::Seven, "7"},
    {DataBits::Eight, "8"},
}};
constexpr std::array<std::pair<Parity, const char*>, 5> kParity{{
    {Parity::None, "None"},
    {Parity::Odd, "Odd"},
    {Parity::Even, "Even"},
    {Parity::Mark, "Mark"},
    {Parity::Space, "Space"},
}};
constexpr std::array<std::pair<FlowControl, const char*>, 4> kFlow{{
    {FlowControl::Hardware, "Hardware"},
    {FlowControl::Software, "Software"},
    {FlowControl::None, "None"},
    {FlowControl::Custom, "Custom"},
}};

// Accepts text that is a number from end to end: "9600" passes, while "9600x" stops at the x and
// fails the end check. Empty text and a number too large for long fail through ec.
bool parse_long(const std::string& text, long& out) {
    std::string t = core::trim(text);
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    return ec == std::errc() && end == t.data() + t.size();
}

}  // namespace

BaudRate baud_rate_of(long bits_per_second) {
    for (auto [rate, value] : kRates)
        if (value == bits_per_second) return rate;
    return BaudRate::Custom;
}

long baud_rate_value(BaudRate rate) {
    for (auto [r, value] : kRates)
        if (r == rate) return value;
    return 0;
}

long SerialSettings::bits_per_second() const {
    return baud_rate == BaudRate::Custom ? custom_baud_rate : baud_rate_value(baud_rate);
}

std::string baud_rate_text(BaudRate rate) {
    return rate == BaudRate::Custom ? "Custom" : std::to_string(baud_rate_value(rate));
}
std::string stop_bits_text(StopBits bits) {
    return name_of(kStopBits, bits);
}
std::string data_bits_text(DataBits bits) {
    return name_of(kDataBits, bits);
}
std::string parity_text(Parity parity) {
    return name_of(kParity, parity);
}
std::string flow_control_text(FlowControl flow) {
    return name_of(kFlow, flow);
}

void store_settings(const SerialSettings& s, core::IniFile& ini, const std::string& section) {
    ini.write_string(section, "Port", s.port);
    ini.write_string(section, "BaudRate", baud_rate_text(s.baud_rate));
    // The number is written for Custom alone; for a standard rate the BaudRate text already holds
    // it.
    if (s.baud_rate == BaudRate::Custom)
        ini.write_integer(section, "CustomBaudRate", s.custom_baud_rate);
    ini.write_string(section, "StopBits", stop_bits_text(s.stop_bits));
    ini.write_string(section, "DataBits", data_bits_text(s.data_bits));
    ini.write_string(section, "Parity", parity_text(s.parity));
    ini.write_string(section, "FlowControl", flow_control_text(s.flow_control));
}

void load_settings(SerialSettings& s, const core::IniFile& ini, const std::string& section) {
    if (ini.value_exists(section, "Port")) s.port = ini.read_string(section, "Port", s.port);

    // A missing key gives empty text, which fails both tests below and leaves the rate as it was.
    // So does a number outside the table: "12345" parses, but baud_rate_of makes it Custom and the
    // branch is not taken. Such a rate has to be stored as Custom with its CustomBaudRate.
    std::string rate = ini.read_string(section, "BaudRate", "");
    long value = 0;
    if (core::iequals(core::trim(rate), "Custom")) {
        s.baud_rate = BaudRate::Custom;
        s.custom_baud_rate = ini.read_integer(section, "CustomBaudRate", s.custom_baud_rate);
    } else if (parse_long(rate, value) && baud_rate_of(value) != BaudRate::Custom) {
        s.baud_rate = baud_rate_of(value);
    }
    parse(kStopBits, ini.read_string(section, "StopBits", ""), s.stop_bits);
    parse(kDataBits, ini.read_string(section, "DataBits", ""), s.data_bits);
    parse(kParity, ini.read_string(section, "Parity", ""), s.parity);
    parse(kFlow, ini.read_string(section, "FlowControl", ""), s.flow_control);
}

}  // namespace korva::io
