#include "platform/io/serial_settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace korva::io {
namespace {

TEST(SerialSettingsIni, StoresTheKeysAndSpellingsOfThePortFile) {
    test::TempDir dir;
    core::IniFile ini(dir / "PORT.INI");
    SerialSettings s;
    s.port = "COM3";
    s.baud_rate = BaudRate::br4800;
    s.stop_bits = StopBits::OnePointFive;
    s.data_bits = DataBits::Seven;
    s.parity = Parity::Even;
    s.flow_control = FlowControl::Software;
    store_settings(s, ini, "ComPortBalanca");

    EXPECT_EQ(ini.read_string("ComPortBalanca", "Port", ""), "COM3");
    EXPECT_EQ(ini.read_string("ComPortBalanca", "BaudRate", ""), "4800");
    EXPECT_FALSE(ini.value_exists("ComPortBalanca", "CustomBaudRate"));
    EXPECT_EQ(ini.read_string("ComPortBalanca", "StopBits", ""), "1.5");
    EXPECT_EQ(ini.read_string("ComPortBalanca", "DataBits", ""), "7");
    EXPECT_EQ(ini.read_string("ComPortBalanca", "Parity", ""), "Even");
    EXPECT_EQ(ini.read_string("ComPortBalanca", "FlowControl", ""), "Software");
    std::string text = test::read_file(dir / "PORT.INI");
    EXPECT_NE(text.find("[ComPortBalanca]"), std::string::npos) << text;
}

TEST(SerialSettingsIni, RoundTripsEveryValue) {
    test::TempDir dir;
    core::IniFile ini(dir / "PORT.INI");
    const std::vector<SerialSettings> table = {
        {"COM1", BaudRate::br110, 0, StopBits::One, DataBits::Five, Parity::None,
         FlowControl::None},
        {"COM2", BaudRate::br256000, 0, StopBits::Two, DataBits::Six, Parity::Odd,
         FlowControl::Hardware},
        {"/dev/ttyUSB0", BaudRate::Custom, 250000, StopBits::OnePointFive, DataBits::Eight,
         Parity::Mark, FlowControl::Software},
        {"COM12", BaudRate::br14400, 0, StopBits::One, DataBits::Seven, Parity::Space,
         FlowControl::Custom},
    };
    for (const auto& s : table) {
        store_settings(s, ini, "ComPortLeitor");
        SerialSettings back;
        back.custom_baud_rate = 0;
        load_settings(back, ini, "ComPortLeitor");
        if (s.baud_rate != BaudRate::Custom) back.custom_baud_rate = s.custom_baud_rate;
        EXPECT_EQ(back, s) << s.port;
    }
    store_settings(table[2], ini, "ComPortLeitor");
    EXPECT_EQ(ini.read_string("ComPortLeitor", "BaudRate", ""), "Custom");
    EXPECT_EQ(ini.read_string("ComPortLeitor", "CustomBaudRate", ""), "250000");
}

TEST(SerialSettingsIni, KeepsOtherSectionsAndReadsAHandWrittenFile) {
    test::TempDir dir;
    {
        std::ofstream out(dir / "PORT.INI");
        out << "[F_ExpedicaoNovo]\r\nPORT=LPT1\r\n[ComPortLeitor]\r\nport=COM4\r\n"
               "baudrate=19200\r\nStopBits=2\r\nDataBits=8\r\nParity=odd\r\n"
               "FlowControl=None\r\n";
    }
    core::IniFile ini(dir / "PORT.INI");
    SerialSettings s;
    load_settings(s, ini, "COMPORTLEITOR");
    EXPECT_EQ(s.port, "COM4");
    EXPECT_EQ(s.baud_rate, BaudRate::br19200);
    EXPECT_EQ(s.stop_bits, StopBits::Two);
    EXPECT_EQ(s.parity, Parity::Odd);
    EXPECT_EQ(s.flow_control, FlowControl::None);

    store_settings(s, ini, "ComPortBalanca");
    EXPECT_EQ(ini.read_string("F_ExpedicaoNovo", "PORT", ""), "LPT1");
}

TEST(SerialSettingsIni, MissingOrUnknownValuesKeepTheCurrentOnes) {
    test::TempDir dir;
    core::IniFile ini(dir / "PORT.INI");
    ini.write_string("ComPortBalanca", "BaudRate", "250000");
    ini.write_string("ComPortBalanca", "Parity", "Sometimes");
    SerialSettings s;
    s.baud_rate = BaudRate::br2400;
    s.parity = Parity::Even;
    SerialSettings before = s;
    load_settings(s, ini, "ComPortBalanca");
    EXPECT_EQ(s, before);
    load_settings(s, ini, "NoSuchSection");
    EXPECT_EQ(s, before);
}

}  // namespace
}  // namespace korva::io
