// The station's input queue fed by a real serial port on a pseudo-terminal, framed as the
// reader's packets are (CR LF).
#include "shipping/station/fila_entrada.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/io/packet_framer.h"
#include "platform/io/serial_port.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/form.h"
#include "platform/ui/headless.h"
#include "tests/platform-io/pty_pair.h"

namespace korva::shipping {
namespace {

using namespace std::chrono_literals;

// Bytes written to the pseudo-terminal pass from the port to the framer, and each whole packet
// enters the queue as a reader entry; tests may also call `entrega` directly.
class FilaEntradaTest : public ::testing::Test {
protected:
    FilaEntradaTest() : drv(ui::test_driver(app)) {
        // Time moves by hand here, so tests that wait on the queue advance the clock themselves.
        app.loop().use_manual_clock();
        drv.on_failure = [](const std::string& text) { ADD_FAILURE() << text; };
        nomes.set("COM7", pty.path());
        framer.on_packet = [this](const std::string& p) { fila.entrega(OrigemEntrada::Leitor, p); };
        porta.on_data = [this](const std::string& bytes) { framer.feed(bytes); };
        porta.set_port("COM7");
        // Opened last, once the handlers that take its bytes are in place.
        porta.open();
    }
    void TearDown() override { drv.verify(); }

    // Lets the loop deliver what the device sent until `pronto` holds.
    void espera(const std::function<bool()>& pronto) {
        // A failed ASSERT leaves only this helper, so the calling test carries on after a timeout.
        ASSERT_TRUE(app.loop().run_until(pronto, 5s)) << "nothing arrived";
    }
    // A read that shows a modal message; the test acts while it is open.
    void leitura_com_mensagem(const std::string& pacote, const std::function<void()>& aberta) {
        log.push_back("inicio " + pacote);
        // Registered before `show_modal`, which does not return until this handler has set a
        // result.
        drv.expect_modal("TF_Mensagem", [&](ui::Form& f) {
            aberta();
            f.set_modal_result(ui::ModalResult::Ok);
        });
        // Held until the function returns, so "fim" is logged before a waiting packet can run.
        FilaEntrada::Ocupacao mensagem(fila);
        auto form = ui::make_owned<ui::Form>(&app);
        form->set_name("TF_Mensagem");
        form->show_modal();
        log.push_back("fim " + pacote);
    }

    // `app` is declared first because the driver, the port and the queue are built from it;
    // `nomes` likewise precedes `porta`.
    ui::Application app;
    ui::TestDriver& drv;
    io::testing::PtyPair pty;
    io::SerialNames nomes;
    io::SerialPort porta{app.loop(), nomes};
    io::PacketFramer framer{io::PacketFormat{"", "\r\n"}};
    FilaEntrada fila{app, &app};
    std::vector<std::string> log;
};

TEST_F(FilaEntradaTest, PacketsArrivingDuringAReadsMessageRunAfterItInOrder) {
    fila.on_leitor = [&](const std::string& p) {
        if (p == "A") {
            leitura_com_mensagem(p, [&] {
                // C's terminator comes in a second write, so the framer must hold the partial
                // packet. The two pending are B and C; A, already being read, is not counted.
                pty.send("B\r\nC");
                pty.send("\r\n");
                espera([&] { return fila.pendentes() == 2; });
                EXPECT_EQ(log, std::vector<std::string>{"inicio A"}) << "nothing runs nested";
            });
        } else {
            log.push_back("le " + p);
        }
    };
    pty.send("A\r\n");
    espera([&] { return log.size() == 4; });
    EXPECT_EQ(log, (std::vector<std::string>{"inicio A", "fim A", "le B", "le C"}));
    EXPECT_EQ(fila.pendentes(), 0u);
}

TEST_F(FilaEntradaTest, AModalFormOfTheStationKeepsFramesWaitingAndClosingDropsThem) {
    bool modal = false;
    fila.ocupada_fora = [&] { return modal; };
    std::vector<std::string> lidos;
    fila.on_leitor = [&](const std::string& p) { lidos.push_back("leitor " + p); };
    fila.on_balanca = [&](const std::string& q) { lidos.push_back("balanca " + q); };

    modal = true;
    // Scale first, then reader: the expected order below shows that both sources share one line.
    fila.entrega(OrigemEntrada::Balanca, "P1");
    fila.entrega(OrigemEntrada::Leitor, "X");
    app.process_messages();
    EXPECT_TRUE(lidos.empty());
    modal = false;
    // Clearing the flag does not itself call the queue, so the clock is advanced before messages
    // are processed.
    app.loop().advance(100ms);
    app.process_messages();
    EXPECT_EQ(lidos, (std::vector<std::string>{"balanca P1", "leitor X"}));

    modal = true;
    fila.entrega(OrigemEntrada::Leitor, "Y");
    // Emptied while still busy, so Y has had no chance to run; the count stays at the two earlier
    // reads.
    fila.esvazia();
    modal = false;
    app.loop().advance(100ms);
    app.process_messages();
    EXPECT_EQ(lidos.size(), 2u) << "what waited when the station closed is gone";
}

TEST_F(FilaEntradaTest, AFailingReadDoesNotStopTheQueue) {
    std::vector<std::string> lidos;
    bool primeira = true;
    fila.on_leitor = [&](const std::string& p) {
        if (primeira) {
            primeira = false;
            // Unwinding from the throw releases this; "2", delivered while it is held, can run
            // only afterwards.
            FilaEntrada::Ocupacao lendo(fila);
            fila.entrega(OrigemEntrada::Leitor, "2");
            throw std::runtime_error("falhou");
        }
        lidos.push_back(p);
    };
    // The exception's text reaches the operator as a dialog. "1" throws before it is recorded,
    // leaving only "2" in `lidos`.
    drv.expect_dialog(ui::ModalResult::Ok, "falhou");
    fila.entrega(OrigemEntrada::Leitor, "1");
    app.process_messages();
    EXPECT_EQ(lidos, std::vector<std::string>{"2"});
}

}  // namespace
}  // namespace korva::shipping
