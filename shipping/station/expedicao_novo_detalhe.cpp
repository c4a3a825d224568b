/*
 * Builds the station form and connects its parts. Bytes from the reader port pass through a
 * framer, and complete reader packets and scale frames go into one queue, marked with their
 * origin. The form's constructor then ties the queue, the queries and the buttons to the station's
 * methods. The handlers capture this, so the object must stay at its address while they can run.
 */
#include "shipping/station/expedicao_novo_detalhe.h"

#include "platform/ui/application.h"

namespace korva::shipping {

TF_ExpedicaoNovoDetalhe* F_ExpedicaoNovoDetalhe = nullptr;

// The port takes NomesSeriais, which the struct declares before it and so is already built.
DispositivosEstacao::DispositivosEstacao(ui::Application& app, ui::Component* remetente)
    : ComPortLeitor(app.loop(), NomesSeriais), ssClientBalanca(app.loop()), Fila(app, remetente) {
    PlayerOK.FileName = "c:\\work\\ok.wav";
    PlayerPedido.FileName = "c:\\work\\chimes.wav";
    // Reader packets end with CR LF and have no start string.
    ComDataPacket1.set_format(io::PacketFormat{"", "\r\n"});
    ComPortLeitor.on_data = [this](const std::string& bytes) { ComDataPacket1.feed(bytes); };
    ComDataPacket1.on_packet = [this](const std::string& pacote) {
        Fila.entrega(OrigemEntrada::Leitor, pacote);
    };
    ComDataPacketBalanca.on_packet = [this](const std::string& quadro) {
        Fila.entrega(OrigemEntrada::Balanca, quadro);
    };
}

// Bases are built in the order the class declares them: session and state first, since datasets
// and transaction take them, and the units last, since they receive the whole station.
TF_ExpedicaoNovoDetalhe::TF_ExpedicaoNovoDetalhe(ui::Component* owner, db::Session& session)
    : BaseEstacao(owner),
      PosseEstadoEstacao(session),
      DatasetsEstacao(session, estado),
      TransacaoEstacao(estado, session),
      DispositivosEstacao(app(), this),
      ControlesEstacao(*this, *this),
      UnidadesEstacao(*this) {
    set_name("F_ExpedicaoNovoDetalhe");
    set_caption("Detalhes da Expedição");
    set_key_preview(true);
    set_bounds(0, 0, 1024, 740);
    // A modal form of the station (a dialog a button opened) keeps the queue waiting.
    Fila.ocupada_fora = [this] {
        // The station may itself be the modal form; that does not count as busy, or its queue
        // would never move.
        ui::Form* modal = app().modal_form();
        return modal != nullptr && modal != this;
    };
    // Once scale frames are discarded, readings already compared no longer form a continuous
    // series, so the comparison starts again.
    Fila.on_descarte_balanca = [this] { Pesagem.ReiniciaLeituras(); };

    DBGrid2->on_draw_column_cell = [this](ui::DBGrid& g, ui::Canvas& c, const ui::Rect& r, int col,
                                          ui::Column& column, ui::DrawState s) {
        DBGrid2DrawColumnCell(g, c, r, col, column, s);
    };
    Q_Totalizacao_Romaneio.after_open = [this](db::Query& q) {
        Q_Totalizacao_RomaneioAfterOpen(q);
    };
    Q_DadosVeiculo.after_open = [this](db::Query& q) { Q_DadosVeiculoAfterOpen(q); };
    Q_Parametros.before_open = [this](db::Query& q) { Q_ParametrosBeforeOpen(q); };
    btnContador->on_click = [this](ui::Component& s) { btnContadorClick(s); };
    B_Porta->on_click = [this](ui::Component& s) { B_PortaClick(s); };
    on_close_query = [this](ui::Component& s, bool& can_close) { FormCloseQuery(s, can_close); };
    on_close = [this](ui::Component& s, ui::CloseAction& a) { FormClose(s, a); };
}

TF_ExpedicaoNovoDetalhe::~TF_ExpedicaoNovoDetalhe() {
    // The controls go while the datasets they show are still there.
    destroy_components();
}

void TF_ExpedicaoNovoDetalhe::before_destruction() {
    BaseEstacao::before_destruction();
    // The global is cleared only when it points to this object, so a station opened since keeps
    // its pointer.
    if (F_ExpedicaoNovoDetalhe == this) F_ExpedicaoNovoDetalhe = nullptr;
}

}  // namespace korva::shipping
