-- Schema KORVA_FIN: tables, sequences, views and stand-in routines the module uses.
CREATE SCHEMA IF NOT EXISTS korva_fin;

-- Customers: the code orders refer to and the tax number.
CREATE TABLE korva_fin.cliente (
    codigo_cliente numeric PRIMARY KEY,
    cgc            varchar(20),
    razao_social   varchar(100),
    nome_fantasia  varchar(100),
    id_entidade    numeric,
    layout_etq_cliente_expedicao numeric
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
