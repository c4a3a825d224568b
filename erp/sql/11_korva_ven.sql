-- Schema KORVA_VEN: tables, sequences, views and stand-in routines the module uses.
CREATE SCHEMA IF NOT EXISTS korva_ven;

-- Sales parameters, one row per company.
CREATE TABLE korva_ven.parametros (
    codigo_empresa                 numeric PRIMARY KEY,
    consultar_sefaz_cadastro       numeric(1) DEFAULT 0,
    consultar_sefaz_pedido         numeric(1) DEFAULT 0,
    consultar_sefaz_romaneio       numeric(1) DEFAULT 0,
    consultar_sefaz_expedicao      numeric(1) DEFAULT 0,
    consultar_sefaz_fat_saida      numeric(1) DEFAULT 0,
    consultar_sefaz_oc_originacao  numeric(1) DEFAULT 0,
    consultar_sefaz_fat_originacao numeric(1) DEFAULT 0,
    desabilitar_pesagem_balancao   numeric(1) DEFAULT 0,
    permite_pesagem_mult_romaneio  numeric(1) DEFAULT 0,
    desab_estabilizacao_pesagem    numeric(1) DEFAULT 0,
    utiliza_etiqueta_rast          numeric(1) DEFAULT 0,
    solicita_data_abate            numeric(1) DEFAULT 0,
    almoxarifado_padrao            numeric,
    almoxarifado_devolucao         numeric,
    validar_sexo_produto_expedicao numeric(1) DEFAULT 0,
    layout_etq_cliente_expedicao   numeric,
    imprime_etq_cliente_expedicao  varchar(1) DEFAULT 'N',
    manter_marcado_f4_expedicao    numeric(1) DEFAULT 0,
    ativa_controle_log_etiqueta    numeric(1) DEFAULT 0,
    utiliza_layout_carne_osso_exp  numeric(1) DEFAULT 0,
    layout_cliente_carne_osso      numeric,
    exibe_opcao_nao_aceita_encerra numeric(1) DEFAULT 0
);

-- Customers, suppliers and other parties.
CREATE TABLE korva_ven.entidade (
    id_entidade            numeric PRIMARY KEY,
    nome                   varchar(100),
    cgc                    varchar(20),
    ativa                  numeric(1) DEFAULT 1,
    ignorar_consulta_sefaz numeric(1) DEFAULT 0
);

-- Loads (one truck, its orders).
CREATE SEQUENCE korva_ven.sq_romaneio;
CREATE TABLE korva_ven.romaneio (
    sequencial_romaneio        numeric PRIMARY KEY,
    sequencial_romaneio_mestre numeric,
    codigo_empresa             numeric,
    id_pesagem                 numeric
);

-- Label layouts of the label printers.
CREATE SEQUENCE korva_ven.sq_layout_exp;
CREATE TABLE korva_ven.layout_exp (
    id_layout_exp          numeric PRIMARY KEY,
    descricao              varchar(100),
    novo_layout            numeric(1) DEFAULT 1,
    layout_ativo           numeric(1) DEFAULT 1,
    sql                    text,
    layout_etiqueta        text,
    layout_etiqueta_300dpi text,
    layout_etiqueta_600dpi text,
    data_utilizacao        timestamp(0)
);

-- Stand-in routines (KORVA_VEN.PKG_X.NAME is korva_ven.pkg_x_name).
-- Marks a label layout as used now.
CREATE FUNCTION korva_ven.pkg_layout_exp_setar_data_utilizacao(p_id_layout_exp numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE korva_ven.layout_exp SET data_utilizacao = localtimestamp(0)
     WHERE id_layout_exp = p_id_layout_exp;
END $$;

-- What the load announcement reads of a load: dates, seal, vehicle, freight and carrier.
ALTER TABLE korva_ven.romaneio
    ADD COLUMN IF NOT EXISTS data                      timestamp(0),
    ADD COLUMN IF NOT EXISTS data_saida                timestamp(0),
    ADD COLUMN IF NOT EXISTS numero_lacre              varchar(100),
    ADD COLUMN IF NOT EXISTS placa_veiculo             varchar(10),
    ADD COLUMN IF NOT EXISTS valor_frete               numeric,
    ADD COLUMN IF NOT EXISTS sequencial_transportadora numeric;

-- Carriers.
CREATE TABLE korva_ven.transportadora (
    sequencial_transportadora numeric PRIMARY KEY
);

-- Products.
CREATE TABLE korva_ven.produto (
    sequencial_produto            numeric PRIMARY KEY,
    codigo_produto                varchar(20),
    descricao                     varchar(100),
    unidade                       varchar(6),
    id_linha_produto              numeric,
    tipo_classificacao            varchar(3),
    permite_tendal                numeric(1) DEFAULT 0,
    peso_bruto                    numeric(12,3) DEFAULT 0,
    peso_padrao                   numeric(12,3) DEFAULT 0,
    percentual_limite_peso        numeric(5,2),
    tara_caixa                    numeric(10,3) DEFAULT 0,
    tara_embalagem                numeric(10,3) DEFAULT 0,
    exige_expedir_todas_etiquetas numeric(1) DEFAULT 0,
    multiplas_etq_expedicao       numeric(1) DEFAULT 0,
    produto_sem_etiqueta          numeric(1) DEFAULT 0,
    emitir_etiqueta               numeric(1) DEFAULT 0,
    dias_validade                 numeric,
    forma_movimentacao            varchar(1),
    movimentacao_producao         varchar(1)
);

-- Product lines; the origin of a line tells where its products come from.
CREATE TABLE korva_ven.linha_produto (
    id_linha_produto numeric PRIMARY KEY,
    descricao        varchar(100),
    origem           varchar(1)
);

-- Compositions: the children of a composed product with their share of its weight; a
-- capote child is itself a composed cut.
CREATE TABLE korva_ven.composicao (
    sequencial_produto            numeric NOT NULL,
    sequencial_produto_composicao numeric NOT NULL,
    percentual_peso               numeric(7,3) DEFAULT 0,
    quantidade                    numeric DEFAULT 1,
    capote                        numeric(1) DEFAULT 0,
    PRIMARY KEY (sequencial_produto, sequencial_produto_composicao)
);

-- Export parameters of a company: the shipping tolerance.
CREATE TABLE korva_ven.parametro_exportacao (
    codigo_empresa               numeric PRIMARY KEY,
    percent_tolerancia_expedicao numeric(7,3) DEFAULT 0,
    peso_tolerancia_expedicao    numeric(12,3) DEFAULT 0,
    tipo_tolerancia_expedicao    varchar(1)
);

-- Products that need no weight confirmation at the tendal, per company.
CREATE TABLE korva_ven.parametro_expedicao_tendal (
    codigo_empresa     numeric NOT NULL,
    sequencial_produto numeric NOT NULL,
    PRIMARY KEY (codigo_empresa, sequencial_produto)
);

-- Orders of a load, and their items.
CREATE TABLE korva_ven.pedido (
    sequencial_pedido   numeric PRIMARY KEY,
    sequencial_romaneio numeric,
    numero_pedido       varchar(20),
    codigo_cliente      numeric
);
CREATE INDEX pedido_romaneio ON korva_ven.pedido (sequencial_romaneio);

CREATE TABLE korva_ven.item_pedido (
    sequencial_item_pedido numeric PRIMARY KEY,
    sequencial_pedido      numeric,
    sequencial_produto     numeric,
    quantidade_expedido    numeric,
    quantidade_peso        numeric
);
CREATE INDEX item_pedido_pedido ON korva_ven.item_pedido (sequencial_pedido);
