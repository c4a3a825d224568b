#pragma once
// Values placed in an address's query.
#include <string>
#include <string_view>

namespace korva::net {

// Percent-encodes every byte outside the unreserved set (letters, digits, "-", ".", "_", "~"),
// so that a value cannot add parameters or change the path.
std::string url_encode(std::string_view value);

}  // namespace korva::net
