#pragma once
// Reading back what the code under test wrote.
#include <filesystem>
#include <string>

namespace korva::test {

// The file's bytes as they are; empty when it cannot be opened (a test that tells a missing
// file from an empty one checks std::filesystem::exists itself).
std::string read_file(const std::filesystem::path& path);

}  // namespace korva::test
