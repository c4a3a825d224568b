/*
 * Turns PIX charges and locations into JSON request bodies, and reads charges, locations and
 * problem reports back from JSON answers. Each AsJSON starts from an empty object and leaves out
 * optional fields that are not set. Each LoadFromJSON clears its object, parses the text and picks
 * fields through small tolerant readers, so a missing field gives an empty or zero value instead
 * of an error. If the parse raises, the object stays cleared rather than keeping old data.
 */
#include "banking/pix/schemas.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

#include "banking/pix/pix_rules.h"
#include "platform/core/errors.h"
#include "platform/net/json.h"

namespace korva::banking::pix {

namespace {

using net::Json;

// Absent and null both give an empty string. An integer becomes its decimal text, so an id sent as
// 42 reads as "42"; other types are returned as their JSON text, such as "true".
std::string texto(const Json& j, const char* nome) {
    const auto it = j.find(nome);
    if (it == j.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
    return it->dump();
}

// A fractional number is cut to its whole part, 3.9 to 3. Text is read up to the first character
// that is no digit, so "42x" gives 42 and "x" gives 0.
std::int64_t inteiro(const Json& j, const char* nome) {
    const auto it = j.find(nome);
    if (it == j.end()) return 0;
    if (it->is_number()) return it->get<std::int64_t>();
    if (it->is_string()) return std::strtoll(it->get<std::string>().c_str(), nullptr, 10);
    return 0;
}

// Amounts come as text ("123.45"); some banks send numbers.
double valor(const Json& j, const char* nome) {
    const auto it = j.find(nome);
    if (it == j.end()) return 0;
    if (it->is_number()) return it->get<double>();
    if (it->is_string()) {
        const std::string s = it->get<std::string>();
        char* fim = nullptr;
        const double v = std::strtod(s.c_str(), &fim);
        // The whole text must be a number: "123.45" is accepted, but "123.45 BRL" stops at the
        // space and gives 0 instead of a partial amount.
        return fim && *fim == 0 ? v : 0;
    }
    return 0;
}

const Json& objeto(const Json& j, const char* nome) {
    // The result is a reference, either into j or to this static empty object, so nothing is
    // copied and a missing section can be read like an empty one. The caller must keep j alive
    // while using it.
    static const Json vazio = Json::object();
    const auto it = j.find(nome);
    return it != j.end() && it->is_object() ? *it : vazio;
}

Json devedor_json(const TPixDevedor& d) {
    Json j = Json::object();
    if (!d.cpf.empty()) j["cpf"] = d.cpf;
    if (!d.cnpj.empty()) j["cnpj"] = d.cnpj;
    if (!d.nome.empty()) j["nome"] = d.nome;
    return j;
}

TPixDevedor ler_devedor(const Json& j) {
    return {texto(j, "cpf"), texto(j, "cnpj"), texto(j, "nome")};
}

}  // namespace

// The switch has no default, so a compiler can warn when a new status lacks its text. stcNENHUM
// gives an empty string.
std::string StatusCobrancaParaString(TACBrPIXStatusCobranca s) {
    switch (s) {
        case stcATIVA:
            return "ATIVA";
        case stcCONCLUIDA:
            return "CONCLUIDA";
        case stcREMOVIDA_PELO_USUARIO_RECEBEDOR:
            return "REMOVIDA_PELO_USUARIO_RECEBEDOR";
        case stcREMOVIDA_PELO_PSP:
            return "REMOVIDA_PELO_PSP";
        case stcNENHUM:
            break;
    }
    return "";
}

// Looks the text up through StatusCobrancaParaString, so both directions share one set of names.
// The match is exact, including case, and unknown text gives stcNENHUM. A new status must be added
// to this list as well.
TACBrPIXStatusCobranca StringParaStatusCobranca(const std::string& s) {
    for (auto st :
         {stcATIVA, stcCONCLUIDA, stcREMOVIDA_PELO_USUARIO_RECEBEDOR, stcREMOVIDA_PELO_PSP})
        if (StatusCobrancaParaString(st) == s) return st;
    return stcNENHUM;
}

core::DateTime LerDataHoraRFC3339(const std::string& t) {
    if (t.size() < 19) return {};
    // The first 19 characters run from the year to the seconds. A tail such as ".500Z" or "-03:00"
    // is dropped, so the clock time stays as written, with no zone conversion.
    std::string s = t.substr(0, 19);
    s[10] = ' ';
    try {
        return core::DateTime::parse_iso(s);
    } catch (const core::Error&) {
        // Text that cannot be parsed counts as no date, the same as text that is too short.
        return {};
    }
}

std::string TPixLocSolicitada::AsJSON() const {
    // Starting from an object matters: a default Json is null and would be written as "null", not
    // "{}", when no field is set.
    Json j = Json::object();
    if (!tipoCob.empty()) j["tipoCob"] = tipoCob;
    return net::to_text(j);
}

void TPixLocCompleta::LoadFromJSON(const std::string& text) {
    Clear();
    const Json j = net::parse_json_object(text);
    id = inteiro(j, "id");
    txid = texto(j, "txid");
    location = texto(j, "location");
    tipoCob = texto(j, "tipoCob");
    criacao = LerDataHoraRFC3339(texto(j, "criacao"));
}

void TACBrPIXProblema::LoadFromJSON(const std::string& text) {
    Clear();
    const Json j = net::parse_json_object(text);
    type = texto(j, "type");
    title = texto(j, "title");
    detail = texto(j, "detail");
    correlationId = texto(j, "correlationId");
    status = static_cast<int>(inteiro(j, "status"));
    // Entries that are not objects are skipped, so one odd element does not lose the rest of the
    // list.
    if (const auto it = j.find("violacoes"); it != j.end() && it->is_array())
        for (const auto& v : *it)
            if (v.is_object()) violacoes.push_back({texto(v, "razao"), texto(v, "propriedade")});
}

// With both parts set, "A" and "B" give "A: B". With one missing the other stands alone, without
// the separator.
std::string TACBrPIXProblema::Texto() const {
    if (title.empty()) return detail;
    if (detail.empty()) return title;
    return title + ": " + detail;
}

std::string TPixCobSolicitada::AsJSON() const {
    Json j = Json::object();
    // The calendar section is sent even when no positive expiry is set, as an empty object.
    j["calendario"] = Json::object();
    if (expiracao > 0) j["calendario"]["expiracao"] = expiracao;
    if (!devedor.Vazio()) j["devedor"] = devedor_json(devedor);
    j["valor"] = {{"original", FormatarValor(valorOriginal)}};
    // The flag is written as 1 when on and left out when off; 0 is not sent.
    if (modalidadeAlteracao) j["valor"]["modalidadeAlteracao"] = 1;
    j["chave"] = chave;
    if (!solicitacaoPagador.empty()) j["solicitacaoPagador"] = solicitacaoPagador;
    return net::to_text(j);
}

void TACBrPIXCobCompleta::LoadFromJSON(const std::string& text) {
    Clear();
    const Json j = net::parse_json_object(text);
    // The raw text is kept only once it has parsed.
    json = text;
    txid = texto(j, "txid");
    revisao = static_cast<int>(inteiro(j, "revisao"));
    status = StringParaStatusCobranca(texto(j, "status"));
    const Json& cal = objeto(j, "calendario");
    criacao = LerDataHoraRFC3339(texto(cal, "criacao"));
    expiracao = static_cast<int>(inteiro(cal, "expiracao"));
    const Json& l = objeto(j, "loc");
    loc.id = inteiro(l, "id");
    loc.location = texto(l, "location");
    loc.tipoCob = texto(l, "tipoCob");
    loc.criacao = LerDataHoraRFC3339(texto(l, "criacao"));
    location = texto(j, "location");
    // The top-level address wins; the one inside "loc" fills in when it is absent or empty.
    if (location.empty()) location = loc.location;
    devedor = ler_devedor(objeto(j, "devedor"));
    valorOriginal = valor(objeto(j, "valor"), "original");
    chave = texto(j, "chave");
    solicitacaoPagador = texto(j, "solicitacaoPagador");
    pixCopiaECola = texto(j, "pixCopiaECola");
    if (const auto it = j.find("pix"); it != j.end() && it->is_array())
        for (const auto& p : *it) {
            if (!p.is_object()) continue;
            // The values are positional, so their order must match the fields of the element type.
            pix.push_back({texto(p, "endToEndId"), texto(p, "txid"), texto(p, "infoPagador"),
                           valor(p, "valor"), LerDataHoraRFC3339(texto(p, "horario"))});
        }
}

std::string TPixCobVSolicitada::AsJSON() const {
    Json j = Json::object();
    // nlohmann turns a braced list of pairs that start with a string into an object. Both fields
    // are sent in each request, even when validadeAposVencimento is 0.
    j["calendario"] = {{"dataDeVencimento", dataDeVencimento.format("yyyy-mm-dd")},
                       {"validadeAposVencimento", validadeAposVencimento}};
    if (!devedor.Vazio()) j["devedor"] = devedor_json(devedor);
    Json v = {{"original", FormatarValor(valorOriginal)}};
    // Modality 0 means the block is not sent; interest and discount below follow the same rule.
    if (multa.modalidade != 0)
        v["multa"] = {{"modalidade", multa.modalidade},
                      {"valorPerc", FormatarValor(multa.valorPerc)}};
    if (juros.modalidade != 0)
        v["juros"] = {{"modalidade", juros.modalidade},
                      {"valorPerc", FormatarValor(juros.valorPerc)}};
    if (descontoModalidade != 0) {
        Json d = {{"modalidade", descontoModalidade}};
        // Dated discounts take precedence: with two entries the list carries both, and
        // descontoValorPerc is ignored. The single value is sent only when the list is empty.
        if (!descontoDataFixa.empty()) {
            Json lista = Json::array();
            for (const auto& f : descontoDataFixa)
                lista.push_back({{"data", f.data.format("yyyy-mm-dd")},
                                 {"valorPerc", FormatarValor(f.valorPerc)}});
            d["descontoDataFixa"] = lista;
        } else {
            d["valorPerc"] = FormatarValor(descontoValorPerc);
        }
        v["desconto"] = d;
    }
    j["valor"] = v;
    j["chave"] = chave;
    if (!solicitacaoPagador.empty()) j["solicitacaoPagador"] = solicitacaoPagador;
    return net::to_text(j);
}

// Carries the status alone; stcNENHUM leaves an empty object.
std::string TPixCobVRevisada::AsJSON() const {
    Json j = Json::object();
    if (status != stcNENHUM) j["status"] = StatusCobrancaParaString(status);
    return net::to_text(j);
}

}  // namespace korva::banking::pix
