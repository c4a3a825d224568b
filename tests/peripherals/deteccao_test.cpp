/*
 * Runs the search for a scale's serial port against pseudo-terminals that stand behind COM names,
 * and checks which name is stored and which port stays open. The fixture maps the names and
 * inserts the station with its item; a test then puts devices behind some names, loads the
 * parameters and calls the search. Devices and database changes must come before that, because the
 * parameters are read once and the search runs inside the call. The outcome is read from the
 * item's row, from the shared port object and from the dialogs the test driver caught.
 */
#include <gtest/gtest.h>

#include <memory>

#include "peripherals/portas_periferico.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "tests/peers/scale_simulator.h"
#include "tests/support/sessao_teste.h"
#include "tests/support/temp_dir.h"

namespace korva::peripherals {
namespace {

// A dock station whose scale item asks for its port to be searched: configured on COM1, the
// reader on COM2; frames of STX, stability character, six digits and CR. Every COMn leads
// nowhere unless a test puts a pseudo-terminal behind it.
class DetectaPortaTest : public frame::teste::RotinasTest {
protected:
    DetectaPortaTest() : drv(ui::test_driver(app)) {
        drv.on_failure = [](const std::string& text) { ADD_FAILURE() << text; };
        for (int n = 1; n <= 20; ++n)
            nomes.set("COM" + std::to_string(n), temp / ("nada" + std::to_string(n)));
    }
    void SetUp() override {
        db.exec(
            "INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, "
            "estacao, porta, inicio_string, fim_string, tamanho_string, numero_decimais, "
            "posicoes_peso, posicoes_estab, caracter_estab, utiliza_estabilizacao_balanca, "
            "porta_leitor, tipo_leitor) VALUES "
            "(1, 1, 'DOCA01', 'COM1', 2, 13, 6, 2, 3, 2, 'E', 1, 'COM2', 'S')");
        // The item's own porta is NULL, so the loaded PortaComunicacao is the station's COM1; a
        // name stored here later takes its place. The buffer of 9 is one whole frame: 1 for STX, 1
        // for the stability character, 6 digits and 1 for CR.
        db.exec(
            "INSERT INTO korva_pcp.parametro_balanca_item (id_parametro_balanca_item, "
            "id_parametro_balanca, padrao, comunicacao, detectar_porta_serial, tamanho_buffer, "
            "porta) VALUES (7, 1, 1, 'S', 1, 9, NULL)");
    }
    void TearDown() override { drv.verify(); }

    // A device behind the name, playing the script over and over.
    peers::PtyScale& dispositivo(const std::string& nome, const peers::ScaleScript& script) {
        // Held by pointer, so a reference returned earlier stays valid when the vector grows.
        auto& d = dispositivos.emplace_back(std::make_unique<peers::PtyScale>());
        nomes.set(nome, d->path());
        peers::PlayOptions o;
        o.repeat = true;
        d->start(script, o);
        return *d;
    }
    static peers::ScaleScript balanca() {
        peers::ScaleScript s;
        s.settle(12.5, 2, 3);
        return s;
    }
    // Both frames have the full nine bytes, so their length cannot give them away: the first has
    // other characters among its digits, the second carries O instead of E and a minus sign. The
    // "\x02" stands in a literal of its own because a hex escape would otherwise swallow the
    // "E0A1" after it.
    static peers::ScaleScript lixo() {
        peers::ScaleScript s;
        s.noise(40)
            .raw(
                "\x02"
                "E0A1?50\r")
            .raw(
                "\x02"
                "O-00125\r");
        return s;
    }
    TParametrizacaoPeriferico parametros() {
        return CarregaParametrizacaoPeriferico(session, 1, "DOCA01", 0);
    }
    std::string porta_gravada() {
        return db.scalar(
            "SELECT porta FROM korva_pcp.parametro_balanca_item WHERE "
            "id_parametro_balanca_item = 7");
    }
    // Starts with the port on its configured name. A test that needs another current name calls
    // DetectaPortaBalanca directly.
    void detecta(const TParametrizacaoPeriferico& p) {
        porta.set_port(p.PortaComunicacao);
        DetectaPortaBalanca(session, app, p, porta);
    }

    korva::test::TempDir temp;
    ui::Application app;
    ui::TestDriver& drv;
    io::SerialNames nomes;
    std::vector<std::unique_ptr<peers::PtyScale>> dispositivos;
    // Declared after app, nomes and dispositivos, so it is destroyed before the loop and names it
    // was built on and before the devices it may be connected to.
    io::SerialPort porta{app.loop(), nomes};
};

TEST_F(DetectaPortaTest, StoresThePortOfTheScaleNotTheReadersNorANoisyOnes) {
    dispositivo("COM1", peers::ScaleScript().silence(std::chrono::milliseconds(50)));
    dispositivo("COM2", balanca());  // the reader: never probed, though it sends frames
    dispositivo("COM3", lixo());     // data, but nothing the parser takes
    dispositivo("COM4", balanca());
    TParametrizacaoPeriferico p = parametros();
    ASSERT_EQ(p.PortaComunicacao, "COM1");
    detecta(p);
    // COM4 differs from the configured COM1, so it is written to the item, and the port is left
    // open on it.
    EXPECT_EQ(porta_gravada(), "COM4");
    EXPECT_EQ(porta.port(), "COM4");
    EXPECT_TRUE(porta.connected());
}

TEST_F(DetectaPortaTest, AScaleOnTheConfiguredPortStoresNothing) {
    dispositivo("COM1", balanca());
    // A second good scale: had the search gone past COM1, COM4 could have been stored.
    dispositivo("COM4", balanca());
    detecta(parametros());
    EXPECT_EQ(porta_gravada(), "<null>");
    EXPECT_EQ(porta.port(), "COM1");
    EXPECT_TRUE(porta.connected());
}

TEST_F(DetectaPortaTest, AScaleFoundOnItsOwnNameAgainStoresNothing) {
    // The port's current name is another than the configured one; found on the COM search
    // under the configured name, nothing is stored either.
    dispositivo("COM1", balanca());
    TParametrizacaoPeriferico p = parametros();
    // COM9 leads nowhere, which forces the search over the other names. What is stored depends on
    // the configured name, COM1, and not on the name the port had at the start.
    porta.set_port("COM9");
    DetectaPortaBalanca(session, app, p, porta);
    EXPECT_EQ(porta_gravada(), "<null>");
    EXPECT_EQ(porta.port(), "COM1");
}

TEST_F(DetectaPortaTest, NoScaleAnywhereIsReported) {
    // The reader's port sends good frames, so a search that probed it would succeed and show no
    // warning.
    dispositivo("COM2", balanca());
    dispositivo("COM5", lixo());
    drv.expect_dialog(ui::ModalResult::Ok);
    detecta(parametros());
    ASSERT_EQ(drv.dialogs().size(), 1u);
    EXPECT_EQ(drv.dialogs()[0].request.type, ui::DialogType::Warning);
    EXPECT_EQ(drv.dialogs()[0].request.text,
              "Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada "
              "na Estação de Trabalho!!");
    EXPECT_EQ(porta_gravada(), "<null>");
}

TEST_F(DetectaPortaTest, NothingIsSearchedUnlessTheItemAsks) {
    // Must run before parametros(), which reads the flag; the good scale on COM4 proves that the
    // search was skipped and did not merely fail.
    db.exec("UPDATE korva_pcp.parametro_balanca_item SET detectar_porta_serial = 0");
    dispositivo("COM4", balanca());
    detecta(parametros());
    EXPECT_FALSE(porta.connected());
    EXPECT_EQ(porta_gravada(), "<null>");
}

TEST_F(DetectaPortaTest, SetarPortaSerialBalancaRecordsANameAndIgnoresABlankOne) {
    TParametrizacaoPeriferico p = parametros();
    SetarPortaSerialBalanca(session, p, "   ");
    EXPECT_EQ(porta_gravada(), "<null>");
    SetarPortaSerialBalanca(session, p, "COM12");
    EXPECT_EQ(porta_gravada(), "COM12");
    EXPECT_EQ(CarregaParametrizacaoPeriferico(session, 1, "DOCA01", 0).PortaComunicacao, "COM12");
}

}  // namespace
}  // namespace korva::peripherals
