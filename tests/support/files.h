#pragma once
// Reading back what the code under test wrote.
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace korva::test {

// The file's bytes as they are; empty when it cannot be opened (a test that tells a missing
// file from an empty one checks std::filesystem::exists itself).
std::string read_file(const std::filesystem::path& path);

// A C++ source without its comments, for tests that hold rules over the project's sources. The
// string literals stay: a "/*" right after a quote and the "/*PRG" markers of stored SQL are
// their text.
std::string source_without_comments(const std::string& source);

// A rule a source keeps: what it must not hold, by the rule's name.
struct SourceRule {
    const char* name;
    std::regex pattern;
};

// The names of the rules the source breaks, comments aside, in the rules' order.
std::vector<std::string> broken_rules(const std::string& source,
                                      const std::vector<SourceRule>& rules);

}  // namespace korva::test
