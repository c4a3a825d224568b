// Several pieces weighed at once, each with its own label: every label of the dialog's list
// shipped as one box of the current item with an equal share of the weight, each box a unit
// of its own; a carcass-quarter label whose piece has no stock box first gets one.
#include <cctype>
#include <exception>
#include <string>
#include <vector>

#include "frame/lookups.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/conexao_estacao.h"
#include "shipping/station/labels/etiqueta_caixa_pesada.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/reading/entrada_produto.h"
#include "shipping/station/reading/leitura_caixa.h"
#include "shipping/station/weighing/caixa_nova.h"
#include "shipping/station/weighing/caixas_pesagem.h"

namespace korva::shipping {

using namespace caixa_nova;

namespace {

constexpr const char* kAtualizaItemPedido = R"(BEGIN /*PRG #7843*/
  KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(:SEQUENCIAL_ITEM_PEDIDO, 1);
END;)";

// One row of the dialog's list.
struct EtiquetaLida {
    int id = 0;
    std::string codigo;
    double id_registro_abate = 0, id_carcaca_pesagem = 0;
    int banda = 0, tipo_peca = 0;
    double id_endereco_almox = 0, tipo_movimento_entrada = 0, tipo_movimento_saida = 0;
    std::string numero_rastreabilidade;
    double id_item_recepcao_produto = 0;

    // A carcass quarter's label: "R" in any case, not a box of a product reception.
    bool Quarteio() const {
        return !codigo.empty() && std::toupper(static_cast<unsigned char>(codigo[0])) == 'R' &&
               id_item_recepcao_produto < 1;
    }
};

std::vector<EtiquetaLida> Etiquetas(db::Query* etiquetas) {
    std::vector<EtiquetaLida> lista;
    if (etiquetas == nullptr || !etiquetas->active()) return lista;
    db::Query& q = *etiquetas;
    for (q.first(); !q.eof(); q.next())
        lista.push_back(
            {static_cast<int>(NumeroConsulta(q, "ID_ETIQUETA")),
             TextoConsulta(q, "CODBAR_ETIQUETA"), NumeroConsulta(q, "ID_REGISTRO_ABATE"),
             NumeroConsulta(q, "ID_CARCACA_PESAGEM"), static_cast<int>(NumeroConsulta(q, "BANDA")),
             static_cast<int>(NumeroConsulta(q, "TIPO_PECA")),
             NumeroConsulta(q, "ID_ENDERECO_ALMOXARIFADO"),
             NumeroConsulta(q, "TIPO_MOVIMENTO_ENTRADA"), NumeroConsulta(q, "TIPO_MOVIMENTO_SAIDA"),
             core::trim(TextoConsulta(q, "NUMERO_RASTREABILIDADE")),
             NumeroConsulta(q, "ID_ITEM_RECEPCAO_PRODUTO")});
    return lista;
}

}  // namespace

ResultadoPesagem CaixasPesagem::lerMultiplasEtiquetas(const PesagemConfirmada& v) {
    EstadoEstacao& s = p_.estado;
    // The item or composition row the labels are for.
    p_.avisos.Finaliza(false);
    PesagemMultipla m;
    m.produto = v.produto_linha;
    m.sequencial_produto = v.sequencial_produto_linha;
    s.pendente.vProdutoGancheira = m.produto;
    m.pedido = v.pedido;
    m.item = v.item;
    m.composicao = v.composicao_visivel || v.composicao_capote;
    m.valores = v;
    const bool imprime = v.imprime_etiqueta;
    const double peso = v.peso_liquido;

    const std::vector<EtiquetaLida> lista = Etiquetas(p_.etiquetas_lidas.Q_Etq());
    const bool cada_peca = p_.etiquetas_lidas.ImprimirEtiquetaParaCadaPeca();
    // The labels wait in the dialog.
    s.pendente.LendoMultiplasEtiquetas = true;
    s.EtiquetaClienteUnica = false;
    s.numero_caixa_rastreabilidade.clear();

    // 4. Each label is a unit of its own; the first takes what the weighing left open.
    int expedidas = 0;
    FimEtiqueta fim = FimEtiqueta::Expedida;
    try {
        for (const EtiquetaLida& etiqueta : lista) {
            s.EtiquetaClienteUnica = etiqueta.id >= 2 && !cada_peca;
            s.CodBarra = etiqueta.codigo;
            // Every box the same share, at full precision.
            s.peso = peso / static_cast<double>(lista.size());
            if (etiqueta.Quarteio()) {
                s.gerou_quarteio = false;
                s.v_expediu_quarteio = false;
                s.id_registro_abate = etiqueta.id_registro_abate;
                s.banda = etiqueta.banda;
                s.tipo_peca = etiqueta.tipo_peca;
                s.id_carcaca_pesagem = etiqueta.id_carcaca_pesagem;
                s.id_endereco_almox = static_cast<int32_t>(etiqueta.id_endereco_almox);
                s.tipo_movimento_entrada = etiqueta.tipo_movimento_entrada;
                s.tipo_movimento_saida = etiqueta.tipo_movimento_saida;
                s.numero_caixa_rastreabilidade = etiqueta.numero_rastreabilidade;
            }
            fim = ExpedeEtiqueta(etiqueta.Quarteio(), m);
            if (fim != FimEtiqueta::Expedida) break;
            ++expedidas;
            s.CodBarra.clear();
            if (s.vComposicaoCapote) {
                p_.dados.Q_Composicao.close();
                p_.dados.Q_Composicao.open();
            }
        }
    } catch (...) {
        s.gravou = false;
        try {
            EncerraMultiplas(false, m);
        } catch (...) {
        }
        throw;
    }
    if (expedidas != static_cast<int>(lista.size())) {
        s.gravou = false;
        p_.avisos.CaixasExpedidas(expedidas, static_cast<int>(lista.size()));
    }
    // 5. Not after a refused warehouse or layout.
    if (fim != FimEtiqueta::Parada) AtualizaItem(m.item);
    EncerraMultiplas(imprime && s.gravou, m);
    return ResultadoPesagem::Expedidas(expedidas);
}

CaixasPesagem::FimEtiqueta CaixasPesagem::ExpedeEtiqueta(bool quarteio, const PesagemMultipla& m) {
    EstadoEstacao& s = p_.estado;
    const int contador = s.contador_caixas;
    // The box alone: a refusal or an error takes back only this box, its new stock box and
    // quarter with it (and whatever the caller had open, with the first box).
    TransacaoEstacao::Retencao retencao(p_.transacao);
    auto desconta = [&] {
        s.contador_caixas = contador;
        p_.tela.MostraContador(s.contador_caixas);
    };
    FimEtiqueta fim = FimEtiqueta::Recusada;
    try {
        // The box counts as the core answers it.
        auto expede = [&] {
            if (leitura_.ProcessaLeituraEtiqueta().Expediu()) fim = FimEtiqueta::Expedida;
        };
        if (!quarteio) {
            p_.dados.LocalizaParametros(static_cast<double>(s.CodBarra.size()), "");
            expede();
        } else {
            p_.avisos.Finaliza(true);
            const FimEtiqueta caixa = CaixaDoQuarteio(m);
            if (caixa != FimEtiqueta::Expedida) {
                fim = caixa;
            } else {
                // Confirma ships the box made.
                p_.tela.HabilitaConfirma();
                s.gerou_quarteio = true;
                s.CodBarra = s.numero_caixa_rastreabilidade;
                if (s.gravou) expede();
            }
        }
    } catch (...) {
        desconta();
        throw;
    }
    const bool expediu = fim == FimEtiqueta::Expedida;
    retencao.Encerra(expediu);
    if (!expediu) desconta();
    return fim;
}

CaixasPesagem::FimEtiqueta CaixasPesagem::CaixaDoQuarteio(const PesagemMultipla& m) {
    EstadoEstacao& s = p_.estado;
    // The plant code the new box numbers carry.
    const ParametroNumeroEtiqueta pn = Q_ParametroNumeroEtiqueta(p_.banco, EmpresaCarga());
    s.vEmpresaEtiqueta = TextoConsulta(p_.dados.Q_LinhaProducao, "CODIGO_FABRICA");
    // 6. A piece with its stock box ships that box.
    if (!s.numero_caixa_rastreabilidade.empty()) return FimEtiqueta::Expedida;
    s.numero_caixa_rastreabilidade = ProximoNumeroCaixa(p_.sessao, pn, s.vEmpresaEtiqueta);
    if (s.id_endereco_almox == 0) {
        const core::Value endereco =
            CampoConsulta(p_.dados.Q_LinhaProducao, "ID_ENDERECO_ALMOXARIFADO");
        if (!endereco.is_null()) s.id_endereco_almox = static_cast<int32_t>(endereco.as_float());
    }
    if (s.codigo_almox == 0 && !AlmoxarifadoDoEndereco(p_)) {
        s.etiqueta_lida = false;
        caixa_nova::Recusa(p_, kEnderecoInvalido, 20);
        return FimEtiqueta::Parada;
    }
    ParametrosRastreabilidade p = Comuns(p_, pn, m.valores);
    if (!IdiomaQuarteio(p_, p)) return FimEtiqueta::Parada;
    Composicao(s, p, s.LeuProdutoCompostoBalanca);
    p.id_lote_entrada = frame::ProximoSequencial(p_.sessao, "korva_pcp.sq_lote_entrada");
    p.id_quarteio = frame::ProximoSequencial(p_.sessao, "Korva_Pcp.SQ_quarteio");
    p.INSERE_QUARTEIO = true;
    RegraAlmoxarifado(p_, p);
    p.sequencial_produto = m.sequencial_produto;
    p.peso = s.peso;
    p.numero_caixa = s.numero_caixa_rastreabilidade;
    p.forma_pesagem = FormaPesagem(p_, p_.exige_todas_etiquetas());
    p.quantidade = 1;
    p.tara_total = 0;
    Datas(p_, p, m.valores);
    try {
        p_.transacao.ExecutaUnidade([&] { Q_GravaRastreabilidade(p_.banco, p); });
    } catch (const std::exception& erro) {
        // A lost session is told once by the confirmation's entry, with the server's words.
        if (p_.conexao.Perdida()) throw;
        const std::string texto = std::string("Erro: ") + erro.what();
        p_.avisos.Dialogo(texto, ui::DialogType::Warning);
        p_.avisos.Finaliza(false);
        s.pendente.LendoMultiplasEtiquetas = false;
        return FimEtiqueta::Erro;
    }
    s.id_lote_entrada_pesagem = p.id_lote_entrada;
    return FimEtiqueta::Expedida;
}

void CaixasPesagem::AtualizaItem(const core::Value& item) {
    // A unit of its own: the boxes before it have each ended theirs.
    TransacaoEstacao::Retencao retencao(p_.transacao);
    db::Params ps;
    ps.add("SEQUENCIAL_ITEM_PEDIDO").set_value(item);
    p_.transacao.ExecutaUnidade([&] { p_.banco.connection().execute(kAtualizaItemPedido, ps); });
    retencao.Encerra(true);
}

void CaixasPesagem::EncerraMultiplas(bool imprime, const PesagemMultipla& m) {
    EstadoEstacao& s = p_.estado;
    DatasetsEstacao& d = p_.dados;
    if (!s.Estorno && imprime) etiqueta_.GerarEtiquetaCaixa(m.valores, "");
    p_.tela.EsvaziaCarcacaComPainel();
    // The labels that waited are shipped or dropped: the pending weighing ends.
    EncerraPesagemPendente(s.pendente);
    p_.etiquetas_lidas.EsvaziaEtiquetas();

    d.Q_Pedidos.close();
    d.Q_Pedidos.open();
    d.Q_Pedidos.locate("SEQUENCIAL_PEDIDO", m.pedido);
    if (d.Q_Itens.active()) d.Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", m.item);
    d.Q_Composicao.close();
    if (m.composicao) {
        d.Q_Composicao.open();
        d.Q_Composicao.locate("CODIGO_PRODUTO", core::Value(m.produto));
        entrada_.ExibeProdutoComposicao();
    } else {
        entrada_.ExibeProdutoItem();
    }
    s.pesagemAtiva = true;
    s.numero_caixa_rastreabilidade.clear();
    // Nova_Pesagem stays as the scale left it: the pieces still on the scale must not be
    // weighed again before the scale empties.
    if (d.Q_DetalhesProduto.active()) {
        d.Q_DetalhesProduto.close();
        d.Q_DetalhesProduto.open();
    }
    s.EtiquetaClienteUnica = false;
}

}  // namespace korva::shipping
