/*
 * Follows a label from a port name to the place it is written to. PrinterPorts resolves the name
 * to a device, file, print queue or default printer, or to nothing, and PortWriter opens that
 * target and sends the bytes. Failures must arrive as a PrinterError that tells the stage: Setup
 * for a name that resolves to nothing, Open or Write for what comes after. Pseudo-terminals,
 * temporary files and a FIFO stand in for the printers.
 */
#include "platform/io/printer_ports.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/io/errors.h"
#include "tests/platform-io/pty_pair.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace korva::io {
namespace {

namespace fs = std::filesystem;
using Kind = PortTarget::Kind;

TEST(PrinterPorts, DefaultNames) {
    SerialNames serial;
    serial.set("COM3", "/dev/ttyUSB0");
    PrinterPorts ports(serial);
    struct Case {
        const char* name;
        std::optional<PortTarget> target;
    };
    // LPT numbers start at 1 and devices at 0, so LPT1 is lp0 and LPT0 is nothing. COM3 follows
    // the serial table, COM1 its default. Case is ignored for LPT names but not for TSPRN. Of a
    // network name only the last part is kept, as the queue, and it must be a single plain part.
    const std::vector<Case> table = {
        {"LPT1", PortTarget{Kind::Device, "/dev/lp0"}},
        {"lpt2", PortTarget{Kind::Device, "/dev/lp1"}},
        {"PRN", PortTarget{Kind::Device, "/dev/lp0"}},
        {"COM1", PortTarget{Kind::Device, "/dev/ttyS0"}},
        {"COM3", PortTarget{Kind::Device, "/dev/ttyUSB0"}},
        {"TSPRN", PortTarget{Kind::DefaultPrinter, ""}},
        {"GENERIC", PortTarget{Kind::Spooler, "Generic"}},
        {"Generic", PortTarget{Kind::Spooler, "Generic"}},
        {"\\\\srv\\ZEBRA", PortTarget{Kind::Queue, "ZEBRA"}},
        {"tsprn", std::nullopt},
        {"LPT0", std::nullopt},
        {"out.prn", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"C:\\etiqueta.txt", std::nullopt},
        {"..\\..\\etc\\passwd", std::nullopt},
        {"\\\\srv\\..\\x", std::nullopt},
        {"\\\\srv\\a\\b", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : table)
        EXPECT_EQ(ports.resolve(c.name), c.target) << c.name;
}

TEST(PrinterPorts, RefusedNamesAreNeverOpened) {
    test::TempDir dir;
    fs::path old = fs::current_path();
    // Works in an empty folder, so a refused name wrongly taken as a relative file would show up
    // there.
    fs::current_path(dir.path());
    SerialNames serial;
    PrinterPorts ports(serial);
    Printers printers("/nonexistent/cups.sock");
    PortWriter writer(ports, printers);
    for (const char* name : {"out.prn", "tsprn", "LPT1.txt", "COM1:"}) {
        try {
            writer.write(name, "x", "doc");
            ADD_FAILURE() << name;
        } catch (const PrinterError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
            EXPECT_EQ(e.stage(), PrinterError::Stage::Setup) << name;
        }
        EXPECT_FALSE(fs::exists(dir.path() / name)) << name;
    }
    fs::current_path(old);
}

TEST(PrinterPorts, WritesToDevicesAndConfiguredFiles) {
    test::TempDir dir;
    testing::PtyPair pty;
    SerialNames serial;
    serial.set("COM4", pty.path());
    PrinterPorts ports(serial);
    ports.set("ETIQUETA", {Kind::File, dir / "etiqueta.prn"});
    ports.set("LPT3", {Kind::Device, dir / "no-such-device"});
    Printers printers("/nonexistent/cups.sock");
    PortWriter writer(ports, printers);

    writer.write("COM4", "^XA^XZ\r\n", "doc");
    // Eight bytes: two commands of three, then the carriage return and line feed.
    EXPECT_EQ(pty.receive(8), "^XA^XZ\r\n");

    { std::ofstream(dir / "etiqueta.prn") << "an older, longer label"; }
    // The shorter text must replace the older one entirely, with no tail left over. The name is
    // also found in another case than it was set in.
    writer.write("etiqueta", "new", "doc");
    EXPECT_EQ(test::read_file(dir / "etiqueta.prn"), "new");

    // Each failure names the stage it happened at.
    ports.set("CHEIA", {Kind::Device, "/dev/full"});
    // The first device does not exist, so opening fails. On Linux /dev/full opens but answers each
    // write with no space left. The default printer fails at opening because no print server
    // listens at the given socket.
    for (auto [port, stage] : {std::pair{"LPT3", PrinterError::Stage::Open},
                               {"CHEIA", PrinterError::Stage::Write},
                               {"TSPRN", PrinterError::Stage::Open}}) {
        try {
            writer.write(port, "x", "doc");
            ADD_FAILURE() << port;
        } catch (const PrinterError& e) {
            EXPECT_EQ(e.stage(), stage) << port << ": " << e.what();
        }
    }
    EXPECT_FALSE(fs::exists(dir / "no-such-device")) << "a device is never created";
}

// A label printer that hangs up, or a FIFO whose reader closed it, while the label is still
// going: the write ends in its message and the station goes on printing.
TEST(PrinterPorts, APortWhoseReaderHasGoneEndsInItsMessage) {
    // As a process starts, SIGPIPE ends it; nothing the test ran before may have changed that.
    struct sigaction padrao {};
    padrao.sa_handler = SIG_DFL;
    struct sigaction antes {};
    // Signal handling belongs to the whole process, so the former action is kept in antes and put
    // back at the end.
    sigaction(SIGPIPE, &padrao, &antes);

    test::TempDir dir;
    const fs::path fifo = dir / "etiqueta.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    SerialNames serial;
    PrinterPorts ports(serial);
    ports.set("ZEBRA", {Kind::Device, fifo});
    ports.set("ARQUIVO", {Kind::File, dir / "etiqueta.prn"});
    Printers printers("/nonexistent/cups.sock");
    PortWriter writer(ports, printers);

    // The reader takes the start of the label and goes: the rest, far more than the pipe
    // holds, meets no reader.
    std::thread leitor([&] {
        // Opening a FIFO for reading waits for a writer, so it needs a thread of its own.
        const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        char inicio[16];
        [[maybe_unused]] ssize_t lidos = ::read(fd, inicio, sizeof inicio);
        ::close(fd);
    });
    // 4 << 20 is 4,194,304 bytes, well above the 64 KiB a Linux pipe holds by default. The write
    // therefore cannot finish before the reader has gone.
    const std::string etiqueta = "^XA" + std::string(4 << 20, 'x') + "^XZ";
    try {
        writer.write("ZEBRA", etiqueta, "doc");
        ADD_FAILURE() << "the label went whole to a port without reader";
    } catch (const PrinterError& e) {
        EXPECT_EQ(e.stage(), PrinterError::Stage::Write);
        // The text names the port as the caller wrote it and gives the system's reason, EPIPE,
        // which shows that the broken pipe came back as an error and not as a signal.
        EXPECT_EQ(std::string(e.what()), "Falha ao enviar dados para a porta \"ZEBRA\": " +
                                             std::string(std::strerror(EPIPE)) + ".");
    }
    // Joined after the catch, since destroying a thread that is still joinable ends the program.
    leitor.join();

    // Alive, and the next label prints.
    writer.write("ARQUIVO", "^XA^XZ", "doc");
    EXPECT_EQ(test::read_file(dir / "etiqueta.prn"), "^XA^XZ");
    sigset_t pendentes;
    sigpending(&pendentes);
    // If SIGPIPE were blocked during the write and never consumed, it would still be pending here
    // and would strike once unblocked.
    EXPECT_EQ(sigismember(&pendentes, SIGPIPE), 0) << "no signal left for later";
    sigaction(SIGPIPE, &antes, nullptr);
}

}  // namespace
}  // namespace korva::io
