/*
 * Runs IniFile against real files in a temporary directory and checks both the values read and the
 * exact bytes on disk. Each write reaches the disk at once, so a second IniFile on the same path
 * sees it. Section and key names match in any case, and lines a write doesn't concern stay as they
 * are. A read that finds no usable value returns the caller's default, while text that would break
 * the line structure is refused with Error.
 */
#include "platform/core/ini_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <tuple>

#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "tests/support/files.h"

using korva::core::IniFile;
using korva::test::read_file;
namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two test runs at the same time out of each other's directory.
        dir = fs::temp_directory_path() / ("ini_" + std::to_string(getpid()));
        fs::create_directories(dir);
        path = (dir / "PORT.INI").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    std::string path;
};

TEST_F(IniFileTest, MissingFileReadsAsEmpty) {
    IniFile ini(path);
    EXPECT_EQ(ini.read_string("ComPort1", "Port", "COM1"), "COM1");
    EXPECT_EQ(ini.read_integer("ComPort1", "BaudRate", 9600), 9600);
    EXPECT_FALSE(ini.section_exists("ComPort1"));
    // Reading alone must not create the file.
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(IniFileTest, ARewriteReplacesLinksPlantedAtTheFileAndBesideItNeverFollowsThem) {
    const std::string victim = (dir / "victim").string(), beside = (dir / "beside").string();
    std::ofstream(victim) << "mine";
    std::ofstream(beside) << "mine too";
    fs::create_symlink(victim, path);
    // This link takes the name of the file plus ".tmp". Opening either name as it stands would
    // write through the link into its target, so both targets are read back below.
    fs::create_symlink(beside, path + ".tmp");
    IniFile(path).write_string("ComPort1", "Port", "COM2");
    EXPECT_EQ(read_file(victim), "mine");
    EXPECT_EQ(read_file(beside), "mine too");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(IniFile(path).read_string("ComPort1", "Port", ""), "COM2");
    // Nothing of the rewrite is left beside it.
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir))
        ++files;
    // The four are victim, beside, the link at ".tmp" and the new PORT.INI, which took the place
    // of its link.
    EXPECT_EQ(files, 4u);
}

TEST_F(IniFileTest, RoundTripKeepsOtherSectionsAndIgnoresCase) {
    IniFile ini(path);
    ini.write_string("ComPort1", "Port", "COM3");
    ini.write_integer("ComPort1", "BaudRate", 4800);
    ini.write_string("PORTA", "Impressora", "LPT1");
    // This must overwrite COM3 rather than add a third key, which is why two keys are expected
    // below.
    ini.write_string("comport1", "PORT", "COM4");  // same key, other case
    IniFile again(path);
    EXPECT_EQ(again.read_string("COMPORT1", "port", ""), "COM4");
    EXPECT_EQ(again.read_integer("ComPort1", "BaudRate", 0), 4800);
    EXPECT_EQ(again.keys("ComPort1").size(), 2u);
    again.erase_section("ComPort1");
    EXPECT_FALSE(again.section_exists("ComPort1"));
    EXPECT_EQ(again.read_string("PORTA", "Impressora", ""), "LPT1");
    // Erasing takes the header and both keys with it, and no blank line is left at the top.
    EXPECT_EQ(read_file(path), "[PORTA]\r\nImpressora=LPT1\r\n");
}

TEST_F(IniFileTest, ReadsHandWrittenFiles) {
    // Blanks around a key and its value are dropped, a line without "=" is skipped, and the value
    // starts after the first "=", so later ones belong to it.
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
    // A changed key keeps its place, a new key goes to the end of its section, and a new section
    // follows a blank line. The one-line form and the note come through untouched.
    EXPECT_EQ(read_file(path),
              "[PORTA] LPT1\r\n; nota\r\n[ComPort1]\r\nPort=COM2\r\nBaudRate=9600\r\n\r\n"
              "[Leitor]\r\nPort=COM3\r\n");
    // A header with text after its bracket still counts as a section.
    EXPECT_TRUE(ini.section_exists("PORTA"));
    ini.delete_key("ComPort1", "BaudRate");
    EXPECT_FALSE(ini.value_exists("ComPort1", "BaudRate"));
    EXPECT_TRUE(ini.value_exists("ComPort1", "Port"));
}

// Integers are decimal: a leading zero is no octal, "0x" is hexadecimal as the original reads it.
TEST_F(IniFileTest, IntegersAsTheOriginalReadsThem) {
    // The default 99 marks every refused text: one with no digits, a stray character, a blank or
    // second sign inside, or a number too large for a long. None of the good texts gives 99, so
    // the two can't be confused.
    const std::pair<const char*, long> cases[] = {
        {"010", 10},  {"08", 8},    {"-007", -7}, {"+12", 12}, {"0", 0},
        {"0x1F", 31}, {"0X10", 16}, {"", 99},     {"1.5", 99}, {"12a", 99},
        {"- 1", 99},  {"0x", 99},   {"0x-1", 99}, {"--1", 99}, {"99999999999999999999", 99},
    };
    IniFile ini(path);
    for (const auto& [text, expected] : cases) {
        ini.write_string("A", "n", text);
        EXPECT_EQ(ini.read_integer("A", "n", 99), expected) << '"' << text << '"';
    }
}

// No value stands for "missing": every value a key can hold is reported as present.
TEST_F(IniFileTest, EveryValueExists) {
    IniFile ini(path);
    for (const char* v : {"\x01", "", "0"}) {
        ini.write_string("A", "k", v);
        // The byte is printed as a number because "\x01" can't be seen; the empty text shows as 0.
        EXPECT_TRUE(ini.value_exists("A", "k")) << int(v[0]);
        EXPECT_EQ(ini.read_string("A", "k", "def"), v);
    }
    EXPECT_FALSE(ini.value_exists("A", "other"));
    EXPECT_FALSE(ini.value_exists("B", "k"));
}

// A key or value that would write lines of its own is refused; the file stays as it was.
TEST_F(IniFileTest, RefusesTextThatWouldWriteOtherLines) {
    IniFile ini(path);
    ini.write_string("A", "k", "1");
    const std::string before = read_file(path);
    // Each case would change how the file reads back. A line break starts a new line, "k=v" with
    // value "1" would become key "k" with value "v=1", "]" would close the header early, and a
    // leading ";" or "[" would turn the key into a comment or a header.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"A", "k", "1\r\n[B]\r\nx=2"},
        {"A", "k=v", "1"},
        {"A", "", "1"},
        {"A", "a\nb", "1"},
        {"A]", "k", "1"},
        {"A\nB", "k", "1"},
        {"A", ";k", "1"},
        {"A", "[k", "1"},
    };
    for (const auto& [section, key, value] : cases) {
        EXPECT_THROW(ini.write_string(section, key, value), korva::core::Error) << key << value;
    }
    EXPECT_EQ(read_file(path), before);
}

// Generated keys and values: what is written reads back the same, integers too.
TEST_F(IniFileTest, GeneratedValuesReadBack) {
    // The fixed seed makes a failing run repeat exactly.
    std::mt19937 rng(14);
    const std::string alphabet = "abcXYZ019 =;[]#\"'\t\x01\xc3\xa7\xc3\xa3";
    auto text = [&](size_t max) {
        std::string s;
        for (size_t n = rng() % (max + 1); n > 0; --n)
            s += alphabet[rng() % alphabet.size()];
        return s;
    };
    IniFile ini(path);
    std::map<std::string, std::string> written;
    for (int n = 0; n < 1000; ++n) {
        // Forty names for 1000 writes means that most writes replace an existing key.
        const std::string key = "k" + std::to_string(rng() % 40);
        // Values are trimmed before writing, so the round trip covers blanks inside a value but
        // not at its ends.
        std::string value = korva::core::trim(text(12));
        // The generator gives 0 to 2^32 - 1, so taking away 2^31 covers -2147483648 to 2147483647,
        // negative numbers included.
        if (n % 3 == 0) value = std::to_string(static_cast<long>(rng()) - (1L << 31));
        ini.write_string("S", key, value);
        written[key] = value;
        ASSERT_EQ(ini.read_string("S", key, "?"), value);
        if (n % 3 == 0) {
            ASSERT_EQ(ini.read_integer("S", key, 0), std::stol(value));
        }
    }
    IniFile again(path);
    for (const auto& [key, value] : written) {
        ASSERT_EQ(again.read_string("s", key, "?"), value);
    }
    // An equal count shows that no overwrite left a second copy of a key.
    EXPECT_EQ(again.keys("S").size(), written.size());
}
