/*
 * Reads a database value as a whole number; the 32-bit reading goes through the 64-bit one and
 * then checks the narrower range.
 */
#include "platform/db/value_as.h"

#include <cmath>
#include <limits>

#include "platform/core/errors.h"

namespace korva::db {

int64_t value_as_int64(const core::Value& v) {
    if (v.kind() == core::ValueKind::Float) {
        // A float passes only when it is whole and in range: 3.0 gives 3, while 2.5, NaN and the
        // infinities raise.
        const double d = v.as_float();
        // 2^63 is the first double beyond int64's range.
        if (!std::isfinite(d) || d != std::floor(d) || d >= 9223372036854775808.0 ||
            d < -9223372036854775808.0)
            throw core::ConversionError("Value " + core::plain_number(d) +
                                        " does not fit a whole number");
        return static_cast<int64_t>(d);
    }
    return v.is_null() ? 0 : v.as_int();
}

int32_t value_as_int32(const core::Value& v) {
    const int64_t n = value_as_int64(v);
    if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
        throw core::ConversionError("Value " + std::to_string(n) + " does not fit a 32-bit number");
    return static_cast<int32_t>(n);
}

}  // namespace korva::db
