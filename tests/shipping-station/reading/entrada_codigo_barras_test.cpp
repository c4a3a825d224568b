// The barcode edit and the manual entry: which codes the edit accepts, cuts and sends where,
// the guard against typing by hand, the station's keys, the manual button and the code the
// manual form hands over, and a reader packet waiting while a typed read's box is open; on a
// fresh demo database through the module's session.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "platform/core/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "shipping/station/dialogs/entrada_manual_dialogo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/platform-io/pty_pair.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

using namespace std::chrono_literals;

// A load of company 1 with one order of ten boxes of product 1010; three boxes in stock.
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
    VALUES (601, '10000001', 1, 9001, 1, 1, 20.5, 0.8, '2026-01-15', '2026-03-15', 0, 0),
           (602, '10000002', 1, 9001, 1, 1, 19.25, 0.8, '2026-01-15', '2026-03-15', 0, 0),
           (603, '10000003', 1, 9001, 1, 1, 18, 0.8, '2026-01-16', '2026-03-16', 0, 0);
    UPDATE korva_ven.parametros SET ativa_controle_log_etiqueta = 1;)";

std::string etiqueta(const std::string& caixa) {
    return testing::etiqueta_caixa(caixa, "002050");
}

class EntradaCodigoBarrasTest : public testing::EstacaoTest {
protected:
    EntradaCodigoBarrasTest() : EstacaoTest("korva_tpl_demo") {
        db.exec(kCarga);
        cria().estado.ConfiguracaoAbertura().nomeTerminal = "DOCA1";
        abre_carga(7101, 9201);
    }
    // A keyboard-wedge reader: the code, then Enter moves on and the edit's exit reads it.
    void digita(const std::string& codigo) {
        estacao->EditCodBarra->set_text(codigo);
        estacao->CodigoBarras.EditCodBarraExit();
    }
    int linhas(const std::string& where = "sequencial_item_pedido = 92011") {
        return std::stoi(
            db.scalar("SELECT count(*) FROM korva_ven.item_pedido_lote WHERE " + where));
    }
    int logs() { return std::stoi(db.scalar("SELECT count(*) FROM korva.log_leitura_etiqueta")); }
};

TEST_F(EntradaCodigoBarrasTest, EachCodeIsCutRoutedOrRefusedAsItsKindAndItsChecksSay) {
    auto& e = *estacao;
    db.exec(R"(
        INSERT INTO korva_mat.bloqueio_producao (codigo_empresa, numero_caixa, situacao)
        VALUES (1, '10000002', 1), (1, '10000003', 2);
        INSERT INTO korva_pcp.pallet_pesagem (id_pallet_pesagem, id_pallet, peso)
        VALUES (1, 124, 500);)");
    struct Caso {
        const char* codigo;
        int peso_pallet;  // ativar_peso_pallet_expedicao
        const char* mensagem;
        int tamanho;
        bool pallets;  // "Leitura de Pallets" ticked afterwards
        const char* caixa_expedida;
    };
    const Caso casos[] = {
        // A pallet the pallets' table does not know reaches the pallet reading, which refuses it.
        {"P000000000123", 0, "Pallet inválido !", 28, true, nullptr},
        // The next code that is no pallet unticks the switch and ships as a box.
        {"  10000001 ", 0, "", 0, false, "10000001"},
        {"P000000000123", 1,
         "Atenção! Está ativo o processo Pesagem de Pallet´s antes da Expedição. O Pallet "
         "000000000123 não possui pesagem, verifique!",
         19, true, nullptr},
        {"P000000000124", 1, "Pallet inválido !", 28, true, nullptr},
        {"10000002", 0,
         "Esta etiqueta não pode ser expedida, pois está endereçada em uma câmara marcada como "
         "\"Não disponível para venda\". Verifique Cadastro de Camara!",
         18, false, nullptr},
        {"10000003", 0,
         "Esta etiqueta não pode ser expedida, pois não atingiu o tempo de liberação para venda "
         "(Bloqueio Produção). Verifique o cadastro de produtos, aba Informações "
         "Complementares/Produção!",
         18, false, nullptr},
        {"G0000000000077", 0,
         "Para ler Etiqueta de Gancheira é Necessário informar a Opção Balança!", 19, false,
         nullptr},
        {"12345", 0, "É necessário parametrizar o Código de Barras", 19, false, nullptr},
    };
    int esperados_logs = 0, esperadas_linhas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        db.exec("UPDATE korva_ven.parametros SET ativar_peso_pallet_expedicao = " +
                std::to_string(c.peso_pallet));
        e.Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
        mostrada.clear();
        if (*c.mensagem != 0) espera_mensagem_contendo(c.mensagem, c.tamanho);
        digita(c.codigo);
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(e.cbLeituraDePallets->checked(), c.pallets);
        if (c.caixa_expedida != nullptr) ++esperadas_linhas;
        EXPECT_EQ(linhas(), esperadas_linhas);
        if (c.caixa_expedida != nullptr) {
            EXPECT_EQ(linhas(std::string("numero_caixa = '") + c.caixa_expedida + "'"), 1);
            EXPECT_EQ(e.EditCodBarra->text(), "");
        }
        // Every code typed leaves its log row, refused or not, and nothing else.
        EXPECT_EQ(logs(), ++esperados_logs);
        EXPECT_EQ(e.estado.CodBarra, "");
    }
    EXPECT_EQ(db.scalar("SELECT codbar || ' ' || chave || ' ' || terminal || ' ' || processo "
                        "FROM korva.log_leitura_etiqueta ORDER BY id_log_leitura_etiqueta "
                        "LIMIT 1"),
              "P000000000123 9201 DOCA1 EXPEDICAO");
}

TEST_F(EntradaCodigoBarrasTest, InVersionTwoABoxShipsIsToldOnceAndAConfirmedTendalBoxIsWeighed) {
    auto& e = *estacao;
    lista->versao_controle_estoque = 2;
    digita(etiqueta("10000001"));
    EXPECT_EQ(linhas("numero_caixa = '10000001'"), 1) << "a box in stock ships";
    // Read again at once, the core passes over the shipped box in silence, and so does the
    // route.
    digita(etiqueta("10000001"));
    EXPECT_TRUE(e.estado.vErro);
    // A box the core refuses with its own message is not told twice.
    espera_mensagem("É necessário informar o Código EAN no Cadastro de Produtos !", 18);
    digita("10000009");
    EXPECT_TRUE(drv.verify());

    // A tendal box whose weight is confirmed at the scale prepares the weighing instead.
    db.exec(
        "UPDATE korva_ven.produto SET tipo_classificacao = 'CCO' WHERE sequencial_produto = "
        "9001");
    e.estado.v_confirma_peso_expedicao = 1;
    e.NumEdit3->SetValue(0);
    digita("10000002");
    EXPECT_EQ(linhas("numero_caixa = '10000002'"), 0);
    EXPECT_EQ(e.NumEdit3->GetValue(), 1010);
    EXPECT_EQ(e.Label18->caption(), e.Q_DetalhesProduto.field_by_name("DESCRICAO").as_string());
    EXPECT_GT(e.estado.peso_maximo, e.estado.peso_minimo);
}

TEST_F(EntradaCodigoBarrasTest, TextTypedByAUserWithoutTheRightGoes620msAfterTheFirstKey) {
    auto& e = *estacao;
    for (bool direito : {false, true}) {
        SCOPED_TRACE(direito);
        e.estado.ConfiguracaoAbertura().PermiteCodBarManual = direito;
        e.EditCodBarra->set_text("");
        char32_t tecla = U'1';
        for (const char* texto : {"1", "12", "123"}) {
            e.EditCodBarra->set_text(texto);
            e.EditCodBarra->on_key_press(*e.EditCodBarra, tecla);
            drv.advance(200ms);
        }
        EXPECT_EQ(e.EditCodBarra->text(), "123");
        drv.advance(30ms);
        EXPECT_EQ(e.EditCodBarra->text(), direito ? "123" : "") << "620 ms after the first key";
        EXPECT_FALSE(e.TimerLeitorUSB->enabled());
    }
}

TEST_F(EntradaCodigoBarrasTest, CtrlShiftEQueuesTheTypedCodeAndCtrlVWithoutTheRightIsRefused) {
    auto& e = *estacao;
    auto tecla = [&](int key, ui::ShiftState shift) {
        e.on_key_down(e, key, shift);
        return key;
    };
    e.estado.ConfiguracaoAbertura().PermiteCodBarManual = false;
    espera_mensagem("Atenção! Usuário sem permissão para Expedição Manual!!", 18);
    tecla('E', ui::ss_ctrl | ui::ss_shift);
    EXPECT_EQ(linhas(), 0);

    e.estado.ConfiguracaoAbertura().PermiteCodBarManual = true;
    drv.expect_input(std::string("   "), "Código de Barras:");
    espera_mensagem("Código de Barras não informado. Processo cancelado !", 22);
    tecla('E', ui::ss_ctrl | ui::ss_shift);
    drv.expect_input(etiqueta("10000001"), "Código de Barras:");
    tecla('E', ui::ss_ctrl | ui::ss_shift | ui::ss_alt);
    ASSERT_TRUE(app.loop().run_until([&] { return linhas() == 1; }, 5s));

    // Typed while a keyboard read's refusal is open, the code waits for it like a packet.
    espera_mensagem("Para ler Etiqueta de Gancheira é Necessário informar a Opção Balança!", 19,
                    [&] {
                        drv.expect_input(etiqueta("10000002"), "Código de Barras:");
                        tecla('E', ui::ss_ctrl | ui::ss_shift);
                        EXPECT_EQ(e.Fila.pendentes(), 1u);
                        EXPECT_EQ(linhas(), 1);
                    });
    digita("G0000000000077");
    ASSERT_TRUE(app.loop().run_until([&] { return linhas() == 2; }, 5s));

    // Pasting into the barcode edit without the right.
    na_tela([&] {
        e.estado.ConfiguracaoAbertura().PermiteCodBarManual = false;
        app.set_clipboard_text("10000001");
        // A keyboard-wedge station: the edit is shown.
        e.Panel5->set_visible(true);
        e.EditCodBarra->set_visible(true);
        e.EditCodBarra->set_enabled(true);
        e.EditCodBarra->set_focus();
        espera_mensagem("Atenção! Usuário sem permissão para Expedição Manual!!", 18);
        EXPECT_EQ(tecla('V', ui::ss_ctrl), 0) << "the paste is dropped";
        EXPECT_EQ(app.clipboard_text(), "");
    });
    EXPECT_TRUE(drv.verify());
}

TEST_F(EntradaCodigoBarrasTest, TheManualFormShipsATypedCodeAndReversesOnlyInReversalMode) {
    auto& e = *estacao;
    // Without the right: told, and no form.
    db.exec("UPDATE korva_rh.funcionario SET codbar_manual_expedicao = 0");
    drv.expect_dialog(ui::ModalResult::Ok, "não tem permissão para informar Manualmente");
    EXPECT_THROW(e.CodigoBarras.B_ManualClick(), core::SilentAbort);
    EXPECT_TRUE(drv.modal_forms().empty());

    db.exec("UPDATE korva_rh.funcionario SET codbar_manual_expedicao = 1");
    e.NumEdit4->SetValue(0);
    drv.expect_modal("TF_ExpedicaoNovoManual", [&](ui::Form& f) {
        EXPECT_EQ(f.caption(), "Expedição Manual");
        EXPECT_EQ(F_ExpedicaoNovoManual, &f);
        EXPECT_TRUE(e.estado.ExpedicaoManual);
        e.CodigoBarras.ExecutaLeituraManual(etiqueta("10000001"));
        EXPECT_EQ(linhas("numero_caixa = '10000001'"), 1);
        // In shipping mode a code no layout reads is refused, nothing reversed.
        espera_mensagem_contendo("É necessário parametrizar o Código de Barras", 19);
        e.CodigoBarras.ExecutaLeituraManual("4711");
        f.set_modal_result(ui::ModalResult::Cancel);
    });
    e.CodigoBarras.B_ManualClick();
    EXPECT_TRUE(drv.verify());
    EXPECT_EQ(F_ExpedicaoNovoManual, nullptr);
    EXPECT_FALSE(e.estado.ExpedicaoManual);
    EXPECT_EQ(e.NumEdit4->GetValue(), 1);

    // In reversal mode the caption says so; a lot that is no reversible line is refused with
    // the layout's message.
    e.estado.Estorno = true;
    drv.expect_modal("TF_ExpedicaoNovoManual", [&](ui::Form& f) {
        EXPECT_EQ(f.caption(), "Estorno Manual");
        espera_mensagem_contendo("É necessário parametrizar o Código de Barras", 19);
        e.CodigoBarras.ExecutaLeituraManual("4711");
        f.set_modal_result(ui::ModalResult::Cancel);
    });
    e.CodigoBarras.B_ManualClick();
    EXPECT_TRUE(drv.verify());
    EXPECT_EQ(linhas(), 1);
}

TEST_F(EntradaCodigoBarrasTest, APacketWaitsWhileATypedReadsBoxIsOpenAndShipsAfterItInOrder) {
    auto& e = *estacao;
    io::testing::PtyPair leitor;
    e.ComPortLeitor.set_port(leitor.path());
    e.ComPortLeitor.open();
    espera_mensagem("Para ler Etiqueta de Gancheira é Necessário informar a Opção Balança!", 19,
                    [&] {
                        leitor.send(etiqueta("10000002") + "\r\n");
                        app.loop().run_until([&] { return e.Fila.pendentes() == 1; }, 2s);
                        EXPECT_EQ(e.Fila.pendentes(), 1u) << "the packet waits for the open box";
                        EXPECT_EQ(linhas(), 0);
                    });
    digita("G0000000000077");
    ASSERT_TRUE(app.loop().run_until([&] { return linhas() == 1; }, 5s));
    EXPECT_EQ(linhas("numero_caixa = '10000002'"), 1);
}

}  // namespace
}  // namespace korva::shipping

namespace korva::shipping {
namespace {

TEST_F(EntradaCodigoBarrasTest, OnATraceabilityScaleStationABoxGoesToItsLabelOrIsNotFound) {
    auto& e = *estacao;
    // The box's label: its product's layout, active and without fields, and the line's
    // factory code.
    db.exec(
        "INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, novo_layout, ativo) "
        "VALUES (6490, 'Caixa', 0, 1);"
        "UPDATE korva_mat.material SET id_layout_exp = 6490 WHERE codigo_material = 9001");
    e.Q_LinhaProducao.reopen();
    db.exec("UPDATE korva_ven.parametros SET utiliza_etiqueta_rast = 1");
    e.Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
    e.rbEmbarqueBalanca->set_checked(true);
    // A box in stock: shipped through its label at once.
    digita(etiqueta("10000001"));
    EXPECT_EQ(linhas("numero_caixa = '10000001'"), 1);
    EXPECT_EQ(e.Edit_Carcaca->text(), "");
    // One not in stock ends with the message and both edits empty.
    e.Edit_Carcaca->set_text("X");
    espera_mensagem("Etiqueta não localizada ou já Expedida!", 20);
    digita(etiqueta("10000009"));
    EXPECT_TRUE(drv.verify());
    EXPECT_EQ(e.EditCodBarra->text(), "");
    EXPECT_EQ(e.Edit_Carcaca->text(), "");
    EXPECT_EQ(e.estado.CodBarra, "");
}

}  // namespace
}  // namespace korva::shipping
