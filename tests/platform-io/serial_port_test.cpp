#include "platform/io/serial_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "platform/io/errors.h"
#include "platform/io/packet_framer.h"
#include "platform/io/serial_termios.h"
#include "platform/io/termios_speed.h"
#include "tests/platform-io/pty_pair.h"

namespace korva::io {
namespace {

using namespace std::chrono_literals;

// The terminal settings as the device sees them: on Linux the master side reads the slave's
// (a second opener of the slave would be refused while the port holds it exclusively).
termios settings_seen(const testing::PtyPair& pty) {
    termios t{};
    EXPECT_EQ(tcgetattr(pty.master(), &t), 0);
    return t;
}

long speed_seen(const testing::PtyPair& pty) {
    return detail::line_speed(pty.master());
}

class SerialPortTest : public ::testing::Test {
protected:
    SerialPortTest() {
        names.set("COM7", pty.path());
        port.set_port("COM7");
    }
    core::EventLoop loop;
    testing::PtyPair pty;
    SerialNames names;
    SerialPort port{loop, names};
};

TEST_F(SerialPortTest, AppliesSettings) {
    struct Case {
        SerialSettings s;
        speed_t speed;
        tcflag_t cflag_set, cflag_clear, iflag_set;
    };
    const std::vector<Case> table = {
        {{"COM7", BaudRate::br4800, 0, StopBits::One, DataBits::Eight, Parity::None,
          FlowControl::None},
         B4800,
         CS8,
         PARENB | CSTOPB | CRTSCTS,
         0},
        {{"COM7", BaudRate::br115200, 0, StopBits::Two, DataBits::Seven, Parity::Even,
          FlowControl::Hardware},
         B115200,
         CS7 | PARENB | CSTOPB | CRTSCTS,
         PARODD | CMSPAR,
         0},
        {{"COM7", BaudRate::br1200, 0, StopBits::OnePointFive, DataBits::Five, Parity::Odd,
          FlowControl::Software},
         B1200,
         CS5 | PARENB | PARODD | CSTOPB,
         CMSPAR | CRTSCTS,
         IXON | IXOFF},
        {{"COM7", BaudRate::br9600, 0, StopBits::One, DataBits::Six, Parity::Mark,
          FlowControl::None},
         B9600,
         CS6 | PARENB | PARODD | CMSPAR,
         CSTOPB,
         0},
        {{"COM7", BaudRate::br2400, 0, StopBits::One, DataBits::Eight, Parity::Space,
          FlowControl::None},
         B2400,
         CS8 | PARENB | CMSPAR,
         PARODD,
         0},
    };
    for (const auto& c : table) {
        // The flags as the port hands them to the driver.
        termios mine{};
        detail::set_termios(mine, c.s);
        EXPECT_EQ(mine.c_cflag & CSIZE, c.cflag_set & CSIZE);
        EXPECT_EQ(mine.c_cflag & c.cflag_set, c.cflag_set);
        EXPECT_EQ(mine.c_cflag & c.cflag_clear, 0u);

        // The flags a real device holds; a pseudo-terminal keeps all but the character size
        // and the parity switch, which it forces to eight bits without parity.
        port.set_settings(c.s);
        port.open();
        termios t = settings_seen(pty);
        const tcflag_t kept = ~(CSIZE | PARENB);
        EXPECT_EQ(cfgetospeed(&t), c.speed) << baud_rate_text(c.s.baud_rate);
        EXPECT_EQ(t.c_cflag & (c.cflag_set & kept), c.cflag_set & kept);
        EXPECT_EQ(t.c_cflag & (c.cflag_clear & kept), 0u);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), c.iflag_set);
        EXPECT_EQ(t.c_lflag & (ECHO | ICANON), 0u) << "raw mode";
        port.close();
    }
}

TEST_F(SerialPortTest, EveryParityOpensAgainAndAgainOnAPseudoTerminal) {
    // A pseudo-terminal keeps its settings between opens but never holds a parity: the port is
    // still opened the second and third time, and reads.
    for (Parity p : {Parity::Space, Parity::Mark, Parity::Even, Parity::Odd, Parity::None}) {
        SerialSettings s = port.settings();
        s.parity = p;
        port.set_settings(s);
        for (int vez = 1; vez <= 3; ++vez) {
            SCOPED_TRACE(parity_text(p) + " open " + std::to_string(vez));
            ASSERT_NO_THROW(port.open());
            ASSERT_EQ(::write(pty.master(), "R1\r\n", 4), 4);
            std::string lido;
            for (int i = 0; i < 100 && lido.size() < 4; ++i) {
                lido += port.read(64);
                if (lido.size() < 4) ::usleep(2000);
            }
            EXPECT_EQ(lido, "R1\r\n");
            port.close();
        }
    }
}

TEST_F(SerialPortTest, RatesWithoutATermiosConstant) {
    for (auto [rate, custom, expected] :
         std::vector<std::tuple<BaudRate, long, long>>{{BaudRate::br14400, 0, 14400},
                                                       {BaudRate::br256000, 0, 256000},
                                                       {BaudRate::Custom, 31250, 31250}}) {
        SerialSettings s = port.settings();
        s.baud_rate = rate;
        s.custom_baud_rate = custom;
        port.set_settings(s);
        port.open();
        EXPECT_EQ(speed_seen(pty), expected);
        port.close();
    }
}

TEST_F(SerialPortTest, NewSettingsApplyToAnOpenPort) {
    port.open();
    SerialSettings s = port.settings();
    s.baud_rate = BaudRate::br19200;
    port.set_settings(s);
    termios t = settings_seen(pty);
    EXPECT_EQ(cfgetospeed(&t), B19200);
}

TEST_F(SerialPortTest, PacketSplitAcrossWritesArrivesOnTheLoop) {
    PacketFramer framer({"\x02", "\x03", 0, false, true});
    std::vector<std::string> packets;
    framer.on_packet = [&](const std::string& p) { packets.push_back(p); };
    port.on_data = [&](const std::string& bytes) { framer.feed(bytes); };
    port.open();

    pty.send(
        "noise\x02"
        "  12");
    ASSERT_TRUE(loop.run_until([&] { return false; }, 50ms) || true);
    EXPECT_TRUE(packets.empty());
    pty.send(",50 kg\x03\x02");
    pty.send("3\x03");
    ASSERT_TRUE(loop.run_until([&] { return packets.size() == 2; }, 5s));
    EXPECT_EQ(packets[0], "\x02  12,50 kg\x03");
    EXPECT_EQ(packets[1],
              "\x02"
              "3\x03");
}

TEST_F(SerialPortTest, CrLfStopStringsOneLinePerRead) {
    PacketFramer framer({"", "\r\n"});
    std::vector<std::string> lines;
    framer.on_packet = [&](const std::string& p) { lines.push_back(p); };
    port.on_data = [&](const std::string& bytes) { framer.feed(bytes); };
    port.open();
    pty.send("7891234567890\r");
    loop.run_until([] { return false; }, 30ms);
    pty.send("\n0001\r\n");
    ASSERT_TRUE(loop.run_until([&] { return lines.size() == 2; }, 5s));
    EXPECT_EQ(lines, (std::vector<std::string>{"7891234567890", "0001"}));
}

TEST_F(SerialPortTest, WritesBelCharactersToTheDevice) {
    port.open();
    for (int i = 0; i < 5; ++i)
        port.write("\a");
    EXPECT_EQ(pty.receive(5), std::string(5, '\a'));
}

TEST_F(SerialPortTest, ClearInputDropsWhatArrivedBefore) {
    std::string received;
    port.on_data = [&](const std::string& bytes) { received += bytes; };
    // Opened before the port takes the device exclusively, to watch its input queue.
    int fd = ::open(pty.path().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    port.open();
    pty.send("stale data");
    // The bytes reach the port's queue without the loop running.
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    ::close(fd);
    port.clear_input();
    port.clear_output();
    pty.send("fresh");
    ASSERT_TRUE(loop.run_until([&] { return received.size() >= 5; }, 5s));
    EXPECT_EQ(received, "fresh");
}

TEST_F(SerialPortTest, DiscardsNullsWhenAsked) {
    std::string received;
    port.on_data = [&](const std::string& bytes) { received += bytes; };
    port.set_discard_null(true);
    port.open();
    pty.send(std::string("A\0B\0\0C", 6));
    ASSERT_TRUE(loop.run_until([&] { return received.size() >= 3; }, 5s));
    EXPECT_EQ(received, "ABC");
}

TEST_F(SerialPortTest, ReadTakesWhatHasArrived) {
    port.open();
    EXPECT_EQ(port.read(1024), "");
    pty.send("W+001.250");
    std::string got;
    for (int i = 0; i < 500 && got.size() < 9; ++i) {
        got += port.read(1024);
        usleep(4000);
    }
    EXPECT_EQ(got, "W+001.250");
}

TEST_F(SerialPortTest, OpenCloseAndExclusiveUse) {
    EXPECT_FALSE(port.connected());
    EXPECT_TRUE(port_exists("COM7", names));
    port.open();
    EXPECT_TRUE(port.connected());
    EXPECT_EQ(port.device(), pty.path());
    EXPECT_FALSE(port_exists("com7", names)) << "held by the open port";
    SerialPort other(loop, names);
    other.set_port(pty.path());
    EXPECT_THROW(other.open(), SerialError);
    port.close();
    EXPECT_FALSE(port.connected());
    EXPECT_TRUE(port_exists("\\\\.\\COM7", names));
    EXPECT_THROW(port.write("x"), SerialError);
    // Closed, the device keeps no exclusive flag: any account may open it again.
    int fd = ::open(pty.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    int exclusive = -1;
    EXPECT_EQ(ioctl(fd, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0);
    ::close(fd);
    port.open();
    port.close();
    other.open();
    EXPECT_TRUE(other.connected());
}

TEST_F(SerialPortTest, ADeviceThatGoesAwayIsReported) {
    std::string error;
    port.on_error = [&](const std::string& message) { error = message; };
    port.on_data = [&](const std::string&) {};
    port.open();
    pty.close_master();
    ASSERT_TRUE(loop.run_until([&] { return !error.empty(); }, 5s));
    EXPECT_NE(error.find("COM7"), std::string::npos) << error;
    EXPECT_TRUE(port.connected()) << "closing is the owner's call";
    port.close();
}

TEST(SerialPortNames, UnknownOrMissingPortsFail) {
    core::EventLoop loop;
    SerialNames names;
    names.set("COM2", "/dev/korva-no-such-device");
    EXPECT_EQ(names.device("COM1").value_or(""), "/dev/ttyS0");
    EXPECT_EQ(names.device("\\\\.\\com12").value_or(""), "/dev/ttyS11");
    EXPECT_EQ(names.device("/dev/ttyUSB0").value_or(""), "/dev/ttyUSB0");
    EXPECT_FALSE(names.device("LPT1"));
    EXPECT_FALSE(names.device("COM0"));
    EXPECT_FALSE(names.device("../etc/passwd"));
    // A port set up under its long form answers to both forms.
    names.set("\\\\.\\COM15", "/dev/ttyUSB3");
    EXPECT_EQ(names.device("COM15").value_or(""), "/dev/ttyUSB3");
    EXPECT_EQ(names.device("\\\\.\\com15").value_or(""), "/dev/ttyUSB3");

    EXPECT_FALSE(port_exists("COM2", names));
    EXPECT_FALSE(port_exists("PRN", names));
    SerialPort port(loop, names);
    for (const char* name : {"COM2", "PRN"}) {
        port.set_port(name);
        try {
            port.open();
            ADD_FAILURE() << name;
        } catch (const SerialError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
        EXPECT_FALSE(port.connected());
    }
}

}  // namespace
}  // namespace korva::io
