-- Oracle functions and types (DUAL, NVL, DECODE, Oracle DATE ...) and the compatibility schema
-- that sessions put before pg_catalog in their search path.
CREATE EXTENSION IF NOT EXISTS orafce;
CREATE SCHEMA IF NOT EXISTS compat;
-- Package state of the stand-in routines lives in the session's Perl interpreter (see
-- korva.estado_pacote in 10_korva.sql), which a rollback does not touch.
CREATE EXTENSION IF NOT EXISTS plperlu;
