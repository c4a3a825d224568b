-- What a weighing that makes its own boxes writes: the box-number format, the company's
-- inspection code, the language of a layout, the new stock entry's columns, the quarter cuts
-- and the stand-ins the new-box statement calls.
ALTER TABLE korva_pcp.parametro_numero_etiqueta RENAME COLUMN mascara TO formato_numero_caixa;

ALTER TABLE korva_fis.empresa ADD COLUMN IF NOT EXISTS sif numeric;

ALTER TABLE korva_ven.layout_exp ADD COLUMN IF NOT EXISTS id_idioma numeric;

CREATE SEQUENCE IF NOT EXISTS korva_pcp.sq_numero_caixa START 90000001;
CREATE SEQUENCE IF NOT EXISTS korva_pcp.sq_quarteio;

-- The entry weighs in peso_liquido; the rest is what a weighed box records about itself.
ALTER TABLE korva_pcp.lote_entrada
    ADD COLUMN IF NOT EXISTS tipo_embalagem   numeric(1),
    ADD COLUMN IF NOT EXISTS reimpressao      numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS producao         numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS reprocessamento  numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS tara_embalagem   numeric(12,3),
    ADD COLUMN IF NOT EXISTS tara_caixa       numeric(12,3),
    ADD COLUMN IF NOT EXISTS id_idioma        numeric,
    ADD COLUMN IF NOT EXISTS quarteio         numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS id_lote_anterior numeric,
    ADD COLUMN IF NOT EXISTS expedicao        numeric(1) DEFAULT 0,
    ADD COLUMN IF NOT EXISTS nome_terminal    varchar(60);

-- A quarter cut weighed at shipping may come from no slaughter record the station knows.
ALTER TABLE korva_pcp.quarteio
    ALTER COLUMN id_registro_abate DROP NOT NULL,
    ADD COLUMN IF NOT EXISTS codigo_almoxarifado      numeric,
    ADD COLUMN IF NOT EXISTS id_endereco_almoxarifado numeric,
    ADD COLUMN IF NOT EXISTS sequencial_produto       numeric,
    ADD COLUMN IF NOT EXISTS id_carcaca_pesagem       numeric,
    ADD COLUMN IF NOT EXISTS data_movimentacao        timestamp(0),
    ADD COLUMN IF NOT EXISTS peso                     numeric(12,3),
    ADD COLUMN IF NOT EXISTS tara                     numeric(12,3),
    ADD COLUMN IF NOT EXISTS usuario_criacao          varchar(30),
    ADD COLUMN IF NOT EXISTS id_linha_producao        numeric,
    ADD COLUMN IF NOT EXISTS forma_pesagem            varchar(1),
    ADD COLUMN IF NOT EXISTS sequencial_pedido        numeric,
    ADD COLUMN IF NOT EXISTS historico_estoque        varchar(4000),
    ADD COLUMN IF NOT EXISTS nome_terminal            varchar(60);

-- The carcass weighing of a slaughter record, which the quarters of a whole animal carry.
ALTER TABLE korva_pec.registro_abate ADD COLUMN IF NOT EXISTS id_carcaca_pesagem numeric;

-- The calls of the stand-ins record their arguments.
ALTER TABLE korva_pcp.estorno_chamada
    ADD COLUMN IF NOT EXISTS id_quarteio        numeric,
    ADD COLUMN IF NOT EXISTS sequencial_produto numeric,
    ADD COLUMN IF NOT EXISTS especie_movimento  varchar(3),
    ADD COLUMN IF NOT EXISTS numero_caixa       varchar(30);

-- The stock account's entry of a cancelled composed box, with its last flag.
CREATE FUNCTION korva_pcp.pkg_lote_entrada_incluir_conta_corrente(
    p_data timestamp, p_especie_movimento varchar, p_id_lote_entrada numeric, p_peso numeric,
    p_sequencial_produto numeric, p_tipo_movimento numeric, p_numero_caixa varchar,
    p_valor1 numeric, p_valor2 numeric, p_valor3 numeric, p_codigo_empresa numeric,
    p_id_parametro_lote numeric, p_quantidade numeric, p_id_linha_producao numeric,
    p_codigo_almoxarifado numeric, p_valor4 numeric, p_valor5 numeric, p_origem varchar,
    p_documento varchar, p_valor6 numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT FROM korva_pcp.estorno_falha WHERE id_lote_entrada = p_id_lote_entrada) THEN
        RAISE EXCEPTION 'Falha na conta corrente do lote %', p_id_lote_entrada;
    END IF;
    INSERT INTO korva_pcp.estorno_chamada (rotina, id_lote_entrada, peso, origem,
                                           sequencial_produto, especie_movimento, numero_caixa)
    VALUES ('INCLUIR_CONTA_CORRENTE', p_id_lote_entrada, p_peso, p_origem,
            p_sequencial_produto, p_especie_movimento, p_numero_caixa);
END $$;

-- The quarters the ERP derives from a quarter cut: the call recorded.
CREATE FUNCTION korva_pcp.pkg_quarteio_gerar_quarteio_automatico(
    p_id_registro_abate numeric, p_banda numeric, p_id_quarteio numeric,
    p_sequencial_produto numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF EXISTS (SELECT FROM korva_pcp.estorno_falha WHERE id_registro_abate = p_id_registro_abate) THEN
        RAISE EXCEPTION 'Falha ao gerar o quarteio %', p_id_registro_abate;
    END IF;
    INSERT INTO korva_pcp.estorno_chamada (rotina, id_registro_abate, banda, id_quarteio,
                                           sequencial_produto)
    VALUES ('GERAR_QUARTEIO_AUTOMATICO', p_id_registro_abate, p_banda, p_id_quarteio,
            p_sequencial_produto);
END $$;
