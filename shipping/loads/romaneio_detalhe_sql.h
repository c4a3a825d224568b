#pragma once
// The statements of the load header ("/*PRG #7918*/" and the searches' own tags).
#include <string>
#include <vector>

namespace korva::shipping::sql_detalhe {

extern const std::vector<std::string> kPedido;       // :SEQUENCIAL_ROMANEIO
extern const std::vector<std::string> kContainer;    // :SEQUENCIAL_ROMANEIO
extern const std::vector<std::string> kParametros;   // :CODIGO_EMPRESA
extern const std::vector<std::string> kCertificado;  // :SEQUENCIAL_ROMANEIO
extern const std::vector<std::string> kCertificadoInsere;
extern const std::vector<std::string> kCertificadoModifica;
extern const std::vector<std::string> kCertificadoExclui;
extern const std::vector<std::string> kEmpresa;               // :CODIGO_EMPRESA
extern const std::vector<std::string> kCliente;               // :SEQUENCIAL_ROMANEIO
extern const std::vector<std::string> kPermissaoFuncionario;  // :USUARIO
extern const std::vector<std::string> kUF;
extern const std::vector<std::string> kModalidadePadrao;  // :VERSAO_XML_NFE

// Lookups of the exits.
extern const char* const kTransportadoraPadrao;  // :CODIGO_EMPRESA
extern const char* const kParametrosCsn;         // :CODIGO_EMPRESA
extern const char* const kTransportadora;        // :SEQUENCIAL_TRANSPORTADORA
extern const char* const kCtePedido;             // :ID_CTE_PEDIDO
extern const char* const kVeiculo;               // :CODIGO_EQUIPAMENTO
extern const char* const kMotoristaVeiculo;      // :CODIGO_EQUIPAMENTO
extern const char* const kPlacaVeiculo;          // :CODIGO_EQUIPAMENTO

// The searches' statements (the shared dialogs wrap them).
extern const char* const kPesquisaTransportadora;
extern const char* const kPesquisaCtePedido;  // :CODIGO_EMPRESA, :SEQUENCIAL_TRANSPORTADORA
extern const char* const kPesquisaMotorista;
extern const char* const kPesquisaVeiculo;
extern const char* const kPesquisaPesagem;  // :CODIGO_EMPRESA
extern const char* const kPesquisaSetorEntrega;
extern const char* const kPesquisaEntregador;

}  // namespace korva::shipping::sql_detalhe
