// The list of loads on a database of its own: which loads it lists and how, its filters, its
// button rules, the printer port, the update object, the report's selection and the reopening.
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "peripherals/portas_periferico.h"
#include "platform/core/date_time.h"
#include "platform/ui/builder.h"
#include "platform/ui/check_box.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_lookup_combo_box.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "shipping/loads/relatorio_expedicao.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "tests/shipping/lista_romaneios_fixture.h"

namespace korva::shipping {
namespace {

using teste::Carga;
using teste::ListaRomaneiosTest;
using teste::pedido;
using teste::romaneio;

// Each row holds one load built to meet or miss a single listing rule, and the same rows are
// checked under both billing forms. Loads 7006 to 7011 are left out for one reason each: the
// load's state, its company, an order in state 'E', a sintegra value of 'N' or 'B', and the place
// 'X'. In 7008 the single 'E' order hides the load although its other order is good.
TEST_F(ListaRomaneiosTest, ListsTheCompanysLoadsOfThePeriodWithTheirStateAndColour) {
    using ui::colors::black;
    using ui::colors::blue;
    using ui::colors::green;
    // The state comes from the orders and boxes. One box on an unshipped order makes 7002
    // PROCESSO, and so does one shipped order out of two in 7003. The unshipped order in state 'C'
    // does not hold 7004 back from CONCLUIDO. Loads 7005 and 7016 both have one order in state 'F'
    // with an unshipped item; setting the order's own flag is what turns 7016 into CONCLUIDO.
    struct Caso {
        int romaneio;
        std::string sql;
        // Only the sealed load 7012 differs between the two: it is listed with 'P' and hidden with
        // 'R'. The dates test the edges of the default period, today less 15 days to today: 7014
        // at midnight of the first day and 7013 at 23:59 today are in, 7015 at noon the day before
        // the period is out.
        bool com_r, com_p;  // listed with forma_faturamento 'R' and with 'P'
        std::string situacao;
        ui::Color cor;
    } casos[] = {
        {7001, romaneio({7001}) + pedido(70011, 7001, false), true, true, "PENDENTE", black},
        {7002, romaneio({7002}) + pedido(70021, 7002, false, 1), true, true, "PROCESSO", blue},
        {7003, romaneio({7003}) + pedido(70031, 7003, true) + pedido(70032, 7003, false), true,
         true, "PROCESSO", blue},
        {7004, romaneio({7004}) + pedido(70041, 7004, true, 2) + pedido(70042, 7004, false, 0, "C"),
         true, true, "CONCLUIDO", green},
        {7005, romaneio({7005}) + pedido(70051, 7005, false, 0, "F"), true, true, "PENDENTE",
         black},
        {7006, romaneio({.seq = 7006, .situacao = "C"}) + pedido(70061, 7006, false), false, false,
         "", 0},
        {7007, romaneio({.seq = 7007, .empresa = 2}) + pedido(70071, 7007, false), false, false, "",
         0},
        {7008, romaneio({7008}) + pedido(70081, 7008, false) + pedido(70082, 7008, false, 0, "E"),
         false, false, "", 0},
        {7009, romaneio({7009}) + pedido(70091, 7009, false, 0, "A", "'N'"), false, false, "", 0},
        {7010, romaneio({7010}) + pedido(70101, 7010, false, 0, "A", "'B'"), false, false, "", 0},
        {7011, romaneio({.seq = 7011, .local = "X"}) + pedido(70111, 7011, false), false, false, "",
         0},
        {7012, romaneio({.seq = 7012, .lacre = "'LC-1'"}) + pedido(70121, 7012, false), false, true,
         "PENDENTE", black},
        {7013,
         romaneio({.seq = 7013, .data = "current_date + time '23:59'"}) +
             pedido(70131, 7013, false),
         true, true, "PENDENTE", black},
        {7014, romaneio({.seq = 7014, .data = "current_date - 15"}) + pedido(70141, 7014, false),
         true, true, "PENDENTE", black},
        {7015,
         romaneio({.seq = 7015, .data = "current_date - 16 + time '12:00'"}) +
             pedido(70151, 7015, false),
         false, false, "", 0},
        {7016,
         romaneio({7016}) + pedido(70161, 7016, false, 0, "F") +
             "UPDATE korva_ven.pedido SET expedido = 1 WHERE sequencial_pedido = 70161;",
         true, true, "CONCLUIDO", green},
        {7017, romaneio({.seq = 7017, .local = "M"}) + pedido(70171, 7017, false), true, true,
         "PENDENTE", black},
    };
    for (const auto& c : casos)
        db.exec(c.sql);

    abre();
    // The finished state starts unticked; without this the green loads 7004 and 7016 would be
    // missing from the list.
    tela->cbConcluido->set_checked(true);
    for (const char* forma : {"R", "P"}) {
        db.exec(std::string("UPDATE korva.config_korva SET forma_faturamento = '") + forma + "'");
        // The billing form is changed behind the open screen, so the list has to be reloaded
        // before it is read again.
        tela->AtualizaRomaneio();
        auto lista = listados();
        auto cor = cores();
        for (const auto& c : casos) {
            const bool listado = forma[0] == 'R' ? c.com_r : c.com_p;
            // This has to stop the test on failure, since indexing the map below would insert an
            // empty entry for a load that is missing.
            ASSERT_EQ(lista.count(c.romaneio), listado ? 1u : 0u)
                << "load " << c.romaneio << " with " << forma;
            if (!listado) continue;
            EXPECT_EQ(lista[c.romaneio], c.situacao) << c.romaneio;
            ASSERT_EQ(cor.count(c.romaneio), 1u) << c.romaneio;
            EXPECT_EQ(cor[c.romaneio], c.cor) << c.romaneio;
        }
    }
    // Newest first.
    EXPECT_EQ(tela->Q_Romaneio.active()
                  ? (tela->Q_Romaneio.first(), tela->Q_Romaneio["SEQUENCIAL_ROMANEIO"].as_integer())
                  : 0,
              7017);
}

// One load in each state: 7001 with nothing done, 7002 with a box but no shipped order, 7004
// shipped. Each click on a state must change the list at once, with no reload asked for.
TEST_F(ListaRomaneiosTest, UntickedStatesMatchNoRowAndSelectedRowsDrawWhite) {
    db.exec(romaneio({7001}) + pedido(70011, 7001, false) + romaneio({7002}) +
            pedido(70021, 7002, false, 1) + romaneio({7004}) + pedido(70041, 7004, true));
    abre();
    EXPECT_TRUE(tela->cbPendente->checked());
    EXPECT_TRUE(tela->cbProcesso->checked());
    EXPECT_FALSE(tela->cbConcluido->checked());
    EXPECT_EQ(listados(), (std::map<int, std::string>{{7001, "PENDENTE"}, {7002, "PROCESSO"}}));
    drv.click(*tela->cbPendente);
    EXPECT_EQ(listados(), (std::map<int, std::string>{{7002, "PROCESSO"}}));
    drv.click(*tela->cbConcluido);
    EXPECT_EQ(listados(), (std::map<int, std::string>{{7002, "PROCESSO"}, {7004, "CONCLUIDO"}}));

    vai_para(7004);
    // The selection applies to the current row, so the cursor moves to 7004 first. White replaces
    // that row's green, while 7002, not selected, keeps the blue of its state.
    tela->DBGrid1->set_row_selected(true);
    auto cor = cores();
    EXPECT_EQ(cor[7004], ui::colors::white);
    EXPECT_EQ(cor[7002], ui::colors::blue);
}

TEST_F(ListaRomaneiosTest, FilterMessagesLeaveTheListClosedOrAsItWas) {
    db.exec(romaneio({7001}) + pedido(70011, 7001, false));
    abre();
    ASSERT_EQ(listados().size(), 1u);

    // No state: the list closes; ticking one reopens it.
    drv.click(*tela->cbPendente);
    // Concluído starts unticked and Pendente has just been unticked, so unticking Em Processo
    // leaves no state at all and triggers the message inside the click.
    drv.expect_dialog(ui::ModalResult::Ok, "Selecione uma opção (Pendente,Em Processo,Concluído)!");
    drv.click(*tela->cbProcesso);
    EXPECT_FALSE(tela->Q_Romaneio.active());
    EXPECT_EQ(drv.dialogs().back().request.type, ui::DialogType::Error);
    drv.click(*tela->cbPendente);
    EXPECT_EQ(listados().size(), 1u);

    // No dates: the list stays as it was.
    tela->AdrockDateTimeEdit1->clear_date();
    tela->AdrockDateTimeEdit2->clear_date();
    // The dates are checked when the focus leaves the field. The field is focused first so that
    // moving to the grid counts as an exit; setting or clearing a date from code raises no message
    // here.
    drv.focus(*tela->AdrockDateTimeEdit2);
    drv.expect_dialog(ui::ModalResult::Ok, "Data Inicial e Data Final não podem ser nulas !");
    drv.focus(*tela->DBGrid1);
    EXPECT_TRUE(tela->Q_Romaneio.active());
    EXPECT_EQ(listados().size(), 1u);
    EXPECT_EQ(tela->active_control(), tela->AdrockDateTimeEdit2) << "the refused exit keeps it";

    // The first date after the second: closed, the first date focused.
    tela->AdrockDateTimeEdit1->set_date(core::DateTime::today() + 1);
    tela->AdrockDateTimeEdit2->set_date(core::DateTime::today());
    drv.focus(*tela->AdrockDateTimeEdit2);
    drv.expect_dialog(ui::ModalResult::Ok, "Data inicial não pode ser maior que a final !");
    drv.focus(*tela->DBGrid1);
    EXPECT_FALSE(tela->Q_Romaneio.active());
    // Unlike the empty dates, which hold the focus on the field being left, a reversed period
    // sends it to the first date.
    EXPECT_EQ(tela->active_control(), tela->AdrockDateTimeEdit1);
}

// The button needs every order of the load shipped: 7001 has one of two and stays off, 7002 has
// both.
TEST_F(ListaRomaneiosTest, TheClosingButtonFollowsTheShippedOrdersAndTheBillingForm) {
    db.exec(romaneio({7001}) + pedido(70011, 7001, true) + pedido(70012, 7001, false) +
            romaneio({7002}) + pedido(70021, 7002, true) + pedido(70022, 7002, true));
    abre();
    // 7002 is fully shipped and so counts as finished; vai_para would not find it while that state
    // is unticked.
    tela->cbConcluido->set_checked(true);
    EXPECT_TRUE(tela->b_fechamento->visible());
    vai_para(7001);
    EXPECT_FALSE(tela->b_fechamento->enabled());
    vai_para(7002);
    EXPECT_TRUE(tela->b_fechamento->enabled());

    db.exec("UPDATE korva.config_korva SET forma_faturamento = 'P'");
    // The old screen is destroyed before a new one opens, so the visibility checked next comes
    // from the 'P' billing form and not from the first opening.
    tela.reset();
    abre();
    EXPECT_FALSE(tela->b_fechamento->visible());
    EXPECT_TRUE(tela->Fechamento1->visible()) << "the menu entry stays";
}

TEST_F(ListaRomaneiosTest, TheReleaseButtonIsOfferedOnlyWithTheCapacityCheck) {
    // 7003 has no weighing of its own and belongs to master 7002, so it can only be covered by a
    // release made for that master.
    db.exec(romaneio({.seq = 7001, .pesagem = "900"}) + pedido(70011, 7001, false) +
            romaneio({.seq = 7002, .pesagem = "901"}) + pedido(70021, 7002, false) +
            romaneio({.seq = 7003, .mestre = "7002"}) + pedido(70031, 7003, false));
    abre();
    EXPECT_FALSE(tela->B_LiberarCarga->visible());
    EXPECT_FALSE(tela->LiberarCarga1->visible());
    EXPECT_FALSE(tela->N3->visible());

    db.exec("UPDATE korva.config_korva SET utiliza_validacao_carga_exped = 1");
    // A new screen is built so that it reads the flag just set. With no release stored yet, the
    // button is enabled for all three loads.
    abre();
    EXPECT_TRUE(tela->utilizaValidacaoCapacidadeCarga);
    EXPECT_TRUE(tela->B_LiberarCarga->visible());
    EXPECT_TRUE(tela->LiberarCarga1->visible());
    EXPECT_TRUE(tela->N3->visible());
    for (int r : {7001, 7002, 7003}) {
        vai_para(r);
        EXPECT_TRUE(tela->B_LiberarCarga->enabled()) << r;
    }
    // A release of another weighing does not count; the master's release covers its loads.
    db.exec(
        "INSERT INTO korva_ven.log_permissao_carga_exp (id_log_permissao_carga_exp, id_pesagem, "
        "sequencial_romaneio) VALUES (1, 899, 7001), (2, 901, 7002)");
    // The releases were inserted behind the open list, so it must be reopened to see them. For
    // 7001 the stored weighing is 899 against the load's 900, and the button stays on. For 7002
    // both are 901, which turns it off there and on 7003.
    tela->ReabreRomaneio();
    std::map<int, bool> habilitado;
    for (int r : {7001, 7002, 7003}) {
        vai_para(r);
        habilitado[r] = tela->B_LiberarCarga->enabled();
    }
    EXPECT_EQ(habilitado, (std::map<int, bool>{{7001, true}, {7002, false}, {7003, false}}));
}

// Caption, hint and enabled state follow the current load. The shipped load with place 'M' shows
// that the text and the state are decided separately: it reads as undo, yet cannot be clicked.
TEST_F(ListaRomaneiosTest, TheFinishingButtonReadsUndoForAShippedLoadAndIsOffForM) {
    db.exec(romaneio({7001}) + pedido(70011, 7001, false) + romaneio({7002}) +
            pedido(70021, 7002, true) + romaneio({.seq = 7003, .local = "M"}) +
            pedido(70031, 7003, true));
    abre();
    tela->cbConcluido->set_checked(true);
    struct Caso {
        int romaneio;
        std::string texto, dica;
        bool habilitado;
    } casos[] = {
        {7001, "Encerrar &Romaneio", "Encerra o Romaneio Selecionado", true},
        {7002, "Desfazer Encerramento",
         "Desfaz o Encerramento da Expedição do Romaneio Selecionado", true},
        {7003, "Desfazer Encerramento",
         "Desfaz o Encerramento da Expedição do Romaneio Selecionado", false},
    };
    for (const auto& c : casos) {
        vai_para(c.romaneio);
        EXPECT_EQ(tela->B_EncerrarRomaneio->caption(), c.texto) << c.romaneio;
        EXPECT_EQ(tela->B_EncerrarRomaneio->hint(), c.dica) << c.romaneio;
        EXPECT_EQ(tela->B_EncerrarRomaneio->enabled(), c.habilitado) << c.romaneio;
    }
    // The load is asked for by number, so the answers do not depend on the cursor, which the loop
    // left on 7003.
    EXPECT_TRUE(tela->RomaneioExpedido(7002));
    EXPECT_FALSE(tela->RomaneioExpedido(7001));
}

TEST_F(ListaRomaneiosTest, AnEmptyListLeavesNoLoadToActOn) {
    // With the capacity check on, the release button would be enabled for an unreleased load, so
    // finding it off below is due to the empty list.
    db.exec("UPDATE korva.config_korva SET utiliza_validacao_carga_exped = 1");
    abre();
    ASSERT_TRUE(tela->Q_Romaneio.active());
    EXPECT_TRUE(tela->Q_Romaneio.is_empty());
    EXPECT_FALSE(tela->b_fechamento->enabled());
    EXPECT_FALSE(tela->B_EncerrarRomaneio->enabled());
    EXPECT_FALSE(tela->B_LiberarCarga->enabled());
}

TEST_F(ListaRomaneiosTest, ThePrinterPortOfPortIniWinsOverTheStationsParameters) {
    abre();
    // LPT2 comes from the scale parameters the fixture stores for DOCA01, the station named by the
    // ClientName variable. That row sets neither the item number nor the routine, which the query
    // still returns as 0 and 'F'.
    EXPECT_EQ(tela->porta_impressora, "LPT2");
    EXPECT_TRUE(tela->BalancaParametrizada);
    EXPECT_EQ(tela->Q_ParametroBalanca["tipo_leitor"].as_string(), "S");
    EXPECT_EQ(tela->Q_ParametroBalanca["ID_PARAMETRO_BALANCA_ITEM"].as_integer(), 0);
    EXPECT_EQ(tela->Q_ParametroBalanca["ROTINA"].as_string(), "F");

    // The temporary stream closes at the end of this statement, so the file is complete before the
    // screen opens. Only the section named after the screen counts: the COM1 under the other
    // section must not be picked up.
    std::ofstream(peripherals::PastaTemporariaSistema() + "PORT.INI")
        << "[ComPortBalanca]\nPort=COM1\n[F_ExpedicaoNovo]\nPORT=TSPRN\n";
    abre();
    EXPECT_EQ(tela->porta_impressora, "TSPRN");

    // Another station has no parameters: no port, no scale.
    setenv("ClientName", "DOCA99", 1);
    // PORT.INI has to go first, or its port would win here as well and hide that DOCA99 has no
    // parameters.
    std::remove((peripherals::PastaTemporariaSistema() + "PORT.INI").c_str());
    abre();
    EXPECT_EQ(tela->porta_impressora, "");
    EXPECT_FALSE(tela->BalancaParametrizada);
}

// A PORT.INI whose port the old port dialog left empty names no port: the station's parameters
// keep theirs.
TEST_F(ListaRomaneiosTest, AnEmptyPortInPortIniLeavesTheStationsParametersPort) {
    // Each case overwrites the same file and opens a new screen. LPT2 is the port stored for the
    // station, so it is expected whenever the file names none for this screen; the last case shows
    // that a filled key still wins.
    struct Caso {
        const char* nome;
        const char* ini;
        const char* porta;
    };
    const Caso casos[] = {
        {"empty port", "[F_ExpedicaoNovo]\nPORT=\n", "LPT2"},
        {"no port key", "[F_ExpedicaoNovo]\nOUTRA=COM2\n", "LPT2"},
        {"another screen's section only", "[ComPortBalanca]\nPORT=COM1\n", "LPT2"},
        {"a port stored", "[F_ExpedicaoNovo]\nPORT=COM3\n", "COM3"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::ofstream(peripherals::PastaTemporariaSistema() + "PORT.INI") << c.ini;
        abre();
        EXPECT_EQ(tela->porta_impressora, c.porta);
    }
}

TEST_F(ListaRomaneiosTest, StockControlVersionTwoHidesTheKindOfLoading) {
    abre();
    EXPECT_EQ(tela->versao_controle_estoque, 1);
    EXPECT_TRUE(tela->rdgEspecieEmbarque->visible());
    tela->rdgEspecieEmbarque->set_item_index(2);

    db.exec("UPDATE korva.config_korva SET versao_controle_estoque = 2");
    tela->hide();
    // The index is set to 2 again while the screen is hidden, so the 0 found afterwards must come
    // from showing it. Hiding and showing the same screen is enough for it to read the new
    // version.
    tela->rdgEspecieEmbarque->set_item_index(2);
    tela->show();
    EXPECT_EQ(tela->versao_controle_estoque, 2);
    EXPECT_FALSE(tela->rdgEspecieEmbarque->visible());
    EXPECT_EQ(tela->rdgEspecieEmbarque->item_index(), 0);
    EXPECT_EQ(tela->rdgEspecieEmbarque->items[0], "Misto");
}

TEST_F(ListaRomaneiosTest, TheUpdateObjectWritesTheHeaderAndADeleteOnlyGivesTheSealBack) {
    // The 'P' billing form is needed for 7001 to be listed at all, since it has a seal. The remark
    // on 7002 is there to show that an update of other fields leaves it alone.
    db.exec("UPDATE korva.config_korva SET forma_faturamento = 'P';" +
            romaneio({.seq = 7001, .lacre = "'LC-1'"}) + pedido(70011, 7001, false) +
            romaneio({7002}) + pedido(70021, 7002, false) +
            "UPDATE korva_ven.romaneio SET observacoes = 'frágil', placa_veiculo = 'AAA1111' "
            "WHERE sequencial_romaneio = 7002;");
    abre();
    db::Query& q = tela->Q_Romaneio;
    EXPECT_TRUE(q.cached_updates);
    // The update object alone: the header's rules have tests of their own.
    q.before_post = nullptr;

    vai_para(7002);
    q.edit();
    q["PLACA_VEICULO"].set_as_string("BRA2E19");
    q["QUANTIDADE_PALLET"].set_as_integer(4);
    q.post();
    // Updates are cached, so the posted edit reaches the table through apply_updates, and
    // commit_updates then closes the batch. The delete below follows the same steps.
    q.apply_updates();
    q.commit_updates();
    EXPECT_EQ(db.scalar("SELECT placa_veiculo || '/' || quantidade_pallet || '/' || observacoes "
                        "FROM korva_ven.romaneio WHERE sequencial_romaneio = 7002"),
              "BRA2E19/4/frágil");

    vai_para(7001);
    // The seal is changed in the table after the list has read 'LC-1'. Deleting the row must write
    // back the value the list holds, not keep 'OUTRO', and the count of 1 shows that the load
    // itself is not removed.
    db.exec(
        "UPDATE korva_ven.romaneio SET numero_lacre = 'OUTRO' WHERE sequencial_romaneio = 7001");
    q.delete_record();
    q.apply_updates();
    q.commit_updates();
    EXPECT_EQ(db.scalar("SELECT count(*) || '/' || max(numero_lacre) FROM korva_ven.romaneio "
                        "WHERE sequencial_romaneio = 7001"),
              "1/LC-1");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM korva_ven.pedido WHERE sequencial_romaneio = 7001"),
              "1");
}

TEST_F(ListaRomaneiosTest, TheReportTakesTheSelectedLoadsInListOrder) {
    db.exec(romaneio({7001}) + pedido(70011, 7001, false) + romaneio({7002}) +
            pedido(70021, 7002, false) + romaneio({7003}) + pedido(70031, 7003, false));
    abre();
    // With no row selected the report does not fall back on the current load: it only informs,
    // puts the focus on the grid and leaves the selection text empty.
    drv.expect_dialog(ui::ModalResult::Ok, "ATENÇÃO: É necessário selecionar o(s) romaneio(s) !");
    drv.click(*tela->b_imprimir);
    EXPECT_EQ(drv.dialogs().back().request.type, ui::DialogType::Information);
    EXPECT_EQ(tela->active_control(), tela->DBGrid1);
    EXPECT_EQ(tela->clausula_in, "");

    for (int r : {7001, 7003}) {
        vai_para(r);
        tela->DBGrid1->set_row_selected(true);
    }
    // The cursor is left on a load that is not selected, so the result shows that the current row
    // is not added and that the cursor really moves to the first row afterwards.
    vai_para(7002);
    int rolagens = 0;
    // The screen's own handler is kept and called from the counting one, so the screen goes on
    // reacting to scrolls while they are counted.
    auto rolagem = tela->Q_Romaneio.after_scroll;
    tela->Q_Romaneio.after_scroll = [&](db::Query& q) {
        ++rolagens;
        rolagem(q);
    };
    // The report opens on them; leaving it leaves the list as it was.
    drv.expect_modal("F_ExpedicaoNovoRelatorio", [&](ui::Form& f) {
        drv.click(*static_cast<TF_ExpedicaoNovoRelatorio&>(f).B_Sair);
    });
    drv.click(*tela->Imprimir1);
    // The loads were selected as 7001 then 7003 but come out in the list's order, highest number
    // first.
    EXPECT_EQ(tela->clausula_in, "7003,7001");
    EXPECT_EQ(rolagens, 0) << "the walk runs without the after-scroll handler";
    EXPECT_EQ(tela->Q_Romaneio["SEQUENCIAL_ROMANEIO"].as_integer(), 7003)
        << "back at the first row";
}

TEST_F(ListaRomaneiosTest, ReopeningKeepsTheCurrentLoad) {
    db.exec(romaneio({7001}) + pedido(70011, 7001, false) + romaneio({7002}) +
            pedido(70021, 7002, false) + romaneio({7003}) + pedido(70031, 7003, false));
    abre();
    vai_para(7002);
    // The new load goes in at the top, which moves 7002 from second of three to third of four.
    // Staying on it shows that the position is restored by load number and not by row.
    db.exec(romaneio({7004}) + pedido(70041, 7004, false));
    tela->ReabreRomaneio();
    EXPECT_EQ(tela->Q_Romaneio.record_count(), 4);
    EXPECT_EQ(tela->Q_Romaneio["SEQUENCIAL_ROMANEIO"].as_integer(), 7002);
}

TEST_F(ListaRomaneiosTest, TheScreenOffersItsControlsAndCompanies) {
    abre();
    EXPECT_EQ(tela->caption(), "Expedição");
    std::vector<std::string> menu;
    for (ui::MenuItem* m : tela->PopupMenu3->items().items())
        menu.push_back(m->name());
    // The separators N1, N2 and N3 are items too, so the comparison fixes the grouping of the menu
    // as well as its order.
    EXPECT_EQ(menu, (std::vector<std::string>{"Sair1", "N1", "Detalhes1", "Imprimir1",
                                              "EncerrarRomaneio1", "Fechamento1", "N2",
                                              "EstornarFechamento1", "N3", "LiberarCarga1"}));
    struct Botao {
        ui::SpeedButton* b;
        const char* texto;
        const char* dica;
    } botoes[] = {
        {tela->b_contar, "&Detalhes", "Detalhes da Expedição"},
        {tela->b_imprimir, "&Imprimir", "Imprime Relatório Expedição"},
        {tela->b_fechamento, "&Fechamento", "Fechamento da Carga"},
        {tela->B_EstornarFechamento, "&Estornar Fechamento", "Estornar Fechamento da Carga"},
        {tela->B_LiberarCarga, "&Liberar Carga", "Liberação de Carga Máxima Romaneio"},
    };
    for (const auto& b : botoes) {
        EXPECT_EQ(b.b->caption(), b.texto);
        EXPECT_EQ(b.b->hint(), b.dica);
    }
    std::vector<std::string> titulos;
    for (int i = 0; i < tela->DBGrid1->column_count(); ++i)
        titulos.push_back(tela->DBGrid1->column(i).title.caption);
    EXPECT_EQ(titulos,
              (std::vector<std::string>{"Data", "Romaneio", "Placa Veículo", "Região Venda",
                                        "Vendedor", "Observação", "Pedidos", "Expedidos"}));
    // Only the companies the user may work in, the current one chosen.
    EXPECT_EQ(tela->Q_Empresa.record_count(), 1);
    EXPECT_EQ(tela->combo_empresas->key_value().as_int(), 1);
    EXPECT_EQ(tela->Q_Empresa["RAZAO_SOCIAL"].as_string(), "( 01) Matriz");
    // The default period is the 15 days before today plus today itself, which the fixture's loads,
    // dated today unless told otherwise, always fall in.
    EXPECT_EQ(tela->AdrockDateTimeEdit1->date(), core::DateTime::today() - 15);
    EXPECT_EQ(tela->AdrockDateTimeEdit2->date(), core::DateTime::today());
}

// Order 70011 has no representative, 70012 has code 11 and 70013 code 10. The result is code 11,
// so the lowest order number that has one decides, not the lowest representative code. A load
// whose orders have none gives null.
TEST_F(ListaRomaneiosTest, TheSellerIsTheRepresentativeOfTheFirstOrderThatHasOne) {
    db.exec(
        "INSERT INTO korva_fin.representante (codigo_representante, nome_fantasia) VALUES "
        "(10, 'Primeiro'), (11, 'Segundo');" +
        romaneio({7001}) + pedido(70011, 7001, false) + pedido(70012, 7001, false) +
        pedido(70013, 7001, false) +
        "UPDATE korva_ven.pedido SET codigo_representante = 11 WHERE sequencial_pedido = 70012;"
        "UPDATE korva_ven.pedido SET codigo_representante = 10 WHERE sequencial_pedido = 70013;" +
        romaneio({7002}) + pedido(70021, 7002, false));
    abre();
    vai_para(7001);
    EXPECT_EQ(tela->Q_Romaneio["FANTASIA_REPRESENTANTE"].as_string(), "Segundo");
    vai_para(7002);
    EXPECT_TRUE(tela->Q_Romaneio["FANTASIA_REPRESENTANTE"].is_null());
}

TEST_F(ListaRomaneiosTest, AClickOnATitleOrdersTheListByThatColumn) {
    db.exec(
        romaneio({7001}) + pedido(70011, 7001, false) + romaneio({7002}) +
        pedido(70021, 7002, false) + romaneio({7003}) + pedido(70031, 7003, false) +
        "UPDATE korva_ven.romaneio SET placa_veiculo = 'CCC' WHERE sequencial_romaneio = 7001;"
        "UPDATE korva_ven.romaneio SET placa_veiculo = 'AAA' WHERE sequencial_romaneio = 7002;"
        "UPDATE korva_ven.romaneio SET placa_veiculo = 'BBB' WHERE sequencial_romaneio = 7003;");
    abre();
    auto ordem = [&] {
        std::vector<int64_t> out;
        db::Query& q = tela->Q_Romaneio;
        for (q.first(); !q.eof(); q.next())
            out.push_back(q["SEQUENCIAL_ROMANEIO"].as_integer());
        return out;
    };
    EXPECT_EQ(ordem(), (std::vector<int64_t>{7003, 7002, 7001}));
    // Columns count from 0, so 2 is the plate. The plates AAA, BBB and CCC belong to 7002, 7003
    // and 7001, an order that matches neither the numbers nor the default descending list.
    tela->DBGrid1->click_title(2);
    EXPECT_EQ(ordem(), (std::vector<int64_t>{7002, 7003, 7001}));
}

TEST_F(ListaRomaneiosTest, PickingAnotherCompanyListsItsLoadsWithItsParameters) {
    // The user's link to company 2 is what adds it to the combo. The tolerance of 2.5 is stored
    // for that company alone, so reading it later proves that the parameters were reloaded.
    db.exec(
        "INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA', 2);"
        "INSERT INTO korva_ven.parametros (codigo_empresa, percentual_tolerancia_carga) "
        "VALUES (2, 2.5);" +
        romaneio({7001}) + pedido(70011, 7001, false) + romaneio({.seq = 7002, .empresa = 2}) +
        pedido(70021, 7002, false));
    abre();
    EXPECT_EQ(listados(), (std::map<int, std::string>{{7001, "PENDENTE"}}));
    EXPECT_TRUE(tela->BalancaParametrizada);
    ASSERT_EQ(tela->combo_empresas->items().size(), 2u);
    // Items count from 0, so this picks the second company. The selection alone must refresh the
    // loads, the parameters and the scale settings, with no reload called.
    tela->combo_empresas->select(1);
    EXPECT_EQ(tela->combo_empresas->key_value().as_int(), 2);
    EXPECT_EQ(listados(), (std::map<int, std::string>{{7002, "PENDENTE"}}));
    EXPECT_EQ(tela->Q_Parametros["PERCENTUAL_TOLERANCIA_CARGA"].as_float(), 2.5);
    EXPECT_FALSE(tela->BalancaParametrizada) << "the station has no parameters for company 2";
}

}  // namespace
}  // namespace korva::shipping
