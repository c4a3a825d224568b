/*
 * Turns what the scale sends into a weight on the display and decides when B_Confirma may be
 * pressed. Network bytes are framed in ssClientBalancaRead and queued; the queue hands each frame
 * back to ProcessaLeituraBalanca, which filters it by the station's state and passes it to one
 * weighing routine. The fixed-layout routines keep recent readings in nPeso1 to nPeso3 and accept
 * a weight once they agree. Nova_Pesagem ties the loads apart: a weight under the product's limit
 * sets it, and Confirma clears it under automatic weighing, so a load left on the scale is not
 * recorded again.
 */
#include "shipping/station/weighing/leitura_balanca.h"

#include <cmath>
#include <exception>

#include "peripherals/balanca.h"
#include "peripherals/balanca_parametros.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/weighing/quadros_balanca.h"

namespace korva::shipping {

namespace {

constexpr const char* kMascaraLider = "#000.000";
constexpr const char* kMascaraPeso = "###0.000";

// Code 0 means no character is configured and gives an empty string, not a NUL character; Delimita
// then refuses every text.
std::string Caractere(int32_t codigo) {
    return codigo == 0 ? std::string() : std::string(1, static_cast<char>(codigo));
}

// The text's first start character and the first end character after it, as positions; a
// text without both has no complete frame.
bool Delimita(const std::string& texto, const std::string& ini, const std::string& fim, size_t& p1,
              size_t& p2) {
    // find() with an empty string matches at position 0, so an unset delimiter has to be refused
    // before searching. p1 and p2 are meaningful only when the result is true.
    if (ini.empty() || fim.empty()) return false;
    p1 = texto.find(ini);
    p2 = texto.find(fim);
    return p1 != std::string::npos && p2 != std::string::npos && p2 > p1;
}

// The characters of a field, cut short at the end of the text.
std::string Trecho(const std::string& s, size_t inicio, size_t tamanho) {
    // substr throws when the start lies beyond the end, which a frame cut short can cause; such a
    // field reads as empty instead.
    return inicio >= s.size() ? std::string() : s.substr(inicio, tamanho);
}

// The 1-based position's character, or nothing.
std::string CaractereEm(const std::string& s, int32_t posicao) {
    return posicao < 1 || static_cast<size_t>(posicao) > s.size()
               ? std::string()
               : s.substr(static_cast<size_t>(posicao) - 1, 1);
}

}  // namespace

// The handlers capture this, so the object must stay at the same address for as long as the
// station can call them. Network frames take the same queue as other scale input and are not
// processed inside the socket's read.
LeituraBalanca::LeituraBalanca(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {
    e_.Fila.on_balanca = [this](const std::string& quadro) { ProcessaLeituraBalanca(quadro); };
    e_.ssClientBalanca.on_read = [this](const std::string& bytes) { ssClientBalancaRead(bytes); };
    quadrosRede_.on_packet = [this](const std::string& quadro) {
        e_.Fila.entrega(OrigemEntrada::Balanca, quadro);
    };
    e_.ComPortLafrim->set_on_timer([this](ui::Component&) { ComPortLafrimTimer(); });
}

io::PacketFormat LeituraBalanca::FormatoQuadro() const {
    const auto& p = e_.estado.parametroPeriferico;
    io::PacketFormat formato{Caractere(p.CaracterInicio), Caractere(p.CaracterFim)};
    // The start and end characters stay in the delivered packet because the weighing routines look
    // for them again to find the body.
    formato.include_strings = true;
    return formato;
}

// Type "F" scales are framed here by their start and end characters. For other types objBalanca
// assembles the strings: the first call gives it the new bytes, and calls with empty input fetch
// further complete strings until none is left.
void LeituraBalanca::ssClientBalancaRead(const std::string& bytes) {
    auto& e = e_.estado;
    if (e.parametroPeriferico.TipoRotinaBalanca == "F") {
        // The scale parameters can change between reads, so the format is compared each time and
        // set again only when a delimiter differs.
        if (quadrosRede_.format().start != FormatoQuadro().start ||
            quadrosRede_.format().stop != FormatoQuadro().stop)
            quadrosRede_.set_format(FormatoQuadro());
        quadrosRede_.feed(bytes);
        return;
    }
    if (!e.objBalanca) return;
    // A chunk may finish several frames: each is queued, in order.
    for (std::string quadro = e.objBalanca->geraStringLeitura(bytes); !quadro.empty();
         quadro = e.objBalanca->geraStringLeitura({}))
        e_.Fila.entrega(OrigemEntrada::Balanca, quadro);
}

// The caller must have created objBalanca, which is dereferenced here without a test.
void LeituraBalanca::ConfiguraObjetoBalanca() {
    peripherals::AplicaParametrosBalanca(*e_.estado.objBalanca, e_.estado.parametroPeriferico);
}

void LeituraBalanca::ReiniciaLeituras() {
    auto& e = e_.estado;
    if (e.objBalanca) e.objBalanca->ReiniciaSequencia();
    for (int32_t* contador :
         {&e.contadorLider, &e.contadorToledo, &e.contadorDigitron, &e.contadorLafrim})
        *contador = 0;
    // Three different values, so that the cleared window is not itself a run of equal readings.
    e.nPeso1 = 1;
    e.nPeso2 = 2;
    e.nPeso3 = 3;
}

// A frame stopped by one of the checks here leaves the display, the confirm button and the stored
// readings as they were. The order of the checks matters, because the manual routine is chosen
// before the scale's type and model are looked at.
void LeituraBalanca::ProcessaLeituraBalanca(const std::string& texto) {
    auto& e = e_.estado;
    const auto& p = e.parametroPeriferico;
    e_.Conexao.ReabreSeNovaSessao();
    if (e.terminal_utiliza_rfid && !e.LeuTag) return;
    if (e.Estorno || !TemLinha(e_.Q_LinhaProducao) || !p.Parametrizado ||
        p.TerminalSemPortaSerial != 0)
        return;
    // With stabilisation switched off and automatic weighing unchecked, frames of every scale type
    // go to the manual routine, which reads them with the TOLEDO field layout.
    if (NumeroConsulta(e_.Q_Parametro_Venda, "DESAB_ESTABILIZACAO_PESAGEM") == 1 &&
        !e_.cbPesaAutomatico->checked()) {
        ProcessaPesoNaoAutomatico(texto);
        return;
    }
    // Under traceability a weight is of no use until a product has been entered, so frames are
    // dropped while NumEdit3 is blank.
    if (e_.rbEmbarqueBalanca->checked() &&
        NumeroConsulta(e_.Q_Parametro_Venda, "UTILIZA_ETIQUETA_RAST") == 1 &&
        core::trim(e_.NumEdit3->text()).empty())
        return;
    if (p.TipoRotinaBalanca != "F") {
        ProcessaPesoGenerico(texto);
        return;
    }
    // A type "F" scale with a model name other than these three has its frames ignored.
    if (p.Balanca == "LIDER")
        ProcessaPesoLider(texto);
    else if (p.Balanca == "TOLEDO")
        ProcessaPesoToledo(texto);
    else if (p.Balanca == "DIGITRON")
        ProcessaPesoDigitron(texto);
}

bool LeituraBalanca::Produto() const {
    return TemLinha(e_.Q_DetalhesProduto);
}

// A weight under this limit counts as an unloaded scale and arms the next weighing.
double LeituraBalanca::LimitePeso() const {
    return NumeroConsulta(e_.Q_DetalhesProduto, "LIMITE_PESO");
}

void LeituraBalanca::Mostra(double peso, const char* mascara) {
    e_.Label22->set_caption(db::format_float(mascara, peso));
    e_.Label24->set_caption(db::format_float(mascara, peso - e_.estado.valorTara));
}

void LeituraBalanca::UltimaEtiquetaZero(double peso) {
    e_.B_UltimaEtiqueta->set_enabled(peso == 0);
}

// Stores the gross and net weights before anything is pressed, so they are in place when the
// confirmation runs. Without automatic weighing it stops after enabling the button, and
// Nova_Pesagem stays set until the operator's own confirmation.
void LeituraBalanca::Confirma(double peso) {
    auto& e = e_.estado;
    e.peso_bruto_estabilizado = peso;
    e.peso_liquido_estabilizado = peso - e.valorTara;
    e_.LedConfirma->set_on(true);
    e_.B_Confirma->set_enabled(true);
    if (!e_.cbPesaAutomatico->checked()) return;
    // Cleared before the click, so that a reading handled while the click is still running finds
    // this load already taken.
    e.Nova_Pesagem = false;
    e_.B_Confirma->click();
    if (e.gravou) {
        e_.LblPesoConfirmado->set_visible(true);
        // Switching the timer off and on restarts its interval, so a confirmation soon after
        // another still shows its message for the full time.
        e_.TmrPesoConfirmado->set_enabled(false);
        e_.TmrPesoConfirmado->set_enabled(true);
    }
}

// Only the light and the button change. The stored readings and Nova_Pesagem survive, so one
// refused frame does not by itself restart a run.
void LeituraBalanca::Recusa() {
    e_.LedConfirma->set_on(false);
    e_.B_Confirma->set_enabled(false);
}

// The three slots are shared by the scale models while each model has its own counter, so the
// caller passes the counter that belongs to its routine.
void LeituraBalanca::ZeraLeituras(int32_t& contador) {
    contador = 0;
    e_.estado.nPeso1 = 1;
    e_.estado.nPeso2 = 2;
    e_.estado.nPeso3 = 3;
}

// Writes the reading into the slot the counter points at and moves on in a ring. With ciclo 3 and
// contador 2 it fills nPeso3 and returns to 0; with ciclo 2 nPeso3 is not touched. ciclo must be
// from 1 to 3, the number of slots.
void LeituraBalanca::Conta(int32_t& contador, int ciclo, double peso) {
    double* leituras[] = {&e_.estado.nPeso1, &e_.estado.nPeso2, &e_.estado.nPeso3};
    // A counter outside the ring restarts at 0, which keeps the index inside the array.
    if (contador < 0 || contador >= ciclo) contador = 0;
    *leituras[contador] = peso;
    contador = (contador + 1) % ciclo;
}

// Exact comparison of doubles works here because equal digits on the scale convert to equal
// values. The net must exceed 1: with a tare of 2, a gross of 3 is refused and 3.5 can pass.
void LeituraBalanca::ConfirmaTres(double peso) {
    const auto& e = e_.estado;
    if (e.Nova_Pesagem && peso - e.valorTara > 1 && e.nPeso1 > 0 && e.nPeso1 == e.nPeso2 &&
        e.nPeso2 == e.nPeso3)
        Confirma(e.nPeso1);
    else
        Recusa();
}

// Needs two equal stable readings, where TOLEDO and DIGITRON need three, and has no minimum net
// weight. Field positions are 1-based and counted inside the text RetornaValor returns.
void LeituraBalanca::ProcessaPesoLider(const std::string& texto) {
    auto& e = e_.estado;
    const auto& p = e.parametroPeriferico;
    if (!e.pesagemAtiva || !Produto()) return;
    const std::string quadro =
        RetornaValor(Caractere(p.CaracterInicio), Caractere(p.CaracterFim), texto);
    if (quadro.empty()) return;
    const std::string indicador = CaractereEm(quadro, p.PosicoesInicioEstab);
    const std::string campo =
        core::trim(Trecho(quadro, static_cast<size_t>(std::max(p.PosicoesInicioPeso, 1) - 1),
                          static_cast<size_t>(std::max(p.TamanhoString, 0))));
    // A frame whose weight is not a number is no reading.
    if (!TestaReal(campo)) {
        Recusa();
        return;
    }
    const double peso = ValorReal(campo);
    const double limite = LimitePeso();
    Mostra(peso, kMascaraLider);
    UltimaEtiquetaZero(peso);
    // Arming comes before the stability test, so a low weight seen while the scale is still moving
    // is enough to allow the next load.
    if (limite > peso) e.Nova_Pesagem = true;
    if (indicador != p.CaracterEstab) {
        Recusa();
        return;
    }
    // With a limit of 5, a stable 0.2 empties the window, and the next load has to build its own
    // run of equal readings.
    if (limite > peso) {
        Recusa();
        ZeraLeituras(e.contadorLider);
        return;
    }
    Conta(e.contadorLider, 2, peso);
    if (e.Nova_Pesagem && e.nPeso1 > 0 && e.nPeso1 == e.nPeso2)
        Confirma(e.nPeso2);
    else
        Recusa();
}

// Both weight fields are six characters wide and start two positions after the marker's own. With
// two decimals, "001250" reads as 12.5. It also shows the oscillating weight and arms
// Nova_Pesagem; zera says whether a stable weight under the limit empties the TOLEDO window too.
LeituraBalanca::CamposToledo LeituraBalanca::LeCamposToledo(const std::string& texto, bool zera) {
    auto& e = e_.estado;
    const auto& p = e.parametroPeriferico;
    CamposToledo c;
    size_t p1 = 0, p2 = 0;
    if (!Delimita(texto, Caractere(p.CaracterInicio), Caractere(p.CaracterFim), p1, p2)) return c;
    c.completo = true;
    // The character after the start is skipped; the body ends before the end character.
    const std::string corpo = p2 > p1 + 2 ? texto.substr(p1 + 2, p2 - p1 - 2) : std::string();
    const double escala = std::pow(10.0, p.NumeroDecimais);
    const double limite = LimitePeso();
    // An empty marker would be found at position 0, so an unset one is treated as absent.
    const size_t osc = p.CaracterOsc.empty() ? std::string::npos : corpo.find(p.CaracterOsc);
    c.oscilando = osc != std::string::npos;
    // The oscillating weight goes only to the display and the arming test. c.peso keeps 0, so
    // callers must look at estavel before using it.
    if (c.oscilando) {
        const std::string campo = core::trim(Trecho(corpo, osc + 2, 6));
        if (TestaReal(campo)) {
            const double peso = ValorReal(campo) / escala;
            Mostra(peso, kMascaraPeso);
            if (limite > peso) e.Nova_Pesagem = true;
        }
    }
    const size_t est = p.CaracterEstab.empty() ? std::string::npos : corpo.find(p.CaracterEstab);
    if (est != std::string::npos) {
        const std::string campo = Trecho(corpo, est + 2, 6);
        // A short field is no stable reading: it neither counts nor arms. A frame cut short
        // can read under the limit while the load is still on the scale; arming on it would
        // let automatic weighing record that load twice.
        if (campo.size() == 6 && TestaReal(core::trim(campo))) {
            c.estavel = true;
            c.peso = ValorReal(core::trim(campo)) / escala;
            if (limite > c.peso) {
                e.Nova_Pesagem = true;
                if (zera) ZeraLeituras(e.contadorToledo);
            }
        }
    }
    return c;
}

void LeituraBalanca::ProcessaPesoToledo(const std::string& texto) {
    auto& e = e_.estado;
    if (!e.pesagemAtiva) return;
    if (!Produto()) {
        // Zeros are equal to each other, but the test for nPeso1 above 0 keeps them from being
        // confirmed, and readings taken before the product was missing are gone.
        e.nPeso1 = e.nPeso2 = e.nPeso3 = 0;
        return;
    }
    const CamposToledo c = LeCamposToledo(texto, true);
    if (!c.completo) return;
    // A frame holding both fields is refused here yet still counted, so ConfirmaTres below has the
    // last word on the button.
    if (c.oscilando || !c.estavel) {
        Recusa();
        if (!c.estavel) return;
    }
    Mostra(c.peso, kMascaraPeso);
    UltimaEtiquetaZero(c.peso);
    if (c.peso <= 0) return;
    Conta(e.contadorToledo, 3, c.peso);
    ConfirmaTres(c.peso);
}

// Positions count from the start character itself, so position 1 is that character; the TOLEDO
// body begins after it.
void LeituraBalanca::ProcessaPesoDigitron(const std::string& texto) {
    auto& e = e_.estado;
    const auto& p = e.parametroPeriferico;
    if (!e.pesagemAtiva) return;
    if (!Produto()) {
        e.nPeso1 = e.nPeso2 = e.nPeso3 = 0;
        return;
    }
    size_t p1 = 0, p2 = 0;
    if (!Delimita(texto, Caractere(p.CaracterInicio), Caractere(p.CaracterFim), p1, p2)) return;
    // From the start character to the end character, not included.
    const std::string corpo = texto.substr(p1, p2 - p1);
    const std::string indicador = CaractereEm(corpo, p.PosicoesInicioEstab);
    const std::string campo =
        Trecho(corpo, static_cast<size_t>(std::max(p.PosicoesInicioPeso, 1) - 1),
               static_cast<size_t>(std::max(p.TamanhoString, 0)));
    const std::string digitos = peripherals::SomenteNumeros(campo);
    // Only a whole field of digits is a reading: a field cut short must not arm a new weighing
    // with the load still on the scale, or automatic weighing records it twice.
    const bool converte = !digitos.empty() && campo.size() == static_cast<size_t>(p.TamanhoString);
    // The digits carry no decimal point: "001250" with two decimals gives 12.5. When the field
    // does not convert, the 0 is a filler, and each use of peso below is guarded by converte.
    const double peso = converte ? ValorReal(digitos) / std::pow(10.0, p.NumeroDecimais) : 0;
    const double limite = LimitePeso();
    // These two look for the markers anywhere in the body, while indicador looks at one fixed
    // position.
    const bool estavel =
        !p.CaracterEstab.empty() && corpo.find(p.CaracterEstab) != std::string::npos;
    const bool oscilando = !p.CaracterOsc.empty() && corpo.find(p.CaracterOsc) != std::string::npos;
    if (indicador != p.CaracterEstab) {
        Recusa();
        if (converte) {
            Mostra(peso, kMascaraPeso);
            if (limite > peso) e.Nova_Pesagem = true;
        }
    }
    // The separate test for 0 matters when the product's limit is 0: no weight is under it then,
    // and an empty scale would not arm the next weighing.
    if (estavel && converte && (peso == 0 || limite > peso)) {
        e.Nova_Pesagem = true;
        ZeraLeituras(e.contadorDigitron);
    }
    if (oscilando) Recusa();
    if (!estavel || !converte) {
        Recusa();
        return;
    }
    Mostra(peso, kMascaraPeso);
    UltimaEtiquetaZero(peso);
    if (peso <= 0) return;
    Conta(e.contadorDigitron, 3, peso);
    ConfirmaTres(peso);
}

// There is no run of equal readings and no limit to pass: a stable or an oscillating marker is
// enough to enable the button. Confirma is not called, so the stabilised weights in estado are not
// set here.
void LeituraBalanca::ProcessaPesoNaoAutomatico(const std::string& texto) {
    if (!e_.estado.pesagemAtiva || !Produto()) return;
    const CamposToledo c = LeCamposToledo(texto, false);
    if (!c.completo) return;
    if (!c.estavel && !c.oscilando) {
        Recusa();
        return;
    }
    if (c.estavel) {
        Mostra(c.peso, kMascaraPeso);
        UltimaEtiquetaZero(c.peso);
    }
    // The operator confirms by hand what the display shows.
    e_.LedConfirma->set_on(true);
    e_.B_Confirma->set_enabled(true);
}

void LeituraBalanca::ProcessaPesoGenerico(const std::string& quadro) {
    auto& e = e_.estado;
    if (!e.pesagemAtiva || !Produto()) {
        // Without an active weighing or a product, whatever is put on the scale next counts as a
        // new load.
        e.Nova_Pesagem = true;
        return;
    }
    if (quadro.empty() || !e.objBalanca) return;
    try {
        const int32_t espera = e.parametroPeriferico.TempoEspera;
        if (espera > 0) {
            // The input gate stays held: what arrives meanwhile waits in the queue.
            FilaEntrada::Ocupacao ocupada(e_.Fila);
            auto& loop = e_.app().loop();
            // The wait keeps the event loop running. With espera at 500 the condition ends it
            // after 500 ms, and the 1500 ms limit is only a backstop.
            const int64_t fim = loop.now_ms() + espera;
            loop.run_until([&] { return loop.now_ms() >= fim; },
                           std::chrono::milliseconds(espera + 1000));
        }
        peripherals::TBalanca& b = *e.objBalanca;
        b.processarString(core::Value(quadro));
        if (!b.StringProcessada) {
            Recusa();
            return;
        }
        const double peso = b.Peso();
        const double liquido = peso - e.valorTara;
        if (b.PesoEstavel() && peso > 0) {
            Mostra(peso, kMascaraPeso);
            if (e.Nova_Pesagem && liquido > 1) {
                Confirma(peso);
                if (e.origemOp == "T") e.peso = liquido;
            } else {
                Recusa();
            }
        } else if (b.PesoEstavel()) {
            Mostra(peso, kMascaraPeso);
        } else {
            Recusa();
            Mostra(peso, kMascaraPeso);
            UltimaEtiquetaZero(peso);
            // In this routine a load is re-armed from unstable frames, as the weight drops. The
            // test for 0 covers products whose limit is 0.
            if (!e.Nova_Pesagem && (peso == 0 || peso < LimitePeso())) e.Nova_Pesagem = true;
        }
    } catch (const std::exception& erro) {
        const std::string texto =
            std::string("Erro na Rotina de Pesagem Genérica. Erro:") + erro.what();
        e_.PassoModal(
            [&] { return ui::message_dlg(e_.app(), texto, ui::DialogType::Error, ui::mb_ok); });
    }
}

}  // namespace korva::shipping
