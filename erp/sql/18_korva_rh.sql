-- Schema KORVA_RH: tables, sequences, views and stand-in routines the module uses.
CREATE SCHEMA IF NOT EXISTS korva_rh;

-- Employees; a user's rights are columns of the row of its database user name.
CREATE TABLE korva_rh.funcionario (
    codigo_funcionario        numeric PRIMARY KEY,
    nome                      varchar(100),
    username                  varchar(30) UNIQUE,
    liberar_expedicao         numeric(1) DEFAULT 0,
    permite_expedicao_manual  numeric(1) DEFAULT 0,
    encerrar_item_expedicao   numeric(1) DEFAULT 0,
    codbar_manual_expedicao   numeric(1) DEFAULT 0,
    permite_estorno_expedicao numeric(1) DEFAULT 0,
    no_insert                 numeric(1) DEFAULT 0,
    no_update                 numeric(1) DEFAULT 0,
    no_delete                 numeric(1) DEFAULT 0
);
