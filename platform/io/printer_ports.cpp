/*
 * Decides where a printer port name leads and sends bytes there. PrinterPorts::resolve() tries the
 * table of set names first, then the built-in LPT, COM and share rules, and gives nothing for the
 * rest. PortWriter::write() resolves the name on each call and either opens a device or file
 * itself or hands the bytes to Printers. Failures carry a stage (Setup, Open, Write or Close) that
 * tells how far the output got.
 */
#include "platform/io/printer_ports.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/core/text.h"
#include "platform/io/broken_pipe.h"
#include "platform/io/errors.h"

namespace korva::io {

namespace {

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// LPTn: the number, or 0.
int lpt_number(const std::string& upper_name) {
    // Allows one or two digits, so "LPT12" gives 12. "LPT0" gives 0, the same answer as a name
    // that doesn't fit.
    if (upper_name.size() < 4 || upper_name.size() > 5 || upper_name.rfind("LPT", 0) != 0) return 0;
    int n = 0;
    for (size_t i = 3; i < upper_name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(upper_name[i]))) return 0;
        n = n * 10 + (upper_name[i] - '0');
    }
    return n;
}

// "\\host\name" with plain names: the queue name, or empty.
std::string share_queue(const std::string& name) {
    if (name.size() < 5 || name[0] != '\\' || name[1] != '\\') return {};
    auto sep = name.find('\\', 2);
    // Position 2 would mean an empty host, and a separator at the very end an empty queue name.
    if (sep == std::string::npos || sep == 2 || sep + 1 >= name.size()) return {};
    std::string queue = name.substr(sep + 1);
    // Host and queue are checked together; a further backslash in the queue part fails here, so
    // deeper paths are refused.
    for (char c : name.substr(2, sep - 2) + queue)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.'))
            return {};
    return queue;
}

// Takes over the descriptor: it is closed here on success and on a failed write, so the caller
// must not use it afterwards.
void write_fd(int fd, const std::string& port, std::string_view bytes) {
    // A FIFO or device whose reader has gone fails the write with its message; it never ends
    // the station.
    BrokenPipeGuard guard;
    // One call may accept only part of the bytes, so the loop goes on from the count already
    // written.
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Kept before close(), which may change errno. A write that returns 0 sets no errno,
            // hence EIO.
            int e = n < 0 ? errno : EIO;
            ::close(fd);
            throw PrinterError("Falha ao enviar dados para a porta " + quoted(port) + ": " +
                                   std::strerror(e) + ".",
                               PrinterError::Stage::Write);
        }
        done += static_cast<size_t>(n);
    }
    // Some devices and file systems report a failed write only at this point, so the result counts
    // as part of the output.
    if (::close(fd) != 0)
        throw PrinterError(
            "Falha ao fechar a porta " + quoted(port) + ": " + std::strerror(errno) + ".",
            PrinterError::Stage::Close);
}

}  // namespace

// Keeps a reference to the serial names, which must outlive this object; a mapping changed there
// later is seen by the next resolve().
PrinterPorts::PrinterPorts(const SerialNames& serial_names) : serial_names_(serial_names) {
    set("TSPRN", {PortTarget::Kind::DefaultPrinter, ""}, true);
    set("GENERIC", {PortTarget::Kind::Spooler, "Generic"});
}

void PrinterPorts::set(const std::string& name, PortTarget target, bool exact_case) {
    // The key is upper-case for every entry, while the trimmed spelling is stored beside it for
    // the exact-case comparison.
    entries_[core::upper(core::trim(name))] =
        Entry{std::move(target), exact_case, core::trim(name)};
}

void PrinterPorts::remove(const std::string& name) {
    entries_.erase(core::upper(core::trim(name)));
}

std::optional<PortTarget> PrinterPorts::resolve(const std::string& name) const {
    std::string n = core::trim(name);
    std::string key = core::upper(n);
    // Set names win over the built-in rules. A wrong spelling of an exact-case name ends the
    // search, so "tsprn" is refused.
    if (auto it = entries_.find(key); it != entries_.end()) {
        if (!it->second.exact_case || it->second.name == n) return it->second.target;
        return std::nullopt;
    }
    if (key == "PRN") key = "LPT1";
    // Device numbers start at 0: LPT1, and so PRN, becomes /dev/lp0.
    if (int lpt = lpt_number(key); lpt >= 1)
        return PortTarget{PortTarget::Kind::Device, "/dev/lp" + std::to_string(lpt - 1)};
    // The prefix test matters: SerialNames::device() returns any name starting with "/" unchanged,
    // which would let an arbitrary path through.
    if (key.rfind("COM", 0) == 0)
        if (auto device = serial_names_.device(key))
            return PortTarget{PortTarget::Kind::Device, *device};
    // Uses the trimmed name, not the upper-case key, so the queue keeps its letter case.
    if (std::string queue = share_queue(n); !queue.empty())
        return PortTarget{PortTarget::Kind::Queue, queue};
    return std::nullopt;
}

void PortWriter::write(const std::string& port, std::string_view bytes,
                       const std::string& document_name) const {
    auto target = ports_.resolve(port);
    if (!target)
        throw PrinterError("Porta de impressora não permitida: " + quoted(port) + ".",
                           PrinterError::Stage::Setup);
    switch (target->kind) {
        case PortTarget::Kind::Device:
        case PortTarget::Kind::File: {
            int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
            // Only a File target may be created, and each write replaces its content. A missing
            // device must fail instead of leaving an ordinary file in its place.
            if (target->kind == PortTarget::Kind::File) flags |= O_CREAT | O_TRUNC;
            int fd = ::open(target->where.c_str(), flags, 0666);
            if (fd < 0)
                throw PrinterError("Não foi possível abrir a porta " + quoted(port) + " (" +
                                       target->where + "): " + std::strerror(errno) + ".",
                                   PrinterError::Stage::Open);
            // A serial line passes the bytes as they are, as a Windows port does; its speed stays.
            termios t{};
            if (isatty(fd) && tcgetattr(fd, &t) == 0) {
                // Raw mode stops the terminal layer from altering output, such as turning a line
                // feed into carriage return and line feed.
                cfmakeraw(&t);
                tcsetattr(fd, TCSANOW, &t);
            }
            write_fd(fd, port, bytes);
            return;
        }
        case PortTarget::Kind::Queue:
            printers_.print_raw(target->where, document_name, bytes);
            return;
        case PortTarget::Kind::Spooler: {
            // Falls back to the default queue, so empty means that there is neither a match nor a
            // default.
            std::string printer = printers_.find(target->where);
            if (printer.empty())
                throw PrinterError(
                    "Nenhuma impressora disponível para a porta " + quoted(port) + ".",
                    PrinterError::Stage::Open);
            printers_.print_raw(printer, document_name, bytes);
            return;
        }
        case PortTarget::Kind::DefaultPrinter:
            printers_.print_text_default(document_name, bytes);
            return;
    }
}

}  // namespace korva::io
