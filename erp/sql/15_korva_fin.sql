-- Schema KORVA_FIN: tables, sequences, views and stand-in routines the module uses.
CREATE SCHEMA IF NOT EXISTS korva_fin;

-- Customers: the code orders refer to, the tax number and the state registration.
CREATE TABLE korva_fin.cliente (
    codigo_cliente     numeric PRIMARY KEY,
    cgc                varchar(20),
    inscricao_estadual varchar(20),
    razao_social       varchar(100),
    nome_fantasia      varchar(100),
    id_entidade        numeric,
    layout_etq_cliente_expedicao numeric,
    isenta_peps                  numeric(1) DEFAULT 0,
    permite_expedir_prod_vencido numeric(1) DEFAULT 0
);

-- Cities, one per state and name, keyed by a sequence; the official municipality code.
CREATE SEQUENCE korva_fin.sq_cidade;
CREATE TABLE korva_fin.cidade (
    id_cidade             numeric PRIMARY KEY,
    codigo                numeric,
    descricao             varchar(100) NOT NULL,
    uf                    varchar(2) NOT NULL,
    codigo_municipio_ibge numeric(7),
    CONSTRAINT uk_cidade_uf_descricao UNIQUE (uf, descricao)
);

-- Postal codes ("00000-000") with their street, district and city.
CREATE TABLE korva_fin.cep (
    cep           varchar(9) PRIMARY KEY,
    logradouro    varchar(100),
    codigo_cidade numeric REFERENCES korva_fin.cidade (id_cidade),
    bairro        varchar(100)
);

-- Sales representatives, named on the orders.
CREATE TABLE korva_fin.representante (
    codigo_representante numeric PRIMARY KEY,
    nome                 varchar(100),
    nome_fantasia        varchar(100)
);

-- Sales regions of the loads.
CREATE TABLE korva_fin.regiao_venda (
    sequencial_regiao_venda numeric PRIMARY KEY,
    nome                    varchar(100)
);

-- KORVA_VEN's view of the loads, with their sales region's name (it needs the regions above).
CREATE VIEW korva_ven.v_romaneio AS
SELECT r.*, rv.nome AS regiao_nome
  FROM korva_ven.romaneio r
  LEFT JOIN korva_fin.regiao_venda rv ON rv.sequencial_regiao_venda = r.sequencial_regiao_venda;
