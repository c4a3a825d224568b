#pragma once
// The shipping record statement of a box (Q_Item_Lote): the record and the item's totals, the
// item's closing and the stock box's total tare under a multi-box mode; and, before it in the
// same unit of work, the locks that make one station the box's only owner. Both run inside the
// writer's unit of work (TransacaoEstacao::ExecutaUnidade), which ends the transaction.
#include <optional>
#include <string>

#include "platform/core/date_time.h"
#include "platform/core/value.h"

namespace korva::db {
class Database;
}

namespace korva::shipping {

struct ParametrosItemLote {
    bool ACEITA = false;
    bool ENCERRA = false;
    double SEQUENCIAL_ITEM_PEDIDO = 0;
    double ID_ITEM_PEDIDO_LOTE = 0;
    std::string ID_LOTE;
    double PESO = 0;
    std::string NUMERO_CAIXA;
    core::DateTime DATA_PRODUCAO;
    std::string CODIGO_PRODUTO;
    double QUANTIDADE = 0;
    core::DateTime DATA_MOVIMENTACAO;
    core::Value CODIGO_ALMOXARIFADO;  // null: none
    int IMPORTADO = 0;
    std::string NOME_TERMINAL;
    core::Value ID_ITEM_PEDIDO_LOTE_CAPOTE;  // null: not a piece of a capote
    double TARA = 0;
    int LENDOGANCHEIRA = 0;
    double TARA_TOTAL = 0;
    double ID_LOTE_ENTRADA = 0;
};

// The box's newest shipping record.
struct RegistroCaixa {
    std::string nome_terminal;
    core::DateTime data_movimentacao;
    std::string sequencial_pedido;
    std::string sequencial_romaneio;
};

// What the write found once it held the box and its order item.
struct TravaItemLote {
    double id_item_pedido_lote = 0;  // the record's key, drawn now
    core::DateTime agora;            // the server's time
    bool item_expedido = false;      // the item is closed
    bool triangular = false;         // closing it marks a triangular receipt (only asked to close)
    std::optional<RegistroCaixa> registro;  // the box's record, when it is shipped already
};

// Locks the box's open stock entry and the order item (a box without stock entry is held by
// its item), each wait no longer than the session's lock timeout (ORA-00054 beyond it), then
// looks again at the box and the item: what another station wrote meanwhile is seen here. Draws
// the record's key and reads the server's time. One round trip.
TravaItemLote TravaCaixaItem(db::Database& banco, const ParametrosItemLote& p);

// Runs the statement, in one round trip, committing nothing. Raises the database's error;
// then nothing of it was written.
void Q_Item_Lote(db::Database& banco, const ParametrosItemLote& p, bool triangular);

}  // namespace korva::shipping
