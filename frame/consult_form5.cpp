/*
 * Lays out the enquiry buttons on the tool bar that the base constructor has already made, to the
 * right of its exit button. The search button is the one wired here; the detail, print and chart
 * buttons get no click handler in this constructor.
 */
#include "frame/consult_form5.h"

#include "frame/ordem_coluna.h"
#include "platform/ui/builder.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/tool_bar.h"

namespace korva::frame {

TF_Consult_Form5::TF_Consult_Form5(ui::Component* owner) : TF_Single_Form5(owner) {
    set_name("F_Consult_Form5");
    set_caption("F_Consult_Form5");
    set_border_icons(ui::bi_system_menu | ui::bi_minimize | ui::bi_maximize);
    B_Sair->set_hint("Fechar a janela");
    const int w = ToolBar1->button_width, h = ToolBar1->button_height;
    int x = B_Sair->left() + w + 8;  // after a divider
    // Captures x by reference, so each call moves the next button one width right: from x = 33
    // with w = 25 they stand at 33, 58, 83 and 108.
    auto botao = [&](const char* nome, const char* caption, const char* hint) {
        auto* b = ui::add<ui::SpeedButton>(*ToolBar1, nome, {x, 0, w, h}, caption);
        b->set_hint(hint);
        b->set_show_hint(true);
        b->flat = true;
        x += w;
        return b;
    };
    B_Localiza = botao("B_Localiza", "&Localizar", "Localiza um registro");
    b_detalhe = botao("b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado");
    b_imprime = botao("b_imprime", "&Imprime", "Imprimir os dados da consulta");
    b_grafico = botao("b_grafico", "&Gráfico", "Exibir o gráfico da consulta");
    b_grafico->set_visible(false);
    PrintDialog1 = ui::make<report::PrintDialog>(this);
    PrintDialog1->set_name("PrintDialog1");
    // The call is virtual, so a derived screen's override runs without rebinding the button.
    B_Localiza->on_click = [this](ui::Component& s) { B_LocalizaClick(s); };
}

void TF_Consult_Form5::B_LocalizaClick(ui::Component&) {
    set_active_control(nullptr);
}

void TF_Consult_Form5::CliqueTitulo(ui::Column& Column) {
    OrdenaColunaPorLinhas(app(), Column);
}

}  // namespace korva::frame
