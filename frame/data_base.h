#pragma once
// The name every query of the module gives its database.
namespace korva::frame {
inline constexpr const char* kDataBase = "Data_Base";
}
