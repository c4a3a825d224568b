-- Oracle semantics the ERP's SQL relies on, on top of orafce. Sessions put the compat schema
-- before pg_catalog, so an operator here with the same argument types shadows the built-in one.
-- Inside these functions the built-ins are called by their pg_catalog names.

-- || treats null as empty text, and empty text is null (Oracle has no empty text).
CREATE FUNCTION compat.concat(a text, b text) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT NULLIF(pg_catalog.textcat(COALESCE(a, ''), COALESCE(b, '')), '') $$;
CREATE FUNCTION compat.concat(a text, b anynonarray) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$ SELECT compat.concat(a, b::text) $$;
CREATE FUNCTION compat.concat(a anynonarray, b text) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$ SELECT compat.concat(a::text, b) $$;
CREATE FUNCTION compat.concat(a oracle.varchar2, b oracle.varchar2) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT compat.concat(a::text, b::text) $$;
CREATE OPERATOR compat.|| (LEFTARG = text, RIGHTARG = text, FUNCTION = compat.concat);
CREATE OPERATOR compat.|| (LEFTARG = text, RIGHTARG = anynonarray, FUNCTION = compat.concat);
CREATE OPERATOR compat.|| (LEFTARG = anynonarray, RIGHTARG = text, FUNCTION = compat.concat);
CREATE OPERATOR compat.|| (LEFTARG = oracle.varchar2, RIGHTARG = oracle.varchar2, FUNCTION = compat.concat);

-- Date arithmetic in days: date - date is a number of days, date +/- number moves by days.
CREATE FUNCTION compat.days_between(a timestamp, b timestamp) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT pg_catalog.trim_scale(EXTRACT(epoch FROM (a OPERATOR(pg_catalog.-) b)) / 86400) $$;
CREATE FUNCTION compat.add_days(a timestamp, n numeric) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT a OPERATOR(pg_catalog.+) pg_catalog.make_interval(secs => (n * 86400)::double precision) $$;
CREATE FUNCTION compat.add_days(n numeric, a timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT compat.add_days(a, n) $$;
CREATE FUNCTION compat.subtract_days(a timestamp, n numeric) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT compat.add_days(a, -n) $$;
CREATE OPERATOR compat.- (LEFTARG = timestamp, RIGHTARG = timestamp, FUNCTION = compat.days_between);
CREATE OPERATOR compat.+ (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = compat.add_days);
CREATE OPERATOR compat.+ (LEFTARG = numeric, RIGHTARG = timestamp, FUNCTION = compat.add_days);
CREATE OPERATOR compat.- (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = compat.subtract_days);
-- Exact matches for integer and float days, or orafce's DATE operators make them ambiguous.
CREATE FUNCTION compat.add_days(a timestamp, n integer) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT compat.add_days(a, n::numeric) $$;
CREATE FUNCTION compat.add_days(a timestamp, n bigint) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT compat.add_days(a, n::numeric) $$;
CREATE FUNCTION compat.add_days(a timestamp, n double precision) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT compat.add_days(a, n::numeric) $$;
CREATE FUNCTION compat.add_days(n integer, a timestamp) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT compat.add_days(a, n::numeric) $$;
CREATE FUNCTION compat.subtract_days(a timestamp, n integer) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT compat.add_days(a, -n::numeric) $$;
CREATE FUNCTION compat.subtract_days(a timestamp, n bigint) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT compat.add_days(a, -n::numeric) $$;
CREATE FUNCTION compat.subtract_days(a timestamp, n double precision) RETURNS timestamp
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT compat.add_days(a, -n::numeric) $$;
CREATE OPERATOR compat.+ (LEFTARG = timestamp, RIGHTARG = integer, FUNCTION = compat.add_days);
CREATE OPERATOR compat.+ (LEFTARG = timestamp, RIGHTARG = bigint, FUNCTION = compat.add_days);
CREATE OPERATOR compat.+ (LEFTARG = timestamp, RIGHTARG = double precision, FUNCTION = compat.add_days);
CREATE OPERATOR compat.+ (LEFTARG = integer, RIGHTARG = timestamp, FUNCTION = compat.add_days);
CREATE OPERATOR compat.- (LEFTARG = timestamp, RIGHTARG = integer, FUNCTION = compat.subtract_days);
CREATE OPERATOR compat.- (LEFTARG = timestamp, RIGHTARG = bigint, FUNCTION = compat.subtract_days);
CREATE OPERATOR compat.- (LEFTARG = timestamp, RIGHTARG = double precision, FUNCTION = compat.subtract_days);
-- orafce's DATE (a domain over timestamp) answers in double precision; keep one type.
CREATE FUNCTION compat.days_between(a oracle.date, b oracle.date) RETURNS numeric
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT compat.days_between(a::timestamp, b::timestamp) $$;
CREATE OPERATOR compat.- (LEFTARG = oracle.date, RIGHTARG = oracle.date, FUNCTION = compat.days_between);

-- Oracle divides integers exactly (SYSDATE - 1 / 8640 is ten seconds ago, not now): each pair of
-- integer types gets an exact match here, ahead of pg_catalog's truncating ones.
DO $$
DECLARE
    a text;
    b text;
BEGIN
    FOREACH a IN ARRAY ARRAY['smallint', 'integer', 'bigint'] LOOP
        FOREACH b IN ARRAY ARRAY['smallint', 'integer', 'bigint'] LOOP
            EXECUTE format('CREATE FUNCTION compat.divide(a %s, b %s) RETURNS numeric '
                           'LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE '
                           'AS $f$ SELECT a::numeric / b::numeric $f$', a, b);
            EXECUTE format('CREATE OPERATOR compat./ (LEFTARG = %s, RIGHTARG = %s, '
                           'FUNCTION = compat.divide)', a, b);
        END LOOP;
    END LOOP;
END $$;

-- SYSDATE: the server's clock to the second, the same throughout one statement.
CREATE FUNCTION compat.sysdate() RETURNS timestamp(0)
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$ SELECT pg_catalog.date_trunc('second', pg_catalog.statement_timestamp()::timestamp)::timestamp(0) $$;
CREATE FUNCTION compat.systimestamp() RETURNS timestamptz
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$ SELECT pg_catalog.statement_timestamp() $$;

-- USER and UID: the login user (not a role set since), upper case as Oracle gives it.
CREATE FUNCTION compat.oracle_user() RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$ SELECT pg_catalog.upper(session_user::text) $$;
CREATE FUNCTION compat.oracle_uid() RETURNS integer
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$ SELECT oid::integer FROM pg_catalog.pg_roles WHERE rolname = session_user $$;

-- seq.NEXTVAL / seq.CURRVAL, failing with Oracle's codes for a missing or unused sequence.
CREATE FUNCTION compat.seq_nextval(name text) RETURNS bigint
    LANGUAGE plpgsql VOLATILE
    AS $$
DECLARE
    seq regclass := pg_catalog.to_regclass(name);
BEGIN
    IF seq IS NULL THEN
        RAISE EXCEPTION 'ORA-02289: sequence does not exist'
            USING DETAIL = pg_catalog.format('sequence %s', name);
    END IF;
    RETURN pg_catalog.nextval(seq);
END $$;
CREATE FUNCTION compat.seq_currval(name text) RETURNS bigint
    LANGUAGE plpgsql VOLATILE
    AS $$
DECLARE
    seq regclass := pg_catalog.to_regclass(name);
BEGIN
    IF seq IS NULL THEN
        RAISE EXCEPTION 'ORA-02289: sequence does not exist'
            USING DETAIL = pg_catalog.format('sequence %s', name);
    END IF;
    RETURN pg_catalog.currval(seq);
EXCEPTION WHEN object_not_in_prerequisite_state THEN
    RAISE EXCEPTION 'ORA-08002: sequence %.CURRVAL is not yet defined in this session', pg_catalog.upper(name);
END $$;

-- RAISE_APPLICATION_ERROR(-20nnn, text): the routine's own error, as the module reads it.
CREATE FUNCTION compat.raise_application_error(code integer, message text) RETURNS void
    LANGUAGE plpgsql
    AS $$
BEGIN
    RAISE EXCEPTION '%', pg_catalog.format('ORA-%s: %s', pg_catalog.lpad(pg_catalog.abs(code)::text, 5, '0'), message);
END $$;

-- TO_DATE as Oracle reads it: separators in the text need not be the format's ones.
CREATE FUNCTION compat.to_date(value text, fmt text) RETURNS timestamp(0)
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$ SELECT pg_catalog.to_timestamp(
              pg_catalog.regexp_replace(value, '[-/.,:;]', ' ', 'g'),
              pg_catalog.regexp_replace(fmt, '[-/.,:;]', ' ', 'g'))::timestamp(0) $$;
CREATE FUNCTION compat.to_date(value text) RETURNS timestamp(0)
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$ SELECT value::timestamp(0) $$;


-- DUAL that the module may also update ("UPDATE DUAL SET DUMMY = DUMMY" as a harmless
-- statement): one row, the update counted and nothing written, so no row lock is taken.
CREATE VIEW compat.dual AS SELECT 'X'::varchar(1) AS dummy;
CREATE FUNCTION compat.dual_unchanged() RETURNS trigger
    LANGUAGE plpgsql AS $$ BEGIN RETURN NEW; END $$;
CREATE TRIGGER dual_unchanged INSTEAD OF UPDATE ON compat.dual
    FOR EACH ROW EXECUTE FUNCTION compat.dual_unchanged();
GRANT SELECT, UPDATE ON compat.dual TO PUBLIC;

-- Numbers and dates where Oracle wants text (UPPER, LOWER, LIKE): converted to text first, as
-- Oracle converts them; numbers without trailing zeros, dates day-month-year.
CREATE FUNCTION compat.upper(n numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.trim_scale(n)::text $$;
CREATE FUNCTION compat.lower(n numeric) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.trim_scale(n)::text $$;
CREATE FUNCTION compat.upper(d timestamp) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.to_char(d, 'DD/MM/YYYY') $$;
CREATE FUNCTION compat.lower(d timestamp) RETURNS text
    LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT pg_catalog.to_char(d, 'DD/MM/YYYY') $$;
CREATE FUNCTION compat.like_text_of(n numeric, pattern text) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT pg_catalog.trim_scale(n)::text OPERATOR(pg_catalog.~~) pattern $$;
CREATE FUNCTION compat.like_text_of(d timestamp, pattern text) RETURNS boolean
    LANGUAGE sql IMMUTABLE PARALLEL SAFE
    AS $$ SELECT pg_catalog.to_char(d, 'DD/MM/YYYY') OPERATOR(pg_catalog.~~) pattern $$;
CREATE OPERATOR compat.~~ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = compat.like_text_of);
CREATE OPERATOR compat.~~ (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = compat.like_text_of);

-- SYS_CONTEXT('USERENV', ...): the session's identification as Oracle names it; an unknown
-- name gives null.
CREATE FUNCTION compat.sys_context(namespace text, parameter text) RETURNS text
    LANGUAGE sql STABLE PARALLEL SAFE
    AS $$
    SELECT CASE WHEN pg_catalog.upper(namespace) <> 'USERENV' THEN NULL
                ELSE CASE pg_catalog.upper(parameter)
                    WHEN 'SERVER_HOST' THEN COALESCE(pg_catalog.host(pg_catalog.inet_server_addr()), 'localhost')
                    WHEN 'HOST' THEN COALESCE(pg_catalog.host(pg_catalog.inet_client_addr()), 'localhost')
                    WHEN 'DB_NAME' THEN pg_catalog.current_database()::text
                    WHEN 'OS_USER' THEN COALESCE(NULLIF(pg_catalog.current_setting('application_name', true), ''), session_user::text)
                    WHEN 'SESSION_USER' THEN pg_catalog.upper(session_user::text)
                    END
           END
    $$;
