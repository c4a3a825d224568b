-- Demo data of the list of loads, dated from the day the database is built: a pending load, one
-- in process (one box shipped), a concluded one, a cancelled one, one of a company the users
-- may not work in, and one 16 days old (outside the default period of the last 15 days).
INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, nome_fantasia, cgc, inscricao_estadual, uf)
VALUES (2, 'Frigorífico Modelo Filial Norte Ltda', 'Filial Norte', '12.345.678/0002-70', '123.456.789.111', 'PA');

INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES
    ('KORVA', 1),
    ('OPERADOR', 1);

INSERT INTO korva_fin.regiao_venda (sequencial_regiao_venda, nome) VALUES
    (1, 'Grande São Paulo'),
    (2, 'Interior Paulista');

INSERT INTO korva_ven.setor_entrega (id_setor_entrega, codigo, descricao) VALUES
    (1, 'SP-SUL', 'Zona Sul'),
    (2, 'CAMP', 'Campinas e região');

INSERT INTO korva_fin.representante (codigo_representante, nome, nome_fantasia) VALUES
    (10, 'João Pereira Representações Ltda', 'JP Representações'),
    (11, 'Maria Souza Vendas ME', 'MS Vendas');

UPDATE korva_fin.cliente SET razao_social = 'Mercado Central S.A.', nome_fantasia = 'Mercado Central'
 WHERE codigo_cliente = 100;
UPDATE korva_fin.cliente SET razao_social = 'Açougue Boa Carne ME', nome_fantasia = 'Boa Carne'
 WHERE codigo_cliente = 101;
INSERT INTO korva_fin.cliente (codigo_cliente, cgc, razao_social, nome_fantasia) VALUES
    (110, '22.333.444/0001-55', 'Supermercados Estrela Ltda', 'Estrela');

UPDATE korva_ven.produto SET descricao = 'Picanha bovina resfriada' WHERE sequencial_produto = 9001;
UPDATE korva_ven.produto SET descricao = 'Contrafilé bovino resfriado' WHERE sequencial_produto = 9002;
UPDATE korva_ven.produto SET descricao = 'Costela suína congelada' WHERE sequencial_produto = 9003;
INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES
    (9004, '4200', 'Carcaça bovina (quarto traseiro)');

INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo,
                                sequencial_regiao_venda, id_setor_entrega, observacoes,
                                situacao_romaneio, local_expedicao) VALUES
    (6001, 1, current_date + time '07:00', 'DEF4G56', 1, 1, 'Entregar até as 14h', 'A', 'L'),
    (6002, 1, current_date - 1 + time '06:15', 'GHI7J89', 2, 2, NULL, 'A', 'L'),
    (6003, 1, current_date - 2 + time '05:40', 'JKL0M12', 1, 1, 'Carga completa', 'A', 'M'),
    (6004, 1, current_date - 1 + time '09:00', 'MNO3P45', 1, NULL, 'Cancelado pelo cliente', 'C', 'L'),
    (6005, 2, current_date + time '08:00', 'PQR6S78', 2, NULL, NULL, 'A', 'L'),
    (6006, 1, current_date - 16 + time '07:30', 'STU9V01', 2, NULL, NULL, 'A', 'L');

INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido, codigo_cliente,
                              codigo_empresa, codigo_representante, situacao, expedido) VALUES
    (8101, 6001, '46001', 100, 1, 10, 'A', 0),
    (8102, 6001, '46002', 110, 1, 11, 'A', 0),
    (8201, 6002, '46010', 101, 1, 11, 'A', 0),
    (8301, 6003, '46020', 100, 1, 10, 'A', 1),
    (8302, 6003, '46021', 110, 1, NULL, 'A', 1),
    (8401, 6004, '46030', 100, 1, 10, 'C', 0),
    (8501, 6005, '46040', 101, 2, 11, 'A', 0),
    (8601, 6006, '46050', 110, 1, 10, 'A', 0);

INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
                                   quantidade, quantidade_expedido, quantidade_peso, expedido) VALUES
    (81011, 8101, 9001, 40, 0, 0, 0),
    (81012, 8101, 9002, 25, 0, 0, 0),
    (81021, 8102, 9003, 30, 0, 0, 0),
    (82011, 8201, 9001, 20, 1, 21.35, 0),
    (82012, 8201, 9004, 4, 0, 0, 0),
    (83011, 8301, 9002, 10, 10, 212.4, 1),
    (83021, 8302, 9003, 8, 8, 160.8, 1),
    (84011, 8401, 9001, 5, 0, 0, 0),
    (85011, 8501, 9002, 12, 0, 0, 0),
    (86011, 8601, 9003, 6, 0, 0, 0);

INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido, numero_caixa,
                                        peso, quantidade, data) VALUES
    (1, 82011, '00012345', 21.35, 1, current_date - 1 + time '10:20'),
    (2, 83011, '00012301', 212.4, 10, current_date - 2 + time '08:05'),
    (3, 83021, '00012302', 160.8, 8, current_date - 2 + time '08:30');
SELECT setval('korva_ven.sq_item_pedido_lote', 3);
SELECT setval('korva_ven.sq_romaneio', 6006);
