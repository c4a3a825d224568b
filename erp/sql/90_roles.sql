-- Roles are cluster-wide: create them once, grant in every database.
-- korva_user is the application role the module enables after connecting; the login roles
-- below exist for tests and the demo only.
DO $$
BEGIN
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'korva_user') THEN
        CREATE ROLE korva_user NOLOGIN;
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'korva') THEN
        CREATE ROLE korva LOGIN PASSWORD 'korva';
    END IF;
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'operador') THEN
        CREATE ROLE operador LOGIN PASSWORD 'operador';
    END IF;
    -- A password with capitals, for the login checks: it passes only as typed.
    IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'supervisor') THEN
        CREATE ROLE supervisor LOGIN PASSWORD 'Sup3r-Visor';
    END IF;
END $$;
GRANT korva_user TO korva, operador, supervisor;

DO $$
DECLARE s text;
BEGIN
    FOREACH s IN ARRAY ARRAY['compat', 'korva', 'korva_ven', 'korva_pcp', 'korva_pec', 'korva_fis',
                             'korva_fin', 'korva_mat', 'korva_nfe', 'korva_rh', 'korva_fro', 'sys'] LOOP
        EXECUTE format('GRANT USAGE ON SCHEMA %I TO korva_user, korva, operador', s);
        EXECUTE format('GRANT ALL ON ALL TABLES IN SCHEMA %I TO korva_user, korva, operador', s);
        EXECUTE format('GRANT ALL ON ALL SEQUENCES IN SCHEMA %I TO korva_user, korva, operador', s);
        EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %I TO korva_user, korva, operador', s);
        EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA %I GRANT ALL ON TABLES TO korva_user, korva, operador', s);
        EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA %I GRANT ALL ON SEQUENCES TO korva_user, korva, operador', s);
    END LOOP;
END $$;
GRANT USAGE ON SCHEMA oracle TO korva_user, korva, operador;
