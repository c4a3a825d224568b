-- Schema KORVA_PCP: tables, sequences, views and stand-in routines the module uses.
CREATE SCHEMA IF NOT EXISTS korva_pcp;

-- Scale models. A model's routine "F" reads its frames by its own reader at the station;
-- none (or "G") uses the generic frame parser.
CREATE SEQUENCE korva_pcp.sq_balanca;
CREATE TABLE korva_pcp.balanca (
    id_balanca                 numeric PRIMARY KEY,
    nome_modelo_balanca        varchar(60),
    rotina                     varchar(1),
    forma_envio_peso           numeric(1),
    posicao_inicio_seq_pesagem numeric(4),
    tamanho_seq_pesagem        numeric(4)
);

-- Device parameters of a workstation, one row per company and workstation: the scale's
-- serial settings and frame layout, the barcode readers, the carcass classifier and the
-- label-printer ports.
CREATE SEQUENCE korva_pcp.sq_parametro_balanca;
CREATE TABLE korva_pcp.parametro_balanca (
    id_parametro_balanca           numeric PRIMARY KEY,
    codigo_empresa                 numeric NOT NULL,
    estacao                        varchar(60) NOT NULL,
    balanca                        varchar(60),
    armazena_buffer                numeric(1),
    porta                          varchar(60),
    sleep                          numeric(6),
    caracter_estab                 varchar(5),
    caracter_zerada                varchar(5),
    mascara_string_peso            varchar(30),
    utiliza_estabilizacao_balanca  numeric(1),
    utiliza_estabilizacao_balancao numeric(1),
    tamanho_string                 numeric(4),
    numero_decimais                numeric(2),
    inicio_string                  numeric(3),
    fim_string                     numeric(3),
    posicoes_peso                  numeric(4),
    posicoes_estab                 numeric(4),
    quantidade_verificacao_peso    numeric(4),
    variacao_verificacao_peso      numeric(10,3),
    bits_segundos                  numeric(7),
    bits_dados                     numeric(1),
    bits_parada                    numeric(3,1),
    paridade                       varchar(20),
    controle_fluxo                 varchar(20),
    intervalo_peso                 numeric(10),
    porta_leitor                   varchar(60),
    tipo_leitor                    varchar(1),
    string_inicio_leitor           varchar(20),
    string_fim_leitor              varchar(20),
    bits_segundos_leitor           numeric(7),
    bits_dados_leitor              numeric(1),
    bits_parada_leitor             numeric(3,1),
    paridade_leitor                varchar(20),
    controle_fluxo_leitor          varchar(20),
    enviar_feedback_leitor_serial  numeric(1),
    ativa_leitor_2                 numeric(1),
    porta_leitor_2                 varchar(60),
    tipo_leitor_2                  varchar(1),
    string_inicio_leitor_2         varchar(20),
    string_fim_leitor_2            varchar(20),
    bits_segundos_leitor_2         numeric(7),
    bits_dados_leitor_2            numeric(1),
    bits_parada_leitor_2           numeric(3,1),
    paridade_leitor_2              varchar(20),
    controle_fluxo_leitor_2        varchar(20),
    env_feedback_leitor_serial_2   numeric(1),
    porta_leitor_ph                varchar(60),
    tipo_leitor_ph                 varchar(1),
    bits_segundos_leitor_ph        numeric(7),
    bits_dados_leitor_ph           numeric(1),
    bits_parada_leitor_ph          numeric(3,1),
    paridade_leitor_ph             varchar(20),
    controle_fluxo_leitor_ph       varchar(20),
    utiliza_leitor_ph              numeric(1),
    string_inicio_leitor_ph        varchar(20),
    string_fim_leitor_ph           varchar(20),
    tamanho_medicao_ph             numeric(4),
    posicao_inicio_medicao_ph      numeric(4),
    numero_decimais_medicao_ph     numeric(2),
    usa_spool_impressao_etiqueta   numeric(1),
    terminal_sem_porta_serial      numeric(1),
    utiliza_rfid                   numeric(1),
    equip_clas_confirmacao_auto    numeric(1),
    equip_clas_carc_ini_str        varchar(20),
    equip_clas_carc_fim_str        varchar(20),
    equip_clas_porta               varchar(60),
    equip_clas_bits_segundos       numeric(7),
    equip_clas_bits_dados          numeric(1),
    equip_clas_bits_parada         numeric(3,1),
    equip_clas_paridade            varchar(20),
    equip_clas_controle_fluxo      varchar(20),
    equip_clas_inicio_toucinho     numeric(4),
    equip_clas_tamanho_toucinho    numeric(4),
    equip_clas_inicio_lombo        numeric(4),
    equip_clas_tamanho_lombo       numeric(4),
    equip_clas_inicio_pcm          numeric(4),
    equip_clas_tamanho_pcm         numeric(4),
    trocar_prod_balanca_zerada     numeric(1),
    porta_impressora_1             varchar(100),
    porta_impressora_2             varchar(100),
    terminal_dif                   numeric(1),
    resolucao_impressora_zebra     varchar(1) DEFAULT '1',
    UNIQUE (codigo_empresa, estacao)
);

-- The scales of a workstation. Each value given here wins over the workstation's; PADRAO 1
-- marks the default scale.
CREATE SEQUENCE korva_pcp.sq_parametro_balanca_item;
CREATE TABLE korva_pcp.parametro_balanca_item (
    id_parametro_balanca_item     numeric PRIMARY KEY,
    id_parametro_balanca          numeric NOT NULL
                                  REFERENCES korva_pcp.parametro_balanca (id_parametro_balanca),
    id_balanca                    numeric REFERENCES korva_pcp.balanca (id_balanca),
    descricao_balanca             varchar(60),
    padrao                        numeric(1),
    comunicacao                   varchar(1) DEFAULT 'S',
    ip                            varchar(100),
    ip_porta                      numeric(5),
    detectar_porta_serial         numeric(1) DEFAULT 0,
    tamanho_buffer                numeric(4),
    comando_leitura_balanca       numeric(4),
    protocolo_captura_peso        numeric(2),
    forma_envio_peso              numeric(1),
    posicao_inicio_seq_pesagem    numeric(4),
    tamanho_seq_pesagem           numeric(4),
    armazena_buffer               numeric(1),
    porta                         varchar(60),
    sleep                         numeric(6),
    caracter_estab                varchar(5),
    caracter_zerada               varchar(5),
    mascara_string_peso           varchar(30),
    utiliza_estabilizacao_balanca numeric(1),
    tamanho_string                numeric(4),
    numero_decimais               numeric(2),
    inicio_string                 numeric(3),
    fim_string                    numeric(3),
    posicoes_peso                 numeric(4),
    posicoes_estab                numeric(4),
    quantidade_verificacao_peso   numeric(4),
    variacao_verificacao_peso     numeric(10,3),
    bits_segundos                 numeric(7),
    bits_dados                    numeric(1),
    bits_parada                   numeric(3,1),
    paridade                      varchar(20),
    controle_fluxo                varchar(20),
    intervalo_peso                numeric(10)
);

-- KORVA_PCP.PKG_PARAMETRO_BALANCA_ITEM.SETAR_PORTA_SERIAL_BALANCA: records the serial port on
-- which the scale item was found. No commit of its own.
CREATE FUNCTION korva_pcp.pkg_parametro_balanca_item_setar_porta_serial_balanca(
    p_id_parametro_balanca_item numeric, p_porta text) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    UPDATE korva_pcp.parametro_balanca_item
       SET porta = p_porta
     WHERE id_parametro_balanca_item = p_id_parametro_balanca_item;
END $$;

-- Graphic files (GRF) of the label printers, grouped in packages, and the history of their
-- sending: one row per file sent to a printer port.
CREATE TABLE korva_pcp.pacote_grf (
    id_pacote_grf numeric PRIMARY KEY,
    descricao     varchar(100)
);

CREATE TABLE korva_pcp.arquivos_grf (
    id_arquivos_grf numeric PRIMARY KEY,
    id_pacote_grf   numeric NOT NULL REFERENCES korva_pcp.pacote_grf (id_pacote_grf),
    nome_arquivo    varchar(255),
    arquivo         text
);
CREATE INDEX arquivos_grf_pacote ON korva_pcp.arquivos_grf (id_pacote_grf);

CREATE SEQUENCE korva_pcp.sq_arquivos_grf_impressao;
CREATE TABLE korva_pcp.arquivos_grf_impressao (
    id_arquivos_grf_impressao numeric PRIMARY KEY,
    id_arquivos_grf           numeric,
    descricao_pacote          varchar(100),
    nome_arquivo              varchar(255),
    data_impressao            timestamp(0),
    usuario_impressao         varchar(60),
    estacao_trabalho          varchar(60),
    porta_impressao           varchar(255)
);

-- Production parameters, one row per company: movement types of production, shipping and
-- quarters, the layouts of quarter and hook labels, trolley and hook tares, the day start and
-- the statements the station runs for barcodes and bone-in meat.
CREATE TABLE korva_pcp.parametros (
    codigo_empresa                numeric PRIMARY KEY,
    producao                      numeric,
    estorno_entrada               numeric,
    expedicao                     numeric,
    estorno_expedicao             numeric,
    tp_mov_expedicao_ajuste_saida numeric,
    tp_mov_expedicao_ajuste_entda numeric,
    hora_inicio_dia               varchar(5),
    sql_codigo_barras             text,
    sql_carne_com_osso            text,
    tipo_mov_quarteio_entrada     numeric,
    tipo_mov_quarteio_saida       numeric,
    layout_quarteio               numeric,
    layout_gancheira              numeric,
    peso_carretilha               numeric(10,3) DEFAULT 0,
    peso_gancheira                numeric(10,3) DEFAULT 0,
    utiliza_quebra_frio_expedicao numeric(1) DEFAULT 0,
    utiliza_quarteio_expedicao    numeric(1) DEFAULT 0
);

-- Barcode layouts: one per code length (campo_chave), and where each field sits in the code.
CREATE SEQUENCE korva_pcp.sq_parametro_codigo_barras;
CREATE TABLE korva_pcp.parametro_codigo_barras (
    id_parametro_codigo_barras numeric PRIMARY KEY,
    descricao                  varchar(100),
    campo_chave                numeric NOT NULL
);
CREATE SEQUENCE korva_pcp.sq_item_parametro_codigo_barras;
CREATE TABLE korva_pcp.item_parametro_codigo_barras (
    id_item_parametro_codigo_barras numeric PRIMARY KEY,
    id_parametro_codigo_barras      numeric NOT NULL
                                    REFERENCES korva_pcp.parametro_codigo_barras,
    coluna_relacionada              varchar(60),
    posicao                         numeric(4) DEFAULT 0,
    qtd_digitos                     numeric(4) DEFAULT 0
);
CREATE INDEX item_parametro_codigo_barras_layout
    ON korva_pcp.item_parametro_codigo_barras (id_parametro_codigo_barras);

-- Whether a company's box numbers carry its factory code.
CREATE TABLE korva_pcp.parametro_numero_etiqueta (
    codigo_empresa  numeric PRIMARY KEY,
    imprime_empresa numeric(1) DEFAULT 0,
    mascara         varchar(30)
);

-- Production tables; their origin tells where a box was produced.
CREATE TABLE korva_pcp.tabela_pcp (
    id_tabela_pcp numeric PRIMARY KEY,
    descricao     varchar(100),
    origem        varchar(1)
);

-- Lots a box can be produced in.
CREATE TABLE korva_pcp.parametro_lote (
    id_parametro_lote numeric PRIMARY KEY,
    codigo_empresa    numeric,
    numero_lote       numeric,
    padrao            numeric(1) DEFAULT 0,
    sobra_producao        numeric(1) DEFAULT 0,
    permiti_expedir_sobra numeric(1) DEFAULT 0
);

-- Production lines; tendal lines have tipo_processo "T". A user works on the lines assigned
-- to him.
CREATE TABLE korva_pcp.linha_producao (
    id_linha_producao              numeric PRIMARY KEY,
    codigo_empresa                 numeric NOT NULL,
    codigo_fabrica                 varchar(3),
    descricao                      varchar(100),
    tipo_processo                  varchar(1),
    ativa                          numeric(1) DEFAULT 1,
    id_endereco_almoxarifado       numeric,
    codigo_almoxarifado_producao   numeric
);
CREATE TABLE korva_pcp.usuario_linha_producao (
    id_linha_producao numeric NOT NULL REFERENCES korva_pcp.linha_producao,
    username          varchar(30) NOT NULL,
    padrao            numeric(1) DEFAULT 0,
    PRIMARY KEY (id_linha_producao, username)
);

-- Stock units (boxes): one row per box produced or received, by its box number.
CREATE SEQUENCE korva_pcp.sq_lote_entrada;
CREATE TABLE korva_pcp.lote_entrada (
    id_lote_entrada          numeric PRIMARY KEY,
    numero_caixa             varchar(30) NOT NULL,
    codigo_empresa           numeric NOT NULL,
    sequencial_produto       numeric,
    id_tabela_pcp            numeric,
    id_parametro_lote        numeric,
    codigo_almoxarifado      numeric,
    id_endereco_almoxarifado numeric,
    tipo_movimento           numeric,
    especie_movimento        varchar(3),
    quantidade               numeric DEFAULT 1,
    peso_liquido             numeric(12,3),
    peso_bruto               numeric(12,3),
    tara_total               numeric(12,3),
    peso_expedido            numeric(12,3),
    peso_base_quebra         numeric(12,3),
    data_producao            timestamp(0),
    data_impressa            timestamp(0),
    data_validade            timestamp(0),
    data_abate               timestamp(0),
    id_registro_abate        numeric,
    banda                    numeric(1),
    tipo_peca                numeric(1),
    produto_composto         numeric(1) DEFAULT 0,
    id_item_recepcao_produto numeric,
    id_item_pedido_lote      numeric,
    id_item_lote_devolucao   numeric,
    origem_etiqueta          varchar(1),
    expedido                 numeric(1) DEFAULT 0,
    cancelado                numeric(1) DEFAULT 0,
    id_pallet                numeric,
    id_gancheira             numeric DEFAULT 0,
    liberado                 numeric(1) DEFAULT 1,
    bloqueado                numeric(1) DEFAULT 0,
    codigo_sif               numeric,
    sobra_producao           numeric(1) DEFAULT 0,
    item_pedido_lote_armazenagem numeric
);
CREATE INDEX lote_entrada_caixa ON korva_pcp.lote_entrada (numero_caixa, codigo_empresa);

-- Pallets: a pallet of one product ("N") or of several; its boxes name it in
-- LOTE_ENTRADA.ID_PALLET.
CREATE SEQUENCE korva_pcp.sq_pallet;
CREATE TABLE korva_pcp.pallet (
    id_pallet            numeric PRIMARY KEY,
    codigo_empresa       numeric,
    sequencial_produto   numeric,
    tipo                 varchar(1) DEFAULT 'N',
    desmontar_automatico numeric(1) DEFAULT 0,
    data_montagem        timestamp(0)
);

-- Laboratory analyses of production orders. RESULTADO "P" is in process and "N" not released;
-- a destination requires the analysis types listed for it.
CREATE TABLE korva_pcp.analise_tipo (
    id_analise_tipo numeric PRIMARY KEY,
    descricao       varchar(100)
);
CREATE TABLE korva_pcp.analise_tipo_destino (
    id_analise_tipo  numeric NOT NULL,
    id_destino_abate numeric NOT NULL,
    PRIMARY KEY (id_analise_tipo, id_destino_abate)
);
CREATE TABLE korva_pcp.analise_laboratorial (
    id_analise_laboratorial numeric PRIMARY KEY,
    id_analise_tipo         numeric,
    resultado               varchar(1)
);
CREATE TABLE korva_pcp.analise_laboratorial_op (
    id_analise_laboratorial numeric NOT NULL,
    id_tabela_pcp           numeric NOT NULL,
    PRIMARY KEY (id_analise_laboratorial, id_tabela_pcp)
);

-- The block history of the boxes: the latest row of a box says whether it is blocked, by
-- which sector and for what reason.
CREATE SEQUENCE korva_pcp.sq_hist_bloqueio_lote_entrada;
CREATE TABLE korva_pcp.hist_bloqueio_lote_entrada (
    id_hist_bloqueio_lote_entrada numeric PRIMARY KEY,
    id_lote_entrada               numeric NOT NULL,
    bloqueado                     numeric(1) DEFAULT 0,
    data                          timestamp(0),
    codigo_setor                  numeric,
    descricao_setor               varchar(100),
    codigo_motivo                 numeric,
    descricao_motivo              varchar(100)
);
CREATE INDEX hist_bloqueio_lote_entrada_lote
    ON korva_pcp.hist_bloqueio_lote_entrada (id_lote_entrada);

-- The latest history row of each box with the texts the station shows for it.
CREATE VIEW korva_pcp.v_hist_bloqueio_lote_entrada AS
    SELECT h.id_lote_entrada, h.bloqueado, h.data, h.codigo_setor, h.descricao_setor,
           h.codigo_motivo, h.descricao_motivo,
           'Operação não permitida! Esta etiqueta está bloqueada pelo Setor: '
               || h.codigo_setor || '-' || h.descricao_setor || '! Pelo motivo: '
               || h.codigo_motivo || '-' || h.descricao_motivo || '! Verifique!' mensagem_erro,
           'Operação não permitida! Existem etiquetas bloqueadas pelo Setor: '
               || h.codigo_setor || '-' || h.descricao_setor || '! Pelo motivo: '
               || h.codigo_motivo || '-' || h.descricao_motivo
               || ' dentro deste Pallet! Verifique!' mensagem_erro_pallet
      FROM korva_pcp.hist_bloqueio_lote_entrada h
     WHERE h.id_hist_bloqueio_lote_entrada =
           (SELECT max(h2.id_hist_bloqueio_lote_entrada)
              FROM korva_pcp.hist_bloqueio_lote_entrada h2
             WHERE h2.id_lote_entrada = h.id_lote_entrada);

-- KORVA_PCP.PKG_LOTE_ENTRADA.ETIQUETAS_CAMPANHA_FIFO: lists in the scratch IN-list of key 97 the
-- boxes of the product that the company's running FIFO campaigns hold (only those of the given
-- campaign when it is above 0): unshipped, uncancelled, in no order item, not expired and in
-- the campaign's range. The list is rebuilt on every call.
CREATE FUNCTION korva_pcp.pkg_lote_entrada_etiquetas_campanha_fifo(
    p_codigo_empresa numeric, p_codigo_produto text, p_id_campanha_fifo numeric) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM korva.clausula_in WHERE chave = 97;
    INSERT INTO korva.clausula_in (chave, numero)
    SELECT DISTINCT 97, le.id_lote_entrada
      FROM korva_ven.campanha_fifo c
      JOIN korva_ven.campanha_fifo_item i ON i.id_campanha_fifo = c.id_campanha_fifo
      JOIN korva_ven.produto p ON p.sequencial_produto = i.sequencial_produto
      JOIN korva_pcp.lote_entrada le
        ON le.sequencial_produto = i.sequencial_produto
       AND le.codigo_empresa = c.codigo_empresa
     WHERE c.codigo_empresa = p_codigo_empresa
       AND p.codigo_produto = p_codigo_produto
       AND (coalesce(p_id_campanha_fifo, 0) <= 0 OR c.id_campanha_fifo = p_id_campanha_fifo)
       AND c.data_vigencia_final >= date_trunc('day', localtimestamp)
       AND coalesce(le.expedido, 0) = 0
       AND coalesce(le.cancelado, 0) = 0
       AND le.id_item_pedido_lote IS NULL
       AND le.data_validade >= date_trunc('day', localtimestamp)
       AND (c.tipo_faixa = 'C'
            OR (c.tipo_faixa = 'F'
                AND le.data_validade BETWEEN i.data_validade_inicial AND i.data_validade_final)
            OR (c.tipo_faixa = 'P'
                AND le.data_impressa BETWEEN i.data_producao_inicial AND i.data_producao_final));
END $$;

-- Stoppages of a load's dispatch: open while DATA_FINAL is empty; a label read ends it.
CREATE SEQUENCE korva_pcp.sq_paralisacao;
CREATE TABLE korva_pcp.paralisacao (
    id_paralisacao      numeric PRIMARY KEY,
    sequencial_romaneio numeric NOT NULL,
    data_inicial        timestamp(0),
    data_final          timestamp(0),
    motivo              varchar(200)
);
CREATE INDEX paralisacao_romaneio ON korva_pcp.paralisacao (sequencial_romaneio);

-- Shelves of the boxes kept for picking: a place (corridor, shelf, level, position) holds one
-- box while ID_LOTE_ENTRADA names it.
CREATE TABLE korva_pcp.prateleira (
    id_prateleira  numeric PRIMARY KEY,
    codigo_empresa numeric,
    corredor       varchar(10),
    prateleira     varchar(10),
    nivel          varchar(10)
);
CREATE TABLE korva_pcp.item_prateleira (
    id_item_prateleira numeric PRIMARY KEY,
    id_prateleira      numeric NOT NULL REFERENCES korva_pcp.prateleira,
    posicao            varchar(10),
    id_lote_entrada    numeric
);
CREATE INDEX item_prateleira_lote ON korva_pcp.item_prateleira (id_lote_entrada);

-- Reversed shipments of boxes, by box number.
CREATE SEQUENCE korva_pcp.sq_lote_entrada_estorno;
CREATE TABLE korva_pcp.lote_entrada_estorno (
    id_lote_entrada_estorno numeric PRIMARY KEY,
    numero_caixa            varchar(30) NOT NULL,
    data_estorno            timestamp(0),
    usuario_estorno         varchar(30)
);
CREATE INDEX lote_entrada_estorno_caixa ON korva_pcp.lote_entrada_estorno (numero_caixa);

-- Returns of goods: a process open while DATA_FINAL is empty, and the boxes it brought back
-- (LOTE_ENTRADA.ID_ITEM_LOTE_DEVOLUCAO).
CREATE TABLE korva_pcp.lote_devolucao (
    id_lote_devolucao numeric PRIMARY KEY,
    codigo_empresa    numeric,
    data_inicial      timestamp(0),
    data_final        timestamp(0)
);
CREATE TABLE korva_pcp.item_lote_devolucao (
    id_item_lote_devolucao numeric PRIMARY KEY,
    id_lote_devolucao      numeric NOT NULL REFERENCES korva_pcp.lote_devolucao
);

-- KORVA_PCP.PKG_PALLET.DESMONTAR_PALLET (stand-in): frees the pallet's boxes, each with its
-- movement 3 (the pallet dismantled) in KORVA_PCP.MOVIMENTO_PALLET; with p_total 1 the pallet
-- is left empty.
CREATE FUNCTION korva_pcp.pkg_pallet_desmontar_pallet(p_id_pallet numeric, p_total numeric)
    RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO korva_pcp.movimento_pallet (id_movimento_pallet, id_pallet, id_lote_entrada,
                                            operacao, data_movimento)
    SELECT (SELECT coalesce(max(id_movimento_pallet), 0) FROM korva_pcp.movimento_pallet)
               + row_number() OVER (ORDER BY le.id_lote_entrada),
           p_id_pallet, le.id_lote_entrada, 3, localtimestamp(0)
      FROM korva_pcp.lote_entrada le
     WHERE le.id_pallet = p_id_pallet;
    UPDATE korva_pcp.lote_entrada SET id_pallet = NULL WHERE id_pallet = p_id_pallet;
END $$;
