#pragma once
// A folder of the test's own, removed with everything in it at the end.
#include <filesystem>
#include <string>

namespace korva::test {

class TempDir {
public:
    // Raises std::runtime_error when the folder cannot be made.
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The path of a file in the folder.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    // Writes the file (bytes as they are) and returns its path; raises when it cannot.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

}  // namespace korva::test
