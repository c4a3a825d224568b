#pragma once
// Provisional: what the core needs from units not merged yet.
#include <cstdint>
#include <string>

#include "platform/core/date_time.h"

namespace korva::shipping {

struct ContextoLeitura {
    std::string numero_caixa;
    std::string produto_lido;
    std::string produto_expedido;
    std::string produto_etiqueta;
    double sequencial_item_pedido = 0;
    core::DateTime data_producao, data_validade, data_atual;
    std::string numero_lote;
    int32_t dias_validade = 0;
    double codigo_almoxarifado = 0;
    bool sucesso = false;
    bool item_localizado = false;
};

}  // namespace korva::shipping
