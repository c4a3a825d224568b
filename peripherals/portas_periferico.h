#pragma once
// Opening, closing, probing and finding the ports of a workstation's scale and readers: serial
// ports configured from the device parameters, and the socket of a network scale.
#include <string>

#include "peripherals/parametrizacao_periferico.h"
#include "platform/io/serial_port.h"
#include "platform/io/tcp_client.h"

namespace korva::db {
class Session;
}
namespace korva::ui {
class Application;
}

namespace korva::peripherals {

inline constexpr const char* kCaptionAdvertencia = ".:: Advertência ::.";

// A port object as the routines take it: a serial port with the name of its component (the
// section its settings are stored under), a network scale's socket, or anything else, which is
// not a port.
class PortaPeriferico {
public:
    PortaPeriferico() = default;
    PortaPeriferico(io::SerialPort& porta, std::string nome_componente)
        : serial_(&porta), nome_(std::move(nome_componente)) {}
    explicit PortaPeriferico(io::TcpClient& socket) : socket_(&socket) {}

    io::SerialPort* serial() const { return serial_; }
    io::TcpClient* socket() const { return socket_; }
    // The section of the port's settings: its component's name, or "ComPort" for a port made
    // without one.
    std::string secao() const { return nome_.empty() ? "ComPort" : nome_; }

private:
    io::SerialPort* serial_ = nullptr;
    io::TcpClient* socket_ = nullptr;
    std::string nome_;
};

// The module's temporary folder: "BRONTAVI" in the user's private temporary folder, created
// when missing, with a trailing separator.
std::string PastaTemporariaSistema();

// The serial settings the device parameters give: port name, speed, data bits, stop bits,
// parity and flow control. A speed or a number of data bits not in the lists keeps what
// `atual` held.
io::SerialSettings ConfiguracaoSerial(const TParametrizacaoPeriferico& p,
                                      const io::SerialSettings& atual);

// Configures and opens a serial port, or reconnects a network scale's socket; true only when
// a serial port was opened. Problems are shown in warning boxes, never raised (a temporary
// folder that cannot be made safe is one of them).
bool AbrePortaPeriferico(ui::Application& app, const PortaPeriferico& porta,
                         const TParametrizacaoPeriferico& parametros);
// Stores the settings of a connected serial port in "PORT.INI" of the temporary folder and
// closes it, or disconnects an active socket; anything else is left alone.
void FechaPortaPeriferico(const PortaPeriferico& porta);

// Whether the serial device can be opened now, by its name or with "\\.\" in front.
bool PortaExiste(const std::string& nome, const io::SerialNames& nomes);

// Waits briefly for a network scale; warns and answers false when it is not connected.
bool SocketConectado(ui::Application& app, io::TcpClient& socket);

// Opens the port under the name and returns the first data that arrives within about
// 31 reads 4 ms apart; empty when none came or the port cannot be opened.
std::string LerPortaSerial(io::SerialPort& porta, const std::string& nome);

// Finds the serial port on which the scale sends frames (when the parameters ask for it) and
// records it for the scale item. The workstation's reader ports are never probed, and a port
// counts only when it delivered a frame the scale parser accepts. The port stays open under
// the name where the search stopped.
void DetectaPortaBalanca(db::Session& session, ui::Application& app,
                         const TParametrizacaoPeriferico& parametros, io::SerialPort& porta);

// Records the port for the scale item of the parameters (nothing for a blank name); no
// commit of its own.
void SetarPortaSerialBalanca(db::Session& session, const TParametrizacaoPeriferico& parametros,
                             const std::string& porta);

namespace mensagem_porta {
inline constexpr const char* kPortaInexistenteInicio = "Porta de Comunicação parametrizada ";
inline constexpr const char* kPortaInexistenteFim = " não existe ou está indisponível.";
inline constexpr const char* kNaoAbriuSocket = "Não foi possível abrir a porta de comunicação ";
inline constexpr const char* kDispositivoDesconhecido =
    "Dispositivo desconhecido.\rEntre em contato com o suporte técnico!";
inline constexpr const char* kBalancaNaoLocalizada =
    "Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na "
    "Estação de Trabalho!!";
}  // namespace mensagem_porta

}  // namespace korva::peripherals
