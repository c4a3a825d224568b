// New boxes at weighing: the box-number rule, the plain route's box shipped straight into its
// item, the parts of a product without label, the traceability list's shares, the new-box
// statement's branches and the refusals that leave nothing behind.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/db/database.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/reading/grava_item_lote.h"
#include "shipping/station/weighing/expedicao_caixa_pesada.h"
#include "shipping/station/weighing/grava_rastreabilidade.h"
#include "shipping/station/weighing/numero_caixa.h"
#include "tests/shipping-station/weighing/novas_caixas_fixture.h"

namespace korva::shipping {
namespace {

using testing::NovasCaixasTest;

// One row of the box-number table: the number drawn, the label parameters it is formed with, the
// line's plant code and the text expected.
struct CasoNumero {
    double n;
    const char* formato;
    bool imprime_empresa;
    const char* fabrica;
    const char* numero;
};

TEST(NumeroCaixaTest, FormsTheNumberFromTheFormatAndThePlantCode) {
    // An empty format counts as eight digits, so 123 becomes 00000123, while a format of six zeros
    // gives 000123. With the company flag on, the plant code follows, padded to three digits: "7"
    // ends the number as 007 and "001" stays as it is. The last row fills all eight places, so
    // nothing may be cut before the plant code.
    const CasoNumero casos[] = {
        {123, "", true, "7", "00000123007"},
        {123, "000000", false, "7", "000123"},
        {123, "", false, "7", "00000123"},
        {90000001, "00000000", true, "001", "90000001001"},
    };
    for (const CasoNumero& c : casos) {
        ParametroNumeroEtiqueta p;
        p.formato_numero_caixa = c.formato;
        p.imprime_empresa = c.imprime_empresa;
        EXPECT_EQ(FormaNumeroCaixa(c.n, p, c.fabrica), c.numero) << c.formato;
    }
}

// Shared tail of the band refusals. It opens with the full stop that ends the sentence before it,
// so the text for a missing gross weight, which already has its own, takes it from the second
// character on.
const std::string kVerifique =
    ".\rVerifique Cadastro de Produtos aba \"Geral\" - \"Expedição\", ou o Percentual de "
    "Tolerância nos Parâmetros de Vendas, aba \"Expedição\"";

// The weighed box's checks decide and answer: each refusal's text, size and how it ends, or
// none; the lot's leftovers are asked only under the minimum. Nothing is told by them.
TEST(ExpedicaoCaixaPesadaTest, TheChecksAnswerTheirRefusalsAndTellNothing) {
    // Counts how often the leftovers question is asked. The lambdas and the cases hold it by
    // reference, and the loop sets it back to zero before each decision.
    int sobras = 0;
    // The band is that of 2 pieces of gross weight 10: 2 x 10 x 0.9 = 18 as minimum and 2 x 10 x
    // 1.2 = 24 as limit. Without a gross weight both bounds are 0, so a weight of 1 would also be
    // over the limit; the case expects the missing gross weight to be reported first.
    auto faixa = [&](double peso, double pb, bool expede_sobra) {
        FaixaPeso f;
        f.peso = peso;
        f.peso_bruto_produto = pb;
        f.limite = pb == 0 ? 0 : 24;
        f.minimo = pb == 0 ? 0 : 18;
        // The question is passed as a callback so that the check decides whether to ask it at all.
        // The cases expect one call at 17.9 and none at 20, at 24.1 or without a gross weight.
        f.expede_sobra = [&sobras, expede_sobra] {
            ++sobras;
            return expede_sobra;
        };
        return RecusaFaixaPeso(f);
    };
    // The weight that is not being judged is set to 99, so a check that reads the wrong one shows
    // up. In the gross case 19 is under the minimum of 20, while the net 99 would be over the
    // maximum of 30 and give another text.
    auto limites = [](bool liquido, double peso, std::optional<double> maximo,
                      std::optional<double> minimo) {
        LimitesProduto l;
        l.liquido = liquido;
        l.peso_liquido = liquido ? peso : 99;
        l.peso_bruto = liquido ? 99 : peso;
        l.maximo = maximo;
        l.minimo = minimo;
        return RecusaLimitesProduto(l);
    };
    // The order number is the same in all cases and shows up just in the text about the release
    // for invoicing.
    auto pedido = [](const char* sefaz, const char* remessa, const char* situacao, bool liberado) {
        PedidoLiberacao p;
        p.sefaz_expedicao = sefaz;
        p.sefaz_remessa = remessa;
        p.situacao = situacao;
        p.numero = "63011";
        p.liberado_faturamento = liberado;
        return RecusaLiberacao(p);
    };
    // An expected answer. Size and flags are compared when a text is given; the count of leftovers
    // questions is compared in all cases, refused or not.
    struct Caso {
        const char* nome;
        // Held as a function, not as a result, so that the decision runs inside the loop, after
        // the counter is reset and under the case's own trace.
        std::function<std::optional<Recusa>()> decide;
        std::string texto;  // empty: no refusal
        int tamanho;
        bool multilinha, desliga, limpa;
        int sobras;  // the lot's leftovers asked this many times
    };
    // Bounds are inclusive: 20 against a minimum of 20 passes. A missing item minimum and an order
    // minimum of 0 both mean no check. The item's text prints weights with three decimals, the
    // others with two, all with a decimal comma.
    const Caso casos[] = {
        {"no item takes the product",
         [&] { return std::optional<Recusa>(RecusaProdutoForaDoPedido("6301", "Costela")); },
         "O produto 6301 - Costela não Pertence a este Pedido", 19, true, true, false, 0},
        {"under the item's minimum", [&] { return RecusaMinimoItem(25, 20); },
         "Peso(20,000) inferior ao Peso Mínimo(25,000) especificado no Pedido!", 25, true, false,
         false, 0},
        {"at the item's minimum", [&] { return RecusaMinimoItem(20, 20); }, "", 0, false, false,
         false, 0},
        {"no item minimum", [&] { return RecusaMinimoItem(std::nullopt, 20); }, "", 0, false, false,
         false, 0},
        {"net over the product's maximum", [&] { return limites(true, 21, 20, std::nullopt); },
         "Produto com Peso Liquido acima do limite de 20,00 KG \r\nestipulado no cadastro de "
         "produtos!",
         18, true, true, false, 0},
        {"gross under the product's minimum", [&] { return limites(false, 19, 30, 20); },
         "Produto com Peso Bruto abaixo do limite de 20,00 KG \r\nestipulado no cadastro de "
         "produtos!",
         18, true, true, false, 0},
        {"within the product's limits", [&] { return limites(true, 20, 30, 10); }, "", 0, false,
         false, false, 0},
        {"under the order's minimum", [&] { return RecusaMinimoPedido(22, 20); },
         "O PESO MÍNIMO PARA ESTE PRODUTO É 22,00 KG!", 18, false, true, false, 0},
        {"no order minimum", [&] { return RecusaMinimoPedido(0, 20); }, "", 0, false, false, false,
         0},
        {"over the limit", [&] { return faixa(24.1, 10, false); },
         "PESO INVÁLIDO !\rAcima do Limite de 24,00" + kVerifique, 19, true, true, true, 0},
        {"no gross weight", [&] { return faixa(1, 0, false); },
         "Peso Bruto não informado no Cadastro de Produtos." + kVerifique.substr(1), 19, true, true,
         true, 0},
        {"under the minimum", [&] { return faixa(17.9, 10, false); },
         "PESO INVÁLIDO !\rAbaixo do Limite de 18,00" + kVerifique, 19, true, true, true, 1},
        {"under the minimum, leftovers shipped", [&] { return faixa(17.9, 10, true); }, "", 0,
         false, false, false, 1},
        {"within the band", [&] { return faixa(20, 10, false); }, "", 0, false, false, false, 0},
        {"the customer's Sefaz", [&] { return pedido("B", "", "A", false); },
         "Cliente com Restrição na Sefaz! Não é possível expedir este pedido!", 14, false, false,
         false, 0},
        {"the remittance's Sefaz", [&] { return pedido("", "B", "A", false); },
         "Cliente da Nota de Remessa com Restrição na Sefaz! Não é possível expedir este pedido!",
         12, false, false, false, 0},
        {"invoiced", [&] { return pedido("", "", "F", false); },
         "Pedido Faturado. Impossível expedir !", 28, false, false, false, 0},
        {"released for invoicing", [&] { return pedido("", "", "A", true); },
         "O Pedido 63011 foi liberado para faturamento.\r\nSerá necessário voltar o pedido para "
         "expedição antes de expedir!",
         20, true, false, false, 0},
        {"an order free to ship", [&] { return pedido("", "", "A", false); }, "", 0, false, false,
         false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sobras = 0;
        const std::optional<Recusa> recusa = c.decide();
        EXPECT_EQ(sobras, c.sobras);
        if (c.texto.empty()) {
            EXPECT_FALSE(recusa.has_value());
        } else {
            // The lines below read through the optional, so an absent refusal has to stop the test
            // here. That also skips the remaining cases.
            ASSERT_TRUE(recusa.has_value());
            EXPECT_EQ(recusa->texto, c.texto);
            EXPECT_EQ(recusa->tamanho, c.tamanho);
            EXPECT_EQ(recusa->multilinha, c.multilinha);
            // These values are the same for all refusals in the table: a plain notice without
            // details that ends the weighing afterwards and does not abort. A refusal that differs
            // in one of them needs its own column in the case.
            EXPECT_FALSE(recusa->detalhes);
            EXPECT_EQ(recusa->forma, Recusa::Forma::Aviso);
            EXPECT_EQ(recusa->desliga_arquivo, c.desliga);
            EXPECT_TRUE(recusa->finaliza);
            EXPECT_FALSE(recusa->finaliza_antes);
            EXPECT_EQ(recusa->limpa_codigo, c.limpa);
            EXPECT_FALSE(recusa->aborta);
        }
    }
}

// The plain route's box of a product without label ships at once: stock entry and record
// committed together, with the number drawn, the weight, the tare and the warehouse.
TEST_F(NovasCaixasTest, PlainRouteRecordsAndShipsTheBoxInOneUnit) {
    // The fixture leaves the sequence at 122, so this box draws 123, printed as 00000123 followed
    // by the plant code 007.
    nova_caixa();
    // The helper clears this flag just before the call, so a true value here was set by the route
    // itself.
    EXPECT_TRUE(estacao->estado.v_expediu_quarteio);
    EXPECT_FALSE(estacao->BancoEstacao().in_transaction());
    // Each value traces back to the fixture: net 20 and tare 1.5 from the weighing, 4321 from the
    // company, warehouse 1 and address 11 from the production line, 2 pieces, and 30 days between
    // production and expiry from the product.
    EXPECT_EQ(db.scalar("SELECT numero_caixa || '|' || peso_liquido || '|' || tara_total || '|' "
                        "|| origem || '|' || liberado || '|' || codigo_empresa || '|' || "
                        "codigo_sif || '|' || codigo_almoxarifado || '|' || "
                        "id_endereco_almoxarifado || '|' || quantidade || '|' || "
                        "(data_validade - data_producao) FROM korva_pcp.lote_entrada"),
              "00000123007|20.000|1.500|E|1|1|4321|1|11|2|30");
    // The shipping record has to carry the same box number as the stock entry, since that is what
    // ties the two rows together here.
    EXPECT_EQ(db.scalar("SELECT numero_caixa || '|' || peso || '|' || tara || '|' || "
                        "codigo_almoxarifado || '|' || nome_terminal || '|' || "
                        "sequencial_item_pedido FROM korva_ven.item_pedido_lote"),
              "00000123007|20|1.5|1|DOCA1|630111");
    EXPECT_EQ(linhas(), "1/1/0");
}

// A weighing through the band check. A text means that a refusal is expected and the button is
// ignored; an empty text means that the weight options must appear and the button is pressed.
struct CasoFaixa {
    const char* nome;
    double peso;
    std::string texto;  // empty: the weight options
    size_t botao;       // the weight option pressed
    std::string linhas;
    std::string logs;
};

// Bands 90/10/20 of gross weight 10 for 2 pieces: minimum 18, maximum 22, limit 24.
class FaixaPesoTest : public NovasCaixasTest, public ::testing::WithParamInterface<CasoFaixa> {};

// The answer is registered before the box is made, because the dialog opens and is answered while
// that call is still running.
TEST_P(FaixaPesoTest, RefusesOrAsksAndLeavesOnlyWhatWasAccepted) {
    const CasoFaixa& c = GetParam();
    pesa("6301", 630111, c.peso, 2);
    if (c.texto.empty())
        responde("PanelOpcaoPeso", c.botao);
    else
        espera_mensagem(c.texto, 19);
    nova_caixa();
    EXPECT_EQ(linhas(), c.linhas);
    EXPECT_EQ(logs(), c.logs);
    // Refused, cancelled and accepted boxes alike must leave the station's connection outside a
    // transaction, or the next weighing would start inside the old one.
    EXPECT_FALSE(estacao->BancoEstacao().in_transaction());
    EXPECT_EQ(estacao->estado.v_expediu_quarteio, c.linhas == "1/1/0");
}

// A weight of 23 lies between the maximum 22 and the limit 24, so the operator is asked. Button 0
// goes on without a trace, button 1 logs the closing without writing a box, and button 2 logs and
// ships. The 10 logged as PESO_MEDIO is the product's gross weight, not 23 / 2 = 11.5.
INSTANTIATE_TEST_SUITE_P(
    Casos, FaixaPesoTest,
    ::testing::Values(
        CasoFaixa{"Abaixo", 17.9, "PESO INVÁLIDO !\rAbaixo do Limite de 18,00" + kVerifique, 0,
                  "0/0/0", ""},
        CasoFaixa{"Acima", 24.1, "PESO INVÁLIDO !\rAcima do Limite de 24,00" + kVerifique, 0,
                  "0/0/0", ""},
        CasoFaixa{"OpcaoContinua", 23, "", 0, "0/0/0", ""},
        CasoFaixa{"OpcaoEncerra", 23, "", 1, "0/0/0",
                  "(ENCERRAMENTO) - PRODUTO : 6301 - PEDIDO : 63011|0"},
        CasoFaixa{"OpcaoAceita", 23, "", 2, "1/1/0",
                  "(PESO FORA DA FAIXA) - PRODUTO : 6301 - PEDIDO : 63011 - PESO_MEDIO : 10 - "
                  "PESO : 23|0"}),
    [](const auto& i) { return std::string(i.param.nome); });

// After a refused box the sequence has moved on: the next box takes the next number.
TEST_F(NovasCaixasTest, ARefusedBoxSpendsItsNumber) {
    // This weighing draws 123 and is refused over the limit of 24. A sequence does not go back
    // with a rollback, so the next box gets 124; gaps in the numbering are normal.
    pesa("6301", 630111, 24.1, 2);
    espera_mensagem_contendo("Acima do Limite", 19);
    nova_caixa();
    pesa("6301", 630111, 20, 2);
    nova_caixa();
    // Joining the numbers of the whole table also proves that the refused box left no entry.
    EXPECT_EQ(db.scalar("SELECT string_agg(numero_caixa, ',') FROM korva_pcp.lote_entrada"),
              "00000124007");
}

// A weighing against the item's remaining quantity: the panel and button that answer it, whether
// the box is written and whether the item ends up closed.
struct CasoFechamento {
    const char* nome;
    double peso;
    const char* painel;  // nullptr: no box asks
    size_t botao;
    bool registro, fechado;
};

// A weight item of 100 kg with a band of 2 kg (gross weight 2), 95 kg shipped, sales bands
// 0/300/300: the item's band decides the closing.
class FechamentoItemTest : public NovasCaixasTest,
                           public ::testing::WithParamInterface<CasoFechamento> {
protected:
    // With one piece of gross weight 2, the sales band of 300 percent allows up to 2 x 4 = 8 kg,
    // so the heaviest case still passes the band check and reaches the closing rule.
    FechamentoItemTest() {
        db.exec(R"(
            UPDATE korva_ven.produto SET peso_bruto = 2 WHERE sequencial_produto = 6301;
            UPDATE korva_ven.item_pedido SET quantidade = 100 WHERE sequencial_item_pedido = 630111;
            UPDATE korva_ven.parametros SET peso_minimo_expedicao = 0,
                   peso_maximo_expedicao = 300, peso_limite_expedicao = 300;
            INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido,
                                                    peso)
            VALUES (nextval('korva_ven.sq_item_pedido_lote'), 630111, 95);)");
        // The base constructor has already opened the station with the old product, item and
        // parameters, so it must be opened again to work with these.
        reabre();
    }
    bool fechado() {
        return db.scalar(
                   "SELECT expedido FROM korva_ven.item_pedido WHERE "
                   "sequencial_item_pedido = 630111") == "1";
    }
};

TEST_P(FechamentoItemTest, WritesAndClosesByTheItemsBand) {
    const CasoFechamento& c = GetParam();
    pesa("6301", 630111, c.peso, 1);
    if (c.painel != nullptr) responde(c.painel, c.botao);
    nova_caixa();
    // The 95 kg record inserted by the fixture has no stock entry. A written box therefore makes
    // two shipping records but one stock entry.
    EXPECT_EQ(conta("korva_ven.item_pedido_lote"), c.registro ? "2" : "1");
    EXPECT_EQ(conta("korva_pcp.lote_entrada"), c.registro ? "1" : "0");
    EXPECT_EQ(fechado(), c.fechado);
}

// The item's band runs from 98 to 102 kg. With 4 the total is 99, inside the band but short of
// 100, so closing is asked; with 6 it is 101 and the item closes unasked. With 8 it is 103, above
// the band, so the box itself is in question and the item can close without it. With 1 it is 96
// and the item stays open.
INSTANTIATE_TEST_SUITE_P(
    Casos, FechamentoItemTest,
    ::testing::Values(CasoFechamento{"Quatro_Continua", 4, "PanelMsgEncerrar", 0, true, false},
                      CasoFechamento{"Quatro_Encerra", 4, "PanelMsgEncerrar", 1, true, true},
                      CasoFechamento{"Seis", 6, nullptr, 0, true, true},
                      CasoFechamento{"Oito_NaoAceita", 8, "PanelMsgOpcao", 0, false, false},
                      CasoFechamento{"Oito_Encerra", 8, "PanelMsgOpcao", 1, false, true},
                      CasoFechamento{"Oito_Aceita", 8, "PanelMsgOpcao", 2, true, true},
                      CasoFechamento{"Um", 1, nullptr, 0, true, false}),
    [](const auto& i) { return std::string(i.param.nome); });

// While the operator decides whether to close, the box and its record are not committed:
// another connection sees neither.
TEST_F(FechamentoItemTest, NothingIsSeenElsewhereWhileTheOperatorDecides) {
    pesa("6301", 630111, 4, 1);
    std::string durante;
    drv.expect_modal("TF_MensagemExpedicaoNovo", [&](ui::Form& f) {
        // Counted inside the dialog's handler, while the route is waiting for the answer, and
        // through the test's own connection. The one record seen is the 95 kg the fixture had
        // committed.
        durante = linhas();
        drv.click(*static_cast<TF_MensagemExpedicaoNovo&>(f).btnEncerrar);
    });
    nova_caixa();
    EXPECT_EQ(durante, "0/1/0");
    EXPECT_EQ(linhas(), "1/2/0");
}

// A closed item: the release question cancelled writes nothing; a user without the right is
// told so; the supervisor's release is logged under his name and the box ships.
TEST_F(FechamentoItemTest, AClosedItemShipsOnlyWithARelease) {
    db.exec(
        "INSERT INTO korva_rh.funcionario (codigo_funcionario, nome, username, "
        "liberar_expedicao) VALUES (9, 'Supervisor', 'SUPERVISOR', 1); "
        "UPDATE korva_ven.item_pedido SET expedido = 1");
    // The station has to read the item again to see it as closed.
    reabre();
    // One kilo brings the item to 96, below its band, so no closing question mixes with the
    // release question.
    pesa("6301", 630111, 1, 1);
    responde("PanelMsgLiberacao", 0);
    nova_caixa();
    EXPECT_EQ(linhas(), "0/1/0");

    pesa("6301", 630111, 1, 1);
    // The expectations follow the order in which the route shows its dialogs: release question,
    // password, then the refusal for a user without the right.
    responde("PanelMsgLiberacao", 1);
    senha("OPERADOR", "operador");
    drv.expect_dialog(ui::ModalResult::Ok,
                      "Usuário não tem permissão para executar essa operação!");
    nova_caixa();
    EXPECT_EQ(linhas(), "0/1/0");

    pesa("6301", 630111, 1, 1);
    responde("PanelMsgLiberacao", 1);
    senha("SUPERVISOR", "Sup3r-Visor");
    nova_caixa();
    EXPECT_EQ(linhas(), "1/2/0");
    // The log ends in 1 for a release, where the weight options and the closing log 0.
    EXPECT_EQ(logs(), "(LIBERACAO) - PRODUTO : 6301 - PEDIDO : 63011|1");
    EXPECT_EQ(db.scalar("SELECT username FROM korva_ven.item_pedido_log"), "SUPERVISOR");
}

// End to end: Toledo frames from a pty, the station in scale mode on the product without
// label, confirming on its own: the new box and its record committed, the grid on the item,
// "Peso Confirmado!"; after the scale is emptied a box past the limit is refused, with no row.
TEST_F(NovasCaixasTest, AStableWeightFromTheScaleShipsANewBoxWithoutLabel) {
    db.exec(
        "INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao, origem) VALUES (63, "
        "'Tendal', 'T'); UPDATE korva_ven.produto SET id_linha_produto = 63");
    reabre();
    auto& e = *estacao;
    // Nobody presses the button in this test, so the confirmation comes from the automatic
    // weighing through this handler.
    e.B_Confirma->on_click = [&e](ui::Component& s) { e.Confirmacao.B_ConfirmaClick(&s); };
    e.rbEmbarqueBalanca->set_checked(true);
    e.cbPesaAutomatico->set_checked(true);
    // Opening the load marks a label as read; here the box has to come from the scale alone.
    e.estado.etiqueta_lida = false;
    e.NumEdit1->SetValue(5);
    e.nedtFatorPesagem->SetValue(1);
    // The product's move reloads its tare: the entry's is typed after it.
    auto tara = [&] {
        // The tare is typed first and then worked out, because the calculation starts from the
        // typed value.
        e.NumEdit2->SetValue(1.5);
        e.Tara.CalculaValorTara();
    };
    tara();
    modelo(testing::Toledo());
    peers::PtyScale balanca;
    abre_porta(balanca.path());
    peers::ScaleScript script(layout);
    // The scale shows zero and then settles at 21.5; less the tare of 1.5 that is 20 net, inside
    // the band of 18 to 22 for 2 pieces.
    script.frames({0, true, 0}, 2).settle(21.5, 3, 6);
    balanca.start(script, {});
    balanca.wait();
    // The label alone is not enough: waiting for the queue to empty as well makes sure that the
    // work behind the confirmation is over before the rows are read.
    const bool confirmou =
        ate([&] { return e.LblPesoConfirmado->visible() && e.Fila.pendentes() == 0; });
    ASSERT_TRUE(confirmou);
    EXPECT_EQ(db.scalar("SELECT numero_caixa || '|' || peso_liquido || '|' || tara_total || '|' "
                        "|| origem FROM korva_pcp.lote_entrada"),
              "00000123007|20.000|1.500|E");
    EXPECT_EQ(db.scalar("SELECT numero_caixa || '|' || peso || '|' || tara || '|' || "
                        "codigo_almoxarifado || '|' || nome_terminal FROM "
                        "korva_ven.item_pedido_lote"),
              "00000123007|20|1.5|1|DOCA1");
    EXPECT_EQ(NumeroConsulta(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO"), 630111);
    // The grid must already show the weight just shipped, so it was read again after the box was
    // written.
    EXPECT_EQ(NumeroConsulta(e.Q_Itens, "PESADO"), 20);

    tara();
    // Hidden by hand so that the check at the end can tell a second confirmation from the first.
    e.LblPesoConfirmado->set_visible(false);
    espera_mensagem("PESO INVÁLIDO !\rAcima do Limite de 24,00" + kVerifique, 19);
    peers::ScaleScript vazia(layout);
    // The zero frames come first, since the scale must be emptied before another box counts. Then
    // 25.6 less 1.5 gives 24.1, just over the limit of 24.
    vazia.frames({0, true, 0}, 3).settle(25.6, 3, 6);
    balanca.start(vazia, {});
    balanca.wait();
    ASSERT_TRUE(ate([&] { return !mostrada.empty() && e.Fila.pendentes() == 0; }));
    // The single entry and record are those of the first box.
    EXPECT_EQ(linhas(), "1/1/0");
    EXPECT_FALSE(e.LblPesoConfirmado->visible());
}

// A traceability weighing whose animal's labels were not all read (the dialog closed at once)
// records nothing, and the confirmation's end drops the carcass labels the connection held: a
// later box names none.
TEST_F(NovasCaixasTest, TheConfirmationDropsTheCarcassLabelsOfARefusedAnimal) {
    db.exec(
        "INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao, origem) VALUES (63, "
        "'Tendal', 'T'); UPDATE korva_ven.produto SET id_linha_produto = 63, "
        "exige_expedir_todas_etiquetas = 1; UPDATE korva_ven.parametros SET "
        "utiliza_etiqueta_rast = 1");
    reabre();
    auto& e = *estacao;
    e.rbEmbarqueBalanca->set_checked(true);
    e.NumEdit1->SetValue(5);
    e.nedtFatorPesagem->SetValue(1);
    e.NumEdit2->SetValue(1.5);
    pesa("6301", 630111, 20, 2);
    e.B_Confirma->set_enabled(true);
    // The carcass labels belong to the station's connection, so the row is inserted and later
    // counted through it and not through the test's own.
    db::Connection& conexao = e.BancoEstacao().connection();
    conexao.execute(
        "INSERT INTO korva_ven.item_pedido_lote_quarteio_tmp (id_registro_abate, tipo_peca, "
        "banda) VALUES (501, 1, 1)");
    drv.expect_modal("TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade",
                     [](ui::Form& f) { f.set_modal_result(ui::ModalResult::Cancel); });
    espera_mensagem("Atenção! É necessário ler todas as etiquetas da rastreabilidade deste animal!",
                    15);
    // Runs the whole confirmation and not just the new-box route, because dropping the labels is
    // part of the confirmation's end.
    e.Confirmacao.B_ConfirmaClick(e.B_Confirma);
    EXPECT_TRUE(drv.verify());
    EXPECT_EQ(linhas(), "0/0/0");
    EXPECT_EQ(CelulaResultado(conexao.execute("SELECT COUNT(*) FROM "
                                              "KORVA_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP"),
                              0, 0)
                  .as_float(),
              0);
    // With the demand for all labels switched off, the next box goes through without the dialog,
    // while traceability labels stay in use.
    db.exec("UPDATE korva_ven.produto SET exige_expedir_todas_etiquetas = 0");
    reabre();
    nova_caixa();
    // The dash stands for null. A carcass row left over from the refused animal could show up here
    // as 501.
    EXPECT_EQ(db.scalar("SELECT COALESCE(id_registro_abate_capote::text, '-') FROM "
                        "korva_ven.item_pedido_lote"),
              "-");
}

}  // namespace
}  // namespace korva::shipping
