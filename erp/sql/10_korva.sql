-- Schema KORVA: tables, sequences, views and stand-in routines the module uses.
CREATE SCHEMA IF NOT EXISTS korva;

-- Connection parameters the host leaves for the module ("*BDE*" + key), read in n_value order.
CREATE TABLE korva.korva_session (
    name    varchar(200) NOT NULL,
    c_value varchar(4000),
    n_value numeric
);

-- The ERP's configuration: one row, one column per setting.
CREATE TABLE korva.config_korva (
    calculo_faturamento            varchar(30),
    ordem_carregamento_romaneio    numeric(1) DEFAULT 0,
    contrato_exportacao            varchar(1) DEFAULT 'N',
    utiliza_rastreabilidade        numeric(1) DEFAULT 0,
    forma_faturamento              varchar(1) DEFAULT 'P',
    imprimir_etq_quarteio          numeric(1) DEFAULT 0,
    numero_caixa_expedicao_manual  numeric(1) DEFAULT 0,
    codigo_pais_empresa            numeric(5) DEFAULT 1058,
    arquivo_balanca_expedicao      varchar(260),
    utiliza_validacao_carga_exped  numeric(1) DEFAULT 0,
    versao_controle_estoque        numeric(1) DEFAULT 1,
    estoque_on_line                numeric(1) DEFAULT 0,
    solicita_senha_expedicao       numeric(1) DEFAULT 0,
    fixar_tara_expedicao           numeric(1) DEFAULT 0,
    filtra_tipo_embarque_expedicao numeric(1) DEFAULT 0,
    almoxarifado_exp_carne_osso    numeric
);

-- Package state. Oracle keeps a package variable set inside a transaction that is later rolled
-- back; a session setting (set_config) would be undone with it. So every piece of package state
-- of the stand-in routines lives in the session's plperlu interpreter, which lives as long as
-- the session and knows nothing of transactions: a routine sets it with
-- korva.define_estado_pacote('PKG_X.NAME', value) and reads it with
-- korva.estado_pacote('PKG_X.NAME') (null when never set). Never in a session setting.
CREATE FUNCTION korva.define_estado_pacote(p_nome text, p_valor text) RETURNS void
LANGUAGE plperlu VOLATILE AS $$
    my ($nome, $valor) = @_;
    $_SHARED{korva_estado_pacote}{$nome} = $valor;
    return;
$$;

CREATE FUNCTION korva.estado_pacote(p_nome text) RETURNS text
LANGUAGE plperlu STABLE AS $$
    my ($nome) = @_;
    my $estado = $_SHARED{korva_estado_pacote};
    return $estado ? $estado->{$nome} : undef;
$$;

-- Scratch IN-lists. Oracle keeps them in a temporary table; here every row carries the session
-- that wrote it and KORVA.CLAUSULA_IN shows a session only its own rows, so two stations never
-- see or wipe each other's lists. A session is named by its server process and the moment it
-- started, so the name of a live session is never that of an ended one, even when the process
-- number comes round again.
CREATE FUNCTION korva.nome_sessao(p_pid integer, p_inicio timestamptz) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT p_pid::text || '-'
           || pg_catalog.to_char(p_inicio AT TIME ZONE 'UTC', 'YYYYMMDDHH24MISSUS')
$$;

-- Definer's rights: a role the session has switched to (SET ROLE) may not read the login
-- role's start time in the activity view.
CREATE FUNCTION korva.sessao_id() RETURNS text
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog AS $$
DECLARE
    v text := current_setting('korva.sessao_id', true);
BEGIN
    IF v IS NULL OR v NOT LIKE pg_backend_pid()::text || '-%' THEN
        SELECT korva.nome_sessao(a.pid, a.backend_start) INTO v
          FROM pg_stat_get_activity(pg_backend_pid()) a;
        PERFORM set_config('korva.sessao_id', v, false);
    END IF;
    RETURN v;
END $$;

CREATE TABLE korva.clausula_in_sessao (
    sessao   text NOT NULL DEFAULT korva.sessao_id(),
    chave    integer NOT NULL,
    numero   numeric,
    data     timestamp(0),
    caracter varchar(4000)
);
CREATE INDEX clausula_in_sessao_ix ON korva.clausula_in_sessao (sessao, chave);

CREATE VIEW korva.clausula_in AS
    SELECT chave, numero, data, caracter
      FROM korva.clausula_in_sessao
     WHERE sessao = korva.sessao_id()
    WITH CASCADED CHECK OPTION;

-- Rows of sessions that have ended go when a session writes its first list. Rows another
-- session is removing are skipped, so no session waits on another's transaction; a rollback
-- leaves the work to the next list.
CREATE FUNCTION korva.clausula_in_remove_encerradas() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
    IF current_setting('korva.clausula_in_limpa', true) IS DISTINCT FROM 'S' THEN
        DELETE FROM korva.clausula_in_sessao c
         WHERE c.ctid IN (
               SELECT s.ctid FROM korva.clausula_in_sessao s
                WHERE NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(NULL) a
                                   WHERE korva.nome_sessao(a.pid, a.backend_start) = s.sessao)
                  FOR UPDATE SKIP LOCKED);
        PERFORM set_config('korva.clausula_in_limpa', 'S', false);
    END IF;
    RETURN NULL;
END $$;

CREATE TRIGGER clausula_in_remove_encerradas
    BEFORE INSERT ON korva.clausula_in_sessao
    FOR EACH STATEMENT EXECUTE FUNCTION korva.clausula_in_remove_encerradas();

-- One row per barcode read at a station.
CREATE SEQUENCE korva.sq_log_leitura_etiqueta;
CREATE TABLE korva.log_leitura_etiqueta (
    id_log_leitura_etiqueta numeric PRIMARY KEY,
    usuario                 varchar(30),
    data                    timestamp(0),
    terminal                varchar(100),
    codbar                  varchar(200),
    chave                   varchar(100),
    processo                varchar(20)
);

-- Rights of a database user on a screen's actions (stand-in for the ERP's rights).
CREATE TABLE korva.permissao_acesso (
    usuario varchar(30) NOT NULL,
    tela    varchar(100) NOT NULL,
    acao    varchar(30) NOT NULL,
    PRIMARY KEY (usuario, tela, acao)
);

-- Text templates of the ERP's messages (e-mails and the like).
CREATE TABLE korva.auto_texto (
    id_auto_texto numeric PRIMARY KEY,
    descricao     varchar(100),
    assunto       varchar(200),
    mensagem      text
);

-- The companies each database user may work in (stand-in for the ERP's company rights).
CREATE TABLE korva.empresa_usuario (
    usuario        varchar(30) NOT NULL,
    codigo_empresa numeric NOT NULL,
    PRIMARY KEY (usuario, codigo_empresa)
);

-- 1 when the login user may work in the company, else 0.
CREATE FUNCTION korva.permissao_empresa(p_codigo_empresa numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN EXISTS (
        SELECT 1 FROM korva.empresa_usuario e
         WHERE e.usuario = upper(session_user::text)
           AND e.codigo_empresa = p_codigo_empresa) THEN 1 ELSE 0 END::numeric
$$;

-- Stand-in routines. A package routine KORVA.PKG_X.NAME is the function korva.pkg_x_name; its
-- package's state lives in korva.estado_pacote (above).

-- The ERP's national-language settings: day-month-year dates.
CREATE FUNCTION korva.set_nls_parameters() RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('datestyle', 'ISO, DMY', false);
END $$;

-- The session's current company.
CREATE FUNCTION korva.pkg_korva_set_empresa(p_empresa numeric) RETURNS void
LANGUAGE sql AS $$
    SELECT korva.define_estado_pacote('PKG_KORVA.EMPRESA', p_empresa::text)
$$;

CREATE FUNCTION korva.pkg_korva_get_empresa() RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT korva.estado_pacote('PKG_KORVA.EMPRESA')::numeric
$$;

-- KORVA.PKG_RPL: the replication mode of the session, on while a routine writes rows that
-- the replication must not send again.
CREATE FUNCTION korva.pkg_rpl_enable_replication_mode() RETURNS void
LANGUAGE sql AS $$
    SELECT korva.define_estado_pacote('PKG_RPL.REPLICATION_MODE', '1')
$$;

CREATE FUNCTION korva.pkg_rpl_disable_replication_mode() RETURNS void
LANGUAGE sql AS $$
    SELECT korva.define_estado_pacote('PKG_RPL.REPLICATION_MODE', '0')
$$;

-- The login user's rights (1 = lacking), from its employee row (KORVA_RH comes later).
CREATE FUNCTION korva.pkg_korva_get_no_insert() RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN (SELECT f.no_insert FROM korva_rh.funcionario f WHERE f.username = upper(session_user::text));
END $$;
CREATE FUNCTION korva.pkg_korva_get_no_update() RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN (SELECT f.no_update FROM korva_rh.funcionario f WHERE f.username = upper(session_user::text));
END $$;
CREATE FUNCTION korva.pkg_korva_get_no_delete() RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
BEGIN
    RETURN (SELECT f.no_delete FROM korva_rh.funcionario f WHERE f.username = upper(session_user::text));
END $$;

-- 1 when the login user may perform the action on the screen ('*' stands for any).
CREATE FUNCTION korva.pkg_korva_permissao_acesso(p_acao text, p_tela text) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT CASE WHEN EXISTS (
        SELECT 1 FROM korva.permissao_acesso p
         WHERE p.usuario = upper(session_user::text)
           AND (p.tela = p_tela OR p.tela = '*')
           AND (p.acao = p_acao OR p.acao = '*')) THEN 1 ELSE 0 END::numeric
$$;

-- The text shown to the user for a technical message.
CREATE FUNCTION korva.pkg_erro_mensagem_erro(p_mensagem text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT p_mensagem
$$;

-- The digits of a text.
CREATE FUNCTION korva.so_numero(p_texto text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT nullif(regexp_replace(p_texto, '[^0-9]', '', 'g'), '')
$$;

-- The taxpayer register's replies by tax number and state, reused for a day.
CREATE TABLE korva.cache_cadastro (
    cnpj varchar(20) NOT NULL,
    uf   varchar(2) NOT NULL,
    xml  varchar(4000),
    data timestamp(0) NOT NULL DEFAULT compat.sysdate()
);
CREATE INDEX cache_cadastro_ix ON korva.cache_cadastro (cnpj, uf);
