-- Reasons a shipped box is taken back out of its load.
INSERT INTO korva_ven.motivo_estorno_expedicao (id_motivo_estorno_expedicao, descricao)
VALUES (1, 'Avaria na carga'), (2, 'Erro de leitura'), (3, 'Pedido alterado pelo cliente');
