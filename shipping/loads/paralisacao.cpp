/*
 * Records one stoppage of an order's loading with its reason. The caller sets vSequencialPedido
 * before showing the screen, since FormShow uses it to read the load, order, date and user
 * displayed. The reason's code can be typed or picked in the search, and both ways end in
 * NumEdit1Exit, which shows its description. B_GravaClick then combines that code with the values
 * read at opening, inserts the record and closes the screen.
 */
#include "shipping/loads/paralisacao.h"

#include "frame/search/pesquisa_global2.h"
#include "frame/u_korva.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/db_text.h"
#include "platform/ui/label.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/types.h"
#include "shipping/loads/motivo_paralisacao.h"
#include "shipping/loads/paralisacao_sql.h"

namespace korva::shipping {

namespace s = sql_paralisacao;

TF_ExpedicaoParalisacao::TF_ExpedicaoParalisacao(ui::Component* owner, db::Session& session)
    : TF_DetailGrid2(owner, session),
      Q_Paralisacao(session, frame::kDataBase),
      DS_Paralisacao(&Q_Paralisacao) {
    set_name("F_ExpedicaoParalisacao");
    set_caption("Paralisação");
    set_bounds(0, 0, 480, 240);
    Q_Paralisacao.name = "Q_Paralisacao";
    Q_Paralisacao.sql().set_text(s::kParalisacao);

    auto texto = [&](const char* nome, int top, const char* rotulo, const char* campo) {
        ui::add<ui::Label>(*this, std::string("L_") + nome, {10, top, 80, 16}, rotulo);
        auto* t = ui::add<ui::DBText>(*this, nome, {100, top, 200, 16});
        t->set_data_source(&DS_Paralisacao);
        t->set_data_field(campo);
        return t;
    };
    DBText1 = texto("DBText1", 40, "Romaneio", "ROMANEIO");
    DBText2 = texto("DBText2", 60, "Pedido", "PEDIDO");
    DBText3 = texto("DBText3", 80, "Data", "DATA");
    DBText4 = texto("DBText4", 100, "Usuário", "USUARIO");
    ui::add<ui::Label>(*this, "L_Motivo", {10, 130, 80, 16}, "Motivo");
    NumEdit1 = ui::add<frame::TNumEdit>(*this, "NumEdit1", {100, 128, 80, 21});
    // The code is a whole number, and the handlers cast it to a 64-bit integer.
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    NumEdit1->set_tab_stop(true);
    Label6 = ui::add<ui::Label>(*this, "Label6", {186, 131, 280, 16}, "-");
    b_motivo =
        ui::add<ui::SpeedButton>(*this, "b_motivo", {100, 160, 170, 26}, "Pesquisa Motivos (F3)");
    b_CadastroMotivo = ui::add<ui::SpeedButton>(*this, "b_CadastroMotivo", {274, 160, 190, 26},
                                                "Cadastra um Novo Motivo (F4)");
    // One stoppage per showing: no new record, by the button or by its menu entry.
    B_Novo->set_visible(false);
    B_Novo->set_enabled(false);
    Novo1->set_visible(false);
    Novo1->set_enabled(false);

    b_motivo->on_click = [this](ui::Component& c) { b_motivoClick(c); };
    b_CadastroMotivo->on_click = [this](ui::Component& c) { b_CadastroMotivoClick(c); };
    NumEdit1->on_exit = [this](ui::Component& c) { NumEdit1Exit(c); };
    NumEdit1->on_key_down = [this](ui::Component& c, int& k, ui::ShiftState sh) {
        NumEdit1KeyDown(c, k, sh);
    };
}

void TF_ExpedicaoParalisacao::FormCreate(ui::Component& Sender) {
    TF_DetailGrid2::FormCreate(Sender);
    FirstTabField = NumEdit1;
}

void TF_ExpedicaoParalisacao::FormShow(ui::Component& Sender) {
    TF_DetailGrid2::FormShow(Sender);
    // Runs on each showing, so the screen follows the order number set at that moment.
    Q_Paralisacao.reopen({{"PEDIDO", core::Value(vSequencialPedido)}});
}

void TF_ExpedicaoParalisacao::b_motivoClick(ui::Component&) {
    const core::Value codigo =
        frame::F_PesquisaGlobal2->Open(s::kPesquisaMotivo, 1, 2, 1, frame::pgWordSearch);
    // Null means that no reason was picked; the code and description already on the screen stay.
    if (codigo.is_null()) return;
    NumEdit1->SetValue(codigo.as_float());
    // Called directly so that the description is updated at once, without waiting for the focus to
    // leave the field.
    NumEdit1Exit(*NumEdit1);
}

// Changes only the label. The code that gets saved is read from NumEdit1, not from this lookup.
void TF_ExpedicaoParalisacao::NumEdit1Exit(ui::Component&) {
    const core::Value descricao = frame::ConsultaValorCampo(
        session(), "KORVA_PCP.MOTIVO_PARALISACAO", "DESCRICAO_MOTIVO", "ID_MOTIVO_PARALISACAO",
        core::Value(static_cast<int64_t>(NumEdit1->GetValue())));
    Label6->set_caption(descricao.as_text());
}

// Handles the shortcuts named on the two buttons while the code field has the focus. Enter looks
// up the description without leaving the field.
void TF_ExpedicaoParalisacao::NumEdit1KeyDown(ui::Component& Sender, int& Key, ui::ShiftState) {
    if (Key == ui::keys::f3)
        b_motivo->click();
    else if (Key == ui::keys::f4)
        b_CadastroMotivo->click();
    else if (Key == ui::keys::enter)
        NumEdit1Exit(Sender);
}

void TF_ExpedicaoParalisacao::b_CadastroMotivoClick(ui::Component&) {
    // The module-wide reference lives as long as the list, and is cleared before it goes.
    struct Lista {
        // Runs on an exception from show_modal too. The list is owned by the application, so
        // without this it would outlast the click; if its creation throws, the pointer is still
        // null and nothing is freed.
        ~Lista() {
            TF_MotivoParalisacao* f = F_MotivoParalisacao;
            F_MotivoParalisacao = nullptr;
            if (f) ui::Component::free(f);
        }
    } lista;
    F_MotivoParalisacao = ui::make<TF_MotivoParalisacao>(&app(), session());
    F_MotivoParalisacao->show_modal();
}

// Writes with its own insert statement instead of posting Q_Paralisacao, which only supplies
// values. The start date is therefore the one shown on the screen since it opened, not the moment
// of the click.
void TF_ExpedicaoParalisacao::B_GravaClick(ui::Component&) {
    db::Query q(session(), frame::kDataBase);
    q.sql().set_text(s::kInsereDados);
    q.param_by_name("MOTIVO").set_as_integer(static_cast<int64_t>(NumEdit1->GetValue()));
    q.param_by_name("ROMANEIO").set_value(Q_Paralisacao["ROMANEIO"].value());
    q.param_by_name("DATA_INICIAL").set_as_date_time(Q_Paralisacao["DATA"].as_date_time());
    q.param_by_name("USUARIO").set_as_string(Q_Paralisacao["USUARIO"].as_string());
    // When the insert throws, close is not reached, so the screen stays open with the reason still
    // filled in.
    db::run_unit(session().database(frame::kDataBase), [&] { q.execute(); });
    close();
}

}  // namespace korva::shipping
