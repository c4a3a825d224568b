// The box against its item: weight limits (the worked example, no gross weight, leftovers),
// the criteria and production-date rules, the contract, and the substitution search; on a
// fresh demo database with the station's messages and the search answered by the driver.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "frame/search/pesquisa_global2.h"
#include "platform/core/date_time.h"
#include "platform/core/format_settings.h"
#include "platform/core/value.h"
#include "platform/db/field.h"
#include "platform/ui/form.h"
#include "platform/ui/headless.h"
#include "platform/ui/panel.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_formulario.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

// A closed order of company 1 with an item of picanha (1010, 9001), one of rump steak (5011,
// 9011, which substitutes its frozen form 5012) and a barbecue kit (5013).
constexpr const char* kCarga = R"(
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio)
    VALUES (7001, 1, 'A');
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado)
    VALUES (9101, 7001, '47001', 100, 1, 'A', 0, 1);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, expedido)
    VALUES (91011, 9101, 9001, 50, 0), (91013, 9101, 9011, 50, 0), (91015, 9101, 9013, 5, 0);
    UPDATE korva_ven.linha_produto SET habilita_peps = 0 WHERE id_linha_produto = 21;)";

// Fixture for reads of one box against one item. The station it builds already has load 7001 and
// order 9101 open with item 91011 current, so a test adjusts rules and stock, announces the
// message boxes it expects, and then processes a box. An announcement must come before the read,
// because the modal appears while the read is still running.
class ValidacaoProdutoTest : public testing::EstacaoTest {
protected:
    // The order goes into the database before cria() and abre_carga(), since the station opens
    // that load from it. no_item() comes last because it picks a line of the order that
    // abre_carga() has opened.
    ValidacaoProdutoTest() : EstacaoTest("korva_tpl_demo") {
        db.exec(kCarga);
        cria().estado.ConfiguracaoAbertura().nomeTerminal = "DOCA1";
        abre_carga(7001, 9101);
        no_item(91011);
    }
    // The format settings are shared by the whole process, so a comma set by one test would change
    // the numbers printed in the next one. The destructor runs even when an assertion ends a test
    // early.
    ~ValidacaoProdutoTest() override { core::format_settings().decimal_separator = separador_; }
    // A box in stock, produced `producao` (SQL) with weight `peso`.
    void caixa(const std::string& numero, double peso, int produto = 9001,
               const std::string& producao = "current_date - 10") {
        // The entry's id is the box number without its first four characters: 10000001 gives 0001,
        // which SQL reads as 1. Numbers therefore need more than four digits and distinct endings.
        // `producao` is pasted in unquoted, so it must be an SQL expression such as current_date +
        // 1.
        db.exec(
            "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
            "codigo_empresa, sequencial_produto, codigo_almoxarifado, quantidade, "
            "peso_liquido, tara_total, data_producao) VALUES (" +
            numero.substr(4) + ", '" + numero + "', 1, " + std::to_string(produto) + ", 1, 1, " +
            std::to_string(peso) + ", 0.8, " + producao + ")");
    }
    // The sales parameters' bands (percent) and the product's gross weight.
    void faixas(double maximo, double limite, double minimo, double bruto) {
        // std::to_string does not consult format_settings, so a decimal comma chosen by a test for
        // the messages does not reach these SQL numbers.
        db.exec("UPDATE korva_ven.parametros SET peso_maximo_expedicao = " +
                std::to_string(maximo) + ", peso_limite_expedicao = " + std::to_string(limite) +
                ", peso_minimo_expedicao = " + std::to_string(minimo) +
                " WHERE codigo_empresa = 1; UPDATE korva_ven.produto SET peso_bruto = " +
                std::to_string(bruto) + " WHERE sequencial_produto = 9001");
        // The station already holds the parameters row in this query. Without the reopen it would
        // go on judging boxes by the bands that were there before the update.
        estacao->Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
    }
    // The station's message box shows a text that begins with `inicio`.
    void espera_inicio(const std::string& inicio, int tamanho) {
        // The text and size are captured by value because the handler runs later, inside the read,
        // when this function has returned and its parameters are gone.
        drv.expect_modal("TF_MensagemExpedicaoNovo", [this, inicio, tamanho](ui::Form& f) {
            auto& m = static_cast<TF_MensagemExpedicaoNovo&>(f);
            // The dialog has two places for its text; the visible state of Label14 tells which one
            // is in use. The font size below is taken from PanelMsg in both cases.
            const std::string visto =
                m.Label14->visible() ? m.Label14->caption() : m.PanelMsg->caption();
            // Comparing just the opening lets a caller stop before the formatted limit, so the
            // expectation does not depend on the decimal separator.
            EXPECT_EQ(visto.substr(0, inicio.size()), inicio) << visto;
            EXPECT_EQ(m.PanelMsg->font().size, tamanho) << visto;
            drv.press(f, ui::keys::enter);
        });
    }
    // Initialised before the constructor's body and so before a test can change the separator; the
    // destructor puts this value back.
    const char separador_ = core::format_settings().decimal_separator;
};

// With 25 kg gross and bands of 10 and 20 percent, the maximum is 25 + 2.5 = 27.5 and the limit 25
// + 5 = 30. A box of 28 kg falls between them and raises a question; one of 31 kg is above both
// and is refused outright.
TEST_F(ValidacaoProdutoTest, TheWorkedExampleGivesMaximum27Point5AndLimit30AndRefusesAbove) {
    // The refusal below prints its limit as 30,00, so the separator must be a comma whatever the
    // machine's setting is.
    core::format_settings().decimal_separator = ',';
    faixas(10, 20, 0, 25);
    caixa("10000001", 28);
    // Within the limit, above the maximum: the decision asks, and the operator accepts.
    drv.expect_modal("TF_MensagemExpedicaoNovo", [this](ui::Form& f) {
        auto& m = static_cast<TF_MensagemExpedicaoNovo&>(f);
        EXPECT_TRUE(m.PanelOpcaoPeso->visible());
        // The loop keeps overwriting the pointer, so it ends on the last visible button of the
        // panel, which is the one that accepts the weight. Adding a visible button after it would
        // change the answer this test gives.
        ui::Button* ultimo = nullptr;
        for (ui::Control* c : m.PanelOpcaoPeso->controls())
            if (c->class_name() == "TButton" && c->visible()) ultimo = static_cast<ui::Button*>(c);
        // A fatal assertion inside a lambda leaves just the lambda. That is enough here to keep
        // the click below from using a null pointer.
        ASSERT_NE(ultimo, nullptr);
        drv.click(*ultimo);
    });
    processa_caixa("10000001");
    EXPECT_TRUE(drv.verify());
    EXPECT_TRUE(expedida("10000001")) << "within the limit: the decision's to take";
    // The context still holds the figures of the finished read, so they can be compared after the
    // box has shipped.
    EXPECT_DOUBLE_EQ(estacao->Leitura.Contexto.peso_maximo, 27.5);
    EXPECT_DOUBLE_EQ(estacao->Leitura.Contexto.peso_limite, 30);

    caixa("10000002", 31);
    // Taken after the first box has shipped, so the comparison below shows that the refused box
    // added nothing to the records.
    const std::string antes = registros();
    espera_mensagem(
        "PESO INVÁLIDO !\rAcima do Limite de 30,00.\rVerifique Cadastro de Produtos aba "
        "\"Geral\" - \"Expedição\", ou o Percentual de Tolerância nos Parâmetros de Vendas, aba "
        "\"Expedição\"",
        19);
    processa_caixa("10000002");
    EXPECT_TRUE(drv.verify());
    EXPECT_TRUE(multilinha_mostrada);
    EXPECT_EQ(registros(), antes);
    // The first read of this test shipped a box; the flag must not still say so after a refused
    // one.
    EXPECT_FALSE(estacao->estado.gravou);
}

// Each row sets its own bands, weight and leftover permission, then reads a new box. An empty
// message means that the box must ship.
TEST_F(ValidacaoProdutoTest,
       WithoutGrossWeightEveryBoxIsAboveTheLimitAndALeftoverPassesTheMinimum) {
    struct Caso {
        const char* nome;
        double bruto, minimo, peso;
        int sobra;
        const char* mensagem;
    };
    // Without gross weight the limit is a percentage of zero, so 20 kg is above it. With 20 kg
    // gross and a minimum band of 50 percent the least weight is 10 kg: a box of 8 kg is refused,
    // and the same box passes once the product permits leftovers.
    const Caso casos[] = {
        {"no gross weight", 0, 0, 20, 0, "PESO INVÁLIDO !\rAcima do Limite de "},
        {"under the minimum", 20, 50, 8, 0, "PESO INVÁLIDO !\rAbaixo do Limite de "},
        {"a leftover under the minimum", 20, 50, 8, 1, ""},
    };
    int n = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        faixas(10, 100, c.minimo, c.bruto);
        // Written for every row, not just the last, so that a row does not depend on the flag an
        // earlier one left.
        db.exec("UPDATE korva_ven.produto SET permiti_expedir_sobra = " + std::to_string(c.sobra) +
                " WHERE sequencial_produto = 9001");
        // A new number per row keeps an earlier box from being read twice. The single digit keeps
        // the number at eight characters, which holds for up to nine rows.
        const std::string numero = "1000000" + std::to_string(n++);
        caixa(numero, c.peso);
        if (*c.mensagem) espera_inicio(c.mensagem, 19);
        processa_caixa(numero);
        EXPECT_TRUE(drv.verify());
        // A box ships exactly when its row names no message.
        EXPECT_EQ(expedida(numero), !*c.mensagem);
    }
}

// The production date is judged by the criterion when the item has one, and by the same-day and
// future rules when it has none. The rows pair the same dates with and without a criterion to show
// which of the two decides.
TEST_F(ValidacaoProdutoTest, ACriterionRowSkipsTheSameDayAndFutureRulesWhichOtherwiseRefuse) {
    db.exec("UPDATE korva_ven.parametros SET validar_producao_expedicao = 1");
    // The switch set above reaches the station through this query, which was opened before the
    // update.
    estacao->Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
    struct Caso {
        const char* nome;
        const char* producao;
        bool criterio;
        int terceiro;  // vProdutoTerceiro
        const char* mensagem;
        int tamanho;
    };
    // An outside supplier's product may leave on its production day, but the third row shows that
    // this exemption does not stretch to tomorrow's date. The criterion spans today and tomorrow,
    // so it admits both dates and refuses a box produced ten days ago, which the other rules would
    // let through.
    const Caso casos[] = {
        {"today", "current_date", false, 0, "Não carregar produtos produzidos hoje !", 28},
        {"today, an outside supplier's", "current_date", false, 1, "", 0},
        {"tomorrow", "current_date + 1", false, 1,
         "Etiqueta com data de produção maior que a data do dia!", 20},
        {"today in the criterion", "current_date", true, 0, "", 0},
        {"tomorrow in the criterion", "current_date + 1", true, 0, "", 0},
        {"outside the criterion", "current_date - 10", true, 0,
         "Produto com Data de Produção fora da especificação dos critérios do pedido!", 15},
    };
    int n = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The criterion is inserted with the fixed id 1, and a row without one needs the table
        // empty, so the previous row's criterion goes first.
        db.exec("DELETE FROM korva_ven.criterio_expedicao");
        if (c.criterio)
            db.exec(
                "INSERT INTO korva_ven.criterio_expedicao (id_criterio_expedicao, "
                "sequencial_item_pedido, criterio, data_inicial, data_final, quantidade) "
                "VALUES (1, 91011, 'P', current_date, current_date + 1, 10)");
        // The station keeps this value between reads. Setting it in each row stops the 1 of an
        // earlier row from exempting a later box.
        estacao->estado.vProdutoTerceiro = c.terceiro;
        const std::string numero = "1000000" + std::to_string(n++);
        caixa(numero, 20, 9001, c.producao);
        if (*c.mensagem) espera_mensagem(c.mensagem, c.tamanho);
        processa_caixa(numero);
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(expedida(numero), !*c.mensagem);
    }
}

// The item's sales order and the box's are compared in both directions, including one side without
// any. The rows also cover the cut of the second message line and the item's switch that turns the
// comparison off.
TEST_F(ValidacaoProdutoTest, TheContractRefusesABoxOfAnotherSalesOrderCuttingItsLineTo60) {
    // The line's fixed part has 40 characters, so the number's text must exceed 20 for the cut to
    // show. 1e20 written in full has 21 digits, giving 61 characters and losing the last one. The
    // assertion stops the test if the text form is shorter.
    const std::string longa = core::Value(1e20).as_text();
    const std::string d = "Etiqueta lida foi produzida para a O.V. " + longa;
    ASSERT_GT(d.size(), 60u);
    const std::string destino = "Etiqueta não pertence a Ordem Venda 301 - União Europeia\r\r";
    struct Caso {
        const char* nome;
        // Both sales orders are SQL fragments rather than numbers, so that a row can spell NULL.
        const char* item_ov;
        const char* caixa_ov;
        int desativar;
        std::string mensagem;
    };
    // The cut applies to the line about the box alone: destino stands before it in full and is not
    // counted in the 60 characters.
    const Caso casos[] = {
        {"the item's sales order", "301", "301", 0, ""},
        {"a box without one", "301", "NULL", 0,
         destino + "Etiqueta lida foi produzida SEM CONTRATO"},
        {"another one", "301", "1e20", 0, destino + d.substr(0, 60)},
        {"an item without one", "NULL", "302", 0,
         "Etiqueta não pode ser expedida pois pertence a Ordem de Venda 302"},
        {"the contract switched off", "301", "302", 1, ""},
    };
    int n = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec(std::string("UPDATE korva_ven.item_pedido SET id_ordem_venda = ") + c.item_ov +
                ", desativar_contrato = " + std::to_string(c.desativar) +
                " WHERE sequencial_item_pedido = 91011");
        // The open query still has the item as it was before the update. Reopening it moves its
        // position too, so no_item() must select the line again afterwards.
        estacao->Q_Itens.close();
        estacao->Q_Itens.open();
        no_item(91011);
        const std::string numero = "1000000" + std::to_string(n++);
        caixa(numero, 20);
        // caixa() leaves the sales order out, so it is added here, after the insert and before the
        // read.
        db.exec(std::string("UPDATE korva_pcp.lote_entrada SET id_ordem_venda_lote = ") +
                c.caixa_ov + " WHERE numero_caixa = '" + numero + "'");
        if (!c.mensagem.empty()) espera_mensagem(c.mensagem, 20);
        processa_caixa(numero);
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(expedida(numero), c.mensagem.empty());
    }
}

TEST_F(ValidacaoProdutoTest, AProductNotInTheOrderAsksToReplaceItAndTheSearchOffersSubstitutes) {
    // Contrafilé is no item of the order; the current item's rump steak takes its frozen form.
    no_item(91013);
    struct Caso {
        const char* nome;
        bool substituir;
        const char* escolha;  // nullptr: the search is left
        bool diferenca;
    };
    // The rows stop the dialogue at successive points: at the question, at the search, and after a
    // substitute has been chosen. None of them ships the box.
    const Caso casos[] = {
        {"cancel", false, nullptr, false},
        {"replace, nothing chosen", true, nullptr, false},
        {"replace with another product", true, "5012", true},
    };
    int n = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string numero = "1000000" + std::to_string(n++);
        caixa(numero, 20, 9002);
        // Capturing by reference is sound here because the handler runs within processa_caixa() of
        // the same iteration, while `c` is still alive.
        drv.expect_modal("TF_MensagemExpedicaoNovo", [&](ui::Form& f) {
            auto& m = static_cast<TF_MensagemExpedicaoNovo&>(f);
            EXPECT_TRUE(m.PanelMsgTroca->visible());
            if (!c.substituir) {
                // Enter takes the dialog's default, which leaves the product as it is; no search
                // may follow.
                drv.press(f, ui::keys::enter);
                return;
            }
            for (ui::Control* b : m.PanelMsgTroca->controls())
                if (b->caption() == "Deseja substituir este produto por outro ?") drv.click(*b);
        });
        if (c.substituir)
            drv.expect_modal("TF_PesquisaGlobal2", [&](ui::Form& f) {
                auto& p = static_cast<frame::TF_PesquisaGlobal2&>(f);
                std::string oferecidos;
                for (p.Query.first(); !p.Query.eof(); p.Query.next())
                    oferecidos += p.Query.field(0).as_string() + " ";
                // The exact text, with its trailing blank, proves that 5012 is the single product
                // offered.
                EXPECT_EQ(oferecidos, "5012 ");
                if (c.escolha == nullptr) {
                    drv.click(*p.B_Cancela);
                    return;
                }
                // The loop above has run the query to its end. Without going back to the first
                // row, OK would have no current product to hand over.
                p.Query.first();
                drv.click(*p.B_OK);
            });
        // The chosen 5012 is still not the contrafilé in the box, so the read must report a
        // difference instead of shipping.
        if (c.diferenca)
            drv.expect_modal("TF_MensagemExpedicaoNovo", [&](ui::Form& f) {
                EXPECT_TRUE(static_cast<TF_MensagemExpedicaoNovo&>(f).PanelMsgDiferenca->visible());
                drv.press(f, ui::keys::enter);
            });
        processa_caixa(numero);
        EXPECT_TRUE(drv.verify());
        EXPECT_FALSE(expedida(numero));
        EXPECT_FALSE(estacao->estado.gravou);
    }
}

TEST_F(ValidacaoProdutoTest, ACompositionItemDoesNotRunTheseSteps) {
    // Far above any limit: only the composition step's own weight limits refuse it.
    no_item(91015);
    // The box holds product 9011 while the current item is the kit, 9013. One message is
    // announced, the composition's weight refusal, so a question about replacing the product would
    // go unanswered by this test.
    caixa("10000001", 500, 9011);
    espera_mensagem_contendo("PESO INVÁLIDO !\rAcima do Limite de ");
    processa_caixa("10000001");
    EXPECT_TRUE(drv.verify());
    EXPECT_FALSE(expedida("10000001"));
}

// The step answers what it decided and tells nothing: the course tells the operator. The
// contract's and the criteria's own refusals leave the scale file's switch alone.
TEST_F(ValidacaoProdutoTest, TheStepAnswersItsRefusalsAndTellsNothing) {
    // Both the limit 30,00 and the weights 20,000 and 21,000 in the expected texts need the
    // decimal comma.
    core::format_settings().decimal_separator = ',';
    faixas(10, 20, 0, 25);
    caixa("10000001", 20);
    // A DateTime counts days, with the time of day as its fraction. Dropping the fraction gives
    // midnight, so that equal days compare as equal.
    const core::DateTime hoje(std::floor(core::DateTime::now().value()));
    const core::DateTime producao(hoje.value() - 10);
    struct Caso {
        const char* nome;
        // These statements are not undone between rows, so the order of the rows matters: the
        // sales-order row first clears the least weight set before it, and the row of today's
        // production clears the sales order.
        const char* prepara;
        double peso;
        bool de_hoje;
        std::string texto;  // empty: the read goes on
        int tamanho;
        bool multilinha, desliga;
    };
    // The last row's criterion covers the box's date, ten days ago, but allows a quantity of 0, so
    // a single box already exceeds it.
    const Caso casos[] = {
        {"within the band", "", 20, false, "", 0, false, false},
        {"above the sales parameters' limit", "", 31, false,
         "PESO INVÁLIDO !\rAcima do Limite de 30,00.\rVerifique Cadastro de Produtos aba "
         "\"Geral\" - \"Expedição\", ou o Percentual de Tolerância nos Parâmetros de Vendas, aba "
         "\"Expedição\"",
         19, true, true},
        {"under the order's least weight",
         "UPDATE korva_ven.item_pedido SET peso_minimo_expedicao = 21", 20, false,
         "Peso(20,000) inferior ao Peso Mínimo(21,000) especificado no Pedido!", 25, true, true},
        {"a box without the item's sales order",
         "UPDATE korva_ven.item_pedido SET peso_minimo_expedicao = NULL, id_ordem_venda = 301", 20,
         false,
         "Etiqueta não pertence a Ordem Venda 301 - União Europeia\r\rEtiqueta lida foi "
         "produzida SEM CONTRATO",
         20, true, false},
        {"today's production", "UPDATE korva_ven.item_pedido SET id_ordem_venda = NULL", 20, true,
         "Não carregar produtos produzidos hoje !", 28, false, false},
        {"its criterion's boxes all shipped",
         "INSERT INTO korva_ven.criterio_expedicao (id_criterio_expedicao, "
         "sequencial_item_pedido, criterio, data_inicial, data_final, quantidade) VALUES (91, "
         "91011, 'P', current_date - 30, current_date + 30, 0)",
         20, false, "Caixas excedidas na Data de Produção " + producao.format("dd/mm/yyyy") + "!",
         20, false, false},
    };
    TF_ExpedicaoNovoDetalhe& e = *estacao;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (*c.prepara) db.exec(c.prepara);
        // Brings the item's changes from `prepara` into the open query; the line must then be
        // selected again.
        e.Q_Itens.close();
        e.Q_Itens.open();
        no_item(91011);
        // The step is called directly, so the test does what an earlier part of a read would have
        // done: it loads the stock entry, the item's criterion and the context.
        e.Q_LoteEntrada.reopen({{"NUMERO_CAIXA", "10000001"}, {"CODIGO_EMPRESA", 1}});
        e.Localizacao.Q_ExisteCriterio.reopen({{"SEQUENCIAL_ITEM_PEDIDO", 91011}});
        ContextoLeitura& l = e.Leitura.Contexto;
        // Clears what the previous row left before the fields this step needs are filled in.
        l.Limpa();
        l.item_localizado = true;
        l.codigo_produto = "1010";
        l.sequencial_item_pedido = 91011;
        l.data_hoje = hoje;
        l.data_producao = l.data_validade = c.de_hoje ? hoje : producao;
        // The weight judged is this one, not the 20 kg of the stock entry, which lets one box
        // serve for every row.
        e.estado.peso = c.peso;
        e.estado.xquantidade = 1;
        const Passo p = e.Validacao.ValidaProdutoItem(e.Leitura.Atual());
        // No message box was announced, so this checks that the step itself showed none.
        EXPECT_TRUE(drv.verify());
        if (c.texto.empty()) {
            EXPECT_EQ(p.fim, Passo::Fim::Segue);
            EXPECT_DOUBLE_EQ(l.peso_limite, 30);
            continue;
        }
        // Fatal, as is the next assertion, because the lines after them look inside the refusal.
        ASSERT_EQ(p.fim, Passo::Fim::Recusado);
        ASSERT_TRUE(p.recusa.has_value());
        EXPECT_EQ(p.recusa->texto, c.texto);
        EXPECT_EQ(p.recusa->tamanho, c.tamanho);
        EXPECT_EQ(p.recusa->multilinha, c.multilinha);
        EXPECT_EQ(p.recusa->desliga_arquivo, c.desliga);
        EXPECT_TRUE(p.recusa->finaliza);
        EXPECT_FALSE(p.recusa->aborta);
    }

    // The operator declines the substitution: the read ends with nothing more told.
    db.exec("DELETE FROM korva_ven.criterio_expedicao WHERE id_criterio_expedicao = 91");
    caixa("10000002", 20, 9002);
    e.Q_LoteEntrada.reopen({{"NUMERO_CAIXA", "10000002"}, {"CODIGO_EMPRESA", 1}});
    e.Leitura.Contexto.Limpa();
    // The context is otherwise left as Limpa() makes it, with no item marked as located. 2040 is
    // the product code of this box, which the order does not contain.
    e.Leitura.Contexto.codigo_produto = "2040";
    drv.expect_modal("TF_MensagemExpedicaoNovo", [&](ui::Form& f) {
        EXPECT_TRUE(static_cast<TF_MensagemExpedicaoNovo&>(f).PanelMsgTroca->visible());
        drv.press(f, ui::keys::enter);
    });
    const Passo p = e.Validacao.ValidaProdutoItem(e.Leitura.Atual());
    EXPECT_TRUE(drv.verify());
    ASSERT_EQ(p.fim, Passo::Fim::Recusado);
    ASSERT_TRUE(p.recusa.has_value());
    // The operator has already answered the question, so the refusal carries no text for the
    // course to show, yet still ends the read.
    EXPECT_EQ(p.recusa->texto, "");
    EXPECT_FALSE(p.recusa->desliga_arquivo);
    EXPECT_TRUE(p.recusa->finaliza);
}

}  // namespace
}  // namespace korva::shipping
