#pragma once
// Money as the slip model keeps it: fixed point with four decimals (ten-thousandths of a real).
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace korva::banking {

class Money {
public:
    constexpr Money() = default;
    static constexpr Money from_raw(int64_t ten_thousandths) { return Money(ten_thousandths); }
    static constexpr Money from_cents(int64_t cents) { return Money(cents * 100); }
    // "1234.56" or "1234,56" (at most four decimals, optional sign); raises ConversionError.
    static Money parse(std::string_view text);

    constexpr int64_t raw() const { return raw_; }
    // Whole cents, rounded half away from zero.
    int64_t rounded_cents() const;
    double to_double() const { return static_cast<double>(raw_) / 10000.0; }
    constexpr bool is_zero() const { return raw_ == 0; }

    auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(int64_t raw) : raw_(raw) {}
    int64_t raw_ = 0;
};

// "#,##0.00" with the regional separators, from the exact cents; a negative value leads
// with "-".
std::string FormatarValor(Money valor);

}  // namespace korva::banking
