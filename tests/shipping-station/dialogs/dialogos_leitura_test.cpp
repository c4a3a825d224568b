// The reading dialogs as the operator types into them: Enter moves on like Tab, so a label typed
// (or a keyboard reader's) is taken as it leaves its field, and the field is ready for the next.
// Through the operator's keys at the demo's dock, with a keyboard-wedge reader.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/db/one_line.h"
#include "platform/ui/form.h"
#include "platform/ui/test_driver.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

using testing::ConfiguracaoEmpresa;

// The company confirms the tendal weight of its carcass cuts at shipping, with traceability
// labels; load 7602 takes the demo's ribs 6201 (item 760211), weighed several pieces at a time,
// each piece's label read: the demo's boxes 62000101 and 62000102 and two more of 12 kg.
const std::string kVariasEtiquetas = testing::Carga(7602, 76021, 760211, 6201, 20) + R"(
    UPDATE korva_ven.parametros SET confirma_peso_expedicao_tendal = 1, utiliza_etiqueta_rast = 1;
    UPDATE korva_ven.produto SET tipo_classificacao = 'CCO', id_linha_produto = 6801,
           peso_bruto = 12, percentual_limite_peso = 15, dias_validade = 30, id_embalagem = 1,
           embalagem_individual = 0.020, embalagem_coletiva = 0.050
     WHERE sequencial_produto = 6201;
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado,
                                        id_endereco_almoxarifado, quantidade, peso_liquido,
                                        peso_bruto, data_producao, data_validade)
    SELECT 62110 + n, '6200010' || n, 1, 6201, 1, 11, 1, 12, 12.6, DATE '2026-12-10',
           DATE '2027-12-10'
      FROM generate_series(3, 4) n;)";

// Load 7603 of the cut 6301 (item 760311), which ships once the six traceability labels of its
// animal were read: the demo's carcass of slaughter record 6200100.
const std::string kSeisEtiquetas = testing::Carga(7603, 76031, 760311, 6301, 10) + R"(
    UPDATE korva_ven.parametros SET confirma_peso_expedicao_tendal = 1, utiliza_etiqueta_rast = 1;
    UPDATE korva_ven.produto SET exige_expedir_todas_etiquetas = 1, tipo_classificacao = 'CCO',
           id_linha_produto = 6801, peso_bruto = 250, percentual_limite_peso = 15,
           id_embalagem = 1, embalagem_individual = 0.020, embalagem_coletiva = 0.050
     WHERE sequencial_produto = 6301;
    SELECT setval('korva_pcp.sq_numero_caixa', 76030000);)";

class DialogosLeituraTest : public testing::VarreduraFixture {
protected:
    DialogosLeituraTest() {
        ConfiguracaoEmpresa c;
        c.leitor = 'L';
        configura(c);
    }
    // The weighing of a load's one item in scale mode.
    void na_pesagem(double romaneio, const std::function<void()>& fn) {
        na_lista(romaneio, true);
        na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
            op.clica("rbEmbarqueBalanca");
            op.clica_celula("DBGrid1", 1, 0);
            fn();
        });
    }
    // A serial reader, with traceability labels at the company.
    void leitor_serial() {
        ConfiguracaoEmpresa c;
        c.leitor = 'S';
        c.rastreabilidade = true;
        configura(c);
    }
    // The peripherals' warning that the reader's port does not open, and how many showed.
    std::string aviso_leitor() const {
        return "Porta de Comunicação parametrizada \"" + op.porta_leitor() +
               "\" não existe ou está indisponível.";
    }
    int avisos_leitor() {
        int n = 0;
        for (const ui::ShownDialog& d : drv.dialogs())
            if (d.request.text == aviso_leitor() && d.request.caption == ".:: Advertência ::.") ++n;
        return n;
    }
    // Another program takes the reader's device; its descriptor (-1 when it could not).
    int toma_leitor() {
        const int fd = ::open(op.porta_leitor().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    // The station reads at its serial reader a box it does not know, and tells it.
    void le_na_estacao() {
        const size_t antes = op.mensagens.size();
        op.responde_mensagem();
        op.le_serial(testing::etiqueta_caixa("76039999"));
        ASSERT_EQ(op.mensagens.size(), antes + 1);
        EXPECT_EQ(op.ultima_mensagem().texto, "Etiqueta não localizada ou já Expedida!");
    }
    // The traceability labels the station's session holds: "record piece side", in order.
    std::string lidas_rastreabilidade() {
        return db::query_value<std::string>(
                   op.estacao().Sessao(), "Data_Base",
                   "SELECT coalesce(string_agg(id_registro_abate || ' ' || tipo_peca || ' ' || "
                   "banda, ',' ORDER BY banda, tipo_peca), '') FROM "
                   "korva_ven.item_pedido_lote_quarteio_tmp")
            .value_or("");
    }
};

TEST_F(DialogosLeituraTest, LabelsTypedIntoEtiquetasLidasWithEnterAreEachCheckedAndListed) {
    db.exec(kVariasEtiquetas);
    na_pesagem(7602, [&] {
        op.digita_em("NumEdit4", "4");
        op.tab();
        // The first piece's label at the station opens the list; the operator types the rest.
        op.le(testing::etiqueta_caixa("62000101", "012200"));
        ASSERT_EQ(op.tela().class_name(), "TF_ExpedicaoNovoDetalheLeituraEtiqueta");
        ASSERT_EQ(op.em_foco(), "edtCodBarManual");
        // A label listed already is checked at its Enter and refused.
        op.responde_mensagem();
        op.digita("62000101");
        op.enter();
        EXPECT_EQ(op.ultima_mensagem().texto, "Etiqueta já lida no Sistema!");
        EXPECT_EQ(op.legenda("lblLidas"), "001");
        const std::string caixas[] = {"62000102", "62000103", "62000104"};
        const std::string lidas[] = {"002", "003", "004"};
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(op.tela().class_name(), "TF_ExpedicaoNovoDetalheLeituraEtiqueta");
            op.digita(caixas[i]);
            op.enter();
            op.ociosa();
            if (i < 2) {
                EXPECT_EQ(op.legenda("lblLidas"), lidas[i]);
                EXPECT_EQ(op.legenda("edtCodBarManual"), "") << caixas[i];
                EXPECT_EQ(op.em_foco(), "edtCodBarManual") << caixas[i];
            }
        }
        // The fourth piece completed the list: the dialog closed, and the weighing ships them.
        EXPECT_NE(op.tela().class_name(), "TF_ExpedicaoNovoDetalheLeituraEtiqueta");
        ASSERT_TRUE(op.pesa(50.0));
        EXPECT_EQ(sql("SELECT string_agg(numero_caixa, ',' ORDER BY numero_caixa) FROM "
                      "korva_ven.item_pedido_lote WHERE sequencial_item_pedido = 760211"),
                  "62000101,62000102,62000103,62000104");
        EXPECT_EQ(op.mensagens.size(), 1u) << op.ultima_mensagem().texto;
    });
}

TEST_F(DialogosLeituraTest, ThePiecesShowAsAWholeNumber) {
    db.exec(kVariasEtiquetas);
    na_pesagem(7602, [&] {
        EXPECT_EQ(op.legenda("NumEdit4"), "1");
        op.digita_em("NumEdit4", "4");
        op.tab();
        EXPECT_EQ(op.legenda("NumEdit4"), "4");
        // A decimal separator is no part of a number of pieces.
        op.digita_em("NumEdit4", "2,5");
        op.tab();
        EXPECT_EQ(op.legenda("NumEdit4"), "25");
    });
}

TEST_F(DialogosLeituraTest, ATraceabilityLabelTypedWithEnterWritesItsRowAtOnce) {
    db.exec(kSeisEtiquetas);
    na_pesagem(7603, [&] {
        std::string esperadas;
        op.no_modal("TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade", [&](ui::Form& f) {
            for (const char* lado : {"A", "B"})
                for (const char* peca : {"1", "2", "3"}) {
                    ASSERT_TRUE(f.visible());
                    ASSERT_EQ(op.em_foco(), "edtEtiquetaRastreabilidade");
                    op.digita(std::string("R0000006200100") + lado + peca);
                    op.enter();
                    esperadas += std::string(esperadas.empty() ? "" : ",") + "6200100 " + peca +
                                 " " + (lado[0] == 'A' ? "1" : "2");
                    EXPECT_EQ(lidas_rastreabilidade(), esperadas);
                    if (f.visible()) {
                        EXPECT_EQ(op.legenda("edtEtiquetaRastreabilidade"), "");
                    }
                }
        });
        ASSERT_TRUE(op.pesa(251.0));
        EXPECT_EQ(sql("SELECT id_registro_abate_capote FROM korva_ven.item_pedido_lote WHERE "
                      "numero_caixa = '76030001'"),
                  "6200100");
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
    });
}

TEST_F(DialogosLeituraTest, AfterARefusedTraceabilityLabelTheNextOneIsReadIntoTheList) {
    db.exec(kSeisEtiquetas);
    struct Recusa {
        const char* nome;
        std::string lido;
        std::string texto;
    };
    const std::vector<Recusa> recusas = {
        {"read twice", "R0000006200100A1", "Esta Etiqueta já foi lida!"},
        {"not of the form", "R0000006200100A11", "Código de Barras Inválido!"},
        {"not decoded", "X12",
         "Código de Barras Inválido! Informe somente números para o campo registro abate."},
        {"no such animal", "R0000000000001A2", "Atenção! Etiqueta inexistente!"},
    };
    // After each refusal, the animal's next label.
    const std::vector<std::string> proximas = {"R0000006200100A2", "R0000006200100A3",
                                               "R0000006200100B1", "R0000006200100B2"};
    const std::vector<std::string> listadas = {
        "6200100 1 1,6200100 2 1", "6200100 1 1,6200100 2 1,6200100 3 1",
        "6200100 1 1,6200100 2 1,6200100 3 1,6200100 1 2",
        "6200100 1 1,6200100 2 1,6200100 3 1,6200100 1 2,6200100 2 2"};
    na_pesagem(7603, [&] {
        op.no_modal("TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade", [&](ui::Form& f) {
            op.digita("R0000006200100A1");
            op.enter();
            ASSERT_EQ(lidas_rastreabilidade(), "6200100 1 1");
            for (size_t i = 0; i < recusas.size(); ++i) {
                SCOPED_TRACE(recusas[i].nome);
                op.responde_mensagem();
                op.digita(recusas[i].lido);
                op.enter();
                EXPECT_EQ(op.ultima_mensagem().texto, recusas[i].texto);
                EXPECT_EQ(op.em_foco(), "edtEtiquetaRastreabilidade");
                EXPECT_EQ(op.legenda("edtEtiquetaRastreabilidade"), "");
                op.digita(proximas[i]);
                op.enter();
                EXPECT_EQ(lidas_rastreabilidade(), listadas[i]);
            }
            op.digita("R0000006200100B3");
            op.enter();
            EXPECT_FALSE(f.visible()) << "the sixth label closes the dialog";
        });
        ASSERT_TRUE(op.pesa(251.0));
        EXPECT_EQ(sql("SELECT id_registro_abate_capote FROM korva_ven.item_pedido_lote WHERE "
                      "numero_caixa = '76030001'"),
                  "6200100");
        EXPECT_EQ(op.mensagens.size(), recusas.size()) << op.ultima_mensagem().texto;
    });
}

TEST_F(DialogosLeituraTest, ASerialReaderWithoutParityStillReadsAfterF10AndTheSixLabels) {
    // A serial reader whose parameters name no parity, on a pseudo-terminal that keeps its
    // settings from one open to the next.
    leitor_serial();
    db.exec(kVariasEtiquetas);
    db.exec(kSeisEtiquetas);
    db.exec("UPDATE korva_pcp.parametro_balanca SET paridade_leitor = NULL");

    // Weighing the ribs with traceability labels: manual entry on and off (F10) closes the
    // reader and opens it again.
    na_pesagem(7602, [&] {
        le_na_estacao();
        op.tecla(ui::keys::f10);
        ASSERT_TRUE(op.marcado("CheckBoxManual"));
        op.tecla(ui::keys::f10);
        ASSERT_FALSE(op.marcado("CheckBoxManual"));
        le_na_estacao();

        // Another program holds the reader while manual entry is on: turned off, the reader
        // does not open, and the operator is told.
        op.tecla(ui::keys::f10);
        const int outro = toma_leitor();
        ASSERT_GE(outro, 0);
        op.responde_dialogo(ui::ModalResult::Ok, aviso_leitor());
        op.tecla(ui::keys::f10);
        EXPECT_EQ(avisos_leitor(), 1);
        ::close(outro);
        // Let go, the reader opens at the next switch and reads.
        op.tecla(ui::keys::f10);
        op.tecla(ui::keys::f10);
        le_na_estacao();
    });
    EXPECT_EQ(avisos_leitor(), 1);

    // The animal's six labels at the dialog's own reader, then the station's again.
    op.mensagens.clear();
    na_pesagem(7603, [&] {
        int lidas = 0;
        le_etiquetas_animal("R0000006200100", lidas);
        ASSERT_TRUE(op.pesa(251.0));
        EXPECT_EQ(lidas, 6);
        EXPECT_EQ(sql("SELECT id_registro_abate_capote FROM korva_ven.item_pedido_lote WHERE "
                      "numero_caixa = '76030001'"),
                  "6200100");
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        le_na_estacao();
    });
    EXPECT_EQ(avisos_leitor(), 1);
}

TEST_F(DialogosLeituraTest, ASixLabelsDialogWhoseReaderDoesNotOpenIsToldAndTakesTypedLabels) {
    leitor_serial();
    db.exec(kSeisEtiquetas);
    // Another program holds the reader: the station opens without it, and is told once; the
    // weighing mode that tries it again says nothing more.
    int outro = toma_leitor();
    ASSERT_GE(outro, 0);
    for (int i = 0; i < 2; ++i)
        op.responde_dialogo(ui::ModalResult::Ok, aviso_leitor());
    na_pesagem(7603, [&] {
        EXPECT_EQ(avisos_leitor(), 1);
        // The dialog's own port does not open either: told, and its field takes the labels
        // typed.
        op.no_modal("TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade", [&](ui::Form& f) {
            EXPECT_EQ(avisos_leitor(), 2);
            EXPECT_EQ(op.em_foco(), "edtEtiquetaRastreabilidade");
            for (const char* lado : {"A", "B"})
                for (const char* peca : {"1", "2", "3"}) {
                    ASSERT_TRUE(f.visible());
                    // Let go before the last label: the station's reader opens after it.
                    if (lado[0] == 'B' && peca[0] == '3') {
                        ::close(outro);
                        outro = -1;
                    }
                    op.digita(std::string("R0000006200100") + lado + peca);
                    op.enter();
                }
        });
        ASSERT_TRUE(op.pesa(251.0));
        EXPECT_EQ(sql("SELECT id_registro_abate_capote FROM korva_ven.item_pedido_lote WHERE "
                      "numero_caixa = '76030001'"),
                  "6200100");
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        le_na_estacao();
    });
    if (outro >= 0) ::close(outro);
    EXPECT_EQ(avisos_leitor(), 2);
}

TEST_F(DialogosLeituraTest, InTheManualFormProductWeightAndDateEachWithEnterShipTheBox) {
    // The company ships outside suppliers' goods: the box of the product with the weight typed
    // ships, the demo's box 75000002 of contrafilé (10.15 kg) for load 7401's item 74012.
    db.exec(R"(
        UPDATE korva_ven.parametros SET expede_produto_terceiro = 1 WHERE codigo_empresa = 1;
        INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao, produto_terceiro)
        VALUES (62, 'Revenda', 1);
        UPDATE korva_ven.produto SET id_linha_produto = 62 WHERE sequencial_produto = 9002;)");
    const std::string ontem = sql("SELECT to_char(current_date - 1, 'DDMMYYYY')");
    na_lista(7401);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.no_modal("TF_ExpedicaoNovoManual", [&](ui::Form&) {
            op.escolhe("rgOrigemProduto", 1);
            ASSERT_EQ(op.em_foco(), "edCodigoProduto");
            op.digita("2040");
            op.enter();
            EXPECT_EQ(op.em_foco(), "edPeso");
            op.digita("10,15");
            op.enter();
            EXPECT_EQ(op.em_foco(), "edDataProducao");
            op.digita(ontem);
            op.enter();
            op.esc();
        });
        op.clica("B_Manual");
        op.ociosa();
        EXPECT_EQ(registros_caixas("75000002"), "75000002 74012 10.150");
        EXPECT_EQ(estoque_caixas("75000002"), "75000002 1");
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
    });
}

TEST_F(DialogosLeituraTest, InPalletReadingTheManualFormsBarcodeTakesItsEnterAsOK) {
    // Load 7501 of the hung cut 6503 (twenty boxes); the demo's pallet 6510 holds ten of them.
    ConfiguracaoEmpresa c;
    c.leitor = 'L';
    c.pallets = true;
    configura(c);
    db.exec(testing::Carga(7501, 75011, 750111, 6503, 20));
    na_lista(7501);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.no_modal("TF_ExpedicaoNovoManual", [&](ui::Form&) {
            op.digita_em("edCodBar", "P6510");
            op.enter();
            EXPECT_EQ(op.em_foco(), "edCodBar") << "OK, not a move to the next field";
            op.esc();
        });
        op.clica("B_Manual");
        op.ociosa();
        EXPECT_EQ(sql("SELECT count(*) FROM korva_ven.item_pedido_lote WHERE "
                      "sequencial_item_pedido = 750111"),
                  "10");
    });
}

// One key of a reading dialog: what the operator does first, the key, and what it does.
struct TeclaDialogo {
    std::string dialogo;
    std::string tecla;
    std::function<void()> antes;
    int key;
    ui::ShiftState shift;
    std::function<void(ui::Form&)> efeito;
};

TEST_F(DialogosLeituraTest, EachReadingDialogsKeysDoWhatTheDialogLists) {
    db.exec(kVariasEtiquetas);
    db.exec(kSeisEtiquetas);
    // The dock types box numbers into the manual form.
    db.exec("UPDATE korva.config_korva SET numero_caixa_expedicao_manual = 1");
    const std::string manual = "TF_ExpedicaoNovoManual";
    const std::string lidas = "TF_ExpedicaoNovoDetalheLeituraEtiqueta";
    const std::string carcaca = "TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade";
    bool pesquisou = false;
    const std::vector<TeclaDialogo> teclas = {
        {manual, "F3 in the box number",
         [&] {
             ASSERT_EQ(op.em_foco(), "edNumeroCaixa");
             op.no_modal("TF_PesquisaGlobal2", [&](ui::Form& f) {
                 pesquisou = true;
                 f.set_modal_result(ui::ModalResult::Cancel);
             });
         },
         ui::keys::f3, ui::ss_none,
         [&](ui::Form&) { EXPECT_TRUE(pesquisou) << "the shipped boxes' search"; }},
        {manual, "Enter", [&] { op.digita("20011"); }, ui::keys::enter, ui::ss_none,
         [&](ui::Form&) {
             EXPECT_NE(op.em_foco(), "edNumeroCaixa");
             EXPECT_EQ(op.legenda("edNumeroCaixa"), "00020011");
             EXPECT_EQ(op.legenda("edCodigoProduto"), "00002040") << "the box's product";
         }},
        {manual,
         "Insert",
         {},
         ui::keys::insert,
         ui::ss_none,
         [&](ui::Form&) {
             EXPECT_EQ(registros_caixas("00020011"), "00020011 74012 9.450");
             EXPECT_EQ(op.legenda("edNumeroCaixa"), "");
         }},
        {manual,
         "Esc",
         {},
         ui::keys::escape,
         ui::ss_none,
         [&](ui::Form& f) { EXPECT_EQ(f.modal_result(), ui::ModalResult::Cancel); }},
        {lidas, "Enter", [&] { op.digita("62000102"); }, ui::keys::enter, ui::ss_none,
         [&](ui::Form&) {
             EXPECT_EQ(op.legenda("lblLidas"), "002");
             EXPECT_EQ(op.legenda("edtCodBarManual"), "");
             EXPECT_EQ(op.em_foco(), "edtCodBarManual");
         }},
        {lidas,
         "F8",
         {},
         ui::keys::f8,
         ui::ss_none,
         [&](ui::Form&) { EXPECT_EQ(op.em_foco(), "edtQuantidadePecas"); }},
        {lidas,
         "F12",
         {},
         ui::keys::f12,
         ui::ss_none,
         [&](ui::Form&) { EXPECT_FALSE(op.marcado("cbCodBarManual")); }},
        {lidas,
         "F12 again",
         {},
         ui::keys::f12,
         ui::ss_none,
         [&](ui::Form&) {
             EXPECT_TRUE(op.marcado("cbCodBarManual"));
             EXPECT_EQ(op.em_foco(), "edtCodBarManual");
         }},
        {carcaca, "Enter", [&] { op.digita("R0000006200100A1"); }, ui::keys::enter, ui::ss_none,
         [&](ui::Form&) {
             EXPECT_EQ(lidas_rastreabilidade(), "6200100 1 1");
             EXPECT_EQ(op.em_foco(), "edtEtiquetaRastreabilidade");
         }},
        {carcaca,
         "Ctrl+F2",
         {},
         ui::keys::f2,
         ui::ss_ctrl,
         [&](ui::Form&) { EXPECT_EQ(lidas_rastreabilidade(), ""); }},
        {carcaca,
         "Ctrl+F2 on an empty list",
         {},
         ui::keys::f2,
         ui::ss_ctrl,
         [&](ui::Form& f) {
             EXPECT_EQ(lidas_rastreabilidade(), "");
             EXPECT_TRUE(f.visible());
         }},
    };
    const auto pressiona = [&](const std::string& dialogo) {
        for (const TeclaDialogo& t : teclas) {
            if (t.dialogo != dialogo) continue;
            SCOPED_TRACE(dialogo + ": " + t.tecla);
            ui::Form& f = op.tela();
            ASSERT_EQ(f.class_name(), dialogo);
            if (t.antes) t.antes();
            op.tecla(t.key, t.shift);
            t.efeito(f);
        }
    };

    na_lista(7401);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.no_modal(manual, [&](ui::Form&) { pressiona(manual); });
        op.clica("B_Manual");
        op.ociosa();
    });
    na_pesagem(7602, [&] {
        op.digita_em("NumEdit4", "4");
        op.tab();
        op.le(testing::etiqueta_caixa("62000101", "012200"));
        pressiona(lidas);
    });
    na_pesagem(7603, [&] {
        op.no_modal(carcaca, [&](ui::Form& f) {
            pressiona(carcaca);
            for (const char* lado : {"A", "B"})
                for (const char* peca : {"1", "2", "3"})
                    if (f.visible()) {
                        op.digita(std::string("R0000006200100") + lado + peca);
                        op.enter();
                    }
        });
        op.pesa(251.0);
    });
}

}  // namespace
}  // namespace korva::shipping
