#pragma once
// Collection files as the banks exchange them: text lines in Windows-1252, each ended by
// carriage return and line feed. In memory the lines are UTF-8.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korva::banking {

// The byte of the character in Windows-1252, or none when the code page does not hold it.
std::optional<unsigned char> cp1252_byte(char32_t cp);

// Where the first character Windows-1252 cannot hold starts (in bytes), and that character;
// none when every character fits.
struct CaractereForaCp1252 {
    size_t posicao;    // byte offset in the UTF-8 text
    size_t caractere;  // 1-based character position
    std::string caractere_utf8;
};
std::optional<CaractereForaCp1252> fora_cp1252(std::string_view utf8);

// The number of characters of a UTF-8 text, and `count` characters from the 1-based `first`.
size_t contar_caracteres(std::string_view utf8);
std::string caracteres(std::string_view utf8, size_t first, size_t count);

// The file's lines: a byte-order mark (UTF-8, UTF-16) decides the encoding, otherwise
// Windows-1252; a line ends at carriage return, line feed or both. Raises core::Error when the
// file cannot be read.
std::vector<std::string> ler_linhas(const std::string& caminho);

// Replaces the file with the lines in Windows-1252, each ended by CR LF. The file is written
// beside and renamed over the old one, so a failure leaves the old file as it was. A character
// the code page cannot hold is refused with the line and column.
void gravar_linhas(const std::string& caminho, const std::vector<std::string>& linhas);

}  // namespace korva::banking
