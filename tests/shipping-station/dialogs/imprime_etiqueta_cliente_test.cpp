// The customer-label reprint: the graphic packages' layouts, the box field the customer layout
// asks for, the refusals that close the dialog with their second line, the copies' bounds, and
// the copies printed to a private scheduler's queue. A fresh demo database per test.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frame/data_base.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/edit.h"
#include "platform/ui/headless.h"
#include "platform/ui/label.h"
#include "platform/ui/spin_edit.h"
#include "shipping/station/dialogs/imprime_etiqueta_cliente.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/support/shared_cups.h"

namespace korva::shipping {
namespace {

// Product 1010's material prints with layout 5; customer 100 with layout 6, whose SQL takes a
// box; box 40000001 shipped in order 47001, box 40000002 in another order.
constexpr const char* kCarga = R"(
    INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, ativo, sql) VALUES
        (5, 'Produto', 1, 'select 1 from dual'),
        (6, 'Cliente', 1, 'select 1 from dual where :NUMERO_CAIXA is not null');
    INSERT INTO korva_mat.material (codigo_material, id_layout_exp) VALUES (501, 5);
    UPDATE korva_ven.produto SET codigo_material = 501 WHERE sequencial_produto = 9001;
    UPDATE korva_fin.cliente SET layout_etq_cliente_expedicao = 6 WHERE codigo_cliente = 100;
    UPDATE korva_ven.parametros SET layout_etq_cliente_expedicao = NULL;
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio, data)
    VALUES (7001, 1, 'A', current_date);
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado,
                                  ordem_carregamento)
    VALUES (9101, 7001, '47001', 100, 1, 'A', 0, 1, 1),
           (9102, 7001, '47002', 100, 1, 'A', 0, 1, 2);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, expedido)
    VALUES (91011, 9101, 9001, 5, 0), (91021, 9102, 9001, 5, 0);
    INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido,
                                            numero_caixa, peso, tara)
    VALUES (201, 91011, '40000001', 10, 0.5), (202, 91021, '40000002', 10, 0.5);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, expedido, cancelado, id_item_pedido_lote)
    VALUES (701, '40000001', 1, 9001, 1, 1, 10, 1, 0, 201),
           (702, '40000002', 1, 9001, 1, 1, 10, 1, 0, 202);)";

// The load and its order are open and product 1010 is entered, so the station's own button can
// open the reprint dialog. Layout 5 comes through the product's material and layout 6 through the
// customer.
class ImprimeEtiquetaClienteTest : public testing::EstacaoTest {
protected:
    ImprimeEtiquetaClienteTest() : EstacaoTest("korva_tpl_demo") {
        db.exec(kCarga);
        abre_carga(7001, 9101);
        // Reopened after kCarga empties the customer layout in the sales parameters, so that the
        // station sees the empty value and not the one from the template.
        estacao->Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
        estacao->NumEdit3->SetValue(1010);
    }
    // The IN-list of key 99 as the station's session holds it.
    std::string lista_99() {
        // Read on the station's session, where the dialog leaves the list. The ORDER BY makes the
        // joined text the same on every run, and a number listed twice would appear twice in it.
        db::Query q(session, frame::kDataBase);
        q.sql().set_text("SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 99 ORDER BY NUMERO");
        q.open();
        std::string s;
        for (; !q.eof(); q.next())
            s += q.field_by_name("NUMERO").as_string() + ";";
        return s;
    }
    // The dialog as the station opens it, with `script` run while it shows.
    void dialogo(const std::function<void(TF_ExpedicaoNovoImprimeEtiquetaCliente&)>& script) {
        // The script must close the dialog itself, by SpeedButton1Click or SpeedButton2Click,
        // because nothing here sets a result for it.
        drv.expect_modal("TF_ExpedicaoNovoImprimeEtiquetaCliente", [&](ui::Form& f) {
            script(static_cast<TF_ExpedicaoNovoImprimeEtiquetaCliente&>(f));
        });
        // Opened through the button's handler rather than built by the test, so what the station
        // hands to the dialog is tested as well.
        estacao->btnEtiquetaCliente->on_click(*estacao->btnEtiquetaCliente);
        EXPECT_TRUE(drv.verify());
    }
};

// The second pass matters most: rows left under key 99 by the first load would show as repeated
// layouts or break the insert.
TEST_F(ImprimeEtiquetaClienteTest, LoadingThePackagesTwiceListsTheSameLayouts) {
    dialogo([&](TF_ExpedicaoNovoImprimeEtiquetaCliente& t) {
        EXPECT_EQ(t.caption(), "Impressão Etiquetas Cliente");
        for (int vez = 0; vez < 2; ++vez) {
            SCOPED_TRACE(vez);
            std::string lida;
            // A second modal expected inside the first. The list is read while the package window
            // is open, copied to lida and compared only after the click has returned.
            drv.expect_modal("TF_ImpressaoEtiquetaInternaGRF", [&](ui::Form& g) {
                lida = lista_99();
                drv.close(g);
            });
            drv.click(*t.B_CarregarGRF);
            // The product's layout, the order's and the empty sales parameter's as 0.
            EXPECT_EQ(lida, "0;5;6;");
        }
        t.SpeedButton1Click(t);
    });
}

// Both forms of the customer's SQL are tried, since it is the parameter named in the text that
// decides whether the box field and its label show.
TEST_F(ImprimeEtiquetaClienteTest, TheBoxFieldShowsOnlyForALayoutThatTakesABox) {
    for (const char* sql :
         {"select 1 from dual where :NUMERO_CAIXA is not null", "select 1 from dual"}) {
        SCOPED_TRACE(sql);
        // Changed before the dialog opens, and a new dialog is opened for each SQL, so each one
        // starts from the text just stored.
        db.exec(std::string("UPDATE korva_ven.layout_exp SET sql = '") + sql +
                "' WHERE id_layout_exp = 6");
        // The expectation is taken from the SQL itself, so another text can be added to the loop
        // without a flag beside it.
        const bool caixa = std::string(sql).find("NUMERO_CAIXA") != std::string::npos;
        dialogo([&](TF_ExpedicaoNovoImprimeEtiquetaCliente& t) {
            EXPECT_EQ(t.edtNumeroEtiqueta->visible(), caixa);
            EXPECT_EQ(t.lbl_numEtiqueta->visible(), caixa);
            t.SpeedButton1Click(t);
        });
    }
}

// A blank number and a box of another order are refused in the same way: the error reaches the
// caller, the dialog ends and the number is gone.
TEST_F(ImprimeEtiquetaClienteTest, AMissingOrForeignBoxIsRefusedAndTheDialogCloses) {
    struct Caso {
        const char* numero;
        const char* erro;
    };
    // Box 40000002 exists and was shipped in the same load and for the same customer, but in order
    // 47002, while the open order is 47001. It is therefore the order alone that rules it out.
    for (const Caso& c :
         {Caso{"  ", "Informe o NÚMERO DA ETIQUETA"},
          Caso{"40000002", "Etiqueta não localizada! Não Foi expedida neste pedido. Verifique!"}}) {
        SCOPED_TRACE(c.numero);
        // A new dialog for each case, as a refusal closes the one it happens in.
        dialogo([&](TF_ExpedicaoNovoImprimeEtiquetaCliente& t) {
            t.edtNumeroEtiqueta->set_text(c.numero);
            // The click handler is called directly, so its error comes straight to the test.
            // Without ADD_FAILURE a handler that raised nothing would pass unnoticed.
            try {
                t.SpeedButton2Click(t);
                ADD_FAILURE() << "no error";
            } catch (const core::Error& e) {
                // The cause comes first and the general line second, joined by a carriage return
                // alone.
                EXPECT_EQ(std::string(e.what()),
                          std::string(c.erro) + "\rErro na impressão da Etiqueta Cliente.");
            }
            // The result is Ok even though nothing was printed, so the caller cannot tell a
            // refusal from a print by it.
            EXPECT_EQ(t.modal_result(), ui::ModalResult::Ok);
            // Trimmed because the first case types two spaces; for the second, the refused number
            // must have been cleared.
            EXPECT_EQ(core::trim(t.edtNumeroEtiqueta->text()), "");
        });
    }
}

TEST_F(ImprimeEtiquetaClienteTest, TheCopiesStayWithin1And999) {
    dialogo([&](TF_ExpedicaoNovoImprimeEtiquetaCliente& t) {
        EXPECT_EQ(t.snQuantidadeEtiqueta->value(), 1);
        // One value below the range, one above and one inside: 0 becomes 1, 1000 becomes 999 and 2
        // stays. The field corrects the value as it is set, with no error.
        for (const auto& [dado, fica] : {std::pair{0L, 1L}, {1000L, 999L}, {2L, 2L}}) {
            t.snQuantidadeEtiqueta->set_value(dado);
            EXPECT_EQ(t.snQuantidadeEtiqueta->value(), fica);
        }
        t.SpeedButton1Click(t);
    });
}

// The customer's layout in lines, one per copy, of the box's own stock entry; the station's
// labels go to the private scheduler's default queue.
class ReimpressaoClienteTest : public test::WithSharedCups<ImprimeEtiquetaClienteTest> {
protected:
    // Runs once, before any test of the suite is constructed, so cups() is already there when the
    // member saida asks for its socket. Zebra_Doca is both the only queue and the default one.
    static void SetUpTestSuite() { start_cups({"Zebra_Doca"}, "Zebra_Doca"); }

    ReimpressaoClienteTest() {
        // The layout becomes one record of four fields. GENERATE_SERIES returns a row for each
        // copy, numbered in COPIA, so a quantity of 2 yields two lines. The box is joined by both
        // entry id and number, so a wrong value in either prints nothing.
        db.exec(R"(
            UPDATE korva_fin.cliente SET nome_fantasia = 'Casa de Carnes' WHERE codigo_cliente = 100;
            UPDATE korva_ven.layout_exp SET novo_layout = 0, sql =
                'SELECT C.NOME_FANTASIA, LE.NUMERO_CAIXA CAIXA, LE.PESO_LIQUIDO PESO, N.N COPIA
                   FROM KORVA_FIN.CLIENTE C
                   JOIN GENERATE_SERIES(1, CAST(:QUANTIDADE_ETIQUETA AS INTEGER)) N(N) ON 1 = 1
                   JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA
                                                 AND LE.NUMERO_CAIXA = :NUMERO_CAIXA
                  WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE ORDER BY N.N'
             WHERE id_layout_exp = 6;
            INSERT INTO korva_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem)
            VALUES (61, 6, 1);
            INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro,
                                                    ordem, tipo, formato, tamanho, conteudo) VALUES
                (611, 61, 1, 'V', NULL, 15, 'NOME_FANTASIA'),
                (612, 61, 2, 'V', NULL, 9, 'CAIXA'),
                (613, 61, 3, 'V', '00000', 6, 'PESO'),
                (614, 61, 4, 'V', '0', 1, 'COPIA');)");
        // The base fixture opened the load before the customer's name was changed above, so the
        // orders are read again.
        estacao->Q_Pedidos.reopen();
        estacao->AdrockDateTimeEdit1->set_date(core::DateTime::today());
        // saida is declared below but is already built here, since members are initialised before
        // the constructor's body runs. The station keeps only its address.
        estacao->Impressao.SaidaEtiqueta = &saida;
        lista->porta_impressora = "TSPRN";
    }

    // Bound to the private scheduler's socket, so the test prints nothing on the machine's own
    // printers.
    peripherals::SaidaImpressora saida{cups().socket()};
};

TEST_F(ReimpressaoClienteTest, TwoCopiesOfTheBoxsLabelReachTheQueue) {
    dialogo([&](TF_ExpedicaoNovoImprimeEtiquetaCliente& t) {
        // The field shows because the new SQL still names NUMERO_CAIXA; the test stops here if it
        // does not.
        ASSERT_TRUE(t.edtNumeroEtiqueta->visible());
        t.edtNumeroEtiqueta->set_text("40000001");
        t.snQuantidadeEtiqueta->set_value(2);
        t.SpeedButton2Click(t);
    });
    // Each field is padded to its size: the 14 letters of the name to 15, the box's 8 digits to 9,
    // and the weight 10, written 00010, to 6. The copy number takes 1, so a line is 31 characters
    // plus the line end.
    const std::string linhas =
        "Casa de Carnes 40000001 00010 1\r\n"
        "Casa de Carnes 40000001 00010 2\r\n";
    // The job reaches the queue some time after the click returns, so the test waits for as many
    // bytes as it expects before comparing.
    EXPECT_EQ(cups().wait_output("Zebra_Doca", linhas.size()), linhas);
}

}  // namespace
}  // namespace korva::shipping
