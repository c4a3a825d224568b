/*
 * Reads and edits an INI file as a list of text lines, without keeping any of it in memory between
 * calls. Each read loads the file afresh, and each change loads it, edits the lines and replaces
 * the whole file through save(). Lookups go through find_section() and key_of(), which ignore
 * blanks around names, and names are compared with iequals(). Where a section or key occurs twice,
 * the first one is read and written; erase_section() alone removes them all.
 */
#include "platform/core/ini_file.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/core/errors.h"
#include "platform/core/replace_file.h"
#include "platform/core/text.h"

namespace korva::core {
namespace {

// The name of a section header line ("[name]" with anything after the bracket), if it is one.
std::optional<std::string> header_name(const std::string& line) {
    // "[ Main ] x" gives "Main"; with no closing bracket the rest of the line is the name, so
    // "[Main" gives "Main" too.
    std::string t = trim(line);
    if (t.empty() || t.front() != '[') return std::nullopt;
    size_t close = t.find(']');
    return trim(t.substr(1, close == std::string::npos ? t.size() - 1 : close - 1));
}

// The key of a "key=value" line, if it is one (comments are not).
std::optional<std::string> key_of(const std::string& line) {
    std::string t = trim(line);
    if (t.empty() || t[0] == ';' || t[0] == '[') return std::nullopt;
    // The first '=' splits the line, so "a=b=c" has key "a" and value "b=c".
    size_t eq = t.find('=');
    if (eq == std::string::npos) return std::nullopt;
    return trim(t.substr(0, eq));
}

std::string value_of(const std::string& line) {
    // Expects a line that key_of() accepted; without '=' the whole line would come back.
    return trim(line.substr(line.find('=') + 1));
}

// Lines [begin, end) of a section's body, or begin == npos when the section is absent.
struct Span {
    // Callers test header for absence: it stays npos then, while begin is 0 and end is the number
    // of lines.
    size_t header = std::string::npos, begin = 0, end = 0;
};

Span find_section(const std::vector<std::string>& lines, const std::string& section) {
    Span s;
    for (size_t i = 0; i < lines.size(); ++i) {
        auto name = header_name(lines[i]);
        if (!name) continue;
        // The next header of whatever name closes the section. For "[A]", "x=1", "[B]", section A
        // gets header 0, begin 1, end 2.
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
    // A file that cannot be opened counts as empty, so reads return their defaults and a write
    // starts from no lines.
    if (!in) return lines;
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode leaves the '\r' of a CRLF ending in the line; save() adds it back, and would
        // double it if it stayed.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

void IniFile::save(const std::vector<std::string>& lines) const {
    std::ostringstream os;
    // Every line ends in CRLF, so a file with bare LF endings is converted by its first change.
    for (const std::string& l : lines)
        os << l << "\r\n";
    try {
        replace_file(path_, os.str());
    } catch (const Error&) {
        throw Error("Não foi possível gravar o arquivo " + path_);
    }
}

std::optional<std::string> IniFile::find_value(const std::string& section,
                                               const std::string& key) const {
    auto lines = load();
    Span s = find_section(lines, section);
    if (s.header == std::string::npos) return std::nullopt;
    for (size_t i = s.begin; i < s.end; ++i)
        if (auto k = key_of(lines[i]); k && iequals(*k, key)) return value_of(lines[i]);
    return std::nullopt;
}

std::string IniFile::read_string(const std::string& section, const std::string& key,
                                 const std::string& def) const {
    // The default stands in for a missing key only; "key=" gives an empty string.
    return find_value(section, key).value_or(def);
}

// Decimal, with an optional sign; "0x" introduces hexadecimal, as the original reads it.
// A leading zero is not octal: "010" is ten.
long IniFile::read_integer(const std::string& section, const std::string& key, long def) const {
    const std::string v = read_string(section, key, "");
    // Index of the first digit, past the sign and prefix: 3 for "-0x1F", which yields -31. A bare
    // "0x" is too short for the prefix test, stays decimal and gives def.
    size_t digits = v.size() > 0 && (v[0] == '+' || v[0] == '-') ? 1 : 0;
    int base = 10;
    if (v.size() > digits + 2 && v[digits] == '0' &&
        (v[digits + 1] == 'x' || v[digits + 1] == 'X')) {
        base = 16;
        digits += 2;
    }
    // strtol would take blanks or a second sign after the prefix.
    if (digits >= v.size() || !std::isxdigit(static_cast<unsigned char>(v[digits]))) return def;
    // strtol reports overflow only through errno, which it leaves alone on success. Text after the
    // number, as in "12abc", also gives def.
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, base);
    if (errno != 0 || end != v.c_str() + v.size()) return def;
    return n;
}

bool IniFile::read_bool(const std::string& section, const std::string& key, bool def) const {
    // Numbers other than 0 are true; text such as "true" is no number and gives def.
    return read_integer(section, key, def ? 1 : 0) != 0;
}

// Only the key's own line changes; every other line of the file stays as it was.
void IniFile::write_string(const std::string& section, const std::string& key,
                           const std::string& value) {
    // A line break would write lines (or sections) of its own; '=' or ']' would move the split.
    const auto breaks = [](const std::string& s) {
        return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
    };
    // Names must read back as written. Since header_name() trims, a section " A" would never be
    // found again and each write would append another.
    if (breaks(section) || section.find(']') != std::string::npos || trim(section) != section)
        throw Error("Seção inválida no arquivo " + path_ + ": " + section);
    // key_of() skips lines starting with ';' or '[' and trims the key, so such keys could be
    // written but not found.
    if (breaks(key) || key.find('=') != std::string::npos || trim(key).empty() ||
        trim(key) != key || key[0] == ';' || key[0] == '[')
        throw Error("Chave inválida no arquivo " + path_ + ": " + key);
    if (breaks(value)) throw Error("Valor inválido no arquivo " + path_ + " para a chave " + key);
    auto lines = load();
    const std::string entry = key + "=" + value;
    Span s = find_section(lines, section);
    if (s.header == std::string::npos) {
        // A blank line sets the new section apart, unless the file is empty or already ends in
        // one.
        if (!lines.empty() && !trim(lines.back()).empty()) lines.push_back("");
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
        save(lines);
        return;
    }
    // Last line of the section that is not blank, so a new key goes above the gap before the next
    // header. With "[A]", "x=1", "", "[B]" it is 1 and the entry lands at 2; in an empty section
    // it follows the header.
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
    // Repeats until no section of that name is left; each round removes the header and everything
    // up to the next one, comments included.
    for (;;) {
        Span s = find_section(lines, section);
        if (s.header == std::string::npos) break;
        lines.erase(lines.begin() + static_cast<long>(s.header),
                    lines.begin() + static_cast<long>(s.end));
        changed = true;
    }
    // Removing the last section can leave its separating blank lines at the end of the file. When
    // nothing matched, the file is not rewritten.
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
            // Only the first match goes; a later line with the same key in this section becomes
            // the one that is read.
            lines.erase(lines.begin() + static_cast<long>(i));
            save(lines);
            return;
        }
}

bool IniFile::section_exists(const std::string& section) const {
    return find_section(load(), section).header != std::string::npos;
}

bool IniFile::value_exists(const std::string& section, const std::string& key) const {
    // True for a key with an empty value as well.
    return find_value(section, key).has_value();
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
