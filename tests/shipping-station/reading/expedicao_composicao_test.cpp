// The composition step: a child read for another parent, the item closed by its first complete
// child or by all of them, a composition without children in the company, a child beyond its
// quantity in an imported list and a box above the maximum; on a fresh demo database.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/form.h"
#include "platform/ui/group_box.h"
#include "platform/ui/panel.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_formulario.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping-station/reading/passos_esperados.h"

namespace korva::shipping {
namespace {

// An order of company 1 with four barbecue kits (9013: picanha 9001, code 1010, and rump steak
// 9011, code 5011, half of each per kit, so two of each), by units; the children of gross
// weight 5 kg. The kit's four records stay above what a single complete child needs, so the
// refresh's own closing of a finished item does not hide the step's.
constexpr const char* kCarga = R"(
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio)
    VALUES (7001, 1, 'A');
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado)
    VALUES (9101, 7001, '47001', 100, 1, 'A', 0, 1);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, tipo_quantidade, expedido)
    VALUES (91015, 9101, 9013, 4, 'U', 0);
    UPDATE korva_ven.composicao SET quantidade = 0.5 WHERE sequencial_produto = 9013;
    INSERT INTO korva_mat.almoxarifado (codigo_almoxarifado, descricao, codigo_empresa)
    VALUES (20, 'Câmara da filial', 2);
    UPDATE korva_ven.linha_produto SET habilita_peps = 0 WHERE id_linha_produto = 21;
    UPDATE korva_ven.produto SET peso_bruto = 5 WHERE sequencial_produto IN (9001, 9011, 9013);
    UPDATE korva_ven.parametros SET peso_maximo_expedicao = 400, peso_limite_expedicao = 500,
                                    peso_minimo_expedicao = 0, exibe_opcao_nao_aceita_encerra = 1
     WHERE codigo_empresa = 1;)";

// Each case rebuilds the kit with prepara, puts a box in stock with caixa and reads it. The
// outcome is then judged from the database by fechado and logs, not from the station's open
// datasets.
class ExpedicaoComposicaoTest : public testing::EstacaoTest {
protected:
    // The load is inserted before the station opens it, and Q_Parametro_Venda is reopened last, so
    // the station holds the weight limits that kCarga has just written for company 1.
    ExpedicaoComposicaoTest() : EstacaoTest("korva_tpl_demo") {
        db.exec(kCarga);
        cria().estado.ConfiguracaoAbertura().nomeTerminal = "DOCA1";
        abre_carga(7001, 9101);
        estacao->Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
    }
    // The records already in the kit: that many of each child; the station on the kit.
    void prepara(int picanhas, int alcatras) {
        // Wipes the records and the log and reopens the kit, so no case inherits another's boxes
        // or closing. Changes a case makes to composicao are not undone here. A count of 0 inserts
        // nothing, as generate_series(1, 0) yields no rows; prepara(2, 3) leaves five records of 4
        // kg each.
        db.exec(
            "DELETE FROM korva_ven.item_pedido_lote; DELETE FROM korva_ven.item_pedido_log;"
            "UPDATE korva_ven.item_pedido SET expedido = 0;"
            "INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, "
            "sequencial_item_pedido, sequencial_produto, peso) "
            "SELECT nextval('korva_ven.sq_item_pedido_lote'), 91015, 9001, 4 "
            "FROM generate_series(1, " +
            std::to_string(picanhas) +
            ");"
            "INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, "
            "sequencial_item_pedido, sequencial_produto, peso) "
            "SELECT nextval('korva_ven.sq_item_pedido_lote'), 91015, 9011, 4 "
            "FROM generate_series(1, " +
            std::to_string(alcatras) + ");");
        // The rows were changed behind the datasets by plain SQL, so the items are read again
        // before the station is placed on the kit, and the composition is then reopened for that
        // item and company 1.
        estacao->Q_Itens.close();
        estacao->Q_Itens.open();
        no_item(91015);
        estacao->Q_Composicao.reopen(
            {{"SEQUENCIAL_ITEM_PEDIDO", 91015.0}, {"CODIGO_EMPRESA", 1.0}});
        estacao->GB_Composicao->set_visible(true);
    }
    // A box in stock of the product with that weight.
    void caixa(const std::string& numero, double peso, int produto) {
        // The stock id is the number without its first four characters: 10000011 gives 0011, which
        // SQL reads as 11. Boxes stay in stock between the cases of a test, so each case needs a
        // number of its own, and one of at least four characters, or substr throws.
        db.exec(
            "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
            "codigo_empresa, sequencial_produto, codigo_almoxarifado, quantidade, "
            "peso_liquido, tara_total, data_producao) VALUES (" +
            numero.substr(4) + ", '" + numero + "', 1, " + std::to_string(produto) + ", 1, 1, " +
            std::to_string(peso) + ", 0.8, current_date - 10)");
    }
    bool fechado() {
        return db.scalar(
                   "SELECT expedido FROM korva_ven.item_pedido WHERE "
                   "sequencial_item_pedido = 91015") == "1";
    }
    // Joins the entries in the order they were written, each as description, bar and liberacao.
    // string_agg gives NULL when there are no rows, which COALESCE turns into the empty string the
    // cases compare with.
    std::string logs() {
        return db.scalar(
            "SELECT COALESCE(string_agg(descricao || '|' || liberacao, ';' ORDER BY "
            "id_item_pedido_log), '') FROM korva_ven.item_pedido_log");
    }
};

// The order of the cases matters, because what their SQL does to composicao lasts until the end of
// the test. ROMANEIO_COMPOSICAO stays 1 from the second case on, so the third closes because both
// children are complete and not because the first one is.
TEST_F(ExpedicaoComposicaoTest, TheChildsShareClosesTheKitOrTheReadIsRefused) {
    // Four kits at 0.5 each need two of each child. With 2 and 0 recorded, a box of 9011 makes it
    // 2 and 1: the picanha alone is complete, which closes the kit in the first case and leaves it
    // open in the second. With 2 and 2 recorded one more box still ships; with 3 of 9011 recorded
    // the next is refused.
    struct Caso {
        const char* nome;
        const char* antes;  // SQL run first
        int picanhas, alcatras;
        int produto;         // of the box read
        const char* recusa;  // the message shown ("" none)
        bool expede, fecha;
    } casos[] = {
        {"the first child complete closes with ROMANEIO_COMPOSICAO 0", "", 2, 0, 9011, "", true,
         true},
        {"otherwise a child left keeps it open",
         "UPDATE korva_ven.composicao SET romaneio_composicao = 1 WHERE sequencial_produto = 9013",
         2, 0, 9011, "", true, false},
        {"every child complete closes", "", 2, 2, 9011, "", true, true},
        {"a child beyond its quantity", "", 2, 3, 9011,
         "A quantidade total desta composiçao de produto já foi atingida !", false, false},
        {"a child of the kit only in another company's warehouse",
         "UPDATE korva_ven.composicao SET codigo_almoxarifado = 20 WHERE sequencial_produto = "
         "9013 AND sequencial_produto_filho = 9011",
         0, 0, 9011,
         "O produto 5011 não está cadastrado como composição do produto 5013 em almoxarifados "
         "da empresa 1 !",
         false, false},
        {"the kit itself is no child of its own", "", 0, 0, 9013,
         "Este produto não é uma composição do produto selecionado !", false, false},
        {"no children in the company: the first box closes",
         "UPDATE korva_ven.composicao SET codigo_almoxarifado = 20 WHERE sequencial_produto = "
         "9013; INSERT INTO korva_ven.grupo_produto (sequencial_produto, produto_substituido) "
         "VALUES (9001, 9013)",
         0, 0, 9013, "", true, true},
    };
    int n = 11;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Runs before prepara, so the changed composition is already in the database when prepara
        // reopens Q_Composicao.
        if (*c.antes) db.exec(c.antes);
        prepara(c.picanhas, c.alcatras);
        const std::string numero = "100000" + std::to_string(n++);
        caixa(numero, 6, c.produto);
        // The message has to be expected before the box is processed; verify then settles whether
        // the script was met.
        if (*c.recusa) espera_mensagem(c.recusa);
        processa_caixa(numero);
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(expedida(numero), c.expede);
        EXPECT_EQ(fechado(), c.fecha);
        // Closing through a complete child leaves no log entry, nor does a refusal. The closing
        // that the operator chooses in the weight dialog does write one.
        EXPECT_EQ(logs(), "");
    }
}

// Same counts as the refused case above, 2 and 3, but with the import flag set the sixth record is
// accepted, and the kit closes as its children are complete.
TEST_F(ExpedicaoComposicaoTest, AnImportedListShipsAChildBeyondItsQuantity) {
    prepara(2, 3);
    estacao->estado.ArquivoImportacao = true;
    caixa("10000031", 6, 9011);
    processa_caixa("10000031");
    EXPECT_TRUE(drv.verify());
    EXPECT_TRUE(expedida("10000031"));
    EXPECT_TRUE(fechado());
}

// A box of 28 kg against a product weight of 5 brings up the dialog. Its first button leaves
// everything as it was, the second closes the kit without shipping the box, and the third ships
// the box and leaves the kit open, since one of the two pieces needed completes no child. The log
// names the kit's code 5013, not the child's 5011.
TEST_F(ExpedicaoComposicaoTest, ABoxAboveTheMaximumShipsOnlyWhenTheOperatorAcceptsIt) {
    struct Caso {
        size_t botao;
        bool expede, fecha;
        const char* log;
    } casos[] = {
        {0, false, false, ""},
        {1, false, true, "(ENCERRAMENTO) - PRODUTO : 5013 - PEDIDO : 47001|0"},
        {2, true, false,
         "(PESO FORA DA FAIXA) - PRODUTO : 5013 - PEDIDO : 47001 - PESO_MEDIO : 5 - PESO : 28|0"},
    };
    int n = 41;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.botao);
        prepara(0, 0);
        const std::string numero = "100000" + std::to_string(n++);
        caixa(numero, 28, 9011);
        drv.expect_modal("TF_MensagemExpedicaoNovo", [this, &c](ui::Form& f) {
            auto& m = static_cast<TF_MensagemExpedicaoNovo&>(f);
            ASSERT_TRUE(m.PanelOpcaoPeso->visible());
            size_t i = 0;
            // The index counts visible buttons only: i++ comes last in the condition, so hidden
            // buttons and other controls do not advance it. With botao 2 the third visible button
            // is clicked. The form is closed directly only if there is no button at that position.
            for (ui::Control* b : m.PanelOpcaoPeso->controls())
                if (b->class_name() == "TButton" && b->visible() && i++ == c.botao) {
                    drv.click(*static_cast<ui::Button*>(b));
                    return;
                }
            drv.close(f);
        });
        processa_caixa(numero);
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(expedida(numero), c.expede);
        EXPECT_EQ(fechado(), c.fecha);
        EXPECT_EQ(logs(), c.log);
    }
}

// The step answers each way a child's box ends and tells nothing. Each box is first read as
// an imported one above the maximum, which the step refuses unasked: the read stands as the
// course leaves it for the step, the product read put back in place of the kit the step made
// it.
TEST_F(ExpedicaoComposicaoTest, TheStepAnswersEachWayAChildsBoxEnds) {
    using testing::recusada;
    // Builds the script for one dialog answer. The button is captured by value at both levels,
    // because the script runs long after this call has returned and the dialog handler later
    // still; a reference would dangle.
    auto opcao = [this](size_t botao) {
        return [this, botao] {
            drv.expect_modal("TF_MensagemExpedicaoNovo", [this, botao](ui::Form& f) {
                auto& m = static_cast<TF_MensagemExpedicaoNovo&>(f);
                ASSERT_TRUE(m.PanelOpcaoPeso->visible());
                size_t i = 0;
                for (ui::Control* b : m.PanelOpcaoPeso->controls())
                    if (b->class_name() == "TButton" && b->visible() && i++ == botao) {
                        drv.click(*static_cast<ui::Button*>(b));
                        return;
                    }
                drv.close(f);
            });
        };
    };
    struct Caso {
        const char* nome;
        const char* depois;  // SQL run once the kit's records are in
        int picanhas, alcatras;
        int produto;         // of the box read
        const char* codigo;  // its code
        bool importa;
        double peso;
        std::function<void()> roteiro;
        Passo esperado;
        // Checked apart from the answer, since a decided step need not have written: closing from
        // the dialog answers Decidido(false) with no box recorded, while shipping answers
        // Decidido(true) with the box written.
        bool gravado;  // the writer wrote the box
    } casos[] = {
        {"the first child complete closes the kit", "", 2, 0, 9011, "5011", false, 6, [] {},
         Passo::DecididoSemFinalizar(), true},
        {"a child beyond its quantity", "", 2, 3, 9011, "5011", false, 6, [] {},
         recusada("A quantidade total desta composiçao de produto já foi atingida !", 18), false},
        {"an imported child beyond its quantity", "", 2, 3, 9011, "5011", true, 6, [] {},
         Passo::DecididoSemFinalizar(), true},
        {"the kit itself is no child of its own", "", 0, 0, 9013, "5013", false, 6, [] {},
         recusada("Este produto não é uma composição do produto selecionado !", 18), false},
        {"above the maximum, refuse", "", 0, 0, 9011, "5011", false, 28, opcao(0),
         testing::calada(), false},
        {"above the maximum, close", "", 0, 0, 9011, "5011", false, 28, opcao(1),
         Passo::Decidido(false), false},
        {"above the maximum, ship", "", 0, 0, 9011, "5011", false, 28, opcao(2),
         Passo::Decidido(true), true},
        {"imported above the maximum", "", 0, 0, 9011, "5011", true, 28, [] {},
         Passo::Recusado(testing::recusa("Peso menor que o mínimo ou maior que o máximo "
                                         "permitido! ",
                                         Recusa::Forma::Anotada, false, true)),
         false},
        {"above the maximum, the kit complete",
         "UPDATE korva_ven.item_pedido SET expedido = 1 WHERE sequencial_item_pedido = 91015", 0, 0,
         9011, "5011", false, 28, [] {},
         recusada("A quantidade total desse produto já foi atingida !", 20), false},
        {"a child of the kit only in another company's warehouse",
         "UPDATE korva_ven.composicao SET codigo_almoxarifado = 20 WHERE sequencial_produto = "
         "9013 AND sequencial_produto_filho = 9011",
         0, 0, 9011, "5011", false, 6, [] {},
         recusada("O produto 5011 não está cadastrado como composição do produto 5013 em "
                  "almoxarifados da empresa 1 !",
                  19, true),
         false},
    };
    TF_ExpedicaoNovoDetalhe& e = *estacao;
    int n = 61;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        prepara(c.picanhas, c.alcatras);
        // Runs after prepara, unlike the SQL of the first test, because prepara sets the item's
        // expedido back to 0 and would undo the case that marks the kit complete.
        if (*c.depois) db.exec(c.depois);
        const std::string numero = "100000" + std::to_string(n++);
        // Stock holds 28 kg in each case so that the first read is stopped by the maximum. The
        // weight under test, 6 or 28, goes in later through entrada, together with the case's own
        // import flag.
        caixa(numero, 28, c.produto);
        e.estado.ArquivoImportacao = true;
        processa_caixa(numero);
        ASSERT_TRUE(drv.verify());
        ContextoLeitura& l = e.Leitura.Contexto;
        ASSERT_EQ(l.codigo_produto_etiqueta, c.codigo);
        l.codigo_produto = l.codigo_produto_etiqueta;
        testing::entrada(e, c.importa, numero, c.peso);
        // The dialog is expected only now, after the first read has been verified, so that read
        // cannot use it up and the second verify speaks for the step alone.
        c.roteiro();
        const Passo p = e.ItensCompostos.ExpedeComposicao(e.Leitura.Atual());
        EXPECT_TRUE(drv.verify());
        testing::confere(p, c.esperado);
        // l refers to the station's own context, so it shows what the step left there.
        EXPECT_EQ(l.registro_gravado, c.gravado);
        testing::encerra(e);
    }
}

}  // namespace
}  // namespace korva::shipping
