// The station's scales over real ptys and a loopback network scale: their order and ports,
// one port object per serial port, what choosing a scale opens and closes and where its
// packets go; the scale mode's set-up; the messages of the scale choice, the port dialog and
// the batch; switching weighing off and on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/lookups.h"
#include "platform/db/field.h"
#include "tests/peers/scale_simulator.h"
#include "tests/platform-io/pty_pair.h"
#include "tests/shipping-station/varredura_fixture.h"
#include "tests/shipping-station/weighing/pesagem_fixture.h"
#include "tests/support/temp_dir.h"

namespace korva::shipping {
namespace {

using namespace std::chrono_literals;

class ConexaoBalancaTest : public testing::PesagemTest {
protected:
    // The order matters: ClientName has to match the estacao of the rows inserted below, and the
    // network scale must be listening before the insert, because its port number is written into
    // item 4.
    ConexaoBalancaTest() {
        setenv("TMPDIR", temp.path().c_str(), 1);
        setenv("ClientName", "DOCA07", 1);
        rede.start(peers::ScaleScript().silence(50ms).frames({1, true, 0}, 200));
        // Two items on COM3, one on COM5 (the default), one network scale.
        db.exec(R"(
            INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa,
                                                     estacao, tipo_leitor,
                                                     terminal_sem_porta_serial, bits_segundos,
                                                     bits_dados, bits_parada, paridade,
                                                     controle_fluxo)
            VALUES (1, 1, 'DOCA07', 'L', 0, 9600, 8, 1, 'Nenhum', 'Nenhum');
            INSERT INTO korva_pcp.parametro_balanca_item (id_parametro_balanca_item,
                id_parametro_balanca, descricao_balanca, padrao, comunicacao, ip, ip_porta,
                porta, inicio_string, fim_string, detectar_porta_serial) VALUES
                (1, 1, 'Cinco', 1, 'S', NULL, NULL, 'COM5', 2, 13, 0),
                (2, 1, 'Três', 0, 'S', NULL, NULL, 'COM3', 0, 13, 0),
                (3, 1, 'Três bis', 0, 'S', NULL, NULL, 'COM3', 0, 13, 0),
                (4, 1, 'Rede', 0, 'I', '127.0.0.1', )" +
                std::to_string(rede.port()) + R"(, NULL, 0, 0, 0);
            INSERT INTO korva_pcp.parametro_lote (id_parametro_lote, codigo_empresa, numero_lote,
                                                  padrao, origem, operacao) VALUES
                (1, 1, 700, 0, 'T', 'PR'), (2, 1, 800, 0, 'D', 'PR');)");
        abre_lista();
        lista->Q_ParametroBalanca.reopen({{"ESTACAO", "DOCA07"}, {"CODIGO_EMPRESA", 1.0}});
        // The station goes on asking for "COM3" and "COM5"; these entries lead the names to the
        // ptys, so a test plays the scale by writing to com3 or com5.
        estacao->NomesSeriais.set("COM3", com3.path());
        estacao->NomesSeriais.set("COM5", com5.path());
        estacao->qryBalanca.reopen({{"NOME_ESTACAO", "DOCA07"}, {"CODIGO_EMPRESA", 1.0}});
        // The combo is filled from qryBalanca in its own order, so row n of the combo is record n
        // of the query. That is what lets escolhe take a plain row number.
        estacao->cmbBalanca->items.clear();
        for (estacao->qryBalanca.first(); !estacao->qryBalanca.eof(); estacao->qryBalanca.next())
            estacao->cmbBalanca->items.add(
                estacao->qryBalanca.field_by_name("DESCRICAO_BALANCA").as_string());
        // Packets are kept as raw text in order of arrival, so the tests compare exact bytes,
        // delimiters included, rather than weights.
        estacao->Fila.on_balanca = [this](const std::string& q) { quadros.push_back(q); };
    }
    // libera runs in the destructor's body, while the ptys, the network scale and the temporary
    // directory still exist; as members they are destroyed only after it returns.
    ~ConexaoBalancaTest() override {
        libera();
        unsetenv("ClientName");
        unsetenv("TMPDIR");
    }

    // The operator picks the scale on the row.
    void escolhe(int linha) { estacao->cmbBalanca->select(linha); }
    // This takes the INDICE of a port, not a combo row, and the two differ: row 0 is COM5 with
    // index 1, while rows 1 and 2 are both COM3 with index 0.
    io::SerialPort* porta(int indice) { return estacao->Balanca.PortaBalancaLista(indice); }
    std::string arquivo_balanca() const { return (temp.path() / "balanca.txt").string(); }
    // The condition is never true, so the loop runs for the whole time given. It is used to let an
    // unwanted packet or connection show itself before a check that there is none.
    void espera(std::chrono::milliseconds tempo) {
        estacao->app().loop().run_until([] { return false; }, tempo);
    }

    test::TempDir temp;
    peers::TcpScale rede;
    io::testing::PtyPair com3, com5;
    std::vector<std::string> quadros;
};

TEST_F(ConexaoBalancaTest, TheScalesAreListedByPortTheNetworkOneLastAndAPortIsOneObject) {
    auto& q = estacao->qryBalanca;
    struct Linha {
        int64_t item;
        int64_t indice;
        std::string porta;
    };
    // INDICE numbers the distinct ports, not the items: COM3 is 0 for both of its items, COM5 is 1
    // and the network scale takes 2. The default item still comes first, although its port has the
    // higher index.
    const std::vector<Linha> esperadas = {
        {1, 1, "COM5"},
        {2, 0, "COM3"},
        {3, 0, "COM3"},
        {4, 2, "127.0.0.1:" + std::to_string(rede.port())},
    };
    std::vector<Linha> lidas;
    for (q.first(); !q.eof(); q.next())
        lidas.push_back({q.field_by_name("ID_PARAMETRO_BALANCA_ITEM").as_integer(),
                         q.field_by_name("INDICE").as_integer(),
                         q.field_by_name("PORTA").as_string()});
    ASSERT_EQ(lidas.size(), esperadas.size());
    for (size_t i = 0; i < lidas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lidas[i].item, esperadas[i].item);
        EXPECT_EQ(lidas[i].indice, esperadas[i].indice);
        EXPECT_EQ(lidas[i].porta, esperadas[i].porta);
    }

    estacao->Balanca.CarregaListaBalancas();
    ASSERT_NE(estacao->estado.FListaDeBalanca, nullptr);
    EXPECT_EQ(estacao->estado.FListaDeBalanca->size(), 2u) << "one port object per serial port";
    // Index 2 belongs to the network scale, which has no serial port object: the list holds only
    // indices 0 and 1.
    EXPECT_EQ(porta(2), nullptr);
    io::SerialPort* primeira = porta(0);
    estacao->Balanca.CarregaListaBalancas();
    EXPECT_EQ(porta(0), primeira) << "the list is built once";

    // Both COM3 items open the same object.
    escolhe(1);
    EXPECT_EQ(estacao->ComPortBalanca, primeira);
    escolhe(2);
    EXPECT_EQ(estacao->ComPortBalanca, primeira);
    EXPECT_TRUE(primeira->connected());
}

// The default item searches its port: the scale, started first, answers on COM6 while its
// own COM5 is silent and every other name leads nowhere. The port found is recorded for the
// item and feeds the station.
TEST_F(ConexaoBalancaTest, AScaleFoundOnAnotherPortIsRecordedAndFeedsTheStation) {
    auto& e = *estacao;
    // COM3 and COM5 keep the fixture's ptys. The other names point to paths that do not exist in
    // the temporary directory, so the search cannot reach a real port of the machine. COM6 is
    // among them, so its mapping to the scale must come after this loop.
    for (int n = 1; n <= 20; ++n)
        if (n != 3 && n != 5)
            e.NomesSeriais.set("COM" + std::to_string(n),
                               temp.path() / ("nada" + std::to_string(n)));
    peers::PtyScale balanca;
    e.NomesSeriais.set("COM6", balanca.path());
    // The script repeats until stopped, so frames are there whenever the search reaches COM6, and
    // they go on arriving after the choice for the check on quadros.
    peers::PlayOptions sempre;
    sempre.repeat = true;
    balanca.start(peers::ScaleScript().settle(12.5, 2, 3), sempre);
    // Positions count from 1 with the start character included. In the nine characters of STX,
    // "E001250", CR, the stability letter is at 2 and the six digits start at 3; two decimals make
    // 001250 read as 12.50. All this is written before CarregaListaBalancas, because the list is
    // built only once.
    db.exec(R"(
        UPDATE korva_pcp.parametro_balanca SET tamanho_string = 6, numero_decimais = 2,
               caracter_estab = 'E';
        UPDATE korva_pcp.parametro_balanca_item SET detectar_porta_serial = 1, posicoes_peso = 3,
               posicoes_estab = 2, utiliza_estabilizacao_balanca = 1, tamanho_buffer = 9
         WHERE id_parametro_balanca_item = 1;)");
    e.Balanca.CarregaListaBalancas();
    escolhe(0);
    ASSERT_EQ(e.ComPortBalanca, porta(1));
    // The object at index 1 is kept and only its port name changes, from COM5 to COM6.
    EXPECT_EQ(porta(1)->port(), "COM6");
    EXPECT_TRUE(porta(1)->connected());
    EXPECT_EQ(db.scalar("SELECT porta FROM korva_pcp.parametro_balanca_item WHERE "
                        "id_parametro_balanca_item = 1"),
              "COM6");
    // Whole frames, delimiters included.
    const std::string estavel = peers::format_frame({}, {12.5, true, 0});
    // The stable frame is looked for anywhere in the list, since the script also sends frames
    // before the weight settles and starts over when it ends.
    EXPECT_TRUE(
        ate([&] { return std::find(quadros.begin(), quadros.end(), estavel) != quadros.end(); }));
    balanca.stop();
}

TEST_F(ConexaoBalancaTest, ChoosingAScaleMovesThePacketsAndClosesTheOtherKindOfPort) {
    auto& e = *estacao;
    e.Balanca.CarregaListaBalancas();
    auto chega = [&](size_t n) { return ate([&] { return quadros.size() >= n; }); };

    // COM5: framed from STX to CR, delimiters delivered.
    escolhe(0);
    EXPECT_TRUE(e.estado.pesagemAtiva);
    ASSERT_EQ(e.ComPortBalanca, porta(1));
    ASSERT_TRUE(porta(1)->connected());
    // The literal is split after \x02 because a hexadecimal escape takes every hex digit that
    // follows, and "E001250" would be swallowed into it. "lixo" comes before the start character,
    // so it must not appear in the packet.
    com5.send(
        "lixo\x02"
        "E001250\r");
    ASSERT_TRUE(chega(1));
    EXPECT_EQ(quadros.back(),
              "\x02"
              "E001250\r");

    // COM3 (no start character): COM5 stays open, its data unread.
    escolhe(1);
    EXPECT_EQ(e.ComDataPacketBalanca.format().start, "") << "CaracterInicio 0: no start string";
    EXPECT_EQ(e.ComDataPacketBalanca.format().stop, "\r");
    EXPECT_TRUE(porta(1)->connected());
    EXPECT_EQ(e.ComPortBalanca, porta(0));
    // COM5 is written to first, while it is still open. If it still fed the station its frame
    // would turn up in quadros too; the extra wait after the second packet gives it time to arrive
    // late.
    com5.send(
        "\x02"
        "E009990\r");
    com3.send("E003330\r");
    ASSERT_TRUE(chega(2));
    espera(200ms);
    EXPECT_EQ(quadros, (std::vector<std::string>{"\x02"
                                                 "E001250\r",
                                                 "E003330\r"}));

    // The network scale closes the serial port in use; choosing it again changes nothing.
    escolhe(3);
    EXPECT_FALSE(porta(0)->connected());
    EXPECT_TRUE(e.ssClientBalanca.connected());
    // A connected socket alone would not tell a kept connection from a new one, so the count of
    // clients at the scale is checked as well.
    escolhe(3);
    espera(200ms);
    EXPECT_TRUE(e.ssClientBalanca.connected());
    EXPECT_EQ(rede.clients(), 1) << "the socket was not opened again";

    // A serial scale closes the socket.
    escolhe(2);
    EXPECT_FALSE(e.ssClientBalanca.active());
    EXPECT_TRUE(porta(0)->connected());
}

TEST_F(ConexaoBalancaTest, TheScaleModeSetsUpTheBatchTheDateAndTheScaleOrTheSwitch) {
    auto& e = *estacao;
    // This runs before the first mode change in the test, and the station is then expected in
    // reader mode, with the entry group disabled.
    e.Balanca.PreparaModoPesagem();
    EXPECT_FALSE(e.NumEdit1->enabled()) << "the opening in reader mode";
    const std::string arquivo = arquivo_balanca();
    // The scale file has to come first. The serial pass builds the port list and leaves its port
    // open even in reader mode, so in the other order the checks for no list and no open port
    // would fail.
    for (bool por_arquivo : {true, false}) {
        SCOPED_TRACE(por_arquivo ? "scale file" : "serial scale");
        lista->arquivo_balanca = por_arquivo ? arquivo : "";
        e.rbEmbarqueBalanca->set_checked(true);
        // Of the two batches inserted by the fixture, 700 has origem 'T' and 800 has 'D'; the
        // scale mode must pick the first.
        EXPECT_DOUBLE_EQ(ValorNumEdit(*e.NumEdit1), 700) << "the tendal production batch";
        const double hoje = frame::DataHoraServidor(e.Sessao()).date().value();
        // A day of tolerance covers midnight passing between the set-up and this reading of the
        // server's date.
        EXPECT_NEAR(e.AdrockDateTimeEdit1->date().value(), hoje, 1.0);
        EXPECT_TRUE(e.NumEdit1->enabled());
        EXPECT_TRUE(e.lblFatorX->enabled());
        EXPECT_FALSE(e.B_Confirma->enabled());
        EXPECT_TRUE(e.estado.Nova_Pesagem);
        EXPECT_EQ(e.b_Liga->visible(), por_arquivo);
        EXPECT_EQ(e.estado.FListaDeBalanca != nullptr, !por_arquivo) << "a scale file: no port";
        EXPECT_EQ(e.ComPortBalanca != nullptr && e.ComPortBalanca->connected(), !por_arquivo);
        EXPECT_TRUE(e.cmbBalanca->visible());
        EXPECT_TRUE(e.cmbBalanca->enabled());
        e.rbEmbarqueLeitor->set_checked(true);
        EXPECT_FALSE(e.NumEdit1->enabled());
        EXPECT_FALSE(e.estado.pesagemAtiva);
        EXPECT_FALSE(e.cmbBalanca->visible());
    }
    EXPECT_TRUE(e.ComPortBalanca->connected()) << "reader mode leaves the scale port open";
}

TEST_F(ConexaoBalancaTest, TheScaleChoiceThePortDialogAndTheBatchSayWhatIsMissing) {
    auto& e = *estacao;
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        std::function<void()> faz;
        std::string texto;
        ui::DialogType tipo;
    };
    // The cases share one station and run in this order, each starting from what the previous one
    // left. The network case sets terminal_sem_porta_serial back to 0, and the case with no open
    // port relies on that as well as on setting the communication back to "S".
    const std::vector<Caso> casos = {
        {"station not parametrised", [] { setenv("ClientName", "DOCA09", 1); },
         [&] { e.Balanca.CarregaListaBalancas(); },
         "ATENÇÃO! Estação de Trabalho DOCA09 não parametrizada. Verifique nos Parâmetros de "
         "Produção.",
         ui::DialogType::Warning},
        {"no serial port at the terminal",
         [&] {
             db.exec("UPDATE korva_pcp.parametro_balanca SET terminal_sem_porta_serial = 1");
             // The update alone is not enough: the list's dataset holds the row as it was read, so
             // it is reopened before the button is clicked.
             lista->Q_ParametroBalanca.reopen({{"ESTACAO", "DOCA07"}, {"CODIGO_EMPRESA", 1.0}});
         },
         [&] { e.B_Porta_Balanca->click(); },
         "Este terminal não está configurado para utilizar balança!", ui::DialogType::Confirmation},
        {"network scale",
         [&] {
             db.exec("UPDATE korva_pcp.parametro_balanca SET terminal_sem_porta_serial = 0");
             lista->Q_ParametroBalanca.reopen({{"ESTACAO", "DOCA07"}, {"CODIGO_EMPRESA", 1.0}});
             e.estado.parametroPeriferico.balancaComunicacao = "I";
         },
         [&] { e.B_Porta_Balanca->click(); },
         "Este terminal está configurado para utilizar balança IP!", ui::DialogType::Confirmation},
        {"no scale port open", [&] { e.estado.parametroPeriferico.balancaComunicacao = "S"; },
         [&] { e.B_Porta_Balanca->click(); }, "Nenhuma balança aberta nesta estação!",
         ui::DialogType::Warning},
        {"batch not the company's",
         [&] {
             // The switch is turned on before the invalid batch is entered, so that the checks
             // after the loop, off and disabled, show an effect of the refusal and not the initial
             // state.
             lista->arquivo_balanca = arquivo_balanca();
             e.b_Liga->set_enabled(true);
             e.b_Liga->set_on(true);
             e.NumEdit1->set_enabled(true);
             e.NumEdit1->SetValue(999);
         },
         [&] { e.Chave.NumEdit1Exit(e.NumEdit1); }, "Lote Inválido!", ui::DialogType::Error},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        // The answer is registered before the action, because the box is modal and has to be
        // closed while faz is still running.
        drv.expect_dialog(ui::ModalResult::Ok, c.texto);
        c.faz();
        ASSERT_TRUE(drv.verify());
        EXPECT_EQ(drv.dialogs().back().request.text, c.texto);
        EXPECT_EQ(drv.dialogs().back().request.type, c.tipo);
        if (c.tipo == ui::DialogType::Confirmation) {
            EXPECT_EQ(drv.dialogs().back().request.caption, "Confirmação");
        }
        EXPECT_EQ(e.estado.FListaDeBalanca == nullptr || e.estado.FListaDeBalanca->empty(), true)
            << "nothing opened";
    }
    EXPECT_FALSE(e.b_Liga->on()) << "an invalid batch stops the scale-file weighing";
    EXPECT_FALSE(e.b_Liga->enabled());
    // A batch of the company, and batch 0, are not refused.
    for (double lote : {700.0, 0.0}) {
        // No dialog is announced for these two values. Batch 700 exists for the company, and 0
        // stands for no batch typed, so leaving the edit must stay silent.
        e.NumEdit1->SetValue(lote);
        e.Chave.NumEdit1Exit(e.NumEdit1);
    }
    EXPECT_TRUE(drv.verify());
}

TEST_F(ConexaoBalancaTest, TheScaleModeTellsWhatStopsTheWeighing) {
    auto& e = *estacao;
    e.Balanca.PreparaModoPesagem();
    struct Caso {
        const char* nome;
        const char* sql;
        std::vector<std::string> textos;  // message box texts, in order
        bool grupo;                       // the entry group is enabled afterwards
    };
    // Each case changes the database left by the one before. The second sets tipo_leitor back to
    // 'L', otherwise the missing reader port would still be what stops the weighing.
    const Caso casos[] = {
        {"reader without its port",
         "UPDATE korva_pcp.parametro_balanca SET tipo_leitor = 'S', porta_leitor = NULL",
         {"\r\nÉ necessário configurar a porta do Leitor no Parâmetros de Produção! "},
         false},
        {"no tendal line for the user",
         "UPDATE korva_pcp.parametro_balanca SET tipo_leitor = 'L';"
         "DELETE FROM korva_pcp.usuario_linha_producao",
         {"\r\nUsuário sem permissão nas Linhas de Produção do Tipo Tendal! "},
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Going back to reader mode makes the later check of rbEmbarqueBalanca a real change,
        // which is what runs the scale mode's set-up again.
        e.rbEmbarqueLeitor->set_checked(true);
        db.exec(c.sql);
        lista->Q_ParametroBalanca.reopen({{"ESTACAO", "DOCA07"}, {"CODIGO_EMPRESA", 1.0}});
        e.Q_LinhaProducao.reopen();
        for (const std::string& t : c.textos)
            espera_mensagem(t, 20);
        e.rbEmbarqueBalanca->set_checked(true);
        ASSERT_TRUE(drv.verify());
        EXPECT_EQ(e.NumEdit1->enabled(), c.grupo);
    }
    // No batch: an error box, and the scale-file switch off and disabled.
    e.rbEmbarqueLeitor->set_checked(true);
    // The user gets a production line again, so the set-up passes the check that stopped the
    // previous case and reaches the missing batches.
    db.exec(
        "DELETE FROM korva_pcp.parametro_lote; INSERT INTO korva_pcp.usuario_linha_producao "
        "(id_linha_producao, username) VALUES (1, 'KORVA')");
    e.Q_LinhaProducao.reopen();
    lista->arquivo_balanca = arquivo_balanca();
    // Enabled by hand beforehand, so that finding the switch disabled at the end is the work of
    // the failed set-up.
    e.b_Liga->set_enabled(true);
    drv.expect_dialog(ui::ModalResult::Ok,
                      "É necessário cadastrar os lotes antes de dar início à Pesagem! ");
    e.rbEmbarqueBalanca->set_checked(true);
    ASSERT_TRUE(drv.verify());
    EXPECT_EQ(drv.dialogs().back().request.type, ui::DialogType::Error);
    EXPECT_FALSE(e.b_Liga->enabled());
    EXPECT_FALSE(e.b_Liga->on());
}

TEST_F(ConexaoBalancaTest, SwitchingWeighingOffAndOnKeepsThePortAndIsIgnoredWithAScaleFile) {
    auto& e = *estacao;
    e.Balanca.CarregaListaBalancas();
    escolhe(0);
    // A tare of 1.5 with a factor of 2 gives the 3.0 expected after switching on again. Product 0
    // means that no product's own tare can replace the typed one.
    e.NumEdit2->SetValue(1.5);
    e.nedtFatorPesagem->SetValue(2);
    e.NumEdit3->SetValue(0);
    e.B_Confirma->set_enabled(true);
    e.B_Desativa->click();
    EXPECT_FALSE(e.estado.pesagemAtiva);
    EXPECT_FALSE(e.B_Confirma->enabled());
    EXPECT_EQ(e.B_Desativa->caption(), "Ativar - F6");
    EXPECT_EQ(e.B_Desativa->font().color, ui::colors::blue);
    EXPECT_EQ(e.label_pesagem_desativada->caption(), "Pesagem Desativada");
    EXPECT_EQ(e.Label22->caption(), "");
    EXPECT_TRUE(e.ComPortBalanca->connected()) << "the port stays open";

    // Switching off left the port open, so it is closed here by hand; otherwise the check after
    // the next click could not tell a reopened port from one never closed.
    e.ComPortBalanca->close();
    e.B_Desativa->click();
    EXPECT_TRUE(e.estado.pesagemAtiva);
    EXPECT_TRUE(e.ComPortBalanca->connected()) << "the port in use opened again";
    EXPECT_EQ(e.B_Desativa->caption(), "Desativar - F6");
    EXPECT_EQ(e.B_Desativa->font().color, ui::colors::red);
    EXPECT_EQ(e.label_pesagem_desativada->caption(), "");
    EXPECT_EQ(e.Label19->caption(), "Peso Bruto");
    EXPECT_EQ(e.Label23->caption(), "003,00") << "no product: the tare's exit recomputed it";
    EXPECT_DOUBLE_EQ(e.estado.valorTara, 3.0);

    // With a scale file the button (and F6) change nothing.
    lista->arquivo_balanca = arquivo_balanca();
    // The state is checked after each click and not only at the end, since a button that did
    // toggle would be back where it started after two.
    for (int vez = 0; vez < 2; ++vez) {
        e.B_Desativa->click();
        EXPECT_TRUE(e.estado.pesagemAtiva);
        EXPECT_EQ(e.B_Desativa->caption(), "Desativar - F6");
    }
}

// The demo's dock, as the operator works it: load 6801 on the scale, its item clicked, which
// loads its product without label and the product's tare (box 0,85, one piece 0,02, the set
// 0,05).
class ChaveDocaTest : public testing::VarreduraFixture {};

TEST_F(ChaveDocaTest, AfterWeighingOffAndOnTaraShowsTheTareTheNetTakesOff) {
    configura(testing::ConfiguracaoEmpresa{});
    // The sequence is set to 68000000 so that the next box number is known: the weighing below
    // must record 68000001.
    db.exec(
        "UPDATE korva_ven.romaneio SET expedido = 1 WHERE sequencial_romaneio = 6801;"
        "SELECT setval('korva_pcp.sq_numero_caixa', 68000000)");
    na_lista(6801, true);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.clica("rbEmbarqueBalanca");
        op.clica_celula("DBGrid1", 1, 0);
        // An assertion that ends the check here if the item's click did not load the product's
        // tare: 0.85 + 0.02 + 0.05 = 0.92. Without that starting value, the same caption after the
        // two F6 presses would prove nothing.
        ASSERT_EQ(op.legenda("Label23"), "000,92");
        op.f6();
        EXPECT_EQ(op.legenda("B_Desativa"), "Ativar - F6");
        EXPECT_EQ(op.legenda("Label23"), "");
        op.f6();
        EXPECT_EQ(op.legenda("B_Desativa"), "Desativar - F6");
        EXPECT_EQ(op.legenda("Label20"), "Tara");
        EXPECT_EQ(op.legenda("Label23"), "000,92") << "the tare the next weighing takes off";
        // The weighing takes that tare off: 21,3 less 0,92.
        ASSERT_TRUE(op.pesa(21.3));
        EXPECT_EQ(novas(6801), "68000001 20.380 20.380");
        EXPECT_EQ(op.legenda("Label23"), "000,92");
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
    });
}

}  // namespace
}  // namespace korva::shipping
