#pragma once
// A workstation's device parameters: its scale (model, serial settings, frame layout and
// stability rules, or a network address), its serial barcode readers, its carcass classifier
// and its label-printer ports, loaded from KORVA_PCP.PARAMETRO_BALANCA, its scale items and
// their scale models. A plain value, copied whole.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/value.h"

namespace korva::db {
class Session;
}

namespace korva::peripherals {

enum TParidadePeriferico { ppNenhum, ppPar, ppImpar, ppMarca, ppEspaco };
enum TControleFluxo { cfNenhum, cfHardware, cfSoftware };

// The column's text, upper-cased first; anything not recognised is ppEspaco / cfNenhum.
TParidadePeriferico ParidadeDoTexto(std::string_view texto);
TControleFluxo ControleFluxoDoTexto(std::string_view texto);

struct TParametrizacaoPeriferico {
    bool Parametrizado = false;
    bool ArmazenaBuffer = false;
    std::string Balanca;
    std::string TipoRotinaBalanca;
    std::string PortaComunicacao;
    int32_t TempoEspera = 0;
    std::string CaracterEstab;
    std::string CaracterOsc;
    std::string MascaraStringPeso;
    int32_t UtilizaEstabilizacaoBalanca = 1;
    int32_t UtilizaEstabilizacaoBalancao = 1;
    int32_t TamanhoBuffer = 0;
    int32_t TamanhoString = 0;
    int32_t NumeroDecimais = 0;
    int32_t CaracterInicio = 0;
    int32_t CaracterFim = 0;
    int32_t PosicoesInicioPeso = 0;
    int32_t PosicoesInicioEstab = 0;
    int32_t QuantidadeVerificacaoPeso = 0;
    double VariacaoVerificacaoPeso = 0;
    int32_t BitsSegundos = 0;
    int32_t BitsDados = 0;
    double BitsParada = 0;
    TParidadePeriferico Paridade = ppNenhum;
    TControleFluxo ControleFluxo = cfNenhum;
    int32_t IntervaloPeso = 0;

    std::string PortaComunicacaoLeitor;
    std::string TipoLeitor;
    std::string StringInicioLeitor;
    std::string StringFimLeitor;
    int32_t BitsSegundosLeitor = 0;
    int32_t BitsDadosLeitor = 0;
    double BitsParadaLeitor = 0;
    TParidadePeriferico ParidadeLeitor = ppNenhum;
    TControleFluxo ControleFluxoLeitor = cfNenhum;
    int32_t EnviarFeedBackLeitorSerial = 0;

    int32_t FormaEnvioPeso = 0;
    int32_t PosicaoInicioIndicadorPesagem = 0;
    int32_t TamanhoIndicadorPesagem = 0;

    int32_t AtivaLeitor2 = 0;
    std::string PortaComunicacaoLeitor2;
    std::string TipoLeitor2;
    std::string StringInicioLeitor2;
    std::string StringFimLeitor2;
    int32_t BitsSegundosLeitor2 = 0;
    int32_t BitsDadosLeitor2 = 0;
    double BitsParadaLeitor2 = 0;
    TParidadePeriferico ParidadeLeitor2 = ppNenhum;
    TControleFluxo ControleFluxoLeitor2 = cfNenhum;
    int32_t EnviarFeedBackLeitorSerial2 = 0;

    std::string PortaComunicacaoLeitorPH;
    std::string TipoLeitorPH;
    int32_t BitsSegundosLeitorPH = 0;
    int32_t BitsDadosLeitorPH = 0;
    double BitsParadaLeitorPH = 0;
    TParidadePeriferico ParidadeLeitorPH = ppNenhum;
    TControleFluxo ControleFluxoLeitorPH = cfNenhum;
    int32_t TerminalPossuiLeitorPH = 0;
    std::string StringInicioLeitorPH;
    std::string StringFimLeitorPH;
    int32_t TamanhoMedicaoPH = 0;
    int32_t PosicaoInicioMedicaoPH = 0;
    int32_t NumeroDecimaisMedicaoPH = 0;

    bool UsaSpoolImpressaoEtiqueta = false;
    int32_t TerminalSemPortaSerial = 0;
    int32_t utilizaRFID = 0;

    bool EquipClasConfirmacaoAuto = false;
    std::string EquipClasCarcIniStr;
    std::string EquipClasCarcFimStr;
    std::string EquipClasPortaComunicacao;
    int32_t EquipClasBitsSegundos = 0;
    int32_t EquipClasBitsDados = 0;
    double EquipClasBitsParada = 0;
    TParidadePeriferico EquipClasParidade = ppNenhum;
    TControleFluxo EquipClasControleFluxo = cfNenhum;
    int16_t PosicaoInicialToucinho = 0;
    int16_t TamanhoToucinho = 0;
    int16_t PosicaoInicialLombo = 0;
    int16_t TamanhoLombo = 0;
    int16_t PosicaoCarneMagra = 0;
    int16_t TamanhoCarneMagra = 0;

    int16_t ComandoLeituraPrix = 0;
    int16_t protocoloBalancaPrix = 0;  // 1 makes every parsed weight stable
    int16_t trocarProdBalancaZerada = 0;
    int16_t protocoloCapturaPeso = 0;
    std::string portaImpressora1;
    std::string portaImpressora2;
    std::string balancaComunicacao;  // "S" serial scale, "I" network scale
    std::string balancaIP;
    uint16_t balancaIpPorta = 0;  // a TCP port: the whole range, not a signed 16 bits
    int16_t terminalDIF = 0;
    int16_t detectar_porta_serial = 0;  // 1 = search the serial ports for the scale
    core::Value id_parametro_balanca_item = 0.0;
    core::Value id_parametro_balanca = 0.0;
};

// The parameters of the workstation for the company and the scale item (0 for the
// workstation's default scale). Parametrizado tells whether a row was found; database errors
// go to the caller.
TParametrizacaoPeriferico CarregaParametrizacaoPeriferico(db::Session& session,
                                                          int32_t codigo_empresa,
                                                          const std::string& nome_estacao,
                                                          int32_t item_balanca);

}  // namespace korva::peripherals
