#pragma once
// What the PIX client's log may show of a request or an answer: credentials become asterisks.
#include <string>

#include "platform/net/http_client.h"

namespace korva::banking::pix {

// One "Name: value" line per header (and the content type when given); the values of
// Authorization and x-sandbox-token, in any letter case, masked.
std::string MascararCabecalhos(const net::Headers& cabecalhos, const std::string& tipo_conteudo);

// A JSON body with access_token, refresh_token or client_secret values masked, or a form body
// with its client_secret masked; other bodies as they are.
std::string MascararCorpo(const std::string& corpo);

}  // namespace korva::banking::pix
