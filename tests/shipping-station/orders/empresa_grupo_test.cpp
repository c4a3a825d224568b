// An order whose category generates entry consistency, chosen at the demo's dock: its customer
// must be a company of the group, and an alphanumeric tax number is compared whole, letters
// counted.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/dialogs.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

// The demo's box 00020011 of contrafilé (9.45 kg), which load 7401's item 74012 takes.
constexpr const char* kCaixaContrafile = "0000020400002001100100094526121000100000";

constexpr const char* kSemEmpresa =
    "A categoria do pedido está marcada para gerar as consistências de entrada e não existe "
    "empresa \r\ncadastrada para o cliente do pedido. \r\nO pedido 74019 não será expedido.";

class EmpresaGrupoTest : public testing::VarreduraFixture {
protected:
    EmpresaGrupoTest() {
        testing::ConfiguracaoEmpresa c;
        c.leitor = 'L';
        c.balanca = false;
        configura(c);
        // Load 7401 also carries, loaded after it, two orders of a consistency category: 74019
        // for customer 300, whose tax number has the group company's digits under other
        // letters, and 74018 for customer 301, whose number is the group company's own written
        // with separators and in small letters.
        db.exec(R"(
            UPDATE korva_fis.empresa SET cgc = '12ABC34501DE35' WHERE codigo_empresa = 1;
            UPDATE korva_ven.pedido SET ordem_carregamento = 1 WHERE sequencial_pedido = 7401;
            INSERT INTO korva_fin.cliente (codigo_cliente, cgc, razao_social)
            VALUES (300, '12XYZ34501DE35', 'Entreposto Vizinho'),
                   (301, '12.abc.345/01de-35', 'Filial do Grupo');
            INSERT INTO korva_ven.categoria_pedido (sequencial_categoria_pedido,
                                                    gera_consistencia_entrada)
            VALUES (901, 1);
            INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                          codigo_cliente, codigo_empresa, situacao, expedido,
                                          fechado, ordem_carregamento,
                                          sequencial_categoria_pedido)
            VALUES (74019, 7401, '74019', 300, 1, 'A', 0, 1, 2, 901),
                   (74018, 7401, '74018', 301, 1, 'A', 0, 1, 3, 901);
            INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                               sequencial_produto, quantidade, expedido)
            VALUES (740191, 74019, 9002, 5, 0), (740181, 74018, 9002, 5, 0);)");
    }
};

TEST_F(EmpresaGrupoTest, ACustomerWithTheGroupsDigitsUnderOtherLettersIsNoGroupCompany) {
    na_lista(7401);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        const int consistencia = linha_de(e.Q_Pedidos, "SEQUENCIAL_PEDIDO", 74019);
        const int aberto = linha_de(e.Q_Pedidos, "SEQUENCIAL_PEDIDO", 7401);
        const int do_grupo = linha_de(e.Q_Pedidos, "SEQUENCIAL_PEDIDO", 74018);
        ASSERT_NE(consistencia, 0);
        ASSERT_NE(aberto, 0);
        ASSERT_NE(do_grupo, 0);

        op.responde_dialogo(ui::ModalResult::Ok, kSemEmpresa);
        op.clica_celula("DBGrid2", consistencia);
        EXPECT_FALSE(drv.expects_dialog()) << "the order was let through";
        EXPECT_FALSE(e.Q_Itens.active()) << "its items are closed";
        EXPECT_FALSE(op.habilitado("rbEmbarqueLeitor"));
        EXPECT_FALSE(op.habilitado("rbEmbarqueBalanca"));

        // Another order gives the boarding modes back, and its box ships.
        op.clica_celula("DBGrid2", aberto);
        EXPECT_TRUE(op.habilitado("rbEmbarqueLeitor"));
        op.le(kCaixaContrafile);
        EXPECT_EQ(registros_caixas("00020011"), "00020011 74012 9.450");

        // The twin: the group company's own number is a company of the group.
        op.clica_celula("DBGrid2", do_grupo);
        EXPECT_TRUE(e.Q_Itens.active());
        EXPECT_EQ(e.Q_Itens.field_as<double>("SEQUENCIAL_ITEM_PEDIDO", 0), 740181);
        EXPECT_TRUE(op.habilitado("rbEmbarqueLeitor"));
        EXPECT_TRUE(op.habilitado("rbEmbarqueBalanca"));
    });
}

}  // namespace
}  // namespace korva::shipping
