// The list of loads opens the station only through the opener registered with it: the
// module's start-up registers the station's; with none registered it says so.
#include "shipping/loads/abertura_estacao_lista.h"

#include <gtest/gtest.h>

#include "module/registro_modulo.h"

#include "platform/core/errors.h"
#include "platform/ui/builder.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/speed_button.h"
#include "shipping/loads/ex_f_expedicao_novo.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/support/screen_test.h"

namespace korva::shipping {
namespace {

// Two process-wide settings are touched here, the registered opener and the global
// F_ExpedicaoNovo, so the destructor resets both and a test cannot inherit them from the one
// before, whatever the order they run in.
class AberturaEstacaoListaTest : public test::ScreenTest {
protected:
    AberturaEstacaoListaTest() : test::ScreenTest("korva_tpl") {
        F_ExpedicaoNovo = lista.get();
        lista->versao_controle_estoque = 1;
        lista->AdrockDateTimeEdit1->set_date(core::DateTime::today() - 15);
        lista->AdrockDateTimeEdit2->set_date(core::DateTime::today());
    }
    // This body runs before the member lista is destroyed, so the global is cleared while the list
    // still exists and does not outlive it as a dangling pointer.
    ~AberturaEstacaoListaTest() override {
        RegistraAberturaEstacao(nullptr);
        F_ExpedicaoNovo = nullptr;
    }
    ui::Owned<TF_ExpedicaoNovo> lista{ui::make<TF_ExpedicaoNovo>(&app, session)};
};

TEST_F(AberturaEstacaoListaTest, WithoutARegisteredOpenerTheListSaysTheStationCannotOpen) {
    try {
        AbreEstacaoDaLista(*lista);
        FAIL() << "opened without an opener";
    } catch (const core::Error& e) {
        EXPECT_STREQ(e.what(),
                     "A estação de expedição não pode ser aberta: o módulo não registrou a sua "
                     "abertura.");
    }
    // The one component above the base count is the list made by the fixture itself.
    EXPECT_EQ(app.component_count(), loaded_components + 1) << "no station was made";
}

TEST_F(AberturaEstacaoListaTest, TheModulesRegistrationOpensTheStationAndRefreshesTheListAfter) {
    module::RegistraSubsistemas();
    bool aberta = false;
    // Queued before the call because the station runs modally inside AbreEstacaoDaLista; the click
    // on B_Sair ends it and lets that call return.
    drv.expect_modal("TF_ExpedicaoNovoDetalhe", [&](ui::Form& f) {
        auto& e = static_cast<TF_ExpedicaoNovoDetalhe&>(f);
        aberta = true;
        EXPECT_EQ(F_ExpedicaoNovoDetalhe, &e);
        EXPECT_EQ(e.caption(), "Detalhes da Expedição");
        drv.click(*e.B_Sair);
    });
    AbreEstacaoDaLista(*lista);
    EXPECT_TRUE(aberta);
    EXPECT_EQ(F_ExpedicaoNovoDetalhe, nullptr);
    // Nothing in this test opens Q_Romaneio directly, so an active query here comes from the
    // refresh after the station closes.
    EXPECT_TRUE(lista->Q_Romaneio.active()) << "the list is refreshed";
}

}  // namespace
}  // namespace korva::shipping
