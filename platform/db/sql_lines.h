#pragma once
// The SQL text of a query or an update statement, line by line.
//
// Not the user interface's string list: these lines tell their owner of every change (a query
// closes and reads its parameters again), and carry none of that list's objects, sorting or
// comma text. The two share only the line-break reading of their text.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korva::db {

// Lines of SQL text; every change tells its owner (a query closes and re-reads its parameters).
class SqlLines {
public:
    explicit SqlLines(std::function<void()> on_change = {}) : on_change_(std::move(on_change)) {}

    size_t count() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    const std::string& operator[](size_t i) const { return lines_.at(i); }
    const std::vector<std::string>& lines() const { return lines_; }

    void add(std::string line);
    void insert(size_t index, std::string line);  // index == count() appends
    void remove(size_t index);
    void set(size_t index, std::string line);
    void clear();
    // Lines joined by line breaks, ending in one (as the original gives it).
    std::string text() const;
    // Replaces everything; the text is split at line breaks.
    void set_text(std::string_view text);
    void assign(const std::vector<std::string>& lines);
    // Index of the last line holding the text, -1 when none.
    int last_index_containing(std::string_view text) const;

private:
    void changed();
    std::vector<std::string> lines_;
    std::function<void()> on_change_;
};

}  // namespace korva::db
