-- The release of an overweight load: the ERP's notification queue and its processes, the
-- e-mail addresses of entities, and the employees' right to release a load.

-- Processes that send notifications, each with its default sender.
CREATE TABLE korva.processo_notificacao (
    id_processo_notificacao numeric PRIMARY KEY,
    descricao               varchar(100),
    remetente_default       varchar(200)
);

-- Notifications queued for the ERP's sender, which delivers the rows with ENVIADO 0.
CREATE SEQUENCE korva.sq_notificacao;
CREATE TABLE korva.notificacao (
    id_notificacao          numeric PRIMARY KEY,
    id_processo_notificacao numeric,
    data_criacao            timestamp(0),
    usuario_criacao         varchar(30),
    tipo                    varchar(1),
    remetente               varchar(200),
    destinatario            varchar(2000),
    assunto                 varchar(200),
    mensagem                text,
    enviado                 numeric(1) DEFAULT 0,
    tabela                  varchar(60),
    chave                   varchar(60),
    codigo_empresa          numeric
);

-- The e-mail addresses of an entity.
CREATE TABLE korva_ven.entidade_email (
    id_entidade numeric NOT NULL,
    email       varchar(200) NOT NULL,
    PRIMARY KEY (id_entidade, email)
);

ALTER TABLE korva_rh.funcionario
    ADD COLUMN IF NOT EXISTS permite_liberar_carga_exp numeric(1) DEFAULT 0;
