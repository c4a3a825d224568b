-- Weighed boxes made at the station: load 6301 with order 63011, which sells a product
-- without label (6301), weighed into new boxes on the traceability route, and a product
-- without label made of two parts of 70 % and 30 % (6302, parts 6303 and 6304). Box numbers
-- of company 1 print its plant code; the company's inspection code is 1234.
UPDATE korva_fis.empresa SET sif = 1234 WHERE codigo_empresa = 1;

INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, peso_bruto,
                               produto_sem_etiqueta, dias_validade, forma_movimentacao,
                               movimentacao_producao) VALUES
    (6301, '6301', 'Costela sem etiqueta', 10, 1, 30, NULL, NULL),
    (6302, '6302', 'Traseiro sem etiqueta', 10, 1, 30, 'S', 'A'),
    (6303, '6303', 'Alcatra do traseiro', 7, 1, 30, NULL, NULL),
    (6304, '6304', 'Patinho do traseiro', 3, 1, 30, NULL, NULL);
INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho, percentual_peso,
                                  quantidade) VALUES
    (6302, 6303, 70, 1),
    (6302, 6304, 30, NULL);

INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, data, situacao_romaneio,
                                local_expedicao)
VALUES (6301, 1, current_date + time '12:00', 'A', 'L');
INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido, codigo_cliente,
                              codigo_empresa, situacao, expedido, fechado)
VALUES (63011, 6301, '63011', 100, 1, 'A', 0, 1);
INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
                                   quantidade, expedido) VALUES
    (630111, 63011, 6301, 200, 0),
    (630112, 63011, 6302, 100, 0),
    (630113, 63011, 6303, 70, 0),
    (630114, 63011, 6304, 30, 0);
