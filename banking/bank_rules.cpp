/*
 * Supplies the fallback behaviour of the bank rule classes and the registry that creates them by
 * name. The base operations all throw, so a bank's class overrides those it publishes. The shared
 * registry is filled on first use, and CriarRegraBanco then turns a bank code into a class name
 * and asks it for a new object.
 */
#include "banking/bank_rules.h"

#include <stdexcept>

#include "banking/banks.h"

namespace korva::banking {
namespace {

[[noreturn]] void not_published(const char* op) {
    throw std::logic_error(std::string("operation not published by this bank: ") + op);
}

}  // namespace

std::string RegraBanco::GetNomeBanco() const {
    not_published("GetNomeBanco");
}

std::string RegraBanco::CalcularDigitoNossoNumero(const TgbTitulo&) const {
    not_published("CalcularDigitoNossoNumero");
}

std::string RegraBanco::GetCampoLivreCodigoBarra(const TgbTitulo&) const {
    not_published("GetCampoLivreCodigoBarra");
}

void RegraBanco::FormatarBoleto(const TgbTitulo&, TextosBoleto&) const {
    not_published("FormatarBoleto");
}

bool RegraBanco::GerarRemessa(TgbCobranca&, std::vector<std::string>&) const {
    not_published("GerarRemessa");
}

bool RegraBanco::LerRetorno(TgbCobranca&, const std::vector<std::string>&) const {
    not_published("LerRetorno");
}

// Registering a name again replaces the earlier factory.
void RegistroBancos::Registrar(std::string nome_classe, Fabrica fabrica) {
    classes_[std::move(nome_classe)] = std::move(fabrica);
}

std::unique_ptr<RegraBanco> RegistroBancos::Criar(std::string_view nome_classe) const {
    auto it = classes_.find(nome_classe);
    return it == classes_.end() ? nullptr : it->second();
}

// Names come out in ascending order, the order of the map.
std::vector<std::string> RegistroBancos::Classes() const {
    std::vector<std::string> out;
    for (const auto& [name, factory] : classes_)
        out.push_back(name);
    return out;
}

const RegistroBancos& registro_bancos() {
    // A function-local static is initialised once even when several threads call first, so the
    // fill needs no lock.
    static const RegistroBancos registry = [] {
        RegistroBancos r;
        registrar_bancos(r);
        return r;
    }();
    return registry;
}

// The code is used as given, without padding: "33" looks for TgbBanco33, not TgbBanco033.
std::unique_ptr<RegraBanco> CriarRegraBanco(std::string_view codigo3) {
    return registro_bancos().Criar("TgbBanco" + std::string(codigo3));
}

// Only the first "%s" is replaced, and a text without one comes back unchanged.
std::string formatar_mensagem(std::string_view texto, std::string_view valor) {
    std::string out(texto);
    size_t at = out.find("%s");
    if (at != std::string::npos) out.replace(at, 2, valor);
    return out;
}

}  // namespace korva::banking
