-- Schema KORVA: tables, sequences, views and stand-in routines the module uses.
CREATE SCHEMA IF NOT EXISTS korva;
