// The boxes a weighing makes itself: the plain route's one box, the traceability route's boxes
// of the list, and the parts of a product without label; each recorded by the new-box
// statement and shipped into its order item.
#include <cmath>
#include <optional>
#include <string>

#include "frame/lookups.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/labels/etiqueta_caixa_pesada.h"
#include "shipping/station/labels/idioma_layout.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/reading/grava_item_lote.h"
#include "shipping/station/weighing/caixa_nova.h"
#include "shipping/station/weighing/caixas_pesagem.h"
#include "shipping/station/weighing/grava_rastreabilidade.h"
#include "shipping/station/weighing/novas_caixas_sql.h"
#include "shipping/station/weighing/numero_caixa.h"

namespace korva::shipping {

namespace caixa_nova {

void Recusa(TF_ExpedicaoNovoDetalhe& e, const std::string& texto, int tamanho) {
    MensagemAviso(texto, tamanho, false, false);
    e.DesligaPesagemArquivo();
    e.estado.CodBarra.clear();
    e.FinalizaGravacao(false);
}

double EmpresaCarga() {
    const core::Value empresa = CampoRomaneio("CODIGO_EMPRESA");
    return empresa.is_null() ? EmpresaDaLista() : empresa.as_float();
}

namespace {

core::Value SeNaoZero(double v) {
    return v == 0 ? core::Value() : core::Value(v);
}

}  // namespace

bool AlmoxarifadoDoEndereco(TF_ExpedicaoNovoDetalhe& e) {
    db::Params ps;
    ps.add("ID_ENDERECO_ALMOXARIFADO").set_as_integer(e.estado.id_endereco_almox);
    const db::Result r =
        e.BancoEstacao().connection().execute(sql_novas_caixas::kAlmoxarifadoEndereco, ps);
    if (r.rows() == 0) return false;
    e.estado.codigo_almox = static_cast<int32_t>(CelulaResultado(r, 0, 0).as_float());
    return true;
}

// The line's address when the station holds none, and then its warehouse when it holds none
// either; false when refused.
bool EnderecoDaLinha(TF_ExpedicaoNovoDetalhe& e) {
    EstadoEstacao& s = e.estado;
    if (s.id_endereco_almox != 0) return true;
    const core::Value endereco = CampoConsulta(e.Q_LinhaProducao, "ID_ENDERECO_ALMOXARIFADO");
    if (!endereco.is_null()) s.id_endereco_almox = static_cast<int32_t>(endereco.as_float());
    if (s.codigo_almox != 0 || AlmoxarifadoDoEndereco(e)) return true;
    s.etiqueta_lida = false;
    Recusa(e, kEnderecoInvalido, 20);
    return false;
}

// The box's warehouse: another firm's on the order when its category says so (at that
// warehouse's first address), else the station's.
void RegraAlmoxarifado(TF_ExpedicaoNovoDetalhe& e, ParametrosRastreabilidade& p) {
    EstadoEstacao& s = e.estado;
    const core::Value terceiro = CampoConsulta(e.Q_Pedidos, "CODIGO_ALMOXARIFADO_TERCEIRO");
    if ((NumeroConsulta(e.Q_Pedidos, "RETORNO_BENEF_TERCEIRO") == 1 ||
         NumeroConsulta(e.Q_Pedidos, "ALMOXARIFADO_EXP_CARNE_OSSO") == 1) &&
        !terceiro.is_null()) {
        p.codigo_almoxarifado = core::Value(terceiro.as_float());
        e.LocalizaEnderecoAlmoxarifado(terceiro.as_float());
    } else {
        p.codigo_almoxarifado = core::Value(static_cast<double>(s.codigo_almox));
    }
    p.id_endereco_almoxarifado = core::Value(static_cast<double>(s.id_endereco_almox));
}

// The language of the quarter-cut layout; false when the layout is inactive (refused).
bool IdiomaQuarteio(TF_ExpedicaoNovoDetalhe& e, ParametrosRastreabilidade& p) {
    const core::Value layout = CampoConsulta(e.Q_Parametros, "LAYOUT_QUARTEIO");
    p.id_idioma = {};
    if (layout.is_null()) return true;
    if (NumeroConsulta(e.Q_Parametros, "LAYOUT_QUARTEIO_ATIVO") == 0) {
        e.estado.etiqueta_lida = false;
        Recusa(e,
               "Layout (" + core::plain_number(layout.as_float()) +
                   ") parametrizado nos Parâmetros de Produção, encontrasse \"Inativo\", alterar "
                   "o Layout no cadastro de Parâmetros de Produção!",
               10);
        e.estado.gravou = false;
        return false;
    }
    p.id_idioma = SeNaoZero(IdiomaLayout(e.BancoEstacao(), layout.as_float()));
    return true;
}

// The production, validity and slaughter dates. A product without validity days cannot date
// its box: an error.
void Datas(TF_ExpedicaoNovoDetalhe& e, ParametrosRastreabilidade& p, const PesagemConfirmada& v,
           const std::string& codigo_produto) {
    const core::DateTime producao = v.data_producao;
    p.data_impressa = producao;
    p.grava_data_abate = e.estado.gravarDataabateLoteEntrada;
    p.data_abate = p.grava_data_abate ? core::Value(producao) : core::Value();
    const std::string codigo = codigo_produto.empty() ? v.produto_edit : codigo_produto;
    const core::Value dias = frame::ConsultaValorCampo(
        e.Sessao(), "KORVA_VEN.PRODUTO", "DIAS_VALIDADE", "CODIGO_PRODUTO", core::Value(codigo));
    if (dias.is_null())
        throw core::Error("Dias de validade não informados no cadastro do produto " + codigo + "!");
    p.data_validade = core::DateTime(producao.value() + dias.as_float());
}

// What every new box carries: the weighing's tares and label rule, the station's line, order,
// carcass and terminal.
ParametrosRastreabilidade Comuns(TF_ExpedicaoNovoDetalhe& e, const ParametroNumeroEtiqueta& pn,
                                 const PesagemConfirmada& v) {
    EstadoEstacao& s = e.estado;
    ParametrosRastreabilidade p;
    p.tara = v.tara;
    p.id_linha_producao = CampoConsulta(e.Q_LinhaProducao, "ID_LINHA_PRODUCAO");
    p.tipo_movimento = core::Value(s.tipo_movimento_entrada);
    if (s.tipo_peca >= 1 && s.tipo_peca <= 3)
        p.tipo_peca = core::Value(static_cast<double>(s.tipo_peca));
    p.tara_total = v.tara_produto;
    p.tara_embalagem = v.tara_embalagem;
    p.tara_caixa = v.tara_caixa;
    p.codigo_sif = pn.sif;
    p.sequencial_pedido = CampoConsulta(e.Q_Pedidos, "SEQUENCIAL_PEDIDO");
    p.id_carcaca_pesagem = SeNaoZero(s.id_carcaca_pesagem);
    p.id_registro_abate = SeNaoZero(s.id_registro_abate);
    p.banda = SeNaoZero(s.banda);
    if (!s.historico_estoque.empty()) p.historico_estoque = core::Value(s.historico_estoque);
    p.PRODUTO_SEM_COD_BARRA = v.sem_etiqueta;
    p.nome_terminal = s.configuracao.nomeTerminal;
    p.codigo_empresa = core::Value(EmpresaCarga());
    return p;
}

// The composed box the weighing replaces, when there is one.
void Composicao(TF_ExpedicaoNovoDetalhe& e, ParametrosRastreabilidade& p, bool composto) {
    const EstadoEstacao& s = e.estado;
    p.PRODUTO_COMPOSTO = composto;
    if (!composto) return;
    p.ID_LOTE_ENTRADA_COMPOSTO = core::Value(s.V_ID_LOTE_ENTRADA_COMPOSTO);
    p.especie_movimento_composicao = s.V_ESPECIE_MOVIMENRO_COMPOSICAO;
    p.peso_composicao = s.V_PESO_COMPOSICAO;
    p.tipo_movimento_composicao = s.V_TIPO_MOVIMENTO_COMPOSTO;
    p.numero_caixa_composicao = s.V_NUMERO_CAIXA_COMPOSICAO;
    p.id_parametro_lote_composicao = s.V_ID_PARAMETRO_LOTE_COMPOSICAO;
    p.quantidade_composicao = s.V_QUANTIDADE_COMPOSICAO;
    p.codigo_almoxarifado_composicao = s.V_CODIGO_ALMOXARIFADO_COMPOSICAO;
}

std::string FormaPesagem(TF_ExpedicaoNovoDetalhe& e, bool todas_etiquetas) {
    return (e.CheckBox_LerEtiqueta->checked() || todas_etiquetas) &&
                   core::trim(e.estado.CodBarra) != "RSE"
               ? "Q"
               : "P";
}

}  // namespace caixa_nova

using namespace caixa_nova;

namespace {

double ProximaChave(TF_ExpedicaoNovoDetalhe& e, const char* sequencia) {
    return frame::ProximoSequencial(e.Sessao(), sequencia);
}

// Records the box as one unit of work: a savepoint of the route's held transaction.
void GravaCaixa(TF_ExpedicaoNovoDetalhe& e, const ParametrosRastreabilidade& p) {
    e.ExecutaUnidade([&] { Q_GravaRastreabilidade(e.BancoEstacao(), p); });
    e.estado.id_lote_entrada_pesagem = p.id_lote_entrada;
    e.estado.gerou_quarteio = true;
}

// Ships the new box of the weighing `v`: a product without label straight into its item, any
// other by its label (given its number, or taking numero_caixa_rastreabilidade without one). A
// part of the product weighed (`validade_parte` names the product whose validity days its stock
// entry took) is labelled as itself: its product, its weight (the weighing's tare on it), its
// pieces and that validity, with the weighing's tares; the core ships it as the product of its
// stock entry. The answer tells whether it shipped.
ResultadoPesagem ExpedeCaixa(TF_ExpedicaoNovoDetalhe& e, const PesagemConfirmada& v,
                             bool sem_etiqueta, const std::string& codigo,
                             const std::string& numero, double peso, double quantidade,
                             bool numero_na_etiqueta = true,
                             const std::optional<std::string>& validade_parte = std::nullopt) {
    EstadoEstacao& s = e.estado;
    s.v_expediu_quarteio = false;
    if (!sem_etiqueta) {
        const std::string dado = numero_na_etiqueta ? numero : std::string();
        std::optional<ProdutoEtiqueta> produto;
        if (validade_parte) {
            produto = ProdutoEtiqueta{
                codigo, peso, peso + e.Confirmacao.PesoBruto() - e.Confirmacao.PesoLiquido(),
                quantidade, *validade_parte};
            produto->tara_embalagem = v.tara;
            produto->tara_caixa = v.tara_caixa;
        }
        const ResultadoPesagem r = e.EtiquetaPesada.GerarEtiquetaCaixa(v, dado, produto);
        // Shipped only when its record is there.
        if (r.Terminou() && !s.v_expediu_quarteio) return ResultadoPesagem::Recusa();
        return r;
    }
    e.CaixaPesada.ExpedeCaixaPesada(v, codigo, numero,
                                    NumeroConsulta(e.Q_Pedidos, "SEQUENCIAL_PEDIDO"), peso,
                                    quantidade, e.estado.codigo_almox);
    return s.v_expediu_quarteio ? ResultadoPesagem::Expedidas(1) : ResultadoPesagem::Recusa();
}

// Every traceability label of the animal is read in its dialog before the animal's boxes are
// made; false (refused) unless all six were read. The labels stay in the session's scratch
// table for the boxes' records.
bool EtiquetasDoAnimal(TF_ExpedicaoNovoDetalhe& e, const PartesPesagem& partes) {
    EstadoEstacao& s = e.estado;
    return partes.etiquetas_do_animal([&](const std::optional<std::string>& ultima) {
        if (!ultima) {
            s.etiqueta_lida = false;
            caixa_nova::Recusa(
                e, "Atenção! É necessário ler todas as etiquetas da rastreabilidade deste animal!",
                15);
            return;
        }
        s.CodBarra = *ultima;
        e.Rastreabilidade.lerEtiquetaRastreabilidade();
        s.CodBarra.clear();
        e.Edit_Carcaca->set_text("");
    });
}

}  // namespace

CaixasPesagem::CaixasPesagem(const PartesPesagem& partes, TF_ExpedicaoNovoDetalhe& estacao,
                             LeituraCaixa& leitura, EtiquetaCaixaPesada& etiqueta,
                             ExpedicaoCaixaPesada& caixa, RastreabilidadeCarcaca& rastreabilidade,
                             EtiquetasCliente& etiquetas, EntradaProduto& entrada)
    : p_(partes),
      e_(estacao),
      leitura_(leitura),
      etiqueta_(etiqueta),
      caixa_(caixa),
      rastreabilidade_(rastreabilidade),
      etiquetas_(etiquetas),
      entrada_(entrada) {}

bool CaixasPesagem::ExpedirCapoteSemEtiqueta(const ParametroNumeroEtiqueta& pn,
                                             const PesagemConfirmada& v) {
    EstadoEstacao& s = e_.estado;
    db::Query& partes = e_.Q_ComposicaoSemEtiqueta;
    // The plant code; a composed box received needs no new box.
    partes.close();
    s.vEmpresaEtiqueta = TextoConsulta(e_.Q_LinhaProducao, "CODIGO_FABRICA");
    if (s.LeuProdutoCompostoBalanca) return false;
    partes.sql().set_text(sql_novas_caixas::kComposicaoSemEtiqueta);
    partes.reopen({{"SEQUENCIAL_PRODUTO", CampoConsulta(e_.Q_Itens, "SEQUENCIAL_PRODUTO")},
                   {"PESO", e_.Confirmacao.PesoLiquido()},
                   {"QUANTIDADE", v.pecas}});
    if (partes.is_empty()) return false;
    // No composed box yet; the line must have an address.
    s.V_ID_LOTE_ENTRADA_COMPOSTO = 0;
    s.vNaoImprimirEtiqueta = false;
    if (!EnderecoDaLinha(e_)) return true;
    if (!e_.validaTaraProduto(v.tara_edit)) return true;
    // 6, 7. The markers keep the finisher off the route's transaction until every part shipped.
    struct Marcadores {
        EstadoEstacao& s;
        ~Marcadores() { s.vExpedidoPesandoCapoteSemEtiqueta = s.vNaoImprimirEtiqueta = false; }
    } marcadores{s};
    for (partes.first(); !partes.eof(); partes.next()) {
        s.vExpedidoPesandoCapoteSemEtiqueta = true;
        const std::string numero = ProximoNumeroCaixa(e_.Sessao(), pn, s.vEmpresaEtiqueta);
        s.numero_caixa_rastreabilidade = numero;
        ParametrosRastreabilidade p = Comuns(e_, pn, v);
        Composicao(e_, p, s.LeuProdutoCompostoBalanca);
        p.id_lote_entrada = ProximaChave(e_, "korva_pcp.sq_lote_entrada");
        RegraAlmoxarifado(e_, p);
        p.sequencial_produto = NumeroConsulta(partes, "SEQUENCIAL_PRODUTO");
        p.peso = NumeroConsulta(partes, "PESO_PECA");
        p.numero_caixa = numero;
        p.forma_pesagem = FormaPesagem(e_, false);
        p.quantidade = NumeroConsulta(partes, "QUANTIDADE_PECA");
        if (!IdiomaQuarteio(e_, p)) {
            s.v_expediu_quarteio = false;
            break;
        }
        const std::string codigo = TextoConsulta(partes, "CODIGO_PRODUTO");
        Datas(e_, p, v, codigo);
        if (s.V_ID_LOTE_ENTRADA_COMPOSTO == 0) s.V_ID_LOTE_ENTRADA_COMPOSTO = p.id_lote_entrada;
        p.ID_LOTE_ENTRADA_COMPOSTO = core::Value(s.V_ID_LOTE_ENTRADA_COMPOSTO);
        GravaCaixa(e_, p);
        ExpedeCaixa(e_, v, NumeroConsulta(partes, "PRODUTO_SEM_ETIQUETA") != 0, codigo, numero,
                    p.peso, p.quantidade, true, codigo);
        s.vNaoImprimirEtiqueta = true;
        e_.B_Confirma->set_enabled(true);
        if (!s.v_expediu_quarteio) break;
    }
    return true;
}

ResultadoPesagem CaixasPesagem::NovaCaixaPesagem(const PesagemConfirmada& v) {
    EstadoEstacao& s = e_.estado;
    auto recusa = [&](const std::string& texto, int tamanho) {
        s.etiqueta_lida = false;
        caixa_nova::Recusa(e_, texto, tamanho);
        return ResultadoPesagem::Recusa();
    };
    // 1, 2. The line's address, always, and its warehouse.
    const core::Value endereco = CampoConsulta(e_.Q_LinhaProducao, "ID_ENDERECO_ALMOXARIFADO");
    if (endereco.is_null())
        return recusa("É necessário informar o Endereço do Almoxarifado na Linha de Produção!!",
                      12);
    s.id_endereco_almox = static_cast<int32_t>(endereco.as_float());
    if (!AlmoxarifadoDoEndereco(e_)) return recusa(kEnderecoInvalido, 20);
    // 3, 4. The movement types.
    const core::Value producao = CampoConsulta(e_.Q_Parametros, "PRODUCAO");
    if (producao.is_null())
        return recusa(
            "Informe o Tipo de Movimento de Produção no Cadastro de Parâmetros de Produção!! !",
            12);
    s.tipo_movimento_entrada = producao.as_float();
    const core::Value estorno = CampoConsulta(e_.Q_Parametros, "ESTORNO_ENTRADA");
    if (estorno.is_null())
        return recusa(
            "Informe o Tipo de Movimento de Estorno de Entrada no Cadastro de Parâmetros de "
            "Produção!!",
            12);
    s.tipo_movimento_saida = estorno.as_float();
    // Nothing weighed, nothing made.
    if (!s.etiqueta_lida && !s.LeuProdutoCompostoBalanca) return ResultadoPesagem::Expedidas(0);
    s.gerou_quarteio = false;
    s.v_expediu_quarteio = false;
    const ParametroNumeroEtiqueta pn = Q_ParametroNumeroEtiqueta(e_.BancoEstacao(), EmpresaCarga());
    const std::string fabrica = TextoConsulta(e_.Q_LinhaProducao, "CODIGO_FABRICA");
    // 7, 8. Box, stock and record are kept together or not at all.
    TransacaoEstacao::Retencao retencao(e_);
    ResultadoPesagem resultado = ResultadoPesagem::Expedidas(0);
    try {
        s.vNaoImprimirEtiqueta = false;
        if (ExpedirCapoteSemEtiqueta(pn, v)) {
            resultado =
                s.v_expediu_quarteio ? ResultadoPesagem::Expedidas(1) : ResultadoPesagem::Recusa();
        } else {
            s.numero_caixa_rastreabilidade = ProximoNumeroCaixa(e_.Sessao(), pn, fabrica);
            ParametrosRastreabilidade p = Comuns(e_, pn, v);
            Composicao(e_, p, s.LeuProdutoCompostoBalanca);
            p.id_lote_entrada = ProximaChave(e_, "korva_pcp.sq_lote_entrada");
            RegraAlmoxarifado(e_, p);
            p.sequencial_produto = v.sequencial_produto;
            p.peso = e_.Confirmacao.PesoLiquido();
            p.numero_caixa = s.numero_caixa_rastreabilidade;
            p.forma_pesagem = FormaPesagem(e_, false);
            p.quantidade = v.pecas;
            if (!IdiomaQuarteio(e_, p)) {
                resultado = ResultadoPesagem::Recusa();
            } else {
                Datas(e_, p, v);
                GravaCaixa(e_, p);
                resultado = ExpedeCaixa(e_, v, p.PRODUTO_SEM_COD_BARRA, v.codigo_produto,
                                        p.numero_caixa, p.peso, p.quantidade);
            }
        }
    } catch (...) {
        s.origemOp.clear();
        s.gerou_quarteio = false;
        throw;
    }
    // 9. Box, stock and record are kept only when the box shipped.
    s.origemOp.clear();
    const bool expediu = resultado.Expediu();
    retencao.Encerra(expediu);
    if (expediu && e_.panel_rastreabilidade->visible()) e_.Edit_Carcaca->set_text("");
    return resultado;
}

ResultadoPesagem CaixasPesagem::NovasCaixasRastreabilidade(const PesagemConfirmada& v) {
    EstadoEstacao& s = e_.estado;
    // 1, 2. The boxes of the list, each with its number.
    s.gerou_quarteio = false;
    s.v_expediu_quarteio = false;
    const ParametroNumeroEtiqueta pn = Q_ParametroNumeroEtiqueta(e_.BancoEstacao(), EmpresaCarga());
    const std::string fabrica = TextoConsulta(e_.Q_LinhaProducao, "CODIGO_FABRICA");
    // Every box of the list carries the weighing's product, tares, pieces and dates, a
    // composition's children too: a box shipped moves the station to its item and child.
    LimparListaEtiquetaRastreabilidade(s, s.ListaEtiquetaRastreabilidade);
    if (v.composicao_capote) {
        for (e_.Q_Composicao.first(); !e_.Q_Composicao.eof(); e_.Q_Composicao.next())
            AdicionaEtiquetaRastreabilidade(s, TextoConsulta(e_.Q_Composicao, "CODIGO_PRODUTO"),
                                            ProximoNumeroCaixa(e_.Sessao(), pn, fabrica),
                                            NumeroConsulta(e_.Q_Composicao, "SEQUENCIAL_PRODUTO"),
                                            NumeroConsulta(e_.Q_Composicao, "PERCENTUAL_PESO"), 0);
    } else {
        AdicionaEtiquetaRastreabilidade(s, v.codigo_produto,
                                        ProximoNumeroCaixa(e_.Sessao(), pn, fabrica),
                                        v.sequencial_produto, 100, 0);
    }
    auto fim = [&] { EncerraPesagemPendente(s.pendente); };
    // 3. Each box of the list is a unit of its own; the first takes what is open.
    std::optional<TransacaoEstacao::Retencao> retencao;
    retencao.emplace(e_);
    bool todas = true;
    int expedidas = 0;
    try {
        const bool todas_etiquetas = e_.exigeExpedirTodasEtiquetas();
        const bool capote = ExpedirCapoteSemEtiqueta(pn, v);
        bool segue = !capote;
        // An animal whose labels must all ship has them read.
        if (segue && todas_etiquetas) segue = EtiquetasDoAnimal(e_, p_);
        // The line's address and the product's tare.
        segue = segue && EnderecoDaLinha(e_) && e_.validaTaraProduto(v.tara_edit);
        if (!segue && !capote) todas = false;
        // 8. From the last entry to the first, which takes what the shares leave.
        double soma = 0;
        const double liquido = e_.Confirmacao.PesoLiquido();
        auto& lista = s.ListaEtiquetaRastreabilidade;
        for (size_t i = lista.size(); segue && i-- > 0;) {
            TProdutoGancheira& entrada = *lista[i];
            if (!retencao) retencao.emplace(e_);
            s.v_expediu_quarteio = false;
            ParametrosRastreabilidade p = Comuns(e_, pn, v);
            Composicao(e_, p, s.LeuProdutoCompostoBalanca && !v.composicao_capote);
            if (v.composicao_capote) {
                e_.B_Confirma->set_enabled(true);
            } else {
                p.INSERE_QUARTEIO = true;
                p.id_quarteio = ProximaChave(e_, "Korva_Pcp.SQ_quarteio");
            }
            p.id_lote_entrada = ProximaChave(e_, "korva_pcp.sq_lote_entrada");
            RegraAlmoxarifado(e_, p);
            p.sequencial_produto = entrada.sequencialProduto;
            if (i > 0) {
                p.peso =
                    std::trunc(entrada.percentualComposicao / 100 * liquido * 1000 + 1e-6) / 1000;
                soma += p.peso;
            } else {
                p.peso = std::round((liquido - soma) * 1000) / 1000;
            }
            entrada.pesoLiquido = p.peso;
            s.numero_caixa_rastreabilidade = entrada.numeroEtiqueta;
            p.numero_caixa = entrada.numeroEtiqueta;
            p.forma_pesagem = FormaPesagem(e_, todas_etiquetas);
            p.quantidade = v.pecas;
            if (!IdiomaQuarteio(e_, p)) {
                todas = false;
                break;
            }
            Datas(e_, p, v);
            GravaCaixa(e_, p);
            const bool sem_etiqueta = p.PRODUTO_SEM_COD_BARRA;
            // A child of a composition shipped whole is labelled as itself, with its share and
            // the composition's validity.
            const bool expediu =
                ExpedeCaixa(e_, v, sem_etiqueta, entrada.codigoProduto, p.numero_caixa, p.peso,
                            p.quantidade, false,
                            v.composicao_capote ? std::optional(v.produto_edit) : std::nullopt)
                    .Expediu();
            if (expediu) ++expedidas;
            if (sem_etiqueta && expediu && e_.cbImprimeEtiquetaCliente->checked() &&
                e_.cbImprimeEtiquetaCliente->visible())
                e_.Etiquetas.ImprimirEtiquetaCliente(
                    TextoConsulta(e_.Q_Pedidos, "CODIGO_CLIENTE"),
                    TextoConsulta(e_.Q_Pedidos, "CLIENTE"), "1",
                    NumeroConsulta(e_.Q_Pedidos, "SEQUENCIAL_PEDIDO"), v.data_producao,
                    v.composicao_capote ? entrada.codigoProduto
                                        : TextoConsulta(e_.Q_Itens, "CODIGO_PRODUTO"),
                    p.numero_caixa, v.tara_edit, static_cast<int32_t>(p.id_lote_entrada), v.pecas,
                    p.peso);
            // The box ends its own transaction; the list stops at the first not shipped.
            retencao->Encerra(expediu);
            retencao.reset();
            if (!expediu) {
                todas = false;
                break;
            }
        }
    } catch (...) {
        s.gerou_quarteio = false;
        retencao.reset();
        fim();
        throw;
    }
    // In a held transaction every box must have shipped.
    if (retencao) {
        todas = todas && s.v_expediu_quarteio;
        if (s.v_expediu_quarteio) ++expedidas;
        retencao->Encerra(s.v_expediu_quarteio);
    }
    if (todas && e_.panel_rastreabilidade->visible()) e_.Edit_Carcaca->set_text("");
    if (!todas) s.gravou = false;
    fim();
    // Boxes that shipped stay shipped; none is a refusal the operator was told.
    return todas || expedidas > 0 ? ResultadoPesagem::Expedidas(expedidas)
                                  : ResultadoPesagem::Recusa();
}

}  // namespace korva::shipping
