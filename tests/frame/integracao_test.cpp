/*
 * Exercises the calls into the external integration and the log of label readings against a real
 * database. The fixture creates procedures that record their arguments in a table, plus
 * configuration rows that point at them. Each test calls the routine under test through the
 * session, then reads the effects back through the separate db connection. Dialogs the routines
 * raise are announced beforehand to the UI test driver, which keeps them for inspection.
 */
#include <gtest/gtest.h>

#include "frame/integracao.h"
#include "frame/log_etiqueta.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "tests/support/sessao_teste.h"

namespace korva::frame {
namespace {

using R = TRecursoIntegracaoProtheus;

// Adds the integration tables' contents and a headless application to the base database fixture.
// The procedures are simple recorders, so a test can tell which one ran and with which arguments.
class IntegracaoTest : public teste::RotinasTest {
protected:
    void SetUp() override {
        db.exec(
            "CREATE TABLE korva_mat.chamadas (procedimento text, documento text, "
            "operacao text, complemento text)");
        db.exec(
            "CREATE FUNCTION korva_mat.prc_romaneio(p_doc text, p_op text) RETURNS void "
            "LANGUAGE sql AS $$ INSERT INTO korva_mat.chamadas VALUES ('romaneio', p_doc, "
            "p_op, NULL) $$");
        // The configuration names this one as a package member,
        // KORVA_MAT.PKG_PROTHEUS.RECLASSIFICACAO; here the package and the procedure are joined by
        // an underscore into one function name.
        db.exec(
            "CREATE FUNCTION korva_mat.pkg_protheus_reclassificacao(p_doc text, p_op text, "
            "p_comp text) RETURNS void LANGUAGE sql AS $$ INSERT INTO korva_mat.chamadas "
            "VALUES ('reclassificacao', p_doc, p_op, p_comp) $$");
        // Fails on purpose, with a message of its own, so that the text shown to the user can be
        // compared with what the database raised.
        db.exec(
            "CREATE FUNCTION korva_mat.prc_falha(p_doc text, p_op text) RETURNS void "
            "LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'Produto sem cadastro no Protheus' "
            "USING ERRCODE = 'P0001'; END $$");
        // The third API has no address, so its resources must count as not configured even though
        // its name also contains Protheus.
        db.exec(
            "INSERT INTO korva_mat.integracao_api (id_integracao_api, nome, url) VALUES "
            "(1, 'Integração PROTHEUS', 'http://127.0.0.1:1/'), "
            "(2, 'BrontaviWebhooks', 'http://127.0.0.1:2/'), "
            "(3, 'Protheus antigo', NULL)");
        // Each row covers one case: a name with blanks around it, a package member, a procedure
        // that fails, text that holds more than a name, a resource of another API, and one under
        // the API without an address. GRUPO is left out so that it cannot be found.
        db.exec(
            "INSERT INTO korva_mat.integracao_recurso (id_integracao_recurso, "
            "id_integracao_api, nome_recurso, stored_procedure) VALUES "
            "(1, 1, 'ROMANEIOEXPEDICAO', ' KORVA_MAT.PRC_ROMANEIO '), "
            "(2, 1, 'RECLASSIFICACAO', 'KORVA_MAT.PKG_PROTHEUS.RECLASSIFICACAO'), "
            "(3, 1, 'ABATE', 'KORVA_MAT.PRC_FALHA'), "
            "(4, 1, 'DESOSSA', 'KORVA_MAT.PRC_ROMANEIO(''x''); DELETE KORVA_MAT.CHAMADAS'), "
            "(5, 2, 'Expedicao', 'expedicao'), "
            "(6, 3, 'INVENTARIO', 'KORVA_MAT.PRC_ROMANEIO')");
    }
    // Lists the recorded calls in insertion order, which ctid gives as long as rows are only
    // inserted. The coalesce calls matter because one null would turn the whole joined row into
    // null. With no rows the aggregate itself is null, which reads back as "<null>".
    std::string chamadas() {
        return db.scalar(
            "SELECT string_agg(procedimento || '|' || documento || '|' || "
            "coalesce(operacao, '<null>') || '|' || coalesce(complemento, '<null>'), "
            "';' ORDER BY ctid) FROM korva_mat.chamadas");
    }
    // Must stay declared before driver, whose initializer takes it.
    ui::Application app;
    ui::TestDriver& driver = ui::test_driver(app);
};

TEST_F(IntegracaoTest, IntegracaoProtheusAtivaNeedsAnAddress) {
    EXPECT_TRUE(IntegracaoProtheusAtiva(session));
    // The second API still has its address, so the false answer below shows that only the Protheus
    // one is considered.
    db.exec("UPDATE korva_mat.integracao_api SET url = NULL WHERE id_integracao_api = 1");
    EXPECT_FALSE(IntegracaoProtheusAtiva(session));
}

TEST_F(IntegracaoTest, RunsTheConfiguredProcedureWithBoundArguments) {
    // The number after the document selects the operation: 0 records I, 1 records U and 2 records
    // D, while 5 is outside these and arrives as null. The apostrophe in O'Brien must arrive
    // unchanged.
    EXPECT_TRUE(ExecutaIntegracaoProtheus(session, app, R::riROMANEIOEXPEDICAO, "1234", 0, "EX"));
    EXPECT_TRUE(ExecutaIntegracaoProtheus(session, app, R::riROMANEIOEXPEDICAO, "O'Brien", 1, ""));
    EXPECT_TRUE(ExecutaIntegracaoProtheus(session, app, R::riROMANEIOEXPEDICAO, "77", 2, ""));
    EXPECT_TRUE(ExecutaIntegracaoProtheus(session, app, R::riROMANEIOEXPEDICAO, "78", 5, ""));
    // Only the reclassification takes the complement.
    EXPECT_TRUE(ExecutaIntegracaoProtheus(session, app, R::riRECLASSIFICACAO, "1234", 0, "EX"));
    EXPECT_EQ(chamadas(),
              "romaneio|1234|I|<null>;romaneio|O'Brien|U|<null>;romaneio|77|D|<null>;"
              "romaneio|78|<null>|<null>;reclassificacao|1234|I|EX");
    EXPECT_TRUE(driver.dialogs().empty());
}

TEST_F(IntegracaoTest, RefusalsAreShownAndAnswerFalse) {
    // Each expected dialog is registered before the call that raises it, since the dialog is
    // answered while that call is still running.
    driver.expect_dialog(ui::ModalResult::Ok,
                         "Recurso (GRUPO) não lozalizado no Console de Integração. Por favor "
                         "verifique.");
    EXPECT_FALSE(ExecutaIntegracaoProtheus(session, app, R::riGRUPO, "1", 0, ""));
    // An API without an address does not count.
    driver.expect_dialog(ui::ModalResult::Ok, "Recurso (INVENTARIO) não lozalizado");
    EXPECT_FALSE(ExecutaIntegracaoProtheus(session, app, R::riINVENTARIO, "1", 0, ""));
    // The procedure's own error.
    driver.expect_dialog(ui::ModalResult::Ok, "Produto sem cadastro no Protheus");
    EXPECT_FALSE(ExecutaIntegracaoProtheus(session, app, R::riABATE, "1", 0, ""));
    // A procedure name that is more than a name never reaches the database.
    driver.expect_dialog(ui::ModalResult::Ok, "inválido no Console de Integração");
    EXPECT_FALSE(ExecutaIntegracaoProtheus(session, app, R::riDESOSSA, "1", 0, ""));
    EXPECT_TRUE(driver.verify());
    // No refused call left a row behind, so the aggregate over the empty table is null.
    EXPECT_EQ(chamadas(), "<null>");
    // Refusals are information dialogs, including the one that carries the database's own error.
    for (const auto& d : driver.dialogs())
        EXPECT_EQ(d.request.type, ui::DialogType::Information) << d.request.text;
}

TEST_F(IntegracaoTest, RecursoIntegracaoConfiguradoIgnoresCaseAndNeedsAnAddress) {
    // The API is matched by part of its name, so "Webhooks" finds BrontaviWebhooks, while
    // "Romaneio" fails because that API has no such resource.
    EXPECT_TRUE(RecursoIntegracaoConfigurado(session, "brontaviwebhooks", "EXPEDICAO"));
    EXPECT_TRUE(RecursoIntegracaoConfigurado(session, "Webhooks", "expedicao"));
    EXPECT_FALSE(RecursoIntegracaoConfigurado(session, "BrontaviWebhooks", "Romaneio"));
    EXPECT_TRUE(RecursoIntegracaoConfigurado(session, "protheus", "romaneioexpedicao"));
    EXPECT_FALSE(RecursoIntegracaoConfigurado(session, "antigo", "INVENTARIO"));  // no URL
}

TEST_F(IntegracaoTest, GravaLogLeituraEtiquetaWritesAndCommitsWhatIsPending) {
    // The test never commits by itself, so the pending row can become visible to db only through
    // the commit done by the logging call.
    sessao.database.start_transaction();
    sessao.executa("INSERT INTO KORVA_MAT.CHAMADAS (PROCEDIMENTO) VALUES ('pendente')");
    GravaLogLeituraEtiqueta(session, "ROM-15", "0123456789", "DOCA01",
                            TLogEtiquetaProcesso::EXPEDICAO);
    GravaLogLeituraEtiqueta(session, "9", "X", "DOCA02", TLogEtiquetaProcesso::DEVOLUCAO);
    // Seen from another session: the log rows and what was pending before them.
    EXPECT_EQ(db.scalar("SELECT string_agg(usuario || '|' || terminal || '|' || codbar || '|' || "
                        "chave || '|' || processo, ';' ORDER BY id_log_leitura_etiqueta) "
                        "FROM korva.log_leitura_etiqueta"),
              "KORVA|DOCA01|0123456789|ROM-15|EXPEDICAO;KORVA|DOCA02|X|9|DEVOLUCAO");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM korva_mat.chamadas"), "1");
    // The window of a minute on each side allows for the time between the write and this query.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM korva.log_leitura_etiqueta "
                        "WHERE data BETWEEN localtimestamp - interval '1 minute' "
                        "AND localtimestamp + interval '1 minute'"),
              "2");
    EXPECT_STREQ(NomeProcesso(TLogEtiquetaProcesso::RECEPCAO), "RECEPCAO");
}

}  // namespace
}  // namespace korva::frame
