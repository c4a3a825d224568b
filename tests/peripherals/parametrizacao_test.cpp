/*
 * Loads a workstation's peripheral parameters from the database and checks how three sources are
 * merged into one record: the chosen scale item first, then the station's row, with the scale's
 * model giving its name, routine and sending form. The fixture inserts the same rows before each
 * test, and the tests differ in the company, station and item number they ask for, where item 0
 * means the station's default item. Further tests check the texts for parity and flow control
 * without the database, and the scales of the demo data through a separate fixture.
 */
#include "peripherals/parametrizacao_periferico.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/support/sessao_teste.h"

namespace korva::peripherals {
namespace {

// Two models, a workstation with three scale items (the second the default) and a second
// workstation with one item and no default.
class CarregaParametrizacaoTest : public frame::teste::RotinasTest {
protected:
    // GoogleTest runs this before each test body, so a test can rely on these rows being there.
    // The models go in first, then the stations, then the items, since each later row refers to
    // the ids of the earlier ones.
    void SetUp() override {
        // Model 1 is stored in lower case so that the change to upper case shows in the results.
        // Model 2 is null throughout to bring out the fallbacks for a missing name and routine.
        db.exec(
            "INSERT INTO korva_pcp.balanca (id_balanca, nome_modelo_balanca, rotina, "
            "forma_envio_peso, posicao_inicio_seq_pesagem, tamanho_seq_pesagem) VALUES "
            "(1, 'toledo prix', 'f', 1, 3, 4), (2, NULL, NULL, NULL, NULL, NULL)");
        // The values differ from those of the items on purpose, so a result tells its source: a
        // wait of 200 is the station's, 350 is item 102's. Values follow the order of the column
        // list, so a new column needs its value at the same place. The \\r in the E'' text reaches
        // SQL as \r and is stored as a carriage return.
        db.exec(
            "INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, "
            "estacao, balanca, armazena_buffer, porta, sleep, caracter_estab, caracter_zerada, "
            "mascara_string_peso, utiliza_estabilizacao_balanca, utiliza_estabilizacao_balancao, "
            "tamanho_string, numero_decimais, inicio_string, fim_string, posicoes_peso, "
            "posicoes_estab, quantidade_verificacao_peso, variacao_verificacao_peso, "
            "bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo, intervalo_peso, "
            "porta_leitor, tipo_leitor, string_fim_leitor, bits_segundos_leitor, "
            "bits_parada_leitor, paridade_leitor, controle_fluxo_leitor, "
            "enviar_feedback_leitor_serial, porta_leitor_2, paridade_leitor_2, "
            "porta_leitor_ph, paridade_leitor_ph, usa_spool_impressao_etiqueta, "
            "terminal_sem_porta_serial, equip_clas_confirmacao_auto, equip_clas_porta, "
            "equip_clas_bits_parada, equip_clas_paridade, equip_clas_controle_fluxo, "
            "equip_clas_inicio_toucinho, porta_impressora_1, porta_impressora_2, terminal_dif) "
            "VALUES (10, 1, 'DOCA01', 'estação', 1, 'com1', 200, 'EST', 'O', '#0.000', 1, 0, "
            "6, 2, 2, 13, 3, 2, 3, 2.7, 9600, 8, 1.5, 'ímpar', 'Hardware', 50, "
            "'com2', 'S', E'\\r', 4800, 2, 'par', 'software', 1, 'com3', 'Marca', "
            "'com4', NULL, 1, 0, 1, 'com5', 1.5, 'xyz', NULL, 7, 'LPT1', '\\\\srv\\zebra', 1)");
        // Two ways of having no default item: DOCA02 has no item row, while DOCA03 has item 301
        // with padrao 0.
        db.exec(
            "INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, "
            "estacao, balanca, porta, utiliza_estabilizacao_balanca) VALUES "
            "(20, 1, 'DOCA02', 'sem itens', 'COM9', 0), (30, 1, 'DOCA03', 'outra', 'COM1', 1)");
        // Item 101 leaves most shared columns null so the station's values show through, 102 is
        // the default and brings its own, and 103 points at the empty model 2. Item 301 belongs to
        // station 30 and serves to prove that an item of another station is refused.
        db.exec(
            "INSERT INTO korva_pcp.parametro_balanca_item (id_parametro_balanca_item, "
            "id_parametro_balanca, id_balanca, padrao, comunicacao, ip, ip_porta, "
            "detectar_porta_serial, tamanho_buffer, comando_leitura_balanca, "
            "protocolo_captura_peso, forma_envio_peso, porta, sleep, caracter_estab, "
            "numero_decimais, bits_segundos, paridade, controle_fluxo) VALUES "
            "(101, 10, 1, 0, 'S', NULL, NULL, 1, 9, 5, 1, NULL, 'com7', NULL, NULL, NULL, "
            "NULL, NULL, NULL), "
            "(102, 10, 1, 1, 'I', '10.0.0.9', 40001, 0, NULL, NULL, NULL, 0, NULL, 350, 'S', "
            "3, 19200, NULL, 'nada'), "
            "(103, 10, 2, 0, 'S', NULL, NULL, 0, 12, NULL, NULL, NULL, 'com8', NULL, NULL, "
            "NULL, NULL, NULL, NULL), "
            "(301, 30, 2, 0, 'S', NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
            "NULL, NULL, NULL, NULL)");
    }

    // An item of 0 asks for the item marked padrao 1; another number asks for that item, which
    // must belong to the station.
    TParametrizacaoPeriferico carrega(int32_t empresa, const std::string& estacao, int32_t item) {
        return CarregaParametrizacaoPeriferico(session, empresa, estacao, item);
    }
};

TEST_F(CarregaParametrizacaoTest, ItemValuesWinOverTheStationsAndTheModelGivesTheRoutine) {
    using P = TParametrizacaoPeriferico;
    // Each case names the item to load and a function that checks the result. The name serves to
    // identify the case in a failure message.
    struct Caso {
        const char* campo;
        int32_t item;
        std::function<void(const P&)> verifica;
    } casos[] = {
        // The default item (PADRAO 1): its values where it has them, the station's elsewhere.
        {"padrão", 0,
         [](const P& p) {
             EXPECT_TRUE(p.Parametrizado);
             // The identifiers are held as core::Value, so the expected number is wrapped as a
             // double rather than written as a plain integer.
             EXPECT_EQ(p.id_parametro_balanca_item, core::Value(102.0));
             EXPECT_EQ(p.id_parametro_balanca, core::Value(10.0));
             EXPECT_EQ(p.TempoEspera, 350);          // item
             EXPECT_EQ(p.NumeroDecimais, 3);         // item
             EXPECT_EQ(p.BitsSegundos, 19200);       // item
             EXPECT_EQ(p.CaracterEstab, "S");        // item
             EXPECT_EQ(p.CaracterOsc, "O");          // station
             EXPECT_EQ(p.PortaComunicacao, "COM1");  // station, upper case
             EXPECT_EQ(p.TamanhoString, 6);          // station
             EXPECT_EQ(p.Paridade, ppImpar);         // station
         }},
        {"item escolhido", 101,
         [](const P& p) {
             EXPECT_EQ(p.id_parametro_balanca_item, core::Value(101.0));
             // Item 101's own 'com7' replaces the station's 'com1', and it is raised to upper case
             // as the station's port is.
             EXPECT_EQ(p.PortaComunicacao, "COM7");
             // The item's sleep is null, so the station's 200 is kept instead of becoming 0.
             EXPECT_EQ(p.TempoEspera, 200);
             EXPECT_EQ(p.CaracterEstab, "E");  // first character of the station's "EST"
             // The station's own text is 'estação'; a model with a name takes precedence over it.
             EXPECT_EQ(p.Balanca, "TOLEDO PRIX");
             EXPECT_EQ(p.TipoRotinaBalanca, "F");
             EXPECT_EQ(p.FormaEnvioPeso, 1);  // the item has none: the model's
             EXPECT_EQ(p.PosicaoInicioIndicadorPesagem, 3);
             EXPECT_EQ(p.TamanhoIndicadorPesagem, 4);
             EXPECT_EQ(p.TamanhoBuffer, 9);
             EXPECT_EQ(p.ComandoLeituraPrix, 5);
             EXPECT_EQ(p.protocoloBalancaPrix, 1);
             EXPECT_EQ(p.protocoloCapturaPeso, 1);
             EXPECT_EQ(p.detectar_porta_serial, 1);
             EXPECT_EQ(p.balancaComunicacao, "S");
             EXPECT_EQ(p.Paridade, ppImpar);  // the station's "ímpar"
             EXPECT_EQ(p.ControleFluxo, cfHardware);
         }},
        {"modelo sem nome nem rotina", 103,
         [](const P& p) {
             // The letters ç and ã must change too, so a conversion limited to ASCII letters would
             // fail here.
             EXPECT_EQ(p.Balanca, "ESTAÇÃO");  // the station's BALANCA, upper case
             // The model's routine is null, and "G" stands in for it.
             EXPECT_EQ(p.TipoRotinaBalanca, "G");
             // Both the item and its model are null here, which gives 0.
             EXPECT_EQ(p.FormaEnvioPeso, 0);
             EXPECT_EQ(p.TamanhoBuffer, 12);
         }},
        {"balança de rede", 102,
         [](const P& p) {
             EXPECT_EQ(p.balancaComunicacao, "I");
             EXPECT_EQ(p.balancaIP, "10.0.0.9");
             // The port is above 32767, so a signed 16-bit field could not hold it.
             EXPECT_EQ(p.balancaIpPorta, 40001);
             EXPECT_EQ(p.FormaEnvioPeso, 0);        // the item's 0 wins over the model's 1
             EXPECT_EQ(p.TamanhoBuffer, 0);         // null in the item: 0
             // The station has 'Hardware'. The item's text still wins because it is not null, even
             // though it names no known flow control.
             EXPECT_EQ(p.ControleFluxo, cfNenhum);  // "nada" is no flow control
         }},
    };
    // Each case loads a fresh record, so no value carries over from the case before. The checks
    // are EXPECTs, which lets the later cases run after a failure.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.campo);
        c.verifica(carrega(1, "DOCA01", c.item));
    }
}

// Item 0 picks item 102, but the fields checked here are not among the values it supplies, so they
// come from station row 10.
TEST_F(CarregaParametrizacaoTest, StationFieldsAndTheirConversions) {
    TParametrizacaoPeriferico p = carrega(1, "DOCA01", 0);
    EXPECT_TRUE(p.ArmazenaBuffer);
    EXPECT_EQ(p.MascaraStringPeso, "#0.000");
    EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 1);
    EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 0);
    // This field is filled from the column inicio_string and the next from fim_string; the names
    // do not match.
    EXPECT_EQ(p.CaracterInicio, 2);
    EXPECT_EQ(p.CaracterFim, 13);
    EXPECT_EQ(p.PosicoesInicioPeso, 3);
    EXPECT_EQ(p.PosicoesInicioEstab, 2);
    EXPECT_EQ(p.QuantidadeVerificacaoPeso, 3);
    EXPECT_EQ(p.IntervaloPeso, 50);
    // A fraction does not survive these two; the scale's stop bits keep theirs.
    EXPECT_EQ(p.VariacaoVerificacaoPeso, std::floor(p.VariacaoVerificacaoPeso));
    // Together with the check above, this accepts a whole number without fixing the rounding: both
    // 2 and 3 would pass for the stored 2.7.
    EXPECT_NE(p.VariacaoVerificacaoPeso, 2.7);
    EXPECT_EQ(p.EquipClasBitsParada, std::floor(p.EquipClasBitsParada));
    EXPECT_NE(p.EquipClasBitsParada, 1.5);
    // The half must survive loading because ConfiguracaoSerial turns 1.5 into its own stop bit
    // setting.
    EXPECT_DOUBLE_EQ(p.BitsParada, 1.5);
    EXPECT_DOUBLE_EQ(p.BitsParadaLeitor, 2);

    EXPECT_EQ(p.PortaComunicacaoLeitor, "COM2");
    EXPECT_EQ(p.TipoLeitor, "S");
    // The text is a single carriage return, so trimming white space while loading would lose it.
    EXPECT_EQ(p.StringFimLeitor, "\r");
    EXPECT_EQ(p.BitsSegundosLeitor, 4800);
    // The stored texts are 'par' here and 'Marca' below, so the case of the letters does not
    // matter.
    EXPECT_EQ(p.ParidadeLeitor, ppPar);
    EXPECT_EQ(p.ControleFluxoLeitor, cfSoftware);
    EXPECT_EQ(p.EnviarFeedBackLeitorSerial, 1);
    EXPECT_EQ(p.PortaComunicacaoLeitor2, "COM3");
    EXPECT_EQ(p.ParidadeLeitor2, ppMarca);
    EXPECT_EQ(p.PortaComunicacaoLeitorPH, "COM4");
    EXPECT_EQ(p.ParidadeLeitorPH, ppEspaco);  // null: not recognised
    EXPECT_TRUE(p.UsaSpoolImpressaoEtiqueta);
    EXPECT_TRUE(p.EquipClasConfirmacaoAuto);
    EXPECT_EQ(p.EquipClasPortaComunicacao, "COM5");
    // The stored 'xyz' is unknown and ends as ppEspaco, the same as a null.
    EXPECT_EQ(p.EquipClasParidade, ppEspaco);
    // A null flow control gives none, unlike a null parity, which gives ppEspaco.
    EXPECT_EQ(p.EquipClasControleFluxo, cfNenhum);
    EXPECT_EQ(p.PosicaoInicialToucinho, 7);
    EXPECT_EQ(p.portaImpressora1, "LPT1");
    EXPECT_EQ(p.portaImpressora2, "\\\\srv\\zebra");  // as stored
    EXPECT_EQ(p.terminalDIF, 1);
}

// Having no item is not a failure: the station's row is enough for Parametrizado to be true, and
// the item's id stays 0.
TEST_F(CarregaParametrizacaoTest, AStationWithoutItemsKeepsItsOwnValues) {
    TParametrizacaoPeriferico p = carrega(1, "DOCA02", 0);
    EXPECT_TRUE(p.Parametrizado);
    EXPECT_EQ(p.Balanca, "SEM ITENS");
    EXPECT_EQ(p.TipoRotinaBalanca, "G");
    EXPECT_EQ(p.PortaComunicacao, "COM9");
    EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 0);
    // This flag is 1 before loading, so the 0 shows that a null column overwrites the starting
    // value.
    EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 0);  // a null column gives 0
    EXPECT_EQ(p.TamanhoBuffer, 0);
    EXPECT_EQ(p.FormaEnvioPeso, 0);
    EXPECT_EQ(p.balancaComunicacao, "");
    EXPECT_EQ(p.balancaIpPorta, 0);
    EXPECT_EQ(p.detectar_porta_serial, 0);
    EXPECT_EQ(p.id_parametro_balanca_item, core::Value(0.0));
    EXPECT_EQ(p.id_parametro_balanca, core::Value(20.0));
}

TEST_F(CarregaParametrizacaoTest, NoRowLeavesTheValuesBeforeLoading) {
    // Each row spoils one condition of the search: the company, the station, the case of its name,
    // the item's owner or the default mark.
    struct Caso {
        int32_t empresa;
        const char* estacao;
        int32_t item;
    } casos[] = {
        {2, "DOCA01", 0},    // another company
        {1, "DOCA99", 0},    // an unknown station
        {1, "doca01", 0},    // the station name as given, not folded
        {1, "DOCA01", 301},  // another station's item
        {1, "DOCA03", 0},    // no default item: an item with PADRAO 0 is not chosen
    };
    for (const Caso& c : casos) {
        TParametrizacaoPeriferico p = carrega(c.empresa, c.estacao, c.item);
        SCOPED_TRACE(c.estacao);
        EXPECT_FALSE(p.Parametrizado);
        // The two stabilisation flags start at 1 while the other values checked start empty, at 0
        // or at none, so a record that was not loaded is not simply zeroed.
        EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 1);
        EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 1);
        EXPECT_EQ(p.TempoEspera, 0);
        EXPECT_EQ(p.PortaComunicacao, "");
        // Before loading the parity is ppNenhum; it becomes ppEspaco when a row is loaded whose
        // parity is null.
        EXPECT_EQ(p.Paridade, ppNenhum);
        EXPECT_EQ(p.ControleFluxo, cfNenhum);
        EXPECT_EQ(p.id_parametro_balanca_item, core::Value(0.0));
    }
}

// Each text goes through both functions. One that a function does not know gives ppEspaco for
// parity and cfNenhum for flow control, so "hardware" yields ppEspaco and cfHardware. This also
// means that ppEspaco alone does not tell a stored "Espaço" from an unknown or empty text.
TEST(TextosDosEnumerados, ParityAndFlowControlTexts) {
    struct Caso {
        const char* texto;
        TParidadePeriferico paridade;
        TControleFluxo fluxo;
    } casos[] = {
        {"Nenhum", ppNenhum, cfNenhum},     {"PAR", ppPar, cfNenhum},
        {"ímpar", ppImpar, cfNenhum},       {"marca", ppMarca, cfNenhum},
        {"", ppEspaco, cfNenhum},           {"Espaço", ppEspaco, cfNenhum},
        {"hardware", ppEspaco, cfHardware}, {"Software", ppEspaco, cfSoftware},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(ParidadeDoTexto(c.texto), c.paridade) << c.texto;
        EXPECT_EQ(ControleFluxoDoTexto(c.texto), c.fluxo) << c.texto;
    }
}

using DemoTest = frame::teste::RotinasDemoTest;

// The rows come from the demo fixture, not from the SetUp above, although the station is also
// called DOCA01. Item 1 is asked for by number and item 0 leads to the default.
TEST_F(DemoTest, TheDemoStationHasASerialAndANetworkScale) {
    TParametrizacaoPeriferico serial = CarregaParametrizacaoPeriferico(session, 1, "DOCA01", 1);
    EXPECT_TRUE(serial.Parametrizado);
    EXPECT_EQ(serial.balancaComunicacao, "S");
    EXPECT_EQ(serial.PortaComunicacao, "COM1");
    EXPECT_EQ(serial.PortaComunicacaoLeitor, "COM3");
    EXPECT_EQ(serial.detectar_porta_serial, 1);
    // The network scale is the station's default: the scale simulator plays it.
    TParametrizacaoPeriferico rede = CarregaParametrizacaoPeriferico(session, 1, "DOCA01", 0);
    EXPECT_EQ(rede.balancaComunicacao, "I");
    EXPECT_EQ(rede.balancaIP, "127.0.0.1");
    EXPECT_EQ(rede.balancaIpPorta, 4001);
    EXPECT_EQ(rede.TipoRotinaBalanca, "G");
}

}  // namespace
}  // namespace korva::peripherals
