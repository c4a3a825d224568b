/*
 * Makes a quarter's record from a quarter label read at shipping, with a stock entry as well when
 * the product moves stock. GerarQuarteioExpedicao resets the outcome and runs Gera, which
 * validates the label, settles the warehouse and writes in a held transaction. The order matters:
 * validation leaves the carcass, slaughter and production order queries open on the rows that the
 * later steps read. The outcome travels in desfecho_: Nenhum when no quarter was made, Gerado once
 * it is written, Recusado when a refusal ends the weighing.
 */
#include "shipping/station/weighing/quarteio_expedicao.h"

#include <cmath>
#include <optional>

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/one_line.h"
#include "platform/db/param.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/test_driver.h"
#include "shipping/station/conexao_estacao.h"
#include "shipping/station/labels/idioma_layout.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/reading/entrada_produto.h"
#include "shipping/station/reading/layout_etiqueta.h"
#include "shipping/station/weighing/ajusta_padrao_etiqueta.h"
#include "shipping/station/weighing/caixa_nova.h"
#include "shipping/station/weighing/confirmacao_pesagem.h"
#include "shipping/station/weighing/quarteio_expedicao_sql.h"

namespace korva::shipping {

namespace {

constexpr const char* kRecusaParametro =
    "O Parâmetro \"Utiliza Quarteio na Expedição\" está Ativo, para esse caso também é necessário "
    "ativar o Parâmetro \"Utiliza Confirmação de Peso na Expedição Tendal\".";

// A query that was not opened counts as empty, so callers need not test for it first.
bool Vazia(db::Query& q) {
    return !q.active() || q.is_empty();
}

void prepara(db::Query& q, const char* nome, const char* sql) {
    q.name = nome;
    q.sql().set_text(sql);
}

// What the piece type of the label is recorded as: a second P.A. code is a P.A.
int32_t TipoPecaGravado(int32_t tipo) {
    return tipo == 9 ? 2 : tipo;
}

std::string DescricaoTipo(int32_t tipo) {
    if (tipo == 1) return "Traseiro";
    if (tipo == 2) return "Ponta de Agulha";
    return "Dianteiro";
}

}  // namespace

QuarteioExpedicao::QuarteioExpedicao(const PartesPesagem& partes, EntradaProduto& entrada,
                                     ConfirmacaoPesagem& confirmacao)
    : Q_QUARTEIO(partes.sessao, frame::kDataBase),
      Q_ObterProdutoPedido(partes.sessao, frame::kDataBase),
      Q_DadosEtiqueta(partes.sessao, frame::kDataBase),
      Q_RegistroAbate(partes.sessao, frame::kDataBase),
      Q_LinhaProducaoRegistroAbate(partes.sessao, frame::kDataBase),
      Q_TabelaPCP(partes.sessao, frame::kDataBase),
      Q_ProdutoQuarteio(partes.sessao, frame::kDataBase),
      p_(partes),
      entrada_(entrada),
      confirmacao_(confirmacao) {
    // The statements are set once here and opened later by reopen with their parameters. Only the
    // text of Q_ProdutoQuarteio changes afterwards, and GerarQuarteioExpedicaoValidar puts it
    // back.
    prepara(Q_QUARTEIO, "Q_QUARTEIO", sql_quarteio::kQuarteio);
    prepara(Q_ObterProdutoPedido, "Q_ObterProdutoPedido", sql_quarteio::kObterProdutoPedido);
    prepara(Q_DadosEtiqueta, "Q_DadosEtiqueta", sql_quarteio::kDadosEtiqueta);
    prepara(Q_RegistroAbate, "Q_RegistroAbate", sql_quarteio::kRegistroAbate);
    prepara(Q_LinhaProducaoRegistroAbate, "Q_LinhaProducaoRegistroAbate",
            sql_quarteio::kLinhaProducaoRegistroAbate);
    prepara(Q_TabelaPCP, "Q_TabelaPCP", sql_quarteio::kTabelaPCP);
    prepara(Q_ProdutoQuarteio, "Q_ProdutoQuarteio", sql_quarteio::kProdutoQuarteio);
}

// With the composition hidden the item's own product is the one to look for. With it shown, the
// query looks for a product by the item's code and the label's piece type, and the item's product
// stands when it finds none.
std::string QuarteioExpedicao::GerarQuarteioExpedicaoObterProdutoPedido(
    bool composicao_visivel, const std::string& codigoBarras,
    const std::string& codigoProdutoItemPedido) {
    if (!composicao_visivel) return codigoProdutoItemPedido;
    Q_ObterProdutoPedido.reopen(
        {{"CODIGO_PRODUTO", codigoProdutoItemPedido},
         {"TIPO_PECA", static_cast<double>(LeEtiquetaQuarto(codigoBarras).tipo_peca)}});
    std::string codigo = codigoProdutoItemPedido;
    if (!Q_ObterProdutoPedido.is_empty())
        codigo = Q_ObterProdutoPedido.field_as<std::string>("CODIGO_PRODUTO", "");
    Q_ObterProdutoPedido.close();
    return codigo;
}

// True only when Valida accepted the label; produto then holds the key of the product found, as
// text. The work sits in Valida so that Restaura runs on each of its returns and on an exception.
// Q_DadosEtiqueta, Q_RegistroAbate and Q_TabelaPCP are left open on purpose, because Almoxarifado
// and Grava read them.
bool QuarteioExpedicao::GerarQuarteioExpedicaoValidar(const QuarteioPesagem& q,
                                                      const std::string& etiqueta,
                                                      std::string& produto) {
    // The products' statement may be swapped for its similar products' one: on every way out
    // it is back, and the two lookups closed.
    struct Restaura {
        QuarteioExpedicao& q;
        std::string texto;
        ~Restaura() {
            q.Q_ProdutoQuarteio.close();
            q.Q_ProdutoQuarteio.sql().set_text(texto);
            q.Q_QUARTEIO.close();
        }
    } restaura{*this, Q_ProdutoQuarteio.sql().text()};
    return Valida(q, etiqueta, produto);
}

// Refuses the weighing as a whole: besides the warning it marks the label as not read and turns
// the file reading off. Unlike RecusaProduto, it does not call EsvaziaEntradas.
void QuarteioExpedicao::RecusaPesagem(const std::string& texto, int tamanho, bool multilinha) {
    p_.avisos.Avisa(texto, tamanho, multilinha, false);
    p_.estado.etiqueta_lida = false;
    p_.avisos.DesligaArquivo();
    p_.avisos.Finaliza(false);
    desfecho_ = DesfechoQuarteio::Recusado;
}

// Refuses the product found, or its absence: the entries are emptied for another read, and vErro
// is cleared after the warning.
void QuarteioExpedicao::RecusaProduto(const std::string& texto, int tamanho) {
    p_.avisos.Avisa(texto, tamanho, true, false);
    p_.tela.EsvaziaEntradas();
    p_.estado.vErro = false;
    p_.avisos.Finaliza(false);
    desfecho_ = DesfechoQuarteio::Recusado;
}

// A false return has two meanings, told apart by desfecho_. The two Recusa methods set Recusado;
// the other returns, such as a piece already quartered or a line without an active order, leave
// the outcome as it was, which is Nenhum when Gera called.
bool QuarteioExpedicao::Valida(const QuarteioPesagem& q, const std::string& etiqueta,
                               std::string& produto) {
    EstadoEstacao& s = p_.estado;
    const std::string& produto_item = q.produto_item;
    // 1. Stock version 2 makes quarters only of weights confirmed for the tendal.
    if (s.v_confirma_peso_expedicao == 0 && VersaoControleEstoque() == 2) {
        RecusaPesagem(kRecusaParametro, 16, true);
        return false;
    }
    // 2. A piece's quarter is made once.
    const std::string rotulo = core::trim(etiqueta);
    const EtiquetaQuarto quarto = LeEtiquetaQuarto(rotulo);
    // The piece type is searched as Grava records it: a label of type 9 is looked for as 2.
    // Searching for 9 would miss the quarter already made and let a second one through.
    Q_QUARTEIO.reopen({{"ID_REGISTRO_ABATE", quarto.id_registro_abate},
                       {"BANDA", static_cast<double>(quarto.banda)},
                       {"TIPO_PECA", static_cast<double>(TipoPecaGravado(quarto.tipo_peca))}});
    // No warning is given here, and the outcome stays as it was.
    if (!Q_QUARTEIO.is_empty()) return false;

    // The item's product and the user's tendal lines.
    const std::string procurado =
        GerarQuarteioExpedicaoObterProdutoPedido(q.composicao_visivel, rotulo, produto_item);
    if (Vazia(p_.dados.Q_LinhaProducao)) {
        p_.avisos.Avisa("\r\nUsuário sem permissão nas Linhas de Produção do Tipo Tendal! ", 20,
                        true, false);
        return false;
    }

    // 5, 6. The carcass, the user's lines of its warehouse and the first one's active orders.
    Q_DadosEtiqueta.reopen({{"ID_REGISTRO_ABATE", quarto.id_registro_abate},
                            {"BANDA", static_cast<double>(quarto.banda)}});
    // Must be open before the next query, which takes its warehouse as a parameter.
    Q_RegistroAbate.reopen({{"ID_REGISTRO_ABATE", quarto.id_registro_abate}});
    Q_LinhaProducaoRegistroAbate.reopen(
        {{"CODIGO_EMPRESA", core::Value(caixa_nova::EmpresaCarga())},
         {"CODIGO_ALMOXARIFADO",
          Q_RegistroAbate.field_as<core::Value>("CODIGO_ALMOXARIFADO", {})}});
    Q_TabelaPCP.reopen({{"ID_LINHA_PRODUCAO", Q_LinhaProducaoRegistroAbate.field_as<core::Value>(
                                                  "ID_LINHA_PRODUCAO", {})}});
    if (Q_TabelaPCP.is_empty()) {
        p_.avisos.Avisa(
            "\r\nAtenção! Não existe Ordem de Produção ativa para a linha " +
                Q_LinhaProducaoRegistroAbate.field_as<std::string>("ID_LINHA_PRODUCAO", "") + "-" +
                Q_LinhaProducaoRegistroAbate.field_as<std::string>("DESCRICAO", "") + "! ",
            12, true, false);
        return false;
    }

    // 7. The line: the carcass's one, else the station's one.
    if (Q_LinhaProducaoRegistroAbate.record_count() == 1) {
        p_.dados.Q_LinhaProducao.locate(
            "ID_LINHA_PRODUCAO",
            Q_LinhaProducaoRegistroAbate.field_as<core::Value>("ID_LINHA_PRODUCAO", {}));
        p_.tela.LinhaProducaoEscolhida(false);
    } else {
        p_.tela.LinhaProducaoEscolhida(true);
        if (p_.dados.Q_LinhaProducao.record_count() > 1) {
            p_.avisos.Avisa(
                "\r\nUsuário com permissão em mais de uma Linha de Produção do Tipo Tendal! ", 20,
                true, false);
            return false;
        }
        // The order found above was for the carcass's first line; the line is now the station's,
        // so the order is asked again. The product search and Grava take ID_TABELA_PCP from this
        // row.
        Q_TabelaPCP.reopen({{"ID_LINHA_PRODUCAO", p_.dados.Q_LinhaProducao.field_as<core::Value>(
                                                      "ID_LINHA_PRODUCAO", {})}});
    }

    // 8, 9. The product the order makes of the piece, else one that substitutes it.
    const core::Value tipo(static_cast<double>(quarto.tipo_peca));
    const core::Value especie = Q_DadosEtiqueta.field_as<core::Value>("ID_ESPECIE", {});
    const core::Value ordem = Q_TabelaPCP.field_as<core::Value>("ID_TABELA_PCP", {});
    Q_ProdutoQuarteio.reopen({{"TIPO", tipo},
                              {"ID_ESPECIE_GADO", especie},
                              {"ID_TABELA_PCP", ordem},
                              {"CODIGO_PRODUTO", procurado}});
    if (Q_ProdutoQuarteio.is_empty()) {
        Q_ProdutoQuarteio.close();
        // The statement can change because the query was closed just above. It takes the same four
        // parameters, but the code is now the item's product and not the one found through the
        // composition.
        Q_ProdutoQuarteio.sql().set_text(sql_quarteio::kProdutoQuarteioSimilar);
        Q_ProdutoQuarteio.reopen({{"TIPO", tipo},
                                  {"ID_ESPECIE_GADO", especie},
                                  {"ID_TABELA_PCP", ordem},
                                  {"CODIGO_PRODUTO", produto_item}});
    }
    if (Q_ProdutoQuarteio.is_empty()) {
        RecusaProduto("Não localizado produtos a produzir na OP " +
                          Q_TabelaPCP.field_as<std::string>("ID_TABELA_PCP", "") +
                          " para a materia-prima " +
                          Q_DadosEtiqueta.field_as<std::string>("DESCRICAO_PRODUTO", "") + " (" +
                          DescricaoTipo(quarto.tipo_peca) + ") da Espécie " +
                          Q_DadosEtiqueta.field_as<std::string>("DESCRICAO_ESPECIE", "") +
                          ". Verificar o cadastro da OP ou Parâmetros do Rendimento ou Parâmetros "
                          "Quarteio Produto!",
                      16);
        return false;
    }

    // 10. The barcode entry moves the station to the product's order item; a weighing already
    // stands on its item, whose tare the operator set.
    const core::Value encontrado =
        Q_ProdutoQuarteio.field_as<core::Value>("SEQUENCIAL_PRODUTO", {});
    // Only this case moves the station's item. MostraProdutoItem reads the row that locate has
    // just reached, so the two cannot change places.
    if (!q.composicao_visivel && produto_item == "0") {
        p_.dados.Q_Itens.locate("SEQUENCIAL_PRODUTO", encontrado);
        p_.tela.MostraProdutoItem(p_.dados.Q_Itens.field_as<std::string>("DESCRICAO_PRODUTO", ""),
                                  p_.dados.Q_Itens.field_as<std::string>("CODIGO_PRODUTO", ""));
        // As the product edit left: only the grids' scrolls are told apart.
        entrada_.NumEdit3Exit(nullptr);
    }
    // Set before the last check, so a refusal below still leaves it filled; callers must go by the
    // return value.
    produto = encontrado.as_text();

    // 11. A product bound to slaughter lines comes only from them.
    const double linha_abate = Q_DadosEtiqueta.field_as<double>("ID_LINHA_ABATE", 0);
    // A carcass without a slaughter line skips this check.
    if (linha_abate != 0) {
        const auto linhas = db::rows<double, double>(p_.banco, sql_quarteio::kLinhasProduto,
                                                     linha_abate, encontrado);
        // The first row's two numbers decide: 3 and 0 refuse the product, while 3 and 1, or 0 and
        // 0, let it pass. No row at all lets it pass too.
        if (!linhas.empty() && std::get<0>(linhas.front()) > 0 &&
            std::get<1>(linhas.front()) == 0) {
            RecusaProduto("\r\nOperação não permitida! A carcaça lida pertence a linha \"" +
                              Q_DadosEtiqueta.field_as<std::string>("DESCRICAO_LINHA", "") +
                              "\", " + " que não é permitida para esse produto. ",
                          20);
            return false;
        }
    }
    return true;
}

// Settles codigo_almox and id_endereco_almox in the state, which Grava writes. It needs the line
// chosen and the label's data opened by Valida, so it runs after validation. On a refusal it
// empties the caller's code.
bool QuarteioExpedicao::Almoxarifado(std::string& codigo) {
    EstadoEstacao& s = p_.estado;
    // 4, 5. The line's address, which must be one of a warehouse.
    const core::Value endereco =
        p_.dados.Q_LinhaProducao.field_as<core::Value>("ID_ENDERECO_ALMOXARIFADO", {});
    // A line without an address keeps the one the station already holds, and the lookup below
    // checks whichever is in force.
    if (!endereco.is_null()) s.id_endereco_almox = static_cast<int32_t>(endereco.as_int());
    const std::optional<double> almoxarifado = db::query_value<double>(
        p_.banco, sql_quarteio::kEnderecoAlmoxarifado, static_cast<double>(s.id_endereco_almox));
    if (!almoxarifado) {
        p_.avisos.Avisa("Endereço do Almoxarifado Inválido!!", 20, false, false);
        s.etiqueta_lida = false;
        p_.avisos.DesligaArquivo();
        codigo.clear();
        p_.avisos.Finaliza(false);
        desfecho_ = DesfechoQuarteio::Recusado;
        return false;
    }
    s.codigo_almox = static_cast<int32_t>(*almoxarifado);
    // 6. Cattle slaughtered for its owner goes to the owner's warehouse.
    const auto dono = db::rows<double, std::optional<double>>(
        p_.banco, sql_quarteio::kAlmoxarifadoProprietario,
        Q_DadosEtiqueta.field_as<core::Value>("ID_REGISTRO_ABATE", {}));
    if (!dono.empty()) {
        s.codigo_almox = static_cast<int32_t>(std::get<0>(dono.front()));
        // The owner's warehouse always replaces the line's, but its address only when it has one;
        // otherwise the line's address stays.
        if (const auto& e = std::get<1>(dono.front()))
            s.id_endereco_almox = static_cast<int32_t>(*e);
    }
    return true;
}

// Clears the outcome first, so that an earlier label's result is not returned for this one. The
// code goes in as read and comes back as the number the quarter was recorded with, or empty when
// the warehouse is refused or the writing fails.
DesfechoQuarteio QuarteioExpedicao::GerarQuarteioExpedicao(const QuarteioPesagem& q,
                                                           std::string& codigo) {
    desfecho_ = DesfechoQuarteio::Nenhum;
    Gera(q, codigo);
    return desfecho_;
}

void QuarteioExpedicao::Gera(const QuarteioPesagem& q, std::string& codigo) {
    EstadoEstacao& s = p_.estado;
    // The company's parameters and the label as read.
    if (!p_.dados.Q_Parametros.active())
        p_.dados.Q_Parametros.reopen({{"CODIGO_EMPRESA", CampoEmpresaLista("CODIGO_EMPRESA")}});
    // A copy, because codigo is rewritten below and the label must still be read as it came.
    const std::string rotulo = core::trim(codigo);
    // Without the company's parameter, or with a label of another kind, nothing is done: the
    // outcome stays Nenhum and the code untouched.
    if (p_.dados.Q_Parametros.field_as<double>("UTILIZA_QUARTEIO_EXPEDICAO", 0) != 1 ||
        TipoEtiquetaCodigo(rotulo) != TipoEtiqueta::Quarto)
        return;
    // The quarter must belong to the item.
    std::string produto;
    if (!GerarQuarteioExpedicaoValidar(q, codigo, produto)) return;
    // 4 to 6.
    if (!Almoxarifado(codigo)) return;
    // The carcass and side the label names.
    const EtiquetaQuarto quarto = LeEtiquetaQuarto(rotulo);
    // The state takes the carcass only after validation and warehouse have passed, so a label
    // refused there leaves the previous values. Grava reads these three from the state.
    s.id_registro_abate = quarto.id_registro_abate;
    s.banda = quarto.banda;
    s.tipo_peca = quarto.tipo_peca;
    const auto padrao = db::rows<double, std::string>(
        p_.banco, sql_quarteio::kAjustaPadraoEtiqRastreada,
        p_.dados.Q_LinhaProducao.field_as<core::Value>("CODIGO_EMPRESA", {}));
    // Without a row for the company the trimmed label itself is the number; with one, its first
    // column equal to 1 and its second column steer the adjustment.
    codigo = padrao.empty() ? rotulo
                            : AjustaPadraoEtiqRastreada(rotulo, std::get<0>(padrao.front()) == 1,
                                                        std::get<1>(padrao.front()));
    // 9 to 11. Held for the confirmation, which ships the box and ends it.
    const bool abriu = !p_.transacao.TransacaoRetida();
    try {
        confirmacao_.RetemTransacao();
        Grava(q, codigo, core::Value(produto).as_float());
        // Set only once Grava has returned, so an error while writing does not pass through
        // Gerado.
        desfecho_ = DesfechoQuarteio::Gerado;
        // The label's box exists only now: the stock entry its read found empty is asked again.
        p_.dados.Q_LoteEntrada.close();
        if (p_.tela.ComposicaoVisivel()) entrada_.ExibeProdutoComposicao();
    } catch (const ui::UnexpectedInteraction&) {
        // Passed on as it is; the handler below would turn it into a refusal shown to the
        // operator.
        throw;
    } catch (const std::exception& erro) {
        // The error may come after Gerado was set, for instance while the composition is shown, so
        // the outcome is taken back before anything else, the rethrow included.
        desfecho_ = DesfechoQuarteio::Nenhum;
        // A lost session is told once by the confirmation's entry, with the server's words.
        if (p_.conexao.Perdida()) throw;
        // A transaction held before this quarter may carry earlier work, so it is not undone here.
        if (abriu) confirmacao_.DesfazRetida();
        p_.avisos.Avisa("Falha ao Gerar o Quarteio para o código Rastreabilidade (" + codigo + ")!",
                        16, false, false);
        p_.avisos.Caixa(erro.what(), "", ui::mbx::icon_error);
        // Emptied only after the warning above has quoted it.
        codigo.clear();
        p_.tela.EsvaziaEntradas();
        s.vErro = false;
        p_.avisos.Finaliza(false);
        desfecho_ = DesfechoQuarteio::Recusado;
    }
    // The quarter's queries are done with.
    Q_DadosEtiqueta.close();
    Q_RegistroAbate.close();
    Q_TabelaPCP.close();
}

// Builds one block with named parameters and runs it once. The quarter's part is always there; the
// stock entry's part and its parameters are added under the same condition, so that the two keep
// in step. It handles no error itself: Gera does.
void QuarteioExpedicao::Grava(const QuarteioPesagem& q, const std::string& codigo, double produto) {
    EstadoEstacao& s = p_.estado;
    const double id_quarteio = frame::ProximoSequencial(p_.sessao, "KORVA_PCP.SQ_QUARTEIO");
    const std::string forma =
        p_.dados.Q_DetalhesProduto.field_as<std::string>("FORMA_MOVIMENTACAO", "");
    // A product moved without stock ("S", or none) gets its quarter record only.
    const bool estoque = !forma.empty() && forma != "S";

    db::Params ps;
    auto numero = [&](const char* nome, double v) { ps.add(nome).set_as_float(v); };
    auto valor = [&](const char* nome, const core::Value& v) { ps.add(nome).set_value(v); };
    auto texto = [&](const char* nome, const std::string& v) { ps.add(nome).set_as_string(v); };
    // A default Value is null; it is bound wherever the record has nothing to say.
    const core::Value nulo;
    const core::Value& data = q.data;
    numero("id_quarteio", id_quarteio);
    numero("codigo_almoxarifado", s.codigo_almox);
    numero("id_endereco_almoxarifado", s.id_endereco_almox);
    numero("sequencial_produto", produto);
    valor("id_carcaca_pesagem", Q_RegistroAbate.field_as<core::Value>("ID_CARCACA_PESAGEM", {}));
    valor("data", data);
    // The weight is already net, hence the tare of 0 beside it.
    numero("peso", q.peso_liquido);
    numero("tara", 0);
    valor("id_linha_producao",
          p_.dados.Q_LinhaProducao.field_as<core::Value>("ID_LINHA_PRODUCAO", {}));
    texto("forma_pesagem", "Q");
    // Piece types past 3 other than 9 keep their number, so that the label finds its quarter.
    numero("tipo_peca", TipoPecaGravado(s.tipo_peca));
    valor("id_lote_entrada_saida", nulo);
    numero("id_registro_abate", s.id_registro_abate);
    numero("banda", s.banda);
    texto("ORIGEM", "E");
    valor("historico_estoque", nulo);
    texto("nome_terminal", s.configuracao.nomeTerminal);
    valor("id_tabela_pcp", Q_TabelaPCP.field_as<core::Value>("ID_TABELA_PCP", {}));
    std::string bloco = std::string("BEGIN /*PRG#7794*/\n") + sql_quarteio::kGravaQuarteio;
    if (estoque) {
        // Validity counts from the slaughter day, with the time of day dropped: 45000.6 and 30
        // days give 45030. Without a slaughter date the validity stays null.
        const core::Value abate = Q_RegistroAbate.field_as<core::Value>("DATA_ABATE", {});
        core::Value validade;
        if (!abate.is_null())
            validade = core::Value(
                core::DateTime(std::floor(abate.as_date_time().value()) +
                               p_.dados.Q_DetalhesProduto.field_as<double>("DIAS_VALIDADE", 0)));
        const core::Value layout =
            p_.dados.Q_Parametros.field_as<core::Value>("LAYOUT_QUARTEIO", {});
        // Stays null without a quarter layout, or when the layout's language comes back as 0.
        core::Value idioma;
        if (!layout.is_null()) {
            const double i = IdiomaLayout(p_.banco, layout.as_float());
            if (i != 0) idioma = core::Value(i);
        }
        // The entry's number is drawn only here, so a product moved without stock uses none.
        numero("id_lote_entrada", frame::ProximoSequencial(p_.sessao, "KORVA_PCP.SQ_LOTE_ENTRADA"));
        valor("codigo_empresa", core::Value(caixa_nova::EmpresaCarga()));
        // The adjusted code becomes the box's number.
        texto("numero_caixa", codigo);
        // The day alone goes in, 45000 for 45000.6, while the parameter "data" above keeps the
        // time. A null date is passed on before as_date_time can be asked of it.
        valor("data_producao",
              data.is_null()
                  ? data
                  : core::Value(core::DateTime(std::floor(data.as_date_time().value()))));
        valor("tipo_movimento",
              p_.dados.Q_Parametros.field_as<core::Value>("TIPO_MOV_QUARTEIO_ENTRADA", {}));
        valor("especie_movimento",
              p_.dados.Q_Parametros.field_as<core::Value>("ESPECIE_MOV_ENTRADA", {}));
        valor("data_validade", validade);
        // The loops bind one value to several names; a name added to the entry's statement needs
        // its parameter in one of them or on its own line.
        for (const char* um :
             {"quantidade", "tipo_embalagem", "producao", "quarteio_sem_corte_menor"})
            numero(um, 1);
        for (const char* zero : {"tara_total", "reimpressao", "reprocessamento", "tara_embalagem",
                                 "tara_caixa", "corte_menor"})
            numero(zero, 0);
        valor("id_idioma", idioma);
        valor("data_abate", abate);
        valor("codigo_sif", nulo);
        for (const char* vazio :
             {"id_item_recepcao_produto", "id_gancheira", "quantidade_gancheira",
              "id_parametro_lote", "id_item_tabela_pcp"})
            valor(vazio, nulo);
        bloco += sql_quarteio::kGravaLoteEntrada;
    }
    // NULL is PL/SQL's empty statement; the block ends the same way with one part or with both.
    bloco += "NULL;\nEND;";
    // Both parts go to the database in a single call, the quarter together with its stock entry.
    p_.transacao.ExecutaUnidade([&] { p_.banco.connection().execute(bloco, ps); });
}

}  // namespace korva::shipping
