/*
 * Keeps texts, with an object number apiece, in the order given or sorted without regard to case,
 * and converts them to and from line-break text and comma text. Indexes are checked before the
 * items are touched, and on_change runs last, so a handler sees the finished list. Replacing a
 * text and the two parsers sort again first when the list is sorted. The parsers drop the old
 * items and report once at the end, not per item; what they read gets object 0.
 */
#include "platform/ui/string_list.h"

#include <algorithm>

#include "platform/core/errors.h"
#include "platform/core/text.h"

namespace korva::ui {

namespace {

// Case-insensitive ordering over the upper-cased text, as the original's sorted lists.
bool less_text(const std::string& a, const std::string& b) {
    return core::upper(a) < core::upper(b);
}

void check(int i, int n) {
    if (i < 0 || i >= n) throw core::Error("List index out of bounds (" + std::to_string(i) + ")");
}

}  // namespace

StringList::StringList(std::initializer_list<std::string> items) {
    // No handler can be set yet and the list is unsorted, so the items go in silently in the order
    // written.
    for (auto& s : items)
        add(s);
}

StringList& StringList::operator=(const StringList& o) {
    // Assigning a list to itself leaves it alone and runs no handler; otherwise this list's own
    // handler runs, as on_change is not copied.
    if (this == &o) return *this;
    items_ = o.items_;
    sorted_ = o.sorted_;
    changed();
    return *this;
}

void StringList::clear() {
    // Clearing an empty list is not reported as a change.
    if (items_.empty()) return;
    items_.clear();
    changed();
}

const std::string& StringList::operator[](int i) const {
    check(i, count());
    return items_[i].s;
}

void StringList::set(int i, std::string s) {
    check(i, count());
    items_[i].s = std::move(s);
    // After sorting, the new text may stand at another index than i; its object moves with it.
    if (sorted_) sort();
    changed();
}

int64_t StringList::object(int i) const {
    check(i, count());
    return items_[i].object;
}

void StringList::set_object(int i, int64_t v) {
    check(i, count());
    items_[i].object = v;
}

int StringList::add(std::string s, int64_t object) {
    int at = count();
    if (!sorted_) {
        items_.push_back({std::move(s), object});
    } else {
        // upper_bound puts a text after those equal to it: adding "b" to "a", "B" returns 2.
        auto it =
            std::upper_bound(items_.begin(), items_.end(), s,
                             [](const std::string& v, const Item& i) { return less_text(v, i.s); });
        at = static_cast<int>(items_.insert(it, {std::move(s), object}) - items_.begin());
    }
    changed();
    return at;
}

void StringList::insert(int i, std::string s) {
    // Unlike elsewhere, i may equal count(), which appends; check() is called just to throw for
    // the rest.
    if (i < 0 || i > count()) check(i, count());
    items_.insert(items_.begin() + i, {std::move(s), 0});
    changed();
}

void StringList::remove(int i) {
    check(i, count());
    items_.erase(items_.begin() + i);
    changed();
}

int StringList::index_of(std::string_view s) const {
    for (int i = 0; i < count(); ++i)
        if (core::iequals(items_[i].s, s)) return i;
    return -1;
}

void StringList::set_sorted(bool v) {
    // Turning sorting off keeps the present order, so nothing is reported.
    sorted_ = v;
    if (!v) return;
    sort();
    changed();
}

void StringList::sort() {
    std::stable_sort(items_.begin(), items_.end(),
                     [](const Item& a, const Item& b) { return less_text(a.s, b.s); });
}

std::string StringList::text() const {
    std::string out;
    for (auto& i : items_)
        out += i.s + "\r\n";
    return out;
}

void StringList::set_text(std::string_view s) {
    items_.clear();
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r' && s[i] != '\n') continue;
        items_.push_back({std::string(s.substr(start, i - start)), 0});
        // CR LF counts as one break, while "a\n\nb" gives three items, the middle one empty.
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Only a last line without a break is left here, so "a\r\n" gives one item and text() reads
    // back unchanged.
    if (start < s.size()) items_.push_back({std::string(s.substr(start)), 0});
    if (sorted_) sort();
    changed();
}

std::string StringList::comma_text() const {
    std::string out;
    for (size_t n = 0; n < items_.size(); ++n) {
        const std::string& s = items_[n].s;
        if (n) out += ',';
        // Quoting an empty item tells a list holding one empty text from an empty list. The items
        // a b, an empty one and x"y become "a b","","x""y".
        bool quote = s.empty() || s.find_first_of(" ,\"") != std::string::npos;
        if (!quote) {
            out += s;
            continue;
        }
        out += '"';
        for (char c : s) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

void StringList::set_comma_text(std::string_view s) {
    items_.clear();
    size_t i = 0;
    auto skip_blanks = [&] {
        while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ')
            ++i;
    };
    skip_blanks();
    while (i < s.size()) {
        std::string item;
        if (s[i] == '"') {
            ++i;
            while (i < s.size()) {
                if (s[i] == '"') {
                    if (i + 1 < s.size() && s[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += s[i++];
            }
        } else {
            // A blank ends an unquoted item just as a comma does: a b,c reads as three items.
            while (i < s.size() && s[i] != ',' && static_cast<unsigned char>(s[i]) > ' ')
                item += s[i++];
        }
        items_.push_back({item, 0});
        skip_blanks();
        if (i < s.size() && s[i] == ',') {
            ++i;
            skip_blanks();
            // A comma at the very end stands for one more, empty item: "a," gives "a" and "".
            if (i >= s.size()) items_.push_back({"", 0});
        }
    }
    if (sorted_) sort();
    changed();
}

std::vector<std::string> StringList::strings() const {
    std::vector<std::string> out;
    for (auto& i : items_)
        out.push_back(i.s);
    return out;
}

}  // namespace korva::ui
