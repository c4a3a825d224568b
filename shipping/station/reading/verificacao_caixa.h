#pragma once
// Stock checks and decoding of a box: the course's first two steps, on the read context. Each
// answers its refusal; the course tells it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "shipping/station/passo.h"
#include "shipping/station/reading/partes_curso.h"

namespace korva::db {
class Params;
class Result;
}  // namespace korva::db

namespace korva::shipping {

class ConfirmacaoPesagem;
class GravacaoItemLote;
class LeituraGancheira;
class RegrasCaixa;
class RegrasEstoque;

class VerificacaoCaixa {
public:
    VerificacaoCaixa(const PartesCurso& partes, RegrasCaixa& regras, RegrasEstoque& estoque,
                     LeituraGancheira& gancheiras, GravacaoItemLote& gravacao,
                     ConfirmacaoPesagem& confirmacao);

    // Box-level checks against the load, the order, the box's shipping records and its
    // warehouse; then the box's stock entry is opened. Another company's box leaves the read
    // by the course's silent abort.
    Passo VerificaCaixaExpedicao(const LeituraAtual& leitura);
    // Product, quantity, weight and dates from the box's stock entry, or from the label.
    Passo VerificaEstoqueCaixa(const LeituraAtual& leitura);

    // The box's own questions of these checks, asked in one round trip with whatever the
    // caller asks of the box (the entry's hook check); their parameters, and their answers
    // from the results at primeiro on, kept in the read context.
    static std::vector<std::string_view> ConsultasCaixa();
    void ParametrosConsultas(db::Params& ps) const;
    void RecebeConsultas(ContextoLeitura& contexto, const std::vector<db::Result>& r,
                         size_t primeiro, const std::string& numero_caixa) const;

private:
    Passo VerificaComLoteEntrada(const LeituraAtual& leitura);
    Passo VerificaSemLoteEntrada(const LeituraAtual& leitura);
    Passo VerificaPeso(bool com_entrada);
    Passo VerificaDatas(const LeituraAtual& leitura, bool com_entrada);
    // A refusal told with its message (none when empty): the scale file's switch off when
    // desliga, the finisher with false when finaliza.
    static Recusa Recusada(std::string texto, int tamanho, bool multilinha, bool desliga,
                           bool finaliza);
    static Passo Recusado(std::string texto, int tamanho, bool multilinha, bool desliga,
                          bool finaliza);

    PartesCurso p_;
    RegrasCaixa& regras_;
    RegrasEstoque& estoque_;
    LeituraGancheira& gancheiras_;
    GravacaoItemLote& gravacao_;
    ConfirmacaoPesagem& confirmacao_;
};

}  // namespace korva::shipping
