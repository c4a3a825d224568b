#pragma once
// Scale choice and connection at the station: the boarding modes, the set-up at opening, the
// station's serial scale ports, the choice among its scales and the opening of the chosen one.
#include "peripherals/parametrizacao_periferico.h"
#include "platform/db/query.h"

namespace korva::io {
class SerialPort;
}
namespace korva::ui {
class Component;
}

namespace korva::shipping {

class TF_ExpedicaoNovoDetalhe;

class ConexaoBalanca {
public:
    // Binds the mode buttons, the scale choice, the scale-port button and the socket's errors.
    explicit ConexaoBalanca(TF_ExpedicaoNovoDetalhe& estacao);

    // The weighing or reading set-up made when the station opens.
    void PreparaModoPesagem();
    void rbEmbarqueBalancaClick(ui::Component* sender);
    void rbEmbarqueLeitorClick(ui::Component* sender);

    // Builds estado.FListaDeBalanca once: one serial port per distinct port of the station's
    // scale items, in ascending order.
    void CarregaListaBalancas();
    // The list's port at the index (none outside the list).
    io::SerialPort* PortaBalancaLista(int indice);
    void cmbBalancaClick(ui::Component* sender);
    // Opens the scale of the current qryBalanca row: its serial port from the list, or its
    // socket; a serial port opened before stays open.
    void abrirConexaoBalanca(peripherals::TParametrizacaoPeriferico parametros);
    // The packet component takes the bytes of this port only, which becomes the port in use
    // (none: of no port, the port in use staying).
    void AnexaPortaBalanca(io::SerialPort* porta);
    // The scale-port dialog.
    void B_Porta_BalancaClick(ui::Component* sender);

    // The company's tendal production batches (the first one starts the weighing).
    db::Query Q_BuscaLote;

private:
    // The gross and net figures emptied and "Confirma" put out: the network scale's connection
    // is gone.
    void ApagaPeso();
    // Loads the parameters of the current qryBalanca row and opens its scale.
    void CarregaBalancaSelecionada();
    // The scale mode's steps shared with the opening: the reader-port check (false when it
    // stopped) and the reader opening.
    bool VerificaPortaLeitor();
    void AbreLeitorPesagem();
    // Steps 4 to 9 of the scale mode: lines, reader, batch, date, scale, entry group.
    void PreparaEntradaPesagem(bool nova_pesagem);
    void HabilitaEntradaPesagem(bool habilita);
    // Steps 1 to 5 of the reader mode; the pieces edit's exit runs when sai_pecas is set.
    void PassosModoLeitor(bool sai_pecas);
    // Their controls (steps 1 to 3) and their state (steps 3 to 5).
    void ControlesModoLeitor();
    void EstadoModoLeitor(bool sai_pecas);
    void ReabrePedidos();
    // A mode chosen before the opening set it up: recorded, the scale choice shown by it.
    void RegistraModo();

    TF_ExpedicaoNovoDetalhe& e_;
};

}  // namespace korva::shipping
