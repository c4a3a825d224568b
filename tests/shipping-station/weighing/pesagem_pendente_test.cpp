// A weighing left pending (labels listed in "Etiquetas Lidas", a tendal pallet waiting for the
// scale) ends where the dock ends it: "Cancela", a switch of mode, the question every other read
// asks first. The read that follows ships as any read does, at its stock weight with its tare,
// committed; a refused confirmation keeps the weighing whole for the corrected one. Everything
// through the operator's reader, scale, keys and clicks at the demo's dock.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/test_driver.h"
#include "shipping/station/dialogs/leitura_etiqueta_dialogo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping-station/operador.h"
#include "tests/shipping-station/varredura_fixture.h"
#include "tests/shipping-station/weighing/pesagem_pendente_fixture.h"

namespace korva::shipping {
namespace {

using testing::ConfiguracaoEmpresa;
using testing::etiqueta_caixa;
using testing::kAguardando;
using testing::PesagemPendenteTest;
using testing::Rastreabilidade;
using testing::TendalTest;

// Version 1, scale mode with traceability labels, by reader: one label of a four-piece weighing
// read, "Cancela" in "Etiquetas Lidas", then reader mode and a stock box.
class CancelaTest : public PesagemPendenteTest, public ::testing::WithParamInterface<char> {};

TEST_P(CancelaTest, AfterCancelaReaderModeShipsAStockBoxAtItsStockWeight) {
    prepara(Rastreabilidade(GetParam()));
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        pesagem_multipla(e, 4);
        op.le(etiqueta_caixa("66000111", "010000"));
        ASSERT_EQ(op.tela().class_name(), "TF_ExpedicaoNovoDetalheLeituraEtiqueta");
        ASSERT_EQ(listadas(), 1);
        op.clica("B_Cancela");
        EXPECT_EQ(listadas(), 0) << "the labels read are dropped";
        EXPECT_FALSE(etiquetas().visible());
        EXPECT_EQ(op.em_foco(), "Edit_Carcaca") << "the next label goes to the carcass edit";

        no_leitor_expede_e_encerra(e);
    });
}

INSTANTIATE_TEST_SUITE_P(Leitores, CancelaTest, ::testing::Values('S', 'L'),
                         [](const ::testing::TestParamInfo<char>& i) {
                             return std::string("v1_balanca_") + i.param;
                         });

// The wedge reader types into whatever has the focus: its Enter moved the focus on from the
// carcass edit, and after "Cancela" the next scan's keys still reach the carcass edit and start
// the weighing again.
TEST_F(PesagemPendenteTest, AfterCancelaAWedgeScanStartsTheWeighingAgain) {
    prepara(Rastreabilidade('L'));
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        pesagem_multipla(e, 2);
        op.le(etiqueta_caixa("66000111", "010000"));
        ASSERT_EQ(listadas(), 1);
        op.clica("B_Cancela");
        ASSERT_EQ(op.tela().name(), e.name());

        op.digita(etiqueta_caixa("66000112", "010000"));
        op.enter();
        op.ociosa();
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        ASSERT_EQ(op.tela().class_name(), "TF_ExpedicaoNovoDetalheLeituraEtiqueta");
        EXPECT_EQ(listadas(), 1);
    });
}

// Version 1, scale mode with traceability labels, keyboard reader: both labels of a two-piece
// weighing read, the weighing refused for its tare, then reader mode and a stock box.
TEST_F(PesagemPendenteTest, ARefusedWeighingIsDroppedBySwitchingToReaderMode) {
    prepara(Rastreabilidade('L'));
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        std::string tara;
        ASSERT_NO_FATAL_FAILURE(duas_recusadas_pela_tara(e, tara));
        no_leitor_expede_e_encerra(e);
        EXPECT_EQ(listadas(), 0) << "the switch dropped the labels that waited";
    });
}

// Version 1, scale mode with traceability labels, by reader: both labels of a two-piece weighing
// read, the weighing refused for its tare, the tare typed again and "Confirma": the labels ship in
// equal shares, and the label left in the carcass edit is not read again on the way.
class CorrigidaTest : public PesagemPendenteTest, public ::testing::WithParamInterface<char> {};

TEST_P(CorrigidaTest, ARefusedWeighingShipsItsLabelsOnTheCorrectedConfirma) {
    prepara(Rastreabilidade(GetParam()));
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        std::string tara;
        ASSERT_NO_FATAL_FAILURE(duas_recusadas_pela_tara(e, tara));
        EXPECT_EQ(listadas(), 2) << "the refusal keeps the weighing";

        op.digita_em("NumEdit2", tara);
        op.tab();
        op.clica("B_Confirma");
        ASSERT_TRUE(op.ociosa());
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(sql("SELECT count(*) || ' ' || count(DISTINCT peso) FROM "
                      "korva_ven.item_pedido_lote WHERE numero_caixa LIKE '6600011%'"),
                  "2 1");
        EXPECT_EQ(listadas(), 0);
        EXPECT_FALSE(e.ModoRetido());
    });
}

INSTANTIATE_TEST_SUITE_P(Leitores, CorrigidaTest, ::testing::Values('S', 'L'),
                         [](const ::testing::TestParamInfo<char>& i) {
                             return std::string("v1_balanca_") + i.param;
                         });

// While one label of a two-piece weighing waits (version 1, scale mode with traceability labels,
// serial reader), every other way a read reaches the station asks first: Yes drops the label and
// ships the read at its stock weight, No ships nothing and keeps the list.
struct Entrada {
    const char* nome;
    std::function<void(testing::Operador&)> le;
    const char* caixas;     // the boxes the read ships (LIKE)
    const char* registros;  // their records after Yes
};

struct CasoPergunta {
    Entrada entrada;
    bool sim;
};

void PrintTo(const CasoPergunta& c, std::ostream* os) {
    *os << c.entrada.nome << (c.sim ? " Sim" : " Nao");
}

// The manual form: a box number typed and Enter fill it in, Enter on the date ships it; a hook's
// label typed ships its hook.
void NoManual(testing::Operador& op, const std::string& numero, bool caixa) {
    op.no_modal("TF_ExpedicaoNovoManual", [&op, numero, caixa](ui::Form&) {
        op.digita_em("edNumeroCaixa", numero);
        if (caixa) {
            op.enter();
            op.enter();
        } else {
            // Insert is the form's OK.
            op.tab();
            op.tecla(ui::keys::insert);
        }
        op.esc();
    });
    op.clica("B_Manual");
    op.ociosa();
}

const std::vector<Entrada>& Entradas() {
    static const std::vector<Entrada> entradas = {
        {"leitor", [](testing::Operador& op) { op.le(etiqueta_caixa("66000101", "012500")); },
         "66000101", "66000101 680122 12.500"},
        {"manual", [](testing::Operador& op) { NoManual(op, "66000101", true); }, "66000101",
         "66000101 680122 12.500"},
        {"gancheira", [](testing::Operador& op) { NoManual(op, "G6501", false); }, "6500000%",
         "65000001 680122 10.250,65000002 680122 10.500,65000003 680122 10.750,65000004 680122 "
         "11.000"},
        // Asked before the file is chosen; here the operator then cancels the file dialog.
        {"armazem", [](testing::Operador& op) { op.clica("SpnArquivoArmazem"); }, "7800%", ""},
    };
    return entradas;
}

std::vector<CasoPergunta> CasosPergunta() {
    std::vector<CasoPergunta> casos;
    for (const Entrada& e : Entradas())
        for (bool sim : {true, false})
            casos.push_back({e, sim});
    return casos;
}

class PerguntaTest : public PesagemPendenteTest,
                     public ::testing::WithParamInterface<CasoPergunta> {};

TEST_P(PerguntaTest, AnotherReadWhileALabelWaitsAsksFirst) {
    const CasoPergunta& caso = GetParam();
    prepara(Rastreabilidade('S'));
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        pesagem_multipla(e, 2);
        op.le(etiqueta_caixa("66000111", "010000"));
        ASSERT_EQ(listadas(), 1);
        op.responde_dialogo(caso.sim ? ui::ModalResult::Yes : ui::ModalResult::No, kAguardando);
        if (caso.sim && std::string(caso.entrada.nome) == "armazem")
            drv.expect_file(std::nullopt, "Importação de Arquivo Armazem");
        caso.entrada.le(op);
        EXPECT_TRUE(drv.verify()) << "the question was not asked";
        if (caso.sim) {
            EXPECT_EQ(registros_caixas(caso.entrada.caixas), caso.entrada.registros);
            EXPECT_EQ(listadas(), 0);
            EXPECT_FALSE(e.BancoEstacao().in_transaction());
            EXPECT_FALSE(e.ModoRetido());
        } else {
            EXPECT_EQ(registros_caixas(caso.entrada.caixas), "");
            EXPECT_EQ(listadas(), 1) << "the label keeps waiting";
        }
        EXPECT_EQ(registros_caixas("6600011%"), "");
    });
}

INSTANTIATE_TEST_SUITE_P(Entradas, PerguntaTest, ::testing::ValuesIn(CasosPergunta()),
                         [](const ::testing::TestParamInfo<CasoPergunta>& i) {
                             return std::string("v1_balanca_") + i.param.entrada.nome +
                                    (i.param.sim ? "_Sim" : "_Nao");
                         });

// Version 1, scale mode with traceability labels, keyboard reader: a four-piece list closes at
// its fourth label and shows again full; a fifth label is refused and not listed, and the
// weighing ships the four.
TEST_F(PesagemPendenteTest, AFifthLabelAfterAFourPieceListIsRefused) {
    prepara(Rastreabilidade('L'));
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        ASSERT_NO_FATAL_FAILURE(quatro_listadas(e));
        op.le(etiqueta_caixa("66000115", "010000"));
        ASSERT_EQ(op.mensagens.size(), 1u);
        EXPECT_EQ(op.ultima_mensagem().texto, "Todas as peças desta pesagem já foram lidas!");
        EXPECT_EQ(listadas(), 4) << "the fifth is not listed";
        op.mensagens.clear();
        if (etiquetas().visible()) op.clica("B_OK");
        ASSERT_TRUE(op.pesa(41.0));
        // The four pieces in equal shares of the weighing.
        EXPECT_EQ(sql("SELECT count(*) || ' ' || count(DISTINCT peso) FROM "
                      "korva_ven.item_pedido_lote WHERE numero_caixa LIKE '6600011%'"),
                  "4 1");
        EXPECT_EQ(registros_caixas("66000115"), "");
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
    });
}

// Version 2, reader mode: a tendal pallet's weighing refused for its tare ships by shares once
// the tare is typed and "Confirma" pressed.
TEST_F(TendalTest, V2APalletRefusedForItsTareShipsBySharesOnTheCorrectedConfirma) {
    na_tendal(2, 7502, kSemEmbalagem, [&](TF_ExpedicaoNovoDetalhe& e) {
        op.le("P6520");
        ASSERT_EQ(no_pallet(e), 3);
        recusada_pela_tara(340.0);
        EXPECT_EQ(sql("SELECT count(*) || ' ' || (sum(peso) > 300) FROM korva_ven.item_pedido_lote "
                      "WHERE sequencial_item_pedido = 750211"),
                  "3 true");
        EXPECT_EQ(estoque_caixas("6500003%"), "65000031 1,65000032 1,65000033 1");
        EXPECT_EQ(no_pallet(e), 0);
    });
}

// Version 2, reader mode: two labels of a two-piece weighing listed, the weighing refused for
// its tare, the tare typed and "Confirma": both ship, in equal shares.
TEST_F(TendalTest, V2SeveralLabelsRefusedForTheTareShipByShares) {
    na_tendal(2, 7602, kSemEmbalagem, [&](TF_ExpedicaoNovoDetalhe&) {
        op.digita_em("NumEdit4", "2");
        op.tab();
        op.le(etiqueta_caixa("62000101", "012200"));
        op.le(etiqueta_caixa("62000102", "012450"));
        ASSERT_EQ(F_ExpedicaoNovoDetalheLeituraEtiqueta->Q_Etq.record_count(), 2);
        recusada_pela_tara(25.6);
        EXPECT_EQ(sql("SELECT count(*) || ' ' || count(DISTINCT peso) FROM "
                      "korva_ven.item_pedido_lote WHERE numero_caixa LIKE '620001%'"),
                  "2 1");
    });
}

// Version 2, reader mode: a stock box read while a tendal pallet waits, or while a label of a
// confirmed "CCO" cut waits in its list, asks first: Yes drops them and ships the box at its
// stock weight, No ships nothing and keeps them for their weighing.
struct CasoTendal {
    const char* nome;
    double romaneio;
    double item;  // the stock box's item on that load
    bool pallet;
    bool sim;
};

void PrintTo(const CasoTendal& c, std::ostream* os) {
    *os << c.nome;
}

class TendalPerguntaTest : public TendalTest, public ::testing::WithParamInterface<CasoTendal> {};

TEST_P(TendalPerguntaTest, AStockBoxReadWhileLabelsWaitAsksFirst) {
    const CasoTendal& caso = GetParam();
    na_tendal(2, caso.romaneio, "", [&](TF_ExpedicaoNovoDetalhe& e) {
        auto aguardando = [&] {
            return caso.pallet ? no_pallet(e)
                               : F_ExpedicaoNovoDetalheLeituraEtiqueta->Q_Etq.record_count();
        };
        if (caso.pallet) {
            op.le("P6520");
        } else {
            op.digita_em("NumEdit4", "2");
            op.tab();
            op.le(etiqueta_caixa("62000101", "012200"));
        }
        ASSERT_GT(aguardando(), 0);
        op.responde_dialogo(caso.sim ? ui::ModalResult::Yes : ui::ModalResult::No, kAguardando);
        op.le(etiqueta_caixa("66000101", "012500"));
        EXPECT_TRUE(drv.verify()) << "the question was not asked";
        const std::string item = std::to_string(static_cast<long long>(caso.item));
        if (caso.sim) {
            EXPECT_EQ(registros_caixas("66000101"), "66000101 " + item + " 12.500");
            EXPECT_EQ(sql("SELECT tara_total::numeric(12,3) FROM korva_pcp.lote_entrada WHERE "
                          "numero_caixa = '66000101'"),
                      "0.800");
            EXPECT_EQ(aguardando(), 0);
            EXPECT_FALSE(e.ModoRetido());
            EXPECT_FALSE(e.BancoEstacao().in_transaction());
            return;
        }
        EXPECT_EQ(registros_caixas("66000101"), "");
        ASSERT_GT(aguardando(), 0) << "dropped without the question";
        if (!caso.pallet) return;
        // The pallet still ships by shares.
        op.clica_celula("DBGrid1", linha_de(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO", 750211), 0);
        ASSERT_TRUE(op.pesa(340.0));
        EXPECT_EQ(estoque_caixas("6500003%"), "65000031 1,65000032 1,65000033 1");
    });
}

INSTANTIATE_TEST_SUITE_P(
    Aguardando, TendalPerguntaTest,
    ::testing::Values(CasoTendal{"v2_leitor_pallet_Sim", 7502, 750212, true, true},
                      CasoTendal{"v2_leitor_pallet_Nao", 7502, 750212, true, false},
                      CasoTendal{"v2_leitor_etiquetas_Sim", 7602, 760212, false, true},
                      CasoTendal{"v2_leitor_etiquetas_Nao", 7602, 760212, false, false}),
    [](const ::testing::TestParamInfo<CasoTendal>& i) { return std::string(i.param.nome); });

// Version 1, scale mode with traceability labels, keyboard reader: pallets typed into the
// carcass edit. A plain pallet is refused as outside pallet reading and ships nothing; a tendal
// pallet waits for its weighing with the edit emptied and focused for the next label.
TEST_F(TendalTest, V1APalletTypedIntoTheCarcassEditIsATendalPalletOrRefused) {
    ConfiguracaoEmpresa c;
    c.leitor = 'L';
    c.pesagem_automatica = false;
    c.rastreabilidade = true;
    configura(c);
    db.exec(Dados());
    na_lista(7502, true);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        op.clica("rbEmbarqueBalanca");
        op.clica_celula("DBGrid1", linha_de(e.Q_Itens, "SEQUENCIAL_ITEM_PEDIDO", 750211), 0);
        op.responde_mensagem();
        op.digita_em("Edit_Carcaca", "P6510");
        op.enter();
        ASSERT_TRUE(op.ociosa());
        ASSERT_EQ(op.mensagens.size(), 1u);
        EXPECT_EQ(op.ultima_mensagem().texto,
                  "É necessário habilitar a opção \"Leitura de Pallets\" !");
        EXPECT_EQ(registros_caixas("650000%"), "");

        op.digita_em("Edit_Carcaca", "P6520");
        op.enter();
        ASSERT_TRUE(op.ociosa());
        EXPECT_EQ(no_pallet(e), 3);
        EXPECT_EQ(op.legenda("Edit_Carcaca"), "");
        EXPECT_EQ(op.em_foco(), "Edit_Carcaca");
        EXPECT_EQ(registros_caixas("650000%"), "");
        ASSERT_TRUE(op.pesa(340.0));
        EXPECT_EQ(estoque_caixas("6500003%"), "65000031 1,65000032 1,65000033 1");
    });
}

}  // namespace
}  // namespace korva::shipping
