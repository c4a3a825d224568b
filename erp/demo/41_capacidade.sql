-- A truck near its capacity: master load 6051 and load 6052 under it, weighed together on a
-- truck that carries 50 kg (2 % more with the tolerance), so that the third box of 20 kg needs
-- a supervisor's release; the master's order also sells the barbecue kit, a composition of
-- rump steak and picanha. The e-mail of a release goes to the logistics team.
INSERT INTO korva_pec.pesagem (id_pesagem, codigo_empresa, id_categoria_pesagem, tara, cancelado,
                               data_criacao, placa)
VALUES (741, 1, 1, 7200, 0, localtimestamp - interval '1 hour', 'qrs 5t67');
INSERT INTO korva_fro.equipamento (codigo_equipamento, numero_placa, descricao, capacidade_carga)
VALUES (41, 'QRS-5T67', 'Caminhão toco', 50);

INSERT INTO korva_ven.romaneio (sequencial_romaneio, sequencial_romaneio_mestre, codigo_empresa,
                                id_pesagem, data, placa_veiculo, situacao_romaneio,
                                local_expedicao) VALUES
    (6051, NULL, 1, 741, current_date + time '11:00', 'QRS5T67', 'A', 'L'),
    (6052, 6051, 1, NULL, current_date + time '11:05', 'QRS5T67', 'A', 'L');
INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido, codigo_cliente,
                              codigo_empresa, situacao, expedido, fechado) VALUES
    (8941, 6051, '46141', 110, 1, 'A', 0, 1),
    (8942, 6052, '46142', 110, 1, 'A', 0, 1);
INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
                                   quantidade, expedido) VALUES
    (89411, 8941, 9001, 60, 0),
    (89412, 8941, 9013, 4, 0),
    (89421, 8942, 9011, 40, 0);
SELECT setval('korva_ven.sq_romaneio', 6052);

INSERT INTO korva.processo_notificacao (id_processo_notificacao, descricao, remetente_default)
VALUES (5, 'Divergências de carga da expedição', 'expedicao@frigorifico.example');
INSERT INTO korva.auto_texto (id_auto_texto, descricao, assunto, mensagem) VALUES
    (41, 'Liberação de carga máxima', 'Carga acima da capacidade do veículo',
     'O veículo <PLACA_VEICULO> (tara <TARA_VEICULO> kg, capacidade <CAPACIDADE_CARGA_VEICULO> kg) '
     'leva <PESO_ROMANEIO> kg; restante <DIFERENCA_PESO_ROMANEIO> kg. Motivo: <MOTIVO_LIBERACAO>');
UPDATE korva_ven.parametros SET id_auto_texto_exped_logistica = 41,
       email_dest_exped_logistica = 'logistica@frigorifico.example',
       percentual_tolerancia_carga = 2
 WHERE codigo_empresa = 1;
UPDATE korva_rh.funcionario SET permite_liberar_carga_exp = 1 WHERE username = 'KORVA';
