// The load header and its pallet control, opened by closing a load: the pallets proposed and
// stored, the vehicle's and weighing's exits, the certificates, and the announcement inside
// the save.
#include <string>

#include <gtest/gtest.h>

#include "frame/search/pesquisa_global.h"
#include "frame/search/pesquisa_global5.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/page_control.h"
#include "platform/ui/tab_sheet.h"
#include "shipping/loads/controle_pallet.h"
#include "tests/shipping/fechamento_fixture.h"
#include "tests/support/sobreposicao.h"

namespace korva::shipping {
namespace {

using teste::FechamentoTest;

class CabecalhoTest : public FechamentoTest {
protected:
    CabecalhoTest() {
        // Order 71011 ships two 'CSO' boxes on two pallets; 71012 only bone-in meat.
        db.exec(
            "UPDATE korva_ven.item_pedido SET sequencial_produto = 1 WHERE sequencial_pedido = "
            "71011;"
            "UPDATE korva_ven.item_pedido SET sequencial_produto = 2 WHERE sequencial_pedido = "
            "71012;"
            "INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido) "
            "VALUES (1, 710111), (2, 710111), (3, 710121);"
            "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa, "
            "id_item_pedido_lote, id_pallet_expedicao) VALUES (1, 'C1', 1, 1, 900), "
            "(2, 'C2', 1, 2, 901), (3, 'C3', 1, 3, 902);");
    }
    // Closing the load with the header driven by the script, and left unsaved.
    void no_cabecalho(std::function<void(TF_ExpedicaoNovoRomaneioDetalhe&)> script) {
        lista_em();
        aprova();
        cabecalho([this, script](TF_ExpedicaoNovoRomaneioDetalhe& f) {
            script(f);
            if (f.showing() && tela->Q_Romaneio.state() == db::DataSetState::Edit) {
                drv.expect_dialog(ui::ModalResult::No);
                drv.click(*f.B_Sair);
            }
        });
        fecha();
    }
    std::string pallets() {
        return valor(
                   "SELECT string_agg(sequencial_pedido || '=' || "
                   "coalesce(quantidade_pallet::text, "
                   "'<null>'), ',' ORDER BY sequencial_pedido) FROM korva_ven.pedido") +
               ";" +
               valor(
                   "SELECT coalesce(quantidade_pallet::text, '<null>') FROM "
                   "korva_ven.romaneio WHERE sequencial_romaneio = 7101");
    }
    // The pallet dialog from the header: each order's proposal, then the script.
    void controle(TF_ExpedicaoNovoRomaneioDetalhe& f, std::function<void(TF_ControlePallet&)> s) {
        drv.expect_modal("TF_ControlePallet",
                         [s](ui::Form& p) { s(static_cast<TF_ControlePallet&>(p)); });
        drv.click(*f.btnControlePallet);
    }
    static std::string propostas(TF_ControlePallet& p) {
        std::string out;
        for (p.q_pedidos.first(); !p.q_pedidos.eof(); p.q_pedidos.next())
            out += p.q_pedidos["SEQUENCIAL_PEDIDO"].as_string() + "=" +
                   p.q_pedidos["QUANTIDADE_PALLET"].as_string() + " ";
        p.q_pedidos.first();
        return out;
    }
    void digita(TF_ControlePallet& p, int linha, int quantidade) {
        p.q_pedidos.set_rec_no(linha);
        p.q_pedidos.edit();
        p.q_pedidos["QUANTIDADE_PALLET"].set_as_integer(quantidade);
        p.q_pedidos.post();
    }
};

// The header's fields stand clear of each other and inside their panel, whose height follows
// whether the load has a container.
TEST_F(CabecalhoTest, TheHeadersFieldsStandClearOfEachOtherInsideTheirPanel) {
    no_cabecalho([](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        test::expect_no_overlaps(f);
        for (ui::Control* c : f.Panel1->controls())
            if (c->visible()) {
                EXPECT_LE(c->top() + c->height(), f.Panel1->height()) << c->name();
                EXPECT_LE(c->left() + c->width(), f.width()) << c->name();
            }
    });
}

TEST_F(CabecalhoTest, PalletsProposedStoredAndHandedToTheHeader) {
    db.exec("UPDATE korva_ven.pedido SET quantidade_pallet = 7 WHERE sequencial_pedido = 71012");
    no_cabecalho([this](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        ASSERT_TRUE(f.btnControlePallet->visible());
        controle(f, [this](TF_ControlePallet& p) {
            EXPECT_EQ(propostas(p), "71011=2 71012=7 ")
                << "a stored 0 proposes the 'CSO' pallets; a stored count shows itself";
            digita(p, 1, 3);
            drv.expect_dialog(ui::ModalResult::Ok,
                              "Atenção! Não é permitido informar quantidade de pallets em pedidos "
                              "que possuam apenas Produtos Carne com Osso!");
            digita(p, 2, 2);
            EXPECT_EQ(p.q_pedidos["QUANTIDADE_PALLET"].as_integer(), 0) << "bone-in only";
            drv.close(p);
        });
        (void)f;
    });
}

TEST_F(CabecalhoTest, ThreeAndTwoPalletsGiveFiveOnTheLoadAndInTheHeader) {
    db.exec(
        "UPDATE korva_ven.item_pedido SET sequencial_produto = 1 WHERE sequencial_pedido = "
        "71012");
    no_cabecalho([this](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        controle(f, [this](TF_ControlePallet& p) {
            digita(p, 1, 3);
            digita(p, 2, 2);
            drv.click(*p.SpeedButton1);
        });
        EXPECT_EQ(tela->Q_Romaneio["QUANTIDADE_PALLET"].as_integer(), 5);
        EXPECT_EQ(pallets(), "71011=3,71012=2;5");
    });
}

// Stored at 3 and 2, the second typed 0: it keeps its 2, which still rides on the load.
TEST_F(CabecalhoTest, ASkippedOrderKeepsItsStoredCountInTheLoadsTotal) {
    db.exec(
        "UPDATE korva_ven.item_pedido SET sequencial_produto = 1 WHERE sequencial_pedido = "
        "71012;"
        "UPDATE korva_ven.pedido SET quantidade_pallet = 3 WHERE sequencial_pedido = 71011;"
        "UPDATE korva_ven.pedido SET quantidade_pallet = 2 WHERE sequencial_pedido = 71012;");
    no_cabecalho([this](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        controle(f, [this](TF_ControlePallet& p) {
            EXPECT_EQ(propostas(p), "71011=3 71012=2 ");
            EXPECT_EQ(p.lblTotalPallet->caption(), "05") << "the grid's footer";
            drv.focus(*p.grdPedidos);
            drv.press(p, ui::keys::end);   // the pallet column
            drv.press(p, ui::keys::down);  // the second order
            drv.type(p, "0");
            drv.expect_dialog(ui::ModalResult::Ok, "Informe um valor maior que zero!");
            drv.press(p, ui::keys::up);
            EXPECT_EQ(p.lblTotalPallet->caption(), "03");
            drv.click(*p.SpeedButton1);
        });
        EXPECT_EQ(tela->Q_Romaneio["QUANTIDADE_PALLET"].as_integer(), 5);
        EXPECT_EQ(pallets(), "71011=3,71012=2;5");
    });
}

// F3 in a code field opens that field's search; the row chosen fills the code and its name.
TEST_F(CabecalhoTest, FThreeInTheCarrierFieldOpensItsSearch) {
    no_cabecalho([this](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        drv.focus(*f.DBEdit2);
        drv.expect_modal("TF_PesquisaGlobal", [this](ui::Form& p) {
            drv.focus(*static_cast<frame::TF_PesquisaGlobal&>(p).DBGrid1);
            drv.press(p, ui::keys::enter);
        });
        drv.press(f, ui::keys::f3);
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(tela->Q_Romaneio["SEQUENCIAL_TRANSPORTADORA"].as_integer(), 10);
        EXPECT_EQ(tela->Q_Romaneio["RAZAO_SOCIAL_TRANSPORTADORA"].as_string(),
                  "Transportes Rápidos");
    });
}

// Enter past the certificate grid's column stores the row and starts the next; a number
// typed and left with "Sair" is stored too; Ins and Ctrl+Del in the grid add and delete.
TEST_F(CabecalhoTest, CertificatesTypedInTheGridAreStoredByEnterInsAndLeaving) {
    db.exec("UPDATE korva_ven.parametros SET utiliza_controle_csn = 1 WHERE codigo_empresa = 1");
    const auto certificados = [this] {
        return valor(
            "SELECT coalesce(string_agg(certificado_sanitario_nacional, ',' ORDER BY "
            "certificado_sanitario_nacional), '') FROM korva_ven.romaneio_certificado");
    };
    lista_em();
    aprova();
    cabecalho([&](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        f.PageControl1->select_page(f.TabCertificado);
        drv.click(*f.btn_Adiciona);
        drv.focus(*f.DBGrid2);
        drv.type(f, "CSN-001");
        drv.press(f, ui::keys::enter);
        EXPECT_EQ(certificados(), "CSN-001");
        EXPECT_EQ(f.Q_Certificado.state(), db::DataSetState::Insert) << "the next row";
        drv.type(f, "CSN-002");
        drv.press(f, ui::keys::insert);
        EXPECT_EQ(certificados(), "CSN-001,CSN-002");
        drv.press(f, ui::keys::up);                // the empty row goes
        drv.press(f, ui::keys::del, ui::ss_ctrl);  // and the last one typed
        EXPECT_EQ(certificados(), "CSN-001");
        drv.press(f, ui::keys::insert);
        drv.type(f, "CSN-003");
        drv.expect_dialog(ui::ModalResult::No);  // the header is not saved
        drv.click(*f.B_Sair);
    });
    fecha();
    EXPECT_EQ(certificados(), "CSN-001,CSN-003");
    EXPECT_EQ(lacre(), "<null>");
}

TEST_F(CabecalhoTest, AllZeroWritesNothingAndAFailingUpdateLeavesNoneWritten) {
    no_cabecalho([this](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        controle(f, [this](TF_ControlePallet& p) {
            drv.expect_dialog(ui::ModalResult::Ok, "Informe um valor maior que zero!");
            digita(p, 1, 0);
            drv.click(*p.SpeedButton1);
        });
        EXPECT_TRUE(tela->Q_Romaneio["QUANTIDADE_PALLET"].is_null());
        EXPECT_EQ(pallets(), "71011=<null>,71012=<null>;<null>");
    });
    db.exec(
        "UPDATE korva_ven.item_pedido SET sequencial_produto = 1 WHERE sequencial_pedido = 71012;"
        "CREATE FUNCTION korva_ven.recusa_pallet() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
        "RAISE EXCEPTION 'ORA-20001: pallet recusado'; END $$;"
        "CREATE TRIGGER recusa_pallet BEFORE UPDATE ON korva_ven.pedido FOR EACH ROW "
        "WHEN (NEW.sequencial_pedido = 71012) EXECUTE FUNCTION korva_ven.recusa_pallet();");
    no_cabecalho([this](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        controle(f, [this](TF_ControlePallet& p) {
            digita(p, 1, 3);
            digita(p, 2, 2);
            expect_error("pallet recusado");
            drv.click(*p.SpeedButton1);
            drv.close(p);
        });
        EXPECT_EQ(pallets(), "71011=<null>,71012=<null>;<null>") << "none of the counts stays";
    });
}

TEST_F(CabecalhoTest, ThePalletFieldRefusesTypingUnderPalletControl) {
    db.exec(
        "UPDATE korva_rh.funcionario SET permite_inf_qtde_pallet_roman = 1 "
        "WHERE codigo_funcionario = 2");
    no_cabecalho([this](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        drv.expect_dialog(ui::ModalResult::Ok,
                          "Atenção! O controle de pallet está ativo, informe a quantidade de "
                          "pallets clicando no botão Controle Pallet! ");
        drv.type_into(*f.DBEdit7, "4");
        EXPECT_EQ(f.DBEdit7->text(), "");
    });
}

TEST_F(CabecalhoTest, TheVehiclesExitFillsOrClearsTheDriver) {
    struct Caso {
        int veiculo;
        std::string placa_antes;
        std::string motorista, nome, placa, uf;
    } casos[] = {
        {30, "", "20", "José Motorista", "ABC-1234", ""},
        {32, "JJJ1111", "", "", "QWE-5555", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.veiculo);
        no_cabecalho([&](TF_ExpedicaoNovoRomaneioDetalhe& f) {
            db::Query& r = tela->Q_Romaneio;
            r["MOTORISTA_NOME"].set_as_string("Outro");
            r["PLACA_VEICULO"].set_as_string(c.placa_antes);
            drv.type_into(*f.edt_veiculo, std::to_string(c.veiculo));
            drv.focus(*f.DBEdit6);
            EXPECT_EQ(r["CODIGO_MOTORISTA"].as_string(), c.motorista);
            EXPECT_EQ(r["MOTORISTA_NOME"].as_string(), c.nome);
            EXPECT_EQ(r["PLACA_VEICULO"].as_string(), c.placa) << "the vehicle's own plate";
            EXPECT_EQ(r["UF_PLACA"].as_string(), c.uf);
        });
    }
}

TEST_F(CabecalhoTest, AWeighingWithoutPlateIsClearedAndAChosenOneLocksThePlate) {
    db.exec(
        "UPDATE korva_ven.parametros SET solicita_placa_expedicao = 1 WHERE codigo_empresa = 1;"
        "INSERT INTO korva_pec.categoria_pesagem (id_categoria_pesagem, confere_faturamento) "
        "VALUES (1, 1);"
        "INSERT INTO korva_pec.pesagem (id_pesagem, codigo_empresa, id_categoria_pesagem, tara, "
        "data_criacao, placa, uf_placa) VALUES (500, 1, 1, 6000, localtimestamp, 'PES1A23', 'PR'),"
        "(501, 1, 1, 6000, localtimestamp, NULL, NULL),"
        "(502, 1, 1, 6000, current_date - 8, 'OLD1A23', 'SP')");
    no_cabecalho([&](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        drv.expect_modal("TF_PesquisaGlobal5", [](ui::Form& p) {
            auto& d = static_cast<frame::TF_PesquisaGlobal5&>(p);
            std::string ofertas;
            db::Query* q = d.DBGrid1->dataset();
            ASSERT_NE(q, nullptr);
            for (q->first(); !q->eof(); q->next())
                ofertas += q->field(2).as_string() + " ";
            EXPECT_EQ(ofertas, "500 501 ") << "today's weighings are offered, last week's not";
            q->first();
            d.B_OK->click();
        });
        drv.click(*f.btn_pesagem);
        db::Query& r = tela->Q_Romaneio;
        EXPECT_EQ(r["ID_PESAGEM"].as_integer(), 500);
        EXPECT_EQ(r["PLACA_VEICULO"].as_string(), "PES1A23");
        EXPECT_EQ(r["UF_PLACA"].as_string(), "PR");
        EXPECT_FALSE(f.cmbUF->enabled());

        r["ID_PESAGEM"].set_as_integer(501);
        r["PLACA_VEICULO"].clear();
        drv.expect_dialog(ui::ModalResult::Ok,
                          "Id da Pesagem não localizado! Verifique as Pesagens efetuadas no "
                          "Balanção!");
        f.DBEdit8Exit();
    });
}

TEST_F(CabecalhoTest, AFilledCertificateIsStoredBeforeTheSaveAndAnEmptyOneVanishes) {
    db.exec("UPDATE korva_ven.parametros SET utiliza_controle_csn = 1 WHERE codigo_empresa = 1");
    no_cabecalho([&](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        EXPECT_TRUE(f.TabCertificado->tab_visible());
        f.PageControl1->set_active_page(f.TabCertificado);
        drv.click(*f.btn_Adiciona);
        f.Q_Certificado["CERTIFICADO_SANITARIO_NACIONAL"].set_as_string("CSN-001");
        drv.click(*f.btn_Adiciona);
        EXPECT_EQ(valor("SELECT string_agg(certificado_sanitario_nacional, ',') FROM "
                        "korva_ven.romaneio_certificado WHERE sequencial_romaneio = 7101"),
                  "CSN-001");
        drv.click(*f.btn_Adiciona);  // the empty row is dropped, not stored
        EXPECT_EQ(valor("SELECT count(*) FROM korva_ven.romaneio_certificado"), "1");
    });
}

TEST_F(CabecalhoTest, AnEndpointErrorOrOutageFailsTheSaveAndKeepsTheLog) {
    configura_webhook();
    db.exec("UPDATE korva_ven.pedido SET quantidade_pallet = 2");
    struct Caso {
        std::vector<peers::ScriptedReply> respostas;
        std::string motivo;
    } casos[] = {
        {{peers::ScriptedReply::status_pair("ERRO", "Romaneio recusado")}, "Romaneio recusado"},
    };
    for (const Caso& c : casos) {
        endpoint.script(c.respostas);
        no_cabecalho([&](TF_ExpedicaoNovoRomaneioDetalhe& f) {
            preenche(f);
            expect_error("Erro ao comunicar com o WebHooks ");
            drv.click(*f.B_Grava);
            EXPECT_EQ(tela->Q_Romaneio.state(), db::DataSetState::Edit);
        });
        EXPECT_EQ(lacre(), "<null>") << "the header is not saved";
        EXPECT_NE(valor("SELECT count(*) FROM korva_mat.integracao_log"), "0")
            << "the integration log keeps its rows";
    }
    // The endpoint gone: its address no longer answers.
    db.exec("UPDATE korva_mat.integracao_api SET url = 'https://127.0.0.1:1/webhooks/'");
    no_cabecalho([&](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        preenche(f);
        expect_error("Erro ao comunicar com o WebHooks ");
        drv.click(*f.B_Grava);
    });
    EXPECT_EQ(lacre(), "<null>");
}

}  // namespace
}  // namespace korva::shipping
