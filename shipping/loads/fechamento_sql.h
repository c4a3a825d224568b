#pragma once
// The statements of closing a load, undoing a closing and finishing a dispatch.
namespace korva::shipping::sql_fechamento {

extern const char* const kItensPendentes;          // :SEQUENCIAL_ROMANEIO
extern const char* const kPedidosRomaneio;         // :SEQUENCIAL_ROMANEIO (Q_PEDIDOS_ROMANEIO)
extern const char* const kAtualizaSimilar;         // :SEQUENCIAL_PEDIDO
extern const char* const kDesfazSimilar;           // :SEQUENCIAL_PEDIDO
extern const char* const kLogTermino;              // :SEQUENCIAL_ROMANEIO
extern const char* const kLogDesfazTermino;        // :SEQUENCIAL_ROMANEIO
extern const char* const kSetorEntrega;            // :CODIGO
extern const char* const kGanchos;                 // :SEQUENCIAL_ROMANEIO
extern const char* const kTransportadoraTerceira;  // :SEQUENCIAL_TRANSPORTADORA
extern const char* const kPalletsPedido;           // :SEQUENCIAL_ROMANEIO
extern const char* const kPermiteEstorno;
extern const char* const kAlterarNotaSaida;  // :USUARIO (Q_Funcionario)
extern const char* const kPesquisaFechados;
extern const char* const kAuditoria;           // :SEQUENCIAL_ROMANEIO
extern const char* const kPesagemRomaneio;     // :SEQUENCIAL_ROMANEIO
extern const char* const kReabrePesagem;       // :ID_PESAGEM
extern const char* const kLimpaLacre;          // :SEQUENCIAL_ROMANEIO
extern const char* const kEncerra;             // :SEQUENCIAL_ROMANEIO
extern const char* const kDesfazEncerramento;  // :P_SEQUENCIAL_ROMANEIO

}  // namespace korva::shipping::sql_fechamento
