#pragma once
// The scale's readings: every text the scale sends is routed to the frame routine of the
// station's scale model, which shows the gross, tare and net weight and decides when a weight
// is stable enough to be confirmed; with automatic weighing it presses B_Confirma itself.
// Also the scale file another program writes, polled by ComPortLafrim.
#include <cstdint>
#include <string>

#include "platform/io/packet_framer.h"

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class LeituraBalanca {
public:
    // Binds the input queue's scale frames and drops, the network scale's reads and the
    // scale-file timer.
    explicit LeituraBalanca(TF_ExpedicaoNovoDetalhe& estacao);

    // A whole frame from the scale, as the input queue delivers it.
    void ProcessaLeituraBalanca(const std::string& texto);
    void ProcessaPesoLider(const std::string& texto);
    void ProcessaPesoToledo(const std::string& texto);
    void ProcessaPesoDigitron(const std::string& texto);
    void ProcessaPesoNaoAutomatico(const std::string& texto);
    void ProcessaPesoGenerico(const std::string& quadro);
    // The device parameters onto estado.objBalanca.
    void ConfiguraObjetoBalanca();
    // What the network scale sent: framed as it arrives, whole frames queued.
    void ssClientBalancaRead(const std::string& bytes);
    // The scale-file poll (leitura_arquivo_balanca.cpp).
    void ComPortLafrimTimer();
    // Frames were dropped unread: every run of equal readings starts again.
    void ReiniciaLeituras();
    // How the scale's packets are framed: start and end characters, delivered with them.
    io::PacketFormat FormatoQuadro() const;

private:
    // A TOLEDO text read: its weight fields, when the text held a complete frame.
    struct CamposToledo {
        bool completo = false;
        bool oscilando = false;  // CaracterOsc is in the body
        bool estavel = false;    // a six-character stable field that converts
        double peso = 0;         // the stable field's weight
    };
    CamposToledo LeCamposToledo(const std::string& texto, bool zera);

    bool Produto() const;
    double LimitePeso() const;
    void Mostra(double peso, const char* mascara);
    void UltimaEtiquetaZero(double peso);
    void Confirma(double peso);
    void Recusa();
    void ZeraLeituras(int32_t& contador);
    void Conta(int32_t& contador, int ciclo, double peso);
    // TOLEDO's and DIGITRON's last step: three equal readings and a net above 1.
    void ConfirmaTres(double peso);

    TF_ExpedicaoNovoDetalhe& e_;
    io::PacketFramer quadrosRede_;
};

}  // namespace korva::shipping
