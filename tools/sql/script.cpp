#include "tools/sql/script.h"

#include <cctype>

#include "platform/core/text.h"

namespace korva::tools {

namespace {

bool starts_block(const std::string& statement) {
    std::string head = core::trim_left(statement);
    for (const char* kw : {"BEGIN", "DECLARE"}) {
        size_t n = std::char_traits<char>::length(kw);
        if (head.size() >= n && core::iequals(head.substr(0, n), kw) &&
            (head.size() == n ||
             !(std::isalnum(static_cast<unsigned char>(head[n])) || head[n] == '_')))
            return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> split_script(std::istream& in) {
    std::vector<std::string> out;
    std::string current, line;
    auto flush = [&]() {
        if (!core::trim(current).empty()) out.push_back(current);
        current.clear();
    };
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string trimmed = core::trim(line);
        if (trimmed == "/") {  // ends a block; after a plain statement it adds nothing
            flush();
            continue;
        }
        if (current.empty() && trimmed.empty()) continue;
        if (!current.empty()) current += '\n';
        current += line;
        if (starts_block(current)) continue;
        std::string right = core::trim_right(line);
        if (!right.empty() && right.back() == ';') {
            std::string s = core::trim_right(current);
            s.pop_back();  // the ';' is the script's, not the statement's
            current = s;
            flush();
        }
    }
    flush();
    return out;
}

}  // namespace korva::tools
