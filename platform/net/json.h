#pragma once
// JSON documents through nlohmann-json. Objects keep their pairs in insertion order, as the
// peers read them.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace korva::net {

using Json = nlohmann::ordered_json;

// Parses a text that must hold one JSON value; raises core::Error with the parser's reason.
Json parse_json(std::string_view text);
// The same, refusing anything but an object.
Json parse_json_object(std::string_view text);
// Compact text, UTF-8, no spaces.
std::string to_text(const Json& json);

}  // namespace korva::net
