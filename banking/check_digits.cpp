/*
 * Computes the check digits that bank slips carry, as text. The modulo 11 routines share
 * RestoModulo11 and differ in how they turn its remainder into a digit; modulo 10 and the 1973
 * weights do their own sums. Characters are read through digit_at, which refuses a non-digit and
 * quotes the whole input in its error.
 */
#include "banking/check_digits.h"

#include <cstdint>

#include "platform/core/errors.h"

namespace korva::banking {
namespace {

int digit_at(std::string_view digits, size_t i) {
    char c = digits[i];
    if (c < '0' || c > '9') {
        throw core::ConversionError("'" + std::string(digits) + "' não é um número válido");
    }
    return c - '0';
}

}  // namespace

// Sums are kept reduced as they grow, so no length of input or base can overflow them.

std::string DigitoModulo10(std::string_view digits) {
    int sum = 0;
    int weight = 2;
    for (size_t i = digits.size(); i-- > 0;) {
        // For "79": 9 × 2 = 18 adds 1 + 8, 7 × 1 adds 7, the sum 16 is kept as 6 and the digit is
        // 4.
        int product = digit_at(digits, i) * weight;
        sum = (sum + product / 10 + product % 10) % 10;  // the digits of the product's text
        weight = weight == 2 ? 1 : 2;
    }
    int r = sum;
    return std::to_string(r == 0 ? 0 : 10 - r);
}

int RestoModulo11(std::string_view digits, int base) {
    // A base below 2 leaves the weight fixed at 2. The 64-bit weight can be incremented even near
    // the largest int.
    const int64_t top = base < 2 ? 2 : base;
    int64_t sum = 0;
    int64_t weight = 2;
    for (size_t i = digits.size(); i-- > 0;) {
        sum = (sum + digit_at(digits, i) * (weight % 11)) % 11;
        weight = weight >= top ? 2 : weight + 1;
    }
    return static_cast<int>(sum);
}

std::string DigitoModulo11(std::string_view digits, int base, bool remainder) {
    int r = RestoModulo11(digits, base);
    if (remainder) return std::to_string(r);
    // "12" sums 2×2 + 1×3 = 7 and gives 4. Remainders 0 and 1 give 11 and 10, which both become 0.
    int d = 11 - r;
    return std::to_string(d > 9 ? 0 : d);
}

std::string DigitoModulo11Pesos9(std::string_view digits) {
    return DigitoModulo11(digits, 9, false);
}

std::string DigitoModulo11Alternativo(std::string_view digits, int base, bool remainder) {
    int r = RestoModulo11(digits, base);
    if (remainder) return std::to_string(r);
    if (r == 0) return "1";
    if (r == 1) return "0";
    return std::to_string(11 - r);
}

std::string DigitoPesos1973(std::string_view digits) {
    static constexpr std::string_view kWeights = "019731973197319731973";
    if (digits.size() > kWeights.size()) {
        throw core::ConversionError("'" + std::string(digits) +
                                    "' tem mais de 21 dígitos para os pesos 1973");
    }
    int sum = 0;
    // Weights pair from the left, so "123" gives 1×0 + 2×1 + 3×9 = 29, digit 9.
    for (size_t i = 0; i < digits.size(); ++i)
        sum += digit_at(digits, i) * (kWeights[i] - '0');
    return std::to_string(sum % 10);
}

}  // namespace korva::banking
