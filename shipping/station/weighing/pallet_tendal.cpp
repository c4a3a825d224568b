// A carcass pallet weighed as one: its listed boxes shipped into the current item, each with its
// share of the weighed weight and as a unit of its own, then the station reset for the next
// weighing.
#include <cctype>
#include <cmath>

#include "platform/core/text.h"
#include "platform/db/field.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/weighing/pallets_estacao.h"

namespace korva::shipping {

namespace {

double TresCasas(double valor) {
    // Halfway goes to the even last digit (the default rounding mode).
    return std::nearbyint(valor * 1000.0) / 1000.0;
}

struct CaixaTendal {
    std::string codigo;
    double peso = 0;
    double total = 0;
};

}  // namespace

std::vector<double> PartesPesoPallet(const std::vector<double>& pesos, double total, double peso) {
    std::vector<double> partes;
    double soma = 0;
    for (size_t i = 0; i < pesos.size(); ++i) {
        // A pallet without stock weights is shared equally.
        double parte = TresCasas(total != 0 ? pesos[i] / total * peso
                                            : peso / static_cast<double>(pesos.size()));
        soma += parte;
        if (i + 1 == pesos.size()) parte = peso - soma + parte;
        partes.push_back(parte);
    }
    return partes;
}

ResultadoPesagem PalletsEstacao::lerEtiquetasPalletTendal(const PesagemConfirmada& v) {
    EstadoEstacao& e = e_.estado;
    e_.FinalizaGravacao(false);
    const std::string produto = v.produto_linha;
    e.pendente.vProdutoGancheira = produto;
    const bool imprime = v.imprime_etiqueta;
    const double peso = v.peso_liquido;

    std::vector<CaixaTendal> caixas;
    std::vector<double> pesos;
    db::Query& lista = e_.cdsPalletTendal;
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
            if (!ExpedeCaixaTendal(partes[i])) break;
            ++expedidas;
            e.CodBarra.clear();
        }
    } catch (...) {
        e.gravou = false;
        try {
            EncerraPalletTendal(false, v);
        } catch (...) {
        }
        throw;
    }
    if (expedidas != static_cast<int>(caixas.size())) {
        e.gravou = false;
        AvisaCaixasExpedidas(expedidas, static_cast<int>(caixas.size()));
    }
    EncerraPalletTendal(imprime && e.gravou, v);
    // The list is gone either way: the weighing ended with the boxes that shipped.
    return ResultadoPesagem::Expedidas(expedidas);
}

bool PalletsEstacao::ExpedeCaixaTendal(double parte) {
    EstadoEstacao& e = e_.estado;
    const std::string codigo = e.CodBarra;
    const int contador = e.contador_caixas;
    // The box alone: a refusal or an error takes back only this box (and whatever the caller
    // had open, with the first box).
    TransacaoEstacao::Retencao retencao(e_);
    auto desconta = [&] {
        e.contador_caixas = contador;
        e_.txtContador->set_caption(db::format_float("000000", e.contador_caixas));
    };
    bool expediu = false;
    try {
        e.peso = parte;
        if (codigo.empty() || std::toupper(static_cast<unsigned char>(codigo[0])) != 'R') {
            expediu = e_.Leitura.ProcessaLeituraEtiqueta().Expediu();
        } else {
            e.v_expediu_quarteio = false;
            e.numero_caixa_rastreabilidade = codigo;
            e_.FinalizaGravacao(true);
            if (TemLinha(e_.Q_LinhaProducao))
                e.vEmpresaEtiqueta = TextoConsulta(e_.Q_LinhaProducao, "CODIGO_FABRICA");
            e_.B_Confirma->set_enabled(true);
            e.gerou_quarteio = true;
            e.CodBarra = codigo;
            if (e.gravou) expediu = e_.Leitura.ProcessaLeituraEtiqueta().Expediu();
            // Only a box the core shipped has a shipped weight.
            if (expediu && e.v_confirma_peso_expedicao == 1)
                e_.Gravacao.setarPesoExpedidoLoteEntrada(
                    static_cast<int32_t>(NumeroConsulta(e_.Q_LoteEntrada, "ID_LOTE_ENTRADA")),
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

void PalletsEstacao::EncerraPalletTendal(bool imprime, const PesagemConfirmada& v) {
    EstadoEstacao& e = e_.estado;
    const std::string& produto = v.produto_linha;
    if (!e.Estorno && imprime) e_.EtiquetaPesada.GerarEtiquetaCaixa(v, "");
    if (e_.panel_rastreabilidade->visible()) e_.Edit_Carcaca->set_text("");
    // The pallet's boxes that waited are shipped or dropped: the pending weighing ends.
    EncerraPesagemPendente(e.pendente);
    e_.cdsPalletTendal.close();
    e_.cdsPalletTendal.create_dataset();

    const core::Value pedido = CampoConsulta(e_.Q_Pedidos, "SEQUENCIAL_PEDIDO");
    const core::Value item = CampoConsulta(e_.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO");
    e_.Q_Pedidos.close();
    e_.Q_Pedidos.open();
    e_.Q_Pedidos.locate("SEQUENCIAL_PEDIDO", pedido);
    if (e_.Q_Itens.active()) e_.Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", item);
    const bool composicao = e_.GB_Composicao->visible() || e.vComposicaoCapote;
    e_.Q_Composicao.close();
    if (composicao) {
        e_.Q_Composicao.open();
        e_.Q_Composicao.locate("CODIGO_PRODUTO", core::Value(produto));
        e_.Entrada.ExibeProdutoComposicao();
    } else {
        e_.Entrada.ExibeProdutoItem();
    }
    e.pesagemAtiva = true;
    e.numero_caixa_rastreabilidade.clear();
    // Nova_Pesagem stays as the scale left it: an automatic confirmation cleared it, and the
    // pallet still on the scale must not be weighed again before the scale empties.
    if (e_.Q_DetalhesProduto.active()) {
        e_.Q_DetalhesProduto.close();
        e_.Q_DetalhesProduto.open();
    }
    e_.NumEdit4->SetValue(1);
    e.EtiquetaClienteUnica = false;
}

}  // namespace korva::shipping
