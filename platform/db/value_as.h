#pragma once
// A value read as the type a caller holds it in: whole numbers exactly; a value that does not
// fit (a fraction or a number beyond the type's range read as an integer) raises
// ConversionError instead of rounding. Null reads as the type's empty value (0, "", false).
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/core/value.h"

namespace korva::db {

int64_t value_as_int64(const core::Value& v);
int32_t value_as_int32(const core::Value& v);

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};

template <class T>
T value_as(const core::Value& v) {
    if constexpr (is_optional<T>::value) {
        if (v.is_null()) return std::nullopt;
        return value_as<typename T::value_type>(v);
    } else if constexpr (std::is_same_v<T, core::Value>) {
        return v;
    } else if constexpr (std::is_same_v<T, bool>) {
        return !v.is_null() && v.as_bool();
    } else if constexpr (std::is_same_v<T, int64_t>) {
        return value_as_int64(v);
    } else if constexpr (std::is_same_v<T, int32_t>) {
        return value_as_int32(v);
    } else if constexpr (std::is_same_v<T, double>) {
        return v.is_null() ? 0.0 : v.as_float();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return v.as_text();
    } else if constexpr (std::is_same_v<T, core::DateTime>) {
        return v.is_null() ? core::DateTime() : v.as_date_time();
    } else if constexpr (std::is_same_v<T, core::Blob>) {
        if (v.is_null()) return core::Blob{};
        if (v.kind() == core::ValueKind::Blob) return v.as_blob();
        return core::Blob{v.as_text()};
    } else {
        static_assert(!sizeof(T), "no reading of a database value as this type");
    }
}

}  // namespace korva::db
