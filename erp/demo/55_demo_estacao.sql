-- The station's demo load 7401: load 6001's first order (its picanha item with the validity
-- criterion, its contrafilé item) on a load of its own, released for dispatch, so that the
-- demo boxes 00020011 to 00020013 ship from the dock and picanha box 00020001 is refused.
CREATE TEMP TABLE demo_estacao_romaneio AS
    SELECT * FROM korva_ven.romaneio WHERE sequencial_romaneio = 6001;
UPDATE demo_estacao_romaneio SET sequencial_romaneio = 7401, expedido = 1,
                                 observacoes = 'Demonstração da doca';
INSERT INTO korva_ven.romaneio SELECT * FROM demo_estacao_romaneio;

CREATE TEMP TABLE demo_estacao_pedido AS
    SELECT * FROM korva_ven.pedido WHERE sequencial_pedido = 8101;
UPDATE demo_estacao_pedido SET sequencial_pedido = 7401, sequencial_romaneio = 7401,
                               numero_pedido = '47401';
INSERT INTO korva_ven.pedido SELECT * FROM demo_estacao_pedido;

CREATE TEMP TABLE demo_estacao_item AS
    SELECT * FROM korva_ven.item_pedido WHERE sequencial_item_pedido IN (81011, 81012);
UPDATE demo_estacao_item SET sequencial_pedido = 7401,
                             sequencial_item_pedido = sequencial_item_pedido - 81011 + 74011;
INSERT INTO korva_ven.item_pedido SELECT * FROM demo_estacao_item;

CREATE TEMP TABLE demo_estacao_criterio AS
    SELECT * FROM korva_ven.criterio_expedicao WHERE sequencial_item_pedido = 81011;
UPDATE demo_estacao_criterio SET id_criterio_expedicao = 74, sequencial_item_pedido = 74011;
INSERT INTO korva_ven.criterio_expedicao SELECT * FROM demo_estacao_criterio;

DROP TABLE demo_estacao_romaneio, demo_estacao_pedido, demo_estacao_item, demo_estacao_criterio;
