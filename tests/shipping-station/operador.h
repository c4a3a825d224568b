#pragma once
// The operator's hands: input given to the station the way a person and the devices give it.
// Keys, text and clicks go through the UI test driver's user-input calls, one message each, to
// the form in front; labels come through the serial reader's pseudo-terminal or the barcode
// edit and Enter; weights through the scale simulator on a pseudo-terminal or a loopback
// socket; the station's timers move with the application's manual clock. Nothing here calls a
// handler, a route or a unit's routine: what the operator sees is read back from the controls,
// the message boxes, the sounds, the database and the printer's queue.
//
//     Operador op(app, drv);
//     op.na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
//         op.le(etiqueta);              // by the reader the station shows
//         op.pesa(20.0);                // the scale settles; automatic or "Confirma"
//     });
//     op.abre_estacao(*lista);          // the list's "Contar" on its current load
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/types.h"
#include "tests/peers/scale_simulator.h"

namespace korva::ui {
class Application;
class Control;
class Form;
class TestDriver;
enum class ModalResult;
}  // namespace korva::ui

namespace korva::peripherals {
struct SaidaImpressora;
}

namespace korva::test {
class PrivateCups;
}

namespace korva::shipping {
class TF_ExpedicaoNovo;
class TF_ExpedicaoNovoDetalhe;
}  // namespace korva::shipping

namespace korva::io::testing {
class PtyPair;
}

namespace korva::shipping::testing {

// One message box of the station as the operator saw it.
struct MensagemVista {
    std::string texto;  // its label area when multi-line, else its panel
    int tamanho = 0;    // the panel's font size
    bool multilinha = false;
};

class Operador {
public:
    Operador(ui::Application& app, ui::TestDriver& drv);
    ~Operador();
    Operador(const Operador&) = delete;
    Operador& operator=(const Operador&) = delete;

    // ---- The screen
    // The form in front (the active form); the station when none is active.
    ui::Form& tela() const;
    // The station the operator works at (F_ExpedicaoNovoDetalhe); fails when none is open.
    TF_ExpedicaoNovoDetalhe& estacao() const;
    // A control by its name on the form in front, else on the station.
    ui::Control& controle(const std::string& nome) const;
    // What the control shows (its caption or text), whether it can be used, whether it shows.
    std::string legenda(const std::string& nome) const;
    bool habilitado(const std::string& nome) const;
    bool visivel(const std::string& nome) const;
    // Whether the check box or radio button of that name is ticked.
    bool marcado(const std::string& nome) const;
    // The control that has the focus on the form in front, by name ("" for none).
    std::string em_foco() const;

    // ---- Keys, text and clicks (to the form in front)
    void tecla(int key, ui::ShiftState shift = ui::ss_none);
    void enter() { tecla(ui::keys::enter); }
    void tab() { tecla(ui::keys::tab); }
    void esc() { tecla(ui::keys::escape); }
    void f2() { tecla(ui::keys::f2); }
    void f3() { tecla(ui::keys::f3); }
    void f5() { tecla(ui::keys::f5); }
    void f6() { tecla(ui::keys::f6); }
    void f8() { tecla(ui::keys::f8); }
    void f12() { tecla(ui::keys::f12); }
    void ctrl_f2() { tecla(ui::keys::f2, ui::ss_ctrl); }
    void ctrl_shift_e() { tecla('E', ui::ss_ctrl | ui::ss_shift); }
    // Typed into the focused control.
    void digita(std::string_view texto);
    // The control focused (as a click on it would), then the text typed.
    void digita_em(const std::string& nome, std::string_view texto);
    void clica(const std::string& nome);
    void clica(ui::Control& c);
    // A cell of a data grid clicked: the grid takes the focus and moves to the record
    // (1-based) and column, as one message.
    void clica_celula(const std::string& grade, int registro, int coluna = 0);
    // An entry of a combo box or radio group chosen (0-based), as the user picks it.
    void escolhe(const std::string& nome, int indice);
    // The entry of a combo box with that text.
    void escolhe(const std::string& nome, const std::string& texto);

    // ---- Dialogs
    // The station's next message box: recorded in `mensagens`, `aberta` run while it is open,
    // then closed with Enter, or with the button of that name or caption.
    void responde_mensagem(const std::string& botao = "", std::function<void()> aberta = {});
    std::vector<MensagemVista> mensagens;
    // The last message box seen, empty text when none.
    MensagemVista ultima_mensagem() const;
    // A platform dialog (message_dlg) answered by its button.
    void responde_dialogo(ui::ModalResult botao, const std::string& parte = "");
    // A modal form, by class or name, driven by script when it shows.
    void no_modal(const std::string& forma, std::function<void(ui::Form&)> script);

    // ---- Time and waiting
    // The application's manual clock moved on: due timers fire (the reader's 620 ms, the
    // scale's cycles, the shipped panel's 3 s).
    void avanca(std::chrono::milliseconds ms);
    // The loop run until cond holds (real input arriving), at most `limite`.
    bool ate(const std::function<bool()>& cond,
             std::chrono::milliseconds limite = std::chrono::seconds(10));
    // The loop run until the station's input queue is idle and empty.
    bool ociosa(std::chrono::milliseconds limite = std::chrono::seconds(10));

    // ---- The station opened as the dock opens it
    // `fn` runs while the station is on screen (the operator's devices attached first); then
    // the operator leaves it with "Sair".
    void na_estacao(std::function<void(TF_ExpedicaoNovoDetalhe&)> fn);
    // The list's button that opens the station for the list's current load.
    void abre_estacao(TF_ExpedicaoNovo& lista);
    // The dispatch's login that will show: the session user's password typed and OK.
    void senha_expedicao(const std::string& senha);

    // ---- The reader
    // The serial reader's pseudo-terminal: its path is what the workstation's device
    // parameters name as the reader's port.
    const std::string& porta_leitor() const;
    // A label read as the station takes it: typed into the barcode edit plus Enter when it
    // shows (a keyboard-wedge reader), else at the serial reader when it is open, else typed
    // into the carcass edit plus Enter (weighing with a wedge reader). With a reading dialog in
    // front while it reads ("Etiquetas Lidas" listing a weighing's labels, the carcass's six
    // labels) the label goes where that dialog takes it: its own serial reader when it has one
    // open, else the station's serial reader, else typed into its focused field plus Enter.
    // Returns once the station is idle again with the read done.
    void le(const std::string& etiqueta);
    void le_serial(const std::string& etiqueta);
    // The serial reader delivers the label while the operator does something else (a message
    // box open): nothing waits for the station to read it.
    void envia_serial(const std::string& etiqueta);
    void le_teclado(const std::string& etiqueta);
    // Labels the serial reader delivered since the station opened (packets framed).
    int leituras_serial() const { return pacotes_; }
    // What the station wrote back to the reader (its BELs), read now.
    std::string resposta_leitor();

    // ---- The scale
    // The serial port name ("COM7") the workstation's parameters give the serial scale: the
    // simulator's pseudo-terminal is plugged in under it when the station opens. The network
    // scale's loopback port.
    std::string porta_balanca();
    int porta_balanca_rede();
    // The frame layout of the station's scale model (TOLEDO, LIDER, DIGITRON, generic).
    void modelo_balanca(const peers::ScaleFrameLayout& layout) { layout_ = layout; }
    const peers::ScaleFrameLayout& modelo_balanca() const { return layout_; }
    // The scale's frames for `bruto` kg: empty, moving, then settled and left on the scale.
    // Without automatic weighing the operator waits until the display shows the weight and
    // "Confirma" is lit, and presses it; with it the station confirms by itself (`automatica`
    // ticks or unticks "Pesagem Automática" first when given). Returns once the station is idle
    // after the confirmation (or `pronto` holds, or a message box showed), false when nothing came
    // in time.
    bool pesa(double bruto, std::optional<bool> automatica = std::nullopt,
              const std::function<bool()>& pronto = {});
    // Frames of the empty scale, until the display shows them.
    void pesa_vazia();
    // Frames of a weight that never settles; the loop runs for `por` of real time.
    void pesa_instavel(double bruto,
                       std::chrono::milliseconds por = std::chrono::milliseconds(300));
    // The frames go to the network scale instead of the serial one.
    void usa_balanca_rede(bool rede) { rede_ = rede; }
    // The scale switched off: its frames stop, and the network scale's connection closes.
    void desliga_balanca();

    // ---- The printer
    // The station's labels go to this private scheduler, whose default queue is `fila` (the
    // workstation's printer port, "TSPRN", names the default printer); wired when the station
    // opens.
    void impressora(test::PrivateCups& cups, const std::string& fila);
    // What reached the queue so far (after the scheduler wrote it), and the label file.
    std::string impresso() const;
    // How many labels were printed: each label starts with `inicio` (ZPL's "^XA" by default).
    int etiquetas_impressas(const std::string& inicio = "^XA") const;
    // Waits (bounded) until at least `quantas` labels reached the queue.
    bool espera_etiquetas(int quantas, const std::string& inicio = "^XA") const;
    // Every job the queue printed so far, in the order printed; and a bounded wait until at
    // least `quantas` of them start with `inicio`.
    std::string impressos() const;
    bool espera_impressos(int quantas, const std::string& inicio) const;
    std::string arquivo_etiqueta() const;

private:
    ui::Control* procura(const std::string& nome) const;
    // Whether the dialog in front is reading labels.
    bool lendo(ui::Form& dialogo) const;
    void le_no_dialogo(ui::Form& dialogo, const std::string& etiqueta);
    void liga_estacao(TF_ExpedicaoNovoDetalhe& e);
    void toca(const peers::ScaleScript& s);

    ui::Application& app_;
    ui::TestDriver& drv_;
    std::unique_ptr<io::testing::PtyPair> leitor_;
    std::unique_ptr<peers::PtyScale> balanca_;
    std::unique_ptr<peers::TcpScale> balanca_rede_;
    peers::ScaleFrameLayout layout_;
    bool rede_ = false;
    int pacotes_ = 0;
    int quadros_ = 0;
    TF_ExpedicaoNovoDetalhe* ligada_ = nullptr;
    std::unique_ptr<peripherals::SaidaImpressora> saida_;
    test::PrivateCups* cups_ = nullptr;
    std::string fila_;
};

}  // namespace korva::shipping::testing
