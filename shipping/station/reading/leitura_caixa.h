#pragma once
// The box-label core: turns the label in CodBarra into a shipped or reversed box. Its entry
// checks, then the shipping course as ordered steps of the other reading units on one read
// context (or the reversal), the customer label and the common refresh.
#include <memory>
#include <optional>
#include <string>

#include "shipping/station/passo.h"
#include "shipping/station/reading/contexto_leitura.h"
#include "shipping/station/reading/layout_codigo_barras.h"
#include "shipping/station/reading/partes_curso.h"
#include "shipping/station/weighing/resultado_pesagem.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;
struct DatasetsLeitura;

class LeituraCaixa {
public:
    explicit LeituraCaixa(TF_ExpedicaoNovoDetalhe& estacao);
    ~LeituraCaixa();

    // The read in progress: cleared at the start of every box-label read.
    ContextoLeitura Contexto;

    // Entry checks, the shipping or reversal course, the customer label and the refresh.
    // Refusals show their message and end in the finisher; database errors leave through it
    // with the edits and peso cleared. Answers what the read did: shipped (1 box: its record
    // or its reversal written; none for an empty label), refused, or failed (the record's
    // block failed and was told); gravou is set from that answer as the read ends, and to
    // false when an error leaves it.
    ResultadoPesagem ProcessaLeituraEtiqueta();
    // The box's newest uncancelled stock entry of the list's company hangs on a hook.
    bool EtiquetaPertenceGancheira(const std::string& numero_caixa);
    // The same, asked in one round trip with whether the box is shipped in the current order
    // (kept in the read context for the course's first step).
    bool GancheiraEExpedicaoNoPedido(const std::string& numero_caixa);
    // The box is in the goods receipt of the invoice the current order returns.
    bool CaixaRecepcaoDevolucao();
    // The shipping course: its steps in order, each answering; false when one refused (or
    // ended the read), true when a decision was taken, the customer label and the refresh to
    // follow.
    bool CursoExpedicao();
    // The one place a step's answer is acted on: a refusal told and ended in its order, a
    // decision's finisher. Answers whether the course goes on (Segue); otherwise fim holds
    // what CursoExpedicao answers.
    bool Conclui(const Passo& passo, bool& fim);
    // Tells and ends a refused read, in the refusal's order; may leave by core::SilentAbort.
    void AplicaRecusa(const Recusa& recusa);
    // The read in progress, as the steps take it.
    LeituraAtual Atual() { return {Contexto, DadosLeitura()}; }
    // The current item has a composition (or is a capote).
    bool ItemComposto() const;
    // The common refusal (Recusa::Comum): the message, the weighing switch off when weighing
    // from a file, the finisher with false. Answers false, for the caller to return.
    bool RecusaLeitura(const std::string& texto, int tamanho, bool multilinha = false,
                       bool detalhes = false);
    // The customer label step and the common refresh that end a read.
    void EtiquetaClienteLeitura();
    void AtualizacaoLeitura();
    // The queries of the core, made on first use.
    DatasetsLeitura& DadosLeitura();
    // What the entry that calls the core worked out already for this read (the company and
    // its imprime_empresa): the core takes it instead of asking again. Forgotten when the read
    // ends.
    void EntregaEmpresa(const EmpresaEtiqueta& empresa) { empresa_entregue_ = empresa; }

private:
    TF_ExpedicaoNovoDetalhe& e_;
    std::unique_ptr<DatasetsLeitura> dados_;
    std::optional<EmpresaEtiqueta> empresa_entregue_;
};

}  // namespace korva::shipping
