-- What the shipping report and the stoppages read and write: the report's families, groups and
-- materials, the orders' observations, the agents' names and places, the items' shipping
-- criteria, the loads' invoices, and the stoppage reasons. Tables another schema file may
-- already make are made only when missing and extended column by column.

-- Product families and their groups; a product's material names both.
CREATE TABLE IF NOT EXISTS korva_mat.familia (
    codigo_familia numeric PRIMARY KEY,
    nome           varchar(100)
);
CREATE TABLE IF NOT EXISTS korva_mat.grupo (
    codigo_grupo   numeric PRIMARY KEY,
    codigo_familia numeric REFERENCES korva_mat.familia (codigo_familia),
    nome           varchar(100)
);
CREATE TABLE IF NOT EXISTS korva_mat.material (
    codigo_material numeric PRIMARY KEY
);
-- TIPO_MATERIAL 'P': a product.
ALTER TABLE korva_mat.material
    ADD COLUMN IF NOT EXISTS descricao      varchar(100),
    ADD COLUMN IF NOT EXISTS tipo_material  varchar(1),
    ADD COLUMN IF NOT EXISTS codigo_familia numeric,
    ADD COLUMN IF NOT EXISTS codigo_grupo   numeric;

-- Products: net weight of a box and the kind of volume ('PC' pieces, else boxes).
ALTER TABLE korva_ven.produto
    ADD COLUMN IF NOT EXISTS peso_liquido   numeric(12,3) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS especie_volume varchar(5);

-- The order's shipping observation.
ALTER TABLE korva_ven.pedido ADD COLUMN IF NOT EXISTS observacao varchar(2000);

-- Agents: their registered name and place.
ALTER TABLE korva_fin.representante
    ADD COLUMN IF NOT EXISTS razao_social varchar(100),
    ADD COLUMN IF NOT EXISTS cidade       varchar(60),
    ADD COLUMN IF NOT EXISTS uf           varchar(2);

-- Carcass qualities and weighing classes that a shipping criterion may ask for.
CREATE TABLE IF NOT EXISTS korva_pec.qualidade_carcaca (
    id_qualidade_carcaca numeric PRIMARY KEY,
    descricao            varchar(100)
);
CREATE TABLE IF NOT EXISTS korva_pec.classificacao_pesagem (
    id_classificacao_pesagem numeric PRIMARY KEY,
    descricao                varchar(100)
);

-- Shipping criteria of an order item. CRITERIO: 'P' production dates, 'V' validity dates,
-- 'C' carcass quality and class, 'L' a batch.
CREATE SEQUENCE IF NOT EXISTS korva_ven.sq_criterio_expedicao;
CREATE TABLE IF NOT EXISTS korva_ven.criterio_expedicao (
    id_criterio_expedicao numeric PRIMARY KEY
);
ALTER TABLE korva_ven.criterio_expedicao
    ADD COLUMN IF NOT EXISTS sequencial_item_pedido   numeric,
    ADD COLUMN IF NOT EXISTS data_inicial             timestamp(0),
    ADD COLUMN IF NOT EXISTS data_final               timestamp(0),
    ADD COLUMN IF NOT EXISTS quantidade               numeric,
    ADD COLUMN IF NOT EXISTS usuario_criacao          varchar(30),
    ADD COLUMN IF NOT EXISTS automatico               numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS numero_lote              varchar(30),
    ADD COLUMN IF NOT EXISTS criterio                 varchar(1),
    ADD COLUMN IF NOT EXISTS id_qualidade_carcaca     numeric,
    ADD COLUMN IF NOT EXISTS id_classificacao_pesagem numeric;
CREATE INDEX IF NOT EXISTS criterio_expedicao_item
    ON korva_ven.criterio_expedicao (sequencial_item_pedido);

-- The loads' outgoing invoices, and the electronic invoice's authorisation or contingency.
CREATE TABLE IF NOT EXISTS korva_mat.nota_saida (
    sequencial_nota_saida numeric PRIMARY KEY
);
ALTER TABLE korva_mat.nota_saida
    ADD COLUMN IF NOT EXISTS sequencial_romaneio numeric,
    ADD COLUMN IF NOT EXISTS numero_nota         numeric;
CREATE TABLE IF NOT EXISTS korva_nfe.nota_fiscal (
    id_nota_fiscal numeric PRIMARY KEY
);
ALTER TABLE korva_nfe.nota_fiscal
    ADD COLUMN IF NOT EXISTS sequencial_nota_saida numeric,
    ADD COLUMN IF NOT EXISTS data_autorizacao      timestamp(0),
    ADD COLUMN IF NOT EXISTS data_contingencia     timestamp(0);

-- KORVA_VEN.PKG_ROMANEIO.CONCATENA_AGENTE: the names of the agents of the load's orders.
CREATE OR REPLACE FUNCTION korva_ven.pkg_romaneio_concatena_agente(p_sequencial_romaneio numeric)
RETURNS text LANGUAGE sql STABLE AS $$
    SELECT string_agg(a.razao_social, ', ' ORDER BY a.codigo_representante)
      FROM (SELECT DISTINCT r.codigo_representante, r.razao_social
              FROM korva_ven.pedido p
              JOIN korva_fin.representante r ON r.codigo_representante = p.codigo_representante
             WHERE p.sequencial_romaneio = p_sequencial_romaneio
               AND coalesce(p.situacao, 'A') NOT IN ('E', 'C')) a
$$;

-- Stoppage reasons, and the reason and user of each stoppage; an unknown reason is refused.
CREATE SEQUENCE IF NOT EXISTS korva_pcp.sq_motivo_paralisacao;
CREATE TABLE IF NOT EXISTS korva_pcp.motivo_paralisacao (
    id_motivo_paralisacao numeric PRIMARY KEY,
    descricao_motivo      varchar(100),
    observacao            varchar(200)
);
ALTER TABLE korva_pcp.paralisacao
    ADD COLUMN IF NOT EXISTS id_motivo_paralisacao numeric
        REFERENCES korva_pcp.motivo_paralisacao (id_motivo_paralisacao),
    ADD COLUMN IF NOT EXISTS usuario varchar(30);

-- Oracle's REPLACE: without a replacement (or a null one) it removes the text searched for.
CREATE OR REPLACE FUNCTION compat.replace(s text, f text, r text DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE WHEN f IS NULL OR f = '' THEN s
                ELSE pg_catalog.replace(s, f, coalesce(r, '')) END
$$;
GRANT EXECUTE ON FUNCTION compat.replace(text, text, text) TO PUBLIC;
