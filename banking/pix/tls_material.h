#pragma once
// Keys, certificates and certificate requests, read and made with OpenSSL.
#include <string>
#include <utility>
#include <vector>

namespace korva::banking::pix {

// Every certificate of a PEM text (a chain stays a chain), or DER bytes, as PEM. Raises
// core::Error "Certificado inválido" when nothing can be read.
std::string CertificadoPEM(const std::string& conteudo);

// A private key in PEM (encrypted under `senha` or not) or DER, as unencrypted PEM. Raises
// core::Error "Chave privada inválida".
std::string ChavePrivadaPEM(const std::string& conteudo, const std::string& senha);

// A certificate signing request in PEM, signed with the key under SHA-512. The subject's
// entries go in the given order ("CN", "O", "OU", "L", "ST", "C").
std::string GerarCSR(const std::string& chave, const std::string& senha,
                     const std::vector<std::pair<std::string, std::string>>& sujeito);

}  // namespace korva::banking::pix
