/*
 * Cuts a script into statements in one pass, line by line, copying characters into a buffer that
 * is flushed to the result at a ';', at a lone '/' or at the end of input. The scan state outlives
 * the line, so a literal, quoted name or block comment may span several.
 */
#include "tools/sql/script.h"

#include <cctype>

#include "platform/core/text.h"

namespace korva::tools {

namespace {

bool starts_block(const std::string& statement) {
    std::string head = core::trim_left(statement);
    for (const char* kw : {"BEGIN", "DECLARE"}) {
        size_t n = std::char_traits<char>::length(kw);
        // The keyword must end there: BEGIN_X or BEGINNING does not open a block.
        if (head.size() >= n && core::iequals(head.substr(0, n), kw) &&
            (head.size() == n ||
             !(std::isalnum(static_cast<unsigned char>(head[n])) || head[n] == '_')))
            return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> split_script(std::istream& in, std::vector<int>* lines) {
    std::vector<std::string> out;
    std::string current, line;
    int line_no = 0, start = 0;  // the line being read, the one the statement began on
    auto flush = [&]() {
        // Blank text is dropped, so ";;" adds no empty statement and lines stays in step with out.
        if (!core::trim(current).empty()) {
            out.push_back(current);
            if (lines) lines->push_back(start ? start : line_no);
        }
        current.clear();
        start = 0;
    };
    // Where the scan stands in the statement: inside a literal, a quoted name or a comment a
    // ';' ends nothing.
    enum class In { code, text, name, block_comment } in_ = In::code;
    while (std::getline(in, line)) {
        ++line_no;
        if (start == 0 && !core::trim(current).empty()) start = line_no - 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string trimmed = core::trim(line);
        if (trimmed == "/" && in_ == In::code) {  // ends a block; after a plain statement, nothing
            flush();
            continue;
        }
        if (current.empty() && trimmed.empty()) continue;
        // getline removed the newline; without it a "--" comment would swallow the next line.
        if (!current.empty()) current += '\n';
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            const char next = i + 1 < line.size() ? line[i + 1] : '\0';
            if (in_ == In::text || in_ == In::name) {
                current += c;
                if (c == (in_ == In::text ? '\'' : '"')) in_ = In::code;  // '' reopens at once
                continue;
            }
            if (in_ == In::block_comment) {
                current += c;
                if (c == '*' && next == '/') {
                    current += next;
                    ++i;
                    in_ = In::code;
                }
                continue;
            }
            if (c == '-' && next == '-') {  // the rest of the line is a comment
                current += line.substr(i);
                break;
            }
            // A plain statement loses its ';', while inside a block it is copied like other text.
            if (c == ';' && !starts_block(current)) {
                flush();
                while (i + 1 < line.size() && std::isspace(static_cast<unsigned char>(line[i + 1])))
                    ++i;
                continue;
            }
            if (current.empty() && std::isspace(static_cast<unsigned char>(c))) continue;
            current += c;
            if (c == '\'') in_ = In::text;
            if (c == '"') in_ = In::name;
            if (c == '/' && next == '*') {
                current += next;
                ++i;
                in_ = In::block_comment;
            }
        }
    }
    // The last statement may lack a terminator.
    flush();
    return out;
}

}  // namespace korva::tools
