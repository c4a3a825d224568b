/*
 * Finds the device path behind a Windows serial port name. set() and device() bring names to the
 * same form, trimmed, without the device prefix and in upper case, so any spelling reaches the
 * same entry.
 */
#include "platform/io/serial_names.h"

#include <cctype>

#include "platform/core/text.h"

namespace korva::io {

namespace {

// "\\.\COM12" is the form Windows needs for ports past COM9; it names the same port.
std::string strip_device_prefix(const std::string& name) {
    // The escaped literal is four characters long, so "\\.\COM12" leaves "COM12".
    if (name.rfind("\\\\.\\", 0) == 0) return name.substr(4);
    return name;
}

}  // namespace

void SerialNames::set(const std::string& name, const std::string& device) {
    map_[core::upper(strip_device_prefix(core::trim(name)))] = device;
}

std::optional<std::string> SerialNames::device(const std::string& name) const {
    std::string n = core::trim(name);
    // Returned before the upper-casing, since letter case matters in a path.
    if (!n.empty() && n.front() == '/') return n;
    std::string key = core::upper(strip_device_prefix(n));
    // A set name wins over the COMn rule below.
    if (auto it = map_.find(key); it != map_.end()) return it->second;
    // One to three digits, so the number stays below 1000: "COM12" gives /dev/ttyS11, and "COM0"
    // gives nothing.
    if (key.size() > 3 && key.size() <= 6 && key.rfind("COM", 0) == 0) {
        int number = 0;
        for (size_t i = 3; i < key.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(key[i]))) return std::nullopt;
            number = number * 10 + (key[i] - '0');
        }
        if (number >= 1) return "/dev/ttyS" + std::to_string(number - 1);
    }
    return std::nullopt;
}

}  // namespace korva::io
