/*
 * Works out the item and lot rows that a read has to record, without writing them. Rows come from
 * a hook product, from the children of a capote or from the box alone, tried in that order. A
 * capote's children are loaded with their labels, checked where the path asks for it, and turned
 * into rows, with the weight read shared among them when there is a net weight. A refusal is told
 * and finished on the spot and comes back as no value, so the caller gets either rows or nothing.
 */
#include "shipping/station/reading/linhas_item_lote.h"

#include <cmath>

#include "platform/core/text.h"
#include "platform/db/field.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/processa_datasets.h"

namespace korva::shipping {

namespace {

// Rounds halves away from zero: 0.0625 with casas 3 is scaled to 62.5, rounded to 63 and returned
// as 0.063.
double arredonda(double v, int casas) {
    const double f = std::pow(10.0, casas);
    return std::round(v * f) / f;
}

// A child of a capote and the label found for it.
struct FilhoCapote {
    double sequencial_produto = 0;
    std::string codigo_produto;
    double percentual = 0;
    bool tem_etiqueta = false;
    std::string numero_caixa;
    bool expedido = false;
    double peso_peca = 0;
    double id_lote_entrada = 0;
};

// The children of the list, each with its label.
std::vector<FilhoCapote> FilhosCapote(TF_ExpedicaoNovoDetalhe& e, db::Query& filhos,
                                      double principal) {
    EstadoEstacao& s = e.estado;
    const core::Value empresa = core::Value(EmpresaDaLista());
    db::Query& etiqueta = e.Leitura.DadosLeitura().Q_EtiquetasComposicaoCapote;
    std::vector<FilhoCapote> lista;
    // The child rows are copied out before their labels are asked for, so filhos is done with
    // after this loop and the caller may close it.
    for (filhos.first(); !filhos.eof(); filhos.next()) {
        FilhoCapote f;
        f.sequencial_produto = filhos.field_by_name("SEQUENCIAL_PRODUTO").as_float();
        f.codigo_produto = filhos.field_by_name("CODIGO_PRODUTO").as_string();
        f.percentual = filhos.field_by_name("PERCENTUAL_PESO").as_float();
        lista.push_back(f);
    }
    for (FilhoCapote& f : lista) {
        // The label pattern is the first 15 characters plus "%": for an "R" label that keeps the
        // record and the side but leaves out the piece type at 16. PESO is 0 unless there is a net
        // weight.
        etiqueta.reopen(
            {{"SEQUENCIAL_PRODUTO_PRINCIPAL", core::Value(principal)},
             {"SEQUENCIAL_PRODUTO", core::Value(f.sequencial_produto)},
             {"CODIGO_ETIQUETA", core::Value(core::trim(s.CodBarra).substr(0, 15) + "%")},
             {"CODIGO_EMPRESA", empresa},
             {"PESO", core::Value(e.Confirmacao.PesoLiquido() != 0 ? s.peso : 0.0)}});
        if (!etiqueta.is_empty()) {
            f.tem_etiqueta = true;
            f.numero_caixa = etiqueta.field_by_name("NUMERO_CAIXA").as_string();
            f.expedido = etiqueta.field_by_name("EXPEDIDO").as_float() == 1;
            f.peso_peca = etiqueta.field_by_name("PESO_PECA").as_float();
            f.id_lote_entrada = etiqueta.field_by_name("ID_LOTE_ENTRADA").as_float();
        }
        etiqueta.close();
    }
    return lista;
}

// Every child has its label, none shipped; else the refusal.
bool ConfereCapote(TF_ExpedicaoNovoDetalhe& e, const std::vector<FilhoCapote>& filhos) {
    // Stops at the first child that fails, with the finisher already run, so the caller just
    // returns. The missing label is tested first, because the lot id given to EtiquetaJaExpedida
    // comes from the label.
    for (const FilhoCapote& f : filhos) {
        std::string texto;
        if (!f.tem_etiqueta)
            texto = "Etiqueta não localizada para o produto " + f.codigo_produto +
                    " pertencente a composição capote!";
        else if (e.Estoque.EtiquetaJaExpedida(core::Value(f.id_lote_entrada).as_text())) {
            // It said why.
            e.FinalizaGravacao(false);
            return false;
        } else if (f.expedido)
            texto = "Etiqueta " + f.numero_caixa + " já expedida!";
        if (!texto.empty()) {
            MensagemAviso(texto, 20, true, false);
            e.FinalizaGravacao(false);
            return false;
        }
    }
    return true;
}

std::vector<LinhaItemLote> LinhasCapote(TF_ExpedicaoNovoDetalhe& e,
                                        const std::vector<FilhoCapote>& filhos) {
    const EstadoEstacao& s = e.estado;
    std::vector<LinhaItemLote> linhas;
    std::vector<PecaCapote> pecas;
    for (const FilhoCapote& f : filhos) {
        LinhaItemLote l;
        l.codigo_produto = f.codigo_produto;
        if (f.tem_etiqueta) {
            l.id_lote = l.numero_caixa = f.numero_caixa;
            l.peso = f.peso_peca;
            l.id_lote_entrada = f.id_lote_entrada;
        } else {
            // Without a label of its own, a child takes the one read and its percentage of the
            // weight: 40 percent of 25.5 gives 10.2.
            l.id_lote = l.numero_caixa = s.CodBarra;
            l.peso = arredonda(f.percentual * s.peso / 100, 2);
        }
        linhas.push_back(l);
        pecas.push_back({f.percentual, l.numero_caixa});
    }
    // A weighed capote: its weight shared whole over the rows written.
    if (e.Confirmacao.PesoLiquido() != 0) {
        // Replaces every weight set above, even those taken from labels. The parts come back in
        // the order of pecas, which was filled row by row, so one index serves both lists.
        const std::vector<double> partes = PartesPeso(s.peso, pecas);
        for (size_t i = 0; i < linhas.size(); ++i)
            linhas[i].peso = partes[i];
    }
    return linhas;
}

}  // namespace

std::vector<double> PartesPeso(double peso, const std::vector<PecaCapote>& pecas) {
    std::vector<double> partes;
    double soma = 0;
    size_t menor = 0;
    for (size_t i = 0; i < pecas.size(); ++i) {
        partes.push_back(arredonda(peso * pecas[i].percentual / 100, 3));
        soma += partes.back();
        if (pecas[i].numero_caixa < pecas[menor].numero_caixa) menor = i;
    }
    if (!partes.empty()) partes[menor] = arredonda(partes[menor] + peso - soma, 3);
    return partes;
}

std::optional<std::vector<LinhaItemLote>> LinhasRegistro(TF_ExpedicaoNovoDetalhe& e) {
    EstadoEstacao& s = e.estado;
    ContextoLeitura& c = e.Leitura.Contexto;
    const bool carcaca = !s.CodBarra.empty() && core::trim(s.CodBarra)[0] == 'R';
    if (s.vComposicaoCapote && carcaca) {
        if (!s.ListaEtiquetaRastreabilidade.empty()) {
            const TProdutoGancheira* g = s.vPProdutoGancheira;
            if (g == nullptr) {
                e.Leitura.RecusaLeitura("Produto da gancheira não informado!", 20);
                return std::nullopt;
            }
            LinhaItemLote l;
            l.id_lote = l.numero_caixa = g->numeroEtiqueta;
            l.peso = g->pesoLiquido;
            l.codigo_produto = g->codigoProduto;
            return std::vector<LinhaItemLote>{l};
        }
        const std::vector<FilhoCapote> filhos = FilhosCapote(
            e, e.Q_Composicao, e.Q_Itens.field_by_name("SEQUENCIAL_PRODUTO").as_float());
        if (!ConfereCapote(e, filhos)) return std::nullopt;
        return LinhasCapote(e, filhos);
    }
    e.Composicoes.LocalizaComposicaoCaixa(c.numero_caixa);
    db::Field* capote = e.Q_Composicao.active() && !e.Q_Composicao.is_empty()
                            ? e.Q_Composicao.find_field("CAPOTE")
                            : nullptr;
    if (capote != nullptr && capote->as_float() == 1) {
        const double principal = e.Q_Composicao.field_by_name("SEQUENCIAL_PRODUTO").as_float();
        db::Query& filhos = e.Leitura.DadosLeitura().Q_CapoteDaComposicao;
        filhos.reopen({{"SEQUENCIAL_PRODUTO", core::Value(principal)},
                       {"CODIGO_EMPRESA", core::Value(EmpresaDaLista())}});
        const std::vector<FilhoCapote> lista = FilhosCapote(e, filhos, principal);
        filhos.close();
        // The check applies only while the traceability panel shows and label reading is ticked.
        // Otherwise children without a label pass, and LinhasCapote gives them the label read.
        if (e.panel_rastreabilidade->visible() && e.CheckBox_LerEtiqueta->checked() &&
            !ConfereCapote(e, lista))
            return std::nullopt;
        return LinhasCapote(e, lista);
    }
    // id_lote keeps the whole label as read, while numero_caixa is just the number cut from it.
    LinhaItemLote l;
    l.id_lote = s.CodBarra;
    l.numero_caixa = c.numero_caixa;
    l.peso = s.peso;
    l.codigo_produto = c.codigo_produto_expedido;
    return std::vector<LinhaItemLote>{l};
}

}  // namespace korva::shipping
