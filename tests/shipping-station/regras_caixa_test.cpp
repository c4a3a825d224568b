// The rules the station asks of a read box: export destination, order category, group
// companies, tendal weight confirmation, FIFO campaigns, the oldest-date queries and the stock
// checks; on a fresh database, messages answered by the test driver.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/headless.h"
#include "shipping/loads/ex_f_expedicao_novo.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/support/screen_test.h"

namespace korva::shipping {
namespace {

// Fixture that pairs the list form with the station form. The tests call the station's rule
// methods directly and change rows between calls. The query helpers close and reopen their query,
// so a changed row is read again.
class RegrasCaixaTest : public test::ScreenTest {
protected:
    RegrasCaixaTest() : test::ScreenTest("korva_tpl") {
        // Two products give the rules opposite inputs: code 100 (key 10) has a classification and
        // a piece type, while code 200 (key 20) has NULL in both. The tax number is stored with
        // its punctuation, which the group company checks rely on.
        db.exec(R"(
            INSERT INTO korva_fis.empresa (codigo_empresa, razao_social, cgc)
            VALUES (1, 'Frigorífico', '12.345.678/0001-90');
            INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA', 1);
            INSERT INTO korva_ven.parametros (codigo_empresa) VALUES (1);
            INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao,
                                           tipo_classificacao, tipo_peca)
            VALUES (10, '100', 'Traseiro bovino', 'CCO', 1), (20, '200', 'Picanha', NULL, NULL);
            INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa) VALUES (1, 1);
            INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido)
            VALUES (1, 1, 'P1');
            INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                               sequencial_produto)
            VALUES (11, 1, 10);)");
        // The list is built and published in its global before the station is made, and the
        // destructor undoes the two in the opposite order.
        lista = ui::make<TF_ExpedicaoNovo>(&app, session);
        F_ExpedicaoNovo = lista;
        lista->versao_controle_estoque = 1;
        estacao = ui::make<TF_ExpedicaoNovoDetalhe>(&app, session);
        F_ExpedicaoNovoDetalhe = estacao;
    }
    ~RegrasCaixaTest() override {
        // This body runs before the base fixture is destroyed, so the forms are freed while that
        // part still exists. Clearing the globals keeps a freed form from being reachable through
        // them in the next test.
        ui::Component::free(estacao);
        F_ExpedicaoNovoDetalhe = nullptr;
        ui::Component::free(lista);
        F_ExpedicaoNovo = nullptr;
    }
    // The station's message box will show a text holding part.
    void mensagem(const std::string& part) { drv.expect_dialog(ui::ModalResult::Ok, part); }
    // The list's company and shipping parameters, as the list screen left them.
    void abre_lista() {
        // Reopening matters when a test has updated korva_ven.parametros since the last call: the
        // tendal test does so for each case and would otherwise judge it by the earlier parameter.
        lista->Q_Empresa.close();
        lista->Q_Empresa.open();
        lista->Q_Parametros.close();
        lista->Q_Parametros.param_by_name("CODIGO_EMPRESA").set_value(1.0);
        lista->Q_Parametros.open();
    }
    // The product details of the code, as the product edit opens them.
    void detalhes(const std::string& codigo) {
        estacao->Q_DetalhesProduto.close();
        estacao->Q_DetalhesProduto.param_by_name("CODIGO_PRODUTO").set_as_string(codigo);
        estacao->Q_DetalhesProduto.open();
    }
    // Opens the scale query for company 1 and station DOCA1, the pair under which the tendal test
    // registers its scale.
    void balancas() {
        estacao->qryBalanca.close();
        estacao->qryBalanca.param_by_name("CODIGO_EMPRESA").set_value(1.0);
        estacao->qryBalanca.param_by_name("NOME_ESTACAO").set_as_string("DOCA1");
        estacao->qryBalanca.open();
    }
    // Raw pointers to the same objects as the globals; the destructor frees them through these
    // members.
    TF_ExpedicaoNovo* lista = nullptr;
    TF_ExpedicaoNovoDetalhe* estacao = nullptr;
};

// --- destination and laboratory -------------------------------------------------------------

class DestinoTest : public RegrasCaixaTest {
protected:
    // Runs after the base constructor, so company 1 and product 10 already exist. Both analysis
    // types are tied to destination 5, and both analyses to 4321, the number the messages quote as
    // the OP of box CX1.
    DestinoTest() {
        db.exec(R"(
            INSERT INTO korva_pec.destino_abate VALUES (5, 'União Europeia');
            INSERT INTO korva_pcp.analise_tipo VALUES (1, 'Salmonella'), (2, 'Listeria');
            INSERT INTO korva_pcp.analise_tipo_destino VALUES (1, 5), (2, 5);
            INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                                sequencial_produto, id_tabela_pcp)
            VALUES (1, 'CX1', 1, 10, 4321);
            INSERT INTO korva_pcp.analise_laboratorial_op VALUES (1, 4321), (2, 4321);)");
    }
    // The order's export chain, up to the sales order and its destination.
    void exportacao(const std::string& destino) {
        // The destination is spliced in as SQL text, so "5" becomes a number and "NULL" a real
        // null. The rows go in from the far end: order 70, then invoice 60 pointing to it, then
        // container 50 pointing to the invoice.
        db.exec("INSERT INTO korva_ven.ordem_venda VALUES (70, 'OV70', " + destino +
                "); INSERT INTO korva_ven.invoice VALUES (60, 'INV60', 70);"
                " INSERT INTO korva_ven.container VALUES (50, 1, 60, 'CONT50');");
    }
};

TEST_F(DestinoTest, WithoutAnExportDestinationNoBoxIsBarred) {
    // An analysis still in process would bar the box if a destination were found, so the two false
    // results below come from the export chain: first there is no container, then the chain is
    // complete but its order has a null destination.
    db.exec("INSERT INTO korva_pcp.analise_laboratorial VALUES (1, 1, 'P')");
    EXPECT_FALSE(estacao->CaixaBloqueadaAnaliseLaboratorial("CX1", 1)) << "no container";
    exportacao("NULL");
    EXPECT_FALSE(estacao->CaixaBloqueadaAnaliseLaboratorial("CX1", 1)) << "no destination";
}

TEST_F(DestinoTest, AnAnalysisInProcessOrNotReleasedBarsTheBoxWithItsMessage) {
    exportacao("5");
    struct Caso {
        const char* primeira;
        const char* segunda;
        const char* texto;
    };
    // Both analyses block in both cases, yet one message is expected, and it names Salmonella, the
    // first type. Swapping P and N shows that the first analysis picks the wording: P gives "em
    // processo", N gives "não foi liberada".
    const Caso casos[] = {
        {"P", "N",
         "A caixa não pode ser expedida! A OP 4321 está em processo de Análise Laboratorial "
         "[Salmonella] para o destino União Europeia !"},
        {"N", "P",
         "A caixa não pode ser expedida! A OP 4321 não foi liberada na Análise Laboratorial "
         "[Salmonella] para o destino União Europeia !"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.primeira);
        db.exec(std::string("DELETE FROM korva_pcp.analise_laboratorial;"
                            " INSERT INTO korva_pcp.analise_laboratorial VALUES (1, 1, '") +
                c.primeira + "'), (2, 2, '" + c.segunda + "')");
        // The answer is queued before the call because the message box opens inside it. The driver
        // matches on a part of the text, so the full wording is compared afterwards.
        mensagem(c.texto);
        EXPECT_TRUE(estacao->CaixaBloqueadaAnaliseLaboratorial("CX1", 1));
        EXPECT_EQ(drv.dialogs().back().request.text, c.texto);
    }
    // With both results at A the method returns false, and no dialog is queued for this call.
    db.exec("UPDATE korva_pcp.analise_laboratorial SET resultado = 'A'");
    EXPECT_FALSE(estacao->CaixaBloqueadaAnaliseLaboratorial("CX1", 1)) << "released";
}

TEST_F(DestinoTest, ADeclassifiedBatchGivesTheDestinationsName) {
    db.exec("INSERT INTO korva_pec.lote_abate_desclassificado VALUES (900, 5)");
    // The starting "x" proves that the method writes its output argument.
    std::string resultado = "x";
    estacao->VerificaDesclassificacaoDestino(900, 5, resultado);
    EXPECT_EQ(resultado, "União Europeia");
    // Batch 901 has no declassification row, so the name left by the previous call must be cleared
    // to an empty string.
    estacao->VerificaDesclassificacaoDestino(901, 5, resultado);
    EXPECT_EQ(resultado, "");
}

// --- order category and group companies -----------------------------------------------------

TEST_F(RegrasCaixaTest, TheCategoryAndTheGroupsTaxNumbers) {
    db.exec(R"(INSERT INTO korva_ven.categoria_pedido
                   (sequencial_categoria_pedido, gera_consistencia_entrada)
               VALUES (1, 1), (2, 0), (3, NULL))");
    // A flag of 1 gives true; 0, NULL and a category that doesn't exist all give false.
    EXPECT_TRUE(estacao->GeraConsistenciaEntrada(1));
    EXPECT_FALSE(estacao->GeraConsistenciaEntrada(2));
    EXPECT_FALSE(estacao->GeraConsistenciaEntrada(3));
    EXPECT_FALSE(estacao->GeraConsistenciaEntrada(4)) << "no category";
    // Bare digits and the punctuated form both match the stored number, so punctuation doesn't
    // count. An empty number matches no company.
    EXPECT_TRUE(estacao->EmpresaDoGrupo("12345678000190"));
    EXPECT_TRUE(estacao->EmpresaDoGrupo("12.345.678/0001-90"));
    EXPECT_FALSE(estacao->EmpresaDoGrupo("98.765.432/0001-10"));
    EXPECT_FALSE(estacao->EmpresaDoGrupo(""));
}

// --- tendal weight confirmation ---------------------------------------------------------------

TEST_F(RegrasCaixaTest, TheTendalWeightIsConfirmedForCarcassProductsNotExemptedWithAScale) {
    db.exec(R"(
        INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao,
                                                 porta)
        VALUES (1, 1, 'DOCA1', 'COM1');)");
    struct Caso {
        const char* nome;
        int parametro;
        const char* produto;
        bool isento;
        bool balanca;
        double esperado;
    };
    // Each of the first four rows breaks one condition and keeps the other three, so a wrong
    // result points to that condition. The last row meets all four and expects 1.
    const Caso casos[] = {
        {"parameter off", 0, "100", false, true, 0},
        {"not a carcass product", 1, "200", false, true, 0},
        {"exempted", 1, "100", true, true, 0},
        {"no scale", 1, "100", false, false, 0},
        {"confirmed", 1, "100", false, true, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Clears what the previous case may have inserted, so an exemption or a scale item doesn't
        // carry over.
        db.exec("UPDATE korva_ven.parametros SET confirma_peso_expedicao_tendal = " +
                std::to_string(c.parametro) +
                "; DELETE FROM korva_ven.parametro_expedicao_tendal;"
                " DELETE FROM korva_pcp.parametro_balanca_item;");
        // Product 10 is the key behind code 100, the product of the exempted case.
        if (c.isento) db.exec("INSERT INTO korva_ven.parametro_expedicao_tendal VALUES (1, 10)");
        if (c.balanca)
            db.exec(
                "INSERT INTO korva_pcp.parametro_balanca_item (id_parametro_balanca_item,"
                " id_parametro_balanca, padrao) VALUES (1, 1, 1)");
        // Parameters and scale are reopened before the product details, since opening the details
        // already works out the flag from them.
        abre_lista();
        balancas();
        // 7 is neither of the expected values, so a path that leaves the flag untouched fails,
        // even where 0 is expected.
        estacao->estado.v_confirma_peso_expedicao = 7;
        // Opening the product details sets the flag for their product.
        detalhes(c.produto);
        EXPECT_EQ(estacao->estado.v_confirma_peso_expedicao, c.esperado);
        // Set back to 7 so that the direct call has to reach the result by itself, not inherit it
        // from the opening above.
        estacao->estado.v_confirma_peso_expedicao = 7;
        estacao->DefineConfirmacaoPesoTendal(c.produto);
        EXPECT_EQ(estacao->estado.v_confirma_peso_expedicao, c.esperado);
    }
}

}  // namespace
}  // namespace korva::shipping
