/*
 * Edits a list of SQL lines held in memory and joins or splits them as one text. Each mutator
 * alters lines_ first and calls changed() last, so the callback already sees the new lines. A bad
 * index throws before either step, leaving the list as it was.
 */
#include "platform/db/sql_lines.h"

#include <cstddef>

#include "platform/core/errors.h"

namespace korva::db {

void SqlLines::changed() {
    // Calling an empty std::function would throw, so lines without an owner skip the call.
    if (on_change_) on_change_();
}

void SqlLines::add(std::string line) {
    lines_.push_back(std::move(line));
    changed();
}

void SqlLines::insert(size_t index, std::string line) {
    if (index > lines_.size())
        throw core::Error("List index out of bounds (" + std::to_string(index) + ")");
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
    changed();
}

void SqlLines::remove(size_t index) {
    if (index >= lines_.size())
        throw core::Error("List index out of bounds (" + std::to_string(index) + ")");
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index));
    changed();
}

void SqlLines::set(size_t index, std::string line) {
    lines_.at(index) = std::move(line);
    changed();
}

void SqlLines::clear() {
    lines_.clear();
    changed();
}

std::string SqlLines::text() const {
    std::string out;
    for (const auto& l : lines_) {
        out += l;
        out += '\n';
    }
    return out;
}

void SqlLines::set_text(std::string_view text) {
    lines_.clear();
    size_t start = 0;
    // "a\r\nb\n" gives "a" and "b": a final break adds no empty line, so text() output splits back
    // into the same lines.
    while (start < text.size()) {
        size_t e = text.find('\n', start);
        if (e == std::string_view::npos) e = text.size();
        std::string line(text.substr(start, e - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(std::move(line));
        start = e + 1;
    }
    changed();
}

void SqlLines::assign(const std::vector<std::string>& lines) {
    lines_ = lines;
    changed();
}

int SqlLines::last_index_containing(std::string_view text) const {
    // The signed index lets the countdown pass 0 and end.
    for (int i = static_cast<int>(lines_.size()) - 1; i >= 0; --i)
        if (lines_[static_cast<size_t>(i)].find(text) != std::string::npos) return i;
    return -1;
}

}  // namespace korva::db
