-- The few Oracle dictionary views the module reads.
CREATE SCHEMA IF NOT EXISTS sys;

-- The connected database, by name (Oracle keeps it in capitals).
CREATE VIEW sys.v_$database AS
SELECT pg_catalog.upper(pg_catalog.current_database()) AS name;

-- The dictionary's table lists, in place of orafce's (which list PostgreSQL's own catalogs as
-- the user's): ALL_TABLES every table the user may read, USER_TABLES those of the ERP's schemas.
-- Names come back as Oracle keeps them: capitals unless made in mixed case.
CREATE VIEW compat.all_tables AS
SELECT pg_catalog.upper(n.nspname)::varchar AS owner,
       (CASE WHEN c.relname = pg_catalog.lower(c.relname) THEN pg_catalog.upper(c.relname)
             ELSE c.relname::text END)::varchar AS table_name
  FROM pg_catalog.pg_class c
  JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
 WHERE c.relkind IN ('r', 'p')
   AND n.nspname !~ '^pg_(toast|temp)'
   AND pg_catalog.has_schema_privilege(n.oid, 'USAGE')
   AND pg_catalog.has_table_privilege(c.oid, 'SELECT');

CREATE VIEW compat.user_tables AS
SELECT table_name
  FROM compat.all_tables
 WHERE owner NOT IN ('PG_CATALOG', 'INFORMATION_SCHEMA', 'COMPAT', 'ORACLE', 'SYS', 'PUBLIC');
