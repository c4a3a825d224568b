-- Schema KORVA_FIN: tables, sequences, views and stand-in routines the module uses.
CREATE SCHEMA IF NOT EXISTS korva_fin;

-- Customers: the code orders refer to and the tax number.
CREATE TABLE korva_fin.cliente (
    codigo_cliente numeric PRIMARY KEY,
    cgc            varchar(20)
);
