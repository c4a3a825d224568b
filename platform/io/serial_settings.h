#pragma once
// The settings of a serial port and their store in INI files, in the form the module's
// "PORT.INI" files use: a section per port with Port, BaudRate, CustomBaudRate, StopBits,
// DataBits, Parity and FlowControl.
#include <string>

#include "platform/core/ini_file.h"

namespace korva::io {

enum class BaudRate {
    Custom,
    br110,
    br300,
    br600,
    br1200,
    br2400,
    br4800,
    br9600,
    br14400,
    br19200,
    br38400,
    br56000,
    br57600,
    br115200,
    br128000,
    br256000
};
enum class StopBits { One, OnePointFive, Two };
enum class DataBits { Five = 5, Six = 6, Seven = 7, Eight = 8 };
enum class Parity { None, Odd, Even, Mark, Space };
// Custom is kept only so that a file written with it reads back; it opens as None.
enum class FlowControl { Hardware, Software, None, Custom };

// The standard rate of that number, or Custom when there is none.
BaudRate baud_rate_of(long bits_per_second);
// The number of a standard rate (0 for Custom).
long baud_rate_value(BaudRate rate);

struct SerialSettings {
    std::string port = "COM1";
    BaudRate baud_rate = BaudRate::br9600;
    long custom_baud_rate = 9600;  // used when baud_rate is Custom
    StopBits stop_bits = StopBits::One;
    DataBits data_bits = DataBits::Eight;
    Parity parity = Parity::None;
    FlowControl flow_control = FlowControl::None;

    // Bits per second that the port runs at.
    long bits_per_second() const;
    bool operator==(const SerialSettings&) const = default;
};

// INI spellings of the values ("Custom", "9600", "1.5", "Even", "Hardware" ...).
std::string baud_rate_text(BaudRate rate);
std::string stop_bits_text(StopBits bits);
std::string data_bits_text(DataBits bits);
std::string parity_text(Parity parity);
std::string flow_control_text(FlowControl flow);

// Writes the settings as the keys of one section.
void store_settings(const SerialSettings& s, core::IniFile& ini, const std::string& section);
// Reads the keys of one section over `s`: a missing key or a value not understood keeps what
// `s` held.
void load_settings(SerialSettings& s, const core::IniFile& ini, const std::string& section);

}  // namespace korva::io
