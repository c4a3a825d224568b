/*
 * Takes peripheral parameters to an open connection and back to stored settings.
 * AbrePortaPeriferico turns the record into serial settings or a socket address, opens the device
 * and reports a failure in a dialog; FechaPortaPeriferico closes it and, for an open serial port,
 * writes its settings to PORT.INI in the temporary folder. The tests stand in a pseudo-terminal
 * for the serial device and a simulator for the network scale, and announce each dialog before the
 * call that shows it. The last ones cover the two forms in which a printer port is kept in a file,
 * which may be the same PORT.INI.
 */
#include "peripherals/portas_periferico.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "peripherals/arquivos_porta.h"
#include "platform/core/ini_file.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "tests/peers/scale_simulator.h"
#include "tests/platform-io/pty_pair.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace korva::peripherals {
namespace {

using namespace std::chrono_literals;

// A headless application whose dialogs the test answers, a temporary folder of the test's
// own and a pseudo-terminal named COM5.
class PortasTest : public ::testing::Test {
protected:
    // TMPDIR must point at the test's folder before the code under test asks for the temporary
    // folder, or the test would write outside its own. COM5 leads to the pseudo-terminal; COM6
    // leads to a path where nothing exists, so opening it fails.
    PortasTest() : drv(ui::test_driver(app)) {
        drv.on_failure = [](const std::string& text) { ADD_FAILURE() << text; };
        setenv("TMPDIR", temp.path().c_str(), 1);
        nomes.set("COM5", pty.path());
        nomes.set("COM6", (temp / "sem-dispositivo"));
    }
    // The environment belongs to the whole process, so a TMPDIR left behind would send later tests
    // to this test's folder.
    ~PortasTest() override { unsetenv("TMPDIR"); }
    // This runs after the test body but before the members are destroyed, so the driver still
    // exists and what it reports through on_failure counts for this test.
    void TearDown() override { drv.verify(); }

    // The base record for a serial port: 4800 baud, 7 data bits, 1 stop bit and even parity. A
    // test changes the fields it is about.
    TParametrizacaoPeriferico parametros(const std::string& porta) {
        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.PortaComunicacao = porta;
        p.BitsSegundos = 4800;
        p.BitsDados = 7;
        p.BitsParada = 1;
        p.Paridade = ppPar;
        p.ControleFluxo = cfNenhum;
        return p;
    }
    // The folder's name ends in a slash, so the file name can be appended directly. Calling this
    // also creates the folder when it is missing.
    std::string port_ini() { return PastaTemporariaSistema() + "PORT.INI"; }

    // The order of the members matters, as they are built from top to bottom and destroyed in
    // reverse: drv and porta need app, and porta also needs nomes.
    korva::test::TempDir temp;
    ui::Application app;
    ui::TestDriver& drv;
    io::testing::PtyPair pty;
    io::SerialNames nomes;
    io::SerialPort porta{app.loop(), nomes};
};

TEST_F(PortasTest, TheTemporaryFolderIsPrivateAndMadeWhenMissing) {
    std::string pasta = PastaTemporariaSistema();
    // A search limited to position 0 tests whether the path starts with the test's folder.
    EXPECT_EQ(pasta.rfind(temp.path().string(), 0), 0u) << pasta;
    EXPECT_TRUE(pasta.ends_with("/BRONTAVI/")) << pasta;
    struct stat st {};
    ASSERT_EQ(stat(pasta.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask 077 keeps the permission bits of the group and of others: a mode of 0700 gives 0,
    // while 0755 would leave 055.
    EXPECT_EQ(st.st_mode & 077, 0u);
    // A second call meets the folder made by the first and must accept it and return the same
    // path.
    EXPECT_EQ(PastaTemporariaSistema(), pasta);
}

TEST_F(PortasTest, ParametersMapToSerialSettings) {
    // These stand for the settings already on the port. Values that ConfiguracaoSerial cannot
    // translate keep what is here, which is why the rate and data bits are unusual enough to
    // recognise.
    io::SerialSettings antes;
    antes.baud_rate = io::BaudRate::br19200;
    antes.data_bits = io::DataBits::Six;
    // The rate of 250000 and the 9 data bits in the second row are not accepted, so 19200 and Six
    // remain. Stop bits work differently: 0 does not keep the earlier setting but gives Two, the
    // same as 2.
    struct Caso {
        int32_t bits_segundos, bits_dados;
        double bits_parada;
        io::BaudRate rate;
        io::DataBits dados;
        io::StopBits parada;
    } casos[] = {
        {4800, 8, 1, io::BaudRate::br4800, io::DataBits::Eight, io::StopBits::One},
        {250000, 9, 1.5, io::BaudRate::br19200, io::DataBits::Six, io::StopBits::OnePointFive},
        {115200, 5, 0, io::BaudRate::br115200, io::DataBits::Five, io::StopBits::Two},
        {0, 0, 2, io::BaudRate::br19200, io::DataBits::Six, io::StopBits::Two},
    };
    for (const Caso& c : casos) {
        TParametrizacaoPeriferico p = parametros("COM5");
        p.BitsSegundos = c.bits_segundos;
        p.BitsDados = c.bits_dados;
        p.BitsParada = c.bits_parada;
        io::SerialSettings s = ConfiguracaoSerial(p, antes);
        EXPECT_EQ(s.baud_rate, c.rate) << c.bits_segundos;
        EXPECT_EQ(s.data_bits, c.dados) << c.bits_dados;
        EXPECT_EQ(s.stop_bits, c.parada) << c.bits_parada;
    }
    TParametrizacaoPeriferico p = parametros("COM5");
    // Each parity has its own counterpart. As the loader gives ppEspaco for a null or unknown
    // text, such a station ends up with space parity.
    const std::pair<TParidadePeriferico, io::Parity> paridades[] = {{ppNenhum, io::Parity::None},
                                                                    {ppPar, io::Parity::Even},
                                                                    {ppImpar, io::Parity::Odd},
                                                                    {ppMarca, io::Parity::Mark},
                                                                    {ppEspaco, io::Parity::Space}};
    for (auto [de, para] : paridades) {
        p.Paridade = de;
        EXPECT_EQ(ConfiguracaoSerial(p, antes).parity, para);
    }
    const std::pair<TControleFluxo, io::FlowControl> fluxos[] = {
        {cfNenhum, io::FlowControl::None},
        {cfHardware, io::FlowControl::Hardware},
        {cfSoftware, io::FlowControl::Software}};
    for (auto [de, para] : fluxos) {
        p.ControleFluxo = de;
        EXPECT_EQ(ConfiguracaoSerial(p, antes).flow_control, para);
    }
}

TEST_F(PortasTest, OpensAParametrizedPortWithItsSettingsAndStoresThemOnClose) {
    // The object refers to porta rather than owning a port, so the state can be checked on porta
    // itself. Its name becomes the section in PORT.INI.
    PortaPeriferico objeto(porta, "ComPortBalanca");
    ASSERT_TRUE(AbrePortaPeriferico(app, objeto, parametros("COM5")));
    EXPECT_TRUE(porta.connected());
    EXPECT_EQ(porta.settings().baud_rate, io::BaudRate::br4800);
    EXPECT_EQ(porta.settings().parity, io::Parity::Even);
    // The port takes what the device sends.
    pty.send(
        "\x02"
        "E001250\r");
    std::string lido;
    // The bytes arrive in their own time and perhaps in pieces, so they are gathered until all 9
    // are there (1 + 7 + 1). The limit of 100 rounds of 5 ms keeps a silent port from blocking the
    // test for much more than half a second.
    for (int i = 0; i < 100 && lido.size() < 9; ++i) {
        std::this_thread::sleep_for(5ms);
        lido += porta.read(64);
    }
    EXPECT_EQ(lido,
              "\x02"
              "E001250\r");

    // Opening leaves no file behind; the settings are written on closing.
    EXPECT_FALSE(std::filesystem::exists(port_ini()));
    FechaPortaPeriferico(objeto);
    EXPECT_FALSE(porta.connected());
    core::IniFile ini(port_ini());
    EXPECT_EQ(ini.read_string("ComPortBalanca", "Port", ""), "COM5");
    EXPECT_EQ(ini.read_string("ComPortBalanca", "BaudRate", ""), "4800");
    EXPECT_EQ(ini.read_string("ComPortBalanca", "DataBits", ""), "7");
    EXPECT_EQ(ini.read_string("ComPortBalanca", "Parity", ""), "Even");

    // Closing a port that is not open writes nothing.
    std::filesystem::remove(port_ini());
    FechaPortaPeriferico(objeto);
    EXPECT_FALSE(std::filesystem::exists(port_ini()));
}

TEST_F(PortasTest, AParametrizedPortThatDoesNotExistIsReportedAndStaysClosed) {
    // The name is tried plain and with the Windows device prefix; the message must show it exactly
    // as it was given.
    for (const char* nome : {"COM6", "\\\\.\\COM6"}) {
        // The answer has to be in place beforehand, since the dialog opens inside the call below.
        drv.expect_dialog(ui::ModalResult::Ok);
        EXPECT_FALSE(
            AbrePortaPeriferico(app, PortaPeriferico(porta, "ComPortBalanca"), parametros(nome)));
        EXPECT_FALSE(porta.connected());
        // The test must stop here if there is no dialog, because back() on an empty list is
        // undefined. The last entry is the one wanted, as the second round adds to the list of the
        // first.
        ASSERT_FALSE(drv.dialogs().empty());
        const ui::DialogRequest& r = drv.dialogs().back().request;
        EXPECT_EQ(r.caption, ".:: Advertência ::.");
        EXPECT_EQ(r.type, ui::DialogType::Warning);
        EXPECT_EQ(r.text, std::string("Porta de Comunicação parametrizada \"") + nome +
                              "\" não existe ou está indisponível.");
    }
    // A port another program holds fails the same way.
    io::SerialPort outra(app.loop(), nomes);
    outra.set_port("COM5");
    outra.open();
    drv.expect_dialog(ui::ModalResult::Ok, "\"COM5\" não existe ou está indisponível.");
    EXPECT_FALSE(
        AbrePortaPeriferico(app, PortaPeriferico(porta, "ComPortBalanca"), parametros("COM5")));
}

TEST_F(PortasTest, WithoutParametersTheSettingsComeFromTheTemporaryPortIni) {
    {
        // The inner block ends this object before the port code reads the file. Asking for the
        // path has already created the folder.
        core::IniFile ini(port_ini());
        ini.write_string("ComPortLeitor", "Port", "COM5");
        ini.write_string("ComPortLeitor", "BaudRate", "2400");
        ini.write_string("ComPortLeitor", "StopBits", "2");
        ini.write_string("ComPortLeitor", "Parity", "Odd");
    }
    // Without Parametrizado the stored settings are put on the port, but it is not opened, the
    // result is false and no dialog appears.
    TParametrizacaoPeriferico sem;  // not parametrized
    EXPECT_FALSE(AbrePortaPeriferico(app, PortaPeriferico(porta, "ComPortLeitor"), sem));
    EXPECT_FALSE(porta.connected());
    EXPECT_EQ(porta.port(), "COM5");
    EXPECT_EQ(porta.settings().baud_rate, io::BaudRate::br2400);
    EXPECT_EQ(porta.settings().stop_bits, io::StopBits::Two);
    EXPECT_EQ(porta.settings().parity, io::Parity::Odd);
    EXPECT_TRUE(drv.dialogs().empty());
}

TEST_F(PortasTest, ATemporaryFolderOthersMayEnterIsReportedAndNothingOpens) {
    // The folder name carries the effective user id and must match the one the code uses, so that
    // it meets this folder instead of creating its own.
    std::string aberta = temp / ("korva-" + std::to_string(geteuid()));
    std::filesystem::create_directory(aberta);
    // The mode is set explicitly because the one given at creation depends on the process's umask.
    chmod(aberta.c_str(), 0755);
    // COM5 itself could be opened here; the state of the temporary folder alone makes the call
    // fail.
    drv.expect_dialog(ui::ModalResult::Ok, "não pertence ao usuário ou não é privada");
    EXPECT_FALSE(
        AbrePortaPeriferico(app, PortaPeriferico(porta, "ComPortBalanca"), parametros("COM5")));
    EXPECT_FALSE(porta.connected());
}

TEST_F(PortasTest, AnObjectThatIsNotAPortIsRefused) {
    drv.expect_dialog(ui::ModalResult::Ok);
    // An object made without arguments holds neither a serial port nor a socket.
    EXPECT_FALSE(AbrePortaPeriferico(app, PortaPeriferico(), parametros("COM5")));
    ASSERT_EQ(drv.dialogs().size(), 1u);
    EXPECT_EQ(drv.dialogs()[0].request.text,
              "Dispositivo desconhecido.\rEntre em contato com o suporte técnico!");
    FechaPortaPeriferico(PortaPeriferico());  // left alone
}

TEST_F(PortasTest, ANetworkScaleConnectsAndSendsItsFrames) {
    peers::TcpScale balanca;
    peers::ScaleScript script;
    script.settle(12.5, 2, 3);
    // The simulator has to be running before the socket tries to connect.
    balanca.start(script);
    io::TcpClient socket(app.loop());
    std::string recebido;
    // The stream may split or join frames at will, so the pieces are appended and compared as a
    // whole.
    socket.on_read = [&](const std::string& bytes) { recebido += bytes; };
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.balancaComunicacao = "I";
    p.balancaIP = "127.0.0.1";
    p.balancaIpPorta = static_cast<uint16_t>(balanca.port());
    PortaPeriferico objeto(socket);
    // For a socket, false does not mean failure. Whether the connection stands is answered by
    // SocketConectado, which a caller has to ask next.
    EXPECT_FALSE(AbrePortaPeriferico(app, objeto, p));  // true only for serial ports
    EXPECT_TRUE(SocketConectado(app, socket));
    // The reading callback runs while the application's loop is turning, so waiting without it
    // would receive nothing. After 5 s the wait ends, and the comparison below shows what is
    // missing.
    app.loop().run_until([&] { return recebido == script.bytes(); }, 5s);
    EXPECT_EQ(recebido, script.bytes());

    FechaPortaPeriferico(objeto);
    EXPECT_FALSE(socket.active());
}

TEST_F(PortasTest, ANetworkScaleThatDoesNotAnswerIsReportedAfterTheWait) {
    int livre = 0;
    {
        // The simulator is made to obtain a port number and destroyed at the end of the block, so
        // nothing listens there when the socket tries it.
        peers::TcpScale ninguem;  // a port that was free a moment ago, now closed
        livre = ninguem.port();
    }
    io::TcpClient socket(app.loop());
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.balancaIP = "127.0.0.1";
    p.balancaIpPorta = static_cast<uint16_t>(livre);
    // No dialog is expected yet: the failure is found and reported by SocketConectado, which does
    // the waiting.
    EXPECT_FALSE(AbrePortaPeriferico(app, PortaPeriferico(socket), p));
    drv.expect_dialog(ui::ModalResult::Ok);
    auto inicio = std::chrono::steady_clock::now();
    EXPECT_FALSE(SocketConectado(app, socket));
    // About 600 ms: two waits of 300 ms (less a little for the clock's grain).
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, 580ms);
    ASSERT_EQ(drv.dialogs().size(), 1u);
    EXPECT_EQ(drv.dialogs()[0].request.caption, ".:: Advertência ::.");
    EXPECT_EQ(drv.dialogs()[0].request.text,
              "Porta de Comunicação parametrizada \"127.0.0.1:" + std::to_string(livre) +
                  "\" não existe ou está indisponível.");
}

TEST_F(PortasTest, PortSettingsRoundTripThroughTheIniForms) {
    io::SerialSettings s;
    s.port = "COM12";
    // A custom rate needs two values, the Custom mark and the number itself, and both have to come
    // back from the file.
    s.baud_rate = io::BaudRate::Custom;
    s.custom_baud_rate = 31250;
    s.stop_bits = io::StopBits::OnePointFive;
    s.data_bits = io::DataBits::Seven;
    s.parity = io::Parity::Mark;
    s.flow_control = io::FlowControl::Software;
    porta.set_settings(s);
    std::string pasta = temp.path().string() + "/";
    GravaConfiguracaoPorta(PortaPeriferico(porta, "ComPortBalanca"), pasta, "PORT.INI");
    // The printer port goes into the same file as the serial settings, and neither may erase the
    // other.
    GravaPortaImpressora(pasta + "PORT.INI", "LPT2");

    io::SerialPort outra(app.loop(), nomes);
    // The component name must be the one used for writing, since it selects the section to read.
    CarregaConfiguracaoPorta(PortaPeriferico(outra, "ComPortBalanca"), pasta, "PORT.INI");
    EXPECT_EQ(outra.settings(), s);
    EXPECT_EQ(LerPortaImpressora(pasta + "PORT.INI"), "LPT2");
    std::string ini = test::read_file(pasta + "PORT.INI");
    EXPECT_NE(ini.find("BaudRate=Custom"), std::string::npos) << ini;
    EXPECT_NE(ini.find("CustomBaudRate=31250"), std::string::npos) << ini;

    // A port made without a component name keeps its settings under "ComPort"; an empty
    // folder is the temporary folder; other objects store nothing.
    GravaConfiguracaoPorta(PortaPeriferico(porta, ""), " ", "PORTLEITOR.INI");
    EXPECT_EQ(core::IniFile(PastaTemporariaSistema() + "PORTLEITOR.INI")
                  .read_string("ComPort", "Port", ""),
              "COM12");
    GravaConfiguracaoPorta(PortaPeriferico(), pasta, "OUTRO.INI");
    EXPECT_FALSE(std::filesystem::exists(pasta + "OUTRO.INI"));
}

TEST_F(PortasTest, TheOneLineFormKeepsTheOtherSections) {
    std::string caminho = temp / "PORT.INI";
    // With no file yet, the line is written alone and without a line end.
    GravaPortaImpressaoLinha(caminho, "LPT2");
    EXPECT_EQ(test::read_file(caminho), "[PORTA] LPT2");

    // The station's sections written around the line survive each new choice of the port.
    io::SerialSettings s = porta.settings();
    s.port = "COM7";
    s.baud_rate = io::BaudRate::br4800;
    porta.set_settings(s);
    GravaConfiguracaoPorta(PortaPeriferico(porta, "ComPortBalanca"), temp.path().string(),
                           "PORT.INI");
    // The INI form holds LPT1 while the line form changes, which shows that the two printer ports
    // are kept apart.
    GravaPortaImpressora(caminho, "LPT1");
    for (const char* escolhida : {"\\\\srv\\zebra", "TSPRN"}) {
        GravaPortaImpressaoLinha(caminho, escolhida);
        std::string texto = test::read_file(caminho);
        // With sections after it, the line ends in CR LF and must stay at the very start of the
        // file.
        EXPECT_EQ(texto.rfind("[PORTA] " + std::string(escolhida) + "\r\n", 0), 0u) << texto;
        // The search starts at 1 to pass over the line at the top, so a hit would mean that an
        // earlier choice was left behind.
        EXPECT_EQ(texto.find("[PORTA]", 1), std::string::npos) << texto;
        // After the seven characters of "[PORTA]" a blank remains before the name, and the result
        // comes back without it.
        EXPECT_EQ(LerPortaImpressaoLinha(caminho), escolhida);
        EXPECT_EQ(LerPortaImpressora(caminho), "LPT1");
        io::SerialPort outra(app.loop(), nomes);
        CarregaConfiguracaoPorta(PortaPeriferico(outra, "ComPortBalanca"), temp.path().string(),
                                 "PORT.INI");
        EXPECT_EQ(outra.settings(), s);
    }

    // Read back in the one-line form, an INI file gives its first line from the eighth
    // character on.
    std::filesystem::remove(caminho);
    GravaPortaImpressora(caminho, "LPT1");
    EXPECT_EQ(LerPortaImpressaoLinha(caminho), "dicaoNovo]");
    // A file that does not exist reads as an empty name rather than as an error.
    EXPECT_EQ(LerPortaImpressaoLinha(temp / "nenhum.ini"), "");
}

TEST_F(PortasTest, RelativeFoldersStartAtTheCurrentFolder) {
    std::string antes = std::filesystem::current_path().string();
    std::filesystem::current_path(temp.path());
    std::string local = CaminhoArquivoPorta(".", "PORT.INI");
    // The current folder belongs to the whole process, so it is put back before the checks and
    // before the temporary folder goes away.
    std::filesystem::current_path(antes);
    // Both paths are normalised because the one built from "." may still contain that dot.
    EXPECT_EQ(std::filesystem::path(local).lexically_normal(),
              (temp.path() / "PORT.INI").lexically_normal());
    // An empty folder does not mean the current one but the temporary folder; the current folder
    // has to be asked for with ".".
    EXPECT_EQ(CaminhoArquivoPorta("", "PORT.INI"), PastaTemporariaSistema() + "PORT.INI");
}

}  // namespace
}  // namespace korva::peripherals
