#pragma once
// The boxes the oldest-stock rule would have preferred to the one just read: per date their
// count and weight, and the boxes of the chosen date. Shown modally from the message box's
// "&Detalhes", with the box as owner.
#include <string>

#include "frame/detail_grid5.h"
#include "platform/core/date_time.h"
#include "platform/core/value.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"

namespace korva::ui {
class DBGrid;
class Label;
}  // namespace korva::ui

namespace korva::shipping {

class TF_MensagemExpedicaoNovoDetalheEtiqueta : public frame::TF_DetailGrid5 {
public:
    TF_MensagemExpedicaoNovoDetalheEtiqueta(ui::Component* owner, db::Session& session);
    std::string class_name() const override { return "TF_MensagemExpedicaoNovoDetalheEtiqueta"; }

    // The station's last oldest-stock message and where it stood, set by the caller.
    std::string codigo_produto_msg;
    core::DateTime data_base_msg;
    double sequencial_pedido = 0;
    core::Value codigo_empresa;
    bool peps_producao = false;  // the line's rule goes by production date, else by validity
    core::Value incluir_devolucao_peps;

    void FormShow(ui::Component& Sender) override;
    void qryEtiquetaAfterScroll(db::Query& dataset);

    db::Query Q_ItemPedido;
    db::Query Q_ExisteCriterio;
    db::Query qryEtiqueta;
    db::Query qryEtiquetaDetalhe;
    db::DataSource dsEtiqueta{&qryEtiqueta};
    db::DataSource dsEtiquetaDetalhe{&qryEtiquetaDetalhe};
    ui::DBGrid* grdDatas;
    ui::DBGrid* grdEtiquetas;
    ui::Label* lblObservacao;
};

// The form while it is showing.
extern TF_MensagemExpedicaoNovoDetalheEtiqueta* F_MensagemExpedicaoNovoDetalheEtiqueta;

}  // namespace korva::shipping
