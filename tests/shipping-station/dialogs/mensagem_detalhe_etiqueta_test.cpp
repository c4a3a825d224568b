// The oldest-stock details of the message box: the boxes preferred to the one read, per date,
// by the line's date kind, the item's criterion and the returns' parameter. A fresh demo
// database per test.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/field.h"
#include "platform/ui/headless.h"
#include "platform/ui/speed_button.h"
#include "shipping/station/dialogs/mensagem_detalhe_etiqueta.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/mensagem_formulario.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

// Product 9003 in order 9101 of load 7001; free boxes printed on the 10th (one a return),
// the 12th and the 20th; one on the 10th already in an order and one expired.
constexpr const char* kCarga = R"(
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio, data)
    VALUES (7001, 1, 'A', current_date);
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado,
                                  ordem_carregamento)
    VALUES (9101, 7001, '47001', 100, 1, 'A', 0, 1, 1);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, expedido)
    VALUES (91011, 9101, 9003, 5, 0);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, data_impressa, data_validade, expedido,
                                        cancelado, id_item_lote_devolucao, id_item_pedido_lote)
    VALUES (601, '30000001', 1, 9003, 1, 1, 10.5, '2026-03-10', current_date + 30, 0, 0, NULL, NULL),
           (602, '30000002', 1, 9003, 1, 1, 11, '2026-03-10', current_date + 30, 0, 0, 5, NULL),
           (603, '30000003', 1, 9003, 1, 1, 12, '2026-03-12', current_date + 30, 0, 0, NULL, NULL),
           (604, '30000004', 1, 9003, 1, 1, 13, '2026-03-20', current_date + 30, 0, 0, NULL, NULL),
           (605, '30000005', 1, 9003, 1, 1, 14, '2026-03-10', current_date + 30, 0, 0, NULL, 9),
           (606, '30000006', 1, 9003, 1, 1, 15, '2026-03-10', current_date - 1, 0, 0, NULL, NULL);)";

// Adds one load and one product to the station fixture and opens the box details through the real
// message box. The queries depend on state left by the constructor: the station on order 9101, the
// line dataset reopened on product 3105, and the message data each test puts in estacao->estado
// before it calls detalhes().
class MensagemDetalheTest : public testing::EstacaoTest {
protected:
    MensagemDetalheTest() : EstacaoTest("korva_tpl_demo") {
        db.exec(kCarga);
        // The rows must be in place before this call, because it opens the station's datasets on
        // them. It also leaves order 9101's items open, which the criterion test relies on for
        // item 91011.
        abre_carga(7001, 9101);
        // By production date: the line's rule 1.
        db.exec("UPDATE korva_ven.linha_produto SET habilita_peps = 1");
        // The product is tied to the line with the lowest id, so the rule set just above applies
        // to it whichever line the demo database had given it.
        db.exec(
            "UPDATE korva_ven.produto SET id_linha_produto = (SELECT MIN(id_linha_produto) "
            "FROM korva_ven.linha_produto) WHERE sequencial_produto = 9003");
        // Reopened after both updates, since an open dataset would still hold the rows read before
        // them.
        estacao->Localizacao.Q_Linha.reopen({{"CODIGO_EMPRESA", 1.0}, {"CODIGO_PRODUTO", "3105"}});
    }
    // The details as the message box opens them, read as "date count weight;" and the boxes
    // of the first date.
    std::string detalhes(std::string* caixas = nullptr, std::string* criterio = nullptr) {
        // The handlers below capture this string and the caller's pointers by reference. That
        // holds because the message box is modal: both handlers have run by the time MensagemAviso
        // returns.
        std::string linhas;
        drv.expect_modal("TF_MensagemExpedicaoNovo", [&](ui::Form& f) {
            auto& caixa = static_cast<TF_MensagemExpedicaoNovo&>(f);
            // The inner expectation is registered while the message box is already open, just
            // before the click that opens the details, so the two dialogs are answered in nested
            // order.
            drv.expect_modal("TF_MensagemExpedicaoNovoDetalheEtiqueta", [&](ui::Form& d) {
                auto& t = static_cast<TF_MensagemExpedicaoNovoDetalheEtiqueta&>(d);
                EXPECT_EQ(t.caption(), "Detalhes das Etiquetas");
                EXPECT_FALSE(t.B_Novo->visible());
                EXPECT_FALSE(t.B_Grava->visible());
                db::Query& q = t.qryEtiqueta;
                if (criterio)
                    *criterio = q.param_by_name("DATA_CRITERIO")
                                    .value()
                                    .as_date_time()
                                    .format("dd/mm/yyyy");
                for (q.first(); !q.eof(); q.next())
                    linhas += q.field_by_name("DATA").as_date_time().format("dd") + " " +
                              q.field_by_name("ETIQUETAS").as_string() + " " +
                              q.field_by_name("PESO_TOTAL").display_text() + ";";
                // The loop left the date query past its last row. Going back to the first row
                // makes the box query hold that date's boxes, so caixas lists the first date only.
                q.first();
                if (caixas)
                    for (t.qryEtiquetaDetalhe.first(); !t.qryEtiquetaDetalhe.eof();
                         t.qryEtiquetaDetalhe.next())
                        *caixas +=
                            t.qryEtiquetaDetalhe.field_by_name("NUMERO_CAIXA").as_string() + ";";
                drv.close(d);
            });
            // The click returns only after the details have been closed by their own handler.
            // Enter then closes the message box, which lets MensagemAviso return.
            drv.click(*caixa.btnDetalhesEtiqueta);
            drv.press(caixa, ui::keys::enter);
        });
        MensagemAviso("Existe caixa com data de produção menor", 14, false, true);
        return linhas;
    }
};

// Without a criterion the search starts in 1899 and ends before the message's base date. With one
// it starts on the criterion's initial date.
TEST_F(MensagemDetalheTest, TheDetailsShowTheMessagesProductFromTheCriterionOrFrom1899) {
    estacao->estado.codigo_produto_msg = "3105";
    // With the 20th as base date, box 604 printed that same day is not older and stays out. Box
    // 602 is a return, 605 already belongs to an order and 606 has expired, so what remains is 601
    // (10,500 on the 10th) and 603 (12,000 on the 12th).
    estacao->estado.data_base_msg = core::DateTime::from_date(2026, 3, 20);
    std::string caixas, criterio;
    EXPECT_EQ(detalhes(&caixas, &criterio), "10 1 10,500;12 1 12,000;");
    EXPECT_EQ(criterio, "01/01/1899");
    EXPECT_EQ(caixas, "30000001;");

    // The criterion is tied to item 91011 of the open order. Starting on the 11th it drops box 601
    // of the 10th and keeps 603 of the 12th, although the base date has not changed.
    db.exec(
        "INSERT INTO korva_ven.criterio_expedicao (id_criterio_expedicao, "
        "sequencial_item_pedido, criterio, data_inicial) VALUES (9901, 91011, 'X', "
        "'2026-03-11 15:00')");
    EXPECT_EQ(detalhes(nullptr, &criterio), "12 1 12,000;");
    // The initial date was stored with a time of 15:00, but the check formats the parameter as a
    // day, so only the date part is asserted.
    EXPECT_EQ(criterio, "11/03/2026");
}

TEST_F(MensagemDetalheTest, ReturnedBoxesCountOnlyWhenTheParametersIncludeThem) {
    estacao->estado.codigo_produto_msg = "3105";
    // A base date of the 11th leaves only the 10th in range, where 601 is an ordinary box and 602
    // a return. Leaving the return out gives one box of 10,500; counting it gives two boxes and
    // 10,5 + 11 = 21,500.
    estacao->estado.data_base_msg = core::DateTime::from_date(2026, 3, 11);
    struct Caso {
        const char* incluir;
        const char* linhas;
    };
    for (const Caso& c : {Caso{"0", "10 1 10,500;"}, Caso{"1", "10 2 21,500;"}}) {
        SCOPED_TRACE(c.incluir);
        db.exec(std::string("UPDATE korva_ven.parametros SET incluir_devolucao_peps = ") +
                c.incluir);
        // The list's parameter dataset has to be reopened after the update, otherwise the second
        // case would still see the value of the first.
        abre_lista(true);
        EXPECT_EQ(detalhes(), c.linhas);
    }
}

}  // namespace
}  // namespace korva::shipping
