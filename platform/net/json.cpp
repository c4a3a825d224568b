#include "platform/net/json.h"

#include "platform/core/errors.h"

namespace korva::net {

Json parse_json(std::string_view text) {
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
