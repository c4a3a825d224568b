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
