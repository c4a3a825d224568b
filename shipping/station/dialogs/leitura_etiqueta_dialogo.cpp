#include "shipping/station/dialogs/leitura_etiqueta_dialogo.h"

#include "platform/db/field.h"
#include "platform/ui/builder.h"
#include "platform/ui/label.h"

namespace korva::shipping {

TF_ExpedicaoNovoDetalheLeituraEtiqueta* F_ExpedicaoNovoDetalheLeituraEtiqueta = nullptr;

TF_ExpedicaoNovoDetalheLeituraEtiqueta::TF_ExpedicaoNovoDetalheLeituraEtiqueta(ui::Component* owner,
                                                                               ui::Application* app)
    : Form(owner, app) {
    using db::DataType;
    set_name("F_ExpedicaoNovoDetalheLeituraEtiqueta");
    set_caption("Etiquetas Lidas");
    set_border_style(ui::BorderStyle::Dialog);
    set_position(ui::FormPosition::ScreenCenter);
    set_bounds(0, 0, 480, 360);

    Q_Etq.name = "Q_Etq";
    Q_Etq.add_field_def("ID_ETIQUETA", DataType::Integer);
    Q_Etq.add_field_def("CODBAR_ETIQUETA", DataType::String, 50);
    Q_Etq.add_field_def("ID_REGISTRO_ABATE", DataType::Float);
    Q_Etq.add_field_def("BANDA", DataType::Integer);
    Q_Etq.add_field_def("TIPO_PECA", DataType::Integer);
    Q_Etq.add_field_def("ID_CARCACA_PESAGEM", DataType::Float);
    Q_Etq.add_field_def("ID_ENDERECO_ALMOXARIFADO", DataType::Float);
    Q_Etq.add_field_def("TIPO_MOVIMENTO_ENTRADA", DataType::Float);
    Q_Etq.add_field_def("TIPO_MOVIMENTO_SAIDA", DataType::Float);
    Q_Etq.add_field_def("NUMERO_RASTREABILIDADE", DataType::String, 100);
    Q_Etq.add_field_def("ID_ITEM_RECEPCAO_PRODUTO", DataType::Float);
    Q_Etq.create_dataset();

    ui::add<ui::Label>(*this, "lblQuantidadePecas", {10, 12, 60, 13}, "Peças");
    edtQuantidadePecas = ui::add<ui::SpinEdit>(*this, "edtQuantidadePecas", {80, 8, 60, 21});
    ui::add<ui::Label>(*this, "lblCodBarManual", {10, 42, 60, 13}, "Etiqueta");
    edtCodBarManual = ui::add<ui::Edit>(*this, "edtCodBarManual", {80, 38, 380, 21});
    edtCodBarManual->set_char_case(ui::CharCase::Upper);
    ckbImprimirEtiquetaParaCadaPeca =
        ui::add<ui::CheckBox>(*this, "ckbImprimirEtiquetaParaCadaPeca", {10, 320, 450, 17},
                              "Imprimir uma Etiqueta Cliente para cada Peça Expedida");
}

void TF_ExpedicaoNovoDetalheLeituraEtiqueta::EsvaziaEtiquetas() {
    Q_Etq.close();
    Q_Etq.create_dataset();
}

}  // namespace korva::shipping
