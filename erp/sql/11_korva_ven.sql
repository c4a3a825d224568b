-- Schema KORVA_VEN: tables, sequences, views and stand-in routines the module uses.
CREATE SCHEMA IF NOT EXISTS korva_ven;

-- Sales parameters, one row per company.
CREATE TABLE korva_ven.parametros (
    codigo_empresa                 numeric PRIMARY KEY,
    tipo_expedicao                 varchar(1),
    utiliza_peso_minimo            numeric(1) DEFAULT 0,
    tipo_balanca_expedicao         varchar(20),
    impressao_etiqueta_automatico  numeric(1) DEFAULT 0,
    sleep_toledo                   numeric(6) DEFAULT 0,
    imprime_peso_bruto_romaneio    numeric(1) DEFAULT 0,
    solicita_placa_expedicao       numeric(1) DEFAULT 0,
    diretorio_arquivo_armazenagem  varchar(260),
    utiliza_remessa_armazenagem    numeric(1) DEFAULT 0,
    imprimir_data_abate_etiqueta   numeric(1) DEFAULT 0,
    incluir_devolucao_peps         numeric(1) DEFAULT 0,
    utiliza_selo_fiscal            numeric(1) DEFAULT 0,
    confirma_peso_expedicao_tendal numeric(1) DEFAULT 0,
    id_auto_texto_exped_logistica  numeric,
    email_dest_exped_logistica     varchar(400),
    percentual_tolerancia_carga    numeric(7,3) DEFAULT 0,
    ativar_controle_pallet         numeric(1) DEFAULT 0,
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
    exibe_opcao_nao_aceita_encerra numeric(1) DEFAULT 0,
    expedir_com_uma_dev_pendente   numeric(1) DEFAULT 0,
    devolucao                      numeric(1) DEFAULT 0,
    descricao                      varchar(100),
    trava_data_validade_expedicao  numeric(1) DEFAULT 0,
    limite_dias_entrega            numeric DEFAULT 0
);

-- Customers, suppliers and other parties.
CREATE TABLE korva_ven.entidade (
    id_entidade            numeric PRIMARY KEY,
    nome                   varchar(100),
    cgc                    varchar(20),
    ativa                  numeric(1) DEFAULT 1,
    ignorar_consulta_sefaz numeric(1) DEFAULT 0
);

-- Delivery sectors of the sales regions.
CREATE TABLE korva_ven.setor_entrega (
    id_setor_entrega numeric PRIMARY KEY,
    codigo           varchar(20),
    descricao        varchar(100)
);

-- Loads (one truck, its orders). SITUACAO_ROMANEIO 'C' is a cancelled load; LOCAL_EXPEDICAO
-- 'L' and 'M' are the loads shipped at the dock ('M' finished elsewhere); a load is closed when
-- its seal NUMERO_LACRE is set.
CREATE SEQUENCE korva_ven.sq_romaneio;
CREATE TABLE korva_ven.romaneio (
    sequencial_romaneio        numeric PRIMARY KEY,
    sequencial_romaneio_mestre numeric,
    codigo_empresa             numeric,
    id_pesagem                 numeric,
    situacao_romaneio          varchar(1) DEFAULT 'A',
    local_expedicao            varchar(1) DEFAULT 'L',
    expedido                   numeric(1) DEFAULT 0,
    observacoes                varchar(2000),
    exportacao                 varchar(1),
    frete                      varchar(1),
    embarcacao                 varchar(100),
    data_remessa               timestamp(0),
    tipo_transporte            varchar(1),
    codigo_motorista           numeric,
    codigo_entregador          numeric,
    codigo_entregador2         numeric,
    sequencial_regiao_venda    numeric,
    numero_certificado         varchar(100),
    quantidade_gancho          numeric,
    quantidade_gancheira       numeric,
    uf_placa                   varchar(2),
    marca_veiculo              varchar(60),
    numero_container           varchar(60),
    numero_lacre_agencia       varchar(100),
    placa_carreta              varchar(10),
    placa_carreta2             varchar(10),
    carregamento               varchar(100),
    id_setor_entrega           numeric,
    quantidade_pallet          numeric,
    id_cte_pedido              numeric,
    codigo_veiculo             numeric,
    selo_fiscal_numero         varchar(30),
    selo_fiscal_digito         varchar(5),
    selo_fiscal_serie          varchar(10),
    lacre_navio                varchar(100),
    lacre_inspecao             varchar(100),
    codigo_modalidade_frete    numeric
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

-- Graphic packages a label layout needs on the printer.
CREATE TABLE korva_ven.layout_exp_grf (
    id_layout_exp numeric NOT NULL REFERENCES korva_ven.layout_exp (id_layout_exp),
    id_pacote_grf numeric NOT NULL,
    PRIMARY KEY (id_layout_exp, id_pacote_grf)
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
    movimentacao_producao         varchar(1),
    codigo_material               numeric,
    tipo_peca                     numeric(1),
    id_embalagem                  numeric,
    embalagem_individual          numeric(10,3),
    embalagem_coletiva            numeric(10,3),
    utiliza_gancheira             numeric(1) DEFAULT 0,
    tara_carretilha               numeric(10,3) DEFAULT 0,
    tara_gancheira                numeric(10,3) DEFAULT 0,
    apuracao_quantidade_expedida  numeric(1) DEFAULT 0,
    permiti_expedir_sobra         numeric(1) DEFAULT 0,
    permite_peso_padrao           numeric(1) DEFAULT 0,
    sexo                          varchar(5)
);

-- Packagings (boxes) with their own weight.
CREATE TABLE korva_ven.embalagem (
    id_embalagem numeric PRIMARY KEY,
    descricao    varchar(100),
    peso         numeric(10,3) DEFAULT 0
);

-- The gross weight of boxes of a product: the net weight plus the packaging of each box, the
-- individual wrapping of each piece and the collective wrapping of each box.
CREATE FUNCTION korva_ven.peso_bruto_produto(p_sequencial_produto numeric, p_peso_liquido numeric,
                                             p_qtd_pc numeric, p_qtd_cx numeric DEFAULT 1)
RETURNS numeric LANGUAGE sql STABLE AS $$
    SELECT COALESCE(p_peso_liquido, 0)
           + COALESCE(MAX(e.peso), 0) * COALESCE(p_qtd_cx, 1)
           + COALESCE(MAX(p.embalagem_individual), 0) * COALESCE(p_qtd_pc, 0)
           + COALESCE(MAX(p.embalagem_coletiva), 0) * COALESCE(p_qtd_cx, 1)
      FROM korva_ven.produto p
      LEFT JOIN korva_ven.embalagem e ON e.id_embalagem = p.id_embalagem
     WHERE p.sequencial_produto = p_sequencial_produto
$$;

-- EAN codes of the products, per company; labels without a stock box name their product by
-- one of them.
CREATE SEQUENCE korva_ven.sq_produto_ean;
CREATE TABLE korva_ven.produto_ean (
    id_produto_ean     numeric PRIMARY KEY,
    sequencial_produto numeric NOT NULL,
    codigo_empresa     numeric,
    codigo_ean         varchar(20) NOT NULL
);
CREATE INDEX produto_ean_codigo ON korva_ven.produto_ean (codigo_ean);

-- Product lines; the origin of a line tells where its products come from.
CREATE TABLE korva_ven.linha_produto (
    id_linha_produto numeric PRIMARY KEY,
    descricao        varchar(100),
    origem           varchar(1),
    local_embarque   numeric(1)
);

-- Compositions: the children of a composed product with their share of its weight; a
-- capote child is itself a composed cut.
CREATE TABLE korva_ven.composicao (
    sequencial_produto       numeric NOT NULL,
    sequencial_produto_filho numeric NOT NULL,
    codigo_almoxarifado      numeric NOT NULL DEFAULT 1,
    percentual_peso          numeric(7,3) DEFAULT 0,
    quantidade               numeric DEFAULT 1,
    capote                   numeric(1) DEFAULT 0,
    romaneio_composicao      numeric(1) DEFAULT 0,
    PRIMARY KEY (sequencial_produto, sequencial_produto_filho, codigo_almoxarifado)
);

-- Substitutes: a product PRODUTO_SUBSTITUIDO that may be shipped for SEQUENCIAL_PRODUTO.
CREATE TABLE korva_ven.grupo_produto (
    sequencial_produto  numeric NOT NULL,
    produto_substituido numeric NOT NULL,
    PRIMARY KEY (sequencial_produto, produto_substituido)
);

-- Inspection-service numbers a customer may not receive for a product line, and the orders
-- released from such a restriction for a product.
CREATE TABLE korva_ven.restricao_sif_cliente (
    codigo_cliente   numeric NOT NULL,
    id_linha_produto numeric NOT NULL,
    codigo_sif       numeric NOT NULL,
    PRIMARY KEY (codigo_cliente, id_linha_produto, codigo_sif)
);
CREATE TABLE korva_ven.liberacao_sif (
    sequencial_pedido  numeric NOT NULL,
    sequencial_produto numeric NOT NULL,
    PRIMARY KEY (sequencial_pedido, sequencial_produto)
);

-- Orders released to take a product whose validity reaches the delivery deadline.
CREATE TABLE korva_ven.liberacao_vencidos (
    sequencial_pedido  numeric NOT NULL,
    sequencial_produto numeric NOT NULL,
    PRIMARY KEY (sequencial_pedido, sequencial_produto)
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

-- Orders of a load, and their items. SITUACAO: 'C' cancelled, 'E' being edited, 'F' invoiced;
-- SITUACAO_SINTEGRA 'N' and 'B' keep the order's load off the dock; EXPEDIDO 1 when shipped.
CREATE TABLE korva_ven.pedido (
    sequencial_pedido    numeric PRIMARY KEY,
    sequencial_romaneio  numeric,
    numero_pedido        varchar(20),
    codigo_cliente       numeric,
    codigo_empresa       numeric,
    codigo_representante numeric,
    situacao             varchar(1) DEFAULT 'A',
    situacao_sintegra    varchar(1),
    expedido             numeric(1) DEFAULT 0,
    data_faturamento     timestamp(0),
    ordem_carregamento          numeric,
    sequencial_categoria_pedido numeric,
    reentrega                   numeric(1) DEFAULT 0,
    fechado                     numeric(1) DEFAULT 0,
    local_expedicao             varchar(1) DEFAULT 'L',
    situacao_sefaz_expedicao    varchar(1),
    situacao_sefaz_remessa      varchar(1),
    retorno_benef_terceiro      numeric(1) DEFAULT 0,
    sq_nota_saida_devolucao     numeric
);
CREATE INDEX pedido_romaneio ON korva_ven.pedido (sequencial_romaneio);

CREATE TABLE korva_ven.item_pedido (
    sequencial_item_pedido numeric PRIMARY KEY,
    sequencial_pedido      numeric,
    sequencial_produto     numeric,
    quantidade_expedido    numeric,
    quantidade_peso        numeric,
    quantidade             numeric,
    expedido               numeric(1) DEFAULT 0,
    quantidade_original    numeric,
    quantidade_corte       numeric DEFAULT 0,
    tipo_quantidade        varchar(1) DEFAULT 'U',
    composicao             numeric(1) DEFAULT 0,
    modo_embarque          varchar(1) DEFAULT 'L',
    local_embarque         numeric,
    numero_pedido_venda    varchar(20),
    pais_destino           numeric,
    id_campanha_fifo       numeric
);
CREATE INDEX item_pedido_pedido ON korva_ven.item_pedido (sequencial_pedido);

-- The boxes shipped into an order item. ID_LOTE is the label as read.
CREATE SEQUENCE korva_ven.sq_item_pedido_lote;
CREATE TABLE korva_ven.item_pedido_lote (
    id_item_pedido_lote    numeric PRIMARY KEY,
    sequencial_item_pedido numeric NOT NULL,
    numero_caixa           varchar(30),
    peso                   numeric,
    quantidade             numeric DEFAULT 1,
    data                   timestamp(0),
    id_lote                varchar(60),
    peso_bruto             numeric,
    tara                   numeric,
    data_producao          timestamp(0),
    codigo_almoxarifado    numeric,
    nome_terminal          varchar(60),
    importado              numeric(1) DEFAULT 0,
    id_item_pedido_lote_capote numeric,
    sequencial_produto       numeric,
    data_movimentacao        timestamp(0),
    id_registro_abate_capote numeric,
    id_item_recepcao_produto numeric,
    id_item_prateleira       numeric
);
CREATE INDEX item_pedido_lote_item ON korva_ven.item_pedido_lote (sequencial_item_pedido);
CREATE INDEX item_pedido_lote_caixa ON korva_ven.item_pedido_lote (numero_caixa);

-- The traceability labels of the carcass being shipped: a scratch table of the session (each
-- session sees only the rows it wrote, as with KORVA.CLAUSULA_IN).
CREATE TABLE korva_ven.item_pedido_lote_quarteio_sessao (
    sessao            text NOT NULL DEFAULT korva.sessao_id(),
    id_registro_abate numeric,
    tipo_peca         numeric(1),
    banda             numeric(1)
);
CREATE INDEX item_pedido_lote_quarteio_sessao_ix
    ON korva_ven.item_pedido_lote_quarteio_sessao (sessao);
CREATE VIEW korva_ven.item_pedido_lote_quarteio_tmp AS
    SELECT id_registro_abate, tipo_peca, banda
      FROM korva_ven.item_pedido_lote_quarteio_sessao
     WHERE sessao = korva.sessao_id()
    WITH CASCADED CHECK OPTION;

-- An order item's shipped totals from its records; with p_lote_entrada 1 the stock entries of
-- its boxes are marked shipped as well. The item is locked before its records are counted, so
-- that two sessions writing into one item each count the other's committed rows.
CREATE FUNCTION korva_ven.pkg_item_pedido_lote_atualiza_item_pedido(
    p_sequencial_item_pedido numeric, p_lote_entrada numeric DEFAULT 0) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM 1 FROM korva_ven.item_pedido
     WHERE sequencial_item_pedido = p_sequencial_item_pedido
       FOR UPDATE;
    UPDATE korva_ven.item_pedido ip
       SET quantidade_expedido = t.quantidade, quantidade_peso = t.peso
      FROM (SELECT coalesce(sum(l.quantidade), 0) quantidade, coalesce(sum(l.peso), 0) peso
              FROM korva_ven.item_pedido_lote l
             WHERE l.sequencial_item_pedido = p_sequencial_item_pedido) t
     WHERE ip.sequencial_item_pedido = p_sequencial_item_pedido;
    IF coalesce(p_lote_entrada, 0) = 1 THEN
        UPDATE korva_pcp.lote_entrada le
           SET expedido = 1
         WHERE coalesce(le.expedido, 0) = 0
           AND coalesce(le.cancelado, 0) = 0
           AND le.numero_caixa IN (SELECT l.numero_caixa FROM korva_ven.item_pedido_lote l
                                    WHERE l.sequencial_item_pedido = p_sequencial_item_pedido);
    END IF;
END $$;

-- What happened to an order item at the dock (releases are LIBERACAO 1).
CREATE SEQUENCE korva_ven.sq_item_pedido_log;
CREATE TABLE korva_ven.item_pedido_log (
    id_item_pedido_log     numeric PRIMARY KEY,
    sequencial_item_pedido numeric NOT NULL,
    data                   timestamp(0),
    username               varchar(30),
    descricao              varchar(400),
    liberacao              numeric(1) DEFAULT 0
);
CREATE INDEX item_pedido_log_item ON korva_ven.item_pedido_log (sequencial_item_pedido);

-- Order categories: storage remittances, entry consistency, weighing check.
CREATE TABLE korva_ven.categoria_pedido (
    sequencial_categoria_pedido numeric PRIMARY KEY,
    descricao                   varchar(100),
    remessa_armazenagem         numeric(1) DEFAULT 0,
    gera_consistencia_entrada   numeric(1) DEFAULT 0,
    obriga_conferencia_pesagem  numeric(1) DEFAULT 0
);

-- Releases of overweight loads, one per load and truck weighing.
CREATE SEQUENCE korva_ven.sq_log_permissao_carga_exp;
CREATE TABLE korva_ven.log_permissao_carga_exp (
    id_log_permissao_carga_exp numeric PRIMARY KEY,
    id_pesagem                 numeric,
    sequencial_romaneio        numeric,
    usuario                    varchar(30),
    data_liberacao             timestamp(0),
    motivo_liberacao           varchar(2000)
);


-- The products of an export container; the tolerance of the container's order may be
-- switched off per product.
CREATE TABLE korva_ven.container_produto (
    id_container_produto           numeric PRIMARY KEY,
    id_container                   numeric NOT NULL,
    sequencial_produto             numeric,
    desativar_tolerancia_expedicao numeric(1) DEFAULT 0
);
CREATE INDEX container_produto_container ON korva_ven.container_produto (id_container);

-- Receptions of products for an order; TIPO_RECEPCAO 'X' is a triangular export, whose goods
-- a local order (SEQUENCIAL_PEDIDO_EXPORT_LOCAL) ships.
CREATE TABLE korva_ven.recepcao_produto (
    id_recepcao_produto            numeric PRIMARY KEY,
    codigo_empresa                 numeric,
    sequencial_pedido              numeric,
    sequencial_pedido_export_local numeric,
    tipo_recepcao                  varchar(1),
    data                           timestamp(0)
);

-- What the item closing told the shipping-record package about triangular receptions: one row
-- per call, so that the call can be seen.
CREATE SEQUENCE korva_ven.sq_recepcao_triangular_chamada;
CREATE TABLE korva_ven.recepcao_triangular_chamada (
    id_chamada          numeric PRIMARY KEY DEFAULT nextval('korva_ven.sq_recepcao_triangular_chamada'),
    recepcao_triangular numeric,
    data                timestamp(0) DEFAULT localtimestamp(0)
);

-- Whether the items about to be brought up to date come from a triangular reception (kept for
-- the session, as the package keeps it).
CREATE FUNCTION korva_ven.pkg_item_pedido_lote_set_recepcao_triangular(p_recepcao_triangular numeric)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    INSERT INTO korva_ven.recepcao_triangular_chamada (recepcao_triangular)
    VALUES (p_recepcao_triangular);
    PERFORM set_config('korva_ven.recepcao_triangular', coalesce(p_recepcao_triangular, 0)::text,
                       false);
END $$;

-- The export chain of an order: its containers, their invoice and the invoice's sales order,
-- which names the slaughter destination (the market) the goods go to.
CREATE TABLE korva_ven.ordem_venda (
    id_ordem_venda   numeric PRIMARY KEY,
    numero           varchar(30),
    id_destino_abate numeric
);
CREATE TABLE korva_ven.invoice (
    id_invoice     numeric PRIMARY KEY,
    numero         varchar(30),
    id_ordem_venda numeric
);
CREATE TABLE korva_ven.container (
    id_container      numeric PRIMARY KEY,
    sequencial_pedido numeric,
    id_invoice        numeric,
    numero_container  varchar(30)
);
CREATE INDEX container_pedido ON korva_ven.container (sequencial_pedido);

-- FIFO sales campaigns: a company's campaign holds, until its final date, the boxes of each
-- listed product in a validity range ("F"), a production range ("P") or all of them ("C"), up to
-- the quantity available for it.
CREATE SEQUENCE korva_ven.sq_campanha_fifo;
CREATE TABLE korva_ven.campanha_fifo (
    id_campanha_fifo      numeric PRIMARY KEY,
    descricao             varchar(100),
    id_faixa_fifo         numeric,
    tipo_faixa            varchar(1),
    codigo_empresa        numeric,
    data_vigencia_inicial timestamp(0),
    data_vigencia_final   timestamp(0)
);
CREATE SEQUENCE korva_ven.sq_campanha_fifo_item;
CREATE TABLE korva_ven.campanha_fifo_item (
    id_campanha_fifo_item  numeric PRIMARY KEY,
    id_campanha_fifo       numeric NOT NULL REFERENCES korva_ven.campanha_fifo,
    sequencial_produto     numeric NOT NULL,
    quantidade_disponivel  numeric DEFAULT 0,
    data_validade_inicial  timestamp(0),
    data_validade_final    timestamp(0),
    data_producao_inicial  timestamp(0),
    data_producao_final    timestamp(0)
);
CREATE INDEX campanha_fifo_item_campanha ON korva_ven.campanha_fifo_item (id_campanha_fifo);

-- Goods receipts: an item received into stock (its boxes point to it), with the incoming
-- invoice it came with; a returned order ships only boxes of the invoice it returns.
CREATE TABLE korva_ven.item_recepcao_produto (
    id_item_recepcao_produto  numeric PRIMARY KEY,
    id_recepcao_produto       numeric,
    sequencial_nota_entrada   numeric,
    sequencial_produto        numeric,
    sequencial_produto_origem numeric
);
CREATE INDEX item_recepcao_produto_nota ON korva_ven.item_recepcao_produto (sequencial_nota_entrada);
