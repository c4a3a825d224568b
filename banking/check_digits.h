#pragma once
// Check-digit routines of the collection standard. Every routine takes decimal digits and
// raises core::ConversionError on any other character.
#include <string>
#include <string_view>

namespace korva::banking {

// Weights 2,1,2,1... from the right; the digits of the products are added up.
std::string DigitoModulo10(std::string_view digits);

// Weights 2..base from the right, repeating. With `remainder` the result is the remainder r
// of the sum by 11 (0-10); otherwise 11 - r, and 0 when that exceeds 9.
std::string DigitoModulo11(std::string_view digits, int base = 9, bool remainder = false);

std::string DigitoModulo11Pesos9(std::string_view digits);

// As DigitoModulo11, but without `remainder` r = 0 gives 1 and r = 1 gives 0.
std::string DigitoModulo11Alternativo(std::string_view digits, int base = 9,
                                      bool remainder = false);

// The i-th digit times the i-th digit of 019731973..., summed, modulo 10 (up to 21 digits).
std::string DigitoPesos1973(std::string_view digits);

// The weighted sum of DigitoModulo11 modulo 11 (weights 2..base from the right).
int RestoModulo11(std::string_view digits, int base = 9);

}  // namespace korva::banking
