// The host's entry into the shipping screen: the clock comparison of a modal call, the
// screen's lifetime and the module-wide reference.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "frame/lookups.h"
#include "platform/ui/form.h"
#include "shipping/loads/ex_f_expedicao_novo.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "tests/support/screen_test.h"
#include "tests/support/temp_dir.h"

namespace korva::shipping {
namespace {

// Date differences here are counted in days, so an hour is 1/24 and 2 * kHora + 59 * kMinuto comes
// to about 0.1243.
constexpr double kHora = 1.0 / 24;
constexpr double kMinuto = kHora / 60;

class EntradaTest : public test::ScreenTest {
protected:
    EntradaTest() {
        // The environment, RelogioEstacao and F_ExpedicaoNovo are shared by the whole process, so
        // what one test sets would leak into the next; the destructor puts them back. temp is
        // built before this body runs, so its path is ready here.
        setenv("TMPDIR", temp.path().c_str(), 1);
        setenv("ClientName", "DOCA01", 1);
        data_module.SetEmpresa(1);
    }
    ~EntradaTest() override {
        RelogioEstacao = [] { return core::DateTime::now(); };
        F_ExpedicaoNovo = nullptr;
        unsetenv("TMPDIR");
        unsetenv("ClientName");
    }
    // The workstation's clock set off the server's by the given days.
    void relogio_local(double diferenca) {
        // The server's time is read once, and the station's clock then stands still at that value
        // plus diferenca. Time that passes before the screen compares the two shifts the gap a
        // little, which the one-minute distance from the limit absorbs.
        core::DateTime servidor = frame::DataHoraServidor(session);
        RelogioEstacao = [servidor, diferenca] { return servidor + diferenca; };
    }
    test::TempDir temp;
};

// The limit is inclusive on both sides: against 10:00:00, both 13:00:00 and 07:00:00 agree, while
// 13:00:01 and 06:59:59 do not. The same hour on the previous day fails too, so the date counts as
// well as the time.
TEST(RelogiosTest, ThreeHoursEitherWayIsTheLimitInWholeSeconds) {
    const core::DateTime s = core::DateTime::from_parts(2026, 12, 15, 10, 0, 0);
    struct Caso {
        const char* local;
        bool confere;
    } casos[] = {
        {"15/12/2026 12:59:00", true},  {"15/12/2026 13:00:00", true},
        {"15/12/2026 13:00:01", false}, {"15/12/2026 13:01:00", false},
        {"15/12/2026 07:00:00", true},  {"15/12/2026 06:59:59", false},
        {"14/12/2026 10:00:00", false}, {"15/12/2026 10:00:00", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(RelogiosConferem(s, core::DateTime::parse(c.local)), c.confere) << c.local;
}

TEST_F(EntradaTest, AModalCallWithinThreeHoursShowsTheScreenAndFreesIt) {
    for (double diferenca : {2 * kHora + 59 * kMinuto, -(2 * kHora + 59 * kMinuto), 0.0}) {
        relogio_local(diferenca);
        bool mostrou = false;
        // The script has to be queued before the call, because a modal call returns only once the
        // form is closed, and it is the script that closes it.
        drv.expect_modal("TF_ExpedicaoNovo", [&](ui::Form& f) {
            mostrou = true;
            EXPECT_EQ(F_ExpedicaoNovo, &f);
            EXPECT_EQ(f.caption(), "Expedição");
            drv.close(f);
        });
        Ex_F_ExpedicaoNovo(app, session, true);
        EXPECT_TRUE(mostrou) << diferenca;
        EXPECT_EQ(F_ExpedicaoNovo, nullptr);
        EXPECT_EQ(app.component_count(), loaded_components)
            << "only what the module made at load is left";
    }
}

TEST_F(EntradaTest, AModalCallBeyondThreeHoursIsRefusedAndFreesTheScreen) {
    for (double diferenca : {3 * kHora + kMinuto, -(3 * kHora + kMinuto), -1.0}) {
        relogio_local(diferenca);
        drv.expect_dialog(ui::ModalResult::Ok,
                          "Data/hora do servidor é muito diferente do computador local.");
        Ex_F_ExpedicaoNovo(app, session, true);
        // This has to stop the test, since back() on an empty list is undefined.
        ASSERT_FALSE(drv.dialogs().empty());
        EXPECT_EQ(drv.dialogs().back().request.type, ui::DialogType::Warning);
        EXPECT_EQ(drv.dialogs().back().request.buttons, ui::mb_ok);
        EXPECT_EQ(F_ExpedicaoNovo, nullptr);
        EXPECT_EQ(app.component_count(), loaded_components);
    }
    EXPECT_TRUE(drv.modal_forms().empty());
}

TEST_F(EntradaTest, ANonModalCallShowsTheScreenWhateverTheClocksAndLeavesItAlive) {
    relogio_local(3 * kHora + kMinuto);
    Ex_F_ExpedicaoNovo(app, session, false);
    TF_ExpedicaoNovo* primeira = F_ExpedicaoNovo;
    ASSERT_NE(primeira, nullptr);
    EXPECT_TRUE(primeira->visible());
    EXPECT_EQ(primeira->owner(), &app);
    EXPECT_TRUE(primeira->Q_Romaneio.active());

    // The second call makes another screen and moves the reference to it. The application owns the
    // first one, so losing the reference does not free it, and the component count rises by two.
    Ex_F_ExpedicaoNovo(app, session, false);
    ASSERT_NE(F_ExpedicaoNovo, nullptr);
    EXPECT_NE(F_ExpedicaoNovo, primeira);
    EXPECT_TRUE(primeira->visible()) << "the first screen lives on";
    EXPECT_EQ(app.component_count(), loaded_components + 2);
    EXPECT_TRUE(drv.dialogs().empty());
}

TEST_F(EntradaTest, AFailingServerTimeQueryReachesTheCaller) {
    db.exec("ALTER FUNCTION compat.sysdate() RENAME TO sysdate_fora");
    for (bool modal : {true, false}) {
        EXPECT_ANY_THROW(Ex_F_ExpedicaoNovo(app, session, modal));
        // The test leaves open whether the reference is already set when the query throws; if it
        // is, the form must not have been shown.
        if (F_ExpedicaoNovo) {
            EXPECT_FALSE(F_ExpedicaoNovo->visible());
        }
    }
    EXPECT_TRUE(drv.modal_forms().empty());
}

}  // namespace
}  // namespace korva::shipping
