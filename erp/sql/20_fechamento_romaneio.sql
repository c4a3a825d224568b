-- What closing a load and undoing its closing read and write: the load header's lookups, its
-- certificates, transport-document orders, freight modalities, states, weighing audits, the
-- rights, the load log, and the stand-ins of the packages that closing and finishing call.

-- The list's view is made again below, with the header's names.
DROP VIEW korva_ven.v_romaneio;

-- The header's own columns beside those the list writes; the kind of transport is "TE" or "PR".
ALTER TABLE korva_ven.romaneio
    ADD COLUMN IF NOT EXISTS horario_lacre timestamp(0),
    ALTER COLUMN tipo_transporte TYPE varchar(2);

-- Carriers: their name, tax number, entity and whether they issue transport documents.
ALTER TABLE korva_ven.transportadora
    ADD COLUMN IF NOT EXISTS razao_social                  varchar(100),
    ADD COLUMN IF NOT EXISTS cgc                           varchar(20),
    ADD COLUMN IF NOT EXISTS id_entidade                   numeric,
    ADD COLUMN IF NOT EXISTS gerar_conhecimento_transporte numeric(1) DEFAULT 0;

-- Employees as drivers and deliverers, and the rights of closing and undoing.
ALTER TABLE korva_rh.funcionario
    ADD COLUMN IF NOT EXISTS id_entidade                    numeric,
    ADD COLUMN IF NOT EXISTS codigo_funcao                  numeric,
    ADD COLUMN IF NOT EXISTS permite_inf_qtde_ganchos_roman numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS permite_inf_qtde_pallet_roman  numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS permite_estorno_fech_expedicao numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS alterar_nota_saida             numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS permite_encerrar_romaneio_exp  numeric(1) DEFAULT 0;

ALTER TABLE korva.config_korva
    ADD COLUMN IF NOT EXISTS codigo_funcao_motorista numeric;

ALTER TABLE korva_ven.parametros
    ADD COLUMN IF NOT EXISTS sequencial_transportadora numeric,
    ADD COLUMN IF NOT EXISTS utiliza_controle_csn      numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS versao_xml_nfe            varchar(10);

ALTER TABLE korva_ven.parametro_exportacao
    ADD COLUMN IF NOT EXISTS mascara_certificado_sanitario varchar(60),
    ADD COLUMN IF NOT EXISTS mascara_numero_container      varchar(60);

-- Customers' city, as the pallet control lists them.
ALTER TABLE korva_fin.cliente ADD COLUMN IF NOT EXISTS cidade varchar(60);

-- Orders: their pallets and arrival; items: price, unit kind and label ('CANCELADO').
ALTER TABLE korva_ven.pedido
    ADD COLUMN IF NOT EXISTS quantidade_pallet numeric,
    ADD COLUMN IF NOT EXISTS data_chegada      timestamp(0);
ALTER TABLE korva_ven.item_pedido
    ADD COLUMN IF NOT EXISTS preco_unitario      numeric,
    ADD COLUMN IF NOT EXISTS tipo_unidade_medida varchar(1),
    ADD COLUMN IF NOT EXISTS rotulo              varchar(30);

-- The shipping pallet a box went out on.
ALTER TABLE korva_pcp.lote_entrada
    ADD COLUMN IF NOT EXISTS id_pallet_expedicao numeric;

-- Vehicles: state, plate's state and whether the fleet owns them ('P').
ALTER TABLE korva_fro.equipamento
    ADD COLUMN IF NOT EXISTS ativo_inativo        varchar(1) DEFAULT 'A',
    ADD COLUMN IF NOT EXISTS uf_placa             varchar(2),
    ADD COLUMN IF NOT EXISTS condicao_equipamento varchar(1) DEFAULT 'P';

CREATE FUNCTION korva_fro.descricao_equipamento(p_codigo_equipamento numeric) RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT e.descricao FROM korva_fro.equipamento e WHERE e.codigo_equipamento = p_codigo_equipamento
$$;

-- A vehicle's registered driver.
CREATE TABLE korva_ven.parametro_equipamento (
    codigo_equipamento numeric PRIMARY KEY,
    codigo_motorista   numeric
);

-- Entities: 'E' is a foreign one.
ALTER TABLE korva_ven.entidade ADD COLUMN IF NOT EXISTS tipo_entidade varchar(1);

-- The entities with their display name.
CREATE VIEW korva_ven.v_entidade AS
SELECT e.id_entidade, e.nome, e.cgc, e.ativa FROM korva_ven.entidade e;

-- Weighings: their plate's state, tare date, note and the gross weighing's check.
ALTER TABLE korva_pec.pesagem
    ADD COLUMN IF NOT EXISTS uf_placa                  varchar(2),
    ADD COLUMN IF NOT EXISTS data_tara                 timestamp(0),
    ADD COLUMN IF NOT EXISTS observacao                varchar(200),
    ADD COLUMN IF NOT EXISTS data_peso_bruto           timestamp(0),
    ADD COLUMN IF NOT EXISTS peso_bruto_conferencia    numeric,
    ADD COLUMN IF NOT EXISTS data_conferencia_bruto    timestamp(0),
    ADD COLUMN IF NOT EXISTS usuario_conferencia_bruto varchar(30);

-- Weighing audits of a load; SITUACAO 'F' is a closed audit.
CREATE TABLE korva_pec.pesagem_auditoria (
    id_pesagem_auditoria numeric PRIMARY KEY,
    sequencial_romaneio  numeric,
    situacao             varchar(1)
);

-- Countries and the company's.
CREATE TABLE korva_fis.pais (
    id_pais     numeric PRIMARY KEY,
    codigo_pais numeric,
    nome        varchar(60)
);
ALTER TABLE korva_fis.empresa ADD COLUMN IF NOT EXISTS id_pais numeric;

-- Freight modalities of the electronic invoice.
CREATE TABLE korva_fis.modalidade_frete_nfe (
    codigo_modalidade_frete numeric PRIMARY KEY,
    descricao               varchar(120)
);

-- States, for the plates.
CREATE TABLE korva_mat.estado (
    uf   varchar(2) PRIMARY KEY,
    nome varchar(60)
);

-- Transport-document orders: issued by a carrier's entity (ID_EMITENTE), sent by ID_REMETENTE;
-- SITUACAO 'P' pending, 'A' open, 'F' closed, 'C' cancelled; SALDO what is left of it.
CREATE TABLE korva_fis.cte_pedido (
    id_cte_pedido  numeric PRIMARY KEY,
    codigo_empresa numeric,
    data_emissao   timestamp(0),
    id_emitente    numeric,
    id_remetente   numeric,
    situacao       varchar(1) DEFAULT 'A',
    saldo          numeric DEFAULT 0
);

CREATE FUNCTION korva_fis.pkg_cte_pedido_saldo_pedido_cte(p_id_cte_pedido numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$
    SELECT coalesce(c.saldo, 0) FROM korva_fis.cte_pedido c WHERE c.id_cte_pedido = p_id_cte_pedido
$$;

-- The national sanitary certificates of a load.
CREATE SEQUENCE korva_ven.sq_romaneio_certificado;
CREATE TABLE korva_ven.romaneio_certificado (
    id_romaneio_certificado        numeric PRIMARY KEY,
    sequencial_romaneio            numeric,
    certificado_sanitario_nacional varchar(60)
);

-- The load log: one row per load, with the start, the end and the undo of the end.
CREATE TABLE korva_ven.romaneio_log (
    sequencial_romaneio      numeric PRIMARY KEY,
    data_inicio              timestamp(0),
    usuario_inicio           varchar(30),
    data_termino             timestamp(0),
    usuario_termino          varchar(30),
    data_desfazer_termino    timestamp(0),
    usuario_desfazer_termino varchar(30)
);

-- The list's view with the names the header shows.
CREATE VIEW korva_ven.v_romaneio AS
SELECT r.*, rv.nome AS regiao_nome,
       t.razao_social AS razao_social_transportadora,
       m.nome AS motorista_nome,
       substr(korva_fro.descricao_equipamento(r.codigo_veiculo), 1, 30) AS veiculo_descricao,
       e1.nome AS entregador_nome,
       e2.nome AS entregador_nome2
  FROM korva_ven.romaneio r
  LEFT JOIN korva_fin.regiao_venda rv ON rv.sequencial_regiao_venda = r.sequencial_regiao_venda
  LEFT JOIN korva_ven.transportadora t ON t.sequencial_transportadora = r.sequencial_transportadora
  LEFT JOIN korva_rh.funcionario m ON m.codigo_funcionario = r.codigo_motorista
  LEFT JOIN korva_rh.funcionario e1 ON e1.codigo_funcionario = r.codigo_entregador
  LEFT JOIN korva_rh.funcionario e2 ON e2.codigo_funcionario = r.codigo_entregador2;

-- Calls of the similar-order routines, in order; an order listed in
-- korva_ven.pedido_similar_falha makes both raise.
CREATE TABLE korva_ven.pedido_similar_chamada (
    id_chamada        bigserial PRIMARY KEY,
    rotina            varchar(30),
    sequencial_pedido numeric
);
CREATE TABLE korva_ven.pedido_similar_falha (
    sequencial_pedido numeric PRIMARY KEY
);

CREATE FUNCTION korva_ven.pedido_similar_registra(p_rotina text, p_sequencial_pedido numeric)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO korva_ven.pedido_similar_chamada (rotina, sequencial_pedido)
    VALUES (p_rotina, p_sequencial_pedido);
    IF EXISTS (SELECT 1 FROM korva_ven.pedido_similar_falha f
                WHERE f.sequencial_pedido = p_sequencial_pedido) THEN
        RAISE EXCEPTION 'ORA-20101: Pedido similar % não pôde ser atualizado', p_sequencial_pedido
            USING ERRCODE = 'P0001';
    END IF;
END $$;

CREATE FUNCTION korva_ven.pkg_item_pedido_lote_atualiza_pedido_similar(p_sequencial_pedido numeric)
RETURNS void
LANGUAGE sql AS $$ SELECT korva_ven.pedido_similar_registra('ATUALIZA', p_sequencial_pedido) $$;

CREATE FUNCTION korva_ven.pkg_item_pedido_lote_desfazer_pedido_similar(p_sequencial_pedido numeric)
RETURNS void
LANGUAGE sql AS $$ SELECT korva_ven.pedido_similar_registra('DESFAZ', p_sequencial_pedido) $$;

-- Finishing a load's dispatch marks its open items shipped and remembers which; undoing puts
-- those back. A load listed in korva_ven.romaneio_encerramento_falha makes finishing raise.
CREATE TABLE korva_ven.romaneio_encerramento (
    sequencial_romaneio    numeric,
    sequencial_item_pedido numeric,
    PRIMARY KEY (sequencial_romaneio, sequencial_item_pedido)
);
CREATE TABLE korva_ven.romaneio_encerramento_falha (
    sequencial_romaneio numeric PRIMARY KEY
);

CREATE FUNCTION korva_ven.pkg_romaneio_encerrar_expedicao_romaneio(p_sequencial_romaneio numeric)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT 1 FROM korva_ven.romaneio_encerramento_falha f
                WHERE f.sequencial_romaneio = p_sequencial_romaneio) THEN
        RAISE EXCEPTION 'ORA-20102: Romaneio % não pôde ser encerrado', p_sequencial_romaneio
            USING ERRCODE = 'P0001';
    END IF;
    INSERT INTO korva_ven.romaneio_encerramento (sequencial_romaneio, sequencial_item_pedido)
    SELECT p_sequencial_romaneio, i.sequencial_item_pedido
      FROM korva_ven.item_pedido i
      JOIN korva_ven.pedido p ON p.sequencial_pedido = i.sequencial_pedido
     WHERE p.sequencial_romaneio = p_sequencial_romaneio AND i.expedido = 0
    ON CONFLICT DO NOTHING;
    UPDATE korva_ven.item_pedido i SET expedido = 1
      FROM korva_ven.romaneio_encerramento e
     WHERE e.sequencial_romaneio = p_sequencial_romaneio
       AND e.sequencial_item_pedido = i.sequencial_item_pedido;
END $$;

CREATE FUNCTION korva_ven.pkg_romaneio_desfaz_encerr_exped_romaneio(p_sequencial_romaneio numeric)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE korva_ven.item_pedido i SET expedido = 0
      FROM korva_ven.romaneio_encerramento e
     WHERE e.sequencial_romaneio = p_sequencial_romaneio
       AND e.sequencial_item_pedido = i.sequencial_item_pedido;
    DELETE FROM korva_ven.romaneio_encerramento WHERE sequencial_romaneio = p_sequencial_romaneio;
END $$;
