// The manual-entry form: the label text it composes from what was typed, a typed box that
// ships through the station, the stored lot handed over in reversal, and the box numbers it
// draws; on a fresh demo database through the module's session.
#include <gtest/gtest.h>

#include <string>

#include "frame/search/pesquisa_global2.h"
#include "platform/core/errors.h"
#include "platform/ui/headless.h"
#include "shipping/station/dialogs/entrada_manual_dialogo.h"
#include "shipping/station/dialogs/etiqueta_manual.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

TEST(EtiquetaManual, TheTextIsComposedAsTheLayoutsOfFortyAndEighteenCharactersReadIt) {
    const core::DateTime data = core::DateTime::from_date(2024, 3, 5);
    struct Caso {
        EtiquetaManual etiqueta;
        const char* texto;
    };
    const Caso casos[] = {
        {{"123", "", 45, 12.125, data, true},
         "00000000123"
         "00000000"
         "0045"
         "0"
         "0012125"
         "3"
         "240305"
         "00"},
        {{"123", "7891234567895", 45, 12.125, data, true},
         "00000000123"
         "7891234567895"
         "0012125"
         "3"
         "240305"
         "00"},
        {{"123", "", 45, 12.125, data, false},
         "00000123"
         "1212"
         "0"
         "00045"},
        {{"123", "", 45, 12.375, data, false},
         "00000123"
         "1238"
         "0"
         "00045"},
        {{"R0000001234561A3", "", 45, 1, data, false},
         "R0000001234561A3"
         "0100"
         "0"
         "00045"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(TextoEtiquetaManual(c.etiqueta), c.texto);
    }
    EXPECT_EQ(TextoEtiquetaManual(casos[0].etiqueta).size(), 40u);
    EXPECT_EQ(TextoEtiquetaManual(casos[2].etiqueta).size(), 18u);
}

// Two boxes of product 1010 in stock for one order; labels of 18 characters read as the form
// composes them.
constexpr const char* kCarga = R"(
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio)
    VALUES (7201, 1, 'A');
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado,
                                  ordem_carregamento)
    VALUES (9301, 7201, '49001', 100, 1, 'A', 0, 1, 1);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, expedido)
    VALUES (93011, 9301, 9001, 10, 0);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade,
                                        expedido, cancelado)
    VALUES (701, '10000001', 1, 9001, 1, 1, 20.5, 0.8, '2026-01-15', '2026-03-15', 0, 0),
           (702, '10000002', 1, 9001, 1, 1, 19.25, 0.8, '2026-01-15', '2026-03-15', 0, 0);
    INSERT INTO korva_pcp.parametro_codigo_barras VALUES (18, 'Expedição manual', 18);
    INSERT INTO korva_pcp.item_parametro_codigo_barras VALUES
        (181, 18, 'NUMERO_CAIXA', 1, 8), (182, 18, 'PESO_LIQUIDO', 9, 4),
        (183, 18, 'CODIGO_PRODUTO', 14, 5);
    UPDATE korva_rh.funcionario SET codbar_manual_expedicao = 1;)";

class EntradaManualTest : public testing::EstacaoTest {
protected:
    EntradaManualTest() : EstacaoTest("korva_tpl_demo") {
        db.exec(kCarga);
        cria().estado.ConfiguracaoAbertura().nomeTerminal = "DOCA1";
        abre_carga(7201, 9301);
    }
    // The form opened from the station's button, driven by script.
    void no_formulario(const std::function<void(TF_ExpedicaoNovoManual&)>& script) {
        drv.expect_modal("TF_ExpedicaoNovoManual", [&](ui::Form& f) {
            script(static_cast<TF_ExpedicaoNovoManual&>(f));
            f.set_modal_result(ui::ModalResult::Cancel);
        });
        estacao->CodigoBarras.B_ManualClick();
        EXPECT_TRUE(drv.verify());
    }
    // A handler that ends in the form's silent abort, as the application takes it.
    static void ate_abortar(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const core::SilentAbort&) {
        }
    }
    int linhas(const std::string& where) {
        return std::stoi(db.scalar(
            "SELECT count(*) FROM korva_ven.item_pedido_lote WHERE sequencial_item_pedido = "
            "93011 AND " +
            where));
    }
};

TEST_F(EntradaManualTest, ATypedBoxShipsAndInReversalTheStoredLotIsHandedOver) {
    db.exec("UPDATE korva.config_korva SET numero_caixa_expedicao_manual = 1");
    no_formulario([&](TF_ExpedicaoNovoManual& m) {
        EXPECT_EQ(m.CaixaManual, 1);
        m.edNumeroCaixa->set_text("10000001");
        m.edNumeroCaixaExit();
        EXPECT_EQ(m.edCodigoProduto->text(), "00001010");
        EXPECT_EQ(m.edPeso->GetValue(), 20.5L);
        m.B_OKClick();
        EXPECT_EQ(linhas("numero_caixa = '10000001'"), 1);
        EXPECT_EQ(m.edNumeroCaixa->text(), "") << "ready for the next entry";
        // A box that is not in stock is told before anything is handed over.
        m.edNumeroCaixa->set_text("10000077");
        espera_mensagem("Etiqueta não encontrada na produção!", 20);
        ate_abortar([&] { m.edNumeroCaixaExit(); });
    });

    // Reversal: the shipped box's lot, not the typed number, reaches the station; a lot that no
    // layout reads and no reversal takes is refused with the layout's message.
    db.exec(
        "UPDATE korva_ven.item_pedido_lote SET id_lote = '987654321' WHERE numero_caixa = "
        "'10000001'");
    estacao->estado.Estorno = true;
    no_formulario([&](TF_ExpedicaoNovoManual& m) {
        m.edNumeroCaixa->set_text("10000001");
        ate_abortar([&] { m.edNumeroCaixaExit(); });
        EXPECT_EQ(m.edCodigoProduto->text(), "00001010");
        espera_mensagem_contendo("Chave: 9", 19);
        m.B_OKClick();
    });
}

TEST_F(EntradaManualTest, WithoutTypedBoxesANumberBeyond32BitsDrawsANewOne) {
    auto sorteadas = [&] {
        return db.scalar(
            "SELECT CASE WHEN is_called THEN last_value ELSE 0 END "
            "FROM korva_pcp.sq_numero_caixa");
    };
    no_formulario([&](TF_ExpedicaoNovoManual& m) {
        EXPECT_EQ(m.CaixaManual, 0);
        EXPECT_EQ(m.edNumeroCaixa->text(), "00090000001") << "the form drew one when shown";
        m.edCodigoProduto->set_text("1010");
        m.edCodigoProdutoExit();
        m.edPeso->SetValue(2.05);
        // 32 bits hold it: the typed number stays.
        m.edNumeroCaixa->set_text("10000002");
        m.B_OKClick();
        EXPECT_EQ(linhas("numero_caixa = '10000002'"), 1);
        EXPECT_EQ(sorteadas(), "90000001");
        // Beyond them: a new number is drawn, which no stock has.
        m.edNumeroCaixa->set_text("99999999999");
        m.edPeso->SetValue(2.05);
        espera_mensagem_contendo("");
        m.B_OKClick();
        EXPECT_EQ(sorteadas(), "90000002");
    });
}

TEST_F(EntradaManualTest, F3SearchesTheOrdersShippedBoxesInEitherMode) {
    db.exec("UPDATE korva.config_korva SET numero_caixa_expedicao_manual = 1");
    no_formulario([&](TF_ExpedicaoNovoManual& m) {
        EXPECT_FALSE(m.btnCaixa->visible()) << "hidden in shipping mode";
        m.edNumeroCaixa->set_text("10000001");
        m.edNumeroCaixaExit();
        m.B_OKClick();
        ASSERT_EQ(linhas("numero_caixa = '10000001'"), 1);
        drv.expect_modal("TF_PesquisaGlobal2", [&](ui::Form& f) {
            auto& p = static_cast<frame::TF_PesquisaGlobal2&>(f);
            ASSERT_EQ(p.Query.record_count(), 1);
            EXPECT_EQ(p.Query.field(2).as_string(), "10000001");
            p.Query.first();
            drv.click(*p.B_OK);
        });
        // The box chosen is shipped already: the number's own check tells where.
        espera_mensagem("Esta etiqueta já foi expedida no Pedido: 9301, Romaneio: 7201!", 16);
        m.edNumeroCaixa->set_focus();
        ate_abortar([&] { drv.press(m, ui::keys::f3); });
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(m.edNumeroCaixa->text(), "10000001");
    });
}

TEST_F(EntradaManualTest, AnOutsideSuppliersProductShipsItsBoxOfTheWeightTyped) {
    db.exec(R"(
        UPDATE korva_ven.parametros SET expede_produto_terceiro = 1 WHERE codigo_empresa = 1;
        INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao, produto_terceiro)
        VALUES (62, 'Revenda', 1);)");
    struct Caso {
        bool linha_terceiro;
        double peso;
        const char* recusa;  // null: the box of that weight ships
    };
    const Caso casos[] = {
        {false, 20.5, "Produto informado não pertence a uma linha de Produtos de Terceiro!"},
        {true, 20.4, "Caixa do produto 1010 não encontrada! Tente informar outro peso."},
        {true, 19.25, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.peso);
        db.exec(std::string("UPDATE korva_ven.produto SET id_linha_produto = ") +
                (c.linha_terceiro ? "62" : "NULL") + " WHERE sequencial_produto = 9001");
        no_formulario([&](TF_ExpedicaoNovoManual& m) {
            ASSERT_TRUE(m.rgOrigemProduto->visible());
            m.rgOrigemProduto->set_item_index(1);
            m.rgOrigemProdutoClick();
            m.edCodigoProduto->set_text("1010");
            m.edCodigoProdutoExit();
            EXPECT_EQ(estacao->estado.vProdutoTerceiro, c.linha_terceiro ? 1 : 0);
            m.edPeso->SetValue(c.peso);
            if (c.recusa != nullptr) drv.expect_dialog(ui::ModalResult::Ok, c.recusa);
            ate_abortar([&] { m.B_OKClick(); });
            EXPECT_TRUE(drv.verify());
        });
        EXPECT_EQ(linhas("numero_caixa = '10000002'"), c.recusa == nullptr ? 1 : 0);
    }
}

TEST_F(EntradaManualTest, WithProductionStorageABoxShipsOnlyFromItsShelf) {
    db.exec(R"(
        UPDATE korva.config_korva SET numero_caixa_expedicao_manual = 1;
        UPDATE korva_pcp.parametros SET utiliza_estocagem_producao = 1 WHERE codigo_empresa = 1;
        INSERT INTO korva_pcp.prateleira (id_prateleira, codigo_empresa, corredor,
                                          sequencial_produto)
        VALUES (62, 1, 'A', 9001);
        INSERT INTO korva_pcp.item_prateleira (id_item_prateleira, id_prateleira, posicao,
                                               id_lote_entrada)
        VALUES (621, 62, '1', 701);)");
    no_formulario([&](TF_ExpedicaoNovoManual& m) {
        // Box 10000002 is on no shelf: refused, nothing is written but the drawn numbers.
        m.edNumeroCaixa->set_text("10000002");
        m.edNumeroCaixaExit();
        espera_mensagem("Número da Etiqueta Inválido !", 20);
        ate_abortar([&] { m.B_OKClick(); });
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(linhas("true"), 0);
        m.edNumeroCaixa->set_text("10000001");
        m.edNumeroCaixaExit();
        m.B_OKClick();
        EXPECT_EQ(linhas("numero_caixa = '10000001'"), 1);
    });
}

}  // namespace
}  // namespace korva::shipping
