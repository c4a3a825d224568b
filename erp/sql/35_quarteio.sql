-- Quarters cut at shipping: what the station reads of a carcass quarter (its species, slaughter
-- line, weighing and cattle purchase), of the tendal line's active production orders and of the
-- products a quarter becomes, and the columns its quarter record and stock box write.

-- Species of cattle: the sex of the species and the product its carcass is.
CREATE TABLE IF NOT EXISTS korva_pec.especie_gado (
    id_especie_gado    numeric PRIMARY KEY,
    descricao          varchar(100)
);
ALTER TABLE korva_pec.especie_gado
    ADD COLUMN IF NOT EXISTS sexo               varchar(5),
    ADD COLUMN IF NOT EXISTS sequencial_produto numeric;

-- Slaughter lines; a carcass's B side may run on a line of its own.
CREATE TABLE IF NOT EXISTS korva_pec.linha_abate (
    id_linha_abate numeric PRIMARY KEY,
    descricao      varchar(100)
);

-- Purchases of cattle: "T" slaughter on behalf of the owner entity.
CREATE TABLE IF NOT EXISTS korva_pec.ordem_compra_gado (
    id_ordem_compra_gado numeric PRIMARY KEY
);
ALTER TABLE korva_pec.ordem_compra_gado
    ADD COLUMN IF NOT EXISTS tipo_abate               varchar(1),
    ADD COLUMN IF NOT EXISTS id_entidade_proprietario numeric;
ALTER TABLE korva_pec.lote_abate ADD COLUMN IF NOT EXISTS id_ordem_compra_gado numeric;

ALTER TABLE korva_pec.registro_abate
    ADD COLUMN IF NOT EXISTS id_especie_gado  numeric,
    ADD COLUMN IF NOT EXISTS sequencia_abate  numeric,
    ADD COLUMN IF NOT EXISTS id_linha_abate   numeric,
    ADD COLUMN IF NOT EXISTS id_linha_abate_b numeric;
ALTER TABLE korva_pec.carcaca_pesagem
    ADD COLUMN IF NOT EXISTS codigo_almoxarifado numeric;

-- A warehouse kept for an entity (the owner of cattle slaughtered on its behalf).
ALTER TABLE korva_mat.almoxarifado ADD COLUMN IF NOT EXISTS id_entidade_relacionada numeric;

-- Production orders of a line and their running hours: situation "A" without an end is active.
ALTER TABLE korva_pcp.tabela_pcp ADD COLUMN IF NOT EXISTS id_linha_producao numeric;
ALTER TABLE korva_pcp.item_tabela_pcp ADD COLUMN IF NOT EXISTS sequencial_produto numeric;
CREATE TABLE IF NOT EXISTS korva_pcp.historico_horas_tabela_pcp (
    id_historico_horas_tabela_pcp numeric PRIMARY KEY,
    id_tabela_pcp                 numeric NOT NULL,
    situacao                      varchar(1),
    data_inicio                   timestamp(0),
    data_fim                      timestamp(0)
);

-- The yield families (korva_pcp.familia, familia_materia_prima) are made with the carcass checks.

-- The species a quarter product is made for, and the slaughter lines it may come from (a
-- product without lines comes from any).
CREATE TABLE IF NOT EXISTS korva_pcp.parametro_quarteio_especie (
    sequencial_produto numeric NOT NULL,
    id_especie_gado    numeric NOT NULL,
    PRIMARY KEY (sequencial_produto, id_especie_gado)
);
CREATE TABLE IF NOT EXISTS korva_pcp.parametro_quarteio_linha (
    sequencial_produto numeric NOT NULL,
    id_linha_abate     numeric NOT NULL,
    PRIMARY KEY (sequencial_produto, id_linha_abate)
);

ALTER TABLE korva_ven.produto ADD COLUMN IF NOT EXISTS quantidade_caixa_pallet numeric;

-- The company's pattern of the side in a carcass label: "A" letters, "N" digits.
ALTER TABLE korva_pcp.parametros
    ADD COLUMN IF NOT EXISTS validar_padrao_etq_rastreab numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS padrao_etq_rastreabilidade  varchar(1);

ALTER TABLE korva_pcp.quarteio
    ADD COLUMN IF NOT EXISTS id_lote_entrada_saida numeric,
    ADD COLUMN IF NOT EXISTS id_tabela_pcp         numeric;
ALTER TABLE korva_pcp.lote_entrada
    ADD COLUMN IF NOT EXISTS id_item_recepcao_produto numeric,
    ADD COLUMN IF NOT EXISTS corte_menor              numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS quarteio_sem_corte_menor numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS quantidade_gancheira     numeric,
    ADD COLUMN IF NOT EXISTS id_linha_producao        numeric;
