/*
 * Divides the single weight of a carcass pallet among its listed boxes, ships them one at a time
 * through the reading core, then resets the station. The list is copied from cdsPalletTendal
 * first, the shares follow from the boxes' stock weights, and each box runs in its own held
 * transaction. Station state carries data between the steps: CodBarra and peso are set before a
 * box goes to the core, and gravou decides whether the closing may print a label. The closing also
 * runs after a refusal or an error while shipping, and it empties the list.
 */
#include "shipping/station/weighing/pallet_tendal.h"

#include <cctype>
#include <cmath>

#include "platform/core/text.h"
#include "platform/db/field.h"
#include "shipping/station/labels/etiqueta_caixa_pesada.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/reading/entrada_produto.h"
#include "shipping/station/reading/gravacao_item_lote.h"
#include "shipping/station/reading/leitura_caixa.h"
#include "shipping/station/weighing/pesagem_pendente.h"

namespace korva::shipping {

namespace {

// 0.0625 gives 62.5 thousandths and becomes 0.062, while 0.1875 gives 187.5 and becomes 0.188.
double TresCasas(double valor) {
    // Halfway goes to the even last digit (the default rounding mode).
    return std::nearbyint(valor * 1000.0) / 1000.0;
}

struct CaixaTendal {
    std::string codigo;
    double peso = 0;
    // The pallet's total, repeated on every listed row, so the first box's value serves for the
    // whole pallet.
    double total = 0;
};

}  // namespace

// p_ is a copy, but its session, state, datasets and transaction are references: they and the four
// units must outlive this object.
PesagemPalletTendal::PesagemPalletTendal(const PartesPesagem& partes, LeituraCaixa& leitura,
                                         GravacaoItemLote& gravacao, EtiquetaCaixaPesada& etiqueta,
                                         EntradaProduto& entrada)
    : p_(partes), leitura_(leitura), gravacao_(gravacao), etiqueta_(etiqueta), entrada_(entrada) {}

std::vector<double> PartesPesoPallet(const std::vector<double>& pesos, double total, double peso) {
    std::vector<double> partes;
    double soma = 0;
    for (size_t i = 0; i < pesos.size(); ++i) {
        // A pallet without stock weights is shared equally.
        double parte = TresCasas(total != 0 ? pesos[i] / total * peso
                                            : peso / static_cast<double>(pesos.size()));
        soma += parte;
        // soma already holds this box's rounded share, so adding parte back leaves peso minus the
        // other shares. With stock weights 10, 10, 10 and a weighed 100, each share rounds to
        // 33.333, soma ends at 99.999 and the last box gets 33.334.
        if (i + 1 == pesos.size()) parte = peso - soma + parte;
        partes.push_back(parte);
    }
    return partes;
}

ResultadoPesagem PesagemPalletTendal::lerEtiquetasPalletTendal(const PesagemConfirmada& v) {
    EstadoEstacao& e = p_.estado;
    p_.avisos.Finaliza(false);
    const std::string produto = v.produto_linha;
    e.pendente.vProdutoGancheira = produto;
    const bool imprime = v.imprime_etiqueta;
    const double peso = v.peso_liquido;

    // The boxes are copied out before any of them ships, so the loop below does not depend on the
    // list's cursor. An inactive list leaves both vectors empty: nothing ships, no partial notice
    // is shown and the closing still runs.
    std::vector<CaixaTendal> caixas;
    std::vector<double> pesos;
    db::Query& lista = p_.dados.cdsPalletTendal;
    if (lista.active())
        for (lista.first(); !lista.eof(); lista.next()) {
            caixas.push_back({TextoConsulta(lista, "CODBAR_ETIQUETA"),
                              NumeroConsulta(lista, "PESO_LOTE_ENTRADA"),
                              NumeroConsulta(lista, "PESO_TOTAL")});
            pesos.push_back(caixas.back().peso);
        }
    e.pendente.vLendoPalletTendal = true;
    e.EtiquetaClienteUnica = false;
    e.numero_caixa_rastreabilidade.clear();
    const std::vector<double> partes =
        PartesPesoPallet(pesos, caixas.empty() ? 0 : caixas.front().total, peso);

    int expedidas = 0;
    try {
        for (size_t i = 0; i < caixas.size(); ++i) {
            e.EtiquetaClienteUnica = i > 0;
            e.CodBarra = caixas[i].codigo;
            // A refusal ends the loop: the boxes before it stay shipped and those after it are not
            // tried.
            if (!ExpedeCaixaTendal(partes[i])) break;
            ++expedidas;
            e.CodBarra.clear();
        }
    } catch (...) {
        // With gravou false and no label asked for, the closing only resets the station. An error
        // inside it is swallowed so that the one rethrown is the error that stopped the box.
        e.gravou = false;
        try {
            EncerraPalletTendal(false, v);
        } catch (...) {
        }
        throw;
    }
    if (expedidas != static_cast<int>(caixas.size())) {
        e.gravou = false;
        p_.avisos.CaixasExpedidas(expedidas, static_cast<int>(caixas.size()));
    }
    // Even when every box shipped, the label depends on the gravou that the last box left.
    EncerraPalletTendal(imprime && e.gravou, v);
    // The list is gone either way: the weighing ended with the boxes that shipped.
    return ResultadoPesagem::Expedidas(expedidas);
}

bool PesagemPalletTendal::ExpedeCaixaTendal(double parte) {
    EstadoEstacao& e = p_.estado;
    const std::string codigo = e.CodBarra;
    // Kept so that a box refused or failed does not stay counted, in the state or on the screen.
    const int contador = e.contador_caixas;
    // The box alone: a refusal or an error takes back only this box (and whatever the caller
    // had open, with the first box).
    TransacaoEstacao::Retencao retencao(p_.transacao);
    auto desconta = [&] {
        e.contador_caixas = contador;
        p_.tela.MostraContador(e.contador_caixas);
    };
    bool expediu = false;
    try {
        e.peso = parte;
        // Codes starting with R, in either case, take the second path, which prepares the
        // traceability state before calling the core. Other codes, and an empty one, go straight
        // to the core.
        if (codigo.empty() || std::toupper(static_cast<unsigned char>(codigo[0])) != 'R') {
            expediu = leitura_.ProcessaLeituraEtiqueta().Expediu();
        } else {
            e.v_expediu_quarteio = false;
            e.numero_caixa_rastreabilidade = codigo;
            p_.avisos.Finaliza(true);
            if (TemLinha(p_.dados.Q_LinhaProducao))
                e.vEmpresaEtiqueta = TextoConsulta(p_.dados.Q_LinhaProducao, "CODIGO_FABRICA");
            p_.tela.HabilitaConfirma();
            e.gerou_quarteio = true;
            // Set again from the copy, so the core gets this box's code whatever the calls above
            // left in CodBarra.
            e.CodBarra = codigo;
            // When gravou is false here the core is not called; expediu stays false and the box is
            // taken back.
            if (e.gravou) expediu = leitura_.ProcessaLeituraEtiqueta().Expediu();
            // Only a box the core shipped has a shipped weight.
            if (expediu && e.v_confirma_peso_expedicao == 1)
                gravacao_.setarPesoExpedidoLoteEntrada(
                    static_cast<int32_t>(NumeroConsulta(p_.dados.Q_LoteEntrada, "ID_LOTE_ENTRADA")),
                    parte);
        }
    } catch (...) {
        desconta();
        throw;
    }
    retencao.Encerra(expediu);
    if (!expediu) desconta();
    return expediu;
}

void PesagemPalletTendal::EncerraPalletTendal(bool imprime, const PesagemConfirmada& v) {
    EstadoEstacao& e = p_.estado;
    const std::string& produto = v.produto_linha;
    // The label is made before the edit is emptied and the product shown again, because it reads
    // the screen live.
    if (!e.Estorno && imprime) etiqueta_.GerarEtiquetaCaixa(v, "");
    p_.tela.EsvaziaCarcacaComPainel();
    // The pallet's boxes that waited are shipped or dropped: the pending weighing ends.
    EncerraPesagemPendente(e.pendente);
    p_.dados.cdsPalletTendal.close();
    p_.dados.cdsPalletTendal.create_dataset();

    // Both keys are read while the datasets are still open, since closing Q_Pedidos loses its
    // position; they bring the cursors back to the same order and item.
    const core::Value pedido = CampoConsulta(p_.dados.Q_Pedidos, "SEQUENCIAL_PEDIDO");
    const core::Value item = CampoConsulta(p_.dados.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO");
    p_.dados.Q_Pedidos.close();
    p_.dados.Q_Pedidos.open();
    p_.dados.Q_Pedidos.locate("SEQUENCIAL_PEDIDO", pedido);
    if (p_.dados.Q_Itens.active()) p_.dados.Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", item);
    // Decided before Q_Composicao closes; the dataset is opened again only when the composition is
    // in use, otherwise it stays closed and the item's product is shown.
    const bool composicao = p_.tela.ComposicaoVisivel() || e.vComposicaoCapote;
    p_.dados.Q_Composicao.close();
    if (composicao) {
        p_.dados.Q_Composicao.open();
        p_.dados.Q_Composicao.locate("CODIGO_PRODUTO", core::Value(produto));
        entrada_.ExibeProdutoComposicao();
    } else {
        entrada_.ExibeProdutoItem();
    }
    e.pesagemAtiva = true;
    e.numero_caixa_rastreabilidade.clear();
    // Nova_Pesagem stays as the scale left it: an automatic confirmation cleared it, and the
    // pallet still on the scale must not be weighed again before the scale empties.
    if (p_.dados.Q_DetalhesProduto.active()) {
        p_.dados.Q_DetalhesProduto.close();
        p_.dados.Q_DetalhesProduto.open();
    }
    // LerPalletTendal put the pallet's box count in this edit.
    p_.tela.UmaPeca();
    e.EtiquetaClienteUnica = false;
}

}  // namespace korva::shipping
