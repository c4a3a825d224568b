/*
 * Converts shortcuts between text and their packed form, and reads the '&' marks of captions. Both
 * shortcut directions share key_name, so a name that is written can also be read back. The caption
 * functions step over "&&" in the same way, which keeps the accelerator found in line with the
 * text drawn.
 */
#include "platform/ui/types.h"

#include <cctype>
#include <utility>
#include <vector>

#include "platform/core/text.h"

namespace korva::ui {

namespace {

const std::vector<std::pair<int, std::string_view>>& key_names() {
    static const std::vector<std::pair<int, std::string_view>> names = {
        {keys::back, "BkSp"},  {keys::tab, "Tab"},     {keys::enter, "Enter"},
        {keys::escape, "Esc"}, {keys::space, "Space"}, {keys::prior, "PgUp"},
        {keys::next, "PgDn"},  {keys::end, "End"},     {keys::home, "Home"},
        {keys::left, "Left"},  {keys::up, "Up"},       {keys::right, "Right"},
        {keys::down, "Down"},  {keys::insert, "Ins"},  {keys::del, "Del"}};
    return names;
}

std::string key_name(int key) {
    for (auto& [k, n] : key_names())
        if (k == key) return std::string(n);
    // F5 is 116, and 116 - 112 + 1 = 5.
    if (key >= keys::f1 && key <= keys::f12) return "F" + std::to_string(key - keys::f1 + 1);
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::string(1, static_cast<char>(key));
    return "";
}

}  // namespace

ShortCut make_shortcut(int key, ShiftState shift) {
    // Only the low byte holds the key; the modifier bits lie above it.
    ShortCut sc = static_cast<ShortCut>(key & 0xFF);
    if (shift & ss_shift) sc |= sc_shift;
    if (shift & ss_ctrl) sc |= sc_ctrl;
    if (shift & ss_alt) sc |= sc_alt;
    return sc;
}

ShortCut text_to_shortcut(std::string_view text) {
    ShortCut mods = 0;
    std::string rest(text);
    // Prefixes are taken off in whatever order they come, so "Ctrl+Shift+S" and "Shift+Ctrl+S"
    // give the same value. Writing it back gives "Shift+Ctrl+S".
    for (;;) {
        if (core::istarts_with(rest, "Ctrl+")) {
            mods |= sc_ctrl;
            rest.erase(0, 5);
        } else if (core::istarts_with(rest, "Shift+")) {
            mods |= sc_shift;
            rest.erase(0, 6);
        } else if (core::istarts_with(rest, "Alt+")) {
            mods |= sc_alt;
            rest.erase(0, 4);
        } else {
            break;
        }
    }
    // Searches by name through the same table that writes them, ignoring case.
    for (int key = 1; key < 256; ++key) {
        std::string n = key_name(key);
        if (!n.empty() && core::iequals(n, rest)) return static_cast<ShortCut>(key | mods);
    }
    // Long names are accepted on reading only; writing gives "Del", "Ins" and "Esc".
    if (core::iequals(rest, "Delete")) return static_cast<ShortCut>(keys::del | mods);
    if (core::iequals(rest, "Insert")) return static_cast<ShortCut>(keys::insert | mods);
    if (core::iequals(rest, "Escape")) return static_cast<ShortCut>(keys::escape | mods);
    return 0;
}

std::string shortcut_to_text(ShortCut sc) {
    std::string name = key_name(sc & 0xFF);
    if (name.empty()) return "";
    std::string out;
    if (sc & sc_shift) out += "Shift+";
    if (sc & sc_ctrl) out += "Ctrl+";
    if (sc & sc_alt) out += "Alt+";
    return out + name;
}

char32_t accelerator_of(std::string_view caption) {
    // Stops one byte early, so a '&' at the very end marks nothing.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        // Compared by its upper case (ASCII and Latin-1 letters).
        size_t end = i + 1;
        core::utf8_decode(caption, end);
        // Cuts out the whole character, which may take several bytes, before changing its case.
        std::string up = core::upper(caption.substr(i + 1, end - i - 1));
        size_t k = 0;
        char32_t cp = core::utf8_decode(up, k);
        return cp == 0xFFFD ? 0 : cp;
    }
    return 0;
}

std::string without_accelerator(std::string_view caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        // A single mark is dropped, a pair gives one '&', and a final '&' is kept: "A&&&B" becomes
        // "A&B".
        if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&') continue;
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;
        out += caption[i];
    }
    return out;
}

}  // namespace korva::ui
