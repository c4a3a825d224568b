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
#include "shipping/station/labels/etiqueta_caixa_pesada.h"
#include "shipping/station/labels/etiqueta_cliente.h"
#include "shipping/station/labels/idioma_layout.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/reading/grava_item_lote.h"
#include "shipping/station/weighing/caixa_nova.h"
#include "shipping/station/weighing/caixas_pesagem.h"
#include "shipping/station/weighing/expedicao_caixa_pesada.h"
#include "shipping/station/weighing/grava_rastreabilidade.h"
#include "shipping/station/weighing/novas_caixas_sql.h"
#include "shipping/station/weighing/numero_caixa.h"
#include "shipping/station/weighing/rastreabilidade_carcaca.h"

namespace korva::shipping {

namespace caixa_nova {

// Callers still have to return a refusal themselves: this only reports the text, switches the file
// off, drops the scanned code and finishes with false. It leaves etiqueta_lida alone, so routes
// that refuse a reading clear it first.
void Recusa(const PartesPesagem& p, const std::string& texto, int tamanho) {
    p.avisos.Avisa(texto, tamanho, false, false);
    p.avisos.DesligaArquivo();
    p.estado.CodBarra.clear();
    p.avisos.Finaliza(false);
}

// The romaneio's own company wins, and the list's company stands in when that field is null. The
// same number picks the box number format and is written on the box record, so both must come from
// here.
double EmpresaCarga() {
    const core::Value empresa = CampoRomaneio("CODIGO_EMPRESA");
    return empresa.is_null() ? EmpresaDaLista() : empresa.as_float();
}

namespace {

// The station state uses 0 for "none", while the record takes a null, so a missing carcass,
// slaughter record, side or language is not stored as id 0.
core::Value SeNaoZero(double v) {
    return v == 0 ? core::Value() : core::Value(v);
}

}  // namespace

// Looks up the warehouse of the address the station holds now, so id_endereco_almox must be set
// first. With no row, codigo_almox keeps its old value and the caller decides how to refuse.
bool AlmoxarifadoDoEndereco(const PartesPesagem& p) {
    db::Params ps;
    ps.add("ID_ENDERECO_ALMOXARIFADO").set_as_integer(p.estado.id_endereco_almox);
    const db::Result r = p.banco.connection().execute(sql_novas_caixas::kAlmoxarifadoEndereco, ps);
    if (r.rows() == 0) return false;
    p.estado.codigo_almox = static_cast<int32_t>(CelulaResultado(r, 0, 0).as_float());
    return true;
}

// The line's address when the station holds none, and then its warehouse when it holds none
// either; false when refused.
bool EnderecoDaLinha(const PartesPesagem& p) {
    EstadoEstacao& s = p.estado;
    // An address already held ends the check here, without looking at its warehouse.
    if (s.id_endereco_almox != 0) return true;
    const core::Value endereco = CampoConsulta(p.dados.Q_LinhaProducao, "ID_ENDERECO_ALMOXARIFADO");
    if (!endereco.is_null()) s.id_endereco_almox = static_cast<int32_t>(endereco.as_float());
    // The query runs only when no warehouse is held, because the first test short-circuits. On
    // success it also fills codigo_almox, which the box record reads later.
    if (s.codigo_almox != 0 || AlmoxarifadoDoEndereco(p)) return true;
    s.etiqueta_lida = false;
    Recusa(p, kEnderecoInvalido, 20);
    return false;
}

// The box's warehouse: another firm's on the order when its category says so (at that
// warehouse's first address), else the station's.
void RegraAlmoxarifado(const PartesPesagem& partes, ParametrosRastreabilidade& p) {
    EstadoEstacao& s = partes.estado;
    db::Query& pedidos = partes.dados.Q_Pedidos;
    const core::Value terceiro = CampoConsulta(pedidos, "CODIGO_ALMOXARIFADO_TERCEIRO");
    // Either flag equal to 1 is enough, but the third party's warehouse must also be filled; a
    // flag with a null warehouse falls to the station's own.
    if ((NumeroConsulta(pedidos, "RETORNO_BENEF_TERCEIRO") == 1 ||
         NumeroConsulta(pedidos, "ALMOXARIFADO_EXP_CARNE_OSSO") == 1) &&
        !terceiro.is_null()) {
        p.codigo_almoxarifado = core::Value(terceiro.as_float());
        partes.dados.LocalizaEnderecoAlmoxarifado(terceiro.as_float());
    } else {
        p.codigo_almoxarifado = core::Value(static_cast<double>(s.codigo_almox));
    }
    // Read after the branch, because the third party's lookup above may move the station to
    // another address, and warehouse and address must go into the record as a pair.
    p.id_endereco_almoxarifado = core::Value(static_cast<double>(s.id_endereco_almox));
}

// The language of the quarter-cut layout; false when the layout is inactive (refused).
bool IdiomaQuarteio(const PartesPesagem& partes, ParametrosRastreabilidade& p) {
    const core::Value layout = CampoConsulta(partes.dados.Q_Parametros, "LAYOUT_QUARTEIO");
    p.id_idioma = {};
    // No layout configured is not a refusal: the box goes on with a null language. Only a
    // configured layout whose active flag is 0 stops it.
    if (layout.is_null()) return true;
    if (NumeroConsulta(partes.dados.Q_Parametros, "LAYOUT_QUARTEIO_ATIVO") == 0) {
        partes.estado.etiqueta_lida = false;
        Recusa(partes,
               "Layout (" + core::plain_number(layout.as_float()) +
                   ") parametrizado nos Parâmetros de Produção, encontrasse \"Inativo\", alterar "
                   "o Layout no cadastro de Parâmetros de Produção!",
               10);
        partes.estado.gravou = false;
        return false;
    }
    // A layout whose language comes back as 0 is recorded with a null language and still accepted.
    p.id_idioma = SeNaoZero(IdiomaLayout(partes.banco, layout.as_float()));
    return true;
}

// The production, validity and slaughter dates. A product without validity days cannot date
// its box: an error.
void Datas(const PartesPesagem& partes, ParametrosRastreabilidade& p, const PesagemConfirmada& v,
           const std::string& codigo_produto) {
    const core::DateTime producao = v.data_producao;
    p.data_impressa = producao;
    // The slaughter date is the production date itself, written only when the station's flag asks
    // for it; otherwise the value is null and the flag tells the record so.
    p.grava_data_abate = partes.estado.gravarDataabateLoteEntrada;
    p.data_abate = p.grava_data_abate ? core::Value(producao) : core::Value();
    // Parts pass their own code to get their own validity; an empty code falls back to the product
    // typed in the weighing.
    const std::string codigo = codigo_produto.empty() ? v.produto_edit : codigo_produto;
    const core::Value dias = frame::ConsultaValorCampo(
        partes.sessao, "KORVA_VEN.PRODUTO", "DIAS_VALIDADE", "CODIGO_PRODUTO", core::Value(codigo));
    // Thrown before the box is recorded, since the routes call Datas ahead of GravaCaixa. The
    // error climbs to the route's catch block, which resets the station and rethrows.
    if (dias.is_null())
        throw core::Error("Dias de validade não informados no cadastro do produto " + codigo + "!");
    // Dates count in days, so the validity is a plain sum: production on 10 March with 30 days
    // gives 9 April.
    p.data_validade = core::DateTime(producao.value() + dias.as_float());
}

// What every new box carries: the weighing's tares and label rule, the station's line, order,
// carcass and terminal.
ParametrosRastreabilidade Comuns(const PartesPesagem& partes, const ParametroNumeroEtiqueta& pn,
                                 const PesagemConfirmada& v) {
    // Starts a fresh record for each box so that nothing leaks from one box to the next. The route
    // must still fill the key, warehouse, product, weight, number, weighing form, quantity,
    // language and dates before GravaCaixa.
    const EstadoEstacao& s = partes.estado;
    ParametrosRastreabilidade p;
    p.tara = v.tara;
    p.id_linha_producao = CampoConsulta(partes.dados.Q_LinhaProducao, "ID_LINHA_PRODUCAO");
    p.tipo_movimento = core::Value(s.tipo_movimento_entrada);
    // Only piece types 1 to 3 are recorded; with another value, such as 0, the field keeps its
    // default.
    if (s.tipo_peca >= 1 && s.tipo_peca <= 3)
        p.tipo_peca = core::Value(static_cast<double>(s.tipo_peca));
    p.tara_total = v.tara_produto;
    p.tara_embalagem = v.tara_embalagem;
    p.tara_caixa = v.tara_caixa;
    p.codigo_sif = pn.sif;
    p.sequencial_pedido = CampoConsulta(partes.dados.Q_Pedidos, "SEQUENCIAL_PEDIDO");
    p.id_carcaca_pesagem = SeNaoZero(s.id_carcaca_pesagem);
    p.id_registro_abate = SeNaoZero(s.id_registro_abate);
    p.banda = SeNaoZero(s.banda);
    if (!s.historico_estoque.empty()) p.historico_estoque = core::Value(s.historico_estoque);
    // The plain and list routes read this flag back to choose between printing a label and
    // shipping directly. The parts route ignores it and asks each part's own product instead.
    p.PRODUTO_SEM_COD_BARRA = v.sem_etiqueta;
    p.nome_terminal = partes.configuracao.nomeTerminal;
    p.codigo_empresa = core::Value(EmpresaCarga());
    return p;
}

// The composed box the weighing replaces, when there is one.
void Composicao(const EstadoEstacao& s, ParametrosRastreabilidade& p, bool composto) {
    // The flag is written in both cases, but the replaced box's data is copied only when there is
    // one, so leftovers of an earlier composition in the station state do not reach a plain box.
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

// "Q" needs label reading marked on the screen or all labels demanded, and a scanned code other
// than RSE once trimmed. With reading marked and the code " RSE ", the result is "P".
std::string FormaPesagem(const PartesPesagem& p, bool todas_etiquetas) {
    return (p.tela.LeEtiquetaMarcada() || todas_etiquetas) && core::trim(p.estado.CodBarra) != "RSE"
               ? "Q"
               : "P";
}

}  // namespace caixa_nova

using namespace caixa_nova;

namespace {

double ProximaChave(const PartesPesagem& partes, const char* sequencia) {
    return frame::ProximoSequencial(partes.sessao, sequencia);
}

// Records the box as one unit of work: a savepoint of the route's held transaction.
void GravaCaixa(const PartesPesagem& partes, const ParametrosRastreabilidade& p) {
    // The station learns the new lot only after the unit succeeds. If the statement throws, both
    // assignments are skipped and the state does not point to a record that was not kept.
    partes.transacao.ExecutaUnidade([&] { Q_GravaRastreabilidade(partes.banco, p); });
    partes.estado.id_lote_entrada_pesagem = p.id_lote_entrada;
    partes.estado.gerou_quarteio = true;
}

}  // namespace

CaixasPesagem::CaixasPesagem(const PartesPesagem& partes, LeituraCaixa& leitura,
                             EtiquetaCaixaPesada& etiqueta, ExpedicaoCaixaPesada& caixa,
                             RastreabilidadeCarcaca& rastreabilidade, EtiquetasCliente& etiquetas,
                             EntradaProduto& entrada)
    : p_(partes),
      leitura_(leitura),
      etiqueta_(etiqueta),
      caixa_(caixa),
      rastreabilidade_(rastreabilidade),
      etiquetas_(etiquetas),
      entrada_(entrada) {}

// Ships one recorded box and judges the outcome by v_expediu_quarteio, cleared first so that the
// previous box's success cannot count for this one. The box must already be recorded by
// GravaCaixa.
ResultadoPesagem CaixasPesagem::ExpedeCaixa(const PesagemConfirmada& v, bool sem_etiqueta,
                                            const std::string& codigo, const std::string& numero,
                                            double peso, double quantidade, bool numero_na_etiqueta,
                                            const std::optional<std::string>& validade_parte) {
    EstadoEstacao& s = p_.estado;
    s.v_expediu_quarteio = false;
    if (!sem_etiqueta) {
        // The number goes to the label routine only on request; otherwise an empty text is passed.
        const std::string dado = numero_na_etiqueta ? numero : std::string();
        std::optional<ProdutoEtiqueta> produto;
        // A part is labelled as its own product, with the weighing's tare added to its share. For
        // a weighing of 50 gross and 48 net, a part of 12 gets a gross weight of 14. Without this
        // value the label gets no product of its own.
        if (validade_parte) {
            produto = ProdutoEtiqueta{codigo, peso, peso + v.peso_bruto - v.peso_liquido,
                                      quantidade, *validade_parte};
            produto->tara_embalagem = v.tara;
            produto->tara_caixa = v.tara_caixa;
        }
        const ResultadoPesagem r = etiqueta_.GerarEtiquetaCaixa(v, dado, produto);
        // Shipped only when its record is there.
        if (r.Terminou() && !s.v_expediu_quarteio) return ResultadoPesagem::Recusa();
        return r;
    }
    // Without a label nothing is printed and the box goes straight to shipping, so the flag is the
    // only sign of success.
    caixa_.ExpedeCaixaPesada(v, codigo, numero,
                             NumeroConsulta(p_.dados.Q_Pedidos, "SEQUENCIAL_PEDIDO"), peso,
                             quantidade, s.codigo_almox);
    return s.v_expediu_quarteio ? ResultadoPesagem::Expedidas(1) : ResultadoPesagem::Recusa();
}

// The labels stay in the session's scratch table for the boxes' records.
bool CaixasPesagem::EtiquetasDoAnimal() {
    EstadoEstacao& s = p_.estado;
    // The callback gets the last label read, or nothing when the labels are incomplete. The
    // returned value comes from the reading itself and decides whether the list route goes on.
    return p_.etiquetas_do_animal([&](const std::optional<std::string>& ultima) {
        if (!ultima) {
            s.etiqueta_lida = false;
            caixa_nova::Recusa(
                p_, "Atenção! É necessário ler todas as etiquetas da rastreabilidade deste animal!",
                15);
            return;
        }
        // The code is lent to the traceability reading and cleared right after, so that it does
        // not stay behind as a scan and affect FormaPesagem for the boxes that follow.
        s.CodBarra = *ultima;
        rastreabilidade_.lerEtiquetaRastreabilidade();
        s.CodBarra.clear();
        p_.tela.EsvaziaCarcaca();
    });
}

// True means this route took the weighing, even when it refused it; false means the caller must
// make the boxes. Whether it shipped is told by v_expediu_quarteio alone, which both callers clear
// before the call.
bool CaixasPesagem::ExpedirCapoteSemEtiqueta(const ParametroNumeroEtiqueta& pn,
                                             const PesagemConfirmada& v) {
    EstadoEstacao& s = p_.estado;
    db::Query& partes = p_.dados.Q_ComposicaoSemEtiqueta;
    // The plant code; a composed box received needs no new box.
    partes.close();
    s.vEmpresaEtiqueta = TextoConsulta(p_.dados.Q_LinhaProducao, "CODIGO_FABRICA");
    if (s.LeuProdutoCompostoBalanca) return false;
    partes.sql().set_text(sql_novas_caixas::kComposicaoSemEtiqueta);
    // The query splits the net weight and the pieces among the parts: 20 net with a share of 35
    // percent gives a part of 7.000. A part without a quantity of its own counts as 1 per piece.
    partes.reopen({{"SEQUENCIAL_PRODUTO", CampoConsulta(p_.dados.Q_Itens, "SEQUENCIAL_PRODUTO")},
                   {"PESO", v.peso_liquido},
                   {"QUANTIDADE", v.pecas}});
    // No rows means the product does not move as its parts, so the caller goes on with the
    // ordinary box.
    if (partes.is_empty()) return false;
    // No composed box yet; the line must have an address.
    s.V_ID_LOTE_ENTRADA_COMPOSTO = 0;
    s.vNaoImprimirEtiqueta = false;
    // These refusals return true on purpose: false would let the caller make an ordinary box for a
    // weighing just refused.
    if (!EnderecoDaLinha(p_)) return true;
    if (!p_.valida_tara(v.tara_edit)) return true;
    // 6, 7. The markers keep the finisher off the route's transaction until every part shipped.
    struct Marcadores {
        // The destructor clears both markers however the loop ends: last part, break or exception.
        // Left on, they would carry over into the next weighing.
        EstadoEstacao& s;
        ~Marcadores() { s.vExpedidoPesandoCapoteSemEtiqueta = s.vNaoImprimirEtiqueta = false; }
    } marcadores{s};
    for (partes.first(); !partes.eof(); partes.next()) {
        s.vExpedidoPesandoCapoteSemEtiqueta = true;
        const std::string numero = ProximoNumeroCaixa(p_.sessao, pn, s.vEmpresaEtiqueta);
        s.numero_caixa_rastreabilidade = numero;
        ParametrosRastreabilidade p = Comuns(p_, pn, v);
        // The flag was false when the loop began, because of the early return above, so the
        // composed lot is set separately further down.
        Composicao(s, p, s.LeuProdutoCompostoBalanca);
        p.id_lote_entrada = ProximaChave(p_, "korva_pcp.sq_lote_entrada");
        RegraAlmoxarifado(p_, p);
        p.sequencial_produto = NumeroConsulta(partes, "SEQUENCIAL_PRODUTO");
        p.peso = NumeroConsulta(partes, "PESO_PECA");
        p.numero_caixa = numero;
        p.forma_pesagem = FormaPesagem(p_, false);
        p.quantidade = NumeroConsulta(partes, "QUANTIDADE_PECA");
        if (!IdiomaQuarteio(p_, p)) {
            // The caller closes the held transaction by this flag, so a refusal at a later part
            // must also undo the parts already shipped.
            s.v_expediu_quarteio = false;
            break;
        }
        const std::string codigo = TextoConsulta(partes, "CODIGO_PRODUTO");
        Datas(p_, p, v, codigo);
        // The first part's key becomes the common lot of the whole set. With keys 501, 502 and
        // 503, all three records carry 501 as their composed lot.
        if (s.V_ID_LOTE_ENTRADA_COMPOSTO == 0) s.V_ID_LOTE_ENTRADA_COMPOSTO = p.id_lote_entrada;
        p.ID_LOTE_ENTRADA_COMPOSTO = core::Value(s.V_ID_LOTE_ENTRADA_COMPOSTO);
        GravaCaixa(p_, p);
        // The record comes first and shipping second, for the part's own code and weight. The code
        // is passed again as the validity source, which also makes the label the part's own.
        ExpedeCaixa(v, NumeroConsulta(partes, "PRODUTO_SEM_ETIQUETA") != 0, codigo, numero, p.peso,
                    p.quantidade, true, codigo);
        // Set after a part has been handled, so the parts after the first run with it on.
        s.vNaoImprimirEtiqueta = true;
        p_.tela.HabilitaConfirma();
        // One part not shipped stops the rest and leaves the flag false, so the caller keeps none
        // of the parts.
        if (!s.v_expediu_quarteio) break;
    }
    return true;
}

// The configuration is checked before a number is drawn or the transaction held. The weighing then
// goes to the parts route or becomes one box, and the result alone decides whether the transaction
// is kept.
ResultadoPesagem CaixasPesagem::NovaCaixaPesagem(const PesagemConfirmada& v) {
    EstadoEstacao& s = p_.estado;
    auto recusa = [&](const std::string& texto, int tamanho) {
        s.etiqueta_lida = false;
        caixa_nova::Recusa(p_, texto, tamanho);
        return ResultadoPesagem::Recusa();
    };
    // 1, 2. The line's address, always, and its warehouse.
    const core::Value endereco =
        CampoConsulta(p_.dados.Q_LinhaProducao, "ID_ENDERECO_ALMOXARIFADO");
    if (endereco.is_null())
        return recusa("É necessário informar o Endereço do Almoxarifado na Linha de Produção!!",
                      12);
    // Overwrites an address the station already held, unlike EnderecoDaLinha, which keeps it.
    s.id_endereco_almox = static_cast<int32_t>(endereco.as_float());
    if (!AlmoxarifadoDoEndereco(p_)) return recusa(kEnderecoInvalido, 20);
    // 3, 4. The movement types.
    const core::Value producao = CampoConsulta(p_.dados.Q_Parametros, "PRODUCAO");
    if (producao.is_null())
        return recusa(
            "Informe o Tipo de Movimento de Produção no Cadastro de Parâmetros de Produção!! !",
            12);
    // Comuns copies this movement type into each box, so it must be set before a record is built.
    s.tipo_movimento_entrada = producao.as_float();
    const core::Value estorno = CampoConsulta(p_.dados.Q_Parametros, "ESTORNO_ENTRADA");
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
    const ParametroNumeroEtiqueta pn = Q_ParametroNumeroEtiqueta(p_.banco, EmpresaCarga());
    const std::string fabrica = TextoConsulta(p_.dados.Q_LinhaProducao, "CODIGO_FABRICA");
    // 7, 8. Box, stock and record are kept together or not at all.
    TransacaoEstacao::Retencao retencao(p_.transacao);
    ResultadoPesagem resultado = ResultadoPesagem::Expedidas(0);
    try {
        s.vNaoImprimirEtiqueta = false;
        // When the parts route takes the weighing, its flag is turned into a result; one count
        // stands for the whole set of parts.
        if (ExpedirCapoteSemEtiqueta(pn, v)) {
            resultado =
                s.v_expediu_quarteio ? ResultadoPesagem::Expedidas(1) : ResultadoPesagem::Recusa();
        } else {
            s.numero_caixa_rastreabilidade = ProximoNumeroCaixa(p_.sessao, pn, fabrica);
            ParametrosRastreabilidade p = Comuns(p_, pn, v);
            Composicao(s, p, s.LeuProdutoCompostoBalanca);
            p.id_lote_entrada = ProximaChave(p_, "korva_pcp.sq_lote_entrada");
            RegraAlmoxarifado(p_, p);
            p.sequencial_produto = v.sequencial_produto;
            p.peso = v.peso_liquido;
            p.numero_caixa = s.numero_caixa_rastreabilidade;
            p.forma_pesagem = FormaPesagem(p_, false);
            p.quantidade = v.pecas;
            // Tested before the record is written, so an inactive layout leaves no box to undo,
            // though its number and key are already drawn.
            if (!IdiomaQuarteio(p_, p)) {
                resultado = ResultadoPesagem::Recusa();
            } else {
                Datas(p_, p, v);
                GravaCaixa(p_, p);
                resultado = ExpedeCaixa(v, p.PRODUTO_SEM_COD_BARRA, v.codigo_produto,
                                        p.numero_caixa, p.peso, p.quantidade);
            }
        }
    } catch (...) {
        // The error path skips Encerra: the hold just goes out of scope while the station forgets
        // the origin and the box.
        s.origemOp.clear();
        s.gerou_quarteio = false;
        throw;
    }
    // 9. Box, stock and record are kept only when the box shipped.
    s.origemOp.clear();
    const bool expediu = resultado.Expediu();
    // A refusal closes the hold with false, and the carcass panel is then not emptied here.
    retencao.Encerra(expediu);
    if (expediu) p_.tela.EsvaziaCarcacaComPainel();
    return resultado;
}

// Builds the list of boxes, lets the parts route try first, then weighs, records and ships entry
// by entry. Unlike the plain route, boxes already shipped survive a later failure, so the result
// can be partial.
ResultadoPesagem CaixasPesagem::NovasCaixasRastreabilidade(const PesagemConfirmada& v) {
    EstadoEstacao& s = p_.estado;
    // 1, 2. The boxes of the list, each with its number.
    s.gerou_quarteio = false;
    s.v_expediu_quarteio = false;
    const ParametroNumeroEtiqueta pn = Q_ParametroNumeroEtiqueta(p_.banco, EmpresaCarga());
    const std::string fabrica = TextoConsulta(p_.dados.Q_LinhaProducao, "CODIGO_FABRICA");
    // Every box of the list carries the weighing's product, tares, pieces and dates, a
    // composition's children too: a box shipped moves the station to its item and child.
    LimparListaEtiquetaRastreabilidade(s, s.ListaEtiquetaRastreabilidade);
    // A composition gives one entry per child with its percentage; other weighings give a single
    // entry of 100. Numbers are drawn here, before the transaction is held.
    if (v.composicao_capote) {
        db::Query& composicao = p_.dados.Q_Composicao;
        for (composicao.first(); !composicao.eof(); composicao.next())
            AdicionaEtiquetaRastreabilidade(s, TextoConsulta(composicao, "CODIGO_PRODUTO"),
                                            ProximoNumeroCaixa(p_.sessao, pn, fabrica),
                                            NumeroConsulta(composicao, "SEQUENCIAL_PRODUTO"),
                                            NumeroConsulta(composicao, "PERCENTUAL_PESO"), 0);
    } else {
        AdicionaEtiquetaRastreabilidade(s, v.codigo_produto,
                                        ProximoNumeroCaixa(p_.sessao, pn, fabrica),
                                        v.sequencial_produto, 100, 0);
    }
    auto fim = [&] { EncerraPesagemPendente(s.pendente); };
    // 3. Each box of the list is a unit of its own; the first takes what is open.
    std::optional<TransacaoEstacao::Retencao> retencao;
    retencao.emplace(p_.transacao);
    bool todas = true;
    int expedidas = 0;
    try {
        const bool todas_etiquetas = p_.exige_todas_etiquetas();
        const bool capote = ExpedirCapoteSemEtiqueta(pn, v);
        // When the parts route took the weighing, the loop below is skipped and the closing block
        // after it judges the outcome.
        bool segue = !capote;
        // An animal whose labels must all ship has them read.
        if (segue && todas_etiquetas) segue = EtiquetasDoAnimal();
        // The line's address and the product's tare.
        segue = segue && EnderecoDaLinha(p_) && p_.valida_tara(v.tara_edit);
        if (!segue && !capote) todas = false;
        // 8. From the last entry to the first, which takes what the shares leave.
        double soma = 0;
        const double liquido = v.peso_liquido;
        auto& lista = s.ListaEtiquetaRastreabilidade;
        // The index is tested before it is decremented, so the unsigned counter runs from size - 1
        // down to 0 and an empty list makes no pass.
        for (size_t i = lista.size(); segue && i-- > 0;) {
            TProdutoGancheira& entrada = *lista[i];
            // The first pass uses the hold opened before the checks; later passes open their own,
            // since each box closes and drops its hold.
            if (!retencao) retencao.emplace(p_.transacao);
            s.v_expediu_quarteio = false;
            ParametrosRastreabilidade p = Comuns(p_, pn, v);
            Composicao(s, p, s.LeuProdutoCompostoBalanca && !v.composicao_capote);
            if (v.composicao_capote) {
                p_.tela.HabilitaConfirma();
            } else {
                // Only a box that is not a composition's child gets a quarter-cut record and key.
                p.INSERE_QUARTEIO = true;
                p.id_quarteio = ProximaChave(p_, "Korva_Pcp.SQ_quarteio");
            }
            p.id_lote_entrada = ProximaChave(p_, "korva_pcp.sq_lote_entrada");
            RegraAlmoxarifado(p_, p);
            p.sequencial_produto = entrada.sequencialProduto;
            if (i > 0) {
                // Shares are cut to three decimals and entry 0 takes the rest, so the weights add
                // up to the net. With 10.001 net and two shares of 50, entry 1 gets 5.000 and
                // entry 0 gets 5.001. The 1e-6 keeps a product held as 2299.9999999 from losing
                // 0.001.
                p.peso =
                    std::trunc(entrada.percentualComposicao / 100 * liquido * 1000 + 1e-6) / 1000;
                soma += p.peso;
            } else {
                p.peso = std::round((liquido - soma) * 1000) / 1000;
            }
            entrada.pesoLiquido = p.peso;
            s.numero_caixa_rastreabilidade = entrada.numeroEtiqueta;
            p.numero_caixa = entrada.numeroEtiqueta;
            p.forma_pesagem = FormaPesagem(p_, todas_etiquetas);
            p.quantidade = v.pecas;
            // Leaves the hold open and the shipped flag false, so the block after the loop closes
            // this box's hold with false.
            if (!IdiomaQuarteio(p_, p)) {
                todas = false;
                break;
            }
            Datas(p_, p, v);
            GravaCaixa(p_, p);
            const bool sem_etiqueta = p.PRODUTO_SEM_COD_BARRA;
            // A child of a composition shipped whole is labelled as itself, with its share and
            // the composition's validity.
            const bool expediu =
                ExpedeCaixa(v, sem_etiqueta, entrada.codigoProduto, p.numero_caixa, p.peso,
                            p.quantidade, false,
                            v.composicao_capote ? std::optional(v.produto_edit) : std::nullopt)
                    .Expediu();
            if (expediu) ++expedidas;
            // A box without its own label can still get a client label, but only once it has
            // shipped.
            if (sem_etiqueta && expediu && v.imprime_cliente)
                etiquetas_.ImprimirEtiquetaCliente(
                    TextoConsulta(p_.dados.Q_Pedidos, "CODIGO_CLIENTE"),
                    TextoConsulta(p_.dados.Q_Pedidos, "CLIENTE"), "1",
                    NumeroConsulta(p_.dados.Q_Pedidos, "SEQUENCIAL_PEDIDO"), v.data_producao,
                    v.composicao_capote ? entrada.codigoProduto
                                        : TextoConsulta(p_.dados.Q_Itens, "CODIGO_PRODUTO"),
                    p.numero_caixa, v.tara_edit, static_cast<int32_t>(p.id_lote_entrada), v.pecas,
                    p.peso);
            // The box ends its own transaction; the list stops at the first not shipped.
            retencao->Encerra(expediu);
            // Dropping the hold makes the next pass open a new one, and keeps the block after the
            // loop from closing and counting this box again.
            retencao.reset();
            if (!expediu) {
                // If the third of three boxes fails, two stay shipped: the result is Expedidas(2),
                // while gravou turns false and the panel is not emptied.
                todas = false;
                break;
            }
        }
    } catch (...) {
        s.gerou_quarteio = false;
        // Drops only the hold of the box in progress; earlier boxes have closed theirs. It must
        // come before the pending weighing is ended and the error passed on.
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
    // The panel as the boxes left it.
    if (todas) p_.tela.EsvaziaCarcacaComPainel();
    if (!todas) s.gravou = false;
    fim();
    // Boxes that shipped stay shipped; none is a refusal the operator was told.
    return todas || expedidas > 0 ? ResultadoPesagem::Expedidas(expedidas)
                                  : ResultadoPesagem::Recusa();
}

}  // namespace korva::shipping
