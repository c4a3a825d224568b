-- Box, customer and hook labels composed from a layout's records and fields.

-- A layout's active flag is ATIVO (1 active); the label files' name parts and kind.
ALTER TABLE korva_ven.layout_exp RENAME COLUMN layout_ativo TO ativo;
ALTER TABLE korva_ven.layout_exp
    ADD COLUMN IF NOT EXISTS prefixo  varchar(50),
    ADD COLUMN IF NOT EXISTS extensao varchar(10),
    ADD COLUMN IF NOT EXISTS tipo     varchar(10);

-- One record of a layout: one line of the label, by ORDEM.
CREATE TABLE korva_ven.layout_exp_registro (
    id_layout_exp_registro numeric PRIMARY KEY,
    id_layout_exp          numeric NOT NULL REFERENCES korva_ven.layout_exp (id_layout_exp),
    ordem                  numeric NOT NULL
);

-- One field of a record: TIPO 'V' names a column of the label's data (CONTEUDO), anything else
-- is the constant text CONTEUDO; FORMATO is a TO_CHAR model, TAMANHO the width.
CREATE TABLE korva_ven.layout_exp_campo (
    id_layout_exp_campo    numeric PRIMARY KEY,
    id_layout_exp_registro numeric NOT NULL
        REFERENCES korva_ven.layout_exp_registro (id_layout_exp_registro),
    ordem                  numeric NOT NULL,
    nome                   varchar(100),
    tipo                   varchar(1),
    formato                varchar(100),
    tamanho                numeric,
    conteudo               varchar(4000)
);

-- What the box label's data query prints of a product and of a company.
ALTER TABLE korva_ven.produto
    ADD COLUMN IF NOT EXISTS codigo_barra         varchar(20),
    ADD COLUMN IF NOT EXISTS registro_rotulo      varchar(50),
    ADD COLUMN IF NOT EXISTS descricao_ministerio varchar(200),
    ADD COLUMN IF NOT EXISTS quantidade_embalagem numeric,
    ADD COLUMN IF NOT EXISTS descricao_etiqueta   varchar(200),
    ADD COLUMN IF NOT EXISTS sif                  varchar(20);
ALTER TABLE korva_fis.empresa
    ADD COLUMN IF NOT EXISTS endereco varchar(100),
    ADD COLUMN IF NOT EXISTS numero   varchar(20),
    ADD COLUMN IF NOT EXISTS bairro   varchar(60),
    ADD COLUMN IF NOT EXISTS cidade   varchar(60),
    ADD COLUMN IF NOT EXISTS fone     varchar(30),
    ADD COLUMN IF NOT EXISTS fax      varchar(30);

-- Oracle's TO_CHAR(number, format, 'NLS_NUMERIC_CHARACTERS=''dg''') : the format's D and G
-- print the decimal and group characters given (this server prints them as '.' and ',').
CREATE FUNCTION compat.to_char(n numeric, formato text, nls text) RETURNS text
    LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE AS $$
DECLARE
    chars text := substring(nls FROM 'NLS_NUMERIC_CHARACTERS\s*=\s*''?([^'']{2})');
    texto text := pg_catalog.to_char(n, formato);
BEGIN
    IF chars IS NULL OR pg_catalog.upper(formato) !~ '[DG]' THEN
        RETURN texto;
    END IF;
    RETURN pg_catalog.translate(texto, '.,', chars);
END $$;

-- Who shipped a box: the last label a user shipped is reprinted from it.
ALTER TABLE korva_ven.item_pedido_lote
    ADD COLUMN IF NOT EXISTS usuario_criacao varchar(30) DEFAULT compat.oracle_user();

-- A weighed box's tares, kept with its stock entry for its later labels.
ALTER TABLE korva_pcp.lote_entrada
    ADD COLUMN IF NOT EXISTS tara_embalagem numeric(10,3),
    ADD COLUMN IF NOT EXISTS tara_caixa     numeric(10,3);
