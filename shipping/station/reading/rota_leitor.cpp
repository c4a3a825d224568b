#include "shipping/station/reading/rota_leitor.h"

#include <exception>
#include <optional>

#include "frame/lookups.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/reading/layout_codigo_barras.h"
#include "shipping/station/reading/layout_etiqueta.h"

namespace korva::shipping {

RotaLeitor::RotaLeitor(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {
    e_.Fila.on_leitor = [this](const std::string& pacote) { ComDataPacket1Packet(pacote); };
}

void RotaLeitor::ComDataPacket1Packet(const std::string& Str) {
    e_.Conexao.Executa([&] { LeCodigo(Str); });
}

void RotaLeitor::LeCodigo(const std::string& Str) {
    EstadoEstacao& e = e_.estado;
    e.vErro = false;
    e.CodBarra = core::upper(core::trim(Str));
    // Switching the pallet reading clears CodBarra: the code is kept across it.
    auto pallets = [&](bool ligado) {
        std::string codigo = e.CodBarra;
        e_.cbLeituraDePallets->set_checked(ligado);
        e.CodBarra = codigo;
    };
    // A pallet label switches the pallet reading on; no box is read from it here.
    if (TipoEtiquetaCodigo(e.CodBarra) == TipoEtiqueta::Pallet) {
        if (!e_.cbLeituraDePallets->checked()) pallets(true);
        e.CodBarra.clear();
        return;
    }
    if (e_.cbLeituraDePallets->checked()) pallets(false);
    e.vLendoPalletTendal = false;
    // The box number, its layout and the company once: the core takes them from here.
    e_.EsqueceLayouts();
    const EmpresaEtiqueta empresa = EmpresaAtualEtiqueta(e_.Sessao());
    const std::optional<std::string> numero =
        NumeroCaixaEtiquetaLida(e_, e.CodBarra, empresa.imprime_empresa);
    e.CodBarra = numero.value_or("");
    e.origemOp.clear();
    e.LendoMultiplasEtiquetas = false;
    e.vLendoPalletTendal = false;

    // The station on the item that takes the box; only its own refusal ends the read.
    if (numero) {
        try {
            e_.Localizacao.SetaItemPedido(e.CodBarra);
        } catch (const std::exception&) {
            if (e.vErro) {
                e.CodBarra.clear();
                return;
            }
        }
    }

    e_.Q_LoteEntrada.reabre(
        {{"NUMERO_CAIXA", core::trim(e.CodBarra)}, {"CODIGO_EMPRESA", EmpresaDaLista()}});
    e.origemOp = e_.Q_LoteEntrada.field_by_name("ORIGEM_OP").as_string();

    // Without a layout for the box number its message was shown.
    if (!numero) {
        e_.DesligaPesagemArquivo();
        return;
    }
    // Version 2 of stock control ships nothing on this route.
    if (VersaoControleEstoque() == 2) return;
    e_.SuspendeLeitorSerial();
    try {
        e_.Leitura.EntregaEmpresa(empresa);
        e_.Leitura.ProcessaLeituraEtiqueta();
    } catch (...) {
        e_.LiberaLeitorSerial();
        e.CodBarra.clear();
        throw;
    }
    e_.LiberaLeitorSerial();
    e.CodBarra.clear();
}

}  // namespace korva::shipping
