/*
 * Records a weighed box by assembling one PL/SQL block from fixed pieces of SQL and running it
 * with a single parameter set. The product's label rule is queried first, because together with
 * the caller's flags it decides which pieces go in. Within the block the order is: cancel the
 * composed entry, insert the quarters, insert the box's stock entry, then tie a quarter to that
 * entry. The parameter builder must know the same branch, since a box with quarters is stored with
 * another origin and release state than a plain one.
 */
#include "shipping/station/weighing/grava_rastreabilidade.h"

#include <cmath>

#include "platform/db/database.h"
#include "platform/db/param.h"
#include "shipping/station/reading/grava_item_lote.h"

namespace korva::shipping {

namespace {

// MAX without a GROUP BY returns one row even for an unknown product, and NVL turns its null into
// 0, so the caller can read the first cell without testing for an empty result.
constexpr const char* kExigeTodas = R"(SELECT /*PRG #7843*/
       NVL(MAX(EXIGE_EXPEDIR_TODAS_ETIQUETAS), 0) EXIGE_EXPEDIR_TODAS_ETIQUETAS
  FROM KORVA_VEN.PRODUTO
 WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO)";

// Cancels the origin entry and books its movement through the package, with the composition's own
// weight, quantity and warehouse but the product of the new box. With a null origin id the UPDATE
// matches no row.
constexpr const char* kCancelaComposto = R"(UPDATE KORVA_PCP.LOTE_ENTRADA
   SET CANCELADO = 1
 WHERE ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA_COMPOSTO;
KORVA_PCP.PKG_LOTE_ENTRADA.INCLUIR_CONTA_CORRENTE(SYSDATE, :especie_movimento_composicao,
   :ID_LOTE_ENTRADA_COMPOSTO, :peso_composicao, :sequencial_produto, :tipo_movimento_composicao,
   :numero_caixa_composicao, 0, 0, 0, KORVA.PKG_KORVA.GET_EMPRESA,
   :id_parametro_lote_composicao, :quantidade_composicao, :id_linha_producao_composicao,
   :codigo_almoxarifado_composicao, 0, 0, 'S', NULL, 1);
)";

// The single quarter takes its id from the caller, which lets the later link and the automatic
// cutting find it by :id_quarteio. Its origin is 'E', while the animal's quarters carry 'Q'.
constexpr const char* kQuarteio = R"(INSERT INTO KORVA_PCP.QUARTEIO
       (ID_QUARTEIO, CODIGO_ALMOXARIFADO, ID_ENDERECO_ALMOXARIFADO, SEQUENCIAL_PRODUTO,
        ID_CARCACA_PESAGEM, DATA_MOVIMENTACAO, PESO, TARA, USUARIO_CRIACAO, ID_LINHA_PRODUCAO,
        FORMA_PESAGEM, TIPO_PECA, ID_REGISTRO_ABATE, BANDA, ORIGEM, SEQUENCIAL_PEDIDO,
        HISTORICO_ESTOQUE, NOME_TERMINAL)
VALUES (:id_quarteio, :codigo_almoxarifado, :id_endereco_almoxarifado, :sequencial_produto,
        :id_carcaca_pesagem, SYSDATE, :peso, :tara, TRIM(USER), :id_linha_producao,
        :forma_pesagem, :tipo_peca, :id_registro_abate, :banda, 'E', :sequencial_pedido,
        :historico_estoque, :nome_terminal);
)";

// One quarter of each side of the animal whose labels were read, each with half the weight.
constexpr const char* kQuarteiosAnimal = R"(INSERT INTO KORVA_PCP.QUARTEIO
       (ID_QUARTEIO, CODIGO_ALMOXARIFADO, ID_ENDERECO_ALMOXARIFADO, SEQUENCIAL_PRODUTO,
        ID_CARCACA_PESAGEM, DATA_MOVIMENTACAO, PESO, TARA, USUARIO_CRIACAO, ID_LINHA_PRODUCAO,
        FORMA_PESAGEM, TIPO_PECA, ID_REGISTRO_ABATE, BANDA, ORIGEM, SEQUENCIAL_PEDIDO,
        HISTORICO_ESTOQUE, NOME_TERMINAL)
SELECT KORVA_PCP.SQ_QUARTEIO.NEXTVAL, :codigo_almoxarifado, :id_endereco_almoxarifado,
       :sequencial_produto, X.ID_CARCACA_PESAGEM, SYSDATE, :peso_metade, :tara_metade,
       TRIM(USER), :id_linha_producao, :forma_pesagem, 4, X.ID_REGISTRO_ABATE, X.BANDA, 'Q',
       :sequencial_pedido, :historico_estoque, :nome_terminal
  FROM (SELECT DISTINCT T.ID_REGISTRO_ABATE, T.BANDA, RA.ID_CARCACA_PESAGEM
          FROM KORVA_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP T
          JOIN KORVA_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = T.ID_REGISTRO_ABATE) X;
)";

// Common to all branches: QUARTEIO and EXPEDICAO are stored as 1 even when no quarter is inserted.
// The production date is the database's current day without the time, not a date handed in by the
// caller.
constexpr const char* kLoteEntrada = R"(INSERT INTO KORVA_PCP.LOTE_ENTRADA
       (ID_LOTE_ENTRADA, CODIGO_EMPRESA, NUMERO_CAIXA, DATA_PRODUCAO, SEQUENCIAL_PRODUTO,
        PESO_LIQUIDO, TIPO_MOVIMENTO, ESPECIE_MOVIMENTO, DATA_VALIDADE, QUANTIDADE,
        TIPO_EMBALAGEM, TARA_TOTAL, REIMPRESSAO, PRODUCAO, REPROCESSAMENTO, TARA_EMBALAGEM,
        TARA_CAIXA, ID_IDIOMA, DATA_IMPRESSA, CODIGO_SIF, CODIGO_ALMOXARIFADO,
        ID_ENDERECO_ALMOXARIFADO, QUARTEIO, ID_LOTE_ANTERIOR, EXPEDICAO, DATA_ABATE, ORIGEM,
        LIBERADO, NOME_TERMINAL)
VALUES (:id_lote_entrada, :codigo_empresa, :numero_caixa, TRUNC(SYSDATE), :sequencial_produto,
        :peso, :tipo_movimento, :especie_movimento, :data_validade, :quantidade,
        :tipo_embalagem, :tara_total, :reimpressao, :producao, :reprocessamento,
        :tara_embalagem, :tara_caixa, :id_idioma, :data_impressa, :codigo_sif,
        :codigo_almoxarifado, :id_endereco_almoxarifado, 1, :ID_LOTE_ENTRADA_COMPOSTO, 1,
        :data_abate, :origem, :liberado, :nome_terminal);
)";

// Needs the quarter already inserted; before that it would match no row and leave the quarter
// without its entry.
constexpr const char* kLigaQuarteio = R"(UPDATE KORVA_PCP.QUARTEIO
   SET ID_LOTE_ENTRADA = :id_lote_entrada
 WHERE ID_QUARTEIO = :id_quarteio;
)";

// The last quarter of the animal inserted above.
constexpr const char* kLigaQuarteioAnimal = R"(UPDATE KORVA_PCP.QUARTEIO
   SET ID_LOTE_ENTRADA = :id_lote_entrada
 WHERE ID_QUARTEIO = (SELECT MAX(Q.ID_QUARTEIO) FROM KORVA_PCP.QUARTEIO Q
                       WHERE Q.ORIGEM = 'Q'
                         AND Q.ID_LOTE_ENTRADA IS NULL
                         AND Q.ID_REGISTRO_ABATE IN
                             (SELECT T.ID_REGISTRO_ABATE
                                FROM KORVA_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP T));
)";

constexpr const char* kQuarteioAutomatico =
    "KORVA_PCP.PKG_QUARTEIO.GERAR_QUARTEIO_AUTOMATICO(:id_registro_abate, :banda, :id_quarteio, "
    ":sequencial_produto);\n";

// Binds by name what the pieces of the block refer to, whichever of them were chosen; only the
// composition's group depends on a flag. A placeholder added to a statement needs its value added
// here under the same name.
db::Params Parametros(const ParametrosRastreabilidade& p, bool quarteio) {
    db::Params ps;
    // A figure bound this way is never null: an unset one goes in as 0. Fields that may be null go
    // through the next helper instead.
    auto numero = [&](const char* nome, double v) { ps.add(nome).set_as_float(v); };
    auto valor = [&](const char* nome, const core::Value& v) { ps.add(nome).set_value(v); };
    auto texto = [&](const char* nome, const std::string& v) { ps.add(nome).set_as_string(v); };
    numero("sequencial_produto", p.sequencial_produto);
    // Bound outside the composition group because the new entry also stores it as its previous
    // lot, null when there is none.
    valor("ID_LOTE_ENTRADA_COMPOSTO", p.ID_LOTE_ENTRADA_COMPOSTO);
    if (p.PRODUTO_COMPOSTO) {
        texto("especie_movimento_composicao", p.especie_movimento_composicao);
        numero("peso_composicao", p.peso_composicao);
        texto("tipo_movimento_composicao", p.tipo_movimento_composicao);
        texto("numero_caixa_composicao", p.numero_caixa_composicao);
        numero("id_parametro_lote_composicao", p.id_parametro_lote_composicao);
        numero("quantidade_composicao", p.quantidade_composicao);
        valor("id_linha_producao_composicao", p.id_linha_producao_composicao);
        numero("codigo_almoxarifado_composicao", p.codigo_almoxarifado_composicao);
    }
    numero("id_quarteio", p.id_quarteio);
    valor("codigo_almoxarifado", p.codigo_almoxarifado);
    valor("id_endereco_almoxarifado", p.id_endereco_almoxarifado);
    valor("id_carcaca_pesagem", p.id_carcaca_pesagem);
    valor("id_registro_abate", p.id_registro_abate);
    valor("banda", p.banda);
    valor("tipo_peca", p.tipo_peca);
    numero("peso", p.peso);
    numero("tara", p.tara);
    // Each side of the animal gets half: a box of 85 with a tare of 3 gives quarters of 42.5 with
    // 1.5 each, while the stock entry keeps the full 85.
    numero("peso_metade", p.peso / 2);
    numero("tara_metade", p.tara / 2);
    valor("id_linha_producao", p.id_linha_producao);
    texto("forma_pesagem", p.forma_pesagem);
    valor("sequencial_pedido", p.sequencial_pedido);
    valor("historico_estoque", p.historico_estoque);
    texto("nome_terminal", p.nome_terminal);
    numero("id_lote_entrada", p.id_lote_entrada);
    texto("numero_caixa", p.numero_caixa);
    valor("tipo_movimento", p.tipo_movimento);
    texto("especie_movimento", p.especie_movimento);
    // Only the whole days are kept, so 45000.75 is stored as 45000; the printing date below keeps
    // its time.
    ps.add("data_validade").set_as_date_time(core::DateTime(std::floor(p.data_validade.value())));
    numero("quantidade", p.quantidade);
    numero("tipo_embalagem", p.tipo_embalagem);
    numero("tara_total", p.tara_total);
    numero("tara_embalagem", p.tara_embalagem);
    numero("tara_caixa", p.tara_caixa);
    numero("reimpressao", p.reimpressao);
    numero("producao", p.producao);
    numero("reprocessamento", p.reprocessamento);
    valor("id_idioma", p.id_idioma);
    ps.add("data_impressa").set_as_date_time(p.data_impressa);
    valor("codigo_sif", p.codigo_sif);
    // The slaughter date is written only when the caller asks for it; otherwise null goes in, even
    // if a date was filled.
    valor("data_abate", p.grava_data_abate ? p.data_abate : core::Value());
    valor("codigo_empresa", p.codigo_empresa);
    // A quarter-cut box waits for its release; a plain one is free at once.
    valor("origem", quarteio ? core::Value() : core::Value(std::string("E")));
    numero("liberado", quarteio ? 0 : 1);
    return ps;
}

}  // namespace

// Makes two calls to the database: the rule's query, then the assembled block.
void Q_GravaRastreabilidade(db::Database& banco, const ParametrosRastreabilidade& p) {
    db::Connection& conexao = banco.connection();
    db::Params pe;
    pe.add("SEQUENCIAL_PRODUTO").set_as_float(p.sequencial_produto);
    const bool exige_todas =
        CelulaResultado(conexao.execute(kExigeTodas, pe), 0, 0).as_float() == 1;

    std::string sql = "BEGIN /*PRG #7843*/\n";
    if (p.PRODUTO_COMPOSTO) sql += kCancelaComposto;
    bool quarteio = false;
    // A product without a bar code gets no quarter, even when its rule requires all labels; its
    // entry is then stored as a plain box.
    if (!p.PRODUTO_SEM_COD_BARRA) {
        // The rule wins over the flag: with both set, the animal's quarters are inserted and the
        // single one is not.
        if (p.INSERE_QUARTEIO && !exige_todas)
            sql += kQuarteio;
        else if (exige_todas)
            sql += kQuarteiosAnimal;
        quarteio = p.INSERE_QUARTEIO || exige_todas;
    }
    sql += kLoteEntrada;
    if (quarteio) {
        // The link must match the insert chosen above: the animal's quarters draw their ids from
        // the sequence, so the caller's id would not find them.
        sql += exige_todas ? kLigaQuarteioAnimal : kLigaQuarteio;
        // Follows the single quarter only, as it works from that quarter's id, and runs once the
        // quarter exists and is linked.
        if (!exige_todas) sql += kQuarteioAutomatico;
    }
    sql += "NULL;\nEND;";
    conexao.execute(sql, Parametros(p, quarteio));
}

}  // namespace korva::shipping
