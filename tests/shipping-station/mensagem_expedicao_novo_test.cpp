// The station's message box: every box through the test driver, the status bars from the
// label last registered, and the error signal (sound and the serial reader's beeps).
#include "shipping/station/mensagem_expedicao_novo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "frame/lookups.h"
#include "platform/db/field.h"
#include "platform/ui/headless.h"
#include "shipping/loads/u_expedicao_novo.h"
#include "shipping/station/dialogs/mensagem_detalhe_etiqueta.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_formulario.h"
#include "shipping/station/mensagem_som.h"
#include "tests/platform-io/pty_pair.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/support/temp_dir.h"

namespace korva::shipping {
namespace {

using namespace std::chrono_literals;

// The message functions block until their box is closed. A test therefore queues its answer with
// caixa first and then calls the function; the script runs inside that call, against the live
// form.
class MensagemTest : public testing::EstacaoTest {
protected:
    // The station made, its box lookup on company 1; drive C is a folder of the test's own.
    MensagemTest() {
        // Mapped before the station is made. The folder starts out empty, so the error signal
        // finds no sound file until a test writes one.
        CaminhosModulo().set_drive('C', pasta.path().string());
        cria().Q_LoteEntrada.param_by_name("CODIGO_EMPRESA").set_value(1.0);
    }
    // Runs the box and lets `script` read and answer it.
    void caixa(const std::function<void(TF_MensagemExpedicaoNovo&)>& script) {
        // The script is copied into the handler because it runs after this function has returned.
        // Whatever the script itself captures by reference must still live when the message
        // function is called. The cast relies on the driver matching the form by the class name
        // given here.
        drv.expect_modal("TF_MensagemExpedicaoNovo", [script](ui::Form& f) {
            script(static_cast<TF_MensagemExpedicaoNovo&>(f));
        });
    }
    // The bars of a plain message, after the label was registered.
    std::vector<std::string> barras(const std::string& etiqueta) {
        // The bars are built from what was registered last, so the label is registered before the
        // box is shown. The texts are copied inside the script, as the form is released when the
        // message returns.
        SetaDadosMensagem(etiqueta, ",0.000", 0, 0, 0, 0);
        std::vector<std::string> lidas;
        caixa([&](TF_MensagemExpedicaoNovo& f) {
            for (auto& p : f.BarProduto->panels)
                lidas.push_back(p.text);
            drv.press(f, ui::keys::enter);
        });
        MensagemAviso("x", 12, false, false);
        return lidas;
    }
    // Inserts the company's sales parameters and reopens the station's query, which was opened
    // without this row.
    void parametro_venda(int exibe_encerra) {
        db.exec(
            "INSERT INTO korva_ven.parametros (codigo_empresa, exibe_opcao_nao_aceita_encerra) "
            "VALUES (1, " +
            std::to_string(exibe_encerra) + ")");
        estacao->Q_Parametro_Venda.reopen({{"CODIGO_EMPRESA", 1.0}});
    }
    // Today by the database server's clock and not the test machine's, so the two may differ
    // without failing the bars.
    std::string hoje() { return frame::DataHoraServidor(session).format("dd/mm/yyyy"); }

    test::TempDir pasta;
};

// The visible panel's buttons, in order.
std::vector<ui::Button*> botoes(ui::Panel& p) {
    std::vector<ui::Button*> r;
    // Hidden buttons are left out, so an index into the result is a position among what the
    // operator sees, not among all the panel's controls. The class name is tested first, which is
    // what makes the cast valid.
    for (ui::Control* c : p.controls())
        if (c->class_name() == "TButton" && c->visible()) r.push_back(static_cast<ui::Button*>(c));
    return r;
}

// Looks at all nine panels and records a failure unless exactly one is visible. It doesn't stop
// the test: with none visible it returns null, which callers have to check, and with several it
// returns the last one.
ui::Panel* painel_visivel(TF_MensagemExpedicaoNovo& f) {
    ui::Panel* achado = nullptr;
    int visiveis = 0;
    for (ui::Panel* p : {f.PanelMsg, f.PanelMsgOpcao, f.PanelMsgEncerrar, f.PanelMsgTroca,
                         f.PanelMsgLiberacao, f.PanelOpcaoPeso, f.PanelMsgDiferenca,
                         f.PanelOpcaoCargaMaxima, f.pnlPanelMsgImportaArquivo})
        if (p->visible()) {
            achado = p;
            ++visiveis;
        }
    EXPECT_EQ(visiveis, 1);
    return achado;
}

// One table drives all the option boxes: each row calls a message function, checks the form from
// within, then answers by a button index or by closing, and compares the returned value. A new box
// or answer needs only a new row.
TEST_F(MensagemTest, EveryOptionBoxShowsItsPanelPromptAndFocusAndAnswersByItsButtons) {
    // With the parameter at 1 the weight box has its three buttons; with 0 the rows that expect
    // three captions would fail.
    parametro_venda(1);
    struct Caso {
        const char* nome;
        std::function<int()> chama;
        int id;
        int altura;
        const char* painel;
        const char* prompt;
        std::vector<const char*> botoes;
        int botao;  // -1: closed otherwise
        int resultado;
    };
    // Brings the yes/no functions to the same integer result as the others: false is 0 and true is
    // 1.
    auto b = [](bool v) { return v ? 1 : 0; };
    const std::vector<const char*> opcao = {"Não aceita o produto e Continua ?",
                                            "Não aceita o produto e Encerra ?",
                                            "Aceita o produto e Encerra ?"};
    // Differs from the limit box only in its third option, which continues instead of closing. The
    // answers differ too: the third button returns 3 here and 2 there.
    const std::vector<const char*> peso = {"Não aceita o produto e Continua ?",
                                           "Não aceita o produto e Encerra ?",
                                           "Aceita o produto e Continua ?"};
    const char* limite = "O peso desse produto ultrapassou o limite máximo! ";
    const char* quantia = "A quantidade desse produto ultrapassou o limite máximo! ";
    const char* minimo = "O peso desse produto atingiu o limite mínimo ! ";
    const char* troca = "Este produto não pertence a este Pedido !";
    const char* atingida = "A quantidade total desse produto já foi atingida !";
    const char* fora = "Peso menor que o mínimo ou maior que o máximo permitido! ";
    const char* diferente = "O produto lido na etiqueta é diferente do informado";
    const char* capacidade = "Peso da carga atingiu a Capacidade do veículo";
    const char* importado = "O Arquivo importado possue erros !";
    const std::vector<const char*> encerrar = {"Deseja Continuar ?", "Deseja Encerrar ?"};
    const std::vector<const char*> trocar = {"Deseja Cancelar ?",
                                             "Deseja substituir este produto por outro ?"};
    const std::vector<const char*> liberar = {"Deseja Cancelar ?",
                                              "Deseja liberar expedição deste produto ?"};
    const std::vector<const char*> carga = {"Voltar", "Liberar carga"};
    const std::vector<const char*> importa = {"Exibir relatório de erros ?", "Cancelar operação ?"};
    // Closing returns 0 in each row that tries it. For the limit, close, weight and maximum load
    // boxes this equals the first button, so closing means refusing; in the import box it is a
    // separate answer, since its buttons return 3 and 1. The maximum load and import boxes share
    // ID 8 and are told apart by their panel.
    const std::vector<Caso> casos = {
        {"opcao peso 1", [] { return MensagemOpcao(true); }, 2, 320, "PanelMsgOpcao", limite, opcao,
         0, 0},
        {"opcao peso 2", [] { return MensagemOpcao(true); }, 2, 320, "PanelMsgOpcao", limite, opcao,
         1, 1},
        {"opcao quantia 3", [] { return MensagemOpcao(false); }, 2, 320, "PanelMsgOpcao", quantia,
         opcao, 2, 2},
        {"opcao fechada", [] { return MensagemOpcao(false); }, 2, 320, "PanelMsgOpcao", quantia,
         opcao, -1, 0},
        {"encerrar nao", [&] { return b(MensagemEncerrar()); }, 3, 250, "PanelMsgEncerrar", minimo,
         encerrar, 0, 0},
        {"encerrar sim", [&] { return b(MensagemEncerrar()); }, 3, 250, "PanelMsgEncerrar", minimo,
         encerrar, 1, 1},
        {"encerrar fechada", [&] { return b(MensagemEncerrar()); }, 3, 250, "PanelMsgEncerrar",
         minimo, encerrar, -1, 0},
        {"troca nao", [&] { return b(MensagemTroca()); }, 4, 280, "PanelMsgTroca", troca, trocar, 0,
         0},
        {"troca sim", [&] { return b(MensagemTroca()); }, 4, 280, "PanelMsgTroca", troca, trocar, 1,
         1},
        {"liberacao nao", [&] { return b(MensagemLiberacao()); }, 5, 280, "PanelMsgLiberacao",
         atingida, liberar, 0, 0},
        {"liberacao sim", [&] { return b(MensagemLiberacao()); }, 5, 280, "PanelMsgLiberacao",
         atingida, liberar, 1, 1},
        {"peso 1", [] { return MensagemOpcaoPeso(); }, 6, 320, "PanelOpcaoPeso", fora, peso, 0, 0},
        {"peso 2", [] { return MensagemOpcaoPeso(); }, 6, 320, "PanelOpcaoPeso", fora, peso, 1, 1},
        {"peso 3", [] { return MensagemOpcaoPeso(); }, 6, 320, "PanelOpcaoPeso", fora, peso, 2, 3},
        {"peso fechada", [] { return MensagemOpcaoPeso(); }, 6, 320, "PanelOpcaoPeso", fora, peso,
         -1, 0},
        {"diferenca",
         [&] { return b(MensagemDiferenca()); },
         7,
         240,
         "PanelMsgDiferenca",
         diferente,
         {"Retorna"},
         0,
         0},
        {"carga voltar", [] { return MensagemCargaMaxima(); }, 8, 320, "PanelOpcaoCargaMaxima",
         capacidade, carga, 0, 0},
        {"carga liberar", [] { return MensagemCargaMaxima(); }, 8, 320, "PanelOpcaoCargaMaxima",
         capacidade, carga, 1, 3},
        {"carga fechada", [] { return MensagemCargaMaxima(); }, 8, 320, "PanelOpcaoCargaMaxima",
         capacidade, carga, -1, 0},
        {"importa relatorio", [] { return MensagemImportaArquivo(); }, 8, 320,
         "pnlPanelMsgImportaArquivo", importado, importa, 0, 3},
        {"importa cancela", [] { return MensagemImportaArquivo(); }, 8, 320,
         "pnlPanelMsgImportaArquivo", importado, importa, 1, 1},
        {"importa fechada", [] { return MensagemImportaArquivo(); }, 8, 320,
         "pnlPanelMsgImportaArquivo", importado, importa, -1, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Queued here but run by c.chama() below, so the expectations inside are evaluated while
        // the box is open.
        caixa([&](TF_MensagemExpedicaoNovo& f) {
            EXPECT_EQ(f.caption(), "Mensagem");
            EXPECT_EQ(f.border_style(), ui::BorderStyle::Dialog);
            EXPECT_EQ(f.form_style(), ui::FormStyle::StayOnTop);
            EXPECT_EQ(f.position(), ui::FormPosition::ScreenCenter);
            EXPECT_TRUE(f.key_preview());
            EXPECT_EQ(f.owner(), &app);
            EXPECT_EQ(static_cast<int>(f.ID), c.id);
            EXPECT_EQ(f.height(), c.altura);
            ui::Panel* p = painel_visivel(f);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->name(), c.painel);
            // The casts depend on the order in which the panel's controls were added: the prompt
            // first, then the options heading. Inserting a control before them breaks these checks
            // even if the screen looks right.
            EXPECT_EQ(static_cast<ui::Label*>(p->controls().at(0))->caption(), c.prompt);
            EXPECT_EQ(static_cast<ui::Label*>(p->controls().at(1))->caption(), "Opções :");
            auto bs = botoes(*p);
            // Must be fatal: the loop and the click below index the buttons by the table's
            // positions. ASSERT leaves only this script, not the whole test.
            ASSERT_EQ(bs.size(), c.botoes.size());
            for (size_t i = 0; i < bs.size(); ++i)
                EXPECT_EQ(bs[i]->caption(), c.botoes[i]);
            // The first button is both the default and the focused one, so an Enter pressed
            // without reading takes that answer. In the limit and weight boxes it refuses the
            // product and continues.
            EXPECT_TRUE(bs[0]->is_default());
            EXPECT_EQ(f.active_control(), bs[0]);
            if (c.botao < 0)
                drv.close(f);
            else
                drv.click(*bs[static_cast<size_t>(c.botao)]);
        });
        EXPECT_EQ(c.chama(), c.resultado);
    }
}

// With the middle button hidden, the accepting one moves from index 2 to index 1 but still returns
// 3. The result belongs to the button, not to its position, so callers needn't know which buttons
// were shown.
TEST_F(MensagemTest, RefuseAndCloseOfTheWeightBoxShowsOnlyWithItsSalesParameter) {
    parametro_venda(0);
    caixa([&](TF_MensagemExpedicaoNovo& f) {
        auto bs = botoes(*f.PanelOpcaoPeso);
        ASSERT_EQ(bs.size(), 2u);
        EXPECT_EQ(bs[1]->caption(), "Aceita o produto e Continua ?");
        drv.click(*bs[1]);
    });
    EXPECT_EQ(MensagemOpcaoPeso(), 3);
    // Not the weight box's rule: the limit box always offers it.
    caixa([&](TF_MensagemExpedicaoNovo& f) {
        EXPECT_EQ(botoes(*f.PanelMsgOpcao).size(), 3u);
        // Clicked through its own member and not by index; it answers 1 even though the sales
        // parameter is 0.
        drv.click(*f.btnOpcaoNaoAceitaEncerra);
    });
    EXPECT_EQ(MensagemOpcao(true), 1);
}

// Either flag alone raises the height from 180 to 250, and both together add nothing more. The
// text has two possible places: the panel's caption for a plain message, or Label14 for a
// multiline one, when the caption must be empty so the text isn't drawn twice.
TEST_F(MensagemTest, PlainMessageHeightTextAndDetailsFollowItsFlags) {
    struct Caso {
        bool multilinha, detalhes;
        int altura;
    };
    const std::string texto = "\r\nEtiqueta não Localizada no Estoque!";
    for (Caso c : {Caso{false, false, 180}, Caso{true, false, 250}, Caso{false, true, 250},
                   Caso{true, true, 250}}) {
        SCOPED_TRACE(std::to_string(c.multilinha) + std::to_string(c.detalhes));
        caixa([&](TF_MensagemExpedicaoNovo& f) {
            EXPECT_EQ(static_cast<int>(f.ID), 1);
            EXPECT_EQ(f.height(), c.altura);
            EXPECT_EQ(painel_visivel(f), f.PanelMsg);
            // The size is the second argument of the message, and Label14 has to carry the same
            // font so that both places look alike.
            EXPECT_EQ(f.PanelMsg->font().size, 21);
            EXPECT_EQ(f.PanelMsg->font().name, "Times New Roman");
            EXPECT_EQ(f.Label14->font(), f.PanelMsg->font());
            EXPECT_EQ(f.PanelMsg->caption(), c.multilinha ? "" : texto);
            EXPECT_EQ(f.Label14->visible(), c.multilinha);
            if (c.multilinha) {
                EXPECT_EQ(f.Label14->caption(), texto);
            }
            EXPECT_EQ(f.pnlDetalhes->showing(), c.detalhes);
            // The box opens with the panel focused and not a button, and Enter still closes it, as
            // the next line shows.
            EXPECT_EQ(f.active_control(), f.PanelMsg);
            drv.press(f, ui::keys::enter);
        });
        MensagemAviso(texto, 21, c.multilinha, c.detalhes);
    }
    // Other keys leave the box open; Enter closes the product-not-in-order box as well.
    caixa([&](TF_MensagemExpedicaoNovo& f) {
        drv.press(f, ui::keys::escape);
        EXPECT_TRUE(f.visible());
        drv.press(f, ui::keys::enter);
    });
    // Leaving the exchange box by Enter counts as declining the exchange.
    EXPECT_FALSE(MensagemTroca());
}

TEST_F(MensagemTest, DetailsOpenTheLabelDetailsOwnedByTheBoxAndReleaseThem) {
    caixa([&](TF_MensagemExpedicaoNovo& f) {
        // The inner form is expected from within the outer script because it opens during the
        // click below. That click returns only after the details are closed, which is why the
        // global pointer can be checked for null right after it.
        drv.expect_modal("TF_MensagemExpedicaoNovoDetalheEtiqueta", [&](ui::Form& d) {
            EXPECT_EQ(d.owner(), &f);
            EXPECT_EQ(F_MensagemExpedicaoNovoDetalheEtiqueta, &d);
            drv.close(d);
        });
        drv.click(*f.btnDetalhesEtiqueta);
        EXPECT_EQ(F_MensagemExpedicaoNovoDetalheEtiqueta, nullptr);
        // After the details close no control holds the focus, and the Enter that follows must
        // still reach the box and close it.
        EXPECT_EQ(f.active_control(), nullptr);
        drv.press(f, ui::keys::enter);
    });
    MensagemAviso("Existe caixa com data de produção menor", 14, false, true);
    // Every box was released.
    EXPECT_EQ(app.find_component("F_MensagemExpedicaoNovo"), nullptr);
}

// The script's exception stands in for a failure while the box is on screen. It has to reach the
// caller unchanged, and the form must be gone by then; otherwise a box would stay owned by the
// application after each failure.
TEST_F(MensagemTest, TheBoxIsReleasedWhenItsShowFails) {
    caixa([&](TF_MensagemExpedicaoNovo&) { throw std::runtime_error("falhou"); });
    EXPECT_THROW(MensagemEncerrar(), std::runtime_error);
    EXPECT_EQ(app.find_component("F_MensagemExpedicaoNovo"), nullptr);
}

// Without a label the code and product stay empty, but weight, date and quantities still get
// values: 0,000, the server's today and 0. The quantities show a plain 0 because no number format
// has been registered yet.
TEST_F(MensagemTest, BarsBeforeAnyLabelShowEmptyCodeZeroWeightTodayAndZeroQuantities) {
    caixa([&](TF_MensagemExpedicaoNovo& f) {
        std::vector<std::string> produto, quantia;
        for (auto& p : f.BarProduto->panels) {
            produto.push_back(p.text);
            EXPECT_EQ(p.width, 180);
        }
        for (auto& p : f.BarQuantidade->panels)
            quantia.push_back(p.text);
        EXPECT_EQ(produto, (std::vector<std::string>{" Código : ", " Produto : ", " Peso : 0,000",
                                                     " Data : " + hoje()}));
        EXPECT_EQ(quantia,
                  (std::vector<std::string>{" Quantia Pedida : 0", " Quantia Expedida : 0",
                                            " Quantia Mínima : 0", " Quantia Máxima : 0"}));
        drv.press(f, ui::keys::enter);
    });
    MensagemAviso("x", 12, false, false);
    // The quantities take the format they were registered with.
    SetaDadosMensagem("", ",0.000", 1200, 350.5, 1150, 1250);
    // The format ",0.000" asks for thousands separators and three decimals, and the output uses
    // Brazilian signs: 1200 gives 1.200,000 and 350.5 gives 350,500.
    caixa([&](TF_MensagemExpedicaoNovo& f) {
        EXPECT_EQ(f.BarQuantidade->panels[0].text, " Quantia Pedida : 1.200,000");
        EXPECT_EQ(f.BarQuantidade->panels[1].text, " Quantia Expedida : 350,500");
        EXPECT_EQ(f.BarQuantidade->panels[3].text, " Quantia Máxima : 1.250,000");
        drv.click(*f.btnContinuar);
    });
    // Answered by a button of the close box, which shows that the bars are filled for option boxes
    // as well as for plain messages.
    MensagemEncerrar();
}

// The layout is picked by the label's length, and the code shown is the box number followed by the
// factory when the layout has one: 00001111 and 10 give 0000111110. Product 2 stores the 13 digits
// of its label, whereas product 3 stores 14 and is found by the first 13.
TEST_F(MensagemTest, BarsDecodeTheLabelByItsLayoutAndFindItsBoxOrProduct) {
    // Labels of 35: box (8) and factory (2), EAN (13), net weight (6), date YYMMDD (6).
    // Labels of 14: box (8) and weight (6), no EAN and no date.
    db.exec(R"(
        INSERT INTO korva_pcp.parametro_codigo_barras VALUES (1, 'Caixa 35', 35), (2, 'Caixa 14', 14);
        INSERT INTO korva_pcp.item_parametro_codigo_barras VALUES
            (1, 1, 'NUMERO_CAIXA', 1, 8), (2, 1, 'CODIGO_FABRICA', 9, 2), (3, 1, 'EAN13', 11, 13),
            (4, 1, 'PESO_LIQUIDO', 24, 6), (5, 1, 'DATA_PRODUCAO', 30, 6),
            (6, 2, 'NUMERO_CAIXA', 1, 8), (7, 2, 'PESO_LIQUIDO', 9, 6);
        INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao) VALUES
            (1, '100', 'Picanha'), (2, '200', 'Alcatra'), (3, '300', 'Fraldinha');
        INSERT INTO korva_ven.produto_ean VALUES
            (1, 2, 1, '7891234567890'), (2, 3, 1, '78999999999990');
        INSERT INTO korva_pcp.lote_entrada
            (id_lote_entrada, numero_caixa, codigo_empresa, sequencial_produto, peso_liquido,
             data_producao, data_impressa, expedido) VALUES
            (1, '0000111110', 1, 1, 18.25, '2024-01-20', '2024-01-22', 0),
            (2, '00002222', 1, 3, 7.5, '2023-11-05', NULL, 1);
    )");
    struct Caso {
        const char* nome;
        std::string etiqueta;
        std::vector<std::string> barras;
    };
    // Weights carry two decimals, so 012345 is 123,450, and letters make it zero. A box in stock
    // shows its row's weight and printed date, not the label's. A shipped box shows the label's
    // weight unless that is zero, then the row's 7,500; lacking a printed date, it shows the
    // production date. An impossible date leaves an empty mask, but letters in the month read as
    // January. Without a box or a date in the label, today is shown.
    const std::vector<Caso> casos = {
        {"caixa em estoque",
         "00001111"
         "10"
         "7891234567890"
         "012345"
         "240131",
         {" Código : 0000111110", " Produto : 100", " Peso : 18,250", " Data : 22/01/2024"}},
        {"por EAN, como sufixo",
         "00003333"
         "10"
         "7891234567890"
         "012345"
         "240131",
         {" Código : 0000333310", " Produto : 200", " Peso : 123,450", " Data : 31/01/2024"}},
        {"por EAN, como prefixo",
         "00003333"
         "10"
         "7899999999999"
         "000100"
         "231105",
         {" Código : 0000333310", " Produto : 300", " Peso : 1,000", " Data : 05/11/2023"}},
        {"EAN desconhecido",
         "00003333"
         "10"
         "1111111111111"
         "000100"
         "231105",
         {" Código : 0000333310", " Produto : ", " Peso : 1,000", " Data : 05/11/2023"}},
        {"letras no peso",
         "00003333"
         "10"
         "7891234567890"
         "01A3B5"
         "240131",
         {" Código : 0000333310", " Produto : 200", " Peso : 0,000", " Data : 31/01/2024"}},
        {"data impossível",
         "00003333"
         "10"
         "7891234567890"
         "012345"
         "241399",
         {" Código : 0000333310", " Produto : 200", " Peso : 123,450", " Data :   /  /    "}},
        {"data com letras",
         "00003333"
         "10"
         "7891234567890"
         "012345"
         "24AB05",
         {" Código : 0000333310", " Produto : 200", " Peso : 123,450", " Data : 05/01/2024"}},
        {"caixa expedida, sem EAN",
         "00002222"
         "000000",
         {" Código : 00002222", " Produto : 300", " Peso : 7,500", " Data : 05/11/2023"}},
        {"caixa expedida, peso da etiqueta",
         "00002222"
         "000250",
         {" Código : 00002222", " Produto : 300", " Peso : 2,500", " Data : 05/11/2023"}},
        {"caixa desconhecida, sem EAN",
         "00009999"
         "000250",
         {" Código : 00009999", " Produto : ", " Peso : 2,500", " Data : " + hoje()}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each call registers its own label, so the rows don't depend on the one before them.
        EXPECT_EQ(barras(c.etiqueta), c.barras);
    }
}

// The weight is the sum over the pallet's boxes: 10.5 plus 20.25 gives 30,750. Type 'M' shows
// "Misto" in place of a product code, even though the one box on it has product 100.
TEST_F(MensagemTest, PalletBarsShowThePalletAndTheWeightOfItsBoxes) {
    db.exec(R"(
        INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto) VALUES (1, '100');
        INSERT INTO korva_pcp.pallet (id_pallet, sequencial_produto, tipo) VALUES
            (123, 1, 'N'), (124, 1, 'M');
        INSERT INTO korva_pcp.lote_entrada
            (id_lote_entrada, numero_caixa, codigo_empresa, sequencial_produto, peso_liquido,
             id_pallet) VALUES
            (1, '1', 1, 1, 10.5, 123), (2, '2', 1, 1, 20.25, 123), (3, '3', 1, 1, 5, 124);
    )");
    // Pallet reading is a station option; with it on, the label is taken as a pallet and not
    // decoded by a barcode layout.
    estacao->cbLeituraDePallets->set_checked(true);
    const std::vector<std::string> nada = {" Código : ", " Produto : ", " Peso : ", " Data : "};
    EXPECT_EQ(barras("P123"), (std::vector<std::string>{" Código : 123", " Produto : 100",
                                                        " Peso : 30,750", " Data : " + hoje()}));
    EXPECT_EQ(barras("124"), (std::vector<std::string>{" Código : 124", " Produto : Misto",
                                                       " Peso : 5,000", " Data : " + hoje()}));
    // The prefix P is optional, as 124 above shows, but a lowercase p isn't accepted. An
    // unreadable or unknown pallet leaves all four bars blank, weight and date included, unlike an
    // unknown box.
    EXPECT_EQ(barras("p123"), nada);
    EXPECT_EQ(barras("P999"), nada);
}

// The bars look up the box of their label, and the station may be in the middle of working on
// another box with Q_LoteEntrada. If the message moved that query, the code after it would go on
// with the wrong box.
TEST_F(MensagemTest, AMessageLeavesTheStationsBoxLookupWhereItWas) {
    db.exec(R"(
        INSERT INTO korva_pcp.parametro_codigo_barras VALUES (1, 'Caixa 14', 14);
        INSERT INTO korva_pcp.item_parametro_codigo_barras VALUES
            (1, 1, 'NUMERO_CAIXA', 1, 8), (2, 1, 'PESO_LIQUIDO', 9, 6);
        INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto) VALUES (1, '100');
        INSERT INTO korva_pcp.lote_entrada
            (id_lote_entrada, numero_caixa, codigo_empresa, sequencial_produto, peso_liquido)
        VALUES (1, '00001111', 1, 1, 3), (2, '00002222', 1, 1, 4);
    )");
    auto& q = estacao->Q_LoteEntrada;
    // The station stands on box 1, and the message below is about box 2, so a lookup that moved
    // this query would show in the parameter and in the record id.
    q.param_by_name("NUMERO_CAIXA").set_as_string("00001111");
    q.open();
    EXPECT_EQ(barras("00002222000000")[1], " Produto : 100");
    ASSERT_TRUE(q.active());
    EXPECT_EQ(q.param_by_name("NUMERO_CAIXA").as_string(), "00001111");
    EXPECT_EQ(q.field_by_name("ID_LOTE_ENTRADA").as_integer(), 1);
    // A carcass label leaves it as it was too.
    barras("R1234567890123A1");
    EXPECT_EQ(q.field_by_name("ID_LOTE_ENTRADA").as_integer(), 1);
}

// The same box is shown twice, first with no sound file and then with one in the work folder of
// drive C. The file is looked for at each message, so adding it takes effect without making the
// station again.
TEST_F(MensagemTest, TheErrorSoundPlaysWhenItsFileExistsElseTheBeep) {
    auto fechar = [&] { caixa([&](TF_MensagemExpedicaoNovo& f) { drv.click(*f.btnRetorna); }); };
    fechar();
    MensagemDiferenca();
    // The whole list is compared here, which also proves a single beep; after the second box only
    // the last entry is checked.
    EXPECT_EQ(som.played, (std::vector<std::string>{"beep"}));
    std::filesystem::create_directories(pasta.path() / "work");
    const std::string arquivo = pasta.write("work/Erro.wav", "RIFF");
    fechar();
    MensagemDiferenca();
    EXPECT_EQ(som.played.back(), "play " + arquivo);
}

// Both stations have a parameter row and differ only in their reader type, 'S' and 'L', so
// choosing the station name chooses the reader.
TEST_F(MensagemTest, TheSerialReaderBeepsFiveTimesPerBoxOnlyWithFeedbackOnAndThePortOpen) {
    db.exec(
        "INSERT INTO korva_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, "
        "estacao, tipo_leitor) VALUES (1, 1, 'DOCA01', 'S'), (2, 1, 'DOCA02', 'L')");
    // A pseudo-terminal takes the place of the reader: the station writes to its path as to a
    // serial port and the test reads the bytes at the other end.
    io::testing::PtyPair leitor;
    estacao->ComPortLeitor.set_port(leitor.path());
    auto parametros = [&](const char* estacao_nome) {
        lista->Q_ParametroBalanca.reopen({{"CODIGO_EMPRESA", 1.0}, {"ESTACAO", estacao_nome}});
    };
    auto bips = [&]() {
        espera_mensagem("Caixa Estornada");
        MensagemAviso("Caixa Estornada", 14, false, false);
        // Asks for six bytes where five are expected, so one beep too many would be noticed. When
        // fewer come, the wait ends after 300 ms.
        return leitor.receive(6, 300ms);
    };
    struct Caso {
        const char* nome;
        const char* estacao;
        int feedback;
        bool aberta;
        std::string esperado;
    };
    const std::string cinco(5, '\x07');
    // The first case meets every condition, and each of the others changes just one of them:
    // feedback, reader type or open port. A failure therefore names the condition that isn't
    // respected.
    for (const Caso& c : {Caso{"serial, ligado, aberta", "DOCA01", 1, true, cinco},
                          Caso{"sem feedback", "DOCA01", 0, true, ""},
                          Caso{"leitor de teclado", "DOCA02", 1, true, ""},
                          Caso{"porta fechada", "DOCA01", 1, false, ""}}) {
        SCOPED_TRACE(c.nome);
        parametros(c.estacao);
        estacao->estado.FeedBackLeitorSerial = c.feedback;
        if (c.aberta)
            estacao->ComPortLeitor.open();
        else
            estacao->ComPortLeitor.close();
        EXPECT_EQ(bips(), c.esperado);
    }
    // Every box beeps again: two boxes, ten BELs.
    parametros("DOCA01");
    estacao->estado.FeedBackLeitorSerial = 1;
    // Opened again because the last case of the loop closed it.
    estacao->ComPortLeitor.open();
    caixa([&](TF_MensagemExpedicaoNovo& f) { drv.click(*f.btnVoltar); });
    MensagemCargaMaxima();
    caixa([&](TF_MensagemExpedicaoNovo& f) { drv.click(*f.btnExibirRelatorio); });
    MensagemImportaArquivo();
    // Nothing is read between the two boxes, so their beeps add up to ten; asking for eleven would
    // show an extra one.
    EXPECT_EQ(leitor.receive(11, 300ms), std::string(10, '\x07'));
}

// A label read while a message is open must not be processed behind it. The packet is delivered
// from inside the box and is expected at the handler only after the box has closed and time has
// moved on.
TEST_F(MensagemTest, TheMessageShowsTheBoxAndAReaderPacketWaitsForIt) {
    std::vector<std::string> lidos;
    // Replaces the station's own handler with a recorder, so the packet is seen but not treated as
    // a label.
    estacao->Fila.on_leitor = [&](const std::string& p) { lidos.push_back(p); };
    espera_mensagem("Lote Inválido!", 0, [&] {
        estacao->Fila.entrega(OrigemEntrada::Leitor, "00001111");
        // The messages are pumped on purpose: the list staying empty then means the queue is
        // holding the packet, not that it had no chance to deliver it.
        app.process_messages();
        EXPECT_TRUE(lidos.empty());
    });
    MensagemAviso("Lote Inválido!", 18, false, false);
    // Closing the box doesn't deliver it on the spot either, so the caller of the message finishes
    // before the next label starts. Advancing the driver's clock by 100 ms releases the packet,
    // once and unchanged.
    EXPECT_TRUE(lidos.empty());
    drv.advance(100ms);
    EXPECT_EQ(lidos, (std::vector<std::string>{"00001111"}));
}

}  // namespace
}  // namespace korva::shipping
