// What a weighing did, as the dock sees it: the hook marker ends with its weighing, the weights
// taken by hand are the ones recorded, a box the core failed to ship prints nothing and is not
// "Peso Confirmado!", a several-labels weighing that shipped leaves no read in progress, and a
// hook is reversed whole or not at all. Everything through the operator's reader, scale, keys
// and clicks at the demo's dock.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/field.h"
#include "platform/ui/test_driver.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping-station/operador.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

using testing::ConfiguracaoEmpresa;

// Load 6801's order also takes the hook product 6503 (the demo's hook 6501 of four boxes) and
// the weighed labelled product 6401, both of the tendal line and boxes of about 12 kg; box
// 66000001 of product 6503 is in stock on its own, 12.5 kg with its tare of 0.8.
constexpr const char* kDados = R"(
    UPDATE korva_ven.romaneio SET expedido = 1 WHERE sequencial_romaneio = 6801;
    UPDATE korva_ven.produto SET id_linha_produto = 6801, peso_bruto = 12, id_embalagem = 1,
                                 embalagem_individual = 0.020, embalagem_coletiva = 0.050
     WHERE sequencial_produto IN (6401, 6503);
    SELECT setval('korva_pcp.sq_numero_caixa', 68000000);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, tipo_quantidade, expedido)
    VALUES (680112, 68011, 6503, 1000, 'P', 0), (680113, 68011, 6401, 1000, 'P', 0);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade,
                                        expedido, cancelado)
    VALUES (66001, '66000001', 1, 6503, 1, 1, 12.5, 0.8, current_date - 1, current_date + 40,
            0, 0);)";

// Product 6501 takes several labels for one weighing: its item on the order and two of its
// boxes in stock, with the demo box's packaging.
constexpr const char* kVariasEtiquetas = R"(
    UPDATE korva_ven.produto SET id_embalagem = 1, embalagem_individual = 0.020,
                                 embalagem_coletiva = 0.050, dias_validade = 30,
                                 id_linha_produto = 6801, peso_bruto = 12
     WHERE sequencial_produto = 6501;
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, tipo_quantidade, expedido)
    VALUES (680114, 68011, 6501, 1000, 'P', 0);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade,
                                        expedido, cancelado)
    SELECT 66010 + n, '660000' || (10 + n), 1, 6501, 1, 1, 10, 0.8, current_date - 1,
           current_date + 40, 0, 0
      FROM generate_series(1, 2) n;)";

const std::string kCaixaAvulsa = testing::etiqueta_caixa("66000001", "012500");

class DesfechoPesagemTest : public testing::VarreduraFixture {
protected:
    void prepara(const ConfiguracaoEmpresa& c) {
        configura(c);
        db.exec(kDados);
        na_lista(6801, true);
    }
    // The box on its own read in reader mode: its row and its stock entry's tare.
    void le_caixa_avulsa() {
        op.clica("rbEmbarqueLeitor");
        op.le(kCaixaAvulsa);
    }
    std::string caixa_avulsa() {
        return registros_caixas("66000001") + " tara " +
               sql("SELECT tara_total::numeric(12,3) FROM korva_pcp.lote_entrada WHERE "
                   "numero_caixa = '66000001'");
    }
    // The shipping rows of the hook's boxes and of the box on its own.
    std::string linhas_gancheira() {
        return sql(
            "SELECT count(*) FROM korva_ven.item_pedido_lote WHERE numero_caixa LIKE '650000%' OR "
            "numero_caixa = '66000001'");
    }
};

const std::string kShipped = "66000001 680112 12.500 tara 0.800";

// A hook weighing refused at its tare factor: the next box read ships at its stock weight and
// keeps its tare.
TEST_F(DesfechoPesagemTest, AfterARefusedHookWeighingTheNextBoxShipsAtItsStockWeight) {
    ConfiguracaoEmpresa c;
    c.rastreabilidade = true;
    c.pesagem_automatica = false;
    prepara(c);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.clica("rbEmbarqueBalanca");
        op.clica_celula("DBGrid1", 1, 0);
        op.le("G6501");
        op.digita_em("nedtFatorPesagem", "2");
        op.tab();
        op.responde_mensagem();
        ASSERT_TRUE(op.pesa(21.3));
        EXPECT_NE(op.ultima_mensagem().texto.find("com fatores maiores do que 1"),
                  std::string::npos)
            << op.ultima_mensagem().texto;
        EXPECT_EQ(registros_caixas("650000%"), "");
        le_caixa_avulsa();
        EXPECT_EQ(caixa_avulsa(), kShipped);
    });
}

// Stabilisation by hand: the operator confirms what the display shows, and the new box of a
// product without label is recorded with that net, in its stock entry and its shipping row.
// (A station weighs at stock version 1 only: at 2 it is a reader's.)
TEST_F(DesfechoPesagemTest, ByHandTheNewBoxOfAProductWithoutLabelRecordsTheNetShown) {
    ConfiguracaoEmpresa c;
    c.estabilizacao_manual = true;
    c.pesagem_automatica = false;
    prepara(c);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.clica("rbEmbarqueBalanca");
        op.clica_celula("DBGrid1", 1, 0);
        // Pressed while the empty scale shows 0 (by hand "Confirma" is lit then too), then once
        // the display shows the box.
        op.pesa_vazia();
        EXPECT_TRUE(op.habilitado("B_Confirma"));
        op.responde_mensagem();
        op.clica("B_Confirma");
        ASSERT_TRUE(op.ociosa());
        EXPECT_EQ(op.ultima_mensagem().texto, "Informe o Peso da Balança !");
        ASSERT_TRUE(op.pesa(20.0));
        EXPECT_EQ(op.legenda("Label22"), "20,000");
        EXPECT_EQ(op.legenda("Label24"), "19,080");
        EXPECT_EQ(novas(6801), "68000001 19.080 19.080");
    });
}

// The box-label core fails inside a weighed box (its item's criteria cannot be read): the
// failure is told, nothing is printed or left in stock, and the weight is not confirmed.
TEST_F(DesfechoPesagemTest, ACoreThatFailsInsideAWeighedBoxPrintsNothingAndConfirmsNothing) {
    ConfiguracaoEmpresa c;
    c.pesagem_automatica = true;
    prepara(c);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        op.clica("rbEmbarqueBalanca");
        op.clica_celula("DBGrid1", linha_de(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO", 680113), 0);
        if (!e.cbImprimeEtqAut->checked()) op.clica("cbImprimeEtqAut");
        db.exec("ALTER TABLE korva_ven.criterio_expedicao RENAME TO criterio_expedicao_fora");
        op.responde_mensagem();
        op.pesa(10.0, true, [&] { return !op.mensagens.empty(); });
        op.ociosa();
        db.exec("ALTER TABLE korva_ven.criterio_expedicao_fora RENAME TO criterio_expedicao");
        EXPECT_EQ(op.mensagens.size(), 1u);
        EXPECT_EQ(novas(6401), "");
        EXPECT_EQ(op.impresso(), "");
        EXPECT_FALSE(op.visivel("LblPesoConfirmado"));
    });
}

// The weighed box's label meets the core's tell-then-abort (its line stores into another
// company's warehouse): told once, and the work is taken back as a failure, not kept as a
// refusal: no stock entry or record, nothing printed, the weight not confirmed. The next box
// read ships at its stock weight with its tare, committed. Confirmed by the station or by the
// operator's press.
class AbortoPesagemTest : public DesfechoPesagemTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AbortoPesagemTest, AWeighedBoxInAnotherCompanysWarehouseIsTakenBackAndTheNextShips) {
    ConfiguracaoEmpresa c;
    c.pesagem_automatica = GetParam();
    prepara(c);
    db.exec(R"(
        INSERT INTO korva_mat.almoxarifado (codigo_almoxarifado, descricao, codigo_empresa)
        VALUES (9, 'Outra', 2);
        INSERT INTO korva_mat.endereco_almoxarifado (id_endereco_almoxarifado,
                                                     codigo_almoxarifado, descricao)
        VALUES (99, 9, 'Rua 9');
        UPDATE korva_pcp.linha_producao SET id_endereco_almoxarifado = 99,
                                            codigo_almoxarifado_producao = 9;)");
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        op.clica("rbEmbarqueBalanca");
        op.clica_celula("DBGrid1", linha_de(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO", 680113), 0);
        if (!e.cbImprimeEtqAut->checked()) op.clica("cbImprimeEtqAut");
        const std::string registros = sql("SELECT count(*) FROM korva_ven.item_pedido_lote");
        op.responde_mensagem();
        op.pesa(12.0, GetParam(), [&] { return !op.mensagens.empty(); });
        ASSERT_TRUE(op.ociosa());
        ASSERT_EQ(op.mensagens.size(), 1u);
        EXPECT_EQ(op.mensagens[0].texto,
                  "A caixa não pode ser expedida! Pertence ao Almoxarifado 9-Outra da empresa 2 !");
        EXPECT_EQ(op.mensagens[0].tamanho, 10);
        EXPECT_EQ(e.Confirmacao.UltimoResultado().desfecho, Desfecho::Falhou);
        EXPECT_EQ(novas(6401), "");
        EXPECT_EQ(sql("SELECT count(*) FROM korva_ven.item_pedido_lote"), registros);
        EXPECT_EQ(op.impresso(), "");
        EXPECT_FALSE(op.visivel("LblPesoConfirmado"));
        le_caixa_avulsa();
        EXPECT_EQ(caixa_avulsa(), kShipped);
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
    });
}

INSTANTIATE_TEST_SUITE_P(Confirmacao, AbortoPesagemTest, ::testing::Bool(),
                         [](const auto& i) { return i.param ? "automatica" : "pressionada"; });

// A several-labels weighing that shipped is over: a box read afterwards in reader mode writes
// its label-read log row at once and keeps its tare.
TEST_F(DesfechoPesagemTest, AfterASeveralLabelsWeighingShipsTheNextReadIsNoLongerHeld) {
    ConfiguracaoEmpresa c;
    c.leitor = 'L';
    c.rastreabilidade = true;
    c.pesagem_automatica = false;
    prepara(c);
    db.exec(kVariasEtiquetas);
    db.exec("UPDATE korva_ven.parametros SET ativa_controle_log_etiqueta = 1");
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        op.clica("rbEmbarqueBalanca");
        op.clica_celula("DBGrid1", linha_de(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO", 680114), 0);
        op.digita_em("NumEdit4", "2");
        op.tab();
        // The labels typed into the carcass edit, as the keyboard reader does.
        for (const char* caixa : {"66000011", "66000012"}) {
            op.digita_em("Edit_Carcaca", testing::etiqueta_caixa(caixa, "010000"));
            op.enter();
            ASSERT_TRUE(op.ociosa());
        }
        EXPECT_EQ(registros_caixas("6600001%"), "");
        ASSERT_TRUE(op.pesa(21.0));
        EXPECT_EQ(registros_caixas("6600001%").substr(0, 15), "66000011 680114");
        le_caixa_avulsa();
        EXPECT_EQ(caixa_avulsa(), kShipped);
        EXPECT_EQ(sql("SELECT count(*) FROM korva.log_leitura_etiqueta WHERE codbar = '" +
                      kCaixaAvulsa + "'"),
                  "1");
    });
}

// A hook reversed takes all its boxes back or none: with fewer boxes left to reverse than it
// has it is refused before anything is reversed, and one rolled back gives its count back;
// the station stays in reversal mode either way.
TEST_F(DesfechoPesagemTest, AHookInReversalIsReversedWholeOrLeavesCountAndModeAsTheyWere) {
    ConfiguracaoEmpresa c;
    c.rastreabilidade = true;
    c.pesagem_automatica = false;
    prepara(c);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        op.clica("rbEmbarqueBalanca");
        op.clica_celula("DBGrid1", 1, 0);
        op.le("G6501");
        ASSERT_TRUE(op.pesa(45.3));
        ASSERT_EQ(linhas_gancheira(), "4");
        le_caixa_avulsa();
        ASSERT_EQ(linhas_gancheira(), "5");

        entra_em_estorno("2", 2);
        ASSERT_TRUE(e.estado.Estorno);
        op.clica("rbEmbarqueBalanca");
        op.responde_mensagem();
        op.le("G6501");
        EXPECT_NE(op.ultima_mensagem().texto.find("restam 2"), std::string::npos)
            << op.ultima_mensagem().texto;
        EXPECT_EQ(linhas_gancheira(), "5");
        EXPECT_EQ(e.estado.quantidadeEstornada, 0);
        EXPECT_TRUE(e.estado.Estorno);
        EXPECT_EQ(op.legenda("B_Processo"), "E&xpedir");

        // Its third box's record is gone: the hook is rolled back.
        db.exec("DELETE FROM korva_ven.item_pedido_lote WHERE numero_caixa = '65000003'");
        op.responde_dialogo(ui::ModalResult::Yes, "Deseja realmente passar para o modo");
        op.clica("B_Processo");
        ASSERT_FALSE(e.estado.Estorno);
        entra_em_estorno("4", 2);
        ASSERT_TRUE(e.estado.Estorno);
        op.clica("rbEmbarqueBalanca");
        op.responde_mensagem();
        op.le("G6501");
        EXPECT_EQ(linhas_gancheira(), "4");
        EXPECT_EQ(e.estado.quantidadeEstornada, 0);
        EXPECT_TRUE(e.estado.Estorno);
        EXPECT_EQ(op.legenda("B_Processo"), "E&xpedir");
    });
}

}  // namespace
}  // namespace korva::shipping
