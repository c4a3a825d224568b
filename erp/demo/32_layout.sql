-- Demo barcode layouts: the 40-character box label also carries the factory code at 33 (three
-- digits, the code of the tendal line). Company 1 does not print it into its box numbers
-- (imprime_empresa 0), so a read label stands for its eight-digit box number, decoded by the
-- eight-character layout.
INSERT INTO korva_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras,
                                                    id_parametro_codigo_barras,
                                                    coluna_relacionada, posicao, qtd_digitos) VALUES
    (8, 1, 'CODIGO_FABRICA', 33, 3);
