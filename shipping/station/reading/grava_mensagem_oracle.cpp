/*
 * Cuts a database error down to its first message by searching for the code, its colon and the
 * next code, then trims the piece.
 */
#include "shipping/station/reading/grava_mensagem_oracle.h"

#include <string_view>

namespace korva::shipping {

namespace {

std::string apara(std::string_view s) {
    const char* brancos = " \t\r\n";
    const size_t ini = s.find_first_not_of(brancos);
    // Blank text ends here, since substr from npos would throw.
    if (ini == std::string_view::npos) return {};
    const size_t fim = s.find_last_not_of(brancos);
    return std::string(s.substr(ini, fim - ini + 1));
}

}  // namespace

std::string ExtraiMensagemOracle(const std::string& Texto) {
    const std::string_view texto(Texto);
    const size_t ora = texto.find("ORA-");
    if (ora == std::string_view::npos) return Texto;
    const std::string_view resto = texto.substr(ora);
    const size_t dois_pontos = resto.find(':');
    if (dois_pontos == std::string_view::npos) return apara(resto);
    const std::string_view mensagem = resto.substr(dois_pontos + 1);
    return apara(mensagem.substr(0, mensagem.find("ORA-")));
}

}  // namespace korva::shipping
