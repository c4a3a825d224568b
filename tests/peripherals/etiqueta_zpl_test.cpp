/*
 * Prints ZPL labels from a stored layout and compares the bytes that reach a print queue or a file
 * port. A call picks the template for the resolution, runs the layout's SQL or a replacement with
 * the listed parameters, fills one label per row, sends it and then marks the layout as used. The
 * fixture makes each stage visible: a trigger counts the marks, private queues and a file receive
 * the output, and the layout can be altered by SQL before a call. Output left by an earlier print
 * has to be removed when a test relies on its absence.
 */
#include "peripherals/etiqueta_zpl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/db/query.h"
#include "tests/support/erro_de.h"
#include "tests/support/files.h"
#include "tests/support/sessao_teste.h"
#include "tests/support/shared_cups.h"
#include "tests/support/temp_dir.h"

namespace korva::peripherals {
namespace {

namespace fs = std::filesystem;

// The names are bound from the parameter list without regard to case. The order by decides which
// label is the last one on a truncated file port. NOME_UNICODE is a constant of hex digits: it
// prints as it stands through its plain placeholder and as "Olá! €" through the UNICODE one.
const char* const kSql =
    "select e.id_entidade, e.nome, e.cgc, '4F006C00E10021002000AC20' nome_unicode\n"
    "  from korva_ven.entidade e\n"
    " where e.id_entidade between :de and :ate\n"
    " order by e.id_entidade\n";

// Layout 12 with a template per resolution over two customers; a private scheduler with a
// default queue, a "Generic" queue and a label queue shared as \\srv\Zebra; the port ZEBRA as
// a file of the test's own. Every mark of a layout as used is counted.
class EtiquetaTest : public test::WithSharedCups<frame::teste::RotinasTest> {
protected:
    // The scheduler is started once for the suite, so its queues keep their output from one test
    // to the next.
    static void SetUpTestSuite() {
        start_cups({"Zebra", "Generic_Text_Only", "Escritorio"}, "Escritorio");
    }

    void SetUp() override {
        saida.portas.set("ZEBRA", {io::PortTarget::Kind::File, arquivo});
        db.exec(
            "INSERT INTO korva_ven.entidade (id_entidade, nome, cgc) VALUES "
            "(100, 'Açougue Boa Carne', '11.222.333/0001-44'), "
            "(101, 'Mercado Central', '98.765.432/0001-10')");
        insere_layout();
        // One row is added for each layout row whose data_utilizacao is set by an UPDATE.
        // Inserting a layout or updating its other columns does not fire the trigger, so the tests
        // can alter templates without changing the count. SECURITY DEFINER makes the insert run
        // with the function owner's rights, so the session that prints needs none on the counting
        // table.
        db.exec(
            "CREATE TABLE public.uso_layout (id_layout_exp numeric);"
            "CREATE FUNCTION public.conta_uso() RETURNS trigger LANGUAGE plpgsql "
            "SECURITY DEFINER AS $$ BEGIN INSERT INTO public.uso_layout "
            "VALUES (NEW.id_layout_exp); RETURN NEW; END $$;"
            "CREATE TRIGGER conta_uso AFTER UPDATE OF data_utilizacao ON korva_ven.layout_exp "
            "FOR EACH ROW EXECUTE FUNCTION public.conta_uso()");
    }

    // The three templates use different positions and columns, so the printed text alone tells
    // which one was picked. The $s$ quoting lets the statement keep its own quote marks. It is
    // apart from SetUp because one test deletes the layout and inserts it again after each case.
    void insere_layout() {
        db.exec(std::string("INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, sql, "
                            "layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi) "
                            "VALUES (12, 'Caixa', $s$") +
                kSql +
                "$s$, '^XA^FO20,20^FD<<NOME>>^FS^FO20,60^FD<<CGC>>^FS^XZ', "
                "'^XA^FO30,30^FD<<NOME>>^FS^FO30,90^FD<<UNICODE NOME_UNICODE>>^FS^XZ', "
                "'^XA^FO60,60^FD<<ID_ENTIDADE>> <<NOME>>^FS^XZ')");
    }
    // The names are written "DE" and "Ate" on purpose, unlike the :de and :ate of the statement,
    // so each print also proves that case is ignored.
    TParametrosEtiquetaList lista(double de, double ate) {
        TParametrosEtiquetaList l;
        l.Add({"DE", core::Value(de), db::DataType::Float});
        l.Add({"Ate", core::Value(ate), db::DataType::Float});
        return l;
    }
    std::string usos() { return db.scalar("SELECT count(*) FROM public.uso_layout"); }
    test::TempDir temp;
    std::string arquivo = temp / "zebra.prn";
    // Built on the private scheduler's socket. Jobs go to its queues and the file port is added in
    // SetUp, so no real printer is reached.
    SaidaImpressora saida{cups().socket()};
};

TEST_F(EtiquetaTest, EachResolutionFillsItsTemplateAndReachesThePrinter) {
    struct Caso {
        const char* resolucao;
        std::string esperado;
    };
    const Caso casos[] = {
        {"1", "^XA^FO20,20^FDAçougue Boa Carne^FS^FO20,60^FD11.222.333/0001-44^FS^XZ\r\n"},
        {"2", "^XA^FO30,30^FDAçougue Boa Carne^FS^FO30,90^FDOlá! €^FS^XZ\r\n"},
        {"3", "^XA^FO60,60^FD100 Açougue Boa Carne^FS^XZ\r\n"},
    };
    for (const auto& c : casos) {
        // Removes the previous job's output, so the wait below cannot be satisfied by the label of
        // the resolution before.
        fs::remove(cups().output_of("Zebra"));
        EXPECT_TRUE(lista(100, 100).ImprimirLayoutEtiqueta(session, "\\\\srv\\Zebra", "",
                                                           c.resolucao, 12, saida));
        // The length is in bytes, as std::string counts UTF-8, so "ç" and "€" weigh more than one.
        EXPECT_EQ(cups().wait_output("Zebra", c.esperado.size()), c.esperado) << c.resolucao;
    }
    // One row at each of three resolutions gives three labels and three marks.
    EXPECT_EQ(usos(), "3");
    EXPECT_EQ(db.scalar("SELECT data_utilizacao IS NOT NULL FROM korva_ven.layout_exp"), "t");
}

TEST_F(EtiquetaTest, OneLabelPerRowToAFilePortEachMarkedOnce) {
    // Starts at -1, a value no count can have, so the checks show that the call wrote it.
    int enviadas = -1;
    EXPECT_TRUE(
        lista(100, 101).ImprimirLayoutEtiqueta(session, "zebra", "", "1", 12, saida, &enviadas));
    EXPECT_EQ(enviadas, 2);
    // The port is truncated for each label: the last row's label is what stays.
    EXPECT_EQ(test::read_file(arquivo),
              "^XA^FO20,20^FDMercado Central^FS^FO20,60^FD98.765.432/0001-10^FS^XZ\r\n");
    EXPECT_EQ(usos(), "2");

    // No rows: nothing sent, nothing marked, still true; the count tells it.
    fs::remove(arquivo);
    EXPECT_TRUE(
        lista(500, 600).ImprimirLayoutEtiqueta(session, "ZEBRA", "", "1", 12, saida, &enviadas));
    EXPECT_EQ(enviadas, 0);
    EXPECT_FALSE(fs::exists(arquivo));
    EXPECT_EQ(usos(), "2");

    // A replacement statement takes the place of the layout's own.
    EXPECT_TRUE(lista(0, 100).ImprimirLayoutEtiqueta(
        session, "ZEBRA",
        "select nome, cgc from korva_ven.entidade where id_entidade = :ate + 1 - :de", "1", 12,
        saida));
    EXPECT_EQ(test::read_file(arquivo),
              "^XA^FO20,20^FDMercado Central^FS^FO20,60^FD98.765.432/0001-10^FS^XZ\r\n");
}

TEST_F(EtiquetaTest, RawJobsGoToTheGenericPrinterAndTextToTheDefaultOne) {
    // The bare label, without a line end: the generic queue receives just this, while the default
    // printer gets CR and LF after it, hence the + 2 below.
    const std::string zpl3 = "^XA^FO60,60^FD100 Açougue Boa Carne^FS^XZ";
    for (const char* porta : {"GENERIC", "generic"}) {
        fs::remove(cups().output_of("Generic_Text_Only"));
        EXPECT_TRUE(lista(100, 100).ImprimirLayoutEtiqueta(session, porta, "", "3", 12, saida));
        EXPECT_EQ(cups().wait_output("Generic_Text_Only", zpl3.size()), zpl3) << porta;
    }
    EXPECT_TRUE(lista(100, 100).ImprimirLayoutEtiqueta(session, "TSPRN", "", "3", 12, saida));
    EXPECT_EQ(cups().wait_output("Escritorio", zpl3.size() + 2), zpl3 + "\r\n");
    // Two raw jobs and one text job, so both ways of sending mark the layout.
    EXPECT_EQ(usos(), "3");
}

// For each column in turn the filling looks for the placeholder with the column's name in
// capitals, and only when that is present replaces it in any mix of case. "[<<nome>>]" therefore
// stays as it is, while "<<NOME>>|<<Nome>>" has both parts filled.
TEST_F(EtiquetaTest, PlaceholdersMatchTheColumnNameAsWritten) {
    struct Caso {
        const char* modelo;
        const char* esperado;
    };
    const Caso casos[] = {
        // Small letters alone are not the column's name.
        {"[<<nome>>]", "[<<nome>>]"},
        // Once the exact form is there, every form is replaced.
        {"[<<NOME>>|<<Nome>>]", "[Mercado Central|Mercado Central]"},
        {"<<UNICODE NOME_UNICODE>>|<<unicode nome_unicode>>", "Olá! €|Olá! €"},
        {"<<NOME_UNICODE>>", "4F006C00E10021002000AC20"},
        // A value holding a later column's placeholder is filled when that column comes.
        {"<<ID_ENTIDADE>>", "101"},
    };
    for (const auto& c : casos) {
        db.exec(std::string("UPDATE korva_ven.layout_exp SET layout_etiqueta = '") + c.modelo +
                "'");
        EXPECT_TRUE(lista(101, 101).ImprimirLayoutEtiqueta(session, "ZEBRA", "", "1", 12, saida));
        EXPECT_EQ(test::read_file(arquivo), std::string(c.esperado) + "\r\n") << c.modelo;
    }
    // Columns are filled in the order of the select: ID_ENTIDADE, NOME, CGC, NOME_UNICODE. Filling
    // NOME turns the template into "Loja <<CGC>>", and the later pass for CGC fills the
    // placeholder that came in with the value.
    db.exec("UPDATE korva_ven.entidade SET nome = 'Loja <<CGC>>' WHERE id_entidade = 101");
    db.exec("UPDATE korva_ven.layout_exp SET layout_etiqueta = '<<NOME>>'");
    EXPECT_TRUE(lista(101, 101).ImprimirLayoutEtiqueta(session, "ZEBRA", "", "1", 12, saida));
    EXPECT_EQ(test::read_file(arquivo), "Loja 98.765.432/0001-10\r\n");
}

// Each case spoils one thing and expects the message that names it, with no file written and no
// mark made. Spaces, a lone line end and NULL all count as an empty field, and a layout with
// novo_layout 0 is reported as if it did not exist.
TEST_F(EtiquetaTest, BadLayoutsAndParametersFailBeforeAnythingIsSent) {
    struct Caso {
        const char* ajuste;  // SQL run on the test database first
        const char* resolucao;
        double layout;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"", "1", 13, "Layout Etiqueta (13) não localizado. Por favor verifique."},
        {"UPDATE korva_ven.layout_exp SET novo_layout = 0", "1", 12,
         "Layout Etiqueta (12) não localizado. Por favor verifique."},
        {"UPDATE korva_ven.layout_exp SET sql = '  '", "1", 12,
         "O campo Comando SQL do Layout Etiqueta (12) está vazio. Por favor verifique."},
        {"UPDATE korva_ven.layout_exp SET layout_etiqueta = ' '", "1", 12,
         "O campo Código ZPL 203 dpi do Layout Etiqueta (12) está vazio. Por favor verifique."},
        {"UPDATE korva_ven.layout_exp SET layout_etiqueta_300dpi = NULL", "2", 12,
         "O campo Código ZPL 300 dpi do Layout Etiqueta (12) está vazio. Por favor verifique."},
        {"UPDATE korva_ven.layout_exp SET layout_etiqueta_600dpi = E'\\r\\n'", "3", 12,
         "O campo Código ZPL 600 dpi do Layout Etiqueta (12) está vazio. Por favor verifique."},
        {"", "4", 12,
         "Resolução de impressora (4) não prevista para o Layout Etiqueta (12). Informe 1 "
         "(203 dpi), 2 (300 dpi) ou 3 (600 dpi)."},
        {"UPDATE korva_ven.layout_exp SET sql = 'select nome from korva_ven.entidade where "
         "id_entidade = :de and cgc = :cgc'",
         "1", 12,
         "Parâmetro (cgc) informado no SQL do Layout de Etiqueta (12) não previsto na Rotina de "
         "Impressão"},
        {"UPDATE korva_ven.layout_exp SET layout_etiqueta = '<<NOME>>', id_layout_exp = 12.5", "1",
         12.5,
         "A etiqueta do Layout Etiqueta (12.5) ficou vazia após o preenchimento. Por favor "
         "verifique."},
    };
    // The nameless customer 99 sorts before 100, so in the last case the first label comes out
    // empty and the call fails before the good one can be sent.
    db.exec("INSERT INTO korva_ven.entidade (id_entidade, nome) VALUES (99, NULL)");
    for (const auto& c : casos) {
        // An empty adjustment means the layout is used as inserted, and there is no statement to
        // run.
        if (*c.ajuste) db.exec(c.ajuste);
        EXPECT_EQ(test::erro_de([&] {
                      lista(99, 100).ImprimirLayoutEtiqueta(session, "ZEBRA", "", c.resolucao,
                                                            c.layout, saida);
                  }),
                  c.mensagem)
            << c.ajuste;
        EXPECT_FALSE(fs::exists(arquivo)) << c.ajuste;
        EXPECT_EQ(usos(), "0") << c.ajuste;
        // Puts the layout back as it was, so no adjustment reaches the next case. The row is
        // deleted rather than updated because a case may have changed its very key to 12.5.
        db.exec("DELETE FROM korva_ven.layout_exp");
        insere_layout();
    }
}

TEST_F(EtiquetaTest, TheQueryGivesTheValuesAndTheWorkstationTheResolution) {
    // Names the workstation whose parameters are looked up; with the company set on the next line
    // it selects the resolution.
    setenv("ClientName", "DOCA07", 1);
    sessao.executa("begin korva.pkg_korva.set_empresa(1); end;");
    db::Query q(session, "Data_Base");
    // This statement is never run: the query only lends its parameters, and q.active() is still
    // false after the print. "extra" is not in the layout's SQL and is passed over, whereas a
    // parameter that the SQL needs and the list lacks is an error.
    q.sql().set_text("select 1 from dual where :ate > :de and :extra is null");
    q.param_by_name("de").set_as_float(101);
    q.param_by_name("ate").set_as_integer(101);
    q.param_by_name("extra").set_as_string("sobra");

    // No parameters for the workstation: 203 dpi.
    EXPECT_TRUE(ImprimirEtiquetaZPL(session, q, "ZEBRA", "", 12, saida));
    EXPECT_EQ(test::read_file(arquivo),
              "^XA^FO20,20^FDMercado Central^FS^FO20,60^FD98.765.432/0001-10^FS^XZ\r\n");
    EXPECT_FALSE(q.active());

    // Both rows are for DOCA07, but only the first is for company 1. The 600 dpi label below
    // proves that the company counts too, since company 2 would have given 300 dpi.
    db.exec(
        "INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, "
        "resolucao_impressora_zebra) VALUES (1, 1, 'DOCA07', '3'), (2, 2, 'DOCA07', '2')");
    EXPECT_TRUE(ImprimirEtiquetaZPL(session, q, "ZEBRA", "", 12, saida));
    EXPECT_EQ(test::read_file(arquivo), "^XA^FO60,60^FD101 Mercado Central^FS^XZ\r\n");
    db.exec("UPDATE korva_pcp.parametro_balanca SET resolucao_impressora_zebra = '9'");
    EXPECT_EQ(test::erro_de([&] { ImprimirEtiquetaZPL(session, q, "ZEBRA", "", 12, saida); }),
              "Resolução de impressora (9) não prevista para o Layout Etiqueta (12). Informe 1 "
              "(203 dpi), 2 (300 dpi) ou 3 (600 dpi).");
    // Two prints went out; the refused resolution left no mark.
    EXPECT_EQ(usos(), "2");
    // The variable belongs to the whole process and would otherwise reach the tests that run
    // later.
    unsetenv("ClientName");
}

TEST_F(EtiquetaTest, AValueThatDoesNotFitItsTypeIsNamed) {
    TParametrosEtiquetaList l;
    // The text cannot become an Integer. The message gives the parameter's name, the value and the
    // type, with Integer appearing as 3.
    l.Add({"de", core::Value(std::string("abc")), db::DataType::Integer});
    l.Add({"ate", core::Value(int64_t{100}), db::DataType::Integer});
    EXPECT_EQ(
        test::erro_de([&] { l.ImprimirLayoutEtiqueta(session, "ZEBRA", "", "1", 12, saida); }),
        "Atenção Problemas no parâmetro de com valor abc e tipo de dados 3");
    // The lookup ignores case and returns the address of the list's own element, not of a copy; an
    // unknown name gives a null pointer.
    EXPECT_EQ(l.GetParam("ATE"), &l.Get(1));
    EXPECT_EQ(l.GetParam("outro"), nullptr);
    EXPECT_EQ(usos(), "0");
}

TEST_F(EtiquetaTest, AnOutputThatFailsIsAFailureAndTheLayoutStaysUnused) {
    saida.portas.set("FALTA", {io::PortTarget::Kind::File, temp / "nao/existe.prn"});
    SaidaImpressora sem_impressoras(temp / "nenhum.sock");
    struct Caso {
        const char* porta;
        const SaidaImpressora* onde;
    };
    // "tsprn" in small letters fails although "TSPRN" is accepted, unlike "GENERIC", which works
    // in either case. The last two ports are good names that fail here because no scheduler
    // answers on the socket.
    const Caso casos[] = {
        {"FALTA", &saida},             // cannot be opened
        {"tsprn", &saida},             // not a port name
        {"C:\\etiqueta.txt", &saida},  // never opened as a path
        {"GENERIC", &sem_impressoras},
        {"TSPRN", &sem_impressoras},
    };
    for (const auto& c : casos) {
        // Caught by type, because the test also needs causa(): what() has the same fixed text for
        // each failure and only quotes the port as given, while the underlying reason is kept
        // apart.
        try {
            lista(100, 101).ImprimirLayoutEtiqueta(session, c.porta, "", "1", 12, *c.onde);
            ADD_FAILURE() << c.porta << " reported success";
        } catch (const ErroImpressora& e) {
            EXPECT_EQ(std::string(e.what()), "Problemas ao abrir conexão com a porta " +
                                                 std::string(c.porta) + " da impressora !");
            EXPECT_FALSE(e.causa().empty()) << c.porta;
        }
    }
    // The mark is made only after a label has been sent, so a failed output leaves both the count
    // and the date untouched.
    EXPECT_EQ(usos(), "0");
    EXPECT_EQ(db.scalar("SELECT data_utilizacao IS NULL FROM korva_ven.layout_exp"), "t");
    // A blank label is not sent at all.
    EnviarImpressora(" \r\n ", "FALTA", saida);
}

// The demo's box label prints at every resolution from the demo's products.
class EtiquetaDemoTest : public frame::teste::RotinasDemoTest {};

TEST_F(EtiquetaDemoTest, TheBoxLabelOfTheDemoPrintsAtEachResolution) {
    test::TempDir temp;
    // There is no scheduler at this path, so the labels can only arrive through the file port.
    SaidaImpressora saida("/nonexistent/cups.sock");
    saida.portas.set("ZEBRA", {io::PortTarget::Kind::File, temp / "zebra.prn"});
    TParametrosEtiquetaList l;
    // The key is passed as the float 9002.0 and must be printed as "9002", without decimals.
    l.Add({"SEQUENCIAL_PRODUTO", core::Value(9002.0), db::DataType::Float});
    for (const char* resolucao : {"1", "2", "3"}) {
        EXPECT_TRUE(l.ImprimirLayoutEtiqueta(session, "ZEBRA", "", resolucao, 1, saida));
        std::string zpl = test::read_file(temp / "zebra.prn");
        EXPECT_TRUE(zpl.starts_with("^XA^PW")) << zpl;
        EXPECT_NE(zpl.find("^FDProduto 2040^FS"), std::string::npos) << zpl;
        EXPECT_NE(zpl.find("^FD9002^FS"), std::string::npos) << zpl;
        EXPECT_TRUE(zpl.ends_with("^XZ\r\n")) << zpl;
    }
}

}  // namespace
}  // namespace korva::peripherals
