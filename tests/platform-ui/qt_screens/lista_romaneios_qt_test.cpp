// The list of loads in a window, as a dock operator uses it: rows chosen by clicks with and
// without Ctrl for the actions on the grid's selection, and the period's date edits typed into.
// Qt runs offscreen; input goes through QTest's events.
#include <QAbstractItemModel>
#include <QApplication>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "frame/preview.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/qt/qt_backend.h"
#include "platform/ui/speed_button.h"
#include "shipping/loads/relatorio_expedicao.h"
#include "tests/platform-ui/qt_screens/windowed.h"
#include "tests/shipping/fechamento_fixture.h"

namespace korva::shipping {
namespace {

using teste::pedido;
using teste::romaneio;

class ListaRomaneiosQtTest : private ui::qt::testing::Windowed, public teste::FechamentoTest {
protected:
    ListaRomaneiosQtTest() {
        db.exec(romaneio({7401}) + pedido(74011, 7401, false) + romaneio({7402}) +
                pedido(74021, 7402, false));
        lista_em(7402);
    }
    QWidget& widget(const ui::Control& c) {
        QWidget* w = static_cast<ui::qt::QtBackend&>(app.backend()).widget_of(c);
        if (!w) throw std::logic_error(c.name() + " has no widget");
        return *w;
    }
    // Clicks the grid's row of the load, with the modifier keys given.
    void clica(int carga, Qt::KeyboardModifiers teclas = Qt::NoModifier) {
        auto& view = static_cast<QTableView&>(widget(*tela->DBGrid1));
        QAbstractItemModel& m = *view.model();
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.data(m.index(r, 1)).toString() == QString::number(carga)) {
                // The press and release as a window system gives them, with the keys held.
                const QPointF at = view.visualRect(m.index(r, 1)).center();
                const QPointF global = view.viewport()->mapToGlobal(at);
                QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                  Qt::LeftButton, teclas);
                QApplication::sendEvent(view.viewport(), &press);
                QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                    Qt::NoButton, teclas);
                QApplication::sendEvent(view.viewport(), &release);
                return;
            }
        FAIL() << "load " << carga << " is not in the grid";
    }
};

TEST_F(ListaRomaneiosQtTest, AClickedLoadReachesTheFinishingsConfirmation) {
    clica(7401);
    drv.expect_dialog(ui::ModalResult::Cancel,
                      "Confirma Encerramento do(s) Romaneio(s) selecionado(s)?");
    QTest::mouseClick(&widget(*tela->B_EncerrarRomaneio), Qt::LeftButton);
    EXPECT_EQ(tela->Q_Romaneio["SEQUENCIAL_ROMANEIO"].as_integer(), 7401)
        << "the clicked row is the current one";
}

// The finishing button takes its caption by the load: "Desfazer Encerramento" on the shipped
// load 7101, the longer of the two; each shows whole, and the next button stands after it.
TEST_F(ListaRomaneiosQtTest, TheFinishingButtonShowsEitherCaptionWhole) {
    for (const auto& [carga, legenda] :
         {std::pair{7401, "Encerrar &Romaneio"}, std::pair{7101, "Desfazer Encerramento"}}) {
        SCOPED_TRACE(legenda);
        clica(carga);
        QWidget& b = widget(*tela->B_EncerrarRomaneio);
        EXPECT_EQ(static_cast<QToolButton&>(b).text().toStdString(), legenda);
        EXPECT_LE(b.geometry().right(), widget(*tela->b_fechamento).geometry().left());
        for (ui::Control* c : tela->ToolBar1->controls()) {
            QWidget& w = widget(*c);
            EXPECT_LE(w.sizeHint().width(), w.width()) << c->name();
        }
    }
}

TEST_F(ListaRomaneiosQtTest, TwoLoadsChosenWithCtrlArePrintedTogether) {
    // The user may print.
    db.exec("INSERT INTO korva.permissao_acesso (usuario, tela, acao) VALUES ('KORVA', '*', '*')");
    clica(7402);
    clica(7401, Qt::ControlModifier);
    EXPECT_EQ(tela->DBGrid1->selected_count(), 2);
    // The selected rows draw in white, the concluded load 7101 in its green.
    std::map<int, ui::Color> cores;
    for (const ui::DrawnCell& c : tela->DBGrid1->draw())
        if (c.column == 1) cores[std::stoi(c.text)] = c.font_color;
    EXPECT_EQ(cores, (std::map<int, ui::Color>{{7101, ui::colors::green},
                                               {7401, ui::colors::white},
                                               {7402, ui::colors::white}}));
    // "Imprimir", then the report's view: the preview opens on both loads.
    std::string cargas;
    bool previa = false;
    drv.expect_modal("F_ExpedicaoNovoRelatorio", [&](ui::Form& f) {
        cargas = tela->clausula_in;
        auto& r = static_cast<TF_ExpedicaoNovoRelatorio&>(f);
        drv.expect_modal("TF_Preview", [&](ui::Form& v) {
            auto& p = static_cast<frame::TF_Preview&>(v);
            previa = cargas == tela->clausula_in;
            QTest::mouseClick(&widget(*p.B_Sair), Qt::LeftButton);
        });
        QTest::mouseClick(&widget(*r.B_Visualiza), Qt::LeftButton);
        QTest::mouseClick(&widget(*r.B_Sair), Qt::LeftButton);
    });
    QTest::mouseClick(&widget(*tela->b_imprimir), Qt::LeftButton);
    EXPECT_EQ(cargas, "7402,7401");
    EXPECT_TRUE(previa);

    // Ctrl+click takes one back out.
    clica(7402, Qt::ControlModifier);
    drv.expect_modal("F_ExpedicaoNovoRelatorio", [&](ui::Form& f) {
        cargas = tela->clausula_in;
        drv.click(*static_cast<TF_ExpedicaoNovoRelatorio&>(f).B_Sair);
    });
    QTest::mouseClick(&widget(*tela->b_imprimir), Qt::LeftButton);
    EXPECT_EQ(cargas, "7401");
}

TEST_F(ListaRomaneiosQtTest, ADateThatIsNoneIsRefusedOnceAtItsOwnEditAndTheCorrectionMovesOn) {
    QWidget& inicio = widget(*tela->AdrockDateTimeEdit1);
    QTest::mouseClick(&inicio, Qt::LeftButton);
    QTest::keyClick(&inicio, Qt::Key_A, Qt::ControlModifier);
    // The mask takes digits only, each in its place.
    QTest::keyClicks(&inicio, "31x0/22026");
    EXPECT_EQ(tela->AdrockDateTimeEdit1->text(), "31/02/2026");
    drv.expect_dialog(ui::ModalResult::Ok, "'31/02/2026' não é uma data válida");
    QTest::keyClick(&inicio, Qt::Key_Tab);
    EXPECT_EQ(tela->active_control(), tela->AdrockDateTimeEdit1) << "the focus stays";
    EXPECT_EQ(drv.dialogs().size(), 1u);

    QTest::keyClick(&inicio, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&inicio, "01022026");
    QTest::keyClick(&inicio, Qt::Key_Tab);
    EXPECT_EQ(tela->active_control(), tela->AdrockDateTimeEdit2);
    // Leaving the end date refreshes the list with the period, and nothing is raised again.
    QTest::keyClick(&widget(*tela->AdrockDateTimeEdit2), Qt::Key_Tab);
    EXPECT_NE(tela->active_control(), tela->AdrockDateTimeEdit2);
    EXPECT_EQ(drv.dialogs().size(), 1u);
    EXPECT_EQ(tela->AdrockDateTimeEdit1->date(), core::DateTime::from_date(2026, 2, 1));
}

}  // namespace
}  // namespace korva::shipping
