// The station's scale ports and the choice among its scales: the port list, the parameters of
// the chosen scale, the opening of its serial port or socket, and the scale-port dialog.
#include "shipping/station/weighing/conexao_balanca.h"

#include <memory>

#include "frame/data_base.h"
#include "frame/terminal.h"
#include "peripherals/arquivos_porta.h"
#include "peripherals/portas_periferico.h"
#include "platform/db/field.h"
#include "platform/db/one_line.h"
#include "platform/io/port_setup_form.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"

namespace korva::shipping {

namespace {

// The station's distinct serial scale ports in ascending order, each with the first item on
// it and its place in the list.
constexpr const char* kPortasBalanca = R"(SELECT /*PRG #7843*/
       X.PORTA, MAX(X.TERMINAL_SEM_PORTA_SERIAL) TERMINAL_SEM_PORTA_SERIAL,
       MIN(X.ID_PARAMETRO_BALANCA_ITEM) ID_PARAMETRO_BALANCA_ITEM,
       ROW_NUMBER() OVER (ORDER BY X.PORTA) - 1 INDICE
  FROM (SELECT NVL(I.PORTA, P.PORTA) PORTA, P.TERMINAL_SEM_PORTA_SERIAL,
               I.ID_PARAMETRO_BALANCA_ITEM
          FROM KORVA_PCP.PARAMETRO_BALANCA P
          JOIN KORVA_PCP.PARAMETRO_BALANCA_ITEM I ON I.ID_PARAMETRO_BALANCA = P.ID_PARAMETRO_BALANCA
         WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA
           AND P.ESTACAO = :NOME_ESTACAO
           AND NVL(I.COMUNICACAO, 'S') <> 'I') X
 WHERE X.PORTA IS NOT NULL
 GROUP BY X.PORTA
 ORDER BY X.PORTA)";

// Tells a station with no parameters at all from one whose scales are all network ones: the port
// query leaves the latter out, so both give an empty list.
constexpr const char* kEstacaoParametrizada =
    "SELECT /*PRG #7843*/ COUNT(*) FROM KORVA_PCP.PARAMETRO_BALANCA"
    " WHERE CODIGO_EMPRESA = :1 AND ESTACAO = :2";

// Higher PADRAO comes first, null counting as 0, then the batch number. Batches 10 (null), 20 (0)
// and 90 (1) come out as 90, 10, 20.
constexpr const char* kBuscaLote = R"(SELECT /*PRG #7843*/
       NUMERO_LOTE "Número do Lote", ID_PARAMETRO_LOTE
  FROM KORVA_PCP.PARAMETRO_LOTE
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA
   AND ORIGEM = 'T'
   AND OPERACAO = 'PR'
 ORDER BY NVL(PADRAO, 0) DESC, NUMERO_LOTE)";

// The section the scale port's settings are stored under.
constexpr const char* kComponenteBalanca = "ComPortBalanca";

int32_t EmpresaLista() {
    return static_cast<int32_t>(NumeroCampo(CampoEmpresaLista("CODIGO_EMPRESA")));
}

}  // namespace

// Opens no port and reads no parameters; that waits for CarregaListaBalancas and for a choice in
// the combo. The socket's handlers are bound already, so they are in place before
// abrirConexaoBalanca first connects it.
ConexaoBalanca::ConexaoBalanca(TF_ExpedicaoNovoDetalhe& estacao)
    : Q_BuscaLote(estacao.Sessao(), frame::kDataBase), e_(estacao) {
    Q_BuscaLote.name = "Q_BuscaLote";
    Q_BuscaLote.sql().set_text(kBuscaLote);
    e_.rbEmbarqueBalanca->on_click = [this](ui::Component& s) { rbEmbarqueBalancaClick(&s); };
    e_.rbEmbarqueLeitor->on_click = [this](ui::Component& s) { rbEmbarqueLeitorClick(&s); };
    e_.cmbBalanca->on_select = [this](ui::Component& s) { cmbBalancaClick(&s); };
    e_.B_Porta_Balanca->on_click = [this](ui::Component& s) { B_Porta_BalancaClick(&s); };
    // Socket errors raise nothing and show no box; a connection that drops blanks the weight
    // on screen and puts "Confirma" out, so no weight of a scale that no longer answers passes
    // for a current one, nor is recorded unseen.
    e_.ssClientBalanca.on_error = [this](const std::string&, int) { ApagaPeso(); };
    e_.ssClientBalanca.on_disconnect = [this] { ApagaPeso(); };
}

// Clears the screen alone: the stabilised weights in estado keep their values. It is the disabled
// button that keeps them from being recorded.
void ConexaoBalanca::ApagaPeso() {
    e_.Label22->set_caption("");
    e_.Label24->set_caption("");
    e_.B_Confirma->set_enabled(false);
    e_.LedConfirma->set_on(false);
}

void ConexaoBalanca::CarregaListaBalancas() {
    EstadoEstacao& s = e_.estado;
    // A null pointer means not built yet. An empty list counts as built, so the query and the
    // warning below are not repeated.
    if (s.FListaDeBalanca) return;
    s.FListaDeBalanca = std::make_unique<TListaDeBalanca>();
    const std::string estacao = frame::NomeTerminal();
    db::Query q(e_.Sessao(), frame::kDataBase);
    q.sql().set_text(kPortasBalanca);
    q.param_by_name("CODIGO_EMPRESA").set_value(core::Value(static_cast<double>(EmpresaLista())));
    q.param_by_name("NOME_ESTACAO").set_as_string(estacao);
    q.open();
    for (; !q.eof(); q.next()) {
        // Ports are added in the query's order, so the place in the list equals the zero-based
        // INDICE: the first port is 0, the second 1. abrirConexaoBalanca finds the port by that
        // number, so a change of the sort order here would open the wrong scale.
        s.FListaDeBalanca->push_back(
            std::make_unique<io::SerialPort>(e_.app().loop(), e_.NomesSeriais));
        // Each pass overwrites the one before, so the parameters of the last port stay in estado
        // until a scale is chosen.
        s.parametroPeriferico = peripherals::CarregaParametrizacaoPeriferico(
            e_.Sessao(), EmpresaLista(), estacao,
            static_cast<int32_t>(q.field_by_name("ID_PARAMETRO_BALANCA_ITEM").as_float()));
    }
    if (!s.FListaDeBalanca->empty()) return;
    const double parametros =
        db::query_value<double>(e_.Sessao(), frame::kDataBase, kEstacaoParametrizada,
                                EmpresaLista(), estacao)
            .value_or(0);
    // Parameters without a serial port are a valid set-up, as with network scales alone, so no
    // warning is shown.
    if (parametros > 0) return;
    e_.PassoModal([&] {
        return ui::message_dlg(e_.app(),
                               "ATENÇÃO! Estação de Trabalho " + estacao +
                                   " não parametrizada. Verifique nos Parâmetros de Produção.",
                               ui::DialogType::Warning, ui::mb_ok);
    });
}

// The list keeps ownership of the port. With two ports, 0 and 1 are found while -1 and 2 give
// null; the negative test comes before the cast, which would turn -1 into a huge index.
io::SerialPort* ConexaoBalanca::PortaBalancaLista(int indice) {
    const auto& lista = e_.estado.FListaDeBalanca;
    if (!lista || indice < 0 || static_cast<size_t>(indice) >= lista->size()) return nullptr;
    return (*lista)[static_cast<size_t>(indice)].get();
}

void ConexaoBalanca::AnexaPortaBalanca(io::SerialPort* porta) {
    // The port used before must stop feeding the packet component, or bytes of two scales would
    // mix in one frame.
    if (e_.ComPortBalanca != nullptr) e_.ComPortBalanca->on_data = nullptr;
    // Null just detaches. ComPortBalanca still points to the old port, so the network branch of
    // abrirConexaoBalanca can close it later.
    if (porta == nullptr) return;
    e_.ComPortBalanca = porta;
    porta->on_data = [this](const std::string& bytes) { e_.ComDataPacketBalanca.feed(bytes); };
}

void ConexaoBalanca::CarregaBalancaSelecionada() {
    EstadoEstacao& s = e_.estado;
    // Detached first, so bytes of the old scale are not taken while the parameters change to those
    // of the new one.
    AnexaPortaBalanca(nullptr);
    // Without a current row the item is 0, and the parameters are loaded for the station with no
    // particular scale item.
    const double item = e_.qryBalanca.active() && !e_.qryBalanca.is_empty()
                            ? e_.qryBalanca.field_by_name("ID_PARAMETRO_BALANCA_ITEM").as_float()
                            : 0;
    s.parametroPeriferico = peripherals::CarregaParametrizacaoPeriferico(
        e_.Sessao(), EmpresaLista(), frame::NomeTerminal(), static_cast<int32_t>(item));
    if (s.parametroPeriferico.TerminalSemPortaSerial != 0) return;
    // The scale object is set up from the new parameters before the connection opens and weights
    // start to arrive.
    if (s.parametroPeriferico.TipoRotinaBalanca == "G" && s.objBalanca)
        e_.Pesagem.ConfiguraObjetoBalanca();
    abrirConexaoBalanca(s.parametroPeriferico);
}

// The parameters come by value: the item number filled in below stays in this copy and leaves
// estado untouched. Each kind of scale closes the other kind's connection before opening its own,
// so a serial port and the socket do not both deliver weights.
void ConexaoBalanca::abrirConexaoBalanca(peripherals::TParametrizacaoPeriferico parametros) {
    using peripherals::PortaPeriferico;
    ui::Application& app = e_.app();
    if (parametros.balancaComunicacao == "S") {
        peripherals::FechaPortaPeriferico(PortaPeriferico(e_.ssClientBalanca));
        const bool linha = e_.qryBalanca.active() && !e_.qryBalanca.is_empty();
        // No current row gives index -1, which PortaBalancaLista answers with null.
        io::SerialPort* porta = PortaBalancaLista(
            linha ? static_cast<int>(e_.qryBalanca.field_by_name("INDICE").as_float()) : -1);
        // A row whose port is not in the list (the list was built before it) opens nothing.
        if (porta == nullptr) return;
        AnexaPortaBalanca(porta);
        // The frame format has to be in place before the port opens, or the first bytes would be
        // cut by the previous scale's format.
        e_.ComDataPacketBalanca.set_format(e_.Pesagem.FormatoQuadro());
        peripherals::AbrePortaPeriferico(app, PortaPeriferico(*porta, kComponenteBalanca),
                                         parametros);
        // The port detection gets the item of the row actually opened, whatever the caller's
        // parameters held.
        parametros.id_parametro_balanca_item =
            e_.qryBalanca.field_by_name("ID_PARAMETRO_BALANCA_ITEM").value();
        peripherals::DetectaPortaBalanca(e_.Sessao(), app, parametros, *porta);
    } else if (parametros.balancaComunicacao == "I") {
        if (e_.ssClientBalanca.active()) return;
        if (e_.ComPortBalanca != nullptr)
            peripherals::FechaPortaPeriferico(
                PortaPeriferico(*e_.ComPortBalanca, kComponenteBalanca));
        peripherals::AbrePortaPeriferico(app, PortaPeriferico(e_.ssClientBalanca), parametros);
        peripherals::SocketConectado(app, e_.ssClientBalanca);
    }
}

void ConexaoBalanca::cmbBalancaClick(ui::Component*) {
    // Held until the handler returns, by the early exits too.
    FilaEntrada::Ocupacao ocupada(e_.Fila);
    db::Query& q = e_.qryBalanca;
    if (!q.active() || q.is_empty()) return;
    q.first();
    // Walks to the row at the combo's position: index 2 takes two steps to the third row, and -1,
    // nothing selected, stays on the first. The combo's items must therefore be in the query's
    // order.
    for (int i = 0; i < e_.cmbBalanca->item_index() && !q.eof(); ++i)
        q.next();
    CarregaBalancaSelecionada();
    // Set after the opening, so weighing goes on with the new scale even if it had been switched
    // off before.
    e_.estado.pesagemAtiva = true;
    if (e_.NumEdit3->enabled() && e_.NumEdit3->can_focus()) e_.NumEdit3->set_focus();
}

void ConexaoBalanca::B_Porta_BalancaClick(ui::Component*) {
    FilaEntrada::Ocupacao ocupada(e_.Fila);
    auto aviso = [this](const std::string& texto, unsigned icone) {
        e_.PassoModal([&] {
            return ui::message_box(e_.app(), texto, ui::dialog_title(ui::DialogType::Confirmation),
                                   icone | ui::mbx::ok);
        });
    };
    // The checks go from the terminal to the scale to the port, so the operator is told the
    // broadest reason: a terminal without a scale is not reported as a closed port.
    if (NumeroCampo(CampoParametroBalancaLista("TERMINAL_SEM_PORTA_SERIAL")) == 1) {
        aviso("Este terminal não está configurado para utilizar balança!", ui::mbx::icon_question);
        return;
    }
    if (e_.estado.parametroPeriferico.balancaComunicacao == "I") {
        aviso("Este terminal está configurado para utilizar balança IP!", ui::mbx::icon_question);
        return;
    }
    // The dialog acts on the scale port in use; before one was opened there is none.
    io::SerialPort* porta = e_.ComPortBalanca;
    if (porta == nullptr || !porta->connected()) {
        aviso("Nenhuma balança aberta nesta estação!", ui::mbx::icon_warning);
        return;
    }
    e_.PassoModal([&] {
        return io::edit_port_settings(*porta, &e_, io::available_ports(*porta, e_.NomesSeriais));
    });
    // The dialog's answer is not looked at: what gets stored is the port's settings as they stand
    // afterwards, under the same section name used when it is opened.
    peripherals::GravaConfiguracaoPorta(peripherals::PortaPeriferico(*porta, kComponenteBalanca),
                                        ".", peripherals::kArquivoPorta);
    // Asked again because the port may have changed state during the dialog. Bytes received under
    // the old settings would be misread under the new ones, so both buffers are emptied.
    if (porta->connected()) {
        porta->clear_input();
        porta->clear_output();
    }
    e_.estado.Nova_Pesagem = false;
}

}  // namespace korva::shipping
