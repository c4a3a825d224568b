#pragma once
// The PIX API's documents the client sends and reads: locations, problems, immediate (cob) and
// due-date (cobv) charges. Amounts are reais; they go out with two decimals.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/date_time.h"

namespace korva::banking::pix {

enum TACBrPIXStatusCobranca {
    stcNENHUM,
    stcATIVA,
    stcCONCLUIDA,
    stcREMOVIDA_PELO_USUARIO_RECEBEDOR,
    stcREMOVIDA_PELO_PSP
};
std::string StatusCobrancaParaString(TACBrPIXStatusCobranca s);
TACBrPIXStatusCobranca StringParaStatusCobranca(const std::string& s);

// "2020-09-10T13:03:33.902Z" and its kin, as the wall time written; 0 when unreadable.
core::DateTime LerDataHoraRFC3339(const std::string& texto);

struct TPixLocSolicitada {
    std::string tipoCob;  // "cob" or "cobv"; empty leaves it out
    void Clear() { *this = {}; }
    std::string AsJSON() const;
};

struct TPixLocCompleta {
    std::int64_t id = 0;
    std::string txid, location, tipoCob;
    core::DateTime criacao;
    void Clear() { *this = {}; }
    void LoadFromJSON(const std::string& json);
};

struct TPixViolacao {
    std::string razao, propriedade;
};

struct TACBrPIXProblema {
    std::string type, title, detail, correlationId;
    int status = 0;
    std::vector<TPixViolacao> violacoes;
    void Clear() { *this = {}; }
    void LoadFromJSON(const std::string& json);
    // "title: detail", for messages.
    std::string Texto() const;
};

struct TPixDevedor {
    std::string cpf, cnpj, nome;
    bool Vazio() const { return cpf.empty() && cnpj.empty() && nome.empty(); }
};

struct TPixPagamento {
    std::string endToEndId, txid, infoPagador;
    double valor = 0;
    core::DateTime horario;
};

struct TPixCobSolicitada {
    int expiracao = 0;
    TPixDevedor devedor;
    double valorOriginal = 0;
    bool modalidadeAlteracao = false;
    std::string chave, solicitacaoPagador;
    void Clear() { *this = {}; }
    std::string AsJSON() const;
};

// A charge as the bank keeps it: the reply to a create or a read, of a cob or a cobv.
struct TACBrPIXCobCompleta {
    std::string txid, location, chave, solicitacaoPagador, pixCopiaECola;
    int revisao = 0;
    TACBrPIXStatusCobranca status = stcNENHUM;
    core::DateTime criacao;
    int expiracao = 0;
    TPixLocCompleta loc;
    TPixDevedor devedor;
    double valorOriginal = 0;
    std::vector<TPixPagamento> pix;
    std::string json;  // the document as received

    void Clear() { *this = {}; }
    void LoadFromJSON(const std::string& json);
    const std::string& AsJSON() const { return json; }
};

struct TPixCobVValorModalidade {
    int modalidade = 0;
    double valorPerc = 0;
};

struct TPixDescontoDataFixa {
    core::DateTime data;
    double valorPerc = 0;
};

struct TPixCobVSolicitada {
    core::DateTime dataDeVencimento;
    int validadeAposVencimento = 0;
    TPixDevedor devedor;
    double valorOriginal = 0;
    TPixCobVValorModalidade multa, juros;
    int descontoModalidade = 0;
    double descontoValorPerc = 0;  // sent when there is no fixed-date discount
    std::vector<TPixDescontoDataFixa> descontoDataFixa;
    std::string chave, solicitacaoPagador;
    void Clear() { *this = {}; }
    std::string AsJSON() const;
};

struct TPixCobVRevisada {
    TACBrPIXStatusCobranca status = stcNENHUM;
    void Clear() { *this = {}; }
    std::string AsJSON() const;
};

}  // namespace korva::banking::pix
