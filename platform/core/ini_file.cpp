#include "platform/core/ini_file.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/core/errors.h"
#include "platform/core/text.h"

namespace korva::core {

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

std::vector<IniFile::Section> IniFile::load() const {
    std::vector<Section> out;
    std::ifstream in(path_, std::ios::binary);
    if (!in) return out;
    std::string line;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty() || t[0] == ';') continue;
        if (t.front() == '[') {
            size_t close = t.find(']');
            out.push_back({trim(t.substr(1, close == std::string::npos ? t.size() - 1 : close - 1)),
                           {}});
            continue;
        }
        size_t eq = t.find('=');
        if (eq == std::string::npos || out.empty()) continue;
        out.back().entries.push_back({trim(t.substr(0, eq)), trim(t.substr(eq + 1))});
    }
    return out;
}

void IniFile::save(const std::vector<Section>& sections) const {
    std::ostringstream os;
    for (size_t i = 0; i < sections.size(); ++i) {
        if (i) os << "\r\n";
        os << '[' << sections[i].name << "]\r\n";
        for (const Entry& e : sections[i].entries) os << e.key << '=' << e.value << "\r\n";
    }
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

const IniFile::Entry* IniFile::find(const std::vector<Section>& s, const std::string& section,
                                    const std::string& key) {
    for (const Section& sec : s)
        if (iequals(sec.name, section))
            for (const Entry& e : sec.entries)
                if (iequals(e.key, key)) return &e;
    return nullptr;
}

std::string IniFile::read_string(const std::string& section, const std::string& key,
                                 const std::string& def) const {
    auto s = load();
    const Entry* e = find(s, section, key);
    return e ? e->value : def;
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

void IniFile::write_string(const std::string& section, const std::string& key,
                           const std::string& value) {
    auto s = load();
    Section* target = nullptr;
    for (Section& sec : s)
        if (iequals(sec.name, section)) {
            target = &sec;
            break;
        }
    if (!target) {
        s.push_back({section, {}});
        target = &s.back();
    }
    for (Entry& e : target->entries)
        if (iequals(e.key, key)) {
            e.value = value;
            save(s);
            return;
        }
    target->entries.push_back({key, value});
    save(s);
}

void IniFile::write_integer(const std::string& section, const std::string& key, long value) {
    write_string(section, key, std::to_string(value));
}

void IniFile::write_bool(const std::string& section, const std::string& key, bool value) {
    write_string(section, key, value ? "1" : "0");
}

void IniFile::erase_section(const std::string& section) {
    auto s = load();
    size_t before = s.size();
    std::erase_if(s, [&](const Section& sec) { return iequals(sec.name, section); });
    if (s.size() != before) save(s);
}

void IniFile::delete_key(const std::string& section, const std::string& key) {
    auto s = load();
    bool changed = false;
    for (Section& sec : s)
        if (iequals(sec.name, section))
            changed |= std::erase_if(sec.entries, [&](const Entry& e) { return iequals(e.key, key); }) > 0;
    if (changed) save(s);
}

bool IniFile::section_exists(const std::string& section) const {
    for (const Section& sec : load())
        if (iequals(sec.name, section)) return true;
    return false;
}

bool IniFile::value_exists(const std::string& section, const std::string& key) const {
    auto s = load();
    return find(s, section, key) != nullptr;
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> out;
    for (const Section& sec : load()) out.push_back(sec.name);
    return out;
}

std::vector<std::string> IniFile::keys(const std::string& section) const {
    std::vector<std::string> out;
    for (const Section& sec : load())
        if (iequals(sec.name, section))
            for (const Entry& e : sec.entries) out.push_back(e.key);
    return out;
}

}  // namespace korva::core
