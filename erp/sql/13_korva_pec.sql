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

-- Slaughter destinations (the markets an export goes to).
CREATE TABLE korva_pec.destino_abate (
    id_destino_abate numeric PRIMARY KEY,
    descricao        varchar(100)
);

-- Slaughter batches declassified for a destination.
CREATE TABLE korva_pec.lote_abate_desclassificado (
    id_lote_abate    numeric NOT NULL,
    id_destino_abate numeric NOT NULL,
    PRIMARY KEY (id_lote_abate, id_destino_abate)
);

-- KORVA_PEC.DESCLASSIFICA_DESTINO_ABATE: the destination's name when the batch is recorded as
-- declassified for it, else null.
CREATE FUNCTION korva_pec.desclassifica_destino_abate(
    p_id_lote_abate numeric, p_id_registro_abate numeric, p_id_destino_abate numeric)
    RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT d.descricao::text
      FROM korva_pec.lote_abate_desclassificado l
      JOIN korva_pec.destino_abate d ON d.id_destino_abate = l.id_destino_abate
     WHERE l.id_lote_abate = p_id_lote_abate
       AND l.id_destino_abate = p_id_destino_abate
$$;

-- Livestock parameters of a company: whether it exports to the European Union.
CREATE TABLE korva_pec.parametros (
    codigo_empresa numeric PRIMARY KEY,
    habilitado_ue  numeric(1) DEFAULT 0
);
