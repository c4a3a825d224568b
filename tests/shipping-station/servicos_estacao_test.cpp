// The station's label file and small services: the label file through real ports and a
// private scheduler, the tares, the order-item log and the company flags, on a fresh database
// through the module's session, with the station's messages answered by the test driver.
#include "shipping/station/servicos_estacao.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "frame/data_base.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/headless.h"
#include "shipping/loads/ex_f_expedicao_novo.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/labels/arquivo_etiqueta.h"
#include "shipping/station/mensagem_formulario.h"
#include "tests/support/private_cups.h"
#include "tests/support/screen_test.h"
#include "tests/support/temp_dir.h"

namespace korva::shipping {
namespace {

namespace fs = std::filesystem;

std::string conteudo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class ServicosEstacaoTest : public test::ScreenTest {
protected:
    static void SetUpTestSuite() {
        cups_ = std::make_unique<test::PrivateCups>();
        cups_->add_queue("Zebra_Doca");
        cups_->set_default("Zebra_Doca");
    }
    static void TearDownTestSuite() { cups_.reset(); }

    ServicosEstacaoTest() : test::ScreenTest("korva_tpl") {
        fs::remove(cups_->output_of("Zebra_Doca"));
        saida.portas.set("LPT9", {io::PortTarget::Kind::File, porta_arquivo});
        saida.portas.set("CHEIA", {io::PortTarget::Kind::Device, "/dev/full"});
        saida.portas.set("SUMIDA", {io::PortTarget::Kind::Device, pasta / "nao-existe"});
        lista = ui::make<TF_ExpedicaoNovo>(&app, session);
        F_ExpedicaoNovo = lista;
        lista->versao_controle_estoque = 1;
        estacao = ui::make<TF_ExpedicaoNovoDetalhe>(&app, session);
        F_ExpedicaoNovoDetalhe = estacao;
        estacao->Impressao.SaidaEtiqueta = &saida;
    }
    ~ServicosEstacaoTest() override {
        ui::Component::free(estacao);
        F_ExpedicaoNovo = nullptr;
        ui::Component::free(lista);
    }

    // The station's message box with exactly this text at size 18 (in its label area when
    // multi-line); the operator presses Enter.
    void aviso(const std::string& texto, bool multilinha = false) {
        drv.expect_modal("TF_MensagemExpedicaoNovo", [this, texto, multilinha](ui::Form& f) {
            auto& m = static_cast<TF_MensagemExpedicaoNovo&>(f);
            EXPECT_EQ(multilinha ? m.Label14->caption() : m.PanelMsg->caption(), texto);
            EXPECT_EQ(m.PanelMsg->font().size, 18);
            drv.press(f, ui::keys::enter);
        });
    }

    static std::unique_ptr<test::PrivateCups> cups_;
    test::TempDir pasta;
    std::string porta_arquivo = pasta / "lpt9.prn";
    peripherals::SaidaImpressora saida{cups_->socket()};
    TF_ExpedicaoNovo* lista = nullptr;
    TF_ExpedicaoNovoDetalhe* estacao = nullptr;
};

std::unique_ptr<test::PrivateCups> ServicosEstacaoTest::cups_;

TEST_F(ServicosEstacaoTest, TheLabelFileReachesAPortAndTheDefaultPrinterAsOneLine) {
    // Written as the label routines write it: Windows-1252, CR LF after each line.
    const std::string arquivo = ArquivoEtiqueta();
    EXPECT_EQ(fs::path(arquivo).filename(), "etiqueta.txt");
    GravaArquivoEtiqueta(arquivo, {"^XA^FDCoxão mole^FS", "^FD12,5 kg €^FS", "^XZ"});
    EXPECT_EQ(conteudo(arquivo), "^XA^FDCox\xE3o mole^FS\r\n^FD12,5 kg \x80^FS\r\n^XZ\r\n");
    const std::string linha = "^XA^FDCox\xE3o mole^FS^FD12,5 kg \x80^FS^XZ\r\n";

    estacao->Impressao.ImprimirArquivoEtiqueta(arquivo, "LPT9");
    EXPECT_EQ(conteudo(porta_arquivo), linha);
    estacao->Impressao.ImprimirArquivoEtiqueta(arquivo, "TSPRN");
    EXPECT_EQ(cups_->wait_output("Zebra_Doca", linha.size()), linha);

    // Lines that end with a lone LF or a lone CR join the same way.
    std::ofstream(arquivo, std::ios::binary) << "A\nB\rC";
    estacao->Impressao.ImprimirArquivoEtiqueta(arquivo, "LPT9");
    EXPECT_EQ(conteudo(porta_arquivo), "ABC\r\n");
}

TEST_F(ServicosEstacaoTest, NothingIsSentForNoPrintingAMissingFileOrAnEmptyOne) {
    const std::string arquivo = pasta / "etiqueta.txt";
    estacao->estado.vNaoImprimirEtiqueta = true;
    estacao->Impressao.ImprimirArquivoEtiqueta(pasta / "nao-existe.txt", "XYZ");
    GravaArquivoEtiqueta(arquivo, {"^XA^XZ"});
    estacao->Impressao.ImprimirArquivoEtiqueta(arquivo, "LPT9");
    estacao->estado.vNaoImprimirEtiqueta = false;
    estacao->Impressao.ImprimirArquivoEtiqueta(pasta / "nao-existe.txt", "LPT9");
    GravaArquivoEtiqueta(arquivo, {"", ""});
    estacao->Impressao.ImprimirArquivoEtiqueta(arquivo, "LPT9");
    EXPECT_FALSE(fs::exists(porta_arquivo));
    // No message either: the driver fails the test on any dialog it did not expect.
}

TEST_F(ServicosEstacaoTest, PortFailuresAreShownAndNeverRaised) {
    const std::string arquivo = pasta / "etiqueta.txt";
    GravaArquivoEtiqueta(arquivo, {"^XA^XZ"});
    struct Caso {
        const char* porta;
        const char* mensagem;
    };
    const Caso casos[] = {
        // The spooler has no route for the label file.
        {"GENERIC", "Problemas ao abrir a porta GENERIC da impressora !"},
        {"../../etc/passwd",
         "Problemas ao abrir conexão com a porta ../../etc/passwd da impressora !"},
        {"SUMIDA", "Problemas ao abrir a porta SUMIDA da impressora !"},
        {"CHEIA", "Problemas ao enviar dados para a impressora !"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.porta);
        aviso(c.mensagem);
        EXPECT_NO_THROW(estacao->Impressao.ImprimirArquivoEtiqueta(arquivo, c.porta));
        EXPECT_TRUE(drv.verify());
    }
    EXPECT_FALSE(fs::exists(cups_->output_of("Zebra_Doca")));
}

TEST_F(ServicosEstacaoTest, ALabelFileThatFailsToReadSendsNothing) {
    // A file whose reading fails at its first byte.
    const std::string arquivo = "/proc/self/mem";
    aviso("Problemas ao ler o arquivo de impressão \"/proc/self/mem\"!");
    estacao->Impressao.ImprimirArquivoEtiqueta(arquivo, "LPT9");
    EXPECT_FALSE(fs::exists(porta_arquivo));
}

// Company 1 with its trolley and hook tares; the list's company box on it, the station's
// production parameters closed, as before the opening.
void empresas(const test::ErpDatabase& db) {
    db.exec(R"(
        INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico'),
                                                                           (2, 'Filial'),
                                                                           (3, 'Outra');
        INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA', 1),
                                                                          ('KORVA', 2),
                                                                          ('KORVA', 3);
        INSERT INTO korva_pcp.parametros (codigo_empresa, peso_carretilha, peso_gancheira)
        VALUES (1, 1.5, 2.0);
        INSERT INTO korva_pec.parametros (codigo_empresa, habilitado_ue) VALUES (1, 1), (2, 0);)");
}

TEST_F(ServicosEstacaoTest, TheTareOfABoxTakesTheProductsOwnTaresOverTheParameters) {
    empresas(db);
    db.exec(R"(
        INSERT INTO korva_ven.embalagem (id_embalagem, descricao, peso) VALUES (1, 'Caixa', 0.85);
        INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, tipo_classificacao,
                                       id_embalagem, embalagem_individual, embalagem_coletiva,
                                       utiliza_gancheira, tara_carretilha, tara_gancheira) VALUES
            (1, '4200', 'CCO', 1, 0.02, 0.05, 0, 0, 5.0),
            (2, '4201', 'CCO', NULL, NULL, NULL, 1, 0.8, 0),
            (3, '4202', 'CCO', NULL, NULL, NULL, 1, 0, 3.0),
            (4, '100', 'CAR', 1, 0.02, NULL, 1, 9.0, 9.0);)");
    lista->Q_Empresa.open();
    lista->combo_empresas->set_key_value(1.0);
    auto& e = *estacao;
    struct Caso {
        const char* produto;
        int pecas;
        double carretilha, gancheira, caixa, embalagem, total, tara;
    };
    const Caso casos[] = {
        // Its own trolley tare 0: the parameter's; no hook use: no hook tare.
        {" 4200 ", 3, 1.5, 0, 0.85, 0.11, 0.96, 2.46},
        {"4201", 1, 0.8, 2.0, 0, 0, 0, 2.8},
        {"4202", 2, 1.5, 3.0, 0, 0, 0, 4.5},
        // Not a carcass: neither trolley nor hook.
        {"100", 4, 0, 0, 0.85, 0.08, 0.93, 0.93},
        {"nenhum", 1, 0, 0, 0, 0, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.produto);
        e.Q_Parametros.close();
        EXPECT_NEAR(e.Tara.CalculaTaraProduto(c.produto, c.pecas), c.tara, 1e-9);
        EXPECT_NEAR(e.estado.p_pesoCarretilha, c.carretilha, 1e-9);
        EXPECT_NEAR(e.estado.p_pesoGancheira, c.gancheira, 1e-9);
        EXPECT_NEAR(e.estado.taraCaixa, c.caixa, 1e-9);
        EXPECT_NEAR(e.estado.taraEmbalagem, c.embalagem, 1e-9);
        EXPECT_NEAR(e.estado.tara_produto, c.total, 1e-9);
    }
}

TEST_F(ServicosEstacaoTest, TheWeighingsTareIsTheTareTimesTheFactorAndANegativeOneIsReported) {
    auto& e = *estacao;
    struct Caso {
        double tara, fator, valor;
        const char* rotulo;
        const char* aviso;
    };
    const Caso casos[] = {
        {-1.5, 2, -3, "-003,0", "Valor Tara (-1,50) não pode ser menor que zero!"},
        {1.25, 1, 1.25, "001,3", nullptr},
        {0, 1, 0, "000,0", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tara);
        e.NumEdit2->SetValue(c.tara);
        e.nedtFatorPesagem->SetValue(c.fator);
        if (c.aviso) aviso(c.aviso);
        e.Tara.CalculaValorTara();
        EXPECT_TRUE(drv.verify());
        EXPECT_DOUBLE_EQ(e.estado.valorTara, c.valor);
        EXPECT_EQ(e.Label23->caption(), c.rotulo);
    }
}

TEST_F(ServicosEstacaoTest, TheItemLogGoesWithTheTransactionItRunsIn) {
    auto& e = *estacao;
    const std::string linhas =
        "SELECT count(*) FROM korva_ven.item_pedido_log WHERE sequencial_item_pedido = 81011";
    e.IniciaTransacaoRetida();
    e.Servicos.GravaLogItemPedido("Encerrado manualmente", "SUPERVISOR", false, 81011);
    e.EncerraTransacaoRetida(false);
    EXPECT_EQ(db.scalar(linhas), "0");

    e.Servicos.GravaLogItemPedido("Liberado com diferença", "SUPERVISOR", true, 81011);
    EXPECT_EQ(db.scalar(linhas), "1");
    EXPECT_EQ(db.scalar("SELECT username || '|' || descricao || '|' || liberacao || '|' || "
                        "(data BETWEEN localtimestamp - interval '10 minutes' "
                        "AND localtimestamp + interval '1 minute') "
                        "FROM korva_ven.item_pedido_log"),
              "SUPERVISOR|Liberado com diferença|1|true");
}

TEST_F(ServicosEstacaoTest, TheEuropeanMarketFlagOfTheListsCompanyAndTheParameterCheck) {
    empresas(db);
    lista->Q_Empresa.open();
    for (auto [empresa, ue] : {std::pair{1.0, true}, {2.0, false}, {3.0, false}}) {
        SCOPED_TRACE(empresa);
        ASSERT_TRUE(lista->Q_Empresa.locate("CODIGO_EMPRESA", core::Value(empresa)));
        EXPECT_EQ(estacao->Servicos.verifica_habilitado_ue(), ue);
    }

    db::Query q(session, frame::kDataBase);
    q.sql().set_text("SELECT 1 FROM DUAL WHERE :Numero_Caixa = :LOTE");
    EXPECT_TRUE(ExisteParametro(q, "NUMERO_CAIXA"));
    EXPECT_TRUE(ExisteParametro(q, "lote"));
    EXPECT_FALSE(ExisteParametro(q, "NUMERO"));
}

}  // namespace
}  // namespace korva::shipping
