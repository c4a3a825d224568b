-- Schema KORVA_MAT: tables, sequences, views and stand-in routines the module uses.
CREATE SCHEMA IF NOT EXISTS korva_mat;

-- Integrations with outside systems and their resources.
CREATE SEQUENCE korva_mat.sq_integracao_api;
CREATE TABLE korva_mat.integracao_api (
    id_integracao_api numeric PRIMARY KEY,
    nome              varchar(100),
    url               varchar(500),
    usuario           varchar(100),
    senha             varchar(100)
);

CREATE SEQUENCE korva_mat.sq_integracao_recurso;
CREATE TABLE korva_mat.integracao_recurso (
    id_integracao_recurso numeric PRIMARY KEY,
    id_integracao_api     numeric REFERENCES korva_mat.integracao_api,
    nome_recurso          varchar(100),
    stored_procedure      varchar(200),
    frequencia            numeric,
    id_job                numeric,
    ponteiro_integracao   timestamp(0),
    ultima_mensagem       varchar(4000),
    resolve_automatico    numeric(1)
);

CREATE SEQUENCE korva_mat.sq_integracao_log;
CREATE TABLE korva_mat.integracao_log (
    id_integracao_log     numeric PRIMARY KEY,
    id_integracao_recurso numeric,
    timestamp_log         timestamp(0),
    identificador         varchar(30),
    chave                 varchar(100),
    situacao              varchar(100),
    json_envio            text,
    json_retorno          text,
    mensagem_retorno      varchar(4000),
    resolve_integracao    numeric(1),
    id_resolve_integracao numeric
);

-- Warehouses (a third party's belongs to its entity) and their addresses.
CREATE TABLE korva_mat.almoxarifado (
    codigo_almoxarifado numeric PRIMARY KEY,
    descricao           varchar(100),
    codigo_empresa      numeric,
    id_entidade         numeric,
    terceiros           numeric(1) DEFAULT 0
);
-- The warehouses with their company and, for a third party's, its entity.
CREATE VIEW korva_mat.v_almoxarifado AS
    SELECT a.codigo_almoxarifado, a.descricao, a.codigo_empresa, a.id_entidade,
           coalesce(a.terceiros, 0) terceiros
      FROM korva_mat.almoxarifado a;
CREATE TABLE korva_mat.endereco_almoxarifado (
    id_endereco_almoxarifado numeric PRIMARY KEY,
    codigo_almoxarifado      numeric NOT NULL,
    descricao                varchar(100)
);

-- Stock movement types and the species of movement they belong to.
CREATE TABLE korva_mat.tipo_movimento (
    codigo_tipo_movimento numeric PRIMARY KEY,
    descricao             varchar(100),
    especie_movimento     varchar(3)
);

-- Production blocks of boxes in stock: 1 stored in a chamber not available for sale, 2 the
-- production release time has not passed yet.
CREATE TABLE korva_mat.bloqueio_producao (
    codigo_empresa  numeric NOT NULL,
    codigo_material numeric,
    numero_caixa    varchar(30) NOT NULL,
    situacao        numeric(1) DEFAULT 0
);
CREATE INDEX bloqueio_producao_caixa ON korva_mat.bloqueio_producao (numero_caixa);

-- KORVA_MAT.PKG_SALDO_ESTOQUE.VALIDA_BLOQUEIO_PRODUCAO: 0 when the box is free, else the block
-- (1 or 2) a block row of the company's box records.
CREATE FUNCTION korva_mat.pkg_saldo_estoque_valida_bloqueio_producao(
    p_codigo_empresa numeric, p_codigo_material numeric, p_numero_caixa text) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT coalesce(max(b.situacao) FILTER (WHERE b.situacao IN (1, 2)), 0)
      FROM korva_mat.bloqueio_producao b
     WHERE b.codigo_empresa = p_codigo_empresa
       AND b.numero_caixa = p_numero_caixa
       AND (p_codigo_material IS NULL OR b.codigo_material IS NULL
            OR b.codigo_material = p_codigo_material)
$$;

-- Product requisitions: the boxes a requisition consumed, by stock entry.
CREATE TABLE korva_mat.requisicao (
    id_requisicao   numeric PRIMARY KEY,
    documento       varchar(30),
    data_requisicao timestamp(0)
);
CREATE TABLE korva_mat.item_requisicao (
    id_requisicao   numeric NOT NULL REFERENCES korva_mat.requisicao,
    id_lote_entrada numeric NOT NULL,
    PRIMARY KEY (id_requisicao, id_lote_entrada)
);
