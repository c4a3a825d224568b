-- The few Oracle dictionary views the module reads.
CREATE SCHEMA IF NOT EXISTS sys;

-- The connected database, by name (Oracle keeps it in capitals).
CREATE VIEW sys.v_$database AS
SELECT pg_catalog.upper(pg_catalog.current_database()) AS name;
