// Finding the serial port a scale talks on, and recording it for the scale item.
#include <chrono>
#include <thread>
#include <vector>

#include "peripherals/balanca_parametros.h"
#include "peripherals/portas_periferico.h"
#include "platform/core/text.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/io/errors.h"
#include "platform/io/packet_framer.h"
#include "platform/ui/dialogs.h"

namespace korva::peripherals {
namespace {

using namespace std::chrono_literals;

// Each read is preceded by the 4 ms pause, so a silent port costs at least 31 x 4 = 124 ms before
// it is given up.
constexpr int kLeituras = 31;
constexpr auto kIntervaloLeitura = 4ms;
constexpr size_t kMaximoLeitura = 1024;
constexpr int kUltimaCom = 20;

// Opens the port under the name; false when the port component refuses it.
bool abre_com_nome(io::SerialPort& porta, const std::string& nome) {
    // One port object serves every candidate, so whatever it had open is closed before the name
    // changes.
    porta.close();
    porta.set_port(nome);
    try {
        porta.open();
        return true;
    } catch (const io::SerialError&) {
        return false;
    }
}

// The ports of the workstation's other devices, which a search for the scale must not touch.
std::vector<std::string> portas_de_leitores(const TParametrizacaoPeriferico& p) {
    // Blank settings are left out, so an unset reader port never matches a blank current port.
    std::vector<std::string> out;
    for (const std::string* s : {&p.PortaComunicacaoLeitor, &p.PortaComunicacaoLeitor2,
                                 &p.PortaComunicacaoLeitorPH, &p.EquipClasPortaComunicacao})
        if (!core::trim(*s).empty()) out.push_back(core::trim(*s));
    return out;
}

bool mesma_porta(const io::SerialNames& nomes, const std::string& a, const std::string& b) {
    // Two spellings can lead to one device, so names that differ as text are compared by the
    // device they resolve to. A name that resolves to none matches by text alone.
    if (core::iequals(a, b)) return true;
    auto da = nomes.device(a), db = nomes.device(b);
    return da && db && *da == *db;
}

// Frames as the station cuts them from a serial scale: from the start character to the end
// character, both included.
io::PacketFormat formato_quadro(const TParametrizacaoPeriferico& p) {
    io::PacketFormat f;
    // Codes outside 1 to 255 leave the delimiter empty instead of being cut down to some other
    // character.
    if (p.CaracterInicio > 0 && p.CaracterInicio < 256)
        f.start = std::string(1, static_cast<char>(p.CaracterInicio));
    if (p.CaracterFim > 0 && p.CaracterFim < 256)
        f.stop = std::string(1, static_cast<char>(p.CaracterFim));
    // The length matters only when no end character is set. The start character is taken off it: a
    // TamanhoBuffer of 20 with one start character gives 19. The comparison also keeps the
    // unsigned subtraction from wrapping.
    if (f.stop.empty() && p.TamanhoBuffer > static_cast<int32_t>(f.start.size()))
        f.max_size = static_cast<size_t>(p.TamanhoBuffer) - f.start.size();
    f.include_strings = true;
    return f;
}

// Whether the port under the name delivers, within the reads of a probe, a frame the scale
// parser accepts.
bool entrega_quadro_aceito(io::SerialPort& porta, const std::string& nome,
                           const TParametrizacaoPeriferico& p) {
    if (!abre_com_nome(porta, nome)) return false;
    // A new parser for each port keeps the readings of one candidate from counting towards the
    // next.
    TBalanca balanca;
    AplicaParametrosBalanca(balanca, p);
    bool aceito = false;
    io::PacketFramer framer(formato_quadro(p));
    framer.on_packet = [&](const std::string& quadro) {
        // One read can complete several frames; once one is accepted the rest are skipped, so a
        // later bad frame cannot reset the result.
        if (aceito) return;
        balanca.processarString(core::Value(quadro));
        aceito = balanca.StringProcessada;
    };
    try {
        for (int i = 0; i < kLeituras && !aceito; ++i) {
            std::this_thread::sleep_for(kIntervaloLeitura);
            framer.feed(porta.read(kMaximoLeitura));
        }
    } catch (const io::SerialError&) {
        return false;
    }
    return aceito;
}

}  // namespace

// Returns the first characters that arrive, not a whole frame. Empty text stands alike for a port
// that did not open, failed while reading or stayed silent.
std::string LerPortaSerial(io::SerialPort& porta, const std::string& nome) {
    if (!abre_com_nome(porta, nome)) return {};
    try {
        for (int i = 0; i < kLeituras; ++i) {
            std::this_thread::sleep_for(kIntervaloLeitura);
            std::string lido = porta.read(kMaximoLeitura);
            if (!lido.empty()) return lido;
        }
    } catch (const io::SerialError&) {
    }
    return {};
}

// The current port is tried first and, when it answers, nothing is searched or recorded. Otherwise
// COM1 to COM20 are tried in order and the first that delivers an accepted frame wins. The port
// object moves from name to name and stays on the one that answered.
void DetectaPortaBalanca(db::Session& session, ui::Application& app,
                         const TParametrizacaoPeriferico& parametros, io::SerialPort& porta) {
    if (parametros.detectar_porta_serial != 1) return;
    const std::vector<std::string> leitores = portas_de_leitores(parametros);
    auto de_leitor = [&](const std::string& nome) {
        for (const std::string& l : leitores)
            if (mesma_porta(porta.names(), nome, l)) return true;
        return false;
    };

    const std::string atual = porta.port();
    if (!de_leitor(atual) && entrega_quadro_aceito(porta, atual, parametros)) return;
    for (int n = 1; n <= kUltimaCom; ++n) {
        std::string nome = "COM" + std::to_string(n);
        // The reader check must come first: it short-circuits the probe, so a port belonging to
        // another device is not opened.
        if (de_leitor(nome) || !entrega_quadro_aceito(porta, nome, parametros)) continue;
        if (!core::iequals(nome, parametros.PortaComunicacao))
            SetarPortaSerialBalanca(session, parametros, nome);
        return;
    }
    ui::message_dlg(app, mensagem_porta::kBalancaNaoLocalizada, ui::DialogType::Warning, ui::mb_ok);
}

void SetarPortaSerialBalanca(db::Session& session, const TParametrizacaoPeriferico& parametros,
                             const std::string& porta) {
    // A blank name is ignored, so it cannot replace the port already recorded.
    if (core::trim(porta).empty()) return;
    db::Query q(session, "data_base");
    q.sql().add(" begin  ");
    q.sql().add(
        "   "
        "korva_pcp.pkg_parametro_balanca_item.setar_porta_serial_balanca(:p_id_parametro_balanca_"
        "item, ");
    q.sql().add(":p_porta); ");
    q.sql().add(" end; ");
    const core::Value& id = parametros.id_parametro_balanca_item;
    // A null item id goes to the procedure as 0.
    q.param_by_name("p_id_parametro_balanca_item").set_as_float(id.is_null() ? 0.0 : id.as_float());
    q.param_by_name("p_porta").set_as_string(porta);
    q.execute();
}

}  // namespace korva::peripherals
