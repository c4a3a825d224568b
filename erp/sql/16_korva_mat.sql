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
    id_entidade         numeric
);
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
