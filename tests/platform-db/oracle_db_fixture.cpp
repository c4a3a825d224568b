/*
 * Prepares a database for each test, then runs Oracle SQL through the database layer and returns
 * rows or error text as plain strings to compare. SetUp must come first: it loads the schema
 * through db and only then opens conn, the session the three statement helpers share. Those
 * helpers turn their name and value pairs into Params and pass them to conn->execute with the
 * Oracle text. They differ in what they do with the outcome: format it, drop it, or catch the
 * exception. As conn is shared, what one call changes in its session, such as the company number
 * set_config keeps, is there for the next call of the same test.
 */
#include "tests/platform-db/oracle_db_fixture.h"

#include "tools/sql/output.h"

namespace korva::db::oracle::test {

namespace {

// PostgreSQL's own SQL, as the ERP's files would give these objects.
const char* const kSchema = R"SQL(
-- The ERP's own files may hold other forms of these objects: this test's forms replace them.
DO $$
DECLARE r record;
BEGIN
    FOR r IN SELECT c.oid::regclass AS name, c.relkind FROM pg_class c
             WHERE c.oid IN (SELECT pg_catalog.to_regclass(n) FROM unnest(ARRAY[
                 'korva.korva_session', 'korva_fis.empresa', 'korva.config_korva',
                 'korva.clausula_in', 'korva_ven.entidade', 'korva_mat.integracao_recurso',
                 'korva_mat.integracao_api', 'korva_pec.pesagem', 'korva_rh.funcionario',
                 'korva.cache_cadastro', 'korva_fin.cep', 'korva_fin.cidade',
                 'korva_fis.inconsistencia_contabilizacao', 'korva_fin.sq_cidade']) AS n)
    LOOP
        EXECUTE pg_catalog.format('DROP %s IF EXISTS %s CASCADE',
            CASE r.relkind WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATERIALIZED VIEW'
                           WHEN 'S' THEN 'SEQUENCE' ELSE 'TABLE' END, r.name);
    END LOOP;
    FOR r IN SELECT p.oid::regprocedure AS f FROM pg_proc p JOIN pg_namespace s ON s.oid = p.pronamespace
             WHERE (s.nspname, p.proname) IN (('korva', 'set_nls_parameters'),
                 ('korva', 'pkg_korva_set_empresa'), ('korva', 'pkg_korva_get_empresa'),
                 ('korva', 'pkg_korva_get_no_insert'), ('korva', 'pkg_korva_get_no_update'),
                 ('korva', 'pkg_korva_get_no_delete'), ('korva', 'pkg_erro_mensagem_erro'),
                 ('korva_fis', 'pkg_inconsistencia_contabil_grava_inconsistencia'),
                 ('korva_fis', 'pkg_inconsistencia_contabil_zera_inconsistencia'),
                 ('korva_ven', 'pkg_layout_exp_setar_data_utilizacao'),
                 ('korva_pcp', 'pkg_parametro_balanca_item_setar_porta_serial_balanca'),
                 ('korva', 'recusa'))
    LOOP
        EXECUTE pg_catalog.format('DROP FUNCTION %s CASCADE', r.f);
    END LOOP;
END $$;
CREATE TABLE korva.korva_session (name varchar(100), n_value numeric, c_value varchar(400));
CREATE TABLE korva_fis.empresa (codigo_empresa numeric PRIMARY KEY, razao_social varchar(100),
    logotipo bytea);
CREATE TABLE korva.config_korva (usa_balanca numeric, pasta_etiquetas varchar(200));
CREATE TABLE korva.clausula_in (chave numeric NOT NULL, numero numeric, data timestamp(0),
    caracter varchar(4000));
CREATE TABLE korva_ven.entidade (id_entidade numeric PRIMARY KEY, ativa numeric,
    ignorar_consulta_sefaz numeric);
CREATE TABLE korva_mat.integracao_api (id_integracao_api numeric PRIMARY KEY, nome varchar(100),
    url varchar(200));
CREATE TABLE korva_mat.integracao_recurso (nome_recurso varchar(100),
    id_integracao_api numeric REFERENCES korva_mat.integracao_api, stored_procedure varchar(100));
CREATE TABLE korva_pec.pesagem (id_pesagem numeric PRIMARY KEY, tara numeric, cancelado numeric,
    data_criacao timestamp(0), codigo_empresa numeric);
CREATE TABLE korva_rh.funcionario (username varchar(30) PRIMARY KEY,
    encerrar_item_expedicao numeric, liberar_expedicao numeric);
CREATE TABLE korva.cache_cadastro (cnpj varchar(14), uf varchar(2), xml varchar(4000),
    data timestamp(0) DEFAULT compat.sysdate());
CREATE SEQUENCE korva_fin.sq_cidade;
CREATE TABLE korva_fin.cidade (id_cidade numeric PRIMARY KEY, codigo numeric,
    descricao varchar(100) NOT NULL, uf varchar(2), codigo_municipio_ibge numeric);
CREATE TABLE korva_fin.cep (cep varchar(9) PRIMARY KEY, logradouro varchar(100),
    codigo_cidade numeric REFERENCES korva_fin.cidade, bairro varchar(100));
CREATE TABLE korva_fis.inconsistencia_contabilizacao (id numeric, texto varchar(100));

CREATE OR REPLACE FUNCTION korva.set_nls_parameters() RETURNS void LANGUAGE sql AS $$ $$;
CREATE OR REPLACE FUNCTION korva.pkg_korva_set_empresa(p numeric) RETURNS void LANGUAGE sql
    AS $$ SELECT pg_catalog.set_config('korva.empresa', p::text, false) $$;
CREATE OR REPLACE FUNCTION korva.pkg_korva_get_empresa() RETURNS numeric LANGUAGE sql
    AS $$ SELECT NULLIF(pg_catalog.current_setting('korva.empresa', true), '')::numeric $$;
CREATE OR REPLACE FUNCTION korva.pkg_korva_get_no_insert() RETURNS numeric LANGUAGE sql
    AS $$ SELECT 1::numeric $$;
CREATE OR REPLACE FUNCTION korva.pkg_korva_get_no_update() RETURNS numeric LANGUAGE sql
    AS $$ SELECT NULL::numeric $$;
CREATE OR REPLACE FUNCTION korva.pkg_korva_get_no_delete() RETURNS numeric LANGUAGE sql
    AS $$ SELECT 0::numeric $$;
CREATE OR REPLACE FUNCTION korva.pkg_erro_mensagem_erro(m text) RETURNS text LANGUAGE sql
    AS $$ SELECT 'Erro: ' || m $$;
CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil_grava_inconsistencia()
    RETURNS void LANGUAGE sql
    AS $$ INSERT INTO korva_fis.inconsistencia_contabilizacao VALUES (1, 'gravada') $$;
CREATE OR REPLACE FUNCTION korva_fis.pkg_inconsistencia_contabil_zera_inconsistencia()
    RETURNS void LANGUAGE sql AS $$ $$;
CREATE OR REPLACE FUNCTION korva_ven.pkg_layout_exp_setar_data_utilizacao(p numeric)
    RETURNS void LANGUAGE sql
    AS $$ SELECT pg_catalog.set_config('korva.layout_usado', p::text, false) $$;
CREATE OR REPLACE FUNCTION korva_pcp.pkg_parametro_balanca_item_setar_porta_serial_balanca(
    p numeric, porta text) RETURNS void LANGUAGE sql
    AS $$ SELECT pg_catalog.set_config('korva.porta', p::text || '=' || porta, false) $$;
CREATE OR REPLACE FUNCTION korva.recusa(m text) RETURNS void LANGUAGE plpgsql
    AS $$ BEGIN PERFORM compat.raise_application_error(-20005, m); END $$;
GRANT USAGE ON SEQUENCE korva_fin.sq_cidade TO korva_user, korva, operador;
)SQL";

}  // namespace

// Googletest makes a new fixture object for each test and calls this before the test body, so db
// and conn are not carried over from one test to the next.
void OracleDatabaseTest::SetUp() {
    // The script drops before it creates because its CREATE TABLE statements have no IF NOT
    // EXISTS: a table of the same name left in place would make them fail. The drops use CASCADE,
    // so objects of the ERP that depend on a replaced table or function lose that dependency or go
    // too.
    db.exec(kSchema);
    // Tests speak through this second session, opened with korva as user and password, while the
    // schema is loaded through db. Until this line has run conn is null, and the helpers use it
    // without a check.
    conn = Connection::open(db.conninfo_as("korva", "korva"));
}

namespace {
// Adds the pairs in the order given and under the names as written; nothing is sorted, folded or
// merged here, so a name listed twice is added twice.
Params make_params(const Binds& binds) {
    Params p;
    for (const auto& [name, value] : binds)
        p.add(name).set_value(value);
    return p;
}
}  // namespace

// Flattens a result to one string per line, so that a test can compare a whole table with a list
// of literals. Element 0 is the header and row i of the result is element i + 1. An exception from
// execute is not caught here and ends the test as a failure.
std::vector<std::string> OracleDatabaseTest::rows(const std::string& sql, const Binds& binds) {
    Result r = conn->execute(sql, make_params(binds));
    std::vector<std::string> out;
    // Without a row set there are no columns to name, so the vector comes back empty, with no
    // header line either.
    if (!r || !r.has_rows()) return out;
    std::string header;
    // The tab goes before each name but the first, so two columns N and D give "N\tD" with no tab
    // at the end.
    for (int c = 0; c < r.columns(); ++c)
        header += (c ? "\t" : "") + oracle_column_name(r.column_name(c));
    out.push_back(header);
    for (int row = 0; row < r.rows(); ++row) {
        std::string line;
        for (int c = 0; c < r.columns(); ++c) {
            if (c) line += '\t';
            // A null adds nothing, but its tab is already written, so later fields keep their
            // places: a row (1, NULL, 3) reads "1\t\t3". In this form a null looks the same as a
            // value that formats to empty text.
            if (!r.is_null(row, c)) line += tools::format_field(r.column_type(c), r.text(row, c));
        }
        out.push_back(line);
    }
    return out;
}

// For statements whose result does not matter. A failure still shows, since the exception goes on
// to the test.
void OracleDatabaseTest::run(const std::string& sql, const Binds& binds) {
    conn->execute(sql, make_params(binds));
}

// Runs the statement for real: when it does not fail, its effects stay in the session just as
// after run.
std::string OracleDatabaseTest::error_of(const std::string& sql, const Binds& binds) {
    try {
        conn->execute(sql, make_params(binds));
    } catch (const std::exception& e) {
        // what() is returned whole, so a test can compare the full message or search it for an
        // ORA- number.
        return e.what();
    }
    return "";
}

}  // namespace korva::db::oracle::test
