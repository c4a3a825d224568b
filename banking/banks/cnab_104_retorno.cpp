// Caixa's return: segments T and U, paired per title, into the collection's titles.
#include <memory>

#include "banking/banks/cnab_104.h"
#include "banking/banks/registro_cnab.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"

namespace korva::banking::banks {
namespace {

constexpr size_t kLargura = 240;

// "03 Entrada rejeitada: 08 Nosso número inválido; 09 Nosso número duplicado". For a
// liquidation or write-off the first pair is the channel and the rest is not a reason.
std::string motivo(const std::string& codigo, const Ocorrencia104* o, const std::string& motivos) {
    if (!o) return "Ocorrência " + codigo + " desconhecida do leiaute CNAB240 da Caixa";
    std::string texto = codigo + " " + o->texto;
    std::string lista;
    size_t pares = o->tabela == 'C' ? 1 : motivos.size() / 2;
    for (size_t k = 0; k < pares && 2 * k + 1 < motivos.size(); ++k) {
        std::string m = motivos.substr(2 * k, 2);
        if (core::trim(m).empty() || m == "00") continue;
        const char* t = motivo_104(o->tabela, m);
        if (!lista.empty()) lista += "; ";
        lista += m + " " + (t ? t : "motivo não identificado");
    }
    return lista.empty() ? texto : texto + ": " + lista;
}

}  // namespace

bool retorno_104(TgbCobranca& cob, const std::vector<std::string>& linhas) {
    std::vector<LeituraCnab> r = ler_registros(linhas, kLargura);

    const LeituraCnab& h = r[0];
    TgbCedente cedente;
    cedente.ContaBancaria.Banco.SetCodigo("104");
    cedente.TipoInscricao = h.X(18, 18) == "1" ? tiPessoaFisica : tiPessoaJuridica;
    cedente.NumeroCPFCGC = h.X(19, 32);
    cedente.ContaBancaria.CodigoAgencia = h.X(53, 57);
    cedente.ContaBancaria.DigitoAgencia = h.X(58, 58);
    cedente.CodigoCedente = h.X(59, 64);
    cedente.Nome = h.X(73, 102);
    cob.NumeroArquivo = static_cast<int>(h.Numero(158, 163, "Número do arquivo"));
    cob.DataArquivo = h.D(144, 151, "Data do arquivo");

    std::unique_ptr<TgbTitulo> aberto;  // a title whose T still waits for its U
    size_t linha_t = 0;
    for (size_t n = 1; n < r.size(); ++n) {
        const LeituraCnab& l = r[n];
        std::string tipo = l.X(8, 8);
        std::string segmento = l.X(14, 14);
        if (tipo != "3") {
            if (aberto) break;
            continue;
        }
        if (segmento == "T") {
            if (aberto) break;
            auto t = std::make_unique<TgbTitulo>();
            t->Cedente.Assign(cedente);
            std::string codigo = l.N(16, 17, "Código de movimento");
            const Ocorrencia104* o = ocorrencia_104(codigo);
            t->OcorrenciaOriginal = codigo;
            t->TipoOcorrencia = o ? o->tipo : toRetornoOutrasOcorrencias;
            t->MotivoRejeicaoComando = motivo(codigo, o, l.X(214, 223));
            std::string nn =
                l.X(39, 39) == "9" ? l.N(39, 56, "Nosso número") : l.N(40, 56, "Nosso número");
            t->NossoNumero = nn;
            t->NumeroDocumento = l.X(59, 69);
            t->DataVencimento = l.D(74, 81, "Data de vencimento");
            t->ValorDocumento = l.V(82, 96, "Valor nominal");
            t->SeuNumero = l.X(106, 130);
            t->Sacado.Nome = l.X(149, 188);
            t->ValorDespesaCobranca = l.V(199, 213, "Tarifa");
            aberto = std::move(t);
            linha_t = l.NumeroLinha();
        } else if (segmento == "U") {
            if (!aberto) {
                throw core::Error("A linha " + std::to_string(l.NumeroLinha()) +
                                  " do arquivo retorno tem um segmento U sem o segmento T do "
                                  "seu título");
            }
            TgbTitulo& t = *aberto;
            t.ValorMoraJuros = l.V(18, 32, "Juros/multa/encargos");
            t.ValorDesconto = l.V(33, 47, "Desconto concedido");
            t.ValorAbatimento = l.V(48, 62, "Abatimento");
            t.ValorIOF = l.V(63, 77, "IOF");
            t.ValorCobrado = l.V(78, 92, "Valor pago");
            t.ValorOutrasDespesas = l.V(108, 122, "Outras despesas");
            t.ValorOutrosCreditos = l.V(123, 137, "Outros créditos");
            t.DataOcorrencia = l.D(138, 145, "Data da ocorrência");
            t.DataCredito = l.D(146, 153, "Data do crédito");
            cob.Titulos.Insert(cob.Titulos.Count(), std::move(aberto));
        }
        // Other segments (Y) carry nothing the titles hold.
    }
    if (aberto) {
        throw core::Error("A linha " + std::to_string(linha_t) +
                          " do arquivo retorno tem um segmento T sem o segmento U do seu título");
    }
    return true;
}

}  // namespace korva::banking::banks
