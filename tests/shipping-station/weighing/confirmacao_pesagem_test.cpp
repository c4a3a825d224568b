// The weighing confirmation: its refusals (message, size, refocus, nothing recorded, the
// station back waiting), the disabled button, the route choice and the held transaction.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "frame/terminal.h"
#include "platform/db/database.h"
#include "tests/shipping-station/weighing/pesagem_fixture.h"

namespace korva::shipping {
namespace {

// A closed order of a load with one item of product 100, the production and sales parameters,
// and the station on them with an entry that passes every check (plain route, reader mode).
class ConfirmacaoTest : public testing::PesagemTest {
protected:
    ConfirmacaoTest() {
        db.exec(R"(
            INSERT INTO korva_fin.cliente (codigo_cliente, razao_social) VALUES (100, 'Cliente');
            INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa,
                                            situacao_romaneio) VALUES (7001, 1, 'A');
            INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                          codigo_cliente, codigo_empresa, situacao, expedido,
                                          fechado, ordem_carregamento)
            VALUES (9101, 7001, '47001', 100, 1, 'A', 0, 1, 1);
            INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                               sequencial_produto, quantidade, expedido)
            VALUES (91011, 9101, 1, 2, 0);
            INSERT INTO korva_pcp.parametros (codigo_empresa, producao) VALUES (1, 10);
            INSERT INTO korva_ven.parametros (codigo_empresa) VALUES (1);
            -- The products' layout is neither active nor inactive: a weighed box's label
            -- stops there silently, so a confirmation ships nothing.
            INSERT INTO korva_ven.layout_exp (id_layout_exp, descricao, ativo) VALUES (6490, 'X', 2);
            INSERT INTO korva_mat.material (codigo_material, id_layout_exp) VALUES (6490, 6490);
            UPDATE korva_ven.produto SET codigo_material = 6490;)");
        db.exec(
            "INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, "
            "estacao, tipo_leitor) VALUES (99, 1, '" +
            frame::NomeTerminal() + "', 'L')");
        reabre();
        auto& e = *estacao;
        e.B_Confirma->on_click = [&e](ui::Component& s) { e.Confirmacao.B_ConfirmaClick(&s); };
        e.cbPesaAutomatico->set_checked(false);
        e.AdrockDateTimeEdit1->set_visible(false);
        e.NumEdit1->SetValue(5);
        e.NumEdit2->SetValue(1.5);
        e.nedtFatorPesagem->SetValue(1);
        e.NumEdit3->SetValue(100);
        e.NumEdit4->SetValue(1);
        e.estado.peso_bruto_estabilizado = 20;
        e.estado.valorTara = 1.5;
        e.B_Confirma->set_enabled(true);
        e.LedConfirma->set_on(true);
    }
    // The order, the list's reader type and the parameters as the database has them now.
    void reabre() {
        if (estacao != nullptr) estacao->Q_Pedidos.close();
        abre_carga(7001, 9101);
        lista->Q_ParametroBalanca.reopen(
            {{"ESTACAO", frame::NomeTerminal()}, {"CODIGO_EMPRESA", 1.0}});
        estacao->Q_Parametros.reopen({{"CODIGO_EMPRESA", 1.0}, {"POSSUIBALANCA", 1.0}});
    }
    void confirma() { estacao->Confirmacao.B_ConfirmaClick(estacao->B_Confirma); }
    // The operator's manual entry of a carcass label, which the refocus empties.
    void entrada_manual() {
        auto& e = *estacao;
        e.panel_rastreabilidade->set_visible(true);
        e.CheckBoxManual->set_checked(true);
        e.pnlCheckBoxManual->set_visible(false);
        e.Edit_Carcaca->set_text("R0000000000001");
    }
    std::string registros() { return db.scalar("SELECT count(*) FROM korva_ven.item_pedido_lote"); }
};

struct Recusa {
    const char* nome;
    const char* sql;  // run before the station reopens its order and parameters
    std::function<void(TF_ExpedicaoNovoDetalhe&)> prepara;
    std::string texto;
    int tamanho;
    bool refoco;
    bool multilinha = false;
    int versao = 1;
};

void Nada(TF_ExpedicaoNovoDetalhe&) {}

const Recusa kRecusas[] = {
    {"SemCodigoLeitorL", "",
     [](auto& e) {
         e.CheckBox_LerEtiqueta->set_checked(true);
         e.Edit_Carcaca->set_text("");
     },
     "Informe o Código de Barras!", 28, true},
    {"SemCodigoVersao2", "", Nada, "Informe o Código de Barras!", 28, true, false, 2},
    {"CaixaDesconhecida", "", [](auto& e) { e.estado.CodBarra = "99999999"; },
     "Código de Barras inválido!", 28, true},
    {"SemMovimentoProducao", "UPDATE korva_pcp.parametros SET producao = NULL", Nada,
     "Informe o Tipo de Movimento de Produção no Cadastro de Parâmetros de Produção!! !", 12,
     false},
    {"SefazAntesDeFechado",
     "UPDATE korva_ven.pedido SET situacao_sefaz_expedicao = 'B', situacao_sefaz_remessa = 'B', "
     "fechado = 0",
     Nada, "Cliente com Restrição na Sefaz! Não é possível expedir este pedido!", 14, true},
    {"SefazRemessa", "UPDATE korva_ven.pedido SET situacao_sefaz_remessa = 'B'", Nada,
     "Cliente da Nota de Remessa com Restrição na Sefaz! Não é possível expedir este pedido!", 12,
     true},
    {"PedidoAberto", "UPDATE korva_ven.pedido SET fechado = 0", Nada,
     "Atenção o pedido não esta fechado, varifique o Cadastro do Pedido!", 14, true},
    {"SemDataProducao", "",
     [](auto& e) {
         e.AdrockDateTimeEdit1->set_visible(true);
         e.AdrockDateTimeEdit1->clear_date();
     },
     "Informe a Data de Produção !", 28, true},
    // The product's tare is 0 too.
    {"TaraZero", "", [](auto& e) { e.NumEdit2->SetValue(0); }, "Informe a Tara !", 28, true},
    {"TaraProdutoNegativa", "", [](auto& e) { e.estado.tara_produto = -1; },
     "Valor da tara do produto não pode ser menor que zero! Verifique no cadastro do produto as "
     "embalagens cadastradas, embalagem individual e coletiva.",
     28, true},
    {"SemLote", "", [](auto& e) { e.NumEdit1->SetValue(0); }, "Informe o Lote !", 28, true},
    {"SemProduto", "", [](auto& e) { e.NumEdit3->SetValue(0); }, "Informe o produto !", 28, true},
    {"SemQuantidade", "", [](auto& e) { e.NumEdit4->SetValue(0); }, "Informe a quantidade !", 28,
     true},
    {"SemPeso", "", [](auto& e) { e.estado.peso_bruto_estabilizado = 0; },
     "Informe o Peso da Balança !", 26, true},
    {"FatorNaRastreabilidade", "UPDATE korva_ven.parametros SET utiliza_etiqueta_rast = 1",
     [](auto& e) {
         e.rbEmbarqueBalanca->set_checked(true);
         // Weighing mode took the product's own tare, none: the entry's is typed again.
         e.NumEdit2->SetValue(1.5);
         e.nedtFatorPesagem->SetValue(2);
     },
     "Não é permitido gerar \r\"Etiqueta Rastreabilidade\"\rcom fatores maiores do que 1 !", 25,
     true, true},
    // A blank code passes the version-2 check of an empty one and reaches the route's.
    {"CodigoEmBrancoVersao2", "",
     [](auto& e) {
         e.estado.v_confirma_peso_expedicao = 1;
         e.panel_rastreabilidade->set_visible(false);
         e.estado.CodBarra = " ";
     },
     "É Necessário Informar o Código de Barras!", 21, false, false, 2},
    // A box on a hook weighed with several labels, its weight confirmed.
    {"CaixaDeGancheira",
     "INSERT INTO korva_mat.almoxarifado (codigo_almoxarifado, descricao, codigo_empresa) "
     "VALUES (1, 'Câmara', 1);"
     "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa, "
     "sequencial_produto, codigo_almoxarifado, quantidade, peso_liquido, expedido, cancelado, "
     "id_gancheira) VALUES (4901, '47004901', 1, 1, 1, 1, 10, 0, 0, 4902)",
     [](auto& e) {
         e.estado.v_confirma_peso_expedicao = 1;
         // The reopened order reloaded the product's tare, none: the entry's is typed again.
         e.NumEdit2->SetValue(1.5);
         e.estado.pendente.multiplas_etiquetas = true;
         e.estado.CodBarra = "47004901";
         e.Edit_Carcaca->set_text("47004901");
     },
     "Atenção! Esta etiqueta pertence a uma gancheira, desmonte a mesma ou informe a etiqueta da "
     "gancheira!",
     10, false, false, 2},
};

class RecusaConfirmacaoTest : public ConfirmacaoTest,
                              public ::testing::WithParamInterface<Recusa> {};

TEST_P(RecusaConfirmacaoTest, RefusesLeavingTheButtonOnNothingRecordedAndTheStationWaiting) {
    const Recusa& c = GetParam();
    auto& e = *estacao;
    const std::string arquivo = ::testing::TempDir() + "confirmacao_" + c.nome + ".txt";
    lista->arquivo_balanca = arquivo;
    lista->versao_controle_estoque = c.versao;
    if (*c.sql != 0) {
        db.exec(c.sql);
        reabre();
    }
    e.b_Liga->set_enabled(true);
    e.b_Liga->set_on(true);
    e.B_Confirma->set_enabled(true);
    entrada_manual();
    c.prepara(e);
    const std::string antes = registros();
    e.estado.gravou = true;
    espera_mensagem(c.texto, c.tamanho);
    confirma();
    EXPECT_EQ(mostrada, c.texto);
    EXPECT_EQ(tamanho_mostrado, c.tamanho);
    EXPECT_EQ(multilinha_mostrada, c.multilinha);
    EXPECT_EQ(e.Edit_Carcaca->text().empty(), c.refoco);
    EXPECT_FALSE(e.estado.gravou);
    EXPECT_EQ(registros(), antes);
    EXPECT_TRUE(e.B_Confirma->enabled());
    EXPECT_FALSE(e.b_Liga->on());
    EXPECT_FALSE(e.b_Liga->enabled());
    // The final reset ran.
    EXPECT_TRUE(e.estado.pesagemAtiva);
    EXPECT_TRUE(e.estado.CodBarra.empty());
    EXPECT_FALSE(e.BancoEstacao().in_transaction());
    std::filesystem::remove(arquivo);
}

INSTANTIATE_TEST_SUITE_P(Mensagens, RecusaConfirmacaoTest, ::testing::ValuesIn(kRecusas),
                         [](const auto& i) { return std::string(i.param.nome); });

// A labelled weighing without a code is refused only for one piece, with the traceability
// panel shown and reader type "L"; otherwise it goes on.
TEST_F(ConfirmacaoTest, TheMissingCodeRuleNeedsOnePieceThePanelAndReaderL) {
    auto& e = *estacao;
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
    };
    const Caso casos[] = {
        {"two pieces", [&] { e.NumEdit4->SetValue(2); }},
        {"panel hidden", [&] { e.panel_rastreabilidade->set_visible(false); }},
        {"reader S",
         [&] {
             db.exec("UPDATE korva_pcp.parametro_balanca SET tipo_leitor = 'S'");
             reabre();
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        entrada_manual();
        e.Edit_Carcaca->set_text("");
        e.CheckBox_LerEtiqueta->set_checked(true);
        e.NumEdit4->SetValue(1);
        c.prepara();
        // Each reset reloads the item's product, whose tare is none: the entry's is typed again.
        e.NumEdit2->SetValue(1.5);
        e.estado.peso_bruto_estabilizado = 20;
        e.B_Confirma->set_enabled(true);
        confirma();
        EXPECT_TRUE(drv.verify()) << "no message";
        EXPECT_FALSE(e.B_Confirma->enabled()) << "the weighing went on";
    }
}

TEST_F(ConfirmacaoTest, ADisabledButtonRecordsNothingAndKeepsGravou) {
    auto& e = *estacao;
    e.B_Confirma->set_enabled(false);
    e.estado.gravou = true;
    e.estado.CodBarra = "";
    confirma();
    EXPECT_TRUE(e.estado.gravou);
    EXPECT_FALSE(e.LedConfirma->on());
    EXPECT_TRUE(e.estado.pesagemAtiva);
    EXPECT_EQ(registros(), "0");
}

TEST_F(ConfirmacaoTest, ASuccessDisablesTheButtonAndTheLampAndPutsTheItemsProductBack) {
    auto& e = *estacao;
    e.NumEdit3->SetValue(200);
    confirma();
    EXPECT_FALSE(e.B_Confirma->enabled());
    EXPECT_FALSE(e.LedConfirma->on());
    EXPECT_TRUE(e.estado.pesagemAtiva);
    EXPECT_TRUE(e.estado.etiqueta_lida);
    EXPECT_EQ(e.NumEdit3->text(), "100");
}

// The hook marker is the confirmation's: a "G" code taken by the plain route leaves the
// station's reads unmarked.
TEST_F(ConfirmacaoTest, AHookCodeIsNotLookedUpAndItsMarkerEndsWithTheConfirmation) {
    auto& e = *estacao;
    e.estado.CodBarra = " G0000123";
    confirma();
    EXPECT_FALSE(e.estado.gancheiraEmCurso);
    EXPECT_FALSE(e.B_Confirma->enabled());
    EXPECT_TRUE(e.estado.CodBarra.empty());
}

TEST_F(ConfirmacaoTest, ATareFactorOfTwoPassesThePlainRoute) {
    auto& e = *estacao;
    e.nedtFatorPesagem->SetValue(2);
    confirma();
    EXPECT_FALSE(e.B_Confirma->enabled());
    EXPECT_DOUBLE_EQ(e.estado.valorTara, 3);
}

// A transaction left open on the station ends with the confirmation: kept only when it
// shipped a box.
TEST_F(ConfirmacaoTest, AnOpenTransactionEndsAfterARefusalAnErrorAndASuccess) {
    auto& e = *estacao;
    db::Database& banco = e.BancoEstacao();
    auto escreve = [&](const char* caixa) {
        banco.start_transaction();
        banco.connection().exec_native(
            std::string("INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
                        "codigo_empresa, sequencial_produto, quantidade, peso_liquido, expedido, "
                        "cancelado) VALUES (") +
            caixa + ", '" + caixa + "', 1, 1, 1, 10, 0, 0)");
    };
    auto existe = [&](const char* caixa) {
        return db.scalar(std::string("SELECT count(*) FROM korva_pcp.lote_entrada WHERE "
                                     "id_lote_entrada = ") +
                         caixa) == "1";
    };
    // A refusal.
    escreve("801");
    e.estado.peso_bruto_estabilizado = 0;
    espera_mensagem("Informe o Peso da Balança !", 26);
    confirma();
    EXPECT_FALSE(banco.in_transaction());
    EXPECT_FALSE(existe("801"));
    // An error: the reset runs and the error goes on.
    escreve("802");
    e.estado.peso_bruto_estabilizado = 20;
    db.exec("UPDATE korva_ven.parametros SET desab_estabilizacao_pesagem = 1");
    e.Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
    e.Label22->set_caption("x");
    e.Label24->set_caption("y");
    e.estado.CodBarra = "G1";
    // Each reset reloads the item's product, whose tare is none: the entry's is typed again.
    e.NumEdit2->SetValue(1.5);
    EXPECT_ANY_THROW(confirma());
    EXPECT_FALSE(banco.in_transaction());
    EXPECT_FALSE(existe("802"));
    EXPECT_TRUE(e.estado.pesagemAtiva);
    EXPECT_TRUE(e.estado.CodBarra.empty());
    // A success that shipped no box (the read box's route ships nothing yet): the weights
    // shown are taken and then zeroed.
    e.Label22->set_caption("20,00");
    e.Label24->set_caption("18,50");
    escreve("803");
    e.NumEdit2->SetValue(1.5);
    confirma();
    EXPECT_FALSE(banco.in_transaction());
    EXPECT_FALSE(existe("803"));
    EXPECT_FALSE(e.B_Confirma->enabled());
    EXPECT_DOUBLE_EQ(e.estado.peso_bruto_estabilizado, 0);
}

struct CasoRota {
    EntradaRotaPesagem entrada;
    bool exige;
    RotaPesagem rota;
};

TEST(EscolheRotaPesagem, TakesTheRouteItsInputsName) {
    auto com = [](std::function<void(EntradaRotaPesagem&)> f) {
        EntradaRotaPesagem r;
        r.embarque_balanca = true;
        r.utiliza_etiqueta_rast = true;
        r.painel_rastreabilidade = true;
        f(r);
        return r;
    };
    const CasoRota casos[] = {
        {com([](auto&) {}), false, RotaPesagem::NovasCaixasRastreabilidade},
        {com([](auto& r) { r.tem_numero_caixa = true; }), false, RotaPesagem::CaixaRastreabilidade},
        {com([](auto& r) { r.caixa_lida_com_peso = r.tem_numero_caixa = true; }), false,
         RotaPesagem::EtiquetaComPeso},
        {com([](auto& r) { r.utiliza_etiqueta_rast = false; }), false, RotaPesagem::NovaCaixa},
        {com([](auto& r) { r.painel_rastreabilidade = false; }), false, RotaPesagem::NovaCaixa},
        {com([](auto& r) { r.painel_rastreabilidade = false; }), true,
         RotaPesagem::NovasCaixasRastreabilidade},
        {com([](auto& r) { r.embarque_balanca = false; }), false, RotaPesagem::CaixaLida},
        {com([](auto& r) { r.estorno = true; }), false, RotaPesagem::CaixaLida},
        // Version 2 confirming the shipping weight: traceability in reader and reversal mode.
        {com([](auto& r) {
             r.embarque_balanca = false;
             r.versao_estoque = 2;
             r.confirma_peso_expedicao = true;
         }),
         false, RotaPesagem::NovasCaixasRastreabilidade},
        {com([](auto& r) {
             r.estorno = true;
             r.versao_estoque = 2;
             r.confirma_peso_expedicao = true;
         }),
         false, RotaPesagem::NovasCaixasRastreabilidade},
    };
    int i = 0;
    for (CasoRota c : casos) {
        int perguntas = 0;
        c.entrada.exige_todas_etiquetas = [&] {
            ++perguntas;
            return c.exige;
        };
        EXPECT_EQ(EscolheRotaPesagem(c.entrada), c.rota) << "case " << i;
        // Asked only with the panel hidden.
        if (c.entrada.painel_rastreabilidade) {
            EXPECT_EQ(perguntas, 0) << "case " << i;
        }
        ++i;
    }
}

}  // namespace
}  // namespace korva::shipping
