-- Demo boxes in stock for the open orders of loads 6001 and 6002 (closed for editing, so the
-- dock may ship them). Each box's 40-character label, as the demo layout reads it (product
-- code in 9 digits, box number, 1 piece, net weight with 2 decimals, production date
-- 10/12/2026, factory 001):
--   0000010100002000100100123526121000100000  box 00020001, product 1010, 12.35 kg
--   0000010100002000200100118026121000100000  box 00020002, product 1010, 11.80 kg
--   0000010100002000300100121026121000100000  box 00020003, product 1010, 12.10 kg
--   0000020400002001100100094526121000100000  box 00020011, product 2040, 9.45 kg
--   0000020400002001200100100526121000100000  box 00020012, product 2040, 10.05 kg
--   0000020400002001300100099026121000100000  box 00020013, product 2040, 9.90 kg
--   0000031050002002100100152026121000100000  box 00020021, product 3105, 15.20 kg
--   0000031050002002200100147526121000100000  box 00020022, product 3105, 14.75 kg
--   0000031050002002300100150026121000100000  box 00020023, product 3105, 15.00 kg
--   0000042000002003100100486026121000100000  box 00020031, product 4200, 48.60 kg
--   0000042000002003200100513026121000100000  box 00020032, product 4200, 51.30 kg
UPDATE korva_ven.pedido SET fechado = 1 WHERE sequencial_romaneio IN (6001, 6002);

INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                    sequencial_produto, codigo_almoxarifado,
                                    id_endereco_almoxarifado, quantidade, peso_liquido,
                                    peso_bruto, data_producao, data_validade) VALUES
    (7001, '00020001', 1, 9001, 1, 11, 1, 12.350, 12.950, DATE '2026-12-10', DATE '2027-12-10'),
    (7002, '00020002', 1, 9001, 1, 11, 1, 11.800, 12.400, DATE '2026-12-10', DATE '2027-12-10'),
    (7003, '00020003', 1, 9001, 1, 11, 1, 12.100, 12.700, DATE '2026-12-10', DATE '2027-12-10'),
    (7004, '00020011', 1, 9002, 1, 11, 1, 9.450, 10.050, DATE '2026-12-10', DATE '2027-12-10'),
    (7005, '00020012', 1, 9002, 1, 11, 1, 10.050, 10.650, DATE '2026-12-10', DATE '2027-12-10'),
    (7006, '00020013', 1, 9002, 1, 11, 1, 9.900, 10.500, DATE '2026-12-10', DATE '2027-12-10'),
    (7007, '00020021', 1, 9003, 1, 11, 1, 15.200, 15.800, DATE '2026-12-10', DATE '2027-12-10'),
    (7008, '00020022', 1, 9003, 1, 11, 1, 14.750, 15.350, DATE '2026-12-10', DATE '2027-12-10'),
    (7009, '00020023', 1, 9003, 1, 11, 1, 15.000, 15.600, DATE '2026-12-10', DATE '2027-12-10'),
    (7010, '00020031', 1, 9004, 1, 11, 1, 48.600, 49.200, DATE '2026-12-10', DATE '2027-12-10'),
    (7011, '00020032', 1, 9004, 1, 11, 1, 51.300, 51.900, DATE '2026-12-10', DATE '2027-12-10');
SELECT setval('korva_pcp.sq_lote_entrada',
              GREATEST(7011, (SELECT max(id_lote_entrada) FROM korva_pcp.lote_entrada))::bigint);
