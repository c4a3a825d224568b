#include "platform/core/ini_file.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/core/errors.h"
#include "platform/core/text.h"

namespace korva::core {
namespace {

// The name of a section header line ("[name]" with anything after the bracket), if it is one.
std::optional<std::string> header_name(const std::string& line) {
    std::string t = trim(line);
    if (t.empty() || t.front() != '[') return std::nullopt;
    size_t close = t.find(']');
    return trim(t.substr(1, close == std::string::npos ? t.size() - 1 : close - 1));
}

// The key of a "key=value" line, if it is one (comments are not).
std::optional<std::string> key_of(const std::string& line) {
    std::string t = trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return std::nullopt;
    size_t eq = t.find('=');
    if (eq == std::string::npos) return std::nullopt;
    return trim(t.substr(0, eq));
}

std::string value_of(const std::string& line) {
    return trim(line.substr(line.find('=') + 1));
}

// Lines [begin, end) of a section's body, or begin == npos when the section is absent.
struct Span {
    size_t header = std::string::npos, begin = 0, end = 0;
};

Span find_section(const std::vector<std::string>& lines, const std::string& section) {
    Span s;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto name = header_name(lines[i]);
        if (!name) continue;
        if (s.header != std::string::npos) {
            s.end = i;
            return s;
        }
        if (iequals(*name, section)) {
            s.header = i;
            s.begin = i + 1;
        }
    }
    s.end = lines.size();
    return s;
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

std::vector<std::string> IniFile::load() const {
    std::vector<std::string> lines;
    std::ifstream in(path_, std::ios::binary);
    if (!in) return lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

void IniFile::save(const std::vector<std::string>& lines) const {
    std::ostringstream os;
    for (const std::string& l : lines)
        os << l << "\r\n";
    std::string tmp = path_ + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw Error("Não foi possível gravar o arquivo " + path_);
        out << os.str();
        if (!out.flush()) throw Error("Não foi possível gravar o arquivo " + path_);
    }
    if (std::rename(tmp.c_str(), path_.c_str()) != 0) {
        std::remove(tmp.c_str());
        throw Error("Não foi possível gravar o arquivo " + path_);
    }
}

std::string IniFile::read_string(const std::string& section, const std::string& key,
                                 const std::string& def) const {
    auto lines = load();
    Span s = find_section(lines, section);
    if (s.header == std::string::npos) return def;
    for (size_t i = s.begin; i < s.end; ++i)
        if (auto k = key_of(lines[i]); k && iequals(*k, key)) return value_of(lines[i]);
    return def;
}

long IniFile::read_integer(const std::string& section, const std::string& key, long def) const {
    std::string v = read_string(section, key, "");
    if (v.empty()) return def;
    try {
        size_t pos = 0;
        long n = std::stol(v, &pos, 0);
        return pos == v.size() ? n : def;
    } catch (...) {
        return def;
    }
}

bool IniFile::read_bool(const std::string& section, const std::string& key, bool def) const {
    return read_integer(section, key, def ? 1 : 0) != 0;
}

// Only the key's own line changes; every other line of the file stays as it was.
void IniFile::write_string(const std::string& section, const std::string& key,
                           const std::string& value) {
    auto lines = load();
    const std::string entry = key + "=" + value;
    Span s = find_section(lines, section);
    if (s.header == std::string::npos) {
        if (!lines.empty() && !trim(lines.back()).empty()) lines.push_back("");
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
        save(lines);
        return;
    }
    size_t last = s.header;
    for (size_t i = s.begin; i < s.end; ++i) {
        if (auto k = key_of(lines[i]); k && iequals(*k, key)) {
            lines[i] = entry;
            save(lines);
            return;
        }
        if (!trim(lines[i]).empty()) last = i;
    }
    lines.insert(lines.begin() + static_cast<long>(last) + 1, entry);
    save(lines);
}

void IniFile::write_integer(const std::string& section, const std::string& key, long value) {
    write_string(section, key, std::to_string(value));
}

void IniFile::write_bool(const std::string& section, const std::string& key, bool value) {
    write_string(section, key, value ? "1" : "0");
}

void IniFile::erase_section(const std::string& section) {
    auto lines = load();
    bool changed = false;
    for (;;) {
        Span s = find_section(lines, section);
        if (s.header == std::string::npos) break;
        lines.erase(lines.begin() + static_cast<long>(s.header),
                    lines.begin() + static_cast<long>(s.end));
        changed = true;
    }
    while (changed && !lines.empty() && trim(lines.back()).empty())
        lines.pop_back();
    if (changed) save(lines);
}

void IniFile::delete_key(const std::string& section, const std::string& key) {
    auto lines = load();
    Span s = find_section(lines, section);
    if (s.header == std::string::npos) return;
    for (size_t i = s.begin; i < s.end; ++i)
        if (auto k = key_of(lines[i]); k && iequals(*k, key)) {
            lines.erase(lines.begin() + static_cast<long>(i));
            save(lines);
            return;
        }
}

bool IniFile::section_exists(const std::string& section) const {
    return find_section(load(), section).header != std::string::npos;
}

bool IniFile::value_exists(const std::string& section, const std::string& key) const {
    const std::string missing = "\x01";
    return read_string(section, key, missing) != missing;
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> out;
    for (const std::string& l : load())
        if (auto name = header_name(l)) out.push_back(*name);
    return out;
}

std::vector<std::string> IniFile::keys(const std::string& section) const {
    std::vector<std::string> out;
    auto lines = load();
    Span s = find_section(lines, section);
    if (s.header == std::string::npos) return out;
    for (size_t i = s.begin; i < s.end; ++i)
        if (auto k = key_of(lines[i])) out.push_back(*k);
    return out;
}

}  // namespace korva::core
