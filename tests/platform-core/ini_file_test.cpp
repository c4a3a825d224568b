#include "platform/core/ini_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using korva::core::IniFile;
namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ini_" + std::to_string(getpid()));
        fs::create_directories(dir);
        path = (dir / "PORT.INI").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string contents() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    fs::path dir;
    std::string path;
};

TEST_F(IniFileTest, MissingFileReadsAsEmpty) {
    IniFile ini(path);
    EXPECT_EQ(ini.read_string("ComPort1", "Port", "COM1"), "COM1");
    EXPECT_EQ(ini.read_integer("ComPort1", "BaudRate", 9600), 9600);
    EXPECT_FALSE(ini.section_exists("ComPort1"));
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(IniFileTest, RoundTripKeepsOtherSectionsAndIgnoresCase) {
    IniFile ini(path);
    ini.write_string("ComPort1", "Port", "COM3");
    ini.write_integer("ComPort1", "BaudRate", 4800);
    ini.write_string("PORTA", "Impressora", "LPT1");
    ini.write_string("comport1", "PORT", "COM4");  // same key, other case
    IniFile again(path);
    EXPECT_EQ(again.read_string("COMPORT1", "port", ""), "COM4");
    EXPECT_EQ(again.read_integer("ComPort1", "BaudRate", 0), 4800);
    EXPECT_EQ(again.keys("ComPort1").size(), 2u);
    again.erase_section("ComPort1");
    EXPECT_FALSE(again.section_exists("ComPort1"));
    EXPECT_EQ(again.read_string("PORTA", "Impressora", ""), "LPT1");
    EXPECT_EQ(contents(), "[PORTA]\r\nImpressora=LPT1\r\n");
}

TEST_F(IniFileTest, ReadsHandWrittenFiles) {
    std::ofstream(path) << "; comment\n[A]\n x = 1 \nbad line\n[B]\ny=texto com = sinal\n";
    IniFile ini(path);
    EXPECT_EQ(ini.read_integer("A", "x", 0), 1);
    EXPECT_EQ(ini.read_string("B", "y", ""), "texto com = sinal");
    EXPECT_EQ(ini.read_integer("B", "y", 7), 7);  // not a number: the default
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(IniFileTest, WritesKeepLinesOfOtherForms) {
    // The printer port's one-line form shares the file with serial settings.
    std::ofstream(path, std::ios::binary)
        << "[PORTA] LPT1\r\n; nota\r\n[ComPort1]\r\nPort=COM1\r\n";
    IniFile ini(path);
    ini.write_string("ComPort1", "BaudRate", "9600");
    ini.write_string("ComPort1", "Port", "COM2");
    ini.write_string("Leitor", "Port", "COM3");
    EXPECT_EQ(contents(),
              "[PORTA] LPT1\r\n; nota\r\n[ComPort1]\r\nPort=COM2\r\nBaudRate=9600\r\n\r\n"
              "[Leitor]\r\nPort=COM3\r\n");
    EXPECT_TRUE(ini.section_exists("PORTA"));
    ini.delete_key("ComPort1", "BaudRate");
    EXPECT_FALSE(ini.value_exists("ComPort1", "BaudRate"));
    EXPECT_TRUE(ini.value_exists("ComPort1", "Port"));
}
