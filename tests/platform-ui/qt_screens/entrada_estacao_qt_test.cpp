// The station in a window: what an operator does on its widgets (keys typed into an edit, a
// click on a button, a function key on the window, Enter, a message window's own button)
// reaches the station's handlers through Qt.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/qt/qt_backend.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/mensagem_formulario.h"
#include "tests/platform-ui/qt_screens/widget_tree.h"
#include "tests/platform-ui/qt_screens/windowed.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

using ui::qt::testing::shown_caption;

// A load of company 1 with one order of two boxes of product 1010, both in stock.
constexpr const char* kCarga = R"(
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio)
    VALUES (7201, 1, 'A');
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado,
                                  ordem_carregamento)
    VALUES (9301, 7201, '49001', 100, 1, 'A', 0, 1, 1);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, expedido)
    VALUES (93011, 9301, 9001, 2, 0);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, data_validade,
                                        expedido, cancelado)
    VALUES (701, '10000001', 1, 9001, 1, 1, 20.5, 0.8, '2026-01-15', '2026-03-15', 0, 0),
           (702, '10000002', 1, 9001, 1, 1, 19.25, 0.8, '2026-01-15', '2026-03-15', 0, 0);)";

class EntradaQtTest : private ui::qt::testing::Windowed, public testing::EstacaoTest {
protected:
    EntradaQtTest() : EstacaoTest("korva_tpl_demo") {
        db.exec(kCarga);
        cria().estado.ConfiguracaoAbertura().nomeTerminal = "DOCA1";
        abre_carga(7201, 9301);
    }
    // The station on screen, on the load's order again (its showing reads the list, which has
    // no load here), its barcode edit enabled as the order's scroll leaves it for a user with
    // the right to type labels.
    void em_tela(const std::function<void()>& fn) {
        na_tela([&] {
            abre_carga(7201, 9301);
            estacao->EditCodBarra->set_enabled(true);
            fn();
        });
    }
    QWidget& widget(const ui::Control& c) { return ui::qt::testing::widget(app, c); }
    QPushButton& button(const ui::Control& c) {
        auto* b = qobject_cast<QPushButton*>(&widget(c));
        if (!b) throw std::logic_error(c.name() + " is no push button");
        return *b;
    }
};

TEST_F(EntradaQtTest, ALabelTypedIntoTheBarcodeEditThenEnterShipsItsBox) {
    auto& e = *estacao;
    em_tela([&] {
        QWidget& edit = widget(*e.EditCodBarra);
        QTest::keyClicks(&edit, QString::fromStdString(testing::etiqueta_caixa("10000001")));
        EXPECT_EQ(e.EditCodBarra->text(), testing::etiqueta_caixa("10000001"));
        QTest::keyClick(&edit, Qt::Key_Return);
        EXPECT_TRUE(expedida("10000001"));
        EXPECT_FALSE(expedida("10000002"));
        EXPECT_EQ(e.EditCodBarra->text(), "");
    });
}

TEST_F(EntradaQtTest, AClickOnAStationButtonRunsItsHandlerAndItsLabelFollows) {
    auto& e = *estacao;
    e.estado.contador_caixas = 12;
    e.txtContador->set_caption("000012");
    na_tela([&] {
        EXPECT_EQ(shown_caption(widget(*e.txtContador)), "000012");
        QTest::mouseClick(&button(*e.btnContador), Qt::LeftButton);
        EXPECT_EQ(e.estado.contador_caixas, 0);
        EXPECT_EQ(shown_caption(widget(*e.txtContador)), "000000");
    });
}

TEST_F(EntradaQtTest, AFunctionKeyReachesTheStationsKeyHandlerAndEnterMovesOnInTabOrder) {
    auto& e = *estacao;
    em_tela([&] {
        // F12 takes the operator to the barcode edit.
        ASSERT_FALSE(e.EditCodBarra->focused());
        QTest::keyClick(&widget(e), Qt::Key_F12);
        ASSERT_TRUE(e.EditCodBarra->focused());
        EXPECT_EQ(widget(e).focusWidget(), &widget(*e.EditCodBarra));
        // Enter moves on like Tab, to the next control in tab order that takes the focus.
        ui::Control* next = e.find_next_control(e.EditCodBarra, true);
        ASSERT_NE(next, nullptr);
        QTest::keyClick(&widget(*e.EditCodBarra), Qt::Key_Return);
        EXPECT_EQ(e.active_control(), next);
        EXPECT_EQ(widget(e).focusWidget(), &widget(*next));
    });
}

TEST_F(EntradaQtTest, TheMessageWindowIsAnsweredByItsOwnButton) {
    for (bool encerra : {false, true}) {
        SCOPED_TRACE(encerra);
        drv.expect_modal("TF_MensagemExpedicaoNovo", [&](ui::Form& f) {
            auto& m = static_cast<TF_MensagemExpedicaoNovo&>(f);
            EXPECT_TRUE(widget(*m.PanelMsgEncerrar).isVisible());
            QTest::mouseClick(&button(encerra ? *m.btnEncerrar : *m.btnContinuar), Qt::LeftButton);
        });
        EXPECT_EQ(MensagemEncerrar(), encerra);
    }
}

TEST_F(EntradaQtTest, AMessageDialogNobodyScriptedWaitsForTheButtonClickedOnIt) {
    ui::qt::testing::qt_backend(app).set_scripted(false);
    for (auto [button, result] : {std::pair{QMessageBox::No, ui::ModalResult::No},
                                  std::pair{QMessageBox::Yes, ui::ModalResult::Yes}}) {
        QTimer::singleShot(0, [button = button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text().toStdString(), "Encerrar a carga?");
            QTest::mouseClick(box->button(button), Qt::LeftButton);
        });
        EXPECT_EQ(
            ui::message_dlg(app, "Encerrar a carga?", ui::DialogType::Confirmation, ui::mb_yes_no),
            result);
    }
    ui::qt::testing::qt_backend(app).set_scripted(true);
}

}  // namespace
}  // namespace korva::shipping
