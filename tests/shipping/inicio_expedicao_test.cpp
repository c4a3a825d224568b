// The gates of "&Detalhes" in their order, each refusal with its message and nothing written
// or opened after it; the start written to the load log once, and the station shown.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/check_box.h"
#include "tests/shipping/inicio_fixture.h"

namespace korva::shipping {
namespace {

using teste::kCarga;

// Runs the gates behind "&Detalhes" from a table: a case holds the SQL that sets up a gate, the
// answers to the password and plate dialogs, and the outcome. PortoesTest applies the SQL, opens
// the list, goes to the load, prepares the answers in the order the gates ask for them and calls
// detalhes(). An empty mensagem means the station must open; otherwise the refusal is the last
// dialog prepared. The weighing link and the log are compared separately, because a refusal after
// the plate keeps the link but writes no log.
struct Caso {
    const char* nome;
    std::string sql;     // on top of the fixture's load
    bool senha = false;  // the dispatch password is asked and typed right
    // Set without senha: the dialog is asked for and cancelled, although the right password goes
    // with it.
    bool senha_cancela = false;
    std::string placa;               // typed in the plate dialog; "-" cancels it; empty: not asked
    std::string mensagem;            // the refusal; empty when the station opens
    bool pesagem_vinculada = false;  // the weighing found stays linked to the load
    std::string log = "";            // a log row the load had before; kept as it was
};

// GoogleTest finds this by its argument's namespace and shows the case's name on failure instead
// of the struct's raw bytes.
void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

// Has to stay above kCasos, which uses it while being initialised: within one file such objects
// are initialised in the order they are defined.
const std::string kEstoque = "UPDATE korva.config_korva SET estoque_on_line = 1;";
// Takes the four movement types in the order shipment, reversal, adjustment out, adjustment in:
// "20, NULL, 20, 21" lacks just the reversal. It also turns online stock on, without which this
// gate is skipped.
std::string parametros_pcp(const char* valores) {
    return kEstoque +
           "INSERT INTO korva_pcp.parametros (codigo_empresa, expedicao, estorno_expedicao, "
           "tp_mov_expedicao_ajuste_saida, tp_mov_expedicao_ajuste_entda) VALUES (1, " +
           valores + ");";
}
// The plate asked for, the load's order of a category that requires the weighing check, a
// company tolerance of 50 kg each way and the truck's open entry weighing.
const std::string kPlaca =
    "UPDATE korva_ven.parametros SET solicita_placa_expedicao = 1, peso_maximo_balancao = 50, "
    "peso_minimo_balancao = 50;"
    "INSERT INTO korva_ven.categoria_pedido (sequencial_categoria_pedido, descricao, "
    "obriga_conferencia_pesagem) VALUES (1, 'Venda conferida', 1);"
    "UPDATE korva_ven.pedido SET sequencial_categoria_pedido = 1;"
    "INSERT INTO korva_pec.pesagem (id_pesagem, codigo_empresa, tara, cancelado, data_criacao, "
    "placa) VALUES (10, 1, 5000, 0, localtimestamp - interval '1 hour', 'ABC 1D23');";
// Weighing items, oldest first: entry and exit weights, and a justification.
std::string itens(std::vector<std::string> linhas) {
    // Already contains kPlaca, so a case built on this must not add it again.
    std::string sql = kPlaca;
    // Ids grow with the position, which makes the last entry of the vector the newest item.
    int id = 1;
    // An entry is the SQL text of three columns: "5000, 5010, NULL" is an entry of 5000, an exit
    // of 5010 and no justification. The items all belong to weighing 10 from kPlaca.
    for (const auto& l : linhas)
        sql +=
            "INSERT INTO korva_pec.pesagem_item (id_pesagem_item, id_pesagem, peso_entrada, "
            "peso_saida, justificativa) VALUES (" +
            std::to_string(id++) + ", 10, " + l + ");";
    return sql;
}

// The first gate: it comes up even in the case that also deletes the scale's parameters.
const char* const kNaoLiberado =
    "Este Romaneio não está liberado para começar a Expedir! Efeturar a liberação para Expedição "
    "na tela de Cadastro Romaneio ou no cadastro de Pedido botão \"Gerar Romaneio\"!";
// Names the station, so the text depends on the fixture running as DOCA01. A scale file in the
// configuration makes up for the missing parameters.
const char* const kSemBalanca =
    "A balança não está parametrizada para a estação \"DOCA01\".\rAcesse o programa \"Parâmetros "
    "de Produção\" e cadastre a balança dessa estação para continuar.";
// Raised when the company has no row at all, with online stock on or with stock version 2; either
// one is enough to open this gate.
const char* const kSemParametros =
    "Para expedir/estornar o Romaneio selecionado, é necessário cadastrar os parâmetros de "
    "produção para empresa selecionada!";
const char* const kSemSaida =
    "Para expedir/estornar o Romaneio selecionado, é necessário cadastrar o parâmetro \"Saída\" "
    "no cadastro de parâmetros produção, aba \"Estoque\" grupo \"Expedição\".";
const char* const kSemEstorno =
    "Para expedir/estornar o Romaneio selecionado, é necessário cadastrar o parâmetro "
    "\"Entrada/Estorno\" no cadastro de parâmetros produção, aba \"Estoque\" grupo \"Expedição\".";
// Asked only with confirma_peso_expedicao_tendal = 1; otherwise null adjustment types pass.
const char* const kSemAjuste =
    "Não Existe espécie de Movimentação Cadastrada nos Parâmetros da Produção aba Estoque/Tipos "
    "de Movimento/Expedição para o controle de Quebra de Peso!";
const char* const kSemSenha =
    "Para expedir/estornar o Romaneio selecionado, é necessário digitar a senha!";
// Shared by a cancelled plate and a plate with no open weighing; in both the load stays without a
// link.
const char* const kSemPesagem =
    "Para expedir/estornar o Romaneio selecionado, é necessário pesar o Caminhão!";
// Only the newest item decides: an entry of 0 is refused there but passes in an older one. The
// weighing is already linked when this comes up.
const char* const kSemEntrada = "Atenção! Para expedir é necessário pesar a Entrada do Caminhão!";
// The difference is exit minus entry, allowed from -50 to 50: 5010 gives 10 and passes, 5100 gives
// 100 and 4900 gives -100, and both are refused. Any item can cause it, not just the newest. A
// written justification lets it pass but blanks do not, and a fleet type's own limits, 200 in one
// case, replace the company's.
const char* const kDivergente =
    "Atenção! O Caminhão encontra-se com diferença de peso fora do limite de tolerância e "
    "necessita ser liberado para prosseguimento da expedição!";

// Name, data, password (typed, cancelled), plate, refusal, weighing linked, earlier log row.
const std::vector<Caso> kCasos = {
    {"NotReleasedComesFirstEvenWithoutAScale",
     "UPDATE korva_ven.romaneio SET expedido = 0; DELETE FROM korva_pcp.parametro_balanca;", false,
     false, "", kNaoLiberado, false, ""},
    {"NoScaleParameters", "DELETE FROM korva_pcp.parametro_balanca;", false, false, "", kSemBalanca,
     false, ""},
    {"AScaleFileStandsForTheParameters",
     "DELETE FROM korva_pcp.parametro_balanca; UPDATE korva.config_korva SET "
     "arquivo_balanca_expedicao = 'balanca.txt';",
     false, false, "", "", false, ""},
    {"StockGateSkippedWithoutOnlineStock", "", false, false, "", "", false, ""},
    {"OnlineStockWithoutParameters", kEstoque, false, false, "", kSemParametros, false, ""},
    {"StockVersionTwoWithoutParameters",
     "UPDATE korva.config_korva SET versao_controle_estoque = 2;", false, false, "", kSemParametros,
     false, ""},
    {"NoShipmentType", parametros_pcp("NULL, 21, 20, 21"), false, false, "", kSemSaida, false, ""},
    {"NoReversalType", parametros_pcp("20, NULL, 20, 21"), false, false, "", kSemEstorno, false,
     ""},
    {"NoAdjustmentsWithWeightConfirmation",
     parametros_pcp("20, 21, NULL, NULL") +
         "UPDATE korva_ven.parametros SET confirma_peso_expedicao_tendal = 1;",
     false, false, "", kSemAjuste, false, ""},
    {"NoAdjustmentsWithoutWeightConfirmation", parametros_pcp("20, 21, NULL, NULL"), false, false,
     "", "", false, ""},
    {"PasswordCancelled", "UPDATE korva.config_korva SET solicita_senha_expedicao = 1;", false,
     true, "", kSemSenha, false, ""},
    {"PasswordTyped", "UPDATE korva.config_korva SET solicita_senha_expedicao = 1;", true, false,
     "", "", false, ""},
    {"NoCategoryWithWeighingCheckSkipsThePlate",
     "UPDATE korva_ven.parametros SET solicita_placa_expedicao = 1;", false, false, "", "", false,
     ""},
    {"PlateCancelled", kPlaca, false, false, "-", kSemPesagem, false, ""},
    {"PlateWithoutOpenWeighing", kPlaca, false, false, "XYZ 9Z99", kSemPesagem, false, ""},
    {"PlateWithoutItems", kPlaca, false, false, "ABC 1D23", "", true, ""},
    {"NewestItemWithoutEntry", itens({"5000, 5010, NULL", "0, 5000, NULL"}), false, false,
     "ABC 1D23", kSemEntrada, true, ""},
    {"OnlyTheNewestItemDecidesTheEntry", itens({"0, 5000, NULL", "5000, 5010, NULL"}), false, false,
     "ABC 1D23", "", true, ""},
    {"AnOlderItemDivergesUnjustified", itens({"5000, 5100, NULL", "5000, 5010, NULL"}), false,
     false, "ABC 1D23", kDivergente, true, ""},
    {"BelowMinusTheMinimum", itens({"5000, 4900, '   '"}), false, false, "ABC 1D23", kDivergente,
     true, ""},
    {"ADivergenceWithAJustificationPasses", itens({"5000, 5100, 'Pneu trocado'"}), false, false,
     "ABC 1D23", "", true, ""},
    {"TheFleetTypesLimitsComeFirst",
     itens({"5000, 5100, NULL"}) +
         "INSERT INTO korva_fro.tipo_frota (codigo_tipo, descricao, peso_maximo_frota_balancao, "
         "peso_minimo_frota_balancao) VALUES (1, 'Carreta', 200, 200);"
         "INSERT INTO korva_fro.equipamento (codigo_equipamento, numero_placa, codigo_tipo) "
         "VALUES (1, 'ABC 1D23', 1);",
     false, false, "ABC 1D23", "", true, ""},
    {"NoOrdersSkipsTheTaxCheck",
     "UPDATE korva_ven.parametros SET consultar_sefaz_expedicao = 1;"
     "DELETE FROM korva_ven.item_pedido; DELETE FROM korva_ven.pedido;",
     false, false, "", "", false, ""},
    {"ASecondStartKeepsTheFirstLogRow",
     "INSERT INTO korva_ven.romaneio_log (sequencial_romaneio, data_inicio, usuario_inicio) "
     "VALUES (7201, '2026-01-02 03:04', 'OUTRO');",
     false, false, "", "", false, "2026-01-02 03:04 OUTRO"},
};

class PortoesTest : public teste::InicioTest, public ::testing::WithParamInterface<Caso> {};

TEST_P(PortoesTest, EachGateRefusesWithItsMessageOrTheStationOpens) {
    const Caso& c = GetParam();
    // Runs before abre(), so the list and its parameters are read with the case's data.
    if (!c.sql.empty()) db.exec(c.sql);
    abre();
    // The global gets a plain pointer; tela keeps the ownership.
    F_ExpedicaoNovo = tela.get();
    // Without this the case that deletes the orders would not find its row; the other cases are
    // not affected by the wider list.
    drv.click(*tela->cbConcluido);  // a load without orders counts as concluded
    vai_para(kCarga);

    // Password before plate, as the gates ask. A dialog the case does not name is not prepared, so
    // a gate that asks when it should not is noticed.
    if (c.senha || c.senha_cancela) senha_expedicao(true, c.senha_cancela);
    // The "-" is only the table's mark for cancelling and is not typed.
    if (c.placa == "-")
        placa("", true);
    else if (!c.placa.empty())
        placa(c.placa);
    bool mostrada = false;
    if (c.mensagem.empty())
        estacao(&mostrada);
    else
        drv.expect_dialog(ui::ModalResult::Ok, c.mensagem);
    detalhes();

    // Checks both ways: the station opens when no refusal is expected and stays closed when one
    // is.
    EXPECT_EQ(mostrada, c.mensagem.empty());
    // Has no WHERE, so it relies on the fixture's load being the only one in the table.
    EXPECT_EQ(valor("SELECT coalesce(id_pesagem::text, '') FROM korva_ven.romaneio"),
              c.pesagem_vinculada ? "10" : "");
    // The earlier row must keep its time and its user although the station opens again.
    if (!c.log.empty()) {
        EXPECT_EQ(log_inicio(), c.log);
    } else if (c.mensagem.empty()) {
        // Counting the rows also shows that the start was logged once and not twice.
        EXPECT_EQ(
            valor("SELECT count(*) FROM korva_ven.romaneio_log WHERE usuario_inicio = "
                  "'SUPERVISOR' AND data_inicio BETWEEN localtimestamp - interval '10 minutes' "
                  "AND localtimestamp + interval '1 minute'"),
            "1");
    } else {
        EXPECT_EQ(log_inicio(), "") << "a refused start writes no log";
    }
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Gates, PortoesTest, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace korva::shipping
