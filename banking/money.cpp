#include "banking/money.h"

#include <limits>

#include "platform/core/errors.h"

namespace korva::banking {

Money Money::parse(std::string_view text) {
    auto fail = [&]() -> Money {
        throw core::ConversionError("'" + std::string(text) + "' não é um valor válido");
    };
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t units = 0;
    int digits = 0;
    constexpr int64_t max_units = std::numeric_limits<int64_t>::max() / 10000 / 10;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        if (units > max_units) return fail();
        units = units * 10 + (text[i] - '0');
    }
    int64_t fraction = 0;
    int decimals = 0;
    if (i < text.size() && (text[i] == '.' || text[i] == ',')) {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++decimals) {
            if (decimals == 4) return fail();
            fraction = fraction * 10 + (text[i] - '0');
        }
    }
    if (i != text.size() || digits + decimals == 0) return fail();
    for (int d = decimals; d < 4; ++d)
        fraction *= 10;
    int64_t raw = units * 10000 + fraction;
    return Money(negative ? -raw : raw);
}

int64_t Money::rounded_cents() const {
    int64_t whole = raw_ / 100;
    int64_t rest = raw_ % 100;
    if (rest >= 50) ++whole;
    if (rest <= -50) --whole;
    return whole;
}

}  // namespace korva::banking
