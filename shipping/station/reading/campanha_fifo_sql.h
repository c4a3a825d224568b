#pragma once
// The FIFO campaigns' statements asked ahead of the check (perguntas_antecipadas.h).

namespace korva::shipping::sql_campanha {

// The item's campaign: an item sold under one takes any box.
inline constexpr const char* kCampanhaItem =
    "SELECT /*PRG #7843*/ NVL(ID_CAMPANHA_FIFO, 0) ID_CAMPANHA_FIFO\n"
    "  FROM KORVA_VEN.ITEM_PEDIDO\n"
    " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
    "   AND SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
    " ORDER BY SEQUENCIAL_ITEM_PEDIDO";

}  // namespace korva::shipping::sql_campanha
