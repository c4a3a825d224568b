-- Schema KORVA_FIS: tables, sequences, views and stand-in routines the module uses.
CREATE SCHEMA IF NOT EXISTS korva_fis;

-- The companies of the group.
CREATE TABLE korva_fis.empresa (
    codigo_empresa     numeric PRIMARY KEY,
    razao_social       varchar(100),
    nome_fantasia      varchar(100),
    cgc                varchar(20),
    inscricao_estadual varchar(20),
    uf                 varchar(2),
    logotipo           bytea
);

-- Accounting inconsistencies of the online accounting. Oracle keeps them in a temporary table;
-- here every row carries the session that wrote it and the view shows a session only its own
-- rows, as KORVA.CLAUSULA_IN does.
CREATE TABLE korva_fis.inconsistencia_contabilizacao_sessao (
    sessao         text NOT NULL DEFAULT korva.sessao_id(),
    codigo_empresa numeric,
    data           timestamp(0),
    chave          varchar(100),
    especie        varchar(30),
    documento      varchar(60),
    descricao_erro varchar(4000)
);
CREATE INDEX inconsistencia_contabilizacao_sessao_ix
    ON korva_fis.inconsistencia_contabilizacao_sessao (sessao);

CREATE VIEW korva_fis.inconsistencia_contabilizacao AS
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
      FROM korva_fis.inconsistencia_contabilizacao_sessao
     WHERE sessao = korva.sessao_id()
    WITH CASCADED CHECK OPTION;

-- Stand-in for KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL. The online accounting notes each
-- inconsistency it finds in the package's state (it outlives the rollback of the refused
-- document); grava_inconsistencia writes the noted ones to the session's table and
-- zera_inconsistencia forgets them.
CREATE FUNCTION korva_fis.pkg_inconsistencia_contabil_registra(
    p_empresa numeric, p_data timestamp, p_chave text, p_especie text, p_documento text,
    p_descricao text) RETURNS void
LANGUAGE sql AS $$
    SELECT korva.define_estado_pacote(
        'PKG_INCONSISTENCIA_CONTABIL.PENDENTES',
        (coalesce(korva.estado_pacote('PKG_INCONSISTENCIA_CONTABIL.PENDENTES'), '[]')::jsonb
         || jsonb_build_array(jsonb_build_object(
                'empresa', p_empresa, 'data', p_data, 'chave', p_chave, 'especie', p_especie,
                'documento', p_documento, 'descricao', p_descricao)))::text)
$$;

CREATE FUNCTION korva_fis.pkg_inconsistencia_contabil_grava_inconsistencia() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO korva_fis.inconsistencia_contabilizacao
        (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT (e->>'empresa')::numeric, (e->>'data')::timestamp, e->>'chave', e->>'especie',
           e->>'documento', e->>'descricao'
      FROM jsonb_array_elements(
               coalesce(korva.estado_pacote('PKG_INCONSISTENCIA_CONTABIL.PENDENTES'), '[]')::jsonb) e;
    PERFORM korva.define_estado_pacote('PKG_INCONSISTENCIA_CONTABIL.PENDENTES', NULL);
END $$;

CREATE FUNCTION korva_fis.pkg_inconsistencia_contabil_zera_inconsistencia() RETURNS void
LANGUAGE sql AS $$
    SELECT korva.define_estado_pacote('PKG_INCONSISTENCIA_CONTABIL.PENDENTES', NULL)
$$;

-- Outgoing invoices; a return invoice names the incoming invoice whose goods it sends back.
CREATE TABLE korva_fis.nota_saida (
    sequencial_nota_saida   numeric PRIMARY KEY,
    codigo_empresa          numeric,
    numero_nota             numeric,
    sequencial_nota_entrada numeric
);
