// The stoppage screen and the reasons' list and record screen, on a fresh database.
#include <chrono>
#include <string>
#include <thread>

#include "frame/controls/num_edit.h"
#include "platform/core/date_time.h"
#include "platform/db/field.h"
#include "platform/ui/builder.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_text.h"
#include "platform/ui/label.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/speed_button.h"
#include "shipping/loads/motivo_paralisacao.h"
#include "shipping/loads/paralisacao.h"
#include "tests/support/screen_test.h"

namespace korva::shipping {
namespace {

// Drives the stoppage screen for order 70011 of load 7001 and checks what its save writes to the
// database. paralisacao() queues a script, opens the screen and returns once the script has closed
// it; linhas() then reads the saved stoppages back. Screens opened from inside a script nest the
// same way, so each expect_modal() stands before the click or key that opens its form.
class ParalisacaoTest : public test::ScreenTest {
protected:
    ParalisacaoTest() : ScreenTest("korva_tpl") {
        // Reasons 1 and 2 are inserted with fixed numbers, which leaves the sequence untouched;
        // setval to 2 makes the next value 3, the number the new reason is expected to take.
        db.exec(
            "INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (7001, 1);"
            "INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio) "
            "VALUES (70011, 7001);"
            "INSERT INTO korva_pcp.motivo_paralisacao VALUES (1, 'FALTA DE PRODUTO', NULL), "
            "(2, 'QUEBRA DE EMPILHADEIRA', NULL);"
            "SELECT setval('korva_pcp.sq_motivo_paralisacao', 2);");
    }
    // The stoppage screen on order 70011, driven by `script`.
    void paralisacao(const std::function<void(TF_ExpedicaoParalisacao&)>& script) {
        auto tela = ui::make_owned<TF_ExpedicaoParalisacao>(&app, session);
        // Set before show_modal(), because the script already finds the order and its load on the
        // labels.
        tela->vSequencialPedido = 70011;
        drv.expect_modal("TF_ExpedicaoParalisacao",
                         [&](ui::Form& f) { script(static_cast<TF_ExpedicaoParalisacao&>(f)); });
        tela->show_modal();
    }
    std::string linhas() {
        // string_agg over no rows gives null, and coalesce turns that into the empty string that
        // stands for nothing saved. A saved row reads like 2/7001/KORVA.
        return db.scalar(
            "SELECT coalesce(string_agg(id_motivo_paralisacao || '/' || sequencial_romaneio || '/' "
            "|| usuario, ','), '') FROM korva_pcp.paralisacao");
    }
};

TEST_F(ParalisacaoTest, AStoppageKeepsTheLoadTheUserAndTheTimeTheScreenOpened) {
    core::DateTime aberta;
    const core::DateTime antes = core::DateTime::parse_iso(
        db.scalar("SELECT to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS')"));
    paralisacao([&](TF_ExpedicaoParalisacao& p) {
        EXPECT_FALSE(p.B_Novo->visible());
        EXPECT_FALSE(p.Novo1->enabled());
        EXPECT_EQ(p.DBText1->caption(), "7001");
        EXPECT_EQ(p.DBText2->caption(), "70011");
        EXPECT_EQ(p.DBText4->caption(), "KORVA");
        aberta = p.Q_Paralisacao["DATA"].as_date_time();
        // One second of slack, with date values counted in days: 1.0 / 86400.
        EXPECT_GE(aberta.value(), antes.value() - 1.0 / 86400);
        // Longer than one second, so that a time taken at the save would differ from `aberta` even
        // when both are cut to whole seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        drv.type_into(*p.NumEdit1, "2");
        drv.click(*p.B_Grava);
    });
    EXPECT_EQ(linhas(), "2/7001/KORVA");
    EXPECT_EQ(db.scalar("SELECT to_char(data_inicial, 'YYYY-MM-DD HH24:MI:SS') || ' ' || "
                        "(data_final IS NULL) FROM korva_pcp.paralisacao"),
              aberta.to_iso() + " true")
        << "the time read when the screen opened, not when it saved";
}

TEST_F(ParalisacaoTest, EnterOnACodeShowsItsReasonAndAnUnknownOneRefusesTheSave) {
    paralisacao([&](TF_ExpedicaoParalisacao& p) {
        // The unknown 99 comes between two known codes: its empty caption shows that the earlier
        // reason is cleared, and the 1 after it that the lookup recovers.
        for (const auto& [codigo, descricao] :
             {std::pair{"2", "QUEBRA DE EMPILHADEIRA"}, std::pair{"99", ""},
              std::pair{"1", "FALTA DE PRODUTO"}}) {
            p.NumEdit1->set_text(codigo);
            drv.focus(*p.NumEdit1);
            drv.press(p, ui::keys::enter);
            EXPECT_EQ(p.Label6->caption(), descricao) << codigo;
        }
        // No Enter this time, so the save itself meets the unknown code.
        p.NumEdit1->set_text("99");
        expect_error("paralisacao");
        drv.click(*p.B_Grava);
        EXPECT_TRUE(p.visible()) << "the screen stays open";
        drv.click(*p.B_Sair);
    });
    EXPECT_EQ(linhas(), "");
}

TEST_F(ParalisacaoTest, ANewReasonTakesTheSequencesValueWhenItsScreenOpens) {
    paralisacao([&](TF_ExpedicaoParalisacao& p) {
        drv.expect_modal("TF_MotivoParalisacao", [&](ui::Form& f) {
            auto& lista = static_cast<TF_MotivoParalisacao&>(f);
            EXPECT_EQ(F_MotivoParalisacao, &lista);
            EXPECT_EQ(lista.Q_MotivoParalisacao.record_count(), 2);
            drv.expect_modal("TF_MotivoParalisacaoDetalhe", [&](ui::Form& d) {
                auto& detalhe = static_cast<TF_MotivoParalisacaoDetalhe&>(d);
                // The number is there before anything is saved: the sequence stood at 2, so
                // opening the record took 3.
                EXPECT_EQ(detalhe.DBEdit1->text(), "3");
                drv.type_into(*detalhe.DBEdit2, "almoco");
                drv.click(*detalhe.B_Grava);
            });
            drv.click(*lista.B_Novo);
            EXPECT_EQ(lista.Q_MotivoParalisacao.record_count(), 3) << "read again";
            drv.click(*lista.B_Sair);
        });
        drv.focus(*p.NumEdit1);
        drv.press(p, ui::keys::f4);
        // The global pointed at the list while it was open and is null again once it has closed.
        EXPECT_EQ(F_MotivoParalisacao, nullptr);
        drv.click(*p.B_Sair);
    });
    EXPECT_EQ(db.scalar("SELECT descricao_motivo FROM korva_pcp.motivo_paralisacao "
                        "WHERE id_motivo_paralisacao = 3"),
              "ALMOCO");

    // Without its sequence the record screen has no number to give a new reason.
    db.exec("DROP SEQUENCE korva_pcp.sq_motivo_paralisacao");
    auto lista = ui::make_owned<TF_MotivoParalisacao>(&app, session);
    drv.expect_modal("TF_MotivoParalisacao", [&](ui::Form&) {
        // The reason's screen stops in its opening, before it shows.
        expect_error("Sequence KORVA_PCP.SQ_MOTIVO_PARALISACAO não existe!");
        drv.click(*lista->B_Novo);
        // A failed opening must leave the list's dataset browsing, not stuck in an insert.
        EXPECT_EQ(lista->Q_MotivoParalisacao.state(), db::DataSetState::Browse);
        drv.click(*lista->B_Sair);
    });
    lista->show_modal();
}

}  // namespace
}  // namespace korva::shipping
