// The reader's route of a read code: a box label becomes its box number, which the box-label
// core ships with the reader suspended. It runs from the station's input queue, so a packet
// that arrives meanwhile waits for it.
#include <optional>

#include "frame/lookups.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "shipping/loads/ex_f_expedicao_novo.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/reading/layout_codigo_barras.h"
#include "shipping/station/reading/layout_etiqueta.h"

namespace korva::shipping {

void TF_ExpedicaoNovoDetalhe::ComDataPacket1Packet(const std::string& Str) {
    EstadoEstacao& e = estado;
    e.vErro = false;
    e.CodBarra = core::upper(core::trim(Str));
    // Switching the pallet reading clears CodBarra: the code is kept across it.
    auto pallets = [&](bool ligado) {
        std::string codigo = e.CodBarra;
        cbLeituraDePallets->set_checked(ligado);
        e.CodBarra = codigo;
    };
    // Pallet labels have a route of their own (it comes with the reading input).
    if (TipoEtiquetaCodigo(e.CodBarra) == TipoEtiqueta::Pallet) {
        if (!cbLeituraDePallets->checked()) pallets(true);
        e.CodBarra.clear();
        return;
    }
    if (cbLeituraDePallets->checked()) pallets(false);
    e.vLendoPalletTendal = false;
    const std::optional<std::string> numero = NumeroCaixaEtiquetaLida(
        Sessao(), *this, e.CodBarra, frame::EmpresaAtual(Sessao()).as_float());
    e.CodBarra = numero.value_or("");
    e.origemOp.clear();
    e.LendoMultiplasEtiquetas = false;
    e.vLendoPalletTendal = false;

    Q_LoteEntrada.close();
    Q_LoteEntrada.param_by_name("NUMERO_CAIXA").set_as_string(core::trim(e.CodBarra));
    Q_LoteEntrada.param_by_name("CODIGO_EMPRESA").set_value(EmpresaDaLista());
    Q_LoteEntrada.open();
    e.origemOp = Q_LoteEntrada.field_by_name("ORIGEM_OP").as_string();

    // Without a layout for the box number its message was shown.
    if (!numero) {
        if (F_ExpedicaoNovo != nullptr && !F_ExpedicaoNovo->arquivo_balanca.empty()) {
            b_Liga->set_enabled(false);
            b_Liga->set_on(false);
        }
        return;
    }
    // Version 2 of stock control has a course of its own (it comes with the reading input).
    if (VersaoControleEstoque() == 2) return;
    SuspendeLeitorSerial();
    try {
        ProcessaLeituraEtiqueta();
    } catch (...) {
        LiberaLeitorSerial();
        e.CodBarra.clear();
        throw;
    }
    LiberaLeitorSerial();
    e.CodBarra.clear();
}

}  // namespace korva::shipping
