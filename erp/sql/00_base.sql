-- Oracle functions and types (DUAL, NVL, DECODE, Oracle DATE ...) and the compatibility schema
-- that sessions put before pg_catalog in their search path.
CREATE EXTENSION IF NOT EXISTS orafce;
CREATE SCHEMA IF NOT EXISTS compat;
