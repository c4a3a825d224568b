#pragma once
// The label details the message box opens from "&Detalhes": the form, shown modally with the
// box as owner. It shows an empty form.
#include <string>

#include "platform/ui/form.h"

namespace korva::shipping {

class TF_MensagemExpedicaoNovoDetalheEtiqueta : public ui::Form {
public:
    explicit TF_MensagemExpedicaoNovoDetalheEtiqueta(ui::Component* owner);
    std::string class_name() const override { return "TF_MensagemExpedicaoNovoDetalheEtiqueta"; }
};

// The form while it is showing.
extern TF_MensagemExpedicaoNovoDetalheEtiqueta* F_MensagemExpedicaoNovoDetalheEtiqueta;

}  // namespace korva::shipping
