#pragma once
// The shipping record statement of a box (Q_Item_Lote): the record and the item's totals, the
// item's closing, the stock box's total tare under a multi-box mode, and the commit unless a
// route holds the transaction. Its statements run as one unit in one round trip: in a
// transaction of their own, or under a savepoint of the one open.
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

// Runs the statement. With confirma it commits what the connection holds, as the block's own
// COMMIT did; without (a route holds the transaction) it leaves everything to the holder.
// Raises the database's error; then nothing of it was written.
void Q_Item_Lote(db::Database& banco, const ParametrosItemLote& p, bool confirma);

}  // namespace korva::shipping
