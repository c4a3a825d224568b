/*
 * Rewrites headers and bodies for the log, replacing credential values with asterisks. A body is
 * handled by its shape: text starting like JSON is parsed and walked, text with an equals sign is
 * treated as a form, and the rest passes unchanged. The functions return new text and leave the
 * request itself untouched.
 */
#include "banking/pix/log_mascara.h"

#include <nlohmann/json.hpp>

#include "platform/core/text.h"
#include "platform/net/json.h"

namespace korva::banking::pix {

namespace {

bool chave_secreta(std::string_view nome) {
    return core::iequals(nome, "access_token") || core::iequals(nome, "refresh_token") ||
           core::iequals(nome, "client_secret");
}

void mascarar(net::Json& j) {
    if (j.is_object()) {
        // A string under a secret name is replaced by as many asterisks as it has bytes. Other
        // values are searched in turn, so names nested in objects or arrays are found at any
        // depth.
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (chave_secreta(it.key()) && it->is_string())
                *it = std::string(it->get<std::string>().size(), '*');
            else
                mascarar(*it);
        }
    } else if (j.is_array()) {
        for (auto& e : j)
            mascarar(e);
    }
}

// Form fields are matched by their decoded name; "%5F" stands for "_".
std::string nome_form(std::string_view campo) {
    // Lower-casing first lets one replacement handle both "%5F" and "%5f": "client%5Fsecret"
    // becomes "client_secret".
    return core::replace_all(core::lower(campo), "%5f", "_");
}

}  // namespace

std::string MascararCabecalhos(const net::Headers& cabecalhos, const std::string& tipo) {
    std::string s;
    for (const auto& [k, v] : cabecalhos) {
        // Header names are compared without regard to case; the mask keeps the length of the
        // value.
        const bool segredo = core::iequals(k, "Authorization") ||
                             core::iequals(k, "x-sandbox-token") ||
                             core::iequals(k, "Proxy-Authorization");
        s += k + ": " + (segredo ? std::string(v.size(), '*') : v) + "\n";
    }
    if (!tipo.empty()) s += "Content-Type: " + tipo + "\n";
    return s;
}

std::string MascararCorpo(const std::string& corpo) {
    const std::string t = core::trim(corpo);
    if (t.empty()) return corpo;
    if (t.front() == '{' || t.front() == '[') {
        try {
            net::Json j = net::parse_json(t);
            mascarar(j);
            // The log gets the document written out again, so its spacing can differ from what was
            // sent.
            return j.dump();
        } catch (const std::exception&) {
            // not JSON after all: see below
        }
        // Text that could not be parsed, such as a truncated answer, offers no way to locate the
        // values. If a secret name occurs anywhere in it, the whole body is withheld.
        const std::string baixo = core::lower(t);
        for (const char* nome : {"access_token", "refresh_token", "client_secret"})
            if (baixo.find(nome) != std::string::npos) return "(corpo com credenciais omitido)";
        return corpo;
    }
    if (corpo.find('=') == std::string::npos) return corpo;
    std::string out;
    for (const auto& par : core::split(corpo, '&')) {
        if (!out.empty()) out += '&';
        const auto igual = par.find('=');
        // Keeps the name and the equals sign and masks the rest: "a=1&client_secret=abc" becomes
        // "a=1&client_secret=***".
        if (igual != std::string::npos && chave_secreta(nome_form(par.substr(0, igual))))
            out += par.substr(0, igual + 1) + std::string(par.size() - igual - 1, '*');
        else
            out += par;
    }
    return out;
}

}  // namespace korva::banking::pix
