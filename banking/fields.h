#pragma once
// Field formatting shared by the bank rules and the slip fill-in.
#include <string>
#include <string_view>

namespace korva::banking {

// The text upper-cased, trimmed, reduced to the characters banks accept (accented letters lose
// their accent, anything else unknown becomes a blank) and cut or filled to exactly `width`
// characters. Right-justified keeps the last characters, left-justified the first. A fill that
// is not a letter or digit becomes a blank.
std::string AjustarCampo(std::string_view text, int width, bool left_justify = false,
                         char fill = ' ');

// The text from its first "-" or digit 1-9 on; empty when there is none.
std::string RemoverZerosEsquerda(std::string_view text);

// Lays `text` into an edit mask: "mask;save-literals;blank". Positions are 0 9 # L l A a C c;
// a backslash makes the next character literal; a leading "!" lays the text in from the right.
// With save-literals 0 the text holds only the data characters.
std::string AplicarMascara(std::string_view mask, std::string_view text);

// True when the text is not empty and every character is a decimal digit.
bool SoDigitos(std::string_view text);

}  // namespace korva::banking
