// The datasets of the read-box and stock rules, and the events the two units bind on the
// station's datasets.
#include "frame/data_base.h"
#include "shipping/station/expedicao_novo_detalhe.h"

namespace korva::shipping {

namespace {

// The product exempted from the tendal weight confirmation for the company.
constexpr const char* kParametroExpedicaoTendal = R"(SELECT /*PRG #7843*/ T.*
  FROM KORVA_VEN.PARAMETRO_EXPEDICAO_TENDAL T
  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO
 WHERE T.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO)";

// The company's running campaigns that list the product, with what they still reserve: the
// quantity available less the boxes already shipped into the campaign's items of orders that
// are not invoiced, cancelled or returned.
constexpr const char* kCampanhaFifoVigente = R"(SELECT /*PRG #7843*/
       C.ID_CAMPANHA_FIFO, C.DESCRICAO, C.ID_FAIXA_FIFO, C.TIPO_FAIXA,
       NVL(I.QUANTIDADE_DISPONIVEL, 0) QUANTIDADE_DISPONIVEL,
       NVL(I.QUANTIDADE_DISPONIVEL, 0) -
       (SELECT COUNT(*)
          FROM KORVA_VEN.ITEM_PEDIDO_LOTE IPL
          JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO
          JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO
         WHERE IP.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO
           AND IP.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
           AND NVL(P.SITUACAO, 'A') NOT IN ('F', 'C', 'R')) QUANTIDADE_RESERVADA
  FROM KORVA_VEN.CAMPANHA_FIFO C
  JOIN KORVA_VEN.CAMPANHA_FIFO_ITEM I ON I.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO
 WHERE I.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
   AND C.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND C.DATA_VIGENCIA_FINAL >= TRUNC(SYSDATE)
 ORDER BY C.ID_CAMPANHA_FIFO)";

// The read box among the campaign's boxes of the product (free, unexpired, no leftover, in the
// campaign's range), with how many there are (one more when the order item is a campaign's).
constexpr const char* kItemCampanhaFifo = R"(SELECT /*PRG #7843*/ X.*
  FROM (SELECT L.ID_LOTE_ENTRADA, L.NUMERO_CAIXA,
               COUNT(*) OVER () +
               (SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO IP
                 WHERE IP.SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO
                   AND IP.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO
                   AND NVL(IP.ID_CAMPANHA_FIFO, 0) > 0) QUANTIDADE_CAIXAS
          FROM KORVA_VEN.CAMPANHA_FIFO C
          JOIN KORVA_VEN.CAMPANHA_FIFO_ITEM I ON I.ID_CAMPANHA_FIFO = C.ID_CAMPANHA_FIFO
          JOIN KORVA_PCP.LOTE_ENTRADA L
            ON L.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO
           AND L.CODIGO_EMPRESA = C.CODIGO_EMPRESA
          LEFT JOIN KORVA_PCP.PARAMETRO_LOTE PL ON PL.ID_PARAMETRO_LOTE = L.ID_PARAMETRO_LOTE
         WHERE C.ID_CAMPANHA_FIFO = :ID_CAMPANHA_FIFO
           AND C.CODIGO_EMPRESA = :CODIGO_EMPRESA
           AND I.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO
           AND NVL(L.EXPEDIDO, 0) = 0
           AND NVL(L.CANCELADO, 0) = 0
           AND L.ID_ITEM_PEDIDO_LOTE IS NULL
           AND NVL(PL.SOBRA_PRODUCAO, 0) = 0
           AND NVL(PL.PERMITI_EXPEDIR_SOBRA, 0) = 0
           AND L.DATA_VALIDADE >= TRUNC(SYSDATE)
           AND (C.TIPO_FAIXA = 'C'
                OR (C.TIPO_FAIXA = 'F'
                    AND L.DATA_VALIDADE BETWEEN I.DATA_VALIDADE_INICIAL AND I.DATA_VALIDADE_FINAL)
                OR (C.TIPO_FAIXA = 'P'
                    AND L.DATA_IMPRESSA BETWEEN I.DATA_PRODUCAO_INICIAL AND I.DATA_PRODUCAO_FINAL)))
       X
 WHERE X.NUMERO_CAIXA = :NUMERO_CAIXA)";

// What both oldest-date queries count: the company's free, unexpired, unblocked boxes of the
// product that are neither leftover nor shippable leftover, or both (no batch parameter counts
// as both); returned boxes only when asked.
constexpr const char* kEstoquePeps = R"(
  FROM KORVA_PCP.LOTE_ENTRADA L
  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO
  LEFT JOIN KORVA_PCP.PARAMETRO_LOTE PL ON PL.ID_PARAMETRO_LOTE = L.ID_PARAMETRO_LOTE
 WHERE L.CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO
   AND NVL(L.EXPEDIDO, 0) = 0
   AND NVL(L.CANCELADO, 0) = 0
   AND L.ID_ITEM_PEDIDO_LOTE IS NULL
   AND L.DATA_VALIDADE >= TRUNC(SYSDATE)
   AND ((NVL(PL.SOBRA_PRODUCAO, 1) = 0 AND NVL(PL.PERMITI_EXPEDIR_SOBRA, 1) = 0)
        OR (NVL(PL.SOBRA_PRODUCAO, 1) = 1 AND NVL(PL.PERMITI_EXPEDIR_SOBRA, 1) = 1))
   AND (NVL(:INCLUIR_DEVOLUCAO_PEPS, 0) = 1 OR L.ID_ITEM_LOTE_DEVOLUCAO IS NULL)
   AND NOT EXISTS (SELECT 1 FROM KORVA_PCP.V_HIST_BLOQUEIO_LOTE_ENTRADA H
                    WHERE H.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA
                      AND NVL(H.BLOQUEADO, 0) = 1)
   AND KORVA_MAT.PKG_SALDO_ESTOQUE.VALIDA_BLOQUEIO_PRODUCAO(L.CODIGO_EMPRESA, P.CODIGO_MATERIAL,
                                                            L.NUMERO_CAIXA) = 0
)";

// The campaign's boxes (key 97): skipped without a campaign, the only ones with one.
constexpr const char* kMenorDataProducaoFim = R"(   AND L.DATA_IMPRESSA >= :DATA_CRITERIO
   AND ((NVL(:ID_CAMPANHA_FIFO, 0) = 0
         AND NOT EXISTS (SELECT 1 FROM KORVA.CLAUSULA_IN K
                          WHERE K.CHAVE = 97 AND K.NUMERO = L.ID_LOTE_ENTRADA))
        OR (NVL(:ID_CAMPANHA_FIFO, 0) > 0
            AND EXISTS (SELECT 1 FROM KORVA.CLAUSULA_IN K
                         WHERE K.CHAVE = 97 AND K.NUMERO = L.ID_LOTE_ENTRADA)))
HAVING MIN(L.DATA_IMPRESSA) IS NOT NULL)";

constexpr const char* kMenorDataValidadeFim =
    R"(   AND NOT EXISTS (SELECT 1 FROM KORVA.CLAUSULA_IN K
                    WHERE K.CHAVE = 97 AND K.NUMERO = L.ID_LOTE_ENTRADA)
HAVING MIN(L.DATA_VALIDADE) IS NOT NULL)";

void prepara(db::Query& q, db::Database& banco, const char* nome, const std::string& sql) {
    q.name = nome;
    q.set_database(&banco);
    q.sql().set_text(sql);
}

}  // namespace

RegrasCaixa::RegrasCaixa(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {
    prepara(Q_ParametroExpedicaoTendal, e_.BancoEstacao(), "Q_ParametroExpedicaoTendal",
            kParametroExpedicaoTendal);
    e_.Q_DetalhesProduto.after_open = [this](db::Query& q) { Q_DetalhesProdutoAfterOpen(q); };
}

RegrasEstoque::RegrasEstoque(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {
    db::Database& banco = e_.BancoEstacao();
    prepara(Q_CampanhaFIFO_Vigente, banco, "Q_CampanhaFIFO_Vigente", kCampanhaFifoVigente);
    prepara(Q_ItemCampanhaFifo, banco, "Q_ItemCampanhaFifo", kItemCampanhaFifo);
    prepara(Q_MenorDataProducao, banco, "Q_MenorDataProducao",
            std::string("SELECT /*PRG #7843*/ MIN(L.DATA_IMPRESSA) MENOR_DATA_PRODUCAO") +
                kEstoquePeps + kMenorDataProducaoFim);
    prepara(Q_MenorDataValidade, banco, "Q_MenorDataValidade",
            std::string("SELECT /*PRG #7843*/ MIN(L.DATA_VALIDADE) MENOR_DATA_VALIDADE") +
                kEstoquePeps + kMenorDataValidadeFim);
    Q_MenorDataProducao.before_open = [this](db::Query& q) { Q_MenorDataProducaoBeforeOpen(q); };
    Q_MenorDataValidade.before_open = [this](db::Query& q) { Q_MenorDataValidadeBeforeOpen(q); };
    e_.Q_LoteEntrada.after_open = [this](db::Query& q) { Q_LoteEntradaAfterOpen(q); };
}

}  // namespace korva::shipping
