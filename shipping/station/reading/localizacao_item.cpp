// Order-item matching: the item that takes the product read (the current one while it has a
// remainder), the line's oldest-stock rule by production or validity date with the FIFO
// campaigns, and the line's palletization rule.
#include "shipping/station/reading/localizacao_item.h"

#include <cmath>

#include "frame/data_base.h"
#include "platform/db/field.h"
#include "platform/db/one_line.h"
#include "platform/db/param.h"
#include "platform/db/together.h"
#include "platform/ui/group_box.h"
#include "platform/ui/radio_button.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/perguntas_antecipadas.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/reading/localiza_sql.h"
#include "shipping/station/reading/localizacao_item_sql.h"
#include "shipping/station/reading/processa_datasets.h"
#include "shipping/station/reading/regras_estoque.h"

namespace korva::shipping {

namespace {

// The day of a date, without its time.
double dia(const core::DateTime& d) {
    // The whole part of the value is the day: 45010.75 becomes 45010, so two times on one day
    // compare as equal.
    return std::floor(d.value());
}

constexpr const char* kPepsValidade =
    "Etiqueta lida não atende o critério de PEPS.\r Existem etiquetas produzidas com data de "
    "Validade mais antiga disponível no estoque.";
constexpr const char* kPepsProducao =
    "Etiqueta lida não atende o critério de PEPS.\r Existem etiquetas produzidas com data de "
    "Produção mais antiga disponível no estoque.";
// Starts with a line break because RecusaPallet appends it to each refusal text; callers pass only
// the first sentence.
constexpr const char* kObrigaPallet = "\rA linha desse produto obriga a montagem de pallet!";

// The palletization's refusals leave the scale file's switch alone.
Passo RecusaPallet(std::string texto, bool finaliza_antes) {
    Recusa r = Recusa::SemDesligar(std::move(texto) + kObrigaPallet, 20, true);
    // Callers pass true only when the box has no stock entry; the other palletization refusals
    // pass false.
    r.finaliza_antes = finaliza_antes;
    return Passo::Recusado(std::move(r));
}

}  // namespace

// The four queries get their fixed texts once, and later calls only bind parameters and open them.
// Q_Localiza is different: it belongs to the station's datasets, and LocalizaItem gives it a new
// text on each read.
LocalizacaoItem::LocalizacaoItem(const PartesCurso& partes, RegrasEstoque& estoque,
                                 EntradaProduto& entrada, ui::DBGrid& grade_itens)
    : Q_ExisteCriterio(partes.sessao, frame::kDataBase),
      Q_Linha(partes.sessao, frame::kDataBase),
      Q_Liberacao(partes.sessao, frame::kDataBase),
      Q_CaixaPalletizada(partes.sessao, frame::kDataBase),
      p_(partes),
      estoque_(estoque),
      entrada_(entrada),
      grade_itens_(grade_itens) {
    db::Database& banco = p_.banco;
    PreparaConsulta(Q_ExisteCriterio, banco, "Q_ExisteCriterio", sql_localizacao::kExisteCriterio);
    PreparaConsulta(Q_Linha, banco, "Q_Linha", sql_localizacao::kLinha);
    PreparaConsulta(Q_Liberacao, banco, "Q_Liberacao", sql_localizacao::kLiberacao);
    PreparaConsulta(Q_CaixaPalletizada, banco, "Q_CaixaPalletizada",
                    sql_localizacao::kCaixaPalletizada);
}

// The order matters. LocalizaItem chooses the order item and opens Q_Linha and Q_ExisteCriterio,
// which RegraPeps then reads without opening them itself. RegraPalletizacao comes last because it
// reuses Q_Linha when that still holds the product read. The first refusal ends the chain.
Passo LocalizacaoItem::LocalizaItemCaixa(const LeituraAtual& leitura) {
    LocalizaItem(leitura.contexto);
    const Passo peps = RegraPeps(leitura);
    // An answer the rule did not take is not kept for another read.
    estoque_.EsqueceCampanhaItem();
    if (!peps.Continua()) return peps;
    const Passo pallet = RegraPalletizacao(leitura.contexto);
    if (!pallet.Continua()) return pallet;
    db::Query& composicao = p_.dados.Q_Composicao;
    // The composition row moves only after both rules have let the box through, so a box refused
    // by either does not shift the grid from here.
    if (ItemComposto() && composicao.active())
        composicao.locate("CODIGO_PRODUTO", core::Value(leitura.contexto.codigo_produto));
    return Passo::Segue();
}

// Decides both which lookup text LocalizaItem uses and which product the line's rules are asked
// for, so the two stay consistent within a read.
bool LocalizacaoItem::ItemComposto() const {
    return p_.controles.GB_Composicao.visible() || p_.estado.vComposicaoCapote;
}

// Finds the order item for the product and leaves Q_Localiza on its row. A composed item has a
// single lookup; otherwise the substitute-aware text is tried first and the station's own text
// only when that returns nothing. The line's query is opened along with the first lookup, and the
// item's criterion is opened at the end.
void LocalizacaoItem::LocalizaItem(ContextoLeitura& c) {
    DatasetsEstacao& d = p_.dados;
    db::Query& q = d.Q_Localiza;
    const bool itens = d.Q_Itens.active() && !d.Q_Itens.is_empty();
    const core::Value item_atual =
        itens ? d.Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").value() : core::Value(0.0);
    const core::Value pedido = d.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value();
    c.codigo_produto_expedido = c.codigo_produto;
    // Reads the row on which q stands at the time of the call, so q must be open and already on
    // the chosen item. Only the substitute lookup calls it; the composed and station lookups leave
    // item_localizado untouched here.
    auto registra = [&] {
        SetaDadosMensagem(
            p_.estado.CodBarra, "0.00", q.field_by_name("QUANTIDADE_PEDIDO").as_float(),
            q.field_by_name("PESADO").as_float(), q.field_by_name("QUANTIDADE_MINIMA").as_float(),
            q.field_by_name("QUANTIDADE_MAXIMA").as_float());
        c.item_localizado = true;
    };
    q.close();
    // The line's rules, asked next by the oldest-stock rule, do not hang on the item: they
    // ride with its first lookup.
    estoque_.EsqueceCampanhaItem();
    // Kept in a member so that RegraPalletizacao can tell whether the open Q_Linha belongs to the
    // product read.
    produto_linha_ = ProdutoLinha(c);
    Q_Linha.close();
    Q_Linha.param_by_name("CODIGO_PRODUTO").set_value(core::Value(produto_linha_));
    Q_Linha.param_by_name("CODIGO_EMPRESA").set_value(core::Value(EmpresaDaLista()));
    // Stays false until the joint opening has returned; RegraPeps opens Q_Linha itself whenever it
    // finds the flag false.
    linha_aberta_ = false;
    auto com_linha = [&] {
        db::open_together({&q, &Q_Linha});
        linha_aberta_ = true;
    };
    if (ItemComposto()) {
        q.sql().set_text(sql_localiza::TextoComposicao());
        q.param_by_name("SEQUENCIAL_ITEM_PEDIDO").set_value(item_atual);
        q.param_by_name("CODIGO_PRODUTO").set_as_string(c.codigo_produto);
        com_linha();
    } else {
        q.sql().set_text(sql_localiza::TextoSimilares());
        q.param_by_name("SEQUENCIAL_PEDIDO").set_value(pedido);
        q.param_by_name("CODIGO_PRODUTO").set_value(core::Value(c.codigo_produto));
        com_linha();
        // A single row leaves nothing to choose, so the search for the current item is made only
        // among several.
        if (q.record_count() > 1) q.locate("SEQUENCIAL_ITEM_PEDIDO", item_atual);
        // With rows for items 11, 12 and 13 and item 12 current, a RESTANTE of 3 keeps the box on
        // 12. With a RESTANTE of 0 the next branch goes back to the first row, item 11, as the
        // rows are sorted by item.
        if (!q.is_empty() && itens && d.Q_Itens.field_by_name("RESTANTE").as_float() > 0) {
            registra();
        } else if (!q.is_empty()) {
            // The same rows again: the first takes the box.
            q.first();
            registra();
        } else {
            q.close();
            // The station can supply its own text in SQL_Localiza; TextoEstacao serves when that
            // is empty. The query is closed first because its text is being replaced.
            q.sql().set_text(p_.estado.SQL_Localiza.empty() ? sql_localiza::TextoEstacao()
                                                            : p_.estado.SQL_Localiza);
            q.reopen({{"SEQUENCIAL_PEDIDO", pedido}, {"CODIGO_PRODUTO", c.codigo_produto}});
        }
    }
    c.sequencial_item_pedido = NumeroConsulta(q, "SEQUENCIAL_ITEM_PEDIDO");
    // When the line already says the campaigns will be asked, the item's campaign rides with
    // the item's criterion.
    Q_ExisteCriterio.close();
    Q_ExisteCriterio.param_by_name("SEQUENCIAL_ITEM_PEDIDO")
        .set_value(core::Value(c.sequencial_item_pedido));
    // CampanhaSemPerguntas reads HABILITA_PEPS from Q_Linha, so the line must be open by now. Both
    // branches open Q_ExisteCriterio, which the production date rule needs later.
    if (linha_aberta_ && CampanhaSemPerguntas(c)) {
        const bool com_itens = d.Q_Itens.active() && !d.Q_Itens.is_empty();
        db::open_together(
            {&Q_ExisteCriterio,
             &estoque_.PerguntaCampanhaItem(
                 d.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").as_float(),
                 com_itens ? d.Q_Itens.field_by_name("SEQUENCIAL_PRODUTO").as_float() : 0)});
    } else {
        Q_ExisteCriterio.open();
    }
}

// Asks the read's likely questions before the read reaches them. The texts and parameters repeat
// those of LocalizaItem, so a change to one has to be made in the other. Q_Linha can take the
// product read directly because ProdutoLinha returns just that for an item that is not composed.
void LocalizacaoItem::PerguntaItemAntes(const std::string& codigo_produto) {
    // A composed item's lookup hangs on its composition: asked where the step asks it.
    if (ItemComposto()) return;
    DatasetsEstacao& d = p_.dados;
    const core::Value pedido = d.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value();
    db::Params localiza;
    localiza.add("SEQUENCIAL_PEDIDO").set_value(pedido);
    localiza.add("CODIGO_PRODUTO").set_value(core::Value(codigo_produto));
    PerguntaAntes(p_.banco, sql_localiza::Similares(), localiza);
    PerguntaAntes(Q_Linha, {{"CODIGO_PRODUTO", core::Value(codigo_produto)},
                            {"CODIGO_EMPRESA", core::Value(EmpresaDaLista())}});
    const bool itens = d.Q_Itens.active() && !d.Q_Itens.is_empty();
    // Without a current item there is no guess to make about the criterion or the campaign, and
    // both wait for LocalizaItem.
    if (!itens) return;
    // The lookup keeps the current item while it has a remainder: its criterion, mostly.
    PerguntaAntes(Q_ExisteCriterio,
                  {{"SEQUENCIAL_ITEM_PEDIDO",
                    core::Value(NumeroConsulta(d.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO"))}});
    estoque_.PerguntaCampanhaItemAntes(pedido.as_float(),
                                       d.Q_Itens.field_by_name("SEQUENCIAL_PRODUTO").as_float());
}

// The box's own warehouse comes first. Only a box with warehouse 0 that is being loaded at the
// scale takes the production line's warehouse; in other cases 0 stays 0.
double LocalizacaoItem::AlmoxarifadoRegra(const ContextoLeitura& c) const {
    double almoxarifado = c.codigo_almoxarifado;
    if (almoxarifado == 0 && p_.controles.rbEmbarqueBalanca.checked())
        almoxarifado = NumeroConsulta(p_.dados.Q_LinhaProducao, "CODIGO_ALMOXARIFADO_PRODUCAO");
    return almoxarifado;
}

// False means not yet known, not that the warehouse is an outside party's: the caller still has to
// ask. If the stock checks looked up warehouse 7 for this box, 7 can give true, while 9 gives
// false. The box number is compared too, so an answer for another box is not used.
bool LocalizacaoItem::AlmoxarifadoProprio(const ContextoLeitura& c, double almoxarifado) {
    // Warehouse 0 is nobody's; the box's own warehouse, when the stock checks found it no
    // outside party's, is not asked again.
    const auto& consultada = c.consultada;
    return almoxarifado == 0 ||
           (consultada && consultada->caixa == c.numero_caixa && consultada->almoxarifado &&
            consultada->almoxarifado->codigo_almoxarifado == almoxarifado &&
            !consultada->almoxarifado->terceiro);
}

// Foretells whether RegraPeps will reach CampanhaFIFO with no query in between, and must follow
// its conditions. HABILITA_PEPS 0 gives true, and so does 2 at the scale; 2 away from the scale
// gives false, since the customer's exemption has to be asked first.
bool LocalizacaoItem::CampanhaSemPerguntas(const ContextoLeitura& c) {
    if (!AlmoxarifadoProprio(c, AlmoxarifadoRegra(c))) return false;
    const double habilita = NumeroConsulta(Q_Linha, "HABILITA_PEPS");
    return (habilita != 1 && habilita != 2) || p_.controles.rbEmbarqueBalanca.checked();
}

// For a composed item the line is that of the current item's product, not of the child on the
// label; without items the product read serves.
std::string LocalizacaoItem::ProdutoLinha(const ContextoLeitura& c) const {
    const db::Query& itens = p_.dados.Q_Itens;
    return ItemComposto() && itens.active() && !itens.is_empty()
               ? p_.dados.Q_Itens.field_by_name("CODIGO_PRODUTO").as_string()
               : c.codigo_produto;
}

// Turns the campaign check's yes or no into a step. The product passed is the current item's,
// which can differ from the one on the label, and the refusal is given no text here.
Passo LocalizacaoItem::CampanhaFIFO(const ContextoLeitura& c, bool desliga_pesagem) {
    DatasetsEstacao& d = p_.dados;
    const bool itens = d.Q_Itens.active() && !d.Q_Itens.is_empty();
    if (estoque_.ValidaCampanhaFIFO(
            c.numero_caixa, EmpresaDaLista(),
            d.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").as_float(), c.sequencial_item_pedido,
            itens ? d.Q_Itens.field_by_name("SEQUENCIAL_PRODUTO").as_float() : 0, desliga_pesagem))
        return Passo::Segue();
    return Passo::Recusado(Recusa::Silenciosa());
}

// Compares the box with the oldest stock and refuses, warns or lets it through. An outside party's
// warehouse and a release for the order and product end the rule at once. A line without the rule,
// loading at the scale or an exempt customer leaves only the FIFO campaign. Otherwise
// HABILITA_PEPS chooses the date: 2 for validity, 1 for production.
Passo LocalizacaoItem::RegraPeps(const LeituraAtual& leitura) {
    ContextoLeitura& c = leitura.contexto;
    EstadoEstacao& e = p_.estado;
    DatasetsEstacao& d = p_.dados;
    // Opened with the item's criterion just before.
    if (!linha_aberta_) {
        produto_linha_ = ProdutoLinha(c);
        Q_Linha.reopen({{"CODIGO_PRODUTO", produto_linha_}, {"CODIGO_EMPRESA", EmpresaDaLista()}});
    }
    // The flag serves one read only: without a new LocalizaItem the next call opens Q_Linha again.
    linha_aberta_ = false;

    const bool balanca = p_.controles.rbEmbarqueBalanca.checked();
    const double almoxarifado = AlmoxarifadoRegra(c);
    if (!AlmoxarifadoProprio(c, almoxarifado) && estoque_.AlmoxarifadoTerceiros(almoxarifado))
        return Passo::Segue();

    const double habilita = NumeroConsulta(Q_Linha, "HABILITA_PEPS");
    auto isento = [&] {
        db::Query& cliente = leitura.dados.Q_Cliente;
        cliente.reopen({{"CODIGO_CLIENTE", d.Q_Pedidos.field_by_name("CODIGO_CLIENTE").value()}});
        return NumeroConsulta(cliente, "ISENTA_PEPS") != 0;
    };
    // The exemption stands last because it runs a query; it is asked only for a line with the rule
    // on, away from the scale.
    if ((habilita != 1 && habilita != 2) || balanca || isento()) return CampanhaFIFO(c);

    const core::Value pedido = d.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value();
    Q_Liberacao.reopen({{"SEQUENCIAL_PEDIDO", pedido}, {"CODIGO_PRODUTO", c.codigo_produto}});
    // A release skips the campaign as well as the date comparison.
    if (TemLinha(Q_Liberacao)) return Passo::Segue();

    const double bloqueio = NumeroConsulta(Q_Linha, "DIAS_BLOQUEIO_PEPS");
    const double alerta = NumeroConsulta(Q_Linha, "DIAS_ALERTA_PEPS");
    // The load's company (the list's, when its load row is not at hand).
    core::Value empresa = CampoRomaneio("CODIGO_EMPRESA");
    if (empresa.is_null()) empresa = core::Value(EmpresaDaLista());
    const core::Value devolucao = CampoParametrosLista("INCLUIR_DEVOLUCAO_PEPS");
    if (habilita == 2) {
        db::Query& menor = estoque_.Q_MenorDataValidade;
        menor.reopen({{"CODIGO_PRODUTO", c.codigo_produto},
                      {"CODIGO_EMPRESA", empresa},
                      {"INCLUIR_DEVOLUCAO_PEPS", devolucao}});
        // No stock date, or one equal to or later than the box's, means that nothing older is
        // waiting, and only the campaign is left to check.
        const db::Field* data = TemLinha(menor) ? menor.find_field("MENOR_DATA_VALIDADE") : nullptr;
        if (data == nullptr || data->is_null() ||
            data->as_date_time().value() >= c.data_validade.value())
            return CampanhaFIFO(c);
        // Set only once older stock has been found, and before either the refusal or the warning.
        e.codigo_produto_msg = c.codigo_produto;
        e.data_base_msg = c.data_validade;
        // With a box valid until day 45010 and stock valid until 45000, dias is 10. A block limit
        // of 7 refuses; block 15 with alert 5 warns and goes on; block 15 with alert 12 passes
        // without a message. A limit of 0 does not turn the check off, since 0 <= 10 holds.
        const double dias = dia(c.data_validade) - data->as_date_time().value();
        // The block is tested before the alert because a difference past both limits has to
        // refuse, not just warn.
        if (bloqueio <= dias) return Passo::Recusado(Recusa::Comum(kPepsValidade, 16, true, true));
        if (alerta <= dias) p_.perguntas.Avisa(kPepsValidade, 16, true, true);
        return Passo::Segue();
    }

    // No campaign for the order and product gives 0, so the stock query below has a number to bind
    // in either case.
    const double campanha =
        db::query_value<double>(p_.sessao, frame::kDataBase, sql_localizacao::kCampanhaItem, pedido,
                                core::Value(c.codigo_produto))
            .value_or(0);
    db::Query& menor = estoque_.Q_MenorDataProducao;
    // Relies on Q_ExisteCriterio as LocalizaItem left it. A row with a null DATA_INICIAL counts as
    // no criterion, and the parameter then carries the first day of 1899 instead of a null.
    const bool criterio =
        TemLinha(Q_ExisteCriterio) && !Q_ExisteCriterio.field_by_name("DATA_INICIAL").is_null();
    const core::DateTime data_criterio =
        criterio
            ? core::DateTime(dia(Q_ExisteCriterio.field_by_name("DATA_INICIAL").as_date_time()))
            : core::DateTime::from_date(1899, 1, 1);
    menor.reopen({{"CODIGO_PRODUTO", c.codigo_produto},
                  {"INCLUIR_DEVOLUCAO_PEPS", devolucao},
                  {"CODIGO_EMPRESA", empresa},
                  {"DATA_CRITERIO", core::Value(data_criterio)},
                  {"ID_CAMPANHA_FIFO", campanha}});
    const db::Field* data = TemLinha(menor) ? menor.find_field("MENOR_DATA_PRODUCAO") : nullptr;
    if (data == nullptr || data->is_null() ||
        data->as_date_time().value() >= c.data_producao.value())
        return CampanhaFIFO(c, false);
    e.codigo_produto_msg = c.codigo_produto;
    e.data_base_msg = c.data_producao;
    // A box produced on day 45020 against stock from 45012 gives 8: a block limit of 10 and an
    // alert limit of 5 lead to the warning.
    const double dias = dia(c.data_producao) - data->as_date_time().value();
    if (bloqueio <= dias) return Passo::Recusado(Recusa::Comum(kPepsProducao, 16, true, true));
    if (alerta <= dias) {
        p_.perguntas.Avisa(std::string(kPepsProducao) + "\r\nAlerta!", 16, true, true);
        return Passo::Segue();
    }
    // Older stock that reaches neither limit does not settle the matter here; the campaign still
    // decides.
    return CampanhaFIFO(c, false);
}

// Refuses a box that is not on a pallet when its line requires one. It reads the stock entry from
// Q_LoteEntrada, which must already hold this box.
Passo LocalizacaoItem::RegraPalletizacao(const ContextoLeitura& c) {
    db::Query& lote = p_.dados.Q_LoteEntrada;
    // The line of the product read: asked again only when the rule above read another's.
    if (produto_linha_ != c.codigo_produto) {
        // The products differ when a composed item's line was read, for example K10 for the item
        // and P3 on the label. The member is updated together with the query so that it keeps
        // naming the product Q_Linha holds.
        produto_linha_ = c.codigo_produto;
        Q_Linha.reopen({{"CODIGO_PRODUTO", produto_linha_}, {"CODIGO_EMPRESA", EmpresaDaLista()}});
    }
    if (NumeroConsulta(Q_Linha, "VALIDA_PALLETIZACAO_EXPEDICAO") != 1) return Passo::Segue();
    const std::string& caixa = c.numero_caixa;
    // Without a stock entry the read ends before it is told.
    if (!TemLinha(lote))
        return RecusaPallet("Foi obtida a Etiqueta " + caixa + " porém ela não está Palletizada!",
                            true);
    Q_CaixaPalletizada.reopen({{"ID_LOTE_ENTRADA", lote.field_by_name("ID_LOTE_ENTRADA").value()}});
    std::string texto;
    if (!TemLinha(Q_CaixaPalletizada)) {
        texto = "A Etiqueta " + caixa + " não está Palletizada!";
    } else {
        // By the texts below, 2 is a box taken off its pallet and 3 a pallet taken apart. Any
        // other value counts as palletized and passes.
        const double operacao = NumeroConsulta(Q_CaixaPalletizada, "OPERACAO");
        const std::string pallet = Q_CaixaPalletizada.field_by_name("ID_PALLET").as_string();
        if (operacao == 2)
            texto = "A Etiqueta " + caixa + " foi retirada do Pallet " + pallet +
                    " e neste momento não está Palletizada!";
        else if (operacao == 3)
            texto = "A Etiqueta " + caixa + " pertence ao Pallet " + pallet + " desmontado!";
        else
            return Passo::Segue();
    }
    return RecusaPallet(std::move(texto), false);
}

}  // namespace korva::shipping
