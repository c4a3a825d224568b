#include "platform/net/json.h"

#include <nlohmann/json.hpp>

#include "platform/core/errors.h"

namespace korva::net {

namespace {

// The library parses and prints by recursion: a reply of a few KB of brackets would overflow
// the stack. Counted outside strings, before the parser sees the text.
void check_depth(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                throw core::Error("Invalid JSON: nested deeper than " +
                                  std::to_string(kMaxJsonDepth) + " levels");
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
}

}  // namespace

Json parse_json(std::string_view text) {
    check_depth(text);
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        throw core::Error(std::string("Invalid JSON: ") + e.what());
    }
}

Json parse_json_object(std::string_view text) {
    Json j = parse_json(text);
    if (!j.is_object()) throw core::Error("Invalid JSON: an object was expected");
    return j;
}

std::string to_text(const Json& json) {
    // Invalid UTF-8 is replaced rather than thrown on: a reply must never fail to log.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace korva::net
