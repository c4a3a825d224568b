/*
 * Holds the SQL of the shipping screen: the list of loads, the updates of a load's row, and the
 * reads of companies, parameters, scales, open items and load releases. The list and the single
 * checks share some rules, so they should be changed together: an item is still open while
 * EXPEDIDO is 0, and a release counts only for the weighing the load has now. Values come in
 * through named binds.
 */
#include "shipping/loads/expedicao_novo_sql.h"

namespace korva::shipping::sql {

// SITUACAO takes the first case that fits. Of 4 orders not cancelled, 4 dispatched give CONCLUIDO
// and 2 give PROCESSO; none gives PROCESSO once a lot is attached, else PENDENTE. A load without
// orders compares 0 with 0 and is CONCLUIDO. One order in 'E', or with SITUACAO_SINTEGRA 'N' or
// 'B', hides the whole load. Adding 0.99999 of a day takes in the final date up to 23:59:59. The
// MIN picks the first order that has a representative, so that subquery yields one row. A second
// row in CONFIG_KORVA could list loads twice.
const std::vector<std::string> kRomaneio = {
    "SELECT /*PRG #7842*/ Y.*",
    "  FROM (SELECT X.*,",
    "               CASE WHEN X.EXPEDIDOS = X.PEDIDOS OR X.FATURADOS = X.PEDIDOS THEN 'CONCLUIDO'",
    "                    WHEN X.EXPEDIDOS = 0 AND X.TEM_ITEM_LOTE > 0 THEN 'PROCESSO'",
    "                    WHEN X.EXPEDIDOS = 0 AND X.TEM_ITEM_LOTE <= 0 THEN 'PENDENTE'",
    "                    ELSE 'PROCESSO' END SITUACAO",
    "          FROM (SELECT R.*,",
    "                       SUBSTR(R.OBSERVACOES, 1, 250) OBSERVACAO,",
    "                       (SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P",
    "                         WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO",
    "                           AND P.SITUACAO <> 'C') PEDIDOS,",
    "                       (SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P",
    "                         WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO",
    "                           AND P.SITUACAO <> 'C'",
    "                           AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_PEDIDO I",
    "                                            WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
    "                                              AND I.EXPEDIDO = 0)) EXPEDIDOS,",
    "                       (SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P",
    "                         WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO",
    "                           AND P.SITUACAO = 'F' AND P.EXPEDIDO = 1) FATURADOS,",
    "                       (SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L",
    "                          JOIN KORVA_VEN.ITEM_PEDIDO I",
    "                            ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO",
    "                          JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = "
    "I.SEQUENCIAL_PEDIDO",
    "                         WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) TEM_ITEM_LOTE,",
    "                       (SELECT REP.NOME_FANTASIA FROM KORVA_VEN.PEDIDO P",
    "                          JOIN KORVA_FIN.REPRESENTANTE REP",
    "                            ON REP.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE",
    "                         WHERE P.SEQUENCIAL_PEDIDO =",
    "                               (SELECT MIN(P2.SEQUENCIAL_PEDIDO) FROM KORVA_VEN.PEDIDO P2",
    "                                  JOIN KORVA_FIN.REPRESENTANTE REP2",
    "                                    ON REP2.CODIGO_REPRESENTANTE = P2.CODIGO_REPRESENTANTE",
    "                                 WHERE P2.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO))",
    "                       FANTASIA_REPRESENTANTE,",
    "                       SE.CODIGO CODIGO_SETOR_ENTREGA,",
    "                       SE.DESCRICAO DESCRICAO_SETOR_ENTREGA,",
    "                       (SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P",
    "                         WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) CONSULTA_SEFAZ,",
    "                       PV.ATIVAR_CONTROLE_PALLET,",
    "                       CASE WHEN EXISTS (SELECT 1 FROM KORVA_VEN.LOG_PERMISSAO_CARGA_EXP LP",
    "                                          WHERE LP.SEQUENCIAL_ROMANEIO = "
    "R.SEQUENCIAL_ROMANEIO",
    "                                            AND LP.ID_PESAGEM = R.ID_PESAGEM)",
    "                            THEN 1 ELSE 0 END POSSUI_LIBERACAO_CARGA",
    "                  FROM KORVA_VEN.V_ROMANEIO R",
    "                  CROSS JOIN KORVA.CONFIG_KORVA C",
    "                  LEFT JOIN KORVA_VEN.SETOR_ENTREGA SE",
    "                    ON SE.ID_SETOR_ENTREGA = R.ID_SETOR_ENTREGA",
    "                  LEFT JOIN KORVA_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = R.CODIGO_EMPRESA",
    "                 WHERE R.CODIGO_EMPRESA = :CODIGO_EMPRESA",
    "                   AND R.SITUACAO_ROMANEIO <> 'C'",
    "                   AND ((R.NUMERO_LACRE IS NULL AND C.FORMA_FATURAMENTO = 'R')",
    "                        OR C.FORMA_FATURAMENTO = 'P')",
    "                   AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.PEDIDO P",
    "                                    WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO",
    "                                      AND (P.SITUACAO = 'E'",
    "                                           OR NVL(P.SITUACAO_SINTEGRA, 'X') IN ('N', 'B')))",
    "                   AND R.DATA BETWEEN TRUNC(CAST(:DATA_INICIAL AS DATE))",
    "                                  AND TRUNC(CAST(:DATA_FINAL AS DATE)) + 0.99999",
    "                   AND R.LOCAL_EXPEDICAO IN ('L', 'M')) X) Y",
    " WHERE Y.SITUACAO IN (:CONCLUIDO, :PENDENTE, :PROCESSO)",
    " ORDER BY Y.SEQUENCIAL_ROMANEIO DESC",
};

// Writes every column listed, changed or not, so each bind must carry the row's present value; a
// null one clears its column. QUANTIDADE_PALLET is also written by the pallet dialog: a row read
// before that save would put the old count back unless it takes over the new total first.
const std::vector<std::string> kRomaneioModifica = {
    "UPDATE KORVA_VEN.ROMANEIO /*PRG #7842*/",
    "   SET CODIGO_EMPRESA = :CODIGO_EMPRESA,",
    "       SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA,",
    "       DATA = :DATA,",
    "       OBSERVACOES = :OBSERVACOES,",
    "       EXPORTACAO = :EXPORTACAO,",
    "       DATA_SAIDA = :DATA_SAIDA,",
    "       FRETE = :FRETE,",
    "       EMBARCACAO = :EMBARCACAO,",
    "       DATA_REMESSA = :DATA_REMESSA,",
    "       PLACA_VEICULO = :PLACA_VEICULO,",
    "       TIPO_TRANSPORTE = :TIPO_TRANSPORTE,",
    "       CODIGO_MOTORISTA = :CODIGO_MOTORISTA,",
    "       CODIGO_ENTREGADOR = :CODIGO_ENTREGADOR,",
    "       CODIGO_ENTREGADOR2 = :CODIGO_ENTREGADOR2,",
    "       SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA,",
    "       NUMERO_LACRE = :NUMERO_LACRE,",
    "       NUMERO_CERTIFICADO = :NUMERO_CERTIFICADO,",
    "       QUANTIDADE_GANCHO = :QUANTIDADE_GANCHO,",
    "       QUANTIDADE_GANCHEIRA = :QUANTIDADE_GANCHEIRA,",
    "       ID_PESAGEM = :ID_PESAGEM,",
    "       UF_PLACA = :UF_PLACA,",
    "       MARCA_VEICULO = :MARCA_VEICULO,",
    "       NUMERO_CONTAINER = :NUMERO_CONTAINER,",
    "       NUMERO_LACRE_AGENCIA = :NUMERO_LACRE_AGENCIA,",
    "       PLACA_CARRETA = :PLACA_CARRETA,",
    "       PLACA_CARRETA2 = :PLACA_CARRETA2,",
    "       CARREGAMENTO = :CARREGAMENTO,",
    "       ID_SETOR_ENTREGA = :ID_SETOR_ENTREGA,",
    "       QUANTIDADE_PALLET = :QUANTIDADE_PALLET,",
    "       ID_CTE_PEDIDO = :ID_CTE_PEDIDO,",
    "       CODIGO_VEICULO = :CODIGO_VEICULO,",
    "       SELO_FISCAL_NUMERO = :SELO_FISCAL_NUMERO,",
    "       SELO_FISCAL_DIGITO = :SELO_FISCAL_DIGITO,",
    "       SELO_FISCAL_SERIE = :SELO_FISCAL_SERIE,",
    "       LACRE_NAVIO = :LACRE_NAVIO,",
    "       LACRE_INSPECAO = :LACRE_INSPECAO,",
    "       CODIGO_MODALIDADE_FRETE = :CODIGO_MODALIDADE_FRETE,",
    // The header's seal time is the load's own: without it the time typed is dropped.
    "       HORARIO_LACRE = :HORARIO_LACRE",
    " WHERE SEQUENCIAL_ROMANEIO = :OLD_SEQUENCIAL_ROMANEIO",
};

// Removes no row, whatever its name suggests: the load stays in the table and only its
// NUMERO_LACRE is written, from the :OLD_NUMERO_LACRE bind.
const std::vector<std::string> kRomaneioExclui = {
    "UPDATE KORVA_VEN.ROMANEIO /*PRG #7842*/",
    "   SET NUMERO_LACRE = :OLD_NUMERO_LACRE",
    " WHERE SEQUENCIAL_ROMANEIO = :OLD_SEQUENCIAL_ROMANEIO",
};

// Sorting by column 2 sorts by the built text, which begins with the code padded to two digits, as
// in "( 03) ". Codes up to 99 therefore come in numeric order; a larger one does not fit the '09'
// mask and shows as # signs.
const std::vector<std::string> kEmpresa = {
    "SELECT /*PRG #7842*/ CODIGO_EMPRESA,",
    "       '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL",
    "  FROM KORVA_FIS.EMPRESA",
    " WHERE KORVA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1",
    " ORDER BY 2",
};

// The left join keeps the parameters of a company that has no automatic text; ASSUNTO and MENSAGEM
// are then null. A company without a row in PARAMETROS yields nothing at all.
const std::vector<std::string> kParametros = {
    "SELECT /*PRG #7842*/ P.TIPO_EXPEDICAO, P.UTILIZA_PESO_MINIMO, P.TIPO_BALANCA_EXPEDICAO,",
    "       P.IMPRESSAO_ETIQUETA_AUTOMATICO, P.SLEEP_TOLEDO, P.IMPRIME_PESO_BRUTO_ROMANEIO,",
    "       P.SOLICITA_PLACA_EXPEDICAO, P.DIRETORIO_ARQUIVO_ARMAZENAGEM,",
    "       P.UTILIZA_REMESSA_ARMAZENAGEM, P.IMPRIMIR_DATA_ABATE_ETIQUETA,",
    "       P.INCLUIR_DEVOLUCAO_PEPS, P.UTILIZA_SELO_FISCAL, P.CONFIRMA_PESO_EXPEDICAO_TENDAL,",
    "       P.ID_AUTO_TEXTO_EXPED_LOGISTICA, P.DESABILITAR_PESAGEM_BALANCAO,",
    "       P.EMAIL_DEST_EXPED_LOGISTICA, P.PERCENTUAL_TOLERANCIA_CARGA,",
    "       A.ASSUNTO, A.MENSAGEM",
    "  FROM KORVA_VEN.PARAMETROS P",
    "  LEFT JOIN KORVA.AUTO_TEXTO A ON A.ID_AUTO_TEXTO = P.ID_AUTO_TEXTO_EXPED_LOGISTICA",
    " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA",
};

// The PADRAO test belongs in the join: in the WHERE it would drop a station whose scales are all
// marked as not default. Such a station keeps its row, with ID_PARAMETRO_BALANCA_ITEM 0 and ROTINA
// 'F'. A null PADRAO counts as default, and two default scales give two rows.
const std::vector<std::string> kParametroBalanca = {
    "SELECT /*PRG #7842*/ PB.*, B.NOME_MODELO_BALANCA, NVL(B.ROTINA, 'F') ROTINA,",
    "       NVL(PBI.ID_PARAMETRO_BALANCA_ITEM, 0) ID_PARAMETRO_BALANCA_ITEM",
    "  FROM KORVA_PCP.PARAMETRO_BALANCA PB",
    "  LEFT JOIN KORVA_PCP.PARAMETRO_BALANCA_ITEM PBI",
    "    ON PBI.ID_PARAMETRO_BALANCA = PB.ID_PARAMETRO_BALANCA AND NVL(PBI.PADRAO, 1) = 1",
    "  LEFT JOIN KORVA_PCP.BALANCA B ON B.ID_BALANCA = PBI.ID_BALANCA",
    " WHERE PB.CODIGO_EMPRESA = :CODIGO_EMPRESA",
    "   AND PB.ESTACAO = :ESTACAO",
};

// Names its binds in the reverse order of kParametroBalanca, which matters to a caller passing
// values by position.
const char* const kPortaImpressora =
    "SELECT /*PRG #7842*/ PORTA_IMPRESSORA_1 FROM KORVA_PCP.PARAMETRO_BALANCA "
    "WHERE ESTACAO = :ESTACAO AND CODIGO_EMPRESA = :CODIGO_EMPRESA";

// SUM(DISTINCT 1) turns any number of open items into a single 1, and NVL turns no items into 0.
// Seven open items give 1, so read the result as a yes or no, not as a count.
const char* const kRomaneioPendente =
    "SELECT /*PRG #7842*/ NVL(SUM(DISTINCT 1), 0) ROMANEIO_PENDENTE "
    "FROM KORVA_VEN.ITEM_PEDIDO I JOIN KORVA_VEN.PEDIDO P "
    "ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
    "WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND I.EXPEDIDO = 0";

// The join on ID_PESAGEM ties a release to one weighing: once the load gets another ID_PESAGEM,
// the earlier release no longer counts. A load with a null ID_PESAGEM matches none and gives 0.
// POSSUI_LIBERACAO_CARGA in kRomaneio follows the same rule.
const char* const kLiberacaoCarga =
    "SELECT /*PRG #7842*/ COUNT(*) FROM KORVA_VEN.LOG_PERMISSAO_CARGA_EXP L "
    "JOIN KORVA_VEN.ROMANEIO M ON M.SEQUENCIAL_ROMANEIO = L.SEQUENCIAL_ROMANEIO "
    "AND M.ID_PESAGEM = L.ID_PESAGEM "
    "WHERE M.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO";

}  // namespace korva::shipping::sql
