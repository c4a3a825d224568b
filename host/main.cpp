// korva-host: the host program. Connects to an ERP database, leaves its connection parameters
// for the module in KORVA.KORVA_SESSION, loads the module, hands it the connection (DBSync)
// and opens the shipping screen (Ex_F_ExpedicaoNovo), modally unless --nao-modal, then lets
// the module go (LibExit) before unloading it.
//
//   korva-host --db CONNINFO [--module PATH] [--language N] [--empresa N] [--nao-modal]
//              [--late-calls] [--captura DIR]
//
// KORVA_UI=janela shows the screens in windows, KORVA_UI=texto prints them (a modal screen
// closes once printed and every message takes its default button); without it the screens
// are windows when there is a display (DISPLAY or WAYLAND_DISPLAY), else text. Any other value
// is refused.
// --captura DIR: every form shown in a window is also written to DIR as a PNG (the module's
// windowed backend reads KORVA_CAPTURA).
// --late-calls: after LibExit, calls DBSync and LibExit once more (as a careless host would),
// with parameter rows left for the module, and reports whether the module touched them.
//
// CONNINFO (or KORVA_DB) is a libpq connection string with user and password; the module is
// KORVA_MODULE or ../lib/libkorva.so beside the program. The parameter list holds the password:
// it is never printed.
#include <dlfcn.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host_session.h"

namespace {

using korva::host::Parameter;

struct Options {
    std::string conninfo;
    std::string module;
    std::string language = "1";
    std::string empresa = "1";
    std::string captura;
    bool late_calls = false;
    bool modal = true;
};

const char* env(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

bool display_present() {
    return env("DISPLAY") || env("WAYLAND_DISPLAY");
}

std::string program_folder() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "./";
    std::string path(buf, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/') + 1);
}

const char* kUsage =
    "uso: korva-host --db CONEXAO [--module ARQUIVO] [--language N] [--empresa N] [--nao-modal]\n"
    "                [--late-calls] [--captura PASTA]\n"
    "Conecta ao banco do ERP, carrega o módulo e abre a tela de expedição, numa janela ou\n"
    "impressa como texto.\n"
    "  --db CONEXAO     conexão libpq com usuário e senha (padrão: $KORVA_DB), por exemplo\n"
    "                   \"host=/caminho/sock dbname=korva_demo user=korva password=korva\"\n"
    "  --module ARQUIVO o módulo (padrão: $KORVA_MODULE, senão ../lib/libkorva.so junto do host)\n"
    "  --language N     idioma das telas: 1 português, 2 espanhol, 3 inglês (padrão 1, ou\n"
    "                   $KORVA_LANGUAGE)\n"
    "  --empresa N      código da empresa (padrão 1)\n"
    "  --nao-modal      abre a tela sem esperar que ela feche\n"
    "  --captura PASTA  grava em PASTA um PNG de cada tela mostrada numa janela\n"
    "  --late-calls     depois de LibExit chama DBSync e LibExit de novo e diz se o módulo agiu\n"
    "  -h, --help       mostra este texto\n"
    "KORVA_UI: janela mostra as telas em janelas (o padrão quando há DISPLAY ou WAYLAND_DISPLAY);\n"
    "          texto imprime as telas e as mensagens (o padrão sem tela).\n"
    "ClientName: o nome da estação (a doca) com que a expedição lê os seus parâmetros; sem ele,\n"
    "          o nome do computador. A estação da demonstração é DOCA01 (scripts/demo a usa).\n";

// A command line the host refuses: one line with the reason, exit 2.
int refuse(const std::string& reason) {
    std::fprintf(stderr, "korva-host: %s (korva-host --help)\n", reason.c_str());
    return 2;
}

bool all_digits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // A printer, socket or pipe whose reader has gone fails the write that meets it, with its
    // message; as in a daemon, it never ends the program.
    std::signal(SIGPIPE, SIG_IGN);
    Options opt;
    if (const char* v = env("KORVA_DB")) opt.conninfo = v;
    if (const char* v = env("KORVA_MODULE")) opt.module = v;
    if (const char* v = env("KORVA_LANGUAGE")) opt.language = v;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--db")
            ok = value(opt.conninfo);
        else if (a == "--module")
            ok = value(opt.module);
        else if (a == "--language")
            ok = value(opt.language);
        else if (a == "--empresa")
            ok = value(opt.empresa);
        else if (a == "--captura")
            ok = value(opt.captura);
        else if (a == "--late-calls")
            opt.late_calls = true;
        else if (a == "--nao-modal")
            opt.modal = false;
        else
            return refuse("opção desconhecida: " + a);
        if (!ok) return refuse(a + " pede um valor");
    }
    if (opt.conninfo.empty())
        return refuse("falta a conexão com o banco: --db CONEXAO ou KORVA_DB");
    if (!all_digits(opt.empresa)) return refuse("empresa inválida: " + opt.empresa);
    if (opt.language != "1" && opt.language != "2" && opt.language != "3")
        return refuse("idioma desconhecido: " + opt.language +
                      " (1 português, 2 espanhol, 3 inglês)");
    // Windows when asked for or when there is a display to show them on, else text.
    const char* asked = env("KORVA_UI");
    std::string ui = asked ? asked : display_present() ? "janela" : "texto";
    if (ui != "texto" && ui != "janela")
        return refuse("KORVA_UI=" + ui +
                      " não é conhecido: janela mostra as telas em janelas, texto as imprime");
    if (ui == "janela" && !display_present() && !env("QT_QPA_PLATFORM"))
        return refuse("KORVA_UI=janela pede uma tela: DISPLAY, WAYLAND_DISPLAY ou QT_QPA_PLATFORM");
    setenv("KORVA_UI", ui.c_str(), 1);
    if (!opt.captura.empty()) {
        if (ui != "janela")
            return refuse("--captura grava as janelas: com KORVA_UI=texto não há nenhuma");
        if (const std::string motivo = korva::host::capture_folder_refusal(opt.captura);
            !motivo.empty())
            return refuse(motivo);
        setenv("KORVA_CAPTURA", opt.captura.c_str(), 1);
    } else {
        unsetenv("KORVA_CAPTURA");
    }
    if (opt.module.empty()) opt.module = program_folder() + KORVA_MODULE_RELATIVE;

    korva::host::ConnectionSettings settings;
    try {
        settings = korva::host::split_conninfo(opt.conninfo);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korva-host: conexão inválida: %s\n", e.what());
        return 2;
    }

    PGconn* conn = PQconnectdb(opt.conninfo.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "korva-host: não foi possível conectar: %s", PQerrorMessage(conn));
        PQfinish(conn);
        return 1;
    }
    if (settings.user.empty()) settings.user = PQuser(conn);

    void* module = nullptr;
    int rc = 0;
    try {
        // The ERP's own session set-up: its role and its company.
        korva::host::check_erp_database(conn);
        korva::host::exec(conn, "SET ROLE korva_user");
        korva::host::check_company(conn, opt.empresa);
        korva::host::exec(conn, "SELECT korva.set_nls_parameters()");
        korva::host::exec(conn, "SELECT korva.pkg_korva_set_empresa($1)", {opt.empresa});

        // RTLD_NODELETE: the module's drawing libraries (cairo, fontconfig) keep caches for the
        // life of the process and are not safe to unmap; the module's shutdown code still runs,
        // at exit instead of at dlclose.
        module = dlopen(opt.module.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!module) throw std::runtime_error(std::string("módulo não carregado: ") + dlerror());
        using DBSyncFn = void (*)(void*, void*, void*);
        using LibExitFn = void (*)();
        using ExpedicaoFn = void (*)(void*, bool);
        auto dbsync = reinterpret_cast<DBSyncFn>(dlsym(module, "DBSync"));
        auto libexit = reinterpret_cast<LibExitFn>(dlsym(module, "LibExit"));
        auto expedicao = reinterpret_cast<ExpedicaoFn>(dlsym(module, "Ex_F_ExpedicaoNovo"));
        if (!dbsync || !libexit || !expedicao)
            throw std::runtime_error("o módulo não exporta DBSync, Ex_F_ExpedicaoNovo e LibExit");

        // The parameter rows live only inside this transaction: the module reads and deletes
        // them on this session, so no other session ever sees the password.
        korva::host::exec(conn, "BEGIN");
        std::vector<Parameter> params = {
            {"SERVER NAME", settings.server}, {"USER NAME", settings.user},
            {"PASSWORD", settings.password},  {"LANGUAGE", opt.language},
            {"DEFAULT COMPANY", opt.empresa},
        };
        korva::host::leave_parameters(conn, params);
        dbsync(nullptr, conn, nullptr);
        std::string left = korva::host::scalar(
            conn, "SELECT count(*) FROM korva.korva_session WHERE name LIKE '*BDE*%'");
        korva::host::exec(conn, "COMMIT");
        if (left != "0") throw std::runtime_error("o módulo não recebeu os parâmetros da sessão");
        std::printf("korva-host: módulo conectado ao banco %s como %s (%zu parâmetros entregues)\n",
                    PQdb(conn), settings.user.c_str(), params.size());
        std::fflush(stdout);

        expedicao(nullptr, opt.modal);
        std::fflush(stdout);
        std::printf("korva-host: tela de expedição %s\n", opt.modal ? "fechada" : "aberta");

        libexit();
        std::printf("korva-host: módulo encerrado\n");

        if (opt.late_calls) {
            korva::host::exec(conn, "BEGIN");
            korva::host::leave_parameters(conn, params);
            dbsync(nullptr, conn, nullptr);
            libexit();
            std::string kept = korva::host::scalar(
                conn, "SELECT count(*) FROM korva.korva_session WHERE name LIKE '*BDE*%'");
            korva::host::exec(conn, "ROLLBACK");
            if (kept != std::to_string(params.size()))
                throw std::runtime_error("o módulo agiu depois de LibExit");
            std::printf("korva-host: chamadas depois de LibExit ignoradas\n");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korva-host: %s\n", e.what());
        if (PQtransactionStatus(conn) != PQTRANS_IDLE) PQclear(PQexec(conn, "ROLLBACK"));
        rc = 1;
    }
    if (module) dlclose(module);
    PQfinish(conn);
    return rc;
}
