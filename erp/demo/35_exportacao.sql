-- Demo data of the item closing: a load of today with an export order on a container, whose
-- item of 1000 kg of carcass closes within 5 kg; the company's export tolerance in kilograms.
UPDATE korva_ven.parametro_exportacao
   SET tipo_tolerancia_expedicao = 'P', peso_tolerancia_expedicao = 5
 WHERE codigo_empresa = 1;

INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, data, placa_veiculo,
                                observacoes, situacao_romaneio, local_expedicao) VALUES
    (6007, 1, current_date + time '10:00', 'EXP1A23', 'Exportação - contêiner MSCU 123456-7',
     'A', 'L');
INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido, codigo_cliente,
                              codigo_empresa, codigo_representante, situacao, expedido,
                              ordem_carregamento) VALUES
    (8701, 6007, '46060', 110, 1, 10, 'A', 0, 1);
INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, sequencial_produto,
                                   quantidade, quantidade_expedido, quantidade_peso,
                                   tipo_quantidade, expedido) VALUES
    (87011, 8701, 9004, 1000, 0, 1000, 'P', 0);

INSERT INTO korva_ven.container (id_container, sequencial_pedido, numero_container) VALUES
    (701, 8701, 'MSCU1234567');
INSERT INTO korva_ven.container_produto (id_container_produto, id_container, sequencial_produto,
                                         desativar_tolerancia_expedicao) VALUES
    (701, 701, 9004, 0);
