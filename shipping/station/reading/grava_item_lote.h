#pragma once
// The shipping record statement of a box (Q_Item_Lote): the record and the item's totals, the
// item's closing and the stock box's total tare under a multi-box mode; and, before it in the
// same unit of work, the locks that make one station the box's only owner. Both run inside the
// writer's unit of work (TransacaoEstacao::ExecutaUnidade), which ends the transaction.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/date_time.h"
#include "platform/core/value.h"

namespace korva::db {
class Database;
class Result;
}  // namespace korva::db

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
    // The re-check's: the list's company and the order's storage-remittance flag.
    double CODIGO_EMPRESA = 0;
    int UTILIZAARQUIVOARMAZEM = 0;
};

// The box's newest shipping record that left no stock behind.
struct RegistroCaixa {
    std::string nome_terminal;
    core::DateTime data_movimentacao;
    std::string sequencial_pedido;
    std::string sequencial_romaneio;
};

// The matched item's row of Q_Localiza as the write found it: the order's state.
struct PedidoLocalizado {
    std::string situacao_pedido, situacao_sefaz_expedicao, situacao_sefaz_remessa;
    std::string numero_pedido;
    bool pedido_expedido = false;
};

// What the write found once it held the box and its order item.
struct TravaItemLote {
    double id_item_pedido_lote = 0;  // the record's key, drawn now
    core::DateTime agora;            // the server's time
    bool item_expedido = false;      // the item is closed
    bool triangular = false;         // closing it marks a triangular receipt (only asked to close)
    std::optional<RegistroCaixa> registro;   // the box's record, when it is shipped already
    bool expedida_no_pedido = false;         // the box has a record in the order (when asked)
    std::optional<PedidoLocalizado> pedido;  // the item's row of Q_Localiza, when asked
};

// One cell of a batch's result, typed as the server gave it (null when null).
core::Value CelulaResultado(const db::Result& r, int linha, int coluna);

// Locks the box's open stock entry and the order item (a box without stock entry is held by
// its item), each wait no longer than the session's lock timeout (ORA-00054 beyond it), then
// looks again at the box and the item: what another station wrote meanwhile is seen here. Draws
// the record's key and reads the server's time; with the order, whether the box has a record in
// it; with localiza (Q_Localiza's text, bound to the
// order, the product and the item; the product it was opened with when given), the item's row
// again. One round trip.
TravaItemLote TravaCaixaItem(db::Database& banco, const ParametrosItemLote& p,
                             std::string_view localiza = {}, const core::Value& pedido = {},
                             const core::Value& produto_localiza = {});

// Runs the statement, in one round trip, committing nothing. Raises the database's error;
// then nothing of it was written.
void Q_Item_Lote(db::Database& banco, const ParametrosItemLote& p, bool triangular);

}  // namespace korva::shipping
