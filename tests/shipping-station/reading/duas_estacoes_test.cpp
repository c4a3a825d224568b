// Two stations on one database, each its own process with the module loaded as the host loads
// it: this program run again on the test's database (the DISABLED_ peer test below) is a
// station driven line by line through a pipe. One box has one owner: the station that loses a
// box is told who shipped it, and the item's totals always equal its rows.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/headless.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_som.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/support/temp_dir.h"

namespace korva::shipping {
namespace {

using namespace std::chrono_literals;

// A load of company 1 with two closed orders, 9101 and 9102, each with one item of product
// 1010 for 100 boxes; 40 boxes of it in stock.
constexpr const char* kCarga = R"(
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio)
    VALUES (7001, 1, 'A');
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado,
                                  ordem_carregamento)
    VALUES (9101, 7001, '47001', 100, 1, 'A', 0, 1, 1),
           (9102, 7001, '47002', 101, 1, 'A', 0, 1, 2);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, expedido)
    VALUES (91011, 9101, 9001, 100, 0), (91021, 9102, 9001, 100, 0);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, expedido,
                                        cancelado)
    SELECT 500 + g, to_char(10000000 + g, 'FM00000000'), 1, 9001, 1, 1, 20, 0.5,
           current_date - 3, 0, 0
      FROM generate_series(1, 40) g;)";

std::string caixa(int n) {
    char s[16];
    std::snprintf(s, sizeof s, "%08d", 10000000 + n);
    return s;
}

std::string etiqueta(int n) {
    return testing::etiqueta_caixa(caixa(n));
}

bool par() {
    const char* p = std::getenv("KORVA_TEST_PEER_DB");
    return p && *p;
}

// What a station answered for one label.
struct Leitura {
    bool gravou = false, erro = false;
    int contador = 0;
    std::string som, mensagem;
};

Leitura le_resposta(const std::string& linha) {
    // "fim <gravou> <erro> <contador> <som> |<mensagem>"
    Leitura l;
    std::istringstream in(linha.substr(4));
    int g = 0, v = 0;
    in >> g >> v >> l.contador >> l.som;
    l.gravou = g != 0;
    l.erro = v != 0;
    const auto barra = linha.find('|');
    if (barra != std::string::npos) l.mensagem = linha.substr(barra + 1);
    return l;
}

class DuasEstacoesTest : public testing::EstacaoTest {
protected:
    DuasEstacoesTest() : EstacaoTest("korva_tpl_demo") {
        if (!par()) db.exec(kCarga);
    }
    int linhas(const std::string& where) {
        return std::stoi(
            db.scalar("SELECT count(*) FROM korva_ven.item_pedido_lote WHERE " + where));
    }
};

// The other station: this program again, on this test's database.
class Estacao {
public:
    Estacao(const std::string& banco, const std::string& terminal, double pedido) {
        int entrada[2], saida[2];
        if (pipe(entrada) != 0 || pipe(saida) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(entrada[0], 0);
            dup2(saida[1], 1);
            close(entrada[1]);
            close(saida[0]);
            setenv("KORVA_TEST_PEER_DB", banco.c_str(), 1);
            execl("/proc/self/exe", "estacao-par", "--gtest_also_run_disabled_tests",
                  "--gtest_filter=DuasEstacoesTest.DISABLED_EstacaoPar", nullptr);
            _exit(127);
        }
        close(entrada[0]);
        close(saida[1]);
        para_ = entrada[1];
        de_ = saida[0];
        envia("carga 7001 " + std::to_string(static_cast<int>(pedido)) + " " + terminal);
        espera("pronta");
    }
    ~Estacao() {
        envia("sai");
        close(para_);
        int status = 0;
        for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
            usleep(50 * 1000);
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        close(de_);
    }
    void envia(const std::string& linha) {
        const std::string s = linha + "\n";
        if (write(para_, s.data(), s.size()) != static_cast<ssize_t>(s.size()))
            ADD_FAILURE() << "the peer station is gone";
    }
    // The next answer line that starts with `prefixo`; fails after a generous timeout.
    std::string espera(const std::string& prefixo) {
        const auto fim = std::chrono::steady_clock::now() + 60s;
        for (;;) {
            const auto nl = lido_.find('\n');
            if (nl != std::string::npos) {
                std::string linha = lido_.substr(0, nl);
                lido_.erase(0, nl + 1);
                if (linha.rfind("par: ", 0) == 0 && linha.compare(5, prefixo.size(), prefixo) == 0)
                    return linha.substr(5);
                continue;
            }
            const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(
                fim - std::chrono::steady_clock::now());
            pollfd p{de_, POLLIN, 0};
            if (resta.count() <= 0 || poll(&p, 1, static_cast<int>(resta.count())) <= 0) {
                ADD_FAILURE() << "no '" << prefixo << "' from the peer station";
                return "";
            }
            char buf[4096];
            const ssize_t n = read(de_, buf, sizeof buf);
            if (n <= 0) {
                ADD_FAILURE() << "the peer station ended; it said: " << lido_;
                return "";
            }
            lido_.append(buf, static_cast<size_t>(n));
        }
    }
    Leitura le(int n) {
        envia("le " + etiqueta(n));
        return le_resposta(espera("fim"));
    }
    Leitura digita(const std::string& codigo) {
        envia("manual " + codigo);
        return le_resposta(espera("fim"));
    }

private:
    pid_t pid_ = -1;
    int para_ = -1, de_ = -1;
    std::string lido_;
};

// Station A checks a box (`comando`) and waits before its write while the other station reads
// it (`outra`) and ships it; then A goes on and is refused with vErro, without a counter step.
// A's answer.
Leitura ConfereEPerde(Estacao& a, const std::string& comando,
                      const std::function<Leitura()>& outra) {
    a.envia("pausa");
    a.envia(comando);
    EXPECT_NE(a.espera("conferida"), "") << "A passed its checks";
    const Leitura lb = outra();
    EXPECT_TRUE(lb.gravou) << lb.mensagem;
    EXPECT_EQ(lb.som, "ok.wav");
    a.envia("segue");
    const Leitura la = le_resposta(a.espera("fim"));
    EXPECT_FALSE(la.gravou);
    EXPECT_TRUE(la.erro);
    EXPECT_EQ(la.contador, 0) << "no counter step";
    EXPECT_EQ(la.som, "Erro.wav");
    return la;
}

// The peer: a station on the test's database, answering commands on standard input:
// "carga R P TERMINAL", "pausa" (the next box waits, once checked, for "segue"),
// "le LABEL..." (at the reader), "manual LABEL..." (typed whole), "sai".
TEST_F(DuasEstacoesTest, DISABLED_EstacaoPar) {
    if (!par()) GTEST_SKIP() << "run by the two-station tests";
    test::TempDir pasta;
    std::filesystem::create_directories(pasta.path() / "work");
    pasta.write("work/ok.wav", "RIFF");
    pasta.write("work/Erro.wav", "RIFF");
    CaminhosModulo().set_drive('C', pasta.path().string());
    auto diz = [](const std::string& s) { std::cout << "par: " << s << std::endl; };
    bool pausa = false;
    std::string linha;
    while (std::getline(std::cin, linha)) {
        std::istringstream in(linha);
        std::string comando;
        in >> comando;
        if (comando == "sai") break;
        if (comando == "carga") {
            double romaneio = 0, pedido = 0;
            std::string terminal;
            in >> romaneio >> pedido >> terminal;
            cria().estado.ConfiguracaoAbertura().nomeTerminal = terminal;
            abre_carga(romaneio, pedido);
            estacao->PlayerOK.Enabled = true;
            diz("pronta");
        } else if (comando == "pausa") {
            pausa = true;
        } else if (comando == "le" || comando == "manual") {
            std::string codigo;
            while (in >> codigo) {
                estacao->Gravacao.AntesDaTrava = [&] {
                    if (!pausa) return;
                    pausa = false;
                    diz("conferida");
                    std::string segue;
                    std::getline(std::cin, segue);
                };
                mostrada.clear();
                som.played.clear();
                estacao->estado.vErro = false;
                if (drv.pending() == 0) espera_mensagem_contendo("");
                // "manual": the label typed into the manual form's barcode, which keeps it
                // whole.
                if (comando == "le")
                    le(codigo);
                else
                    estacao->CodigoBarras.ExecutaLeituraManual(codigo);
                const std::string tocou =
                    som.played.empty()
                        ? "nada"
                        : std::filesystem::path(som.played.back()).filename().string();
                for (char& ch : mostrada)
                    if (ch == '\n' || ch == '\r') ch = ' ';
                diz("fim " + std::to_string(estacao->estado.gravou ? 1 : 0) + " " +
                    std::to_string(estacao->estado.vErro ? 1 : 0) + " " +
                    std::to_string(estacao->estado.contador_caixas) + " " + tocou + " |" +
                    mostrada);
            }
        }
    }
    // A message box still expected was never needed.
    drv.drop_pending();
}

TEST_F(DuasEstacoesTest, TheStationThatCheckedFirstButWritesSecondIsToldWhoShippedTheBox) {
    Estacao a(db.name(), "DOCA_A", 9101);
    Estacao b(db.name(), "DOCA_B", 9102);
    const Leitura la = ConfereEPerde(a, "le " + etiqueta(1), [&] { return b.le(1); });
    EXPECT_NE(la.mensagem.find("Este produto já foi expedido no Pedido: 9102, Romaneio: 7001 em: "),
              std::string::npos)
        << la.mensagem;
    EXPECT_NE(la.mensagem.find(" pela estação DOCA_B!"), std::string::npos) << la.mensagem;
    EXPECT_EQ(linhas("numero_caixa = '" + caixa(1) + "'"), 1);
    EXPECT_EQ(db.scalar("SELECT sequencial_item_pedido FROM korva_ven.item_pedido_lote "
                        "WHERE numero_caixa = '" +
                        caixa(1) + "'"),
              "91021");
}

TEST_F(DuasEstacoesTest, AnEanBoxCheckedByBothStationsForOneOrderIsWrittenOnce) {
    // Box 10000099 has no stock entry: its label, typed whole into the manual form, names
    // product 9001 by its EAN, a product the dock may ship without one.
    db.exec("UPDATE korva_ven.produto SET permite_tendal = 1 WHERE sequencial_produto = 9001");
    const std::string ean = "789101000" + caixa(99) + "001002000260115" + "010" + "00000";
    Estacao a(db.name(), "DOCA_A", 9101);
    Estacao b(db.name(), "DOCA_B", 9101);
    const Leitura la = ConfereEPerde(a, "manual " + ean, [&] { return b.digita(ean); });
    EXPECT_EQ(la.mensagem, "Este produto já foi expedido no Pedido: 9101 !");
    EXPECT_EQ(linhas("numero_caixa = '" + caixa(99) + "'"), 1);
    EXPECT_EQ(db.scalar("SELECT quantidade_expedido FROM korva_ven.item_pedido WHERE "
                        "sequencial_item_pedido = 91011"),
              "1");
    // The next ordinary box ships at A.
    const Leitura proxima = a.le(2);
    EXPECT_TRUE(proxima.gravou) << proxima.mensagem;
    EXPECT_EQ(proxima.som, "ok.wav");
}

TEST_F(DuasEstacoesTest, TwentyBoxesReadAtOnceByBothStationsShipOnceEachAndTheOtherIsRefused) {
    Estacao a(db.name(), "DOCA_A", 9101);
    Estacao b(db.name(), "DOCA_B", 9102);
    std::string lote;
    for (int n = 1; n <= 20; ++n)
        lote += " " + etiqueta(n);
    a.envia("le" + lote);
    b.envia("le" + lote);
    std::vector<Leitura> la, lb;
    for (int n = 1; n <= 20; ++n)
        la.push_back(le_resposta(a.espera("fim")));
    for (int n = 1; n <= 20; ++n)
        lb.push_back(le_resposta(b.espera("fim")));
    int gravadas = 0;
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE(n);
        const Leitura& x = la[n - 1];
        const Leitura& y = lb[n - 1];
        EXPECT_EQ(linhas("numero_caixa = '" + caixa(n) + "'"), 1);
        ASSERT_NE(x.gravou, y.gravou) << "exactly one station ships the box";
        const Leitura& perdeu = x.gravou ? y : x;
        const std::string dono = x.gravou ? "DOCA_A" : "DOCA_B";
        EXPECT_EQ(perdeu.som, "Erro.wav");
        // Checked before the other's commit: the writer finds the other's record and names
        // its station; after it, the stock checks find the box shipped.
        EXPECT_TRUE(perdeu.erro);
        EXPECT_EQ(perdeu.mensagem.rfind("Este produto já foi expedido no Pedido: ", 0), 0u)
            << perdeu.mensagem;
        if (perdeu.mensagem.find(" pela estação ") != std::string::npos) {
            EXPECT_NE(perdeu.mensagem.find(" pela estação " + dono + "!"), std::string::npos)
                << perdeu.mensagem;
        }
        EXPECT_EQ((x.gravou ? x : y).som, "ok.wav");
        ++gravadas;
    }
    EXPECT_EQ(la.back().contador + lb.back().contador, 20) << "one counter step per box";
    EXPECT_EQ(gravadas, 20);
}

TEST_F(DuasEstacoesTest, DifferentBoxesIntoOneItemAtOnceKeepItsTotalsEqualToItsRows) {
    Estacao a(db.name(), "DOCA_A", 9101);
    Estacao b(db.name(), "DOCA_B", 9101);
    std::string de_a, de_b;
    for (int n = 1; n <= 20; ++n)
        (n % 2 ? de_a : de_b) += " " + etiqueta(n);
    a.envia("le" + de_a);
    b.envia("le" + de_b);
    for (int n = 0; n < 10; ++n) {
        EXPECT_TRUE(le_resposta(a.espera("fim")).gravou);
        EXPECT_TRUE(le_resposta(b.espera("fim")).gravou);
    }
    EXPECT_EQ(linhas("sequencial_item_pedido = 91011"), 20);
    EXPECT_EQ(db.scalar("SELECT (quantidade_expedido = 20 AND quantidade_peso = "
                        "(SELECT sum(peso) FROM korva_ven.item_pedido_lote l "
                        "WHERE l.sequencial_item_pedido = i.sequencial_item_pedido))::text "
                        "FROM korva_ven.item_pedido i WHERE sequencial_item_pedido = 91011"),
              "true");
}

}  // namespace
}  // namespace korva::shipping
