// The product edit and the carcass edit: the tendal product a scale station weighs, its limits
// and "Imprimir Etiqueta", and the carcass labels the carcass edit refuses before the route;
// on a fresh demo database through the module's session.
#include <gtest/gtest.h>

#include <vector>

#include <algorithm>

#include <string>

#include "frame/lookups.h"
#include "frame/search/pesquisa_global2.h"
#include "platform/ui/test_driver.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

// A load of company 1 with one order of ten boxes of product 1010; one box in stock.
constexpr const char* kCarga = R"(
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio)
    VALUES (7101, 1, 'A');
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado,
                                  ordem_carregamento)
    VALUES (9201, 7101, '48001', 100, 1, 'A', 0, 1, 1);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, expedido)
    VALUES (92011, 9201, 9001, 10, 0);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade,
                                        expedido, cancelado)
    VALUES (601, '10000001', 1, 9001, 1, 1, 20.5, 0.8, '2026-01-15', '2026-03-15', 0, 0);
    INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao, origem)
    VALUES (71, 'Tendal', 'T'), (72, 'Miúdos', 'M');
    UPDATE korva_ven.parametros SET ativa_controle_log_etiqueta = 1;)";

// Each test gets the order of kCarga already open at the station. The helpers write a value into
// an edit and then call its exit handler themselves, so a test drives the same reading code as an
// operator leaving the edit, without moving any focus.
class EntradaProdutoTest : public testing::EstacaoTest {
protected:
    EntradaProdutoTest() : EstacaoTest("korva_tpl_demo") {
        // The rows have to be in the database before the station is created and abre_carga opens
        // load 7101 with order 9201.
        db.exec(kCarga);
        cria().estado.ConfiguracaoAbertura().nomeTerminal = "DOCA1";
        abre_carga(7101, 9201);
    }
    // Takes 71 (origem 'T', Tendal) or 72 (origem 'M', Miúdos) from kCarga. Closing the query is
    // what makes the next exit load product 9001 with its new line.
    void linha(int id) {
        db.exec("UPDATE korva_ven.produto SET id_linha_produto = " + std::to_string(id) +
                " WHERE sequencial_produto = 9001");
        // The loaded product is not asked again while the code stays.
        estacao->Q_DetalhesProduto.close();
    }
    // Takes the code the operator types, such as 1010, not the product's key 9001 that the SQL
    // uses.
    void produto(double codigo) {
        estacao->NumEdit3->SetValue(codigo);
        estacao->Entrada.NumEdit3Exit(nullptr);
    }
    void carcaca(const std::string& codigo) {
        estacao->Edit_Carcaca->set_text(codigo);
        estacao->Entrada.Edit_CarcacaExit();
    }
    // The text goes straight after FROM, so a caller may add a WHERE to the table name, as the
    // traceability test does for one box.
    int contagem(const std::string& tabela) {
        return std::stoi(db.scalar("SELECT count(*) FROM " + tabela));
    }
};

// Runs the same code three times: refused on a line that is not tendal, set up on a tendal line,
// then left alone on a repeat.
TEST_F(EntradaProdutoTest, AScaleStationWeighsOnlyATendalProductAndSetsItUpOnce) {
    auto& e = *estacao;
    e.rbEmbarqueBalanca->set_checked(true);
    linha(72);
    espera_mensagem("Este Produto não pertence à uma Linha de Produto \"Tendal\"!", 26);
    produto(1010);
    EXPECT_TRUE(drv.verify());
    // The refusal has to put the edit back to 0. If 1010 stayed there, typing it again could pass
    // for an unchanged code.
    EXPECT_EQ(e.NumEdit3->GetValue(), 0) << "the same code is taken again next time";

    linha(71);
    produto(1010);
    EXPECT_EQ(e.Label18->caption(), e.Q_DetalhesProduto.field_by_name("DESCRICAO").as_string());
    EXPECT_GT(e.estado.peso_maximo, e.estado.peso_minimo);
    EXPECT_TRUE(e.cbImprimeEtqAut->visible());
    // The same product again keeps what was set for it.
    e.estado.peso_maximo = 1;
    // The limit of 1 is a marker put in by hand. A second setup would calculate the limits again
    // and overwrite it, so finding 1 afterwards shows that the repeat was skipped.
    produto(1010);
    EXPECT_EQ(e.estado.peso_maximo, 1);
}

// The checkbox has three outcomes, visible, enabled and ticked, and each row states all three for
// one mix of station mode, product flags and sales rule.
TEST_F(EntradaProdutoTest, ImprimirEtiquetaFollowsTheModeTheLabelAndTheSalesRule) {
    auto& e = *estacao;
    struct Caso {
        bool balanca;
        int sem_etiqueta;
        const char* regra;
        int emitir;
        bool visivel, habilitado, marcado;
    };
    // Off the scale the box is hidden. On the scale with sem_etiqueta 1, "N" locks it unticked
    // even with emitir 1, "U" ticks it and leaves it open to change even with emitir 0, and "P"
    // locks it with the tick taken from emitir. The "N" row with sem_etiqueta 0 stays enabled.
    const Caso casos[] = {
        {false, 0, "U", 0, false, false, false}, {true, 0, "N", 0, true, true, false},
        {true, 1, "N", 1, true, false, false},   {true, 1, "U", 0, true, true, true},
        {true, 1, "P", 1, true, false, true},    {true, 1, "P", 0, true, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.regra) + " " + std::to_string(c.sem_etiqueta));
        db.exec("UPDATE korva_ven.produto SET produto_sem_etiqueta = " +
                std::to_string(c.sem_etiqueta) + ", emitir_etiqueta = " + std::to_string(c.emitir) +
                " WHERE sequencial_produto = 9001");
        db.exec(std::string("UPDATE korva_ven.parametros SET imprime_etq_cliente_expedicao = '") +
                c.regra + "'");
        // The updates above reach only the tables. Both queries are opened again so that the
        // station sees this row's rule and product flags.
        e.Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
        e.Q_DetalhesProduto.reopen({{"CODIGO_PRODUTO", std::string("1010")}});
        e.rbEmbarqueBalanca->set_checked(c.balanca);
        // Visible and unticked is the known start: the first row must then hide the box, and a
        // tick must come from the call. The enabled state is not reset here, and rows two to five
        // each expect the opposite of the row before.
        e.cbImprimeEtqAut->set_visible(true);
        e.cbImprimeEtqAut->set_checked(false);
        e.Entrada.ConfiguraImpressaoEtiqueta("1010");
        EXPECT_EQ(e.cbImprimeEtqAut->visible(), c.visivel);
        EXPECT_EQ(e.cbImprimeEtqAut->enabled(), c.habilitado);
        EXPECT_EQ(e.cbImprimeEtqAut->checked(), c.marcado);
    }
}

// Two labels are refused in shipping mode with one message, the second being shorter than the
// first. The third, refused in reversal mode, has a message of its own.
TEST_F(EntradaProdutoTest, TheCarcassEditRefusesBadCarcassLabelsWritingOnlyTheLog) {
    auto& e = *estacao;
    struct Caso {
        bool estorno;
        const char* codigo;
        const char* mensagem;
        int tamanho;
    };
    const Caso casos[] = {
        {false, "R0000001234561C3", "Código de barra inválido !", 28},
        {false, "R000000123", "Código de barra inválido !", 28},
        {true, "R0000001234561A3",
         "Para efetuar o Estorno é necessário informar o codigo de barras da etiqueta impressa "
         "na expedição !",
         12},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        e.estado.Estorno = c.estorno;
        // Each refused read adds a log row and the rows pile up over the loop, so the counts are
        // taken afresh for each case and compared as a difference.
        const int logs = contagem("korva.log_leitura_etiqueta");
        const int linhas = contagem("korva_ven.item_pedido_lote");
        espera_mensagem(c.mensagem, c.tamanho);
        carcaca(c.codigo);
        EXPECT_TRUE(drv.verify());
        // The edit and the station's CodBarra must both be empty, or the refused code would still
        // be there at the next exit.
        EXPECT_EQ(e.Edit_Carcaca->text(), "");
        EXPECT_EQ(e.estado.CodBarra, "");
        EXPECT_EQ(contagem("korva.log_leitura_etiqueta"), logs + 1);
        EXPECT_EQ(contagem("korva_ven.item_pedido_lote"), linhas);
    }
}

TEST_F(EntradaProdutoTest, ABoxReadIntoTheCarcassEditShipsOnATraceabilityStation) {
    auto& e = *estacao;
    // The box's label: its product's layout, active and without fields, and the line's
    // factory code.
    db.exec(
        "INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, novo_layout, ativo) "
        "VALUES (6490, 'Caixa', 0, 1);"
        "UPDATE korva_mat.material SET id_layout_exp = 6490 WHERE codigo_material = 9001");
    // Reopened after the updates, because an open query keeps the rows it has already fetched. The
    // sales parameters below are reopened for the same reason.
    e.Q_LinhaProducao.reopen();
    db.exec("UPDATE korva_ven.parametros SET utiliza_etiqueta_rast = 1");
    e.Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
    e.rbEmbarqueBalanca->set_checked(true);
    const int linhas = contagem("korva_ven.item_pedido_lote");
    // The whole printed label goes into the carcass edit, not the bare box number, yet the record
    // is stored under 10000001.
    carcaca(testing::etiqueta_caixa("10000001", "002050"));
    EXPECT_EQ(contagem("korva_ven.item_pedido_lote WHERE numero_caixa = '10000001'"), 1);
    EXPECT_EQ(e.Edit_Carcaca->text(), "");
    // Leaving the edit again reads nothing twice.
    e.Entrada.Edit_CarcacaExit();
    // The count covers the whole table, so two exits adding one row between them proves that the
    // emptied edit shipped nothing further.
    EXPECT_EQ(contagem("korva_ven.item_pedido_lote"), linhas + 1);
}

// Of the three lots added, only 620 fits on both counts: 621 has origem 'D' and 622 belongs to
// company 2.
TEST_F(EntradaProdutoTest, TheLookupsOfferTheTendalsLotsAndProductsAndRunTheEditsExit) {
    auto& e = *estacao;
    db.exec(R"(
        INSERT INTO korva_pcp.parametro_lote (id_parametro_lote, codigo_empresa, numero_lote,
                                              descricao, origem, operacao)
        VALUES (6201, 1, 620, 'Tendal manhã', 'T', 'PR'), (6202, 1, 621, 'Desossa', 'D', 'PR'),
               (6203, 2, 622, 'Outra empresa', 'T', 'PR');)");
    // Besides making 1010 a tendal product, this closes Q_DetalhesProduto, which the last checks
    // of the test depend on.
    linha(71);
    // The lookup offers `escolhido` and none of `fora` (the demo may offer more of its own);
    // the operator takes `escolhido`.
    auto escolhe = [&](const std::string& escolhido, std::vector<std::string> fora) {
        // The handler is registered before the button is clicked and runs later, when the form
        // opens. By then escolhe has returned and its arguments are gone, so escolhido and fora
        // are captured by value.
        drv.expect_modal("TF_PesquisaGlobal2", [&, escolhido, fora](ui::Form& f) {
            auto& p = static_cast<frame::TF_PesquisaGlobal2&>(f);
            std::vector<std::string> vistos;
            for (p.Query.first(); !p.Query.eof(); p.Query.next())
                vistos.push_back(p.Query.field(0).as_string());
            EXPECT_NE(std::find(vistos.begin(), vistos.end(), escolhido), vistos.end());
            for (const std::string& x : fora)
                EXPECT_EQ(std::find(vistos.begin(), vistos.end(), x), vistos.end()) << x;
            // The first walk left the query at its end. This one stops on the wanted row, since OK
            // hands over the row the query stands on; the step forward is in the body because the
            // loop header has none.
            for (p.Query.first(); !p.Query.eof() && p.Query.field(0).as_string() != escolhido;)
                p.Query.next();
            drv.click(*p.B_OK);
        });
    };
    // Not the boning lot, nor another company's.
    escolhe("620", {"621", "622"});
    e.Entrada.SpeedButton2Click();
    EXPECT_TRUE(drv.verify());
    EXPECT_EQ(e.NumEdit1->GetValue(), 620);
    // Only products of a tendal line: not the demo's contrafilé.
    escolhe("1010", {"2040"});
    e.Entrada.SpeedButton3Click();
    EXPECT_TRUE(drv.verify());
    EXPECT_EQ(e.NumEdit3->GetValue(), 1010);
    // The query was closed by linha(71), so finding it open means the lookup did more than fill in
    // the number: it also ran the exit that loads the product.
    ASSERT_TRUE(e.Q_DetalhesProduto.active()) << "the product's exit ran";
    EXPECT_EQ(e.Q_DetalhesProduto.field_by_name("CODIGO_PRODUTO").as_string(), "1010");
}

// The first row meets all three conditions: solicita_data_abate 1, tipo_expedicao 'B' and
// classification 'CCO'. Each later row breaks just one of them, so a condition that was ignored
// would show up in its own row.
TEST_F(EntradaProdutoTest, F2TogglesTheProductionDateOfACarcassProductOnABoningLoad) {
    auto& e = *estacao;
    struct Caso {
        int solicita;
        const char* tipo_expedicao;
        const char* classificacao;
        bool alterna;
    };
    const Caso casos[] = {
        {1, "B", "CCO", true},
        {0, "B", "CCO", false},
        {1, "L", "CCO", false},
        {1, "B", "CAI", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo_expedicao) + c.classificacao + std::to_string(c.solicita));
        db.exec("UPDATE korva_ven.parametros SET solicita_data_abate = " +
                std::to_string(c.solicita) + ", tipo_expedicao = '" + c.tipo_expedicao + "'");
        db.exec(std::string("UPDATE korva_ven.produto SET tipo_classificacao = '") +
                c.classificacao + "' WHERE sequencial_produto = 9001");
        // The list holds parameters of its own, so it is opened again as well as the station's
        // query; otherwise the previous row's values would still apply.
        abre_lista(true);
        e.Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
        e.NumEdit3->SetValue(1010);
        // Closed so that the classification just stored is read, not the one left by the previous
        // row.
        e.Q_DetalhesProduto.close();
        // The edit starts disabled with a date in 2001, so an enabled edit showing the server's
        // date can only come from the key press.
        e.AdrockDateTimeEdit1->set_enabled(false);
        e.AdrockDateTimeEdit1->set_date(core::DateTime::from_date(2001, 1, 1));
        int f2 = ui::keys::f2;
        e.Rota.FormKeyDown(f2, 0);
        EXPECT_EQ(e.AdrockDateTimeEdit1->enabled(), c.alterna);
        // Where F2 has no effect there is no date to check and nothing to switch back.
        if (!c.alterna) continue;
        // Only the day is compared, as the time of day moves on between the key press and this
        // line.
        EXPECT_EQ(e.AdrockDateTimeEdit1->date().date(), frame::DataHoraServidor(session).date());
        e.Rota.FormKeyDown(f2, 0);
        EXPECT_FALSE(e.AdrockDateTimeEdit1->enabled()) << "and back";
    }
}

}  // namespace
}  // namespace korva::shipping
