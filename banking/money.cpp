/*
 * Converts between decimal text and fixed-point amounts using integers only, so no binary rounding
 * creeps in. Parsing gathers the whole part and the decimals separately and joins them as
 * ten-thousandths; formatting first rounds to cents and then groups the digits.
 */
#include "banking/money.h"

#include <limits>

#include "platform/core/errors.h"
#include "platform/core/format_settings.h"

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
            // A fifth decimal is refused, not rounded away.
            if (decimals == 4) return fail();
            fraction = fraction * 10 + (text[i] - '0');
        }
    }
    // Leftover characters fail, as does text without a digit: "12a", "-" and "" are refused, while
    // ",5" and "5," pass.
    if (i != text.size() || digits + decimals == 0) return fail();
    // Scales the decimals to four places: "1,5" gives fraction 5, then 5000, and a raw value of
    // 15000.
    for (int d = decimals; d < 4; ++d)
        fraction *= 10;
    int64_t raw = units * 10000 + fraction;
    return Money(negative ? -raw : raw);
}

int64_t Money::rounded_cents() const {
    int64_t whole = raw_ / 100;
    // The remainder takes the sign of the amount, hence two tests: raw 12350 gives 123 rest 50 and
    // becomes 124, and -12350 becomes -124.
    int64_t rest = raw_ % 100;
    if (rest >= 50) ++whole;
    if (rest <= -50) --whole;
    return whole;
}

std::string FormatarValor(Money valor) {
    const auto& fs = core::format_settings();
    int64_t centavos = valor.rounded_cents();
    // The sign comes from the rounded cents, so raw -49 prints as zero without a "-".
    const bool negativo = centavos < 0;
    const uint64_t abs =
        negativo ? static_cast<uint64_t>(-(centavos + 1)) + 1 : static_cast<uint64_t>(centavos);
    std::string inteiro = std::to_string(abs / 100);
    std::string agrupado;
    for (size_t i = 0; i < inteiro.size(); ++i) {
        // A separator goes in wherever the digits still to come are a multiple of three: 1234567
        // is split before the 2 and before the 5.
        if (i > 0 && (inteiro.size() - i) % 3 == 0) agrupado += fs.thousand_separator;
        agrupado += inteiro[i];
    }
    const unsigned resto = static_cast<unsigned>(abs % 100);
    agrupado += fs.decimal_separator;
    agrupado += static_cast<char>('0' + resto / 10);
    agrupado += static_cast<char>('0' + resto % 10);
    return negativo ? "-" + agrupado : agrupado;
}

}  // namespace korva::banking
