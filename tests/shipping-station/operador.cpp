/*
 * Drives the shipping station's screens in a test the way a person at the dock would: it finds
 * controls by name, types and clicks through the test driver, and feeds labels and weights in
 * through simulated devices. Scripts for modal forms are registered first and run when the form
 * opens, so they have to be in place before the click that opens it. Attaching to a station wraps
 * its packet and frame handlers with counters; the serial reading and weighing steps then wait on
 * those counters, on the screen and on an idle input queue rather than on fixed delays. Printed
 * labels are checked by reading back the files of a private print server.
 */
#include "tests/shipping-station/operador.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "peripherals/saida_impressora.h"
#include "platform/core/text.h"
#include "platform/ui/application.h"
#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"
#include "platform/ui/headless.h"
#include "platform/ui/radio_button.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/test_driver.h"
#include "platform/ui/toggle_switch.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/dialogs/etiqueta_rastreabilidade_dialogo.h"
#include "shipping/station/dialogs/leitura_etiqueta_dialogo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/labels/arquivo_etiqueta.h"
#include "shipping/station/mensagem_formulario.h"
#include "tests/platform-io/pty_pair.h"
#include "tests/support/private_cups.h"

namespace korva::shipping::testing {

using namespace std::chrono_literals;

namespace {

// The serial name under which the simulated scale is plugged in.
constexpr const char* kComBalanca = "COM7";

// Depth-first search that tests a child before its descendants, so the first match in tree order
// wins. A hidden control is skipped even when its caption matches, but the search still goes down
// into it. The caption has to match exactly, including case.
ui::Control* por_legenda(const ui::Control& c, const std::string& legenda) {
    for (ui::Control* filho : c.controls()) {
        if (filho->showing() && filho->caption() == legenda) return filho;
        if (ui::Control* achado = por_legenda(*filho, legenda)) return achado;
    }
    return nullptr;
}

// Walks owned components rather than the visual parent chain, ignoring case and visibility. A
// component that has the name but is not a control does not end the search; its own components are
// searched next. The starting component itself is never tested.
ui::Control* procura_em(const ui::Component& c, const std::string& nome) {
    for (ui::Component* filho : c.components()) {
        if (core::iequals(filho->name(), nome))
            if (auto* controle = dynamic_cast<ui::Control*>(filho)) return controle;
        if (ui::Control* achado = procura_em(*filho, nome)) return achado;
    }
    return nullptr;
}

// A file that cannot be opened reads as an empty string, so callers can poll for output that does
// not exist yet. Binary mode keeps printer bytes unchanged.
std::string le_arquivo(const std::string& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Whether a weight display ("20,000", "025.6", "1.234,500") shows `peso`, to its last decimal.
bool mostra_peso(const std::string& visor, double peso) {
    std::string numero;
    for (char c : visor)
        if ((c >= '0' && c <= '9') || c == ',' || c == '.') numero += c;
    // A comma marks the decimals and makes any dot a thousands separator: "1.234,500" becomes
    // "1234.500". Without a comma the dot is the decimal point, so "025.6" stays 25.6.
    if (numero.find(',') != std::string::npos) {
        numero.erase(std::remove(numero.begin(), numero.end(), '.'), numero.end());
        std::replace(numero.begin(), numero.end(), ',', '.');
    }
    const size_t ponto = numero.find('.');
    // The number of decimals shown sets the tolerance, just over half a unit of the last one.
    // "20,000" has three, giving 0.00051: a weight of 20.0004 matches and 20.001 does not.
    const int casas = ponto == std::string::npos ? 0 : static_cast<int>(numero.size() - ponto - 1);
    try {
        return std::abs(std::stod(numero) - peso) < 0.51 * std::pow(10.0, -casas);
    } catch (const std::exception&) {
        // A display without digits leaves nothing to convert, which counts as not showing the
        // weight.
        return false;
    }
}

// Occurrences may overlap because the search resumes one character after each hit: "aa" is found
// twice in "aaa". An empty part is answered with 0 up front, since it would otherwise match at
// every position.
int conta(const std::string& texto, const std::string& parte) {
    if (parte.empty()) return 0;
    int n = 0;
    for (size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1))
        ++n;
    return n;
}

}  // namespace

// The reader's terminal pair exists from the start, so its path can be given to the station before
// it opens. The scales and the printer output are created on request.
Operador::Operador(ui::Application& app, ui::TestDriver& drv)
    : app_(app), drv_(drv), leitor_(std::make_unique<io::testing::PtyPair>()) {}

Operador::~Operador() = default;

// ---- The screen

ui::Form& Operador::tela() const {
    // A visible active form takes the input; otherwise it goes to the station, which throws if it
    // is not open.
    if (ui::Form* f = app_.active_form(); f != nullptr && f->visible()) return *f;
    return estacao();
}

TF_ExpedicaoNovoDetalhe& Operador::estacao() const {
    if (F_ExpedicaoNovoDetalhe == nullptr) throw std::logic_error("the station is not open");
    return *F_ExpedicaoNovoDetalhe;
}

ui::Control* Operador::procura(const std::string& nome) const {
    // The form in front is searched first, so a dialog's control hides a station control of the
    // same name. Names the dialog lacks are still found on the station behind it.
    if (ui::Form* f = app_.active_form())
        if (ui::Control* c = procura_em(*f, nome)) return c;
    if (F_ExpedicaoNovoDetalhe != nullptr) return procura_em(*F_ExpedicaoNovoDetalhe, nome);
    return nullptr;
}

ui::Control& Operador::controle(const std::string& nome) const {
    ui::Control* c = procura(nome);
    // The dereference below relies on this call not returning. Hidden controls are found too, so
    // callers that care about visibility check it themselves.
    if (c == nullptr) drv_.fail("The operator sees no control named '" + nome + "'");
    return *c;
}

std::string Operador::legenda(const std::string& nome) const {
    return controle(nome).display_text();
}

// A control that is hidden counts as not enabled, while one that does not exist fails the test
// instead of giving false.
bool Operador::habilitado(const std::string& nome) const {
    ui::Control& c = controle(nome);
    return c.showing() && c.enabled_chain();
}

bool Operador::visivel(const std::string& nome) const {
    return controle(nome).showing();
}

bool Operador::marcado(const std::string& nome) const {
    ui::Control& c = controle(nome);
    if (auto* caixa = dynamic_cast<ui::CheckBox*>(&c)) return caixa->checked();
    if (auto* botao = dynamic_cast<ui::RadioButton*>(&c)) return botao->checked();
    drv_.fail("'" + nome + "' is neither a check box nor a radio button");
}

std::string Operador::em_foco() const {
    ui::Control* c = tela().active_control();
    return c != nullptr ? c->name() : std::string();
}

// ---- Keys, text and clicks

void Operador::tecla(int key, ui::ShiftState shift) {
    drv_.press(tela(), key, shift);
}
void Operador::digita(std::string_view texto) {
    drv_.type(tela(), texto);
}

void Operador::digita_em(const std::string& nome, std::string_view texto) {
    drv_.type_into(controle(nome), texto);
}

void Operador::clica(const std::string& nome) {
    clica(controle(nome));
}

void Operador::clica(ui::Control& c) {
    drv_.click(c);
}

void Operador::clica_celula(const std::string& grade, int registro, int coluna) {
    auto* g = dynamic_cast<ui::DBGrid*>(&controle(grade));
    if (g == nullptr) drv_.fail("'" + grade + "' is not a data grid");
    // Checked here because the cell click below goes straight to the grid, not through the
    // driver's click.
    if (!g->showing() || !g->enabled_chain())
        drv_.fail("Cannot click a cell of '" + grade + "': it is hidden or disabled");
    app_.dispatch(
        [g, registro, coluna] {
            // Focus moves before the cell is clicked, so whatever the station does on leaving the
            // previous control happens first.
            if (g->can_focus() && !g->focused()) g->set_focus();
            g->click_cell(registro, coluna);
        },
        g);
}

void Operador::escolhe(const std::string& nome, int indice) {
    ui::Control& c = controle(nome);
    if (!c.showing() || !c.enabled_chain())
        drv_.fail("Cannot choose in '" + nome + "': it is hidden or disabled");
    // A combo box takes the focus before its entry is selected; a radio group only has its index
    // set. The index is passed on as given, without a range check here.
    if (auto* combo = dynamic_cast<ui::ComboBox*>(&c)) {
        app_.dispatch(
            [combo, indice] {
                if (combo->can_focus() && !combo->focused()) combo->set_focus();
                combo->select(indice);
            },
            combo);
    } else if (auto* grupo = dynamic_cast<ui::RadioGroup*>(&c)) {
        app_.dispatch([grupo, indice] { grupo->set_item_index(indice); }, grupo);
    } else {
        drv_.fail("'" + nome + "' is neither a combo box nor a radio group");
    }
}

void Operador::escolhe(const std::string& nome, const std::string& texto) {
    auto* combo = dynamic_cast<ui::ComboBox*>(&controle(nome));
    if (combo == nullptr) drv_.fail("'" + nome + "' is not a combo box");
    // The first entry with exactly this text is chosen, duplicates included. Going through the
    // index overload keeps its hidden and disabled checks.
    for (int i = 0; i < combo->items.count(); ++i)
        if (combo->items[i] == texto) return escolhe(nome, i);
    drv_.fail("'" + nome + "' has no entry '" + texto + "'");
}

// ---- Dialogs

void Operador::responde_mensagem(const std::string& botao, std::function<void()> aberta) {
    drv_.expect_modal("TF_MensagemExpedicaoNovo", [this, botao, aberta](ui::Form& f) {
        auto& m = static_cast<TF_MensagemExpedicaoNovo&>(f);
        MensagemVista vista;
        // The text appears in one of two places: the label when it is visible, otherwise the
        // panel. The font size comes from the panel in both cases.
        vista.multilinha = m.Label14->visible();
        vista.texto = vista.multilinha ? m.Label14->caption() : m.PanelMsg->caption();
        vista.tamanho = m.PanelMsg->font().size;
        // Recorded before any key or button can close the box, so the callback below already gets
        // this message from ultima_mensagem.
        mensagens.push_back(vista);
        if (aberta) aberta();
        if (botao.empty()) {
            drv_.press(f, ui::keys::enter);
            return;
        }
        // The button may be given by component name or by visible caption; the name is tried
        // first.
        ui::Control* b = procura_em(f, botao);
        if (b == nullptr) b = por_legenda(f, botao);
        if (b == nullptr) drv_.fail("The message box has no button '" + botao + "'");
        drv_.click(*b);
    });
}

MensagemVista Operador::ultima_mensagem() const {
    return mensagens.empty() ? MensagemVista{} : mensagens.back();
}

void Operador::responde_dialogo(ui::ModalResult botao, const std::string& parte) {
    drv_.expect_dialog(botao, parte);
}

void Operador::no_modal(const std::string& forma, std::function<void(ui::Form&)> script) {
    drv_.expect_modal(forma, std::move(script));
}

// ---- Time and waiting

void Operador::avanca(std::chrono::milliseconds ms) {
    drv_.advance(ms);
}

bool Operador::ate(const std::function<bool()>& cond, std::chrono::milliseconds limite) {
    return app_.loop().run_until(cond, limite);
}

bool Operador::ociosa(std::chrono::milliseconds limite) {
    // A closed station has no work left, so waiting on it succeeds at once.
    if (F_ExpedicaoNovoDetalhe == nullptr) return true;
    return ate(
        [this] {
            const FilaEntrada& fila = estacao().Fila;
            // Both conditions are needed: the last entry may still be in progress when none is
            // pending.
            return fila.ociosa() && fila.pendentes() == 0;
        },
        limite);
}

// ---- The station opened as the dock opens it

void Operador::liga_estacao(TF_ExpedicaoNovoDetalhe& e) {
    // Attaching the same station twice would wrap its handlers twice and count each packet and
    // frame double.
    if (ligada_ == &e) return;
    ligada_ = &e;
    pacotes_ = 0;
    quadros_ = 0;
    // Counts the labels the reader's framer delivered; what it does with them is the station's.
    auto entrega = e.ComDataPacket1.on_packet;
    // The station's own handler runs before the count goes up, so a waiter that sees the new count
    // knows the handler has returned.
    e.ComDataPacket1.on_packet = [this, entrega](const std::string& pacote) {
        if (entrega) entrega(pacote);
        ++pacotes_;
    };
    // Counts the scale's frames the station took from its input queue.
    auto pesa = e.Fila.on_balanca;
    e.Fila.on_balanca = [this, pesa](const std::string& quadro) {
        if (pesa) pesa(quadro);
        ++quadros_;
    };
    // Only devices that already exist are attached. A printer set later attaches itself in
    // impressora, but the serial scale's name is mapped only here, so porta_balanca must be called
    // before the station is attached.
    if (saida_) e.Impressao.SaidaEtiqueta = saida_.get();
    // The simulator plugged in where the parameters name the scale's port.
    if (balanca_) e.NomesSeriais.set(kComBalanca, balanca_->path());
}

// Registers the script for the station's form; the station is attached before the script runs, so
// its counters start at zero.
void Operador::na_estacao(std::function<void(TF_ExpedicaoNovoDetalhe&)> fn) {
    drv_.expect_modal("TF_ExpedicaoNovoDetalhe", [this, fn](ui::Form& f) {
        auto& e = static_cast<TF_ExpedicaoNovoDetalhe&>(f);
        liga_estacao(e);
        fn(e);
        // The station is left through its exit button only if the script has not closed it and no
        // further modal form is expected. The queue is drained first so that the click does not
        // land in the middle of its work.
        if (e.visible() && !drv_.expects_modal()) {
            ociosa();
            if (ui::Control* sair = procura_em(e, "B_Sair"); sair && sair->showing())
                drv_.click(*sair);
        }
        // Forgotten once the script is over, since a later station could be created at the same
        // address and would then pass for attached.
        ligada_ = nullptr;
    });
}

void Operador::abre_estacao(TF_ExpedicaoNovo& lista) {
    drv_.click(*lista.b_contar);
}

void Operador::senha_expedicao(const std::string& senha) {
    drv_.expect_modal("TF_ExpedicaoLogin", [this, senha](ui::Form& f) {
        drv_.type(f, senha);
        // The login form is in front here, so the lookup by name finds its button before any on
        // the station.
        clica("B_OK");
    });
}

// ---- The reader

const std::string& Operador::porta_leitor() const {
    return leitor_->path();
}

void Operador::le(const std::string& etiqueta) {
    TF_ExpedicaoNovoDetalhe& e = estacao();
    // The order of these tests decides where a label goes: a dialog that is reading, then the
    // visible bar code edit, then the open serial port, then the carcass edit. A dialog in front
    // that is not reading lets the label through to the station.
    if (ui::Form& frente = tela(); &frente != &e && lendo(frente)) {
        le_no_dialogo(frente, etiqueta);
    } else if (e.EditCodBarra->showing()) {
        le_teclado(etiqueta);
    } else if (e.ComPortLeitor.connected()) {
        le_serial(etiqueta);
    } else if (e.Edit_Carcaca->showing()) {
        // Weighing with a keyboard-wedge reader: the label goes into the carcass edit.
        drv_.type_into(*e.Edit_Carcaca, etiqueta);
        drv_.press(*e.Edit_Carcaca->form(), ui::keys::enter);
        ociosa();
    } else {
        drv_.fail("The station shows no reader for the label " + etiqueta);
    }
}

bool Operador::lendo(ui::Form& dialogo) const {
    if (dynamic_cast<TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade*>(&dialogo) != nullptr)
        return dialogo.modal();
    // "Etiquetas Lidas" is reading once it lists the weighing's first label.
    if (auto* etiquetas = dynamic_cast<TF_ExpedicaoNovoDetalheLeituraEtiqueta*>(&dialogo))
        return etiquetas->lblLidas->caption() != "000";
    return false;
}

void Operador::le_no_dialogo(ui::Form& dialogo, const std::string& etiqueta) {
    TF_ExpedicaoNovoDetalhe& e = estacao();
    auto* rastreabilidade = dynamic_cast<TF_ExpedicaoNovoDetalheEtiquetaRastreabilidade*>(&dialogo);
    if (rastreabilidade != nullptr && rastreabilidade->ComPortLeitor.connected()) {
        // The dialog reads the reader on its own port while the station's is closed: the
        // label is read once its framer has delivered it.
        io::PacketFramer& leitura = rastreabilidade->ComDataPacketLeitor;
        const auto entrega = leitura.on_packet;
        int lidos = 0;
        leitura.on_packet = [&lidos, entrega](const std::string& pacote) {
            if (entrega) entrega(pacote);
            ++lidos;
        };
        leitor_->send(etiqueta + "\r\n");
        const bool leu = ate([&] { return lidos > 0; });
        // The wrapper refers to a local counter, so the original handler must be back before this
        // function leaves, including by the failure below.
        leitura.on_packet = entrega;
        if (!leu) drv_.fail("The dialog did not read the label " + etiqueta + " from its reader");
    } else if (e.ComPortLeitor.connected()) {
        le_serial(etiqueta);
    } else {
        // A keyboard-wedge reader types into the dialog's focused field and presses Enter.
        drv_.type(dialogo, etiqueta);
        drv_.press(dialogo, ui::keys::enter);
        // A modal dialog shows inside the station's work: its queue stays busy meanwhile.
        if (!dialogo.modal()) ociosa();
    }
}

void Operador::le_serial(const std::string& etiqueta) {
    TF_ExpedicaoNovoDetalhe& e = estacao();
    liga_estacao(e);
    if (!e.ComPortLeitor.connected()) drv_.fail("The station's serial reader is not open");
    // Taken before sending, so that only a packet arriving after this point satisfies the wait.
    const int antes = pacotes_;
    leitor_->send(etiqueta + "\r\n");
    // A new packet only shows that the label was delivered; the idle queue shows that the station
    // has finished with what it put there.
    if (!ate([&] { return pacotes_ > antes && e.Fila.ociosa() && e.Fila.pendentes() == 0; }))
        drv_.fail("The station did not read the label " + etiqueta + " from its serial reader");
}

// Sends without waiting, for labels that arrive while the station is busy. The caller has to wait
// for the effect itself.
void Operador::envia_serial(const std::string& etiqueta) {
    TF_ExpedicaoNovoDetalhe& e = estacao();
    liga_estacao(e);
    if (!e.ComPortLeitor.connected()) drv_.fail("The station's serial reader is not open");
    leitor_->send(etiqueta + "\r\n");
}

void Operador::le_teclado(const std::string& etiqueta) {
    TF_ExpedicaoNovoDetalhe& e = estacao();
    drv_.type_into(*e.EditCodBarra, etiqueta);
    drv_.press(*e.EditCodBarra->form(), ui::keys::enter);
    ociosa();
}

std::string Operador::resposta_leitor() {
    std::string out;
    char buf[256];
    for (;;) {
        const ssize_t n = ::read(leitor_->master(), buf, sizeof buf);
        // No data, end of file and an error all end the loop, which relies on the master end not
        // blocking when empty. What is read is consumed, so the next call returns only newer
        // replies.
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

// ---- The scale

std::string Operador::porta_balanca() {
    // Returns the serial name, not the terminal's path; liga_estacao maps one to the other.
    if (!balanca_) balanca_ = std::make_unique<peers::PtyScale>();
    return kComBalanca;
}

int Operador::porta_balanca_rede() {
    if (!balanca_rede_) balanca_rede_ = std::make_unique<peers::TcpScale>();
    return balanca_rede_->port();
}

void Operador::toca(const peers::ScaleScript& s) {
    // Asking for the port creates the scale if needed, so there is one to start in either branch.
    if (rede_) {
        porta_balanca_rede();
        balanca_rede_->start(s);
    } else {
        porta_balanca();
        balanca_->start(s);
    }
}

// True means the weighing came to an end: a weight was confirmed, or the station answered with a
// message, a dialog or the caller's condition. It does not by itself mean that the weight was
// accepted. False means the wait ran out.
bool Operador::pesa(double bruto, std::optional<bool> automatica,
                    const std::function<bool()>& pronto) {
    TF_ExpedicaoNovoDetalhe& e = estacao();
    liga_estacao(e);
    // Without an explicit mode the station's check box decides. With one, the box is clicked only
    // when it differs, as a click on a matching box would reverse it.
    const bool sozinha = automatica.value_or(e.cbPesaAutomatico->checked());
    if (automatica && e.cbPesaAutomatico->checked() != *automatica) clica(*e.cbPesaAutomatico);
    // If a confirmed weight is already visible, its label cannot signal the new one. An automatic
    // weighing then ends only through a message, a dialog or the caller's condition.
    const bool mostrado_antes = e.LblPesoConfirmado->visible();
    const size_t mensagens_antes = mensagens.size();
    const size_t dialogos_antes = drv_.dialogs().size();
    auto respondeu = [&] {
        return mensagens.size() > mensagens_antes || drv_.dialogs().size() > dialogos_antes ||
               (pronto && pronto());
    };

    peers::ScaleScript s(layout_);
    // The script starts with an empty scale, moves to the gross weight and then holds it for six
    // frames.
    s.frames({0, true, 0}, 3).settle(bruto, 3, 4).frames({bruto, true, 0}, 6);
    toca(s);
    bool ok = false;
    if (sozinha) {
        ok = ate([&] {
            return (respondeu() || (!mostrado_antes && e.LblPesoConfirmado->visible())) &&
                   e.Fila.ociosa() && e.Fila.pendentes() == 0;
        });
    } else {
        // The operator presses once the display shows the weight on the scale and the lamp is
        // lit (with stabilisation by hand the lamp is lit from the first frame, the empty
        // scale's too).
        ok = ate([&] {
            return respondeu() || (e.LedConfirma->on() && e.B_Confirma->enabled() &&
                                   mostra_peso(e.Label22->caption(), bruto) && e.Fila.ociosa() &&
                                   e.Fila.pendentes() == 0);
        });
        // A message, dialog or caller's condition that came first already ended the weighing, so
        // the confirm button is left alone.
        if (ok && !respondeu()) clica(*e.B_Confirma);
    }
    if (!rede_ && balanca_) balanca_->wait();
    // The frames of the box left on the scale run out.
    ociosa();
    // The condition is never true, so the loop runs for the full 50 ms and late frames can enter
    // the queue before it is drained again.
    app_.loop().run_until([] { return false; }, 50ms);
    ociosa();
    return ok;
}

void Operador::pesa_vazia() {
    TF_ExpedicaoNovoDetalhe& e = estacao();
    liga_estacao(e);
    const int antes = quadros_;
    peers::ScaleScript s(layout_);
    s.frames({0, true, 0}, 3);
    toca(s);
    if (!ate([&] {
            // The display may already read zero from earlier, so three new frames must have been
            // handled before it counts.
            return quadros_ >= antes + 3 && e.Fila.ociosa() && e.Fila.pendentes() == 0 &&
                   mostra_peso(e.Label22->caption(), 0);
        }))
        drv_.fail("The station's display does not show the empty scale");
    if (!rede_ && balanca_) balanca_->wait();
}

void Operador::pesa_instavel(double bruto, std::chrono::milliseconds por) {
    peers::ScaleScript s(layout_);
    s.frames({0, true, 0}, 2);
    for (int i = 0; i < 8; ++i)
        s.frames({bruto + (i % 2 == 0 ? 0.35 : -0.35), false, 0}, 1);
    toca(s);
    // Runs for the whole period without pressing anything; the caller then checks what the station
    // did.
    app_.loop().run_until([] { return false; }, por);
    ociosa();
}

void Operador::desliga_balanca() {
    // Only the scale of the connection in use is stopped, and one that was never created is left
    // out.
    if (rede_ && balanca_rede_) balanca_rede_->stop();
    if (!rede_ && balanca_) balanca_->stop();
}

// ---- The printer

void Operador::impressora(test::PrivateCups& cups, const std::string& fila) {
    // Only a pointer is kept, so the print server must outlive its use here.
    cups_ = &cups;
    fila_ = fila;
    saida_ = std::make_unique<peripherals::SaidaImpressora>(cups.socket());
    // Replacing the output destroys the previous one, so an attached station has to be pointed at
    // the new one straight away. A station not yet attached receives it in liga_estacao.
    if (ligada_ != nullptr) ligada_->Impressao.SaidaEtiqueta = saida_.get();
}

std::string Operador::impresso() const {
    // Without a printer there is no output, so label counts are zero. Otherwise this is the whole
    // file so far, and counts add up over earlier jobs.
    if (cups_ == nullptr) return {};
    return le_arquivo(cups_->output_of(fila_));
}

int Operador::etiquetas_impressas(const std::string& inicio) const {
    return conta(impresso(), inicio);
}

namespace {

// The scheduler writes its jobs by itself: a bounded wait for its backend.
bool espera_contagem(const std::function<int()>& contagem, int quantas) {
    const auto fim = std::chrono::steady_clock::now() + 10s;
    // More than the requested number also succeeds, so an exact count needs a separate check. The
    // thread sleeps between looks and does not run the application's loop, so station work that
    // depends on the loop must be finished before waiting.
    while (contagem() < quantas) {
        if (std::chrono::steady_clock::now() > fim) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

}  // namespace

bool Operador::espera_etiquetas(int quantas, const std::string& inicio) const {
    return espera_contagem([&] { return etiquetas_impressas(inicio); }, quantas);
}

std::string Operador::impressos() const {
    if (cups_ == nullptr) return {};
    // Reads the queue's journal where impresso reads its output file; the two waits differ only in
    // that source.
    return le_arquivo(cups_->journal_of(fila_));
}

bool Operador::espera_impressos(int quantas, const std::string& inicio) const {
    return espera_contagem([&] { return conta(impressos(), inicio); }, quantas);
}

std::string Operador::arquivo_etiqueta() const {
    // Empty when the label file does not exist, as with the printer files.
    return le_arquivo(ArquivoEtiqueta());
}

}  // namespace korva::shipping::testing
