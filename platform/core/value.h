#pragma once
// A database or variant value: null, integer, float, date-time, text or blob.
#include <cstdint>
#include <string>
#include <variant>

#include "platform/core/date_time.h"

namespace korva::core {

// Bytes, kept apart from text so that a blob never converts by accident.
struct Blob {
    std::string bytes;
    bool operator==(const Blob&) const = default;
};

enum class ValueKind { Null, Integer, Float, DateTime, Text, Blob };

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(static_cast<int64_t>(v)) {}
    Value(int64_t v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(bool v) : v_(static_cast<int64_t>(v ? 1 : 0)) {}
    Value(DateTime v) : v_(v) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(Blob v) : v_(std::move(v)) {}

    ValueKind kind() const { return static_cast<ValueKind>(v_.index()); }
    bool is_null() const { return kind() == ValueKind::Null; }

    // Conversions raise ConversionError where the value has no such reading
    // (a text that is not a number read as a number, null read as a number).
    int64_t as_int() const;
    double as_float() const;
    bool as_bool() const;
    DateTime as_date_time() const;
    std::string as_text() const;  // null reads as empty text
    const Blob& as_blob() const;

    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, int64_t, double, DateTime, std::string, Blob> v_;
};

// Numbers as the original prints them: plain decimal notation, no trailing zeros, "." separator.
std::string plain_number(double v);

}  // namespace korva::core
