#pragma once
// The station's configuration: what the opening reads and nothing writes after it. The
// station reaches it read-only as estado.configuracao; only the opening writes it, through
// EstadoEstacao::ConfiguracaoAbertura().
#include <cstdint>
#include <string>

namespace korva::shipping {

struct ConfiguracaoEstacao {
    std::string contrato_exportacao;  // configuration "contrato_exportacao" ("C", "O")
    std::string nomeTerminal;         // the workstation's name, written with every record
    std::string vBancoConectado;      // name of the connected database
    std::string metodo;               // configuration "Calculo_Faturamento" ("METODO_E", ...)
    std::string v_forma_faturamento;  // configuration "forma_faturamento" ("P": by order)
    int32_t ordem_carregamento_romaneio = 0;  // 1: orders by descending loading order
    int32_t utiliza_quebra_frio = 0;          // 1: the company applies the chilling loss
    double V_ENCERRAR_ITEM_EXPEDICAO = 0;     // the user may close items by hand
    bool ProcessoEtiqueta = false;            // configuration "imprimir_etq_quarteio" is not 0
    // The user's rights.
    bool PermiteCodBarManual = false;     // the user may type barcodes by hand
    bool PermiteExpedicaoManual = false;  // the user may ship by hand
};

}  // namespace korva::shipping
