/*
 * Seeds one loading and its slaughtered carcass, opens the station on it, and wraps the quarter
 * generation so that a test can run it, look at the result and undo it. The constructor runs the
 * seed script before reabre, since the load and the parameter queries need its rows. A test sets
 * item and label, calls gera, then reads the outcome kept in desfecho and the rows through vistos
 * or gravados. Those two count the same tables over different connections, so a difference between
 * them is work held in an open transaction, which desfaz ends before the next case.
 */
#pragma once
// Quarters at shipping: load 7301, order 73011 with an item of each quarter product (730111
// hindquarter 7301, 730112 P.A. 7302, 730113 forequarter 7303), the slaughter record
// 1234567890 of species 7301 on slaughter line 1 with its carcass weighed into warehouse 1, the
// tendal line 1 (address 11 of warehouse 1, factory 7) with its active order 7301 making the
// three products, quarters at shipping on, and the station weighing 118.5 kg net on item 730111.
#include <string>

#include "platform/db/database.h"
#include "shipping/station/reading/grava_item_lote.h"
#include "shipping/station/weighing/pesagem_confirmada.h"
#include "tests/shipping-station/weighing/pesagem_fixture.h"

namespace korva::shipping::testing {

// The opening UPDATE relies on a production line already in the database. Address 22 goes in
// before 21, so the owner's first address, expected as 21, cannot come from insertion order.
// Slaughter on 2026-12-10 plus 10 days of validity gives the expected 2026-12-20; counting from
// the weighing day would give 2026-12-25. Product 7300 has no tipo_peca, so it serves as an item
// that is no quarter.
inline constexpr const char* kDadosQuarteio = R"(
    UPDATE korva_pcp.linha_producao SET codigo_fabrica = '7', id_endereco_almoxarifado = 11,
           codigo_almoxarifado_producao = 1;
    INSERT INTO korva_mat.almoxarifado (codigo_almoxarifado, descricao, codigo_empresa,
                                        id_entidade_relacionada)
    VALUES (1, 'Câmara', 1, NULL), (2, 'Armazém do dono', 1, 900);
    INSERT INTO korva_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado,
                                                 descricao)
    VALUES (11, 1, 'Doca'), (22, 2, 'Rua 2'), (21, 2, 'Rua 1');
    INSERT INTO korva_mat.tipo_movimento (codigo_tipo_movimento, descricao, especie_movimento)
    VALUES (30, 'Quarteio', 'QTE');
    INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) VALUES (100, 'Cliente');
    INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio)
    VALUES (7301, 1, 'A');
    INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                  codigo_cliente, codigo_empresa, situacao, expedido, fechado,
                                  ordem_carregamento)
    VALUES (73011, 7301, '73011', 100, 1, 'A', 0, 1, 1);
    INSERT INTO korva_ven.linha_produto (id_linha_produto, descricao, origem)
    VALUES (7301, 'Tendal', 'T');
    INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, peso_bruto,
                                   tipo_peca, codigo_material, forma_movimentacao,
                                   dias_validade, id_linha_produto) VALUES
        (7300, '7300', 'Carcaça bovina', 250, NULL, 7300, 'E', 10, 7301),
        (7301, '7301', 'Traseiro', 120, 1, 7301, 'E', 10, 7301),
        (7302, '7302', 'Ponta de agulha', 60, 2, 7302, 'E', 10, 7301),
        (7303, '7303', 'Dianteiro', 150, 3, 7303, 'E', 10, 7301);
    INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                       sequencial_produto, quantidade, expedido)
    VALUES (730111, 73011, 7301, 10, 0), (730112, 73011, 7302, 10, 0),
           (730113, 73011, 7303, 10, 0);
    INSERT INTO korva_pcp.parametros (codigo_empresa, producao, estorno_entrada,
                                      tipo_mov_quarteio_entrada, utiliza_quarteio_expedicao)
    VALUES (1, 10, 11, 30, 1);
    INSERT INTO korva_ven.parametros (codigo_empresa) VALUES (1);
    INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao,
                                             tipo_leitor)
    VALUES (7301, 1, 'DOCA73', 'L');
    INSERT INTO korva_pcp.parametro_balanca_item (id_parametro_balanca_item,
        id_parametro_balanca, descricao_balanca, padrao, comunicacao, porta, inicio_string,
        fim_string, detectar_porta_serial)
    VALUES (7301, 7301, 'Balança', 1, 'S', 'COM7', 2, 13, 0);

    INSERT INTO korva_pec.especie_gado (id_especie_gado, descricao, sequencial_produto)
    VALUES (7301, 'Bovino', 7300);
    INSERT INTO korva_pec.linha_abate (id_linha_abate, descricao) VALUES (1, 'Linha 1'),
        (2, 'Linha 2');
    INSERT INTO korva_pec.lote_abate (id_lote_abate) VALUES (7301);
    INSERT INTO korva_pec.carcaca_pesagem (id_carcaca_pesagem, peso, codigo_almoxarifado)
    VALUES (7301, 250, 1);
    INSERT INTO korva_pec.registro_abate (id_registro_abate, data_abate, sexo, id_especie_gado,
                                          id_carcaca_pesagem, id_linha_abate, id_lote_abate)
    VALUES (1234567890, DATE '2026-12-10', 'M', 7301, 7301, 1, 7301);

    -- Pieces 1, 2, 3; a second P.A. code 9 and a piece 5 come from the P.A. and hindquarter.
    INSERT INTO korva_pcp.familia (id_familia, descricao, referencia_rastreabilidade) VALUES
        (7301, 'Traseiro', 1), (7302, 'Ponta de agulha', 2), (7303, 'Dianteiro', 3),
        (7309, 'Ponta de agulha 2', 9), (7305, 'Outro', 5);
    INSERT INTO korva_pcp.familia_materia_prima (id_familia_materia_prima, id_familia,
                                                 codigo_material) VALUES
        (7301, 7301, 7301), (7302, 7302, 7302), (7303, 7303, 7303), (7309, 7309, 7302),
        (7305, 7305, 7301);
    INSERT INTO korva_pcp.parametro_quarteio_especie (sequencial_produto, id_especie_gado)
    VALUES (7301, 7301), (7302, 7301), (7303, 7301);
    INSERT INTO korva_pcp.tabela_pcp (id_tabela_pcp, descricao, origem, id_linha_producao)
    VALUES (7301, 'Quarteio', 'T', 1);
    INSERT INTO korva_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp,
                                                      id_tabela_pcp, situacao, data_inicio)
    VALUES (7301, 7301, 'A', DATE '2026-12-01');
    INSERT INTO korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto)
    VALUES (7301, 7301, 7301), (7302, 7301, 7302), (7303, 7301, 7303);)";

// The hindquarter's label, side A.
inline const std::string kTraseiro = "R0001234567890A1";

// Cases looped inside one test share the database and the station. desfaz discards what the
// station holds, but a change made through db.exec stays for the next case unless the test puts it
// back.
class QuarteioTest : public PesagemTest {
protected:
    QuarteioTest() {
        db.exec(kDadosQuarteio);
        reabre();
    }
    // The station on item 730111 with the parameters as the database has them now.
    void reabre() {
        if (estacao != nullptr) estacao->Q_Pedidos.close();
        auto& e = abre_carga(7301, 73011);
        e.Q_LinhaProducao.reopen();
        parametros(true);
        e.Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
        e.estado.ConfiguracaoAbertura().nomeTerminal = "DOCA1";
        // The weighing day falls inside order 7301's active period, which starts on 2026-12-01; a
        // test that ends the period on 2026-12-14 leaves the line with no active order for this
        // date.
        e.AdrockDateTimeEdit1->set_date(core::DateTime::from_date(2026, 12, 15));
        item(730111, "7301");
        // The net weight is put straight into the state, with no scale reading behind it. It is
        // recorded as 118.500 and exceeds the limit of 100 that the refusals test adds to make the
        // insert fail.
        e.estado.peso_liquido_estabilizado = 118.5;
    }
    // The production parameters as a station with (or without) its scale reads them.
    void parametros(bool balanca) {
        auto& e = *estacao;
        // The scale query is settled first, so Q_Parametros reopens with the scale already present
        // or absent. DOCA73 matches the seeded parametro_balanca row and is separate from DOCA1,
        // the terminal name written to the quarter.
        if (balanca)
            e.qryBalanca.reopen({{"NOME_ESTACAO", "DOCA73"}, {"CODIGO_EMPRESA", 1.0}});
        else
            e.qryBalanca.close();
        e.Q_Parametros.reopen({{"CODIGO_EMPRESA", 1.0}});
    }
    void item(double sequencial, const std::string& codigo) {
        // The caller keeps the pair consistent, for example item 730112 with product 7302; nothing
        // here checks it.
        no_item(sequencial);
        produto(codigo);
    }
    // The quarter of the code, as the confirmation calls it; what it did in `desfecho`.
    std::string gera(std::string codigo) {
        FilaEntrada::Ocupacao ocupada(estacao->Fila);
        // codigo is a by-value copy that the generation may rewrite: with pattern N,
        // R0001234567890A1 comes back as R000123456789011, and refusals W and X return it empty.
        // The station's values are gathered at this moment, so tests set item and weight before
        // calling.
        desfecho = estacao->Quarteios.GerarQuarteioExpedicao(
            QuarteioDaEstacao(*estacao, estacao->Confirmacao.PesoLiquido()), codigo);
        return codigo;
    }
    bool gerado() const { return desfecho == DesfechoQuarteio::Gerado; }
    // False from both gerado and recusado is a third valid outcome: the piece passed untouched, or
    // a message ended the generation alone.
    bool recusado() const { return desfecho == DesfechoQuarteio::Recusado; }
    DesfechoQuarteio desfecho = DesfechoQuarteio::Nenhum;
    // The first cell as the station's own connection sees it (inside its transaction).
    std::string na_estacao(const std::string& sql) {
        const core::Value v =
            CelulaResultado(estacao->BancoEstacao().connection().execute(sql), 0, 0);
        // SQL null becomes an empty string. In PostgreSQL one null operand of || makes the whole
        // joined text null, so a query that joins columns has to wrap a nullable one in coalesce
        // or the full result reads as empty.
        return v.is_null() ? "" : v.as_text();
    }
    // Quarters, stock entries and shipping records, as the station sees them and as another
    // connection does (what was committed).
    std::string vistos() {
        // Whole tables are counted: 2/1/0 is a reversed quarter plus the new one, one box and no
        // shipping record.
        return na_estacao("SELECT count(*) FROM korva_pcp.quarteio") + "/" +
               na_estacao("SELECT count(*) FROM korva_pcp.lote_entrada") + "/" +
               na_estacao("SELECT count(*) FROM korva_ven.item_pedido_lote");
    }
    std::string gravados() {
        return db.scalar("SELECT count(*) FROM korva_pcp.quarteio") + "/" +
               db.scalar("SELECT count(*) FROM korva_pcp.lote_entrada") + "/" +
               db.scalar("SELECT count(*) FROM korva_ven.item_pedido_lote");
    }
    // Ends what the generation held, as the confirmation does.
    void desfaz() { estacao->EncerraTransacaoRetida(false); }
};

}  // namespace korva::shipping::testing
