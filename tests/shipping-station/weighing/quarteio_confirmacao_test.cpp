// Quarters at shipping through the weighing confirmation: the quarter made of the held label
// ships as its one box with the weighed weight in every stock version, committed with its
// quarter and stock rows and its label printed; a route that cannot take it, a later refusal
// and the generation's own refusals leave no row; and end to end from the reader and the scale.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/core/text.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "shipping/station/reading/rota_leitor.h"
#include "tests/platform-io/pty_pair.h"
#include "tests/shipping-station/weighing/modelos_balanca.h"
#include "tests/shipping-station/weighing/quarteio_fixture.h"
#include "tests/support/shared_cups.h"
#include "tests/support/temp_dir.h"

namespace korva::shipping {
namespace {

using testing::kTraseiro;

// The hindquarter's layout 7301 prints "QUARTO"; labels of 16 characters are box numbers, and
// box numbers carry no factory code.
constexpr const char* kEtiqueta = R"(
    INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, novo_layout, ativo)
    VALUES (7301, 'Quarto', 0, 1);
    INSERT INTO korva_mat.material (codigo_material, id_layout_exp) VALUES (7301, 7301);
    INSERT INTO korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem)
    VALUES (730101, 7301, 1);
    INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem,
                                            tipo, tamanho, conteudo)
    VALUES (73010101, 730101, 1, 'C', 6, 'QUARTO');
    INSERT INTO korva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, descricao,
                                                   campo_chave)
    VALUES (7316, 'Quarto', 16);
    INSERT INTO korva_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras,
        id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos)
    VALUES (731601, 7316, 'NUMERO_CAIXA', 1, 16);
    INSERT INTO korva_pcp.parametro_numero_etiqueta (codigo_empresa, imprime_empresa)
    VALUES (1, 0);
    INSERT INTO korva.config_korva (calculo_faturamento)
    SELECT NULL WHERE NOT EXISTS (SELECT 1 FROM korva.config_korva);
    SELECT setval('korva_pcp.sq_numero_caixa', 122);)";

class ConfirmaQuarteioTest : public test::WithSharedCups<testing::QuarteioTest> {
protected:
    static void SetUpTestSuite() { start_cups({"Zebra_Doca"}, "Zebra_Doca"); }

    ConfirmaQuarteioTest() {
        const char* antes = std::getenv("TMPDIR");
        if (antes != nullptr) tmpdir_antes_ = antes;
        ::setenv("TMPDIR", temporaria_.path().c_str(), 1);
        db.exec(kEtiqueta);
        auto& e = *estacao;
        e.Impressao.SaidaEtiqueta = &saida;
        lista->porta_impressora = "TSPRN";
        e.B_Confirma->on_click = [&e](ui::Component& s) { e.Confirmacao.B_ConfirmaClick(&s); };
        e.cbPesaAutomatico->set_checked(false);
        e.cbImprimeEtqAut->set_checked(true);
        e.rbEmbarqueBalanca->set_checked(true);
        entrada();
    }
    ~ConfirmaQuarteioTest() override {
        if (tmpdir_antes_.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", tmpdir_antes_.c_str(), 1);
    }
    // The weighing's entry as the operator leaves it: batch, tare 1.5, one piece, 120 kg gross.
    void entrada() {
        auto& e = *estacao;
        e.NumEdit1->SetValue(5);
        e.NumEdit2->SetValue(1.5);
        e.nedtFatorPesagem->SetValue(1);
        e.NumEdit3->SetValue(7301);
        e.NumEdit4->SetValue(1);
        e.estado.peso_bruto_estabilizado = 120;
        e.estado.peso_liquido_estabilizado = 118.5;
        e.estado.valorTara = 1.5;
        e.B_Confirma->set_enabled(true);
    }
    // The carcass label held for the weighing, as the reader's route leaves it.
    void confirma(const std::string& codigo = kTraseiro) {
        auto& e = *estacao;
        e.estado.CodBarra = codigo;
        e.Edit_Carcaca->set_text(codigo);
        e.Confirmacao.B_ConfirmaClick(e.B_Confirma);
    }
    std::string expedida() {
        return db.scalar(
            "SELECT numero_caixa || '|' || peso || '|' || sequencial_item_pedido FROM "
            "korva_ven.item_pedido_lote");
    }
    std::string numero_caixa() {
        return db.scalar("SELECT last_value FROM korva_pcp.sq_numero_caixa");
    }

    test::TempDir temporaria_;
    std::string tmpdir_antes_;
    peripherals::SaidaImpressora saida{cups().socket()};
};

// In stock versions 1 and 2, with or without cold loss, the quarter ships as its one box:
// no box number drawn, quarter, stock entry and shipping record committed together.
TEST_F(ConfirmaQuarteioTest, AGeneratedQuarterShipsAsItsOneBoxInEveryVersion) {
    struct Caso {
        int versao;
        int quebra_frio;
    };
    const Caso casos[] = {{1, 0}, {1, 1}, {2, 0}, {2, 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.versao) + "/" + std::to_string(c.quebra_frio));
        db.exec(
            "DELETE FROM korva_ven.item_pedido_lote; DELETE FROM korva_pcp.lote_entrada; DELETE "
            "FROM korva_pcp.quarteio; UPDATE korva_ven.item_pedido SET expedido = 0");
        // Version 1 takes the traceability route by its labels, version 2 by the tendal weight.
        db.exec(std::string("UPDATE korva_ven.parametros SET utiliza_etiqueta_rast = ") +
                (c.versao == 1 ? "1" : "0"));
        reabre();
        auto& e = *estacao;
        lista->versao_controle_estoque = c.versao;
        e.estado.ConfiguracaoAbertura().utiliza_quebra_frio = c.quebra_frio;
        e.estado.v_confirma_peso_expedicao = c.versao == 2 ? 1 : 0;
        e.panel_rastreabilidade->set_visible(c.versao == 1);
        entrada();
        cups().clear_outputs();
        const std::string antes = numero_caixa();
        confirma();
        EXPECT_TRUE(e.estado.gravou);
        EXPECT_EQ(gravados(), "1/1/1");
        EXPECT_EQ(expedida(), kTraseiro + "|118.5|730111");
        EXPECT_EQ(db.scalar("SELECT q.origem || '|' || le.numero_caixa || '|' || le.expedido FROM "
                            "korva_pcp.quarteio q JOIN korva_pcp.lote_entrada le ON "
                            "le.id_lote_entrada = q.id_lote_entrada"),
                  "E|" + kTraseiro + "|1");
        EXPECT_EQ(numero_caixa(), antes);
        EXPECT_EQ(cups().wait_output("Zebra_Doca", 8), "QUARTO\r\n");
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
        EXPECT_FALSE(e.B_Confirma->enabled());
    }
}

// What stops the weighing after the quarter was made leaves none of its rows: the plain route,
// a refusal of the confirmation, a product without stock box; and the generation's own
// refusals record no box.
TEST_F(ConfirmaQuarteioTest, NothingStaysWhenTheWeighingStops) {
    struct Caso {
        const char* nome;
        const char* sql;
        std::string texto;
        int tamanho;
        bool legenda;
    };
    const Caso casos[] = {
        {"rota simples", "UPDATE korva_ven.parametros SET utiliza_etiqueta_rast = 0",
         "O quarteio gerado (" + kTraseiro + ") não pode ser expedido nesta pesagem!", 20, true},
        {"pedido aberto", "UPDATE korva_ven.pedido SET fechado = 0",
         "Atenção o pedido não esta fechado, varifique o Cadastro do Pedido!", 14, false},
        {"sem estoque", "UPDATE korva_ven.produto SET forma_movimentacao = 'S'",
         "Código de Barras inválido!", 28, false},
        {"W", "UPDATE korva_pcp.linha_producao SET id_endereco_almoxarifado = 99",
         "Endereço do Almoxarifado Inválido!!", 20, false},
        {"X",
         "ALTER TABLE korva_pcp.lote_entrada ADD CONSTRAINT peso_maximo CHECK (peso_liquido < "
         "100)",
         "Falha ao Gerar o Quarteio para o código Rastreabilidade (" + kTraseiro + ")!", 16, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec("UPDATE korva_ven.parametros SET utiliza_etiqueta_rast = 1");
        db.exec(c.sql);
        reabre();
        auto& e = *estacao;
        e.panel_rastreabilidade->set_visible(std::string(c.nome) != "rota simples");
        entrada();
        const std::string antes = numero_caixa();
        if (std::string(c.nome) == "X") drv.expect_dialog(ui::ModalResult::Ok, "PESO_MAXIMO");
        espera_mensagem(c.texto, c.tamanho);
        confirma();
        EXPECT_EQ(mostrada, c.texto);
        EXPECT_EQ(multilinha_mostrada, c.legenda);
        EXPECT_EQ(gravados(), "0/0/0");
        EXPECT_EQ(numero_caixa(), antes);
        EXPECT_FALSE(e.estado.gravou);
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
        EXPECT_TRUE(e.B_Confirma->enabled());
        EXPECT_TRUE(e.estado.CodBarra.empty());
        db.exec(
            "UPDATE korva_ven.pedido SET fechado = 1; UPDATE korva_ven.produto SET "
            "forma_movimentacao = 'E'; UPDATE korva_pcp.linha_producao SET "
            "id_endereco_almoxarifado = 11; ALTER TABLE korva_pcp.lote_entrada DROP CONSTRAINT "
            "IF EXISTS peso_maximo");
    }
}

// At a scale station with carcass traceability a carcass label read at the reader waits in the
// carcass edit for the weighing, by its own route in both stock versions: nothing is shipped,
// made or told before the weight is confirmed.
TEST_F(ConfirmaQuarteioTest, ACarcassLabelAtTheReaderWaitsForTheWeighing) {
    db.exec("UPDATE korva_ven.parametros SET utiliza_etiqueta_rast = 1");
    for (int versao : {1, 2}) {
        SCOPED_TRACE(versao);
        reabre();
        auto& e = *estacao;
        lista->versao_controle_estoque = versao;
        e.estado.v_confirma_peso_expedicao = versao == 2 ? 1 : 0;
        e.Edit_Carcaca->set_text("");
        {
            FilaEntrada::Ocupacao ocupada(e.Fila);
            e.Rota.LeCodigo(" " + core::lower(kTraseiro) + " ", EntradaLeitura::Leitor);
        }
        EXPECT_EQ(e.Edit_Carcaca->text(), kTraseiro);
        EXPECT_EQ(e.estado.CodBarra, kTraseiro);
        EXPECT_FALSE(e.estado.vErro);
        EXPECT_EQ(mostrada, "");
        EXPECT_EQ(vistos(), "0/0/0");
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
    }
}

// End to end: the carcass label at the serial reader, a stable frame from the scale's
// pseudo-terminal, the automatic confirmation. In stock version 2 with tendal weights confirmed
// the label's quarter, its stock entry and its shipping record are committed; in version 1 a
// piece quartered before with its box in stock (its label kept, the station printing quarter
// labels) ships that box with its shipped weight. Either way the label reaches the queue.
TEST_F(ConfirmaQuarteioTest, ACarcassLabelReadAndWeighedShipsItsBox) {
    db.exec(R"(
        UPDATE korva_ven.parametros SET utiliza_etiqueta_rast = 1;
        UPDATE korva_pcp.parametros SET tipo_mov_quarteio_saida = 31;
        INSERT INTO korva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, descricao,
                                                       campo_chave)
        VALUES (7708, 'Caixa', 8);
        INSERT INTO korva_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras,
            id_parametro_codigo_barras, coluna_relacionada, posicao, qtd_digitos)
        VALUES (770801, 7708, 'NUMERO_CAIXA', 1, 8);)");
    constexpr const char* kCaixaDaPeca = R"(
        INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                            sequencial_produto, codigo_almoxarifado, quantidade,
                                            peso_liquido, data_producao, expedido, cancelado)
        VALUES (7701, '77000001', 1, 7301, 1, 1, 117, DATE '2026-12-11', 0, 0);
        INSERT INTO korva_pcp.quarteio (id_quarteio, id_registro_abate, id_lote_entrada, banda,
                                        tipo_peca, origem)
        VALUES (7701, 1234567890, 7701, 1, 1, 'H');)";
    struct Caso {
        int versao;
        bool caixa_da_peca;
        std::string expedida;
    };
    const Caso casos[] = {{2, false, kTraseiro + "|118.5|730111"},
                          {1, true, "77000001|118.5|730111"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.versao);
        db.exec(
            "DELETE FROM korva_ven.item_pedido_lote; DELETE FROM korva_pcp.quarteio; DELETE FROM "
            "korva_pcp.lote_entrada");
        if (c.caixa_da_peca) db.exec(kCaixaDaPeca);
        reabre();
        auto& e = *estacao;
        e.panel_rastreabilidade->set_visible(true);
        lista->versao_controle_estoque = c.versao;
        e.estado.v_confirma_peso_expedicao = 1;
        e.estado.ConfiguracaoAbertura().ProcessoEtiqueta = c.caixa_da_peca;
        entrada();
        cups().clear_outputs();
        const std::string antes = numero_caixa();
        io::testing::PtyPair leitor;
        e.ComPortLeitor.set_port(leitor.path());
        e.ComPortLeitor.open();
        leitor.send(kTraseiro + "\r\n");
        ASSERT_TRUE(
            ate([&] { return e.Edit_Carcaca->text() == kTraseiro && e.Fila.pendentes() == 0; }));
        EXPECT_EQ(gravados(), c.caixa_da_peca ? "1/1/0" : "0/0/0");

        e.B_Confirma->set_enabled(false);
        e.cbPesaAutomatico->set_checked(true);
        e.LblPesoConfirmado->set_visible(false);
        e.estado.pesagemAtiva = true;
        modelo(testing::Toledo());
        peers::PtyScale balanca;
        abre_porta(balanca.path());
        peers::ScaleScript script(layout);
        script.frames({0, true, 0}, 2).settle(120, 3, 6);
        balanca.start(script);
        balanca.wait();
        ASSERT_TRUE(ate([&] { return e.LblPesoConfirmado->visible() && e.Fila.pendentes() == 0; }));
        EXPECT_EQ(gravados(), "1/1/1");
        EXPECT_EQ(expedida(), c.expedida);
        EXPECT_EQ(db.scalar("SELECT peso_expedido || '|' || expedido FROM korva_pcp.lote_entrada"),
                  "118.500|1");
        EXPECT_EQ(numero_caixa(), antes);
        EXPECT_EQ(cups().wait_output("Zebra_Doca", 8), "QUARTO\r\n");
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
        e.ComPortLeitor.close();
    }
}

}  // namespace
}  // namespace korva::shipping
