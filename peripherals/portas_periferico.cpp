/*
 * Opens and closes the serial port or network socket of a workstation device from its parameters.
 * AbrePortaPeriferico prepares the temporary folder, closes the port, then hands it to the serial
 * or the socket helper; a PortaPeriferico holding neither gets a warning. Closing a connected
 * serial port stores its settings, and opening one without parameters loads them from the same
 * kArquivoPorta. AbrePortaPeriferico turns standard exceptions into a warning or a false result.
 */
#include "peripherals/portas_periferico.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "peripherals/arquivos_porta.h"
#include "platform/io/environment.h"
#include "platform/io/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva::peripherals {
namespace {

using namespace std::chrono_literals;

io::Parity paridade_serial(TParidadePeriferico p) {
    switch (p) {
        case ppPar:
            return io::Parity::Even;
        case ppImpar:
            return io::Parity::Odd;
        case ppMarca:
            return io::Parity::Mark;
        case ppEspaco:
            return io::Parity::Space;
        default:
            return io::Parity::None;
    }
}

io::FlowControl fluxo_serial(TControleFluxo f) {
    switch (f) {
        case cfHardware:
            return io::FlowControl::Hardware;
        case cfSoftware:
            return io::FlowControl::Software;
        default:
            return io::FlowControl::None;
    }
}

void advertencia(ui::Application& app, const std::string& texto) {
    ui::message_box(app, texto, kCaptionAdvertencia, ui::mbx::ok | ui::mbx::icon_warning);
}

std::string endereco(const io::TcpClient& socket) {
    return socket.host() + ":" + std::to_string(socket.port());
}

bool abre_serial(ui::Application& app, io::SerialPort& porta, const PortaPeriferico& objeto,
                 const TParametrizacaoPeriferico& p) {
    // Device parameters are laid over the port's present settings; otherwise the settings saved
    // when the port was last closed are loaded.
    if (p.Parametrizado)
        porta.set_settings(ConfiguracaoSerial(p, porta.settings()));
    else
        CarregaConfiguracaoPorta(objeto, "", kArquivoPorta);
    // Without parameters the port name is empty: the settings are loaded, nothing is opened.
    if (p.PortaComunicacao.empty()) return false;
    if (!PortaExiste(porta.port(), porta.names())) {
        advertencia(app, std::string(mensagem_porta::kPortaInexistenteInicio) + "\"" +
                             porta.port() + "\"" + mensagem_porta::kPortaInexistenteFim);
        return false;
    }
    try {
        porta.open();
        // Bytes left in the buffers are dropped so the first read starts with fresh data. An
        // exception from any of these calls closes the port and gives false with no message box.
        porta.clear_input();
        porta.clear_output();
        return true;
    } catch (const std::exception&) {
        porta.close();
        return false;
    }
}

void abre_socket(ui::Application& app, io::TcpClient& socket, const TParametrizacaoPeriferico& p) {
    try {
        socket.close();
        // A pause between disconnecting and connecting again; the calling thread is blocked for
        // it.
        std::this_thread::sleep_for(250ms);
        socket.set_host(p.balancaIP);
        socket.set_port(p.balancaIpPorta);
        socket.open();
    } catch (const std::exception& e) {
        advertencia(app, std::string(mensagem_porta::kNaoAbriuSocket) + "\"" + endereco(socket) +
                             "\r" + e.what());
    }
}

}  // namespace

std::string PastaTemporariaSistema() {
    std::string pasta = io::Environment().temp_folder() + "BRONTAVI/";
    // A folder that already exists counts as success, so this can be called before each opening.
    // Mode 0700 gives access to the owner alone. mkdir makes one level only, so the parent must
    // exist.
    if (mkdir(pasta.c_str(), 0700) != 0 && errno != EEXIST)
        throw io::PathError("Não foi possível criar a pasta temporária \"" + pasta + "\".");
    return pasta;
}

io::SerialSettings ConfiguracaoSerial(const TParametrizacaoPeriferico& p,
                                      const io::SerialSettings& atual) {
    // Starting from the present settings keeps the fields that are not set below.
    io::SerialSettings s = atual;
    s.port = p.PortaComunicacao;
    // Custom is the answer for a speed outside the list; the old speed then stays.
    io::BaudRate rate = io::baud_rate_of(p.BitsSegundos);
    if (rate != io::BaudRate::Custom) s.baud_rate = rate;
    if (p.BitsDados >= 5 && p.BitsDados <= 8) s.data_bits = static_cast<io::DataBits>(p.BitsDados);
    // Comparing doubles exactly works because 1.0 and 1.5 have exact binary forms. Other values, 0
    // included, give two stop bits.
    s.stop_bits = p.BitsParada == 1.0   ? io::StopBits::One
                  : p.BitsParada == 1.5 ? io::StopBits::OnePointFive
                                        : io::StopBits::Two;
    s.parity = paridade_serial(p.Paridade);
    s.flow_control = fluxo_serial(p.ControleFluxo);
    return s;
}

bool AbrePortaPeriferico(ui::Application& app, const PortaPeriferico& porta,
                         const TParametrizacaoPeriferico& parametros) {
    // A private copy, so a change to the caller's parameters while the port is being opened has no
    // effect here.
    const TParametrizacaoPeriferico p = parametros;
    try {
        PastaTemporariaSistema();
        // Must come before the new configuration: closing stores the port's settings, which have
        // to be the old ones still.
        FechaPortaPeriferico(porta);
        if (io::SerialPort* serial = porta.serial()) return abre_serial(app, *serial, porta, p);
    } catch (const std::exception& e) {
        // A temporary folder that is not safe, or a settings file that cannot be read.
        advertencia(app, e.what());
        return false;
    }
    if (io::TcpClient* socket = porta.socket()) {
        abre_socket(app, *socket, p);
        // False even when the connection was made, since true is reserved for a serial port.
        // SocketConectado tells whether the socket is connected.
        return false;
    }
    advertencia(app, mensagem_porta::kDispositivoDesconhecido);
    return false;
}

void FechaPortaPeriferico(const PortaPeriferico& porta) {
    if (io::SerialPort* serial = porta.serial()) {
        // A port that is not connected returns before the write, so its settings do not replace
        // the stored ones.
        if (!serial->connected()) return;
        GravaConfiguracaoPorta(porta, "", kArquivoPorta);
        serial->clear_input();
        serial->clear_output();
        serial->close();
    } else if (io::TcpClient* socket = porta.socket()) {
        if (!socket->active()) return;
        // A failed disconnect is ignored so that it cannot stop AbrePortaPeriferico from
        // reconnecting.
        try {
            socket->close();
        } catch (...) {
        }
    }
}

bool PortaExiste(const std::string& nome, const io::SerialNames& nomes) {
    // Windows needs the "\\.\" prefix for ports above COM9, as in "\\.\COM10", so a list may hold
    // either form.
    return io::port_exists(nome, nomes) || io::port_exists("\\\\.\\" + nome, nomes);
}

bool SocketConectado(ui::Application& app, io::TcpClient& socket) {
    // Two waits of 300 ms, each followed by message processing, so pending events are handled
    // before the state is read. Handlers may therefore run inside this call.
    std::this_thread::sleep_for(300ms);
    app.process_messages();
    std::this_thread::sleep_for(300ms);
    app.process_messages();
    // Connected, not merely trying: a scale that has not answered by now is reported.
    if (socket.connected()) return true;
    advertencia(app, std::string(mensagem_porta::kPortaInexistenteInicio) + "\"" +
                         endereco(socket) + "\"" + mensagem_porta::kPortaInexistenteFim);
    return false;
}

}  // namespace korva::peripherals
