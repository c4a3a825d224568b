// The station's barcode reading set-up: the reader type and the mode, the serial reader's
// port, the bracket around modal steps, the confirmation sound and the reader-port button.
#include "frame/data_base.h"
#include "frame/lookups.h"
#include "frame/terminal.h"
#include "peripherals/arquivos_porta.h"
#include "peripherals/portas_periferico.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/io/port_setup_form.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/mensagem_som.h"

namespace korva::shipping {

namespace {

// The reader is set per terminal and company, so the same terminal can have another reader type
// under another company.
constexpr const char* kTipoLeitor =
    "SELECT /*PRG #7843*/ TIPO_LEITOR, ENVIAR_FEEDBACK_LEITOR_SERIAL"
    "  FROM KORVA_PCP.PARAMETRO_BALANCA"
    " WHERE ESTACAO = :ESTACAO AND CODIGO_EMPRESA = :CODIGO_EMPRESA";

constexpr const char* kSemPortaLeitor =
    "\r\nÉ necessário configurar a porta do Leitor no Parâmetros de Produção! ";

// The section of the reader's settings in ".\PORT.INI": the port component's name.
constexpr const char* kComponenteLeitor = "ComPortLeitor";

// The defaults, an empty type and no feedback, stand for a terminal without a row, which is then
// treated as having no serial reader.
struct TipoLeitor {
    std::string tipo;
    int32_t feedback = 0;
};

// The terminal name is bound in upper case and the company is that of the list's current load.
// With the list closed that company is null, which equals nothing in SQL, so the defaults come
// back.
TipoLeitor le_tipo_leitor(db::Session& s) {
    db::Query q(s, frame::kDataBase);
    q.sql().set_text(kTipoLeitor);
    q.param_by_name("ESTACAO").set_as_string(core::upper(frame::NomeTerminal()));
    q.param_by_name("CODIGO_EMPRESA").set_value(CampoRomaneio("CODIGO_EMPRESA"));
    q.open();
    TipoLeitor t;
    if (q.is_empty()) return t;
    t.tipo = q.field_by_name("TIPO_LEITOR").as_string();
    t.feedback = static_cast<int32_t>(q.field_by_name("ENVIAR_FEEDBACK_LEITOR_SERIAL").as_float());
    return t;
}

// A sound plays only when its file is there.
void HabilitaSons(PlayerEstacao& ok, PlayerEstacao& pedido) {
    // The flags set here are what SomOK later tests, so this has to run again whenever the reading
    // mode or the reader's port is set up.
    io::Sound som = SomModulo();
    ok.Enabled = som.exists(ok.FileName);
    pedido.Enabled = som.exists(pedido.FileName);
}

// Focus moves only to a control able to take it, so a hidden or disabled one is passed over.
void foca(ui::Control& c) {
    if (c.enabled() && c.can_focus()) c.set_focus();
}

// The reader's settings from its parameters; what they do not name stays as it was.
io::SerialSettings configuracao_leitor(io::SerialSettings s) {
    // Starts from the settings passed in and overwrites them from the list's scale parameters.
    s.port = CampoParametroBalancaLista("PORTA_LEITOR").as_text();
    const double velocidade = NumeroCampo(CampoParametroBalancaLista("BITS_SEGUNDOS_LEITOR"));
    // Only a listed speed is taken: 9600 sets the baud rate, while 57600 matches nothing and
    // leaves the present one.
    for (long v : {2400L, 4800L, 9600L, 14400L, 19200L, 38400L})
        if (velocidade == static_cast<double>(v)) s.baud_rate = io::baud_rate_of(v);
    const double dados = NumeroCampo(CampoParametroBalancaLista("BITS_DADOS_LEITOR"));
    for (int d : {5, 6, 7, 8})
        if (dados == d) s.data_bits = static_cast<io::DataBits>(d);
    // Stop bits always get a value, unlike speed and data bits: 1 and 1.5 are matched and anything
    // else becomes two.
    const double parada = NumeroCampo(CampoParametroBalancaLista("BITS_PARADA_LEITOR"));
    s.stop_bits = parada == 1     ? io::StopBits::One
                  : parada == 1.5 ? io::StopBits::OnePointFive
                                  : io::StopBits::Two;
    // Parity is matched by its exact text, accent included, and any other text, an empty one too,
    // gives Space.
    const std::string paridade = CampoParametroBalancaLista("PARIDADE_LEITOR").as_text();
    s.parity = paridade == "Nenhum"  ? io::Parity::None
               : paridade == "Par"   ? io::Parity::Even
               : paridade == "Ímpar" ? io::Parity::Odd
               : paridade == "Marca" ? io::Parity::Mark
                                     : io::Parity::Space;
    const std::string fluxo = CampoParametroBalancaLista("CONTROLE_FLUXO_LEITOR").as_text();
    if (fluxo == "Nenhum") s.flow_control = io::FlowControl::None;
    if (fluxo == "Hardware") s.flow_control = io::FlowControl::Hardware;
    if (fluxo == "Software") s.flow_control = io::FlowControl::Software;
    return s;
}

// Opens the reader under its settings' port, one read a line; raises when it cannot.
void abre_leitor(io::SerialPort& porta, io::PacketFramer& pacote) {
    // The framer has no start mark and ends a packet at CR LF. The format is set before opening so
    // the first bytes are already framed by it, and both buffers are emptied so nothing left from
    // before is read as a label.
    pacote.set_format(io::PacketFormat{"", "\r\n"});
    porta.open();
    porta.clear_input();
    porta.clear_output();
}

}  // namespace

// Arranges the station for reading boxes or for weighing them, as rbEmbarqueBalanca says. The
// reader type is read afresh from the database on each call.
void TF_ExpedicaoNovoDetalhe::ConfiguraModoLeitura() {
    const bool pesando = rbEmbarqueBalanca->checked();
    TipoLeitor leitor = le_tipo_leitor(Sessao());
    Panel5->set_visible(!pesando);
    // The typed code is offered only when boxes are read without a serial reader: type "S" hides
    // the field, and weighing hides it whatever the type.
    Label12->set_visible(leitor.tipo != "S" && !pesando);
    EditCodBarra->set_visible(Label12->visible());
    if (!pesando) {
        panel_rastreabilidade->set_visible(false);
        if (leitor.tipo == "S") {
            estado.FeedBackLeitorSerial = leitor.feedback;
            // A reader already connected is left alone. Otherwise both the row just read and
            // TipoLeitorEstacao() must say "S" before the port is opened.
            if (!ComPortLeitor.connected() && TipoLeitorEstacao() == "S")
                abrirConexaoLeitor(ComPortLeitor, ComDataPacket1);
        } else {
            foca(*EditCodBarra);
        }
        if (CampoParametrosLista("TIPO_EXPEDICAO").as_text() == "L" && !estado.Estorno) {
            cbLeituraDePallets->set_top(46);
            cbLeituraDePallets->set_left(657);
        }
        HabilitaSons(PlayerOK, PlayerPedido);
    } else {
        cbLeituraDePallets->set_visible(false);
        cbImprimeEtiquetaCliente->set_visible(false);
        btnEtiquetaCliente->set_visible(false);
        EtiquetaCliente1->set_visible(false);
        // The dataset is tested for being open and having a row before its field is read, so
        // without sales parameters the panel stays hidden.
        panel_rastreabilidade->set_visible(
            Q_Parametro_Venda.active() && !Q_Parametro_Venda.is_empty() &&
            Q_Parametro_Venda.field_by_name("UTILIZA_ETIQUETA_RAST").as_float() == 1);
        if (TipoLeitorEstacao() == "L" && panel_rastreabilidade->visible()) {
            CheckBoxManual->set_checked(true);
            pnlCheckBoxManual->set_visible(false);
            foca(*Edit_Carcaca);
        }
    }
    // Done in both modes, so part of a code gathered in the former mode cannot run into the next
    // one.
    estado.CodBarra.clear();
    Entrada.NumEdit3Exit(nullptr);
}

// Gives true when the port is open at the end, including when it already was. A failure to open is
// kept in LeitorIndisponivel instead of being raised.
bool TF_ExpedicaoNovoDetalhe::abrirConexaoLeitor(io::SerialPort& porta, io::PacketFramer& pacote) {
    if (porta.connected()) return true;
    // The field is also null when the list is closed or has no scale parameters, and the operator
    // then gets this same message.
    if (CampoParametroBalancaLista("PORTA_LEITOR").is_null()) {
        MensagemAviso(kSemPortaLeitor, 20, true, false);
        return false;
    }
    try {
        porta.set_settings(configuracao_leitor(porta.settings()));
        abre_leitor(porta, pacote);
        LeitorIndisponivel.clear();
        LeitorAvisado.clear();
        HabilitaSons(PlayerOK, PlayerPedido);
        return true;
    } catch (const std::exception&) {
        // The station goes on without the reader; the operator is told at once, or at the end
        // of the opening.
        porta.close();
        LeitorIndisponivel = porta.port();
        // While the station is opening, the port is only noted. Later, the station's own reader is
        // announced once per port: if COM3 fails twice, the second failure is silent, because
        // LeitorAvisado still holds COM3 until an opening succeeds.
        if (!AbrindoEstacao && (&porta != &ComPortLeitor || LeitorAvisado != porta.port()))
            AvisaLeitorIndisponivel();
        return false;
    }
}

void TF_ExpedicaoNovoDetalhe::AvisaLeitorIndisponivel() {
    if (LeitorIndisponivel.empty() || ComPortLeitor.connected()) return;
    const std::string texto = std::string(peripherals::mensagem_porta::kPortaInexistenteInicio) +
                              "\"" + LeitorIndisponivel + "\"" +
                              peripherals::mensagem_porta::kPortaInexistenteFim;
    // Both names are settled before the modal message, so a call made while it is showing finds
    // nothing left to announce. The text was built earlier because it needs the name cleared here.
    LeitorAvisado = LeitorIndisponivel;
    LeitorIndisponivel.clear();
    PassoModal([&] {
        return ui::message_box(app(), texto, peripherals::kCaptionAdvertencia,
                               ui::mbx::ok | ui::mbx::icon_warning);
    });
}

void TF_ExpedicaoNovoDetalhe::SuspendeLeitorSerial() {
    // The port stays open while suspended; LiberaLeitorSerial must follow to undo the flag.
    if (TipoLeitorEstacao() == "S") ComPortLeitor.set_discard_null(true);
}

void TF_ExpedicaoNovoDetalhe::LiberaLeitorSerial() {
    if (TipoLeitorEstacao() != "S") return;
    // Nothing the reader delivered meanwhile is thrown away: each label waits in the input
    // queue, and a label half received stays in the framer for the rest of it.
    ComPortLeitor.set_discard_null(false);
}

// A failing sound is swallowed, so it cannot interrupt the reading it confirms. Without the sound
// file the station beeps.
void TF_ExpedicaoNovoDetalhe::SomOK() {
    try {
        io::Sound som = SomModulo();
        if (PlayerOK.Enabled)
            som.play(PlayerOK.FileName);
        else
            som.beep();
    } catch (...) {
    }
}

void TF_ExpedicaoNovoDetalhe::B_PortaClick(ui::Component&) {
    if (TipoLeitorEstacao() != "S") {
        PassoModal([&] {
            return ui::message_dlg(app(),
                                   "Terminal não esta configurado para utilização de leitor !",
                                   ui::DialogType::Information, ui::mb_ok);
        });
        return;
    }
    const peripherals::PortaPeriferico leitor(ComPortLeitor, kComponenteLeitor);
    peripherals::CarregaConfiguracaoPorta(leitor, ".", peripherals::kArquivoPorta);
    // Taken after the saved settings are loaded and before the dialog, so the comparison below
    // shows what the operator changed.
    const std::string antes = ComPortLeitor.port();
    const bool alterou = PassoModal([&] {
        return io::edit_port_settings(ComPortLeitor, this,
                                      io::available_ports(ComPortLeitor, NomesSeriais));
    });
    peripherals::GravaConfiguracaoPorta(leitor, ".", peripherals::kArquivoPorta);
    // The new port is the reader's at once: reopened on it, or said when it cannot open.
    if (!alterou || (ComPortLeitor.connected() && ComPortLeitor.port() == antes)) return;
    // Reached only after a change, with the reader closed or its port renamed: going from COM3 to
    // COM4 reopens, while a reader still connected on COM3 has returned above. The dialog's
    // settings are used as they are, without the scale parameters.
    try {
        abre_leitor(ComPortLeitor, ComDataPacket1);
        LeitorIndisponivel.clear();
        HabilitaSons(PlayerOK, PlayerPedido);
    } catch (const std::exception&) {
        // The warning is shown even if LeitorAvisado already names this port, since the operator
        // has just chosen it.
        ComPortLeitor.close();
        LeitorIndisponivel = ComPortLeitor.port();
        AvisaLeitorIndisponivel();
    }
}

}  // namespace korva::shipping
