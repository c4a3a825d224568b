// Customer and hook labels: the layout's own query composed into lines (old layouts) or a
// label template filled by the label engine, sent to the private scheduler's default queue;
// the refusals and the hook label's file, on a fresh demo database through the module's
// session.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/errors.h"
#include "shipping/station/labels/arquivo_etiqueta.h"
#include "tests/shipping-station/labels/etiqueta_fixture.h"

namespace korva::shipping {
namespace {

namespace fs = std::filesystem;
using test::read_file;

// Customer layouts: 6481 in lines (copies by QUANTIDADE_ETIQUETA, the product when given),
// 6482 a template, 6483 for bone-in products; the hook layout 6484.
class EtiquetaClienteTest : public testing::EtiquetaTest {
protected:
    // Each record becomes one printed line, so 6481 with two records gives two lines per row of
    // its query: name, product and copy number, then the production date. GENERATE_SERIES yields
    // one row per copy, which is how the quantity turns into repeated labels. Record 64841 of the
    // hook layout gets no field here; its test depends on that. The final call makes 6481 the
    // customer's layout, so a test wanting another one calls cliente again.
    EtiquetaClienteTest() {
        db.exec(R"(
            INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, novo_layout, ativo, sql,
                                              layout_etiqueta) VALUES
                (6481, 'Cliente', 0, 1,
                 'SELECT C.NOME_FANTASIA, NVL(:CODIGO_PRODUTO, ''-'') PRODUTO, N.N COPIA,
                         TO_CHAR(LE.DATA_PRODUCAO, ''DD/MM/YYYY'') PRODUCAO
                    FROM KORVA_FIN.CLIENTE C
                    JOIN GENERATE_SERIES(1, CAST(:QUANTIDADE_ETIQUETA AS INTEGER)) N(N) ON 1 = 1
                    LEFT JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA
                   WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE ORDER BY N.N', NULL),
                (6482, 'Modelo', 1, 1,
                 'SELECT NOME_FANTASIA FROM KORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE',
                 '^XA^FD<<NOME_FANTASIA>>^FS^XZ'),
                (6483, 'Carne com osso', 0, 1, 'SELECT ''CCO'' CLASSE FROM DUAL', NULL),
                (6484, 'Gancheira', 0, 1,
                 'SELECT CAST(:ID_GANCHEIRA AS NUMERIC) GANCHEIRA FROM DUAL', NULL);
            INSERT INTO korva_ven.layout_exp_registro VALUES
                (64811, 6481, 1), (64812, 6481, 2), (64831, 6483, 1), (64841, 6484, 1);
            INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro,
                                                    ordem, tipo, formato, tamanho, conteudo) VALUES
                (648111, 64811, 1, 'V', NULL, 20, 'NOME_FANTASIA'),
                (648112, 64811, 2, 'V', NULL, 8, 'PRODUTO'),
                (648113, 64811, 3, 'V', '0', 2, 'COPIA'),
                (648121, 64812, 1, 'V', NULL, 10, 'PRODUCAO'),
                (648311, 64831, 1, 'V', NULL, 3, 'CLASSE');
            INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                                sequencial_produto, codigo_almoxarifado,
                                                data_producao)
            VALUES (6481, '64810001', 1, 9001, 1, '2026-03-05');)");
        cliente(6481);
    }
    // Points customer 100 at a layout. Both queries are reopened because the fixture already has
    // the station running, and rows read before the UPDATE would still carry the former layout.
    void cliente(int layout) {
        db.exec("UPDATE korva_fin.cliente SET layout_etq_cliente_expedicao = " +
                std::to_string(layout) + " WHERE codigo_cliente = 100");
        estacao->Q_Pedidos.reopen();
        estacao->Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
    }
    // Prints with the fixture's order 9101 and box number. With the default lote 0 the LEFT JOIN
    // of layout 6481 finds no stock entry, so the production date comes out null.
    void imprime(const std::string& quantidade = "1", const std::string& produto = "1010",
                 int32_t lote = 0) {
        // Held until the function returns, so the printing runs with the station's input queue
        // occupied.
        FilaEntrada::Ocupacao ocupada(estacao->Fila);
        estacao->Etiquetas.ImprimirEtiquetaCliente("100", "Casa de Carnes", quantidade, 9101,
                                                   core::DateTime::from_date(2026, 3, 5), produto,
                                                   "64810001", 0.5, lote, 1);
    }
    // Gives "1" when the layout carries a date of use and "0" when it doesn't, as text because the
    // scalar is compared as it comes.
    std::string usado(int layout) {
        return db.scalar(
            "SELECT count(*) FROM korva_ven.layout_exp WHERE data_utilizacao IS "
            "NOT NULL AND id_layout_exp = " +
            std::to_string(layout));
    }
};

TEST_F(EtiquetaClienteTest, AnOldLayoutPrintsOneLinePerRecordForEachCopy) {
    imprime("3");
    // The name is padded to 20 and the product to 8, while blanks at the end of a line are
    // dropped: the copy number, 2 wide, ends right at the CR LF. The empty line after each copy is
    // the second record, whose date is null without a stock entry.
    const std::string linhas =
        "Casa de Carnes      1010    1\r\n\r\n"
        "Casa de Carnes      1010    2\r\n\r\n"
        "Casa de Carnes      1010    3\r\n\r\n";
    EXPECT_EQ(cups().wait_output("Zebra_Doca", linhas.size()), linhas);
    EXPECT_EQ(usado(6481), "1");
}

// The "-" comes from NVL in the layout's query, so it shows that the empty product arrived as null
// and not as an empty text, which would have to print eight blanks.
TEST_F(EtiquetaClienteTest, AnEmptyProductLeavesItsParameterUnbound) {
    imprime("1", "");
    const std::string linhas = "Casa de Carnes      -       1\r\n\r\n";
    EXPECT_EQ(cups().wait_output("Zebra_Doca", linhas.size()), linhas);
}

TEST_F(EtiquetaClienteTest, ATemplateLayoutIsFilledByTheLabelEngine) {
    cliente(6482);
    imprime();
    const std::string zpl = "^XA^FDCasa de Carnes^FS^XZ";
    // Only the first bytes are compared, so whatever may follow the filled template in the
    // printer's output doesn't matter here.
    EXPECT_EQ(cups().wait_output("Zebra_Doca", zpl.size()).substr(0, zpl.size()), zpl);
    EXPECT_EQ(usado(6482), "1");
}

// The three cases are a layout id without a row, no layout at all, which the message reports as 0,
// and a layout that exists with ativo = 0. The third sets the customer's layout again because the
// second left it null.
TEST_F(EtiquetaClienteTest, AMissingOrInactiveLayoutIsRefusedAsInactive) {
    const struct {
        const char* sql;
        const char* id;
    } casos[] = {
        {"UPDATE korva_fin.cliente SET layout_etq_cliente_expedicao = 6400", "6400"},
        {"UPDATE korva_fin.cliente SET layout_etq_cliente_expedicao = NULL", "0"},
        {"UPDATE korva_fin.cliente SET layout_etq_cliente_expedicao = 6481; "
         "UPDATE korva_ven.layout_exp SET ativo = 0 WHERE id_layout_exp = 6481",
         "6481"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.id);
        db.exec(c.sql);
        // With the layout of the sales parameters cleared as well, the customer's value is the one
        // that decides each case. The reopens must follow both updates for the station to see
        // them.
        db.exec("UPDATE korva_ven.parametros SET layout_etq_cliente_expedicao = NULL");
        estacao->Q_Pedidos.reopen();
        estacao->Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
        // The dialog has to be expected before the call, since it is shown and answered inside it;
        // the abort is raised to the caller afterwards.
        drv.expect_dialog(ui::ModalResult::Ok,
                          std::string("O Layout de etiqueta (") + c.id +
                              ") parametrizado nos Parâmetros de Venda, está \"Inativo\"!");
        EXPECT_THROW(imprime(), core::SilentAbort);
        EXPECT_TRUE(drv.verify());
    }
    // Checked once after the loop: none of the three refusals let a job reach the printer.
    EXPECT_FALSE(fs::exists(cups().output_of("Zebra_Doca")));
}

// The product's class 'CCO' together with the two sales parameters selects layout 6483 over the
// customer's own 6481. Of the two calls, one with EtiquetaClienteUnica set and one with it
// cleared, a single "CCO" line is expected.
TEST_F(EtiquetaClienteTest, BoneInProductsTakeTheirOwnLayoutAndOneLabelPerWeighing) {
    db.exec(R"(
        UPDATE korva_ven.parametros SET utiliza_layout_carne_osso_exp = 1,
                                        layout_cliente_carne_osso = 6483;
        UPDATE korva_ven.produto SET tipo_classificacao = 'CCO' WHERE codigo_produto = '1010';)");
    estacao->Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
    estacao->estado.EtiquetaClienteUnica = true;
    imprime();
    estacao->estado.EtiquetaClienteUnica = false;
    imprime();
    EXPECT_EQ(cups().wait_output("Zebra_Doca", 5), "CCO\r\n");
}

// The stock entry was produced on 5 March and the query itself formats that date, yet the label
// carries 9 March from the station's date control. The parameter is switched on and the control
// made visible and enabled to set this up.
TEST_F(EtiquetaClienteTest, ALineOfTheBoxsProductionDatePrintsTheStationsDate) {
    db.exec("UPDATE korva_ven.parametros SET solicita_data_abate = 1");
    estacao->Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
    estacao->AdrockDateTimeEdit1->set_visible(true);
    estacao->AdrockDateTimeEdit1->set_enabled(true);
    estacao->AdrockDateTimeEdit1->set_date(core::DateTime::from_date(2026, 3, 9));
    imprime("1", "1010", 6481);
    const std::string linhas = "Casa de Carnes      1010    1\r\n09/03/2026\r\n";
    EXPECT_EQ(cups().wait_output("Zebra_Doca", linhas.size()), linhas);
    std::string texto = "nada";
    // The text is an in-out argument: an id without a stock entry (6400) leaves it untouched, and
    // a known one overwrites it with the entry's own date, not the station's.
    estacao->Etiquetas.DataProducaoLoteEntrada(texto, 6400);
    EXPECT_EQ(texto, "nada");
    estacao->Etiquetas.DataProducaoLoteEntrada(texto, 6481);
    EXPECT_EQ(texto, "05/03/2026");
}

TEST_F(EtiquetaClienteTest, TheHookLabelGoesThroughTheLabelFile) {
    // The upsert covers a database with or without a parameter row for company 1. Q_Parametros is
    // reopened after it so the station picks up the hook layout.
    db.exec(R"(
        INSERT INTO korva_pcp.parametros (codigo_empresa, layout_gancheira) VALUES (1, 6484)
        ON CONFLICT (codigo_empresa) DO UPDATE SET layout_gancheira = 6484;)");
    estacao->Q_Parametros.reopen({{"CODIGO_EMPRESA", 1.0}, {"POSSUIBALANCA", 1.0}});
    // Without fields the statement is no statement.
    drv.expect_dialog(ui::ModalResult::Ok,
                      "Erro ao formatar campo do arquivo! Verifique Lay-Out de Exportação : "
                      "Gancheira'!'");
    estacao->Etiquetas.ImprimirEtiquetaGancheira(42);
    EXPECT_TRUE(drv.verify());
    EXPECT_FALSE(fs::exists(cups().output_of("Zebra_Doca")));
    // A constant 11 wide followed by the number under the mask 000000: "GANCHEIRA:" is padded by
    // one blank, 42 becomes 000042, and with CR LF the line has 19 bytes.
    db.exec(R"(
        INSERT INTO korva_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro,
                                                ordem, tipo, formato, tamanho, conteudo) VALUES
            (648411, 64841, 1, 'C', NULL, 11, 'GANCHEIRA:'),
            (648412, 64841, 2, 'V', '000000', 6, 'GANCHEIRA');)");
    estacao->Etiquetas.ImprimirEtiquetaGancheira(42);
    // The same bytes are checked in the label file and at the printer, which shows the file is the
    // source of the job. The fixture's TMPDIR keeps that file apart from other tests' files.
    EXPECT_EQ(read_file(ArquivoEtiqueta()), "GANCHEIRA: 000042\r\n");
    EXPECT_EQ(cups().wait_output("Zebra_Doca", 19), "GANCHEIRA: 000042\r\n");
    // Printing a hook label doesn't stamp the layout's date of use, unlike the customer layouts
    // above.
    EXPECT_EQ(usado(6484), "0");
}

}  // namespace
}  // namespace korva::shipping
