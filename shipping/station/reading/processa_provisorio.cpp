// Provisional bodies, until their units are merged.
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "shipping/station/expedicao_novo_detalhe.h"

namespace korva::shipping {

bool TF_ExpedicaoNovoDetalhe::CaixaRecepcaoDevolucao(double, const std::string&) {
    return true;
}
void TF_ExpedicaoNovoDetalhe::AvancaPedidoExpedido(double) {}
void TF_ExpedicaoNovoDetalhe::Q_ItensAfterScroll(db::Query&) {}
void TF_ExpedicaoNovoDetalhe::EncerraItemPedido(double) {}
void TF_ExpedicaoNovoDetalhe::GravaItemPedidoLote(bool, bool) {}
void TF_ExpedicaoNovoDetalhe::SuspendeLeitorSerial() {}
void TF_ExpedicaoNovoDetalhe::LiberaLeitorSerial() {}
core::DateTime TF_ExpedicaoNovoDetalhe::DataProducaoTela(const core::DateTime& data) {
    return data;
}
std::string TF_ExpedicaoNovoDetalhe::NumeroCaixaLeitura(const std::string& codigo) {
    LocalizaParametros(static_cast<double>(codigo.size()), "NUMERO_CAIXA");
    if (Q_ParametoCodigoBarras.is_empty()) return {};
    auto p = Q_ParametoCodigoBarras.field_by_name("POSICAO").as_integer();
    auto n = Q_ParametoCodigoBarras.field_by_name("QTD_DIGITOS").as_integer();
    std::string t = core::trim(codigo);
    if (p < 1 || n < 1 || static_cast<size_t>(p) > t.size()) return {};
    return t.substr(static_cast<size_t>(p - 1), static_cast<size_t>(n));
}
bool TF_ExpedicaoNovoDetalhe::LayoutExisteLeitura(const std::string& codigo) {
    LocalizaParametros(static_cast<double>(codigo.size()), "");
    return !Q_ParametoCodigoBarras.is_empty();
}
void TF_ExpedicaoNovoDetalhe::MensagemLayoutLeitura() {
    MensagemAviso("É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra !",
                  19, true, false);
}

}  // namespace korva::shipping
