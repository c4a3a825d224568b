#pragma once
// The shipping station: the screen on which the dock ships the boxes of one load into its
// order items, by reading labels or by weighing. The form holds the station's state, its
// datasets, the transaction finisher, its devices and input queue, its controls, its opening
// and reader set-up; every other group of routines is a unit of its own (unidades_estacao.h),
// created with the station and reached through it. shipping/station/README.md has the rules
// and the table of units.
#include <string>

#include "platform/io/packet_framer.h"
#include "platform/io/serial_names.h"
#include "platform/io/serial_port.h"
#include "platform/io/tcp_client.h"
#include "platform/ui/form.h"
#include "shipping/station/base_estacao.h"
#include "shipping/station/controles_estacao.h"
#include "shipping/station/datasets_estacao.h"
#include "shipping/station/estado_estacao.h"
#include "shipping/station/fila_entrada.h"
#include "shipping/station/transacao_estacao.h"
#include "shipping/station/unidades_estacao.h"

namespace korva::db {
class Session;
}

namespace korva::shipping {

// The session and the one state come first, so that everything built after them finds them.
class PosseEstadoEstacao {
public:
    explicit PosseEstadoEstacao(db::Session& session) : session_(session) {}
    db::Session& Sessao() const { return session_; }
    EstadoEstacao estado;

private:
    db::Session& session_;
};

// A sound of the station: its file and whether it may play.
struct PlayerEstacao {
    std::string FileName;
    bool Enabled = false;
};

// The station's reader and scale ports, their framers, its sounds and its one input queue.
struct DispositivosEstacao {
    DispositivosEstacao(ui::Application& app, ui::Component* remetente);

    io::SerialNames NomesSeriais;
    io::SerialPort ComPortLeitor;
    io::PacketFramer ComDataPacket1;
    // The reader port the last attempt could not open (empty once it opened): told to the
    // operator once, at the end of the opening while the station opens (AbrindoEstacao),
    // else at once. The station's own reader tells a port once until it opens again
    // (LeitorAvisado): one action may try it more than once.
    std::string LeitorIndisponivel;
    std::string LeitorAvisado;
    bool AbrindoEstacao = false;
    // The serial port of the scale in use: the entry of estado.FListaDeBalanca chosen last,
    // none before a serial scale was chosen. Only it feeds ComDataPacketBalanca.
    io::SerialPort* ComPortBalanca = nullptr;
    io::PacketFramer ComDataPacketBalanca;
    io::TcpClient ssClientBalanca;
    PlayerEstacao PlayerOK;
    PlayerEstacao PlayerPedido;
    // Reader packets and scale frames, one at a time.
    FilaEntrada Fila;
};

class TF_ExpedicaoNovoDetalhe : public BaseEstacao,
                                public PosseEstadoEstacao,
                                public DatasetsEstacao,
                                public TransacaoEstacao,
                                public DispositivosEstacao,
                                public ControlesEstacao,
                                public UnidadesEstacao {
public:
    TF_ExpedicaoNovoDetalhe(ui::Component* owner, db::Session& session);
    ~TF_ExpedicaoNovoDetalhe() override;
    std::string class_name() const override { return "TF_ExpedicaoNovoDetalhe"; }

    // Runs fn as a modal step of the station: the input queue waits until it ends.
    template <class Fn>
    auto PassoModal(Fn&& fn) {
        FilaEntrada::Ocupacao ocupada(Fila);
        return fn();
    }

    // Creation, destruction, close query, close and leave.
    void FormCreate(ui::Component& sender) override;
    void FormDestroy(ui::Component& sender) override;
    void FormCloseQuery(ui::Component& sender, bool& can_close);
    void FormClose(ui::Component& sender, ui::CloseAction& action);
    void B_SairClick(ui::Component& sender) override;

    // Boarding mode switches and display events.
    void DefineGravarDataAbate();
    void ConfiguraSelecaoBalanca();
    void DBGrid2DrawColumnCell(ui::DBGrid& sender, ui::Canvas& canvas, const ui::Rect& rect,
                               int data_col, ui::Column& column, ui::DrawState state);
    void Q_Totalizacao_RomaneioAfterOpen(db::Query& dataset);
    void Q_DadosVeiculoAfterOpen(db::Query& dataset);

    // Small checks.
    bool validaTaraProduto(double vTara);
    bool exigeExpedirTodasEtiquetas();
    void CarregaDataAbateEtiqueta(const std::string& texto);
    void btnContadorClick(ui::Component& sender);
    // Where the list weighs from a scale file, a refusal switches the weighing switch off.
    void DesligaPesagemArquivo();

    // The opening sequence, run once when the station shows.
    void FormShow(ui::Component& sender) override;
    void Q_ParametrosBeforeOpen(db::Query& dataset);
    // The database user may type barcodes by hand.
    bool PermiteCodigoBarrasManual();

    // The reader: shows the barcode entry for the reader type and the mode, opens the serial
    // reader when needed, enables the sounds and runs the product entry once.
    void ConfiguraModoLeitura();
    // Configures and opens a serial barcode reader (the station's, or a dialog's own) from the
    // station's reader parameters. A failure leaves it closed, records its port in
    // LeitorIndisponivel and warns the operator (at the end of the opening while the station
    // opens; the station's own reader not again for a port told already); false then.
    bool abrirConexaoLeitor(io::SerialPort& porta, io::PacketFramer& pacote);
    // The peripherals' warning that the reader's port does not exist or is unavailable, when
    // the station's reader could not be opened; shown once, then forgotten.
    void AvisaLeitorIndisponivel();
    // The bracket of a read: the serial reader's NUL characters are dropped while it runs.
    void SuspendeLeitorSerial();
    void LiberaLeitorSerial();
    void SomOK();
    void B_PortaClick(ui::Component& sender);

protected:
    void before_destruction() override;
};

// The station while one is open.
extern TF_ExpedicaoNovoDetalhe* F_ExpedicaoNovoDetalhe;

}  // namespace korva::shipping
