#pragma once
// JSON documents through nlohmann-json. Objects keep their pairs in insertion order, as the
// peers read them. Only the forward declarations here: a unit that builds or reads documents
// includes <nlohmann/json.hpp> itself.
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace korva::net {

using Json = nlohmann::ordered_json;

// Nesting a reply may have: deeper documents are refused before they are parsed.
inline constexpr int kMaxJsonDepth = 256;

// Parses a text that must hold one JSON value; raises core::Error with the parser's reason,
// and for a document nested deeper than kMaxJsonDepth.
Json parse_json(std::string_view text);
// The same, refusing anything but an object.
Json parse_json_object(std::string_view text);
// Compact text, UTF-8, no spaces.
std::string to_text(const Json& json);

}  // namespace korva::net
