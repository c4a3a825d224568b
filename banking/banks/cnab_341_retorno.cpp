// Itaú's return: header, a type 1 for every title, trailer; the Pix (3) and split (4) records
// carry nothing the titles hold.
#include <memory>

#include "banking/banks/cnab_341.h"
#include "banking/banks/registro_cnab.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"

namespace korva::banking::banks {
namespace {

constexpr size_t kLargura = 400;

// "03 Entrada rejeitada: 14 Nosso número já registrado ou fora da faixa". The errors come in
// pairs of digits, the payer's allegations in fours, the channel in 393-394.
std::string motivo(const std::string& codigo, const Ocorrencia341* o, const std::string& erros,
                   const std::string& canal) {
    if (!o) return "Ocorrência " + codigo + " desconhecida do leiaute CNAB400 do Itaú";
    std::string texto = codigo + " " + o->texto;
    std::string lista;
    auto juntar = [&](const std::string& m, const char* t) {
        if (!lista.empty()) lista += "; ";
        lista += m + " " + (t ? t : "motivo não identificado");
    };
    if (o->tabela == kCanal341) {
        if (!canal.empty()) juntar(canal, motivo_341(kCanal341, canal));
    } else if (o->tabela != 0) {
        size_t largura = o->tabela == 6 ? 4 : 2;
        for (size_t k = 0; k + largura <= erros.size(); k += largura) {
            std::string m = erros.substr(k, largura);
            if (core::trim(m).empty() || m.find_first_not_of('0') == std::string::npos) continue;
            const char* t = motivo_341(o->tabela, m);
            juntar(m, t);
            if (!t) lista += " (tabela " + std::to_string(o->tabela) + " do manual do Itaú)";
        }
    }
    return lista.empty() ? texto : texto + ": " + lista;
}

}  // namespace

bool retorno_341(TgbCobranca& cob, const std::vector<std::string>& linhas) {
    std::vector<LeituraCnab> r = ler_registros(linhas, kLargura);

    const LeituraCnab& h = r[0];
    TgbCedente cedente;
    cedente.ContaBancaria.Banco.SetCodigo("341");
    cedente.ContaBancaria.CodigoAgencia = h.X(27, 30);
    cedente.ContaBancaria.NumeroConta = h.X(33, 37);
    cedente.ContaBancaria.DigitoConta = h.X(38, 38);
    cedente.Nome = h.X(47, 76);
    core::DateTime data_arquivo = h.D(95, 100, "Data do arquivo");
    int numero_arquivo = static_cast<int>(h.Numero(109, 113, "Sequência do arquivo retorno"));

    std::vector<std::unique_ptr<TgbTitulo>> titulos;
    bool trailer = false;
    for (size_t n = 1; n < r.size(); ++n) {
        const LeituraCnab& l = r[n];
        std::string tipo = l.X(1, 1);
        if (tipo == "9") {
            if (n + 1 < r.size()) recusar_depois_do_trailer(r[n + 1].NumeroLinha());
            trailer = true;
            break;
        }
        if (tipo == "3" || tipo == "4") continue;
        if (tipo != "1") {
            throw core::Error("A linha " + std::to_string(l.NumeroLinha()) +
                              " do arquivo retorno tem o tipo de registro \"" + tipo +
                              "\", que o leiaute CNAB400 do Itaú não tem");
        }
        auto t = std::make_unique<TgbTitulo>();
        t->Cedente.Assign(cedente);
        t->Cedente.TipoInscricao = l.X(2, 3) == "01" ? tiPessoaFisica : tiPessoaJuridica;
        t->Cedente.NumeroCPFCGC = l.X(4, 17);
        std::string codigo = l.N(109, 110, "Código de ocorrência");
        const Ocorrencia341* o = ocorrencia_341(codigo);
        t->OcorrenciaOriginal = codigo;
        t->TipoOcorrencia = o ? o->tipo : toRetornoOutrasOcorrencias;
        bool cheque = codigo == "69";  // the bounced-cheque variant after column 134
        t->MotivoRejeicaoComando =
            motivo(codigo, o, cheque ? l.X(378, 379) : l.X(378, 385), l.X(393, 394));
        t->SeuNumero = l.X(38, 62);
        t->Carteira = l.N(83, 85, "Carteira");
        t->NossoNumero = l.N(86, 93, "Nosso número");
        t->DataOcorrencia = l.D(111, 116, "Data da ocorrência");
        t->NumeroDocumento = l.X(117, 126);
        t->DataVencimento = l.D(147, 152, "Data de vencimento");
        t->ValorDocumento = l.V(153, 165, "Valor do título");
        if (cheque) {
            t->ValorCobrado = l.V(254, 266, "Valor do cheque");
        } else {
            t->ValorDespesaCobranca = l.V(176, 188, "Tarifa de cobrança");
            t->ValorIOF = l.V(215, 227, "IOF");
            t->ValorAbatimento = l.V(228, 240, "Abatimento");
            t->ValorDesconto = l.V(241, 253, "Desconto");
            // 254-266 is what reaches the account, the fee already taken: the payer paid it
            // and the fee.
            Money principal = l.V(254, 266, "Valor principal");
            t->ValorMoraJuros = l.V(267, 279, "Juros de mora/multa");
            t->ValorOutrosCreditos = l.V(280, 292, "Outros créditos");
            if (principal > Money()) {
                t->ValorCobrado = Money::from_raw(principal.raw() + t->ValorDespesaCobranca.raw());
            }
            t->DataCredito = l.D(296, 301, "Data do crédito");
            t->Sacado.Nome = l.X(325, 354);
        }
        titulos.push_back(std::move(t));
    }
    // A transfer cut at a line boundary still reads well: each record's sequence and the
    // trailer at the end prove the file whole, and nothing of one that is not is kept.
    for (const LeituraCnab& l : r) {
        l.ConferirContagem(395, 400, "Sequência do registro",
                           static_cast<long long>(l.NumeroLinha()), "a linha é a");
    }
    if (!trailer) recusar_sem_trailer(r.back().NumeroLinha());
    cob.DataArquivo = data_arquivo;
    cob.NumeroArquivo = numero_arquivo;
    for (auto& t : titulos)
        cob.Titulos.Insert(cob.Titulos.Count(), std::move(t));
    return true;
}

}  // namespace korva::banking::banks
