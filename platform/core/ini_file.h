#pragma once
// INI files with the original's semantics: sections and keys without regard to case, a missing
// file reads as empty, every write goes to disk at once and changes only its own line, so other
// sections, comments and lines of other forms ("[PORTA] LPT1") stay as they were.
#include <string>
#include <vector>

namespace korva::core {

class IniFile {
public:
    explicit IniFile(std::string path);

    const std::string& path() const { return path_; }
    std::string read_string(const std::string& section, const std::string& key,
                            const std::string& def) const;
    long read_integer(const std::string& section, const std::string& key, long def) const;
    bool read_bool(const std::string& section, const std::string& key, bool def) const;
    void write_string(const std::string& section, const std::string& key, const std::string& value);
    void write_integer(const std::string& section, const std::string& key, long value);
    void write_bool(const std::string& section, const std::string& key, bool value);
    void erase_section(const std::string& section);
    void delete_key(const std::string& section, const std::string& key);
    bool section_exists(const std::string& section) const;
    bool value_exists(const std::string& section, const std::string& key) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(const std::string& section) const;

private:
    std::vector<std::string> load() const;
    void save(const std::vector<std::string>& lines) const;

    std::string path_;
};

}  // namespace korva::core
