-- What starting a load's dispatch reads and writes: the items of a truck weighing and the
-- tolerance of its fleet type or of the company, the customers' tax-registration check (their
-- kind and state, the order categories that ask for it, the remittance customer, the
-- occurrences and block history it writes) and the right to let unchecked orders through.
-- The load log's start columns come with the table (20_fechamento_romaneio.sql).

-- The entry and exit weights of a truck weighing, newest item last, with the release of a
-- difference beyond the tolerance.
CREATE SEQUENCE korva_pec.sq_pesagem_item;
CREATE TABLE korva_pec.pesagem_item (
    id_pesagem_item       numeric PRIMARY KEY,
    id_pesagem            numeric NOT NULL,
    peso_entrada          numeric,
    peso_saida            numeric,
    justificativa         varchar(2000),
    usuario_justificativa varchar(30),
    data_justificativa    timestamp(0)
);
CREATE INDEX pesagem_item_pesagem ON korva_pec.pesagem_item (id_pesagem);

-- Fleet types and the weighing difference each allows; 0 leaves the company's.
CREATE TABLE korva_fro.tipo_frota (
    codigo_tipo                numeric PRIMARY KEY,
    descricao                  varchar(100),
    peso_maximo_frota_balancao numeric DEFAULT 0,
    peso_minimo_frota_balancao numeric DEFAULT 0
);

-- The company's weighing difference: above the maximum or below minus the minimum diverges.
ALTER TABLE korva_ven.parametros
    ADD COLUMN IF NOT EXISTS peso_maximo_balancao numeric,
    ADD COLUMN IF NOT EXISTS peso_minimo_balancao numeric;

-- Customers: 'J' a legal entity (checked at the register), 'F' a person; their state.
ALTER TABLE korva_fin.cliente
    ADD COLUMN IF NOT EXISTS tipo_pessoa varchar(1) DEFAULT 'J',
    ADD COLUMN IF NOT EXISTS uf          varchar(2);

-- Categories: whether the order's customer is checked (null counts as yes) and whether the
-- order makes a remittance invoice, whose customer is then checked too.
ALTER TABLE korva_ven.categoria_pedido
    ADD COLUMN IF NOT EXISTS consulta_sit_cliente_sefaz numeric(1),
    ADD COLUMN IF NOT EXISTS gerar_nota_remessa         numeric(1) DEFAULT 0;

-- The remittance customer of an order; its check's state goes to SITUACAO_SEFAZ_REMESSA.
ALTER TABLE korva_ven.pedido
    ADD COLUMN IF NOT EXISTS codigo_cliente_remessa numeric;

-- The right to let a load go with orders whose customers could not be checked.
ALTER TABLE korva_rh.funcionario
    ADD COLUMN IF NOT EXISTS libera_pedido_sem_sintegra numeric(1) DEFAULT 0;

-- A customer's occurrences; the register's checks are TIPO_CONSULTA 'Z', with its reply.
CREATE SEQUENCE korva_fin.sq_ocorrencia_cliente;
CREATE TABLE korva_fin.ocorrencia_cliente (
    sequencial_ocorrencia_cliente numeric PRIMARY KEY,
    codigo_cliente                numeric NOT NULL,
    data                          timestamp(0),
    tipo_consulta                 varchar(1),
    tipo_ocorrencia               numeric,
    historico                     varchar(2000),
    data_criacao                  timestamp(0),
    usuario                       varchar(30),
    arquivo                       text,
    nome_arquivo                  varchar(100)
);
CREATE INDEX ocorrencia_cliente_cliente ON korva_fin.ocorrencia_cliente (codigo_cliente);

-- A customer's blocks and releases; the latest row's TIPO ('B' blocked) is the current one.
CREATE SEQUENCE korva_fin.sq_historico_bloqueio_cliente;
CREATE TABLE korva_fin.historico_bloqueio_cliente (
    id_historico_bloqueio numeric PRIMARY KEY,
    codigo_cliente        numeric NOT NULL,
    data                  timestamp(0),
    motivo                varchar(200),
    tipo                  varchar(1),
    usuario               varchar(30),
    tipo_motivo           numeric
);
CREATE INDEX historico_bloqueio_cliente_cliente
    ON korva_fin.historico_bloqueio_cliente (codigo_cliente, data);
