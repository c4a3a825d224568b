-- Schema KORVA_PEC: tables, sequences, views and stand-in routines the module uses.
CREATE SCHEMA IF NOT EXISTS korva_pec;

-- Categories of truck weighings.
CREATE TABLE korva_pec.categoria_pesagem (
    id_categoria_pesagem numeric PRIMARY KEY,
    descricao            varchar(100),
    confere_faturamento  numeric(1) DEFAULT 0
);

-- Truck weighings.
CREATE SEQUENCE korva_pec.sq_pesagem;
CREATE TABLE korva_pec.pesagem (
    id_pesagem           numeric PRIMARY KEY,
    codigo_empresa       numeric,
    id_categoria_pesagem numeric,
    peso_bruto           numeric,
    tara                 numeric,
    cancelado            numeric(1) DEFAULT 0,
    data_criacao         timestamp(0),
    placa                varchar(10)
);

-- The net weight of a truck weighing, as the load announcement reads it.
ALTER TABLE korva_pec.pesagem ADD COLUMN IF NOT EXISTS peso_liquido numeric;

-- Slaughter records: one per animal, with its slaughter date.
CREATE TABLE korva_pec.registro_abate (
    id_registro_abate numeric PRIMARY KEY,
    data_abate        timestamp(0),
    sexo              varchar(1)
);

-- Livestock parameters of a company: whether it exports to the European Union.
CREATE TABLE korva_pec.parametros (
    codigo_empresa numeric PRIMARY KEY,
    habilitado_ue  numeric(1) DEFAULT 0
);
