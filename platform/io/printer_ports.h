#pragma once
// Label-printer ports by name. Only known names are printed to: LPTn, COMn, PRN, TSPRN,
// GENERIC, share paths and the names a setting adds, each mapped to a device, a file, a
// printer queue or the default printer. Any other name is refused and never opened as a path.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/io/printers.h"
#include "platform/io/serial_names.h"

namespace korva::io {

struct PortTarget {
    enum class Kind {
        Device,          // an existing device file (parallel, serial or USB printer)
        File,            // a file, created or truncated
        Queue,           // a printer queue by name, as a raw job
        Spooler,         // the first queue whose name contains `where`, else the default; raw
        DefaultPrinter,  // plain text on the default printer
    };
    Kind kind = Kind::Device;
    std::string where;  // path, queue name or name fragment
    bool operator==(const PortTarget&) const = default;
};

class PrinterPorts {
public:
    // Defaults: LPTn -> /dev/lp(n-1), PRN as LPT1, COMn -> the serial names' device,
    // TSPRN (in capitals only) -> the default printer, GENERIC -> the spooler queue whose
    // name contains "Generic", \\host\name -> the queue "name".
    explicit PrinterPorts(const SerialNames& serial_names);

    // Adds or replaces a name (matched without regard to case unless exact_case).
    void set(const std::string& name, PortTarget target, bool exact_case = false);
    void remove(const std::string& name);
    std::optional<PortTarget> resolve(const std::string& name) const;

private:
    struct Entry {
        PortTarget target;
        bool exact_case;
        std::string name;
    };
    std::map<std::string, Entry> entries_;  // upper-case name -> entry
    const SerialNames& serial_names_;
};

// Sends bytes to a port as the label printers receive them.
class PortWriter {
public:
    PortWriter(const PrinterPorts& ports, const Printers& printers)
        : ports_(ports), printers_(printers) {}

    // Raises PrinterError for a refused name and for every failure of the output.
    // document_name names spooler jobs.
    void write(const std::string& port, std::string_view bytes,
               const std::string& document_name) const;

private:
    const PrinterPorts& ports_;
    const Printers& printers_;
};

}  // namespace korva::io
