#pragma once
// The statements of starting a load's dispatch: its gates, the truck's entry weighing, the
// customers' tax-registration check and the load log's start.
#include <string>
#include <vector>

namespace korva::shipping::sql_inicio {

extern const char* const kParametrosEstoque;        // :CODIGO_EMPRESA
extern const char* const kPedidoConferencia;        // :SEQUENCIAL_ROMANEIO
extern const char* const kVinculaPesagem;           // :ID_PESAGEM, :SEQUENCIAL_ROMANEIO
extern const std::vector<std::string> kValidaItem;  // :ID_PESAGEM (Q_ValidaItem)
extern const char* const kRomaneioLog;              // :SEQUENCIAL_ROMANEIO (Q_RomaneioLog)
extern const char* const kInsereLogInicio;          // :SEQUENCIAL_ROMANEIO

// The truck-plate dialog.
extern const std::vector<std::string> kPesagemAberta;  // :PLACA, :SEQUENCIAL_ROMANEIO

// The tax-registration check.
extern const std::vector<std::string> kPedidosConsulta;  // :SEQUENCIAL_ROMANEIO (/*PRG #9001*/)
extern const char* const kPossuiConsulta;                // :SEQUENCIAL_ROMANEIO
extern const char* const kTipoBloqueio;                  // :CODIGO_CLIENTE
extern const char* const kOcorrencia;  // :CODIGO_CLIENTE, :HISTORICO, :ARQUIVO, :NOME_ARQUIVO
extern const char* const kHistoricoBloqueio;  // :CODIGO_CLIENTE
extern const char* const kSituacaoExpedicao;  // :SITUACAO, :SEQUENCIAL_PEDIDO
extern const char* const kSituacaoRemessa;    // :SITUACAO, :SEQUENCIAL_PEDIDO
extern const char* const kLiberaSemSintegra;  // :USUARIO

}  // namespace korva::shipping::sql_inicio
