#pragma once
// A list of texts as the original's string lists: optional sorting, each item with an optional
// object value, the whole text with line breaks, and comma text with the original's quoting.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korva::ui {

class StringList {
public:
    StringList() = default;
    StringList(std::initializer_list<std::string> items);
    // A copy takes the items, never the change handler: that belongs to the list's owner.
    StringList(const StringList& o) : items_(o.items_), sorted_(o.sorted_) {}
    StringList& operator=(const StringList& o);

    // Runs after every change of the texts or their order (objects aside).
    std::function<void()> on_change;

    int count() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    const std::string& operator[](int i) const;
    const std::string& at(int i) const { return (*this)[i]; }
    void set(int i, std::string s);
    int64_t object(int i) const;
    void set_object(int i, int64_t v);

    // Adds in place when sorted; returns the index.
    int add(std::string s, int64_t object = 0);
    void insert(int i, std::string s);
    void remove(int i);
    void clear();
    int index_of(std::string_view s) const;  // without regard to case; -1 when missing

    bool sorted() const { return sorted_; }
    void set_sorted(bool v);

    // Lines joined by "\r\n", each ending with one; setting splits at CR LF, LF or CR.
    std::string text() const;
    void set_text(std::string_view s);
    // Items joined by ","; an item holding a blank, comma or double quote (or empty) stands
    // between double quotes with inner quotes doubled. Reading accepts the same.
    std::string comma_text() const;
    void set_comma_text(std::string_view s);

    std::vector<std::string> strings() const;
    bool operator==(const StringList& o) const { return items_ == o.items_; }

private:
    struct Item {
        std::string s;
        int64_t object = 0;
        bool operator==(const Item& o) const { return s == o.s; }
    };
    void sort();
    void changed() const {
        if (on_change) on_change();
    }
    std::vector<Item> items_;
    bool sorted_ = false;
};

}  // namespace korva::ui
