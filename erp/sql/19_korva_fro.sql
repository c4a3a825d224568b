-- Schema KORVA_FRO: tables, sequences, views and stand-in routines the module uses.
CREATE SCHEMA IF NOT EXISTS korva_fro;

-- Vehicles of the fleet, by plate, with the load they can carry.
CREATE TABLE korva_fro.equipamento (
    codigo_equipamento numeric PRIMARY KEY,
    numero_placa       varchar(10),
    descricao          varchar(100),
    codigo_tipo        numeric,
    capacidade_carga   numeric(12,3) DEFAULT 0
);
