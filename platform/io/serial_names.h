#pragma once
// Windows names of serial ports ("COM1", "\\.\COM12") and the device paths they stand for.
// COMn maps to /dev/ttyS(n-1) unless the setting says otherwise; a name that is already a
// path is taken as it is.
#include <map>
#include <optional>
#include <string>

namespace korva::io {

class SerialNames {
public:
    // Maps a name (any letter case, with or without the "\\.\" prefix) to a device path.
    void set(const std::string& name, const std::string& device);
    void clear() { map_.clear(); }
    // The device path of a name, or nothing for a name that is neither mapped, COMn nor a path.
    std::optional<std::string> device(const std::string& name) const;

private:
    std::map<std::string, std::string> map_;  // upper-case name -> device
};

}  // namespace korva::io
