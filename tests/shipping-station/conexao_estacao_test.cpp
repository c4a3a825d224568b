// The station's session killed by the server in the middle of a read: nothing is written, the
// operator is told with the server's reason and the error sound, every read is refused until
// the host hands the module a new session, and then the station ships on the same order.
#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_som.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping-station/sessao_servidor.h"
#include "tests/support/temp_dir.h"

namespace korva::shipping {
namespace {

using namespace std::chrono_literals;

// One open load, 7001, carries one order, 9101, for ten units of product 9001, and box 10000001 is
// in stock as entry 501 of that same product. Entry 501 starts neither shipped nor cancelled, so
// the same box can be refused first and shipped later in one pass.
constexpr const char* kCarga = R"(
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio)
    VALUES (7001, 1, 'A');
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado,
                                  ordem_carregamento)
    VALUES (9101, 7001, '47001', 100, 1, 'A', 0, 1, 1);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, expedido)
    VALUES (91011, 9101, 9001, 10, 0);
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado, quantidade,
                                        peso_liquido, tara_total, data_producao, expedido,
                                        cancelado)
    VALUES (501, '10000001', 1, 9001, 1, 1, 20, 0.5, current_date - 3, 0, 0);)";

// Names the box seeded in kCarga; the label, the seed and the SQL checks below must keep the same
// number.
const std::string kEtiqueta = testing::etiqueta_caixa("10000001");

using testing::Outra;

class ConexaoEstacaoTest : public testing::EstacaoTest {
protected:
    // The rows, the sound files and the drive mapping are in place before cria() makes the station
    // and abre_carga opens order 9101. The wav files hold only "RIFF", since the test looks at
    // which file was played, not at its content.
    ConexaoEstacaoTest() : EstacaoTest("korva_tpl_demo") {
        db.exec(kCarga);
        std::filesystem::create_directories(pasta.path() / "work");
        pasta.write("work/ok.wav", "RIFF");
        pasta.write("work/Erro.wav", "RIFF");
        CaminhosModulo().set_drive('C', pasta.path().string());
        cria().estado.ConfiguracaoAbertura().nomeTerminal = "DOCA1";
        abre_carga(7001, 9101);
        estacao->PlayerOK.Enabled = true;
    }
    // Gives only the file name of the last sound, because the folder is temporary and changes from
    // run to run. It is empty when nothing was played since the last clear().
    std::string tocou() {
        return som.played.empty() ? ""
                                  : std::filesystem::path(som.played.back()).filename().string();
    }
    test::TempDir pasta;
};

TEST_F(ConexaoEstacaoTest, KilledAfterTheChecksOrInsideTheWriterNothingIsWrittenUntilANewSession) {
    struct Caso {
        const char* nome;
        const char* trava;  // what keeps the station's session waiting at that moment
    };
    // The two locks stop the read at different depths. FOR UPDATE on entry 501 lets plain SELECTs
    // through and blocks whoever locks or updates that row. SHARE MODE on item_pedido_lote also
    // allows reading, but conflicts with the lock an INSERT takes, so the wait falls inside the
    // write.
    const Caso casos[] = {
        {"after the checks",
         "SELECT 1 FROM korva_pcp.lote_entrada WHERE id_lote_entrada = 501 "
         "FOR UPDATE"},
        {"inside the writer's block", "LOCK TABLE korva_ven.item_pedido_lote IN SHARE MODE"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Outra trava(db.conninfo());
        // The lock lives only as long as this transaction; without BEGIN the row lock would be
        // gone at once and LOCK TABLE would be rejected.
        trava.exec("BEGIN");
        trava.exec(c.trava);
        // Set up before le(), which does not come back while the lock holds the station's session.
        // The backend pid is asked for in each pass, as host_reconnects() replaced the session of
        // the pass before.
        testing::MorteDaSessao morte(db.conninfo(), host_backend_pid());
        som.played.clear();
        estacao->estado.contador_caixas = 0;
        // Only the start of the text is expected, because the server's own reason follows it.
        espera_mensagem_contendo("Conexão com o banco de dados perdida: ", 18);
        le(kEtiqueta);
        const bool morta = morte.espera();
        // Released before the assertion on the kill, and before the later read that must ship:
        // that read needs the same row and table, and would wait here forever.
        trava.exec("ROLLBACK");
        ASSERT_TRUE(morta);
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(tocou(), "Erro.wav");
        EXPECT_FALSE(estacao->estado.gravou);
        EXPECT_EQ(estacao->estado.contador_caixas, 0);
        // Asked through the test's own connection, which outlives the killed session. The box
        // record and the stock flag are both checked, so a half-finished write would show in one
        // of them.
        EXPECT_EQ(
            db.scalar(
                "SELECT count(*) FROM korva_ven.item_pedido_lote WHERE numero_caixa = '10000001'"),
            "0");
        EXPECT_EQ(
            db.scalar("SELECT expedido FROM korva_pcp.lote_entrada WHERE id_lote_entrada = 501"),
            "0");

        // Refused with the same words while the session is gone.
        const std::string motivo = mostrada;
        // This time the whole text is expected, the server's reason included, as kept from the
        // first message.
        espera_mensagem(motivo, 18);
        le(kEtiqueta);
        EXPECT_TRUE(drv.verify());
        EXPECT_FALSE(estacao->estado.gravou);

        // The host connects again: the station reopens on the same order and ships.
        host_reconnects();
        som.played.clear();
        // The very same label now ships, so the two refused reads left nothing behind that marks
        // the box as used.
        le(kEtiqueta);
        EXPECT_TRUE(estacao->estado.gravou);
        EXPECT_EQ(tocou(), "ok.wav");
        EXPECT_EQ(estacao->Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").as_float(), 9101);
        EXPECT_EQ(
            db.scalar(
                "SELECT count(*) FROM korva_ven.item_pedido_lote WHERE numero_caixa = '10000001'"),
            "1");
        // Takes the shipment back in all three tables so that the next case starts from the seed;
        // a leftover row would break its expected count of 0.
        db.exec(
            "DELETE FROM korva_ven.item_pedido_lote WHERE numero_caixa = '10000001'; "
            "UPDATE korva_ven.item_pedido SET quantidade_expedido = 0, expedido = 0 "
            "WHERE sequencial_item_pedido = 91011; "
            "UPDATE korva_pcp.lote_entrada SET expedido = 0 WHERE id_lote_entrada = 501");
    }
}

}  // namespace
}  // namespace korva::shipping
