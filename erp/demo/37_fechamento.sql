-- A load ready for closing: both orders shipped (their items closed, without box rows, which
-- the station's tests count), with its carrier, driver and vehicle; the
-- carrier's and driver's entities, the freight modalities and the states of the header; the
-- supervisor's rights of closing, undoing and finishing.
INSERT INTO korva_ven.entidade (id_entidade, nome, cgc, ativa) VALUES
    (110, 'Transportadora Rodovia Ltda', '33.444.555/0001-66', 1),
    (111, 'Carlos Motorista', '123.456.789-00', 1);

UPDATE korva_ven.transportadora
   SET razao_social = 'Transportadora Rodovia Ltda', cgc = '33.444.555/0001-66', id_entidade = 110
 WHERE sequencial_transportadora = 30;

UPDATE korva.config_korva SET codigo_funcao_motorista = 5;
INSERT INTO korva_rh.funcionario (codigo_funcionario, nome, id_entidade, codigo_funcao) VALUES
    (40, 'Carlos Motorista', 111, 5);
UPDATE korva_rh.funcionario
   SET permite_inf_qtde_ganchos_roman = 1, permite_inf_qtde_pallet_roman = 1,
       permite_estorno_fech_expedicao = 1, alterar_nota_saida = 1,
       permite_encerrar_romaneio_exp = 1
 WHERE username = 'KORVA';

UPDATE korva_fro.equipamento SET ativo_inativo = 'A', uf_placa = 'SP' WHERE codigo_equipamento = 1;
INSERT INTO korva_ven.parametro_equipamento (codigo_equipamento, codigo_motorista) VALUES (1, 40);

INSERT INTO korva_fis.modalidade_frete_nfe (codigo_modalidade_frete, descricao) VALUES
    (0, 'Contratação do Frete por conta do Remetente (CIF)'),
    (1, 'Contratação do Frete por conta do Destinatário (FOB)'),
    (2, 'Contratação do Frete por conta de Terceiros'),
    (9, 'Sem Ocorrência de Transporte');
INSERT INTO korva_mat.estado (uf, nome) VALUES ('SP', 'São Paulo'), ('PR', 'Paraná'),
    ('MG', 'Minas Gerais'), ('PA', 'Pará');

INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, data, sequencial_regiao_venda,
                                id_setor_entrega, situacao_romaneio, local_expedicao,
                                sequencial_transportadora, codigo_motorista, codigo_veiculo)
VALUES (6010, 1, current_date + time '06:30', 1, 1, 'A', 'L', 30, 40, 1);
INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido, codigo_cliente,
                              codigo_empresa, codigo_representante, situacao, expedido) VALUES
    (8901, 6010, '46060', 100, 1, 10, 'A', 1),
    (8902, 6010, '46061', 101, 1, 11, 'A', 1);
INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
                                   quantidade, quantidade_expedido, quantidade_peso, expedido) VALUES
    (89011, 8901, 9001, 2, 2, 42.7, 1),
    (89021, 8902, 9002, 1, 1, 21.2, 1);
SELECT setval('korva_ven.sq_romaneio', 6010);
INSERT INTO korva_ven.romaneio_log (sequencial_romaneio, data_inicio, usuario_inicio)
VALUES (6010, current_date + time '06:45', 'KORVA');
