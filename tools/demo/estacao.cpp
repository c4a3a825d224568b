// korva-demo-estacao: the dock's demo run. On an ERP database made for the run (it points the
// dock station DOCA01's reader at a pseudo-terminal), the module is started and handed the
// connection as the host does; the list of loads opens on the headless interface, the demo
// load is chosen and "&Detalhes" pressed, the gates' dialogs answered from the script below;
// at the station a reader on the pseudo-terminal sends the demo boxes' labels one by one, and
// the station is printed after each read. The screens show in windows when there is a display
// (or KORVA_UI=janela), with --captura also off screen; else on the headless interface. Exit
// status 1 when the run went otherwise.
#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/data_module.h"
#include "frame/library.h"
#include "host/host_session.h"
#include "module/registro_modulo.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/headless.h"
#include "platform/ui/label.h"
#include "platform/ui/panel.h"
#include "platform/ui/qt/qt_runtime.h"
#include "platform/ui/radio_group.h"
#include "shipping/loads/consulta_cliente_sefaz.h"
#include "shipping/loads/ex_f_expedicao_novo.h"
#include "shipping/loads/expedicao_login.h"
#include "shipping/loads/expedicao_placa.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/dialogs/entrada_manual_dialogo.h"
#include "shipping/station/dialogs/leitura_etiqueta_dialogo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_formulario.h"
#include "tools/demo/balanca_simulada.h"
#include "tools/demo/leitor_pty.h"

namespace {

using namespace std::chrono_literals;
using korva::shipping::TF_ExpedicaoNovoDetalhe;

constexpr int64_t kCarga = 7401;
// The load ready for the scale: its item takes a boxed cut without label, weighed on the dock's
// network scale (the simulator) into a new box.
constexpr int64_t kCargaPesada = 6801;
constexpr int64_t kItemPesado = 680111;
constexpr double kBruto = 21.3;
// The demo's boxes in the order the dock reads them: three of contrafilé, and one of picanha
// valid beyond the picanha item's criterion between them; last, a contrafilé box by its
// 18-character label.
const std::vector<std::pair<std::string, std::string>> kCaixas = {
    {"00020011", "0000020400002001100100094526121000100000"},
    {"00020012", "0000020400002001200100100526121000100000"},
    {"00020001", "0000010100002000100100123526121000100000"},
    {"00020013", "0000020400002001300100099026121000100000"},
    {"75000001", "750000010975002040"},
};

const char* kUsage =
    "uso: korva-demo-estacao --db CONEXAO [--senha SENHA] [--captura PASTA] [--simulador "
    "PROGRAMA]\n"
    "Abre a estação da doca DOCA01 no romaneio de demonstração 7401 pela lista, como o operador\n"
    "(a senha da expedição digitada pelo roteiro), lê as caixas da demonstração por um leitor\n"
    "num pseudo-terminal e imprime a estação depois de cada leitura, digita a caixa 75000002\n"
    "na entrada manual (\"&Manual\") e imprime os totais do romaneio.\n"
    "Depois abre o romaneio 6801 para pesagem, pesa uma caixa do corte sem etiqueta na balança\n"
    "de rede da doca (o simulador korva-scale-sim) e imprime o peso líquido da caixa expedida.\n"
    "Por fim abre o romaneio 7421 das costelas (várias etiquetas por pesagem): lê a etiqueta\n"
    "de uma peça pelo leitor, digita a outra em \"Etiquetas Lidas\" e pesa as duas.\n"
    "E, com a placa do caminhão pedida pela empresa, abre o romaneio 7431: a placa de um caminhão\n"
    "não pesado é recusada; a do caminhão pesado na entrada deixa a estação abrir e expedir a\n"
    "caixa 74310001.\n"
    "Use um banco feito para a execução (scripts/demo --estacao faz um): ele aponta o leitor e a\n"
    "balança de rede da DOCA01 para o pseudo-terminal e o simulador e expede as caixas.\n"
    "As telas aparecem em janelas quando há tela (DISPLAY ou WAYLAND_DISPLAY, ou "
    "KORVA_UI=janela);\n"
    "senão o roteiro as percorre sem mostrá-las.\n"
    "  --db CONEXAO     conexão libpq com usuário e senha (padrão: $KORVA_DB)\n"
    "  --senha SENHA    a senha da expedição do usuário da conexão (padrão: a da conexão)\n"
    "  --captura PASTA  grava em PASTA um PNG de cada tela mostrada (F_Nome-N.png) e, no fim, o\n"
    "                   da estação depois das leituras (F_ExpedicaoNovoDetalhe-fim.png) e "
    "depois da\n"
    "                   pesagem (F_ExpedicaoNovoDetalhe-pesagem.png); em janelas,\n"
    "                   fora da tela quando não há nenhuma\n"
    "  --simulador PROGRAMA  o simulador de balança (padrão: o korva-scale-sim compilado)\n"
    "  -h, --help       mostra este texto\n";

bool definida(const char* nome) {
    const char* v = std::getenv(nome);
    return v && *v;
}

// A number as the dock reads it: a decimal comma.
std::string numero(double v, int casas) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", casas, v);
    std::string texto = buf;
    if (const size_t ponto = texto.find('.'); ponto != std::string::npos) texto[ponto] = ',';
    return texto;
}

// A dialog the run answered, in the dock's words: its caption (else its kind) and its text.
std::string descreve(const korva::ui::DialogRequest& r) {
    using korva::ui::DialogType;
    const std::string tipo = r.kind == korva::ui::DialogKind::Input      ? "caixa de entrada"
                             : r.kind == korva::ui::DialogKind::OpenFile ? "escolha de arquivo"
                             : r.type == DialogType::Warning             ? "aviso"
                             : r.type == DialogType::Error               ? "erro"
                             : r.type == DialogType::Confirmation        ? "confirmação"
                                                                         : "informação";
    const std::string nome = r.caption.empty() ? "de " + tipo : "\"" + r.caption + "\"";
    return "diálogo " + nome + ": \"" + r.text + "\"";
}

// The station after a read: the counter, the item it stands on and the message shown.
void imprime_leitura(TF_ExpedicaoNovoDetalhe& e, const std::string& caixa,
                     const std::string& mensagem) {
    std::printf("caixa %s: contador %s, item %s: expedido %s, restante %s; mensagem: %s\n",
                caixa.c_str(), e.txtContador->caption().c_str(),
                e.Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").as_string().c_str(),
                numero(e.Q_Itens.field_by_name("PESADO").as_float(), 0).c_str(),
                numero(e.Q_Itens.field_by_name("RESTANTE").as_float(), 0).c_str(),
                mensagem.c_str());
    std::fflush(stdout);
}

void imprime_totais(TF_ExpedicaoNovoDetalhe& e) {
    auto total = [&](const char* campo) {
        return e.Q_Totalizacao_Romaneio.field_by_name(campo).as_float();
    };
    std::printf("totais do romaneio %lld: %s caixas, peso líquido %s kg\n",
                static_cast<long long>(kCarga),
                numero(total("QUANTIDADE_TOTAL_ROMANEIO"), 0).c_str(),
                numero(total("PESO_LIQUIDO_TOTAL_ROMANEIO"), 3).c_str());
}

// Sends the label over the reader and waits for its read to end: the counter moved (shipped)
// or the station's message box was shown (refused), and the input queue is idle again.
void le_caixa(korva::ui::Application& app, korva::ui::TestDriver& drv, TF_ExpedicaoNovoDetalhe& e,
              korva::tools::LeitorPty& leitor, const std::string& caixa,
              const std::string& etiqueta) {
    std::string mostrada;
    drv.expect_modal("TF_MensagemExpedicaoNovo", [&](korva::ui::Form& f) {
        auto& m = static_cast<korva::shipping::TF_MensagemExpedicaoNovo&>(f);
        mostrada = m.Label14->visible() ? m.Label14->caption() : m.PanelMsg->caption();
        drv.press(f, korva::ui::keys::enter);
    });
    const std::string contador = e.txtContador->caption();
    leitor.envia(etiqueta + "\r\n");
    const bool lida = app.loop().run_until(
        [&] { return !mostrada.empty() || e.txtContador->caption() != contador; }, 10s);
    app.loop().run_until([&] { return e.Fila.ociosa(); }, 10s);
    // The message box is expected only for a refusal.
    drv.drop_pending();
    if (!lida) throw std::runtime_error("a leitura da caixa " + caixa + " não terminou");
    // A shipped box shows the station's green panel; a refusal its message box.
    imprime_leitura(e, caixa,
                    mostrada.empty() && e.pnlEtiquetaExpedida->visible()
                        ? e.pnlEtiquetaExpedida->caption()
                        : mostrada);
}

// The demo boxes, one by one.
void le_caixas(korva::ui::Application& app, korva::ui::TestDriver& drv, TF_ExpedicaoNovoDetalhe& e,
               korva::tools::LeitorPty& leitor, std::chrono::milliseconds pausa) {
    for (const auto& [caixa, etiqueta] : kCaixas) {
        // On a screen someone watches, each box stays a moment before the next is read.
        if (pausa.count() > 0) app.loop().run_until([] { return false; }, pausa);
        le_caixa(app, drv, e, leitor, caixa, etiqueta);
    }
}

// The box whose label does not read, typed by its number into the manual form ("&Manual"): the
// form fills in its product, weight and production date from stock, Insert is its OK, and the
// box ships as its label would; Esc closes the form.
constexpr const char* kCaixaManual = "75000002";

void digita_caixa(korva::ui::Application& app, korva::ui::TestDriver& drv,
                  TF_ExpedicaoNovoDetalhe& e) {
    std::string mostrada;
    drv.expect_modal("TF_ExpedicaoNovoManual", [&](korva::ui::Form& f) {
        auto& m = static_cast<korva::shipping::TF_ExpedicaoNovoManual&>(f);
        drv.expect_modal("TF_MensagemExpedicaoNovo", [&](korva::ui::Form& aviso) {
            auto& a = static_cast<korva::shipping::TF_MensagemExpedicaoNovo&>(aviso);
            mostrada = a.Label14->visible() ? a.Label14->caption() : a.PanelMsg->caption();
            drv.press(aviso, korva::ui::keys::enter);
        });
        drv.type_into(*m.edNumeroCaixa, kCaixaManual);
        drv.press(f, korva::ui::keys::tab);
        std::printf("manual: caixa %s digitada, produto %s, peso %s kg\n", kCaixaManual,
                    m.edCodigoProduto->text().c_str(),
                    numero(static_cast<double>(m.edPeso->GetValue()), 3).c_str());
        drv.press(f, korva::ui::keys::insert);
        app.loop().run_until([&] { return e.Fila.ociosa(); }, 10s);
        drv.press(f, korva::ui::keys::escape);
    });
    const std::string contador = e.txtContador->caption();
    drv.click(*e.B_Manual);
    app.loop().run_until([&] { return e.Fila.ociosa(); }, 10s);
    drv.drop_pending();
    if (mostrada.empty() && e.txtContador->caption() == contador)
        throw std::runtime_error("a caixa " + std::string(kCaixaManual) +
                                 " digitada não foi expedida");
    imprime_leitura(e, kCaixaManual, mostrada.empty() ? "expedida pela entrada manual" : mostrada);
}

// At the station on a load for the scale: scale mode, the item chosen, then what comes before
// the weighing (`antes_da_balanca`, given the refusals shown so far); the simulator's
// box settles and the station confirms by itself ("Peso Confirmado!"), or the operator presses
// "Confirma" once it is lit and it goes out again. True when the weighing was confirmed
// without a refusal; what it shipped is read from the database afterwards.
bool pesa_caixa(korva::ui::Application& app, korva::ui::TestDriver& drv, TF_ExpedicaoNovoDetalhe& e,
                const std::function<void(const std::string& mostrada)>& antes_da_balanca = {}) {
    // A refused weighing tells each box's refusal, then how many shipped: all are printed.
    std::string mostrada;
    for (int i = 0; i < 3; ++i)
        drv.expect_modal("TF_MensagemExpedicaoNovo", [&](korva::ui::Form& f) {
            auto& m = static_cast<korva::shipping::TF_MensagemExpedicaoNovo&>(f);
            if (!mostrada.empty()) mostrada += "; ";
            mostrada += m.Label14->visible() ? m.Label14->caption() : m.PanelMsg->caption();
            drv.press(f, korva::ui::keys::enter);
        });
    drv.click(*e.rbEmbarqueBalanca);
    app.dispatch(
        [&] {
            if (e.DBGrid1->can_focus()) e.DBGrid1->set_focus();
            e.DBGrid1->click_cell(1, 0);
        },
        e.DBGrid1);
    if (antes_da_balanca) antes_da_balanca(mostrada);
    auto confirmada = [&] { return e.LblPesoConfirmado->visible(); };
    app.loop().run_until(
        [&] { return confirmada() || !mostrada.empty() || e.B_Confirma->enabled(); }, 20s);
    if (!confirmada() && mostrada.empty() && e.B_Confirma->enabled()) {
        std::printf("balança: bruto %s kg, líquido %s kg, \"Confirma\"\n",
                    e.Label22->caption().c_str(), e.Label24->caption().c_str());
        drv.click(*e.B_Confirma);
        app.loop().run_until([&] { return !e.B_Confirma->enabled() || !mostrada.empty(); }, 10s);
    } else if (confirmada()) {
        std::printf("balança: bruto %s kg, líquido %s kg, pesagem automática\n",
                    e.Label22->caption().c_str(), e.Label24->caption().c_str());
    }
    app.loop().run_until([&] { return e.Fila.ociosa(); }, 10s);
    drv.drop_pending();
    if (!mostrada.empty()) throw std::runtime_error("a pesagem foi recusada: " + mostrada);
    return confirmada() || !e.B_Confirma->enabled();
}

// The ribs' load: two pieces weighed at once, each piece's label read for the weighing into
// "Etiquetas Lidas", the first over the reader, the second typed into the list.
constexpr int64_t kCargaEtiquetas = 7421;
constexpr int64_t kItemEtiquetas = 742111;
constexpr double kBrutoEtiquetas = 25.0;
constexpr const char* kEtiquetaPeca = "0000062017421000100100122026121000100000";
constexpr const char* kCaixaDigitada = "74210002";

// The pieces' labels before the scale's weighing: pieces 2, the first label over the reader
// opens "Etiquetas Lidas" above the station, the second typed into it ("Etiqueta Manual").
void le_etiquetas(korva::ui::Application& app, korva::ui::TestDriver& drv,
                  TF_ExpedicaoNovoDetalhe& e, korva::tools::LeitorPty& leitor,
                  const std::string& mostrada) {
    drv.type_into(*e.NumEdit4, "2");
    drv.press(e, korva::ui::keys::tab);
    app.loop().run_until([&] { return e.Fila.ociosa(); }, 10s);
    leitor.envia(std::string(kEtiquetaPeca) + "\r\n");
    auto lista = [] { return korva::shipping::F_ExpedicaoNovoDetalheLeituraEtiqueta; };
    app.loop().run_until(
        [&] { return !mostrada.empty() || (lista() != nullptr && lista()->visible()); }, 10s);
    if (!mostrada.empty()) throw std::runtime_error("a etiqueta foi recusada: " + mostrada);
    if (lista() == nullptr || !lista()->visible())
        throw std::runtime_error("\"Etiquetas Lidas\" não abriu");
    auto& d = *lista();
    std::printf("etiquetas lidas: %s lida pelo leitor, %s restante\n",
                d.lblLidas->caption().c_str(), d.lblRestantes->caption().c_str());
    drv.click(*d.cbCodBarManual);
    drv.type_into(*d.edtCodBarManual, kCaixaDigitada);
    drv.press(d, korva::ui::keys::enter);
    app.loop().run_until([&] { return !d.visible() || !mostrada.empty(); }, 10s);
    if (d.visible()) throw std::runtime_error("\"Etiquetas Lidas\" não fechou cheia");
    std::printf("etiquetas lidas: %s digitada, a lista cheia fecha\n", kCaixaDigitada);
}

// The plate gate's load: its order requires the truck's weighing check. A plate no truck was
// weighed with is refused; the plate of the truck weighed at entry lets the load through.
constexpr int64_t kCargaPlaca = 7431;
constexpr const char* kPlacaSemPesagem = "mno 3p45";
constexpr const char* kPlacaPesada = "jkl 0m12";
constexpr const char* kCaixaPlaca = "74310001";
constexpr const char* kEtiquetaPlaca = "743100011020002040";

}  // namespace

int main(int argc, char** argv) {
    std::string conninfo = std::getenv("KORVA_DB") ? std::getenv("KORVA_DB") : "";
    std::string senha, captura, simulador = KORVA_SCALE_SIM_PATH;
    auto recusa = [](const std::string& motivo) {
        std::fprintf(stderr, "korva-demo-estacao: %s (korva-demo-estacao --help)\n",
                     motivo.c_str());
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a != "--db" && a != "--senha" && a != "--captura" && a != "--simulador")
            return recusa("opção desconhecida: " + a);
        if (i + 1 >= argc) return recusa(a + " pede um valor");
        (a == "--db"          ? conninfo
         : a == "--senha"     ? senha
         : a == "--simulador" ? simulador
                              : captura) = argv[++i];
    }
    if (conninfo.empty()) return recusa("falta a conexão com o banco: --db CONEXAO ou KORVA_DB");
    // Windows when asked for or when there is a display; a capture draws them off screen when
    // there is none. Otherwise the script runs the screens headless.
    const std::string pedida = definida("KORVA_UI") ? std::getenv("KORVA_UI") : "";
    if (!pedida.empty() && pedida != "janela" && pedida != "texto")
        return recusa("KORVA_UI=" + pedida + " não é conhecido: janela mostra as telas em janelas");
    const bool tela = definida("DISPLAY") || definida("WAYLAND_DISPLAY");
    const bool janelas = !captura.empty() || pedida == "janela" || (pedida.empty() && tela);
    if (!captura.empty() && pedida == "texto")
        return recusa("--captura grava as janelas: com KORVA_UI=texto não há nenhuma");
    if (const std::string motivo =
            captura.empty() ? "" : korva::host::capture_folder_refusal(captura);
        !motivo.empty())
        return recusa(motivo);
    if (janelas && !tela && !definida("QT_QPA_PLATFORM")) {
        if (captura.empty())
            return recusa(
                "KORVA_UI=janela pede uma tela: DISPLAY, WAYLAND_DISPLAY ou QT_QPA_PLATFORM");
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }

    PGconn* conn = nullptr;
    int rc = 0;
    try {
        auto settings = korva::host::split_conninfo(conninfo);
        if (senha.empty()) senha = settings.password;
        conn = PQconnectdb(conninfo.c_str());
        if (PQstatus(conn) != CONNECTION_OK)
            throw std::runtime_error(std::string("não foi possível conectar: ") +
                                     PQerrorMessage(conn));
        if (settings.user.empty()) settings.user = PQuser(conn);
        korva::host::check_erp_database(conn);

        korva::tools::LeitorPty leitor;
        korva::host::exec(conn,
                          "UPDATE korva_pcp.parametro_balanca SET porta_leitor = $1 WHERE "
                          "estacao = 'DOCA01'",
                          {leitor.caminho()});
        // The dock's network scale, its default one, is a simulator on a free port.
        const auto aponta_balanca = [&](const korva::tools::BalancaSimulada& simulada) {
            korva::host::exec(conn,
                              "UPDATE korva_pcp.parametro_balanca_item SET ip = '127.0.0.1', "
                              "ip_porta = $1 WHERE comunicacao = 'I' AND id_parametro_balanca "
                              "IN (SELECT id_parametro_balanca FROM korva_pcp.parametro_balanca "
                              "WHERE estacao = 'DOCA01')",
                              {std::to_string(simulada.porta())});
        };
        korva::tools::BalancaSimulada balanca(simulador, kBruto);
        aponta_balanca(balanca);
        // The manual form takes the box by its number, as a dock types a label that does not read.
        korva::host::exec(conn, "UPDATE korva.config_korva SET numero_caixa_expedicao_manual = 1");
        setenv("ClientName", "DOCA01", 1);
        // The script drives the screens either way: in windows through their own widgets.
        if (janelas)
            setenv("KORVA_UI", "janela", 1);
        else
            unsetenv("KORVA_UI");
        if (captura.empty())
            unsetenv("KORVA_CAPTURA");
        else
            setenv("KORVA_CAPTURA", captura.c_str(), 1);

        // The host's handshake: its role and company, the parameters, DBSync.
        korva::host::exec(conn, "SET ROLE korva_user");
        korva::host::exec(conn, "SELECT korva.set_nls_parameters()");
        korva::host::exec(conn, "SELECT korva.pkg_korva_set_empresa(1)");
        korva::frame::IniciaBiblioteca();
        korva::host::exec(conn, "BEGIN");
        korva::host::leave_parameters(conn, {{"SERVER NAME", settings.server},
                                             {"USER NAME", settings.user},
                                             {"PASSWORD", settings.password},
                                             {"LANGUAGE", "1"},
                                             {"DEFAULT COMPANY", "1"}});
        korva::frame::DBSync(conn);
        korva::host::exec(conn, "COMMIT");
        korva::module::RegistraSubsistemas();

        korva::ui::Application& app = *korva::frame::Application;
        korva::ui::qt::script_windows(app);
        korva::ui::TestDriver& drv = korva::ui::test_driver(app);
        std::vector<std::string> falhas;
        drv.on_failure = [&](const std::string& t) { falhas.push_back(t); };
        korva::db::Session& session = korva::frame::DataModule_Library->Session;

        korva::shipping::Ex_F_ExpedicaoNovo(app, session, false);
        auto& lista = *korva::shipping::F_ExpedicaoNovo;
        if (!lista.Q_Romaneio.locate("SEQUENCIAL_ROMANEIO", korva::core::Value(kCarga)))
            throw std::runtime_error("o romaneio " + std::to_string(kCarga) + " não está na lista");
        std::printf("lista: romaneio %lld escolhido, \"&Detalhes\"\n",
                    static_cast<long long>(kCarga));

        // The gates' answers: the dispatch password; the tax registry's check, which no
        // document manager answers here, closed; the load released without it by its
        // supervisor's password.
        size_t vistos = 0;
        auto mostra_dialogos = [&] {
            for (; vistos < drv.dialogs().size(); ++vistos)
                std::printf("%s\n", descreve(drv.dialogs()[vistos].request).c_str());
        };
        auto digita_senha = [&](const char* para) {
            drv.expect_modal("TF_ExpedicaoLogin", [&, para](korva::ui::Form& f) {
                auto& d = static_cast<korva::shipping::TF_ExpedicaoLogin&>(f);
                mostra_dialogos();
                std::printf("%s: usuário %s, senha digitada\n", para, d.Usuario->text().c_str());
                drv.type(f, senha);
                drv.click(*d.B_OK);
            });
        };
        digita_senha("senha da expedição");
        drv.expect_modal("TF_ExpedicaoNovoConsultaClienteSefaz", [&](korva::ui::Form& f) {
            auto& d = static_cast<korva::shipping::TF_ExpedicaoNovoConsultaClienteSefaz&>(f);
            std::printf("consulta dos clientes:\n%s", d.redtResultado->text().c_str());
            drv.click(*d.B_Sair);
        });
        drv.expect_dialog(korva::ui::ModalResult::Yes, "Deseja Liberar o Romaneio");
        digita_senha("liberação sem consulta");
        bool aberta = false;
        drv.expect_modal("TF_ExpedicaoNovoDetalhe", [&](korva::ui::Form& f) {
            auto& e = static_cast<TF_ExpedicaoNovoDetalhe&>(f);
            aberta = true;
            mostra_dialogos();
            std::printf("estação aberta: %s, leitor %s\n", e.caption().c_str(),
                        e.ComPortLeitor.connected() ? "conectado" : "desconectado");
            std::fflush(stdout);
            try {
                le_caixas(app, drv, e, leitor, janelas && tela && captura.empty() ? 1500ms : 0ms);
                if (!captura.empty())
                    korva::ui::qt::capture_form(app, e, captura + "/" + e.name() + "-fim.png");
                digita_caixa(app, drv, e);
                imprime_totais(e);
            } catch (const std::exception& x) {
                falhas.push_back(x.what());
            }
            drv.click(*e.B_Sair);
        });
        drv.click(*lista.b_contar);
        if (!aberta) falhas.push_back("a estação não abriu");

        // A load opened from the list for `passo`, its station run by `na_estacao`; the gates
        // after the password answered by `portoes`.
        auto abre_carga = [&](int64_t carga, const char* passo,
                              const std::function<void(TF_ExpedicaoNovoDetalhe&)>& na_estacao,
                              const std::function<void()>& portoes = {}) {
            if (!lista.Q_Romaneio.locate("SEQUENCIAL_ROMANEIO", korva::core::Value(carga)))
                throw std::runtime_error("o romaneio " + std::to_string(carga) +
                                         " não está na lista");
            std::printf("lista: %s, romaneio %lld escolhido, \"&Detalhes\"\n", passo,
                        static_cast<long long>(carga));
            digita_senha("senha da expedição");
            if (portoes) portoes();
            // The tax registry is asked only about loads whose orders still need it.
            if (lista.Q_Romaneio.field_by_name("CONSULTA_SEFAZ").as_float() > 0) {
                drv.expect_modal("TF_ExpedicaoNovoConsultaClienteSefaz", [&](korva::ui::Form& f) {
                    drv.click(
                        *static_cast<korva::shipping::TF_ExpedicaoNovoConsultaClienteSefaz&>(f)
                             .B_Sair);
                });
                drv.expect_dialog(korva::ui::ModalResult::Yes, "Deseja Liberar o Romaneio");
                digita_senha("liberação sem consulta");
            }
            drv.expect_modal("TF_ExpedicaoNovoDetalhe", [&](korva::ui::Form& f) {
                auto& e = static_cast<TF_ExpedicaoNovoDetalhe&>(f);
                mostra_dialogos();
                try {
                    na_estacao(e);
                } catch (const std::exception& x) {
                    falhas.push_back(x.what());
                }
                drv.click(*e.B_Sair);
            });
            drv.click(*lista.b_contar);
        };
        // What an item shipped, one line per box.
        auto expedidas = [&](int64_t item) {
            return korva::host::scalar(
                conn,
                "SELECT string_agg('caixa ' || numero_caixa || ' expedida no item ' || "
                "sequencial_item_pedido || ', peso líquido ' || replace(to_char(peso, "
                "'FM9990.000'), '.', ',') || ' kg', E'\\n' ORDER BY numero_caixa) FROM "
                "korva_ven.item_pedido_lote WHERE sequencial_item_pedido = " +
                    std::to_string(item));
        };

        // The weighing: the list on weighed shipping, the load ready for the scale chosen.
        if (falhas.empty()) {
            app.dispatch([&] { lista.rdgEspecieEmbarque->set_item_index(1); },
                         lista.rdgEspecieEmbarque);
            bool pesou = false;
            abre_carga(kCargaPesada, "pesagem", [&](TF_ExpedicaoNovoDetalhe& e) {
                pesou = pesa_caixa(app, drv, e);
                if (!captura.empty())
                    korva::ui::qt::capture_form(app, e, captura + "/" + e.name() + "-pesagem.png");
            });
            const std::string expedida = expedidas(kItemPesado);
            if (pesou && !expedida.empty())
                std::printf("pesagem: %s\n", expedida.c_str());
            else if (falhas.empty())
                falhas.push_back("a caixa pesada não foi expedida");
        }

        // Several labels: the company reads traceability labels and confirms the tendal weight
        // of its carcass cuts, so the reader stays open while the ribs' labels are read for
        // their weighing; the scale shows the two pieces.
        if (falhas.empty()) {
            korva::host::exec(conn,
                              "UPDATE korva_ven.parametros SET utiliza_etiqueta_rast = 1, "
                              "confirma_peso_expedicao_tendal = 1 WHERE codigo_empresa = 1");
            korva::tools::BalancaSimulada pecas(simulador, kBrutoEtiquetas);
            aponta_balanca(pecas);
            bool pesou = false;
            abre_carga(kCargaEtiquetas, "pesagem", [&](TF_ExpedicaoNovoDetalhe& e) {
                pesou = pesa_caixa(app, drv, e, [&](const std::string& mostrada) {
                    le_etiquetas(app, drv, e, leitor, mostrada);
                });
            });
            const std::string expedida = expedidas(kItemEtiquetas);
            if (pesou && !expedida.empty())
                std::printf("etiquetas: %s\n", expedida.c_str());
            else if (falhas.empty())
                falhas.push_back("as peças das etiquetas lidas não foram expedidas");
        }
        // The plate gate: the company asks for the truck's plate before dispatching a load whose
        // orders require the weighing check; the list reads its company's parameters again when
        // refreshed ("Pendente" unticked and ticked again). The box ships by the reader.
        if (falhas.empty()) {
            korva::host::exec(conn,
                              "UPDATE korva_ven.parametros SET solicita_placa_expedicao = 1, "
                              "utiliza_etiqueta_rast = 0, confirma_peso_expedicao_tendal = 0 "
                              "WHERE codigo_empresa = 1");
            aponta_balanca(balanca);
            drv.click(*lista.cbPendente);
            drv.click(*lista.cbPendente);
            auto digita_placa = [&](const char* placa) {
                drv.expect_modal("TF_ExpedicaoPlaca", [&, placa](korva::ui::Form& f) {
                    auto& d = static_cast<korva::shipping::TF_ExpedicaoPlaca&>(f);
                    drv.type_into(*d.MaskEdit1, placa);
                    std::printf("placa do caminhão: %s digitada\n", d.MaskEdit1->text().c_str());
                    drv.press(f, korva::ui::keys::enter);
                });
            };
            if (!lista.Q_Romaneio.locate("SEQUENCIAL_ROMANEIO", korva::core::Value(kCargaPlaca)))
                throw std::runtime_error("o romaneio " + std::to_string(kCargaPlaca) +
                                         " não está na lista");
            std::printf("lista: placa, romaneio %lld escolhido, \"&Detalhes\"\n",
                        static_cast<long long>(kCargaPlaca));
            digita_senha("senha da expedição");
            digita_placa(kPlacaSemPesagem);
            drv.expect_dialog(korva::ui::ModalResult::Ok, "pesar o Caminhão");
            drv.click(*lista.b_contar);
            mostra_dialogos();
            bool aberta_placa = false;
            abre_carga(
                kCargaPlaca, "placa",
                [&](TF_ExpedicaoNovoDetalhe& e) {
                    aberta_placa = true;
                    le_caixa(app, drv, e, leitor, kCaixaPlaca, kEtiquetaPlaca);
                },
                [&] { digita_placa(kPlacaPesada); });
            const std::string pesagem = korva::host::scalar(
                conn, "SELECT id_pesagem FROM korva_ven.romaneio WHERE sequencial_romaneio = " +
                          std::to_string(kCargaPlaca));
            if (aberta_placa && !pesagem.empty())
                std::printf("placa: romaneio %lld na pesagem %s do caminhão\n",
                            static_cast<long long>(kCargaPlaca), pesagem.c_str());
            else if (falhas.empty())
                falhas.push_back("o romaneio da placa não passou pela pesagem do caminhão");
        }
        drv.verify();
        mostra_dialogos();
        for (const auto& t : falhas)
            std::fprintf(stderr, "korva-demo-estacao: %s\n", t.c_str());
        if (!falhas.empty()) rc = 1;
        korva::frame::LibExit();
        korva::frame::TerminaBiblioteca();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korva-demo-estacao: %s\n", e.what());
        rc = 1;
    }
    if (conn) PQfinish(conn);
    return rc;
}
