// The load header and its pallet control, opened by closing a load: the pallets proposed and
// stored, the vehicle's and weighing's exits, the certificates, and the announcement inside
// the save.
#include <optional>
#include <string>
#include <vector>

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

// Tests give no_cabecalho a script that runs while the header is open. Most checks read the load
// through tela->Q_Romaneio, which the header edits, or read the database back as one short string,
// so a single comparison covers several rows.
class CabecalhoTest : public FechamentoTest {
protected:
    // Item 710111 gets two lots, whose boxes lie on pallets 900 and 901, which is where the
    // proposal of 2 for order 71011 comes from. Order 71012 has a box on pallet 902 too, yet its
    // product 2 makes the proposal 0. Tests that need 71012 to accept a count first move its item
    // to product 1.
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
        // The order matters: the list is opened and the load approved first, then the script is
        // handed to cabecalho, and only fecha brings the header up and runs it.
        lista_em();
        aprova();
        cabecalho([this, script](TF_ExpedicaoNovoRomaneioDetalhe& f) {
            script(f);
            // A script may already have closed the header or ended the edit. The answer No is
            // queued only while the load is still being edited, since that is when leaving asks
            // about saving; an answer queued for a question that never comes would be left over.
            if (f.showing() && tela->Q_Romaneio.state() == db::DataSetState::Edit) {
                drv.expect_dialog(ui::ModalResult::No);
                drv.click(*f.B_Sair);
            }
        });
        fecha();
    }
    // The company keeps its loads' certificates.
    void com_certificados() {
        // Set before the header is opened, so that the screen finds the setting when it decides
        // whether to show its certificate page.
        db.exec(
            "UPDATE korva_ven.parametros SET utiliza_controle_csn = 1 WHERE codigo_empresa = 1");
    }
    // The certificates stored, in order.
    std::string certificados() {
        // Sorting makes the result independent of the order of insertion, and coalesce turns an
        // empty table into an empty string. Rows of every load are read, not just those of load
        // 7101.
        return valor(
            "SELECT coalesce(string_agg(certificado_sanitario_nacional, ',' ORDER BY "
            "certificado_sanitario_nacional), '') FROM korva_ven.romaneio_certificado");
    }
    // Gives the orders' counts, a semicolon, then the count of load 7101, as in
    // "71011=3,71012=2;5". The inner coalesce is needed because concatenating a NULL gives NULL,
    // which string_agg skips: an order without a count would vanish from the text instead of
    // showing as <null>.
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
        // The expectation has to exist before the click, because the click runs the dialog to its
        // end. When controle returns, whatever the dialog saved can already be read from the load
        // and from the database.
        drv.expect_modal("TF_ControlePallet",
                         [s](ui::Form& p) { s(static_cast<TF_ControlePallet&>(p)); });
        drv.click(*f.btnControlePallet);
    }
    // Walks the dialog's own query, so it shows the counts as the grid holds them and not as they
    // are stored. Each entry ends in a space, and the cursor goes back to the first row for the
    // steps that follow.
    static std::string propostas(TF_ControlePallet& p) {
        std::string out;
        for (p.q_pedidos.first(); !p.q_pedidos.eof(); p.q_pedidos.next())
            out += p.q_pedidos["SEQUENCIAL_PEDIDO"].as_string() + "=" +
                   p.q_pedidos["QUANTIDADE_PALLET"].as_string() + " ";
        p.q_pedidos.first();
        return out;
    }
    // The row number starts at 1, so row 1 is order 71011 and row 2 is 71012. Editing and posting
    // set off the dialog's own checks, which can replace the value or show a message; a test that
    // expects a message must queue it before this call.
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
        // Hidden controls are skipped, as their positions need not fit the panel's present height.
        // The lower edge is measured against the panel, the right edge against the form.
        for (ui::Control* c : f.Panel1->controls())
            if (c->visible()) {
                EXPECT_LE(c->top() + c->height(), f.Panel1->height()) << c->name();
                EXPECT_LE(c->left() + c->width(), f.width()) << c->name();
            }
    });
}

// The stored 7 on order 71012 wins over the count worked out from its boxes, while 71011 has
// nothing stored and gets its two pallets. Typing then splits them: 71011 accepts 3, but 71012 has
// only bone-in meat, so its 2 draws the message and becomes 0.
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
            // Closed without SpeedButton1, so nothing typed here is saved.
            drv.close(p);
        });
        (void)f;
    });
}

// With its item moved to product 1, order 71012 is no longer bone-in only and takes a count. The
// dialog's save writes 3 and 2 to the orders and their sum, 5, to the load, both in the database
// and in the header's open record, while the header itself is still unsaved.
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

// Stored at 3 and 2, the second typed 0: it keeps its 2, which still rides on the load, and
// the footer says so before the save.
TEST_F(CabecalhoTest, ASkippedOrderKeepsItsStoredCountInTheLoadsTotal) {
    // Both orders need a product that accepts pallets and a stored count above 0, so that the
    // typed 0 has something to fall back on.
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
            // Queued after the typing because the 0 is checked when the row is left, here by the
            // Up key, and not at the keystroke.
            drv.expect_dialog(ui::ModalResult::Ok, "Informe um valor maior que zero!");
            drv.press(p, ui::keys::up);
            EXPECT_EQ(p.lblTotalPallet->caption(), "05") << "what the save will write";
            drv.click(*p.SpeedButton1);
        });
        EXPECT_EQ(tela->Q_Romaneio["QUANTIDADE_PALLET"].as_integer(), 5);
        // The second order adds its stored 2 to the typed 3, giving 5, and its own row is left as
        // it was.
        EXPECT_EQ(pallets(), "71011=3,71012=2;5");
    });
}

// Every order typed 0: the save writes nothing, and the footer shows the count the load keeps.
TEST_F(CabecalhoTest, WhenEveryOrderIsZeroTheFooterShowsTheCountTheLoadKeeps) {
    // The load's 4 matches neither the proposal of 2 nor a sum of the orders, so the footer shows
    // plainly which source it takes its number from.
    db.exec("UPDATE korva_ven.romaneio SET quantidade_pallet = 4 WHERE sequencial_romaneio = 7101");
    no_cabecalho([this](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        controle(f, [this](TF_ControlePallet& p) {
            EXPECT_EQ(propostas(p), "71011=2 71012=0 ");
            EXPECT_EQ(p.lblTotalPallet->caption(), "02") << "the proposal, as the save takes it";
            drv.focus(*p.grdPedidos);
            drv.press(p, ui::keys::end);
            drv.type(p, "0");
            drv.expect_dialog(ui::ModalResult::Ok, "Informe um valor maior que zero!");
            drv.press(p, ui::keys::down);
            // The proposed 2 is now 0 and the other row was 0 already, so no row is above 0 and
            // there is no new total; the footer falls back to the load's stored 4.
            EXPECT_EQ(p.lblTotalPallet->caption(), "04");
            drv.click(*p.SpeedButton1);
        });
        EXPECT_EQ(tela->Q_Romaneio["QUANTIDADE_PALLET"].as_integer(), 4);
        // The orders stay NULL: a proposal is only shown in the grid and reaches the order's row
        // through a save with a count above 0.
        EXPECT_EQ(pallets(), "71011=<null>,71012=<null>;4");
    });
}

// The load's total a save writes: typed rows above 0, the others at their stored count; none
// when no row is above 0.
TEST(TotalPallets, TypedRowsAboveZeroAndTheOthersAtTheirStoredCount) {
    struct Caso {
        std::vector<LinhaPallet> linhas;
        std::optional<double> total;
    };
    // Each row holds the typed count, then the stored one. In the fourth case 4 is typed, the -1
    // falls back to its stored 2 and the last row adds 0, giving 6. In the last case nothing typed
    // is above 0, so there is no total at all, although 3 and 2 are stored. No total differs from
    // a total of 0: it tells the save to leave the load's count alone.
    const Caso casos[] = {
        {{}, std::nullopt},
        {{{3, 3}, {2, 2}}, 5},
        {{{3, 3}, {0, 2}}, 5},
        {{{4, 0}, {-1, 2}, {0, 0}}, 6},
        {{{0, 3}, {-2, 2}}, std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linhas.size());
        EXPECT_EQ(TotalPallets(c.linhas), c.total);
    }
}

// F3 in a code field opens that field's search; the row chosen fills the code and its name.
TEST_F(CabecalhoTest, FThreeInTheCarrierFieldOpensItsSearch) {
    // Enter in the search grid chooses its current row, which closes the search and fills both the
    // code and the name. The check with verify comes before the values are read, so a search that
    // never opened is reported as such.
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
    // Three ways of ending a row are tried in turn, and the table is read after each one to tell a
    // stored row from one merely typed.
    com_certificados();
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
        // The row that Enter started is filled here, and Ins both stores it and opens another
        // empty one.
        drv.type(f, "CSN-002");
        drv.press(f, ui::keys::insert);
        EXPECT_EQ(certificados(), "CSN-001,CSN-002");
        // Leaving an empty inserted row drops it and makes CSN-002 current, so the Ctrl+Del that
        // follows deletes that one and not CSN-001.
        drv.press(f, ui::keys::up);                // the empty row goes
        drv.press(f, ui::keys::del, ui::ss_ctrl);  // and the last one typed
        EXPECT_EQ(certificados(), "CSN-001");
        drv.press(f, ui::keys::insert);
        drv.type(f, "CSN-003");
        // The No refers to the header alone. CSN-003, still being typed when the screen is left,
        // is stored all the same, which is why the table ends with it while lacre() still reads
        // NULL.
        drv.expect_dialog(ui::ModalResult::No);  // the header is not saved
        drv.click(*f.B_Sair);
    });
    fecha();
    EXPECT_EQ(certificados(), "CSN-001,CSN-003");
    EXPECT_EQ(lacre(), "<null>");
}

// The certificate grid's popup: "&Adiciona" stores the row typed and starts the next,
// "&Exclui" deletes the current one or says there is none, "&Modifica" is never offered.
TEST_F(CabecalhoTest, TheCertificateGridsPopupAddsAndDeletesAndNeverModifies) {
    com_certificados();
    no_cabecalho([&](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        f.PageControl1->select_page(f.TabCertificado);
        drv.focus(*f.DBGrid2);
        ASSERT_EQ(f.DBGrid2->popup_menu(), f.PopupMenu2);
        EXPECT_FALSE(f.Modifica1->enabled());

        // The grid has no rows yet, so deleting can only give the warning.
        drv.expect_dialog(ui::ModalResult::Ok, "Não existe nenhum registro para ser excluído!");
        drv.click(*f.Exclui1);
        // Stops the script here when no dialog was recorded, since back() on an empty list is
        // undefined.
        ASSERT_FALSE(drv.dialogs().empty());
        EXPECT_EQ(drv.dialogs().back().request.caption, ".:: Advertência ::.");

        // The first click has no typed row to store and only starts one. Each later click stores
        // the row just typed and starts the next, so the table trails the grid by the row being
        // edited.
        drv.click(*f.Adiciona1);
        drv.type(f, "CSN-010");
        drv.click(*f.Adiciona1);
        EXPECT_EQ(certificados(), "CSN-010");
        drv.type(f, "CSN-011");
        drv.click(*f.Adiciona1);
        EXPECT_EQ(certificados(), "CSN-010,CSN-011");
        EXPECT_EQ(f.Q_Certificado.state(), db::DataSetState::Insert) << "the next row";
        // Dropping the empty row leaves CSN-011 current, and the popup deletes it with no question
        // asked, leaving CSN-010.
        drv.press(f, ui::keys::up);  // the empty row goes
        drv.click(*f.Exclui1);
        EXPECT_EQ(certificados(), "CSN-010") << "the row deleted at once";
    });
}

// Enter walks the orders' columns and wraps, adding no certificate; in the certificate grid,
// past its only column, it adds a row and stays in that column.
TEST_F(CabecalhoTest, EnterWalksTheGridsColumnsAndAddsACertificatePastTheLast) {
    com_certificados();
    no_cabecalho([&](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        drv.focus(*f.DBGrid1);
        std::string colunas;
        // Five presses from the first column pass through 1, 2, 3 and 4 and come back to 0, giving
        // "12340". The certificates' query must still be in Browse afterwards, which shows that
        // wrapping in this grid adds nothing to the other one.
        for (int i = 0; i < 5; ++i) {
            drv.press(f, ui::keys::enter);
            colunas += std::to_string(f.DBGrid1->selected_index());
        }
        EXPECT_EQ(colunas, "12340");
        EXPECT_EQ(f.active_control(), f.DBGrid1) << "Enter in a grid keeps the focus there";
        EXPECT_EQ(f.Q_Certificado.state(), db::DataSetState::Browse);

        f.PageControl1->select_page(f.TabCertificado);
        drv.focus(*f.DBGrid2);
        drv.press(f, ui::keys::enter);
        EXPECT_EQ(f.Q_Certificado.state(), db::DataSetState::Insert);
        // The certificate grid has a single column, so the index stays at 0 and the new row can be
        // typed into at once.
        EXPECT_EQ(f.DBGrid2->selected_index(), 0);
        EXPECT_EQ(f.active_control(), f.DBGrid2);
    });
}

// The container number is typed in the export parameters' mask: letters where letters go, in
// capitals when the mask says so, its literals in place and kept or not as it says. Without a
// mask it is typed freely.
TEST_F(CabecalhoTest, TheContainerNumberIsTypedInTheExportParametersMask) {
    // The insert only makes sure that company 1 has a parameters row, since the loop below sets
    // the mask with an UPDATE, which would change nothing without one.
    db.exec(
        "INSERT INTO korva_ven.container (id_container, sequencial_pedido, numero_container) "
        "VALUES (1, 71011, 'MSCU7654321');"
        "INSERT INTO korva_ven.parametro_exportacao (codigo_empresa) VALUES (1) "
        "ON CONFLICT (codigo_empresa) DO NOTHING");
    // In the first mask L takes only letters, so the leading 1 is refused; the > turns abcu into
    // capitals, and the 1 after the first semicolon keeps the literals, giving "ABCU 123456-7".
    // The second mask has 0 there, so the space and hyphen are shown but not stored, and the final
    // 8 finds no place left. Without a mask, "abcu-12" is stored as typed.
    struct Caso {
        const char* mascara;  // nullptr: none
        std::string mostrado, digitado, gravado;
    } casos[] = {
        {">LLLL 000000-0;1;_", "MSCU 765432-1", "1abcu1234567", "ABCU 123456-7"},
        {"LLLL 000000-0;0;_", "MSCU 765432-1", "ABCU12345678", "ABCU1234567"},
        {nullptr, "MSCU7654321", "abcu-12", "abcu-12"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mascara ? c.mascara : "(none)");
        // A missing mask has to become an unquoted SQL NULL; in quotes it would be stored as the
        // text NULL and taken for a mask.
        db.exec(std::string("UPDATE korva_ven.parametro_exportacao SET mascara_numero_container "
                            "= ") +
                (c.mascara ? "'" + std::string(c.mascara) + "'" : std::string("NULL")));
        no_cabecalho([&](TF_ExpedicaoNovoRomaneioDetalhe& f) {
            ASSERT_TRUE(f.DBEdit11->visible());
            EXPECT_EQ(f.DBEdit11->display_text(), c.mostrado) << "the load's container";
            // The typed text is written to the load's record when the field is left, so the focus
            // moves on before the value is read.
            drv.type_into(*f.DBEdit11, c.digitado);
            drv.focus(*f.DBEdit12);
            EXPECT_EQ(tela->Q_Romaneio["NUMERO_CONTAINER"].as_string(), c.gravado);
        });
    }
}

// A container number half typed in its mask is refused on leaving, naming the field, and the
// focus stays until it is completed or cleared; Esc is this screen's "Sair", which asks to
// write the number first and is refused the same way.
TEST_F(CabecalhoTest, AHalfTypedContainerNumberIsRefusedOnLeaving) {
    // The conflict clause overwrites the mask when the parameters row already exists, so the test
    // does not depend on what was seeded before it.
    db.exec(
        "INSERT INTO korva_ven.container (id_container, sequencial_pedido, numero_container) "
        "VALUES (1, 71011, 'MSCU7654321');"
        "INSERT INTO korva_ven.parametro_exportacao (codigo_empresa, mascara_numero_container) "
        "VALUES (1, '>LLLL 000000-0;1;_') ON CONFLICT (codigo_empresa) DO UPDATE SET "
        "mascara_numero_container = EXCLUDED.mascara_numero_container");
    // The text as the mask shows it after typing abcu12: the letters in capitals, the literal
    // space, the two digits, four blanks, the literal hyphen and one more blank.
    const std::string recusa =
        "'ABCU 12____-_' não é um valor completo para o campo NUMERO_CONTAINER";
    no_cabecalho([&](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        db::Field& numero = tela->Q_Romaneio["NUMERO_CONTAINER"];
        // Kept to show that a refused text never reaches the record.
        const std::string antes = numero.as_string();
        drv.focus(*f.DBEdit11);
        // Selecting the whole number first makes the typing replace it instead of adding to it.
        drv.press(f, 'A', ui::ss_ctrl);
        drv.type(f, "abcu12");
        expect_error(recusa);
        drv.press(f, ui::keys::tab);
        EXPECT_EQ(f.active_control(), f.DBEdit11) << "the focus stays";
        EXPECT_EQ(numero.as_string(), antes);
        // Each refusal uses up one expectation, so every new attempt to leave needs its own.
        expect_error(recusa);
        drv.press(f, ui::keys::tab);
        EXPECT_EQ(f.active_control(), f.DBEdit11) << "refused again";

        expect_error(recusa);
        drv.press(f, ui::keys::escape);
        EXPECT_TRUE(f.showing()) << "the screen stays";
        EXPECT_EQ(f.active_control(), f.DBEdit11);
        EXPECT_EQ(numero.as_string(), antes);

        // A number with every place blank counts as cleared, not as half typed, so the focus may
        // leave and the record gets an empty text.
        drv.press(f, 'A', ui::ss_ctrl);
        drv.press(f, ui::keys::del);
        drv.press(f, ui::keys::tab);
        EXPECT_NE(f.active_control(), f.DBEdit11) << "a blank number goes";
        EXPECT_EQ(numero.as_string(), "");

        drv.focus(*f.DBEdit11);
        // All eleven places are filled this time, so the field lets go and the number is stored
        // with its literals.
        drv.type(f, "abcu1234567");
        drv.press(f, ui::keys::tab);
        EXPECT_EQ(numero.as_string(), "ABCU 123456-7");
    });
}

TEST_F(CabecalhoTest, AllZeroWritesNothingAndAFailingUpdateLeavesNoneWritten) {
    // Row 2 is already proposed as 0, so typing 0 in row 1 leaves no row above 0, and saving keeps
    // both orders and the load at NULL.
    no_cabecalho([this](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        controle(f, [this](TF_ControlePallet& p) {
            drv.expect_dialog(ui::ModalResult::Ok, "Informe um valor maior que zero!");
            digita(p, 1, 0);
            drv.click(*p.SpeedButton1);
        });
        EXPECT_TRUE(tela->Q_Romaneio["QUANTIDADE_PALLET"].is_null());
        EXPECT_EQ(pallets(), "71011=<null>,71012=<null>;<null>");
    });
    // The trigger fails only for order 71012, so the update of 71011 can succeed before it.
    // Finding both orders NULL afterwards proves that the counts are written together or not at
    // all.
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
            // The failed save leaves the dialog open, so it has to be closed for the header's
            // script to go on.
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
        // The message comes up while the 4 is being typed, so it is queued first. The empty text
        // afterwards shows that the digit was not kept.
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
            // The name and plate are filled beforehand so that a field left untouched can be told
            // from one that was cleared. Vehicle 30 replaces the name with that of its driver,
            // code 20; vehicle 32 has no driver, so "Outro" must go. The plate is overwritten in
            // both cases, even where another one stood.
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
    // Three weighings cover the cases: 500 is from today with a plate, 501 is from today without
    // one, and 502 has a plate but is eight days old, so only its age can keep it out of the
    // search.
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
            // A failure here ends only this inner script, as the fatal assertion returns from the
            // lambda that contains it.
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
        // The state came with the weighing, so the header no longer lets it be changed by hand.
        EXPECT_FALSE(f.cmbUF->enabled());

        drv.expect_dialog(ui::ModalResult::Ok,
                          "Id da Pesagem não localizado! Verifique as Pesagens efetuadas no "
                          "Balanção!");
        // Weighing 501 is offered by the search, yet typing its number is refused on leaving the
        // field because it has no plate. The id is cleared and the focus goes back, replacing the
        // 500 chosen before.
        drv.type_into(*f.DBEdit8, "501");
        drv.focus(*f.DBEdit6);
        EXPECT_TRUE(r["ID_PESAGEM"].is_null()) << "a weighing without plate is cleared";
        EXPECT_EQ(f.active_control(), f.DBEdit8) << "and the field keeps the focus";
    });
}

TEST_F(CabecalhoTest, AFilledCertificateIsStoredBeforeTheSaveAndAnEmptyOneVanishes) {
    com_certificados();
    no_cabecalho([&](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        EXPECT_TRUE(f.TabCertificado->tab_visible());
        f.PageControl1->set_active_page(f.TabCertificado);
        drv.click(*f.btn_Adiciona);
        f.Q_Certificado["CERTIFICADO_SANITARIO_NACIONAL"].set_as_string("CSN-001");
        // This second click posts the row filled above before it starts another, so CSN-001 is in
        // the table while the header is still unsaved.
        drv.click(*f.btn_Adiciona);
        EXPECT_EQ(valor("SELECT string_agg(certificado_sanitario_nacional, ',') FROM "
                        "korva_ven.romaneio_certificado WHERE sequencial_romaneio = 7101"),
                  "CSN-001");
        drv.click(*f.btn_Adiciona);  // the empty row is dropped, not stored
        EXPECT_EQ(valor("SELECT count(*) FROM korva_ven.romaneio_certificado"), "1");
    });
}

TEST_F(CabecalhoTest, AnEndpointErrorOrOutageFailsTheSaveAndKeepsTheLog) {
    // The endpoint must be configured before the header is saved, because the announcement is sent
    // as part of that save.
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
            // The load must still be in edit after the refusal; that is also what makes
            // no_cabecalho leave the screen by answering No.
            EXPECT_EQ(tela->Q_Romaneio.state(), db::DataSetState::Edit);
        });
        EXPECT_EQ(lacre(), "<null>") << "the header is not saved";
        // The log rows outlast the failed save, so they are not undone together with the header.
        EXPECT_NE(valor("SELECT count(*) FROM korva_mat.integracao_log"), "0")
            << "the integration log keeps its rows";
    }
    // The endpoint gone: its address no longer answers.
    db.exec("UPDATE korva_mat.integracao_api SET url = 'https://127.0.0.1:1/webhooks/'");
    // The save gives the same message when nothing answers as when the endpoint replies with an
    // error, and again the header stays unwritten.
    no_cabecalho([&](TF_ExpedicaoNovoRomaneioDetalhe& f) {
        preenche(f);
        expect_error("Erro ao comunicar com o WebHooks ");
        drv.click(*f.B_Grava);
    });
    EXPECT_EQ(lacre(), "<null>");
}

}  // namespace
}  // namespace korva::shipping
