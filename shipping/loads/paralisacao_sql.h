#pragma once
// Statements of the stoppage screens.

namespace korva::shipping::sql_paralisacao {

// Q_Paralisacao: the order's load, the database user and the server's time, read when the
// screen opens.
constexpr const char* kParalisacao = R"(SELECT /*PRG #5127*/ USER USUARIO, SYSDATE DATA,
       SEQUENCIAL_PEDIDO PEDIDO, SEQUENCIAL_ROMANEIO ROMANEIO
  FROM KORVA_VEN.PEDIDO
 WHERE SEQUENCIAL_PEDIDO = :PEDIDO)";

// Q_InsereDados: one stoppage; the unit that runs it commits.
constexpr const char* kInsereDados = R"(BEGIN /*PRG #5127*/
  INSERT INTO KORVA_PCP.PARALISACAO (ID_PARALISACAO, ID_MOTIVO_PARALISACAO, SEQUENCIAL_ROMANEIO,
                                     DATA_INICIAL, USUARIO)
  VALUES (KORVA_PCP.SQ_PARALISACAO.NEXTVAL, :MOTIVO, :ROMANEIO, :DATA_INICIAL, :USUARIO);
END;)";

// The reasons' search.
constexpr const char* kPesquisaMotivo = R"(SELECT /*PRG #5127*/ ID_MOTIVO_PARALISACAO "Código",
       DESCRICAO_MOTIVO "Descrição", OBSERVACAO "Observação"
  FROM KORVA_PCP.MOTIVO_PARALISACAO)";

// Q_MotivoParalisacao and its update object.
constexpr const char* kMotivoParalisacao =
    R"(SELECT ID_MOTIVO_PARALISACAO, DESCRICAO_MOTIVO, OBSERVACAO
  FROM KORVA_PCP.MOTIVO_PARALISACAO
 ORDER BY ID_MOTIVO_PARALISACAO)";
constexpr const char* kModificaMotivo = R"(UPDATE KORVA_PCP.MOTIVO_PARALISACAO
   SET ID_MOTIVO_PARALISACAO = :ID_MOTIVO_PARALISACAO,
       DESCRICAO_MOTIVO = :DESCRICAO_MOTIVO,
       OBSERVACAO = :OBSERVACAO
 WHERE ID_MOTIVO_PARALISACAO = :OLD_ID_MOTIVO_PARALISACAO)";
constexpr const char* kInsereMotivo = R"(INSERT INTO KORVA_PCP.MOTIVO_PARALISACAO
       (ID_MOTIVO_PARALISACAO, DESCRICAO_MOTIVO, OBSERVACAO)
VALUES (:ID_MOTIVO_PARALISACAO, :DESCRICAO_MOTIVO, :OBSERVACAO))";
constexpr const char* kExcluiMotivo = R"(DELETE FROM KORVA_PCP.MOTIVO_PARALISACAO
 WHERE ID_MOTIVO_PARALISACAO = :OLD_ID_MOTIVO_PARALISACAO)";

}  // namespace korva::shipping::sql_paralisacao
