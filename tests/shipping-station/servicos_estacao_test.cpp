// The station's small services: the order-item log and the company flags, on a fresh database
// through the module's session.
#include "shipping/station/servicos_estacao.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "frame/data_base.h"
#include "platform/db/query.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping {
namespace {

// Checks two kinds of station service against rows in the database: the log of an order item,
// whose fate depends on the transaction around it, and the European Union flag of the company the
// list stands on. The constructor calls cria() because the tests dereference estacao straight
// away.
class ServicosEstacaoTest : public testing::EstacaoTest {
protected:
    ServicosEstacaoTest() { cria(); }
};

TEST_F(ServicosEstacaoTest, TheItemLogGoesWithTheTransactionItRunsIn) {
    auto& e = *estacao;
    const std::string linhas =
        "SELECT count(*) FROM korva_ven.item_pedido_log WHERE sequencial_item_pedido = 81011";
    // The row is written inside the held transaction, so ending that with false undoes it: a
    // commit by the service itself would leave a count of 1.
    e.IniciaTransacaoRetida();
    e.Servicos.GravaLogItemPedido("Encerrado manualmente", "SUPERVISOR", false, 81011);
    e.EncerraTransacaoRetida(false);
    EXPECT_EQ(db.scalar(linhas), "0");

    e.Servicos.GravaLogItemPedido("Liberado com diferença", "SUPERVISOR", true, 81011);
    EXPECT_EQ(db.scalar(linhas), "1");
    // No WHERE is needed, as the undone row above left nothing behind. The time varies, so it is
    // tested as a window, which gives the final "true".
    EXPECT_EQ(db.scalar("SELECT username || '|' || descricao || '|' || liberacao || '|' || "
                        "(data BETWEEN localtimestamp - interval '10 minutes' "
                        "AND localtimestamp + interval '1 minute') "
                        "FROM korva_ven.item_pedido_log"),
              "SUPERVISOR|Liberado com diferença|1|true");
}

TEST_F(ServicosEstacaoTest, TheEuropeanMarketFlagOfTheListsCompanyAndTheParameterCheck) {
    // Company 1 exports to the European Union, 2 does not, 3 has no parameters.
    db.exec(R"(
        INSERT INTO korva_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Frigorífico'),
                                                                           (2, 'Filial'),
                                                                           (3, 'Outra');
        INSERT INTO korva.empresa_usuario (usuario, codigo_empresa) VALUES ('KORVA', 1),
                                                                          ('KORVA', 2),
                                                                          ('KORVA', 3);
        INSERT INTO korva_pec.parametros (codigo_empresa, habilitado_ue) VALUES (1, 1), (2, 0);)");
    lista->Q_Empresa.open();
    for (auto [empresa, ue] : {std::pair{1.0, true}, {2.0, false}, {3.0, false}}) {
        SCOPED_TRACE(empresa);
        // The service answers for the list's current row, so locate must come first. Company 3 has
        // no parameter row and must read as false.
        ASSERT_TRUE(lista->Q_Empresa.locate("CODIGO_EMPRESA", core::Value(empresa)));
        EXPECT_EQ(estacao->Servicos.verifica_habilitado_ue(), ue);
    }

    db::Query q(session, frame::kDataBase);
    q.sql().set_text("SELECT 1 FROM DUAL WHERE :Numero_Caixa = :LOTE");
    EXPECT_TRUE(ExisteParametro(q, "NUMERO_CAIXA"));
    EXPECT_TRUE(ExisteParametro(q, "lote"));
    // Names match in any case but as a whole: NUMERO merely begins Numero_Caixa.
    EXPECT_FALSE(ExisteParametro(q, "NUMERO"));
}

}  // namespace
}  // namespace korva::shipping
