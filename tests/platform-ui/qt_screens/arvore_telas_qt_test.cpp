// Each screen in a window has a widget per control, where the component tree has it, and
// follows its changes: the list of loads (its grid and its colours), the station, its message
// box, a search dialog and a browse screen.
#include <QTableView>

#include <gtest/gtest.h>

#include <string>

#include "frame/data_base.h"
#include "frame/entry_grid2.h"
#include "frame/search/pesquisa_global5.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/check_box.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/speed_button.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "tests/platform-ui/qt_screens/widget_tree.h"
#include "tests/platform-ui/qt_screens/windowed.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping/lista_romaneios_fixture.h"
#include "tests/support/sobreposicao.h"

namespace korva::shipping {
namespace {

using ui::qt::testing::expect_grid_matches;
using ui::qt::testing::expect_widgets_match;
using ui::qt::testing::shown_caption;

// Puts real screens up as Qt widgets and compares them with the component tree through shared
// helpers, first as shown and then after changes made on either side. The first fixture serves the
// list of loads, the second the station, its message box, a search dialog and a browse screen.
// Both name the windowed base first, so it is constructed before the fixture that holds the
// screens and destroyed after it. Modal screens are checked from a handler registered before the
// call that opens them, and that handler also closes them.
class ListaQtTest : private ui::qt::testing::Windowed, public teste::ListaRomaneiosTest {
protected:
    QWidget& widget(const ui::Control& c) { return ui::qt::testing::widget(app, c); }
};

TEST_F(ListaQtTest, TheListsWidgetsFollowItsControlsAndItsGridFollowsItsLoads) {
    using teste::pedido;
    using teste::romaneio;
    // Pending (black), in process (blue) and done (green) loads.
    db.exec(romaneio({7001}) + pedido(70011, 7001, false) + romaneio({7002}) +
            pedido(70021, 7002, false, 1) + romaneio({7004}) + pedido(70041, 7004, true, 2));
    abre();
    // Ticked before the reload, so that the count of three below takes in the done load 7004.
    tela->cbConcluido->set_checked(true);
    tela->AtualizaRomaneio();
    // Fatal on purpose: the row picked further down may be index 2, which exists only with three
    // loads.
    ASSERT_EQ(tela->Q_Romaneio.record_count(), 3);
    expect_widgets_match(app, *tela);
    test::expect_no_overlaps(*tela);

    // Changes after show reach the widget of the control changed.
    ui::CheckBox& check = *tela->cbConcluido;
    check.set_caption("Concluídos");
    EXPECT_EQ(shown_caption(widget(check)), "Concluídos");
    // Disabled and then enabled again, so both directions are seen and the control ends as it
    // began; hide and show do the same below.
    check.set_enabled(false);
    EXPECT_FALSE(widget(check).isEnabled());
    check.set_enabled(true);
    EXPECT_TRUE(widget(check).isEnabled());
    check.hide();
    EXPECT_FALSE(widget(check).isVisible());
    check.show();
    EXPECT_TRUE(widget(check).isVisible());

    // The view's current row follows the loads' and back.
    auto* view = qobject_cast<QTableView*>(&widget(*tela->DBGrid1));
    ASSERT_NE(view, nullptr);
    vai_para(7002);
    // Record numbers start at 1 and view rows at 0, hence the offset.
    EXPECT_EQ(view->currentIndex().row(), tela->Q_Romaneio.rec_no() - 1);
    // Picks a row that is surely not the current one, or the move would prove nothing: record 1
    // (row 0) gives row 2, records 2 and 3 give row 0.
    const int outra = tela->Q_Romaneio.rec_no() == 1 ? 2 : 0;
    // Now the view leads: moving its current index must move the query, so row 2 ends at record 3.
    view->setCurrentIndex(view->model()->index(outra, 1));
    EXPECT_EQ(tela->Q_Romaneio.rec_no(), outra + 1);
    expect_grid_matches(app, *tela->DBGrid1);
    // The list's own colours are in the model: every load's number in its state's colour.
    int coloridas = 0;
    // Counts the rows with an explicit foreground in column 1; a pending load's black counts too,
    // as it must be set and not left to the view's default.
    for (int row = 0; row < view->model()->rowCount(); ++row)
        if (view->model()->data(view->model()->index(row, 1), Qt::ForegroundRole).isValid())
            ++coloridas;
    EXPECT_EQ(coloridas, 3);
}

class TelasQtTest : private ui::qt::testing::Windowed, public testing::EstacaoTest {
protected:
    TelasQtTest() : EstacaoTest("korva_tpl_demo") {}
};

TEST_F(TelasQtTest, TheStationAndItsMessageBoxShowTheirControls) {
    // The order has no items: the station's controls are compared here, not its shipping.
    db.exec(
        "INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, "
        "situacao_romaneio) VALUES (7301, 1, 'A');"
        "INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido, "
        "codigo_cliente, codigo_empresa, situacao, expedido, fechado, ordem_carregamento) "
        "VALUES (9401, 7301, '49101', 100, 1, 'A', 0, 1, 1);");
    cria();
    abre_carga(7301, 9401);
    auto& e = *estacao;
    na_tela([&] {
        expect_widgets_match(app, e);
        test::expect_no_overlaps(e);
        // Flips whatever state the button has, so the check holds whether the station opened with
        // it enabled or not.
        e.B_Manual->set_enabled(!e.B_Manual->enabled());
        EXPECT_EQ(ui::qt::testing::widget(app, *e.B_Manual).isEnabled(), e.B_Manual->enabled());
    });
    for (bool multilinha : {false, true}) {
        SCOPED_TRACE(multilinha);
        // Registered anew on each pass, before the call that opens the box; Enter answers it so
        // that the call can return.
        drv.expect_modal("TF_MensagemExpedicaoNovo", [&](ui::Form& f) {
            expect_widgets_match(app, f);
            drv.press(f, ui::keys::enter);
        });
        MensagemAviso("Caixa já expedida!", 18, multilinha, false);
    }
}

TEST_F(TelasQtTest, ASearchDialogAndABrowseScreenShowTheirControlsAndRows) {
    const std::string sql =
        "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA";
    drv.expect_modal("TF_PesquisaGlobal5", [&](ui::Form& f) {
        // The cast is unchecked and rests on the form name awaited above.
        auto& p = static_cast<frame::TF_PesquisaGlobal5&>(f);
        EXPECT_GT(p.Query.record_count(), 0);
        expect_widgets_match(app, p);
        drv.click(*p.B_OK);
    });
    // A non-null result shows that OK, clicked in the handler, gave back a chosen row.
    EXPECT_FALSE(frame::F_PesquisaGlobal5->Open(sql, 1, 2, 1, frame::pgSingle, "").is_null());

    // A browse screen over the same rows, as a record screen is built on it.
    struct Empresas : frame::TF_EntryGrid2 {
        Empresas(ui::Component* owner, db::Session& s, const std::string& sql)
            : TF_EntryGrid2(owner, s), Q(s, frame::kDataBase), DS(&Q) {
            set_caption("Empresas");
            Q.sql().add(sql);
            // Set in the body because the base class is constructed before Q.
            MainTable = &Q;
            G = ui::add<ui::DBGrid>(*this, "G", {0, 50, 400, 200});
            G->set_data_source(&DS);
        }
        // Q stays declared before DS, which is built on its address and must be destroyed first.
        db::Query Q;
        db::DataSource DS;
        ui::DBGrid* G;
    };
    auto tela = ui::make_owned<Empresas>(&app, session, sql);
    // Opened before the form shows, so the grid has its rows when the handler compares the
    // widgets.
    tela->Q.open();
    drv.expect_modal("F_EntryGrid2", [&](ui::Form&) {
        expect_widgets_match(app, *tela);
        // Moves the record while the window is up, so the grid is compared after a move and not
        // just as it opened.
        tela->Q.last();
        expect_grid_matches(app, *tela->G);
        drv.click(*tela->B_Sair);
    });
    tela->show_modal();
}

}  // namespace
}  // namespace korva::shipping
