// The station opened from the list in its own modal window, as the dock works it: input given
// to the windows through Qt's window system (QTest on the QWindow), so that Qt's modal
// blocking applies as it does under a real window system.
#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPoint>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>

#include "platform/ui/check_box.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/qt/qt_backend.h"
#include "shipping/station/dialogs/leitura_etiqueta_dialogo.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/platform-ui/qt_screens/widget_tree.h"
#include "tests/platform-ui/qt_screens/windowed.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

// Load 7604 of the demo's ribs 6201 (item 760411), weighed several pieces at a time with each
// piece's label read for the weighing: the demo's box 62000101 and boxes 62000103 to 62000105 of
// the same day, none on a pallet. The company confirms the tendal weight of its carcass cuts at
// shipping and reads traceability labels, so the reader stays open for the weighing's labels.
const std::string kCargaQuatroEtiquetas = testing::Carga(7604, 76041, 760411, 6201, 20) + R"(
    UPDATE korva_ven.parametros SET confirma_peso_expedicao_tendal = 1, utiliza_etiqueta_rast = 1;
    INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                        sequencial_produto, codigo_almoxarifado,
                                        id_endereco_almoxarifado, quantidade, peso_liquido,
                                        peso_bruto, data_producao, data_validade)
    SELECT 62100 + n, '6200010' || n, 1, 6201, 1, 11, 1, 12.2, 12.8, DATE '2026-12-10',
           DATE '2027-12-10'
      FROM generate_series(3, 5) n;
    UPDATE korva_ven.produto SET tipo_classificacao = 'CCO', id_linha_produto = 6801,
           peso_bruto = 12, percentual_limite_peso = 15, dias_validade = 30, id_embalagem = 1,
           embalagem_individual = 0.020, embalagem_coletiva = 0.050
     WHERE sequencial_produto = 6201;)";

// Load 7605 of the demo's weighed labelled cut 6401 (item 760511), whose new box's barcode of 32
// characters (box, plant, the product's "78910", net grams, "3", production day) names the box.
const std::string kCargaPesadaRotulada = testing::Carga(7605, 76051, 760511, 6401, 20) + R"(
    UPDATE korva_ven.produto SET id_linha_produto = 6801, peso_bruto = 20, id_embalagem = 1,
           embalagem_individual = 0.020, embalagem_coletiva = 0.050
     WHERE sequencial_produto = 6401;
    INSERT INTO korva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, descricao,
                                                   campo_chave)
    VALUES (7651, 'Caixa pesada rotulada', 32);
    INSERT INTO korva_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras,
                                                        id_parametro_codigo_barras,
                                                        coluna_relacionada, posicao, qtd_digitos)
    SELECT 7651 * 10 + n, 7651, campo, posicao, digitos
      FROM (VALUES (1, 'NUMERO_CAIXA', 1, 8), (2, 'CODIGO_FABRICA', 9, 3), (3, 'EAN13', 12, 5),
                   (4, 'PESO_LIQUIDO', 17, 7), (5, 'NUMERO_DECIMAIS', 24, 1),
                   (6, 'DATA_PRODUCAO', 25, 6)) AS l (n, campo, posicao, digitos);
    SELECT setval('korva_pcp.sq_numero_caixa', 76050000);)";

// The demo's box 00020011 of contrafilé (9.45 kg), which load 7401's item 74012 takes.
constexpr const char* kCaixaContrafile = "0000020400002001100100094526121000100000";

class EstacaoJanelaTest : private ui::qt::testing::Windowed, public testing::VarreduraFixture {
protected:
    QWidget& widget(const ui::Control& c) { return ui::qt::testing::widget(app, c); }
    QWindow& janela(const ui::Control& c) {
        QWindow* w = widget(c).window()->windowHandle();
        if (w == nullptr) throw std::logic_error(c.name() + " has no window");
        return *w;
    }
    // A left click on the control, given to its window at the control's centre.
    void clica(const ui::Control& c) {
        QWidget& w = widget(c);
        QTest::mouseClick(&janela(c), Qt::LeftButton, Qt::NoModifier,
                          w.mapTo(w.window(), w.rect().center()));
    }
    // Text typed on the keyboard into the window of the form, then Enter.
    void digita(const ui::Form& f, const std::string& texto) {
        for (char c : texto)
            QTest::keyClick(&janela(f), c);
        QTest::keyClick(&janela(f), Qt::Key_Return);
    }
    // A scan typed by a keyboard-wedge reader: it goes wherever the keyboard goes, the window
    // with the keyboard's focus (none: nothing reads it).
    void escaneia(const std::string& texto, bool enter = true) {
        QWindow* foco = QGuiApplication::focusWindow();
        ASSERT_NE(foco, nullptr) << "no window has the keyboard";
        for (char c : texto)
            QTest::keyClick(foco, c);
        if (enter) QTest::keyClick(foco, Qt::Key_Return);
    }
    // The form's window is the active one, the keyboard's focus on the control's widget; the
    // loop runs a while for the window system's word of it.
    void espera_ativa(const ui::Form& f, const ui::Control& c) {
        QWidget* janela_da_forma = &widget(f);
        op.ate([&] { return QApplication::activeWindow() == janela_da_forma; },
               std::chrono::seconds(2));
        EXPECT_EQ(QApplication::activeWindow(), janela_da_forma);
        EXPECT_EQ(QApplication::focusWidget(), &widget(c))
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : std::string("no widget"))
            << " has the focus";
        EXPECT_EQ(QGuiApplication::focusWindow(), &janela(f));
    }
    // The text of every edit of the station.
    std::map<std::string, std::string> edicoes(const ui::Control& c) {
        std::map<std::string, std::string> textos;
        for (ui::Control* filho : c.controls()) {
            if (auto* e = dynamic_cast<ui::Edit*>(filho)) textos[e->name()] = e->text();
            textos.merge(edicoes(*filho));
        }
        return textos;
    }
    std::string expedidas(const std::string& padrao) { return registros_caixas(padrao); }
    // The station on the demo's load 7401, read by a keyboard-wedge reader.
    void na_estacao_leitor_teclado(const std::function<void(TF_ExpedicaoNovoDetalhe&)>& fn) {
        testing::ConfiguracaoEmpresa c;
        c.leitor = 'L';
        configura(c);
        na_lista(7401);
        na_estacao(fn);
    }
    // Load 7604 chosen in the list for weighed shipping, under the company's configuration.
    void na_lista_quatro_etiquetas(const testing::ConfiguracaoEmpresa& c) {
        configura(c);
        db.exec(kCargaQuatroEtiquetas);
        na_lista(7604, true);
    }
    // At the station: scale mode, the ribs' item, four pieces a weighing.
    void pesagem_de_quatro() {
        op.clica("rbEmbarqueBalanca");
        op.clica_celula("DBGrid1", 1, 0);
        op.digita_em("NumEdit4", "4");
        op.tab();
    }
};

TEST_F(EstacaoJanelaTest, EtiquetasLidasTakesItsClicksAndLabelsOverTheModalStation) {
    testing::ConfiguracaoEmpresa c;
    c.pesagem_automatica = false;
    na_lista_quatro_etiquetas(c);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        pesagem_de_quatro();
        auto& d = *F_ExpedicaoNovoDetalheLeituraEtiqueta;
        // The reader's first label opens the list over the station, which runs modal.
        auto le_primeira = [&] {
            op.le(testing::etiqueta_caixa("62000101", "012200"));
            ASSERT_TRUE(d.visible());
            ASSERT_TRUE(widget(d).isVisible());
            EXPECT_EQ(d.lblLidas->caption(), "001");
            EXPECT_EQ(d.owner(), nullptr) << "the list has no owner";
        };
        le_primeira();
        const auto antes = edicoes(e);
        clica(*d.cbCodBarManual);
        EXPECT_TRUE(d.cbCodBarManual->checked());
        digita(d, "62000103");
        op.ociosa();
        EXPECT_EQ(d.lblLidas->caption(), "002");
        EXPECT_EQ(d.lblRestantes->caption(), "002");
        // "Cancela" drops the labels read; nothing ships.
        clica(*d.B_Cancela);
        op.ociosa();
        EXPECT_FALSE(d.visible());
        EXPECT_EQ(expedidas("620001%"), "");
        // The dropped weighing takes its label out of the carcass edit too.
        auto sem_pesagem = antes;
        sem_pesagem["Edit_Carcaca"] = "";
        EXPECT_EQ(edicoes(e), sem_pesagem) << "nothing typed for the list reached the station";

        // Again, the four labels: the last closes the list. Typing by hand stays on; the
        // operator clicks into the label's edit.
        le_primeira();
        ASSERT_TRUE(d.cbCodBarManual->checked());
        clica(*d.edtCodBarManual);
        for (const char* caixa : {"62000103", "62000104", "62000105"}) {
            digita(d, caixa);
            op.ociosa();
        }
        EXPECT_FALSE(d.visible()) << "the full list closes";
        EXPECT_EQ(edicoes(e), antes);
        EXPECT_EQ(expedidas("620001%"), "") << "nothing ships before the weighing";
        // The scale settles; the operator presses "Confirma" on the station's window.
        ASSERT_TRUE(op.pesa(49.5, false, [&] {
            return e.LedConfirma->on() && e.B_Confirma->enabled() && e.Fila.ociosa();
        }));
        clica(*e.B_Confirma);
        op.ociosa();
        // Net 49.5 less the tare shown (2.48), in equal shares.
        EXPECT_EQ(expedidas("620001%"),
                  "62000101 760411 11.755,62000103 760411 11.755,62000104 760411 11.755,"
                  "62000105 760411 11.755");
        EXPECT_EQ(total_item(760411), "4 47.020");
        EXPECT_EQ(op.legenda("txtContador"), "000004");
    });
}

TEST_F(EstacaoJanelaTest, ALabelledWeighedBoxShowsTheCounterAndEtiquetaExpedidaInTheWindow) {
    configura({});
    db.exec(kCargaPesadaRotulada);
    na_lista(7605, true);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        op.clica("rbEmbarqueBalanca");
        op.clica_celula("DBGrid1", 1, 0);
        if (!op.marcado("cbImprimeEtqAut")) op.clica("cbImprimeEtqAut");
        ASSERT_TRUE(op.pesa(18.6, true));
        EXPECT_EQ(expedidas("7605%"), "76050001 760511 17.680");
        EXPECT_EQ(ui::qt::testing::shown_caption(widget(*e.txtContador)), "000001");
        EXPECT_TRUE(widget(*e.pnlEtiquetaExpedida).isVisible());
        EXPECT_EQ(ui::qt::testing::shown_caption(widget(*e.pnlEtiquetaExpedida)),
                  "Etiqueta Expedida");
    });
}

// The orders grid shows each column whole, on the demo's longest customer and representative
// names ("Casa de Carnes Aurora Ltda", "João Pereira Representações Ltda"), and its columns
// stay within the grid.
TEST_F(EstacaoJanelaTest, TheOrdersGridShowsItsCustomerAndRepresentativeWhole) {
    configura({});
    db.exec("UPDATE korva_ven.pedido SET codigo_cliente = 121 WHERE sequencial_pedido = 7401");
    na_lista(7401);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        auto& view = static_cast<QTableView&>(widget(*e.DBGrid2));
        const QAbstractItemModel& m = *view.model();
        ASSERT_EQ(m.rowCount(), 1);
        EXPECT_EQ(m.data(m.index(0, 4)).toString().toStdString(),
                  "João Pereira Representações Ltda");
        int largura = 0;
        for (int c = 0; c < m.columnCount(); ++c) {
            SCOPED_TRACE(m.headerData(c, Qt::Horizontal).toString().toStdString());
            EXPECT_LE(static_cast<QAbstractItemView&>(view).sizeHintForColumn(c),
                      view.columnWidth(c));
            EXPECT_LE(view.horizontalHeader()->sectionSizeHint(c), view.columnWidth(c));
            largura += view.columnWidth(c);
        }
        EXPECT_LE(largura, view.viewport()->width());
    });
}

TEST_F(EstacaoJanelaTest, AWedgeReadersScanTypedAtOnceShips) {
    na_estacao_leitor_teclado([&](TF_ExpedicaoNovoDetalhe& e) {
        EXPECT_TRUE(e.EditCodBarra->focused());
        EXPECT_EQ(widget(e).focusWidget(), &widget(*e.EditCodBarra));
        // The reader types into whatever the window's keyboard goes to.
        digita(e, kCaixaContrafile);
        op.ociosa();
        EXPECT_EQ(expedidas("00020011"), "00020011 74012 9.450");
        EXPECT_EQ(op.legenda("txtContador"), "000001");
        EXPECT_TRUE(op.visivel("pnlEtiquetaExpedida"));
    });
}

// "&Leitor" on a station whose reader is a keyboard wedge only says so; after its message the
// station is the active window again with the keyboard on the barcode edit, so the reader's next
// scan ships. The toolbar's button never takes the focus.
TEST_F(EstacaoJanelaTest, AfterTheReaderButtonsMessageTheNextScanShips) {
    na_estacao_leitor_teclado([&](TF_ExpedicaoNovoDetalhe& e) {
        espera_ativa(e, *e.EditCodBarra);
        drv.expect_dialog(ui::ModalResult::Ok,
                          "Terminal não esta configurado para utilização de leitor !");
        clica(*e.B_Porta);
        EXPECT_TRUE(drv.verify());
        EXPECT_EQ(e.active_control(), e.EditCodBarra);
        espera_ativa(e, *e.EditCodBarra);
        escaneia(kCaixaContrafile);
        op.ociosa();
        EXPECT_EQ(expedidas("00020011"), "00020011 74012 9.450");
        EXPECT_EQ(op.legenda("txtContador"), "000001");
    });
}

// Scale mode with the traceability panel and a keyboard-wedge reader: the operator clicks into
// the carcass edit and gives the weighing's first label by Ctrl+Shift+E, which opens "Etiquetas
// Lidas" over the station; after its "&Cancela" the station is the active window again with the
// keyboard on the carcass edit, where the reader's next scan goes (and opens the list again).
TEST_F(EstacaoJanelaTest, AfterCancelaInEtiquetasLidasTheNextScanReachesTheCarcassEdit) {
    testing::ConfiguracaoEmpresa c;
    c.leitor = 'L';
    c.pesagem_automatica = false;
    db.exec("UPDATE korva_rh.funcionario SET codbar_manual_expedicao = 1");
    na_lista_quatro_etiquetas(c);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        pesagem_de_quatro();
        ASSERT_TRUE(e.panel_rastreabilidade->visible());
        clica(*e.Edit_Carcaca);
        espera_ativa(e, *e.Edit_Carcaca);
        drv.expect_input(testing::etiqueta_caixa("62000101", "012200"), "Código de Barras");
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_E,
                        Qt::ControlModifier | Qt::ShiftModifier);
        op.ociosa();
        EXPECT_TRUE(drv.verify());
        auto& d = *F_ExpedicaoNovoDetalheLeituraEtiqueta;
        ASSERT_TRUE(d.visible());
        ASSERT_EQ(d.lblLidas->caption(), "001");
        clica(*d.B_Cancela);
        op.ociosa();
        ASSERT_FALSE(d.visible());
        EXPECT_EQ(e.active_control(), e.Edit_Carcaca);
        espera_ativa(e, *e.Edit_Carcaca);
        const std::string etiqueta = testing::etiqueta_caixa("62000103", "012200");
        escaneia(etiqueta, false);
        EXPECT_EQ(e.Edit_Carcaca->text(), etiqueta);
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        op.ociosa();
        EXPECT_TRUE(d.visible());
        EXPECT_EQ(d.lblLidas->caption(), "001");
        EXPECT_EQ(expedidas("620001%"), "");
    });
}

// The box the question "Existem Etiquetas Aguardando..." shows in when a label of another
// product comes from the serial reader while "Etiquetas Lidas" waits: its window, whether it has
// the waiting dialog's window for parent or transient parent, and whether it stays on top.
struct CaixaPergunta : QObject {
    CaixaPergunta() { QApplication::instance()->installEventFilter(this); }
    ~CaixaPergunta() override { QApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* ev) override {
        auto* box = qobject_cast<QMessageBox*>(o);
        if (ev->type() != QEvent::Show || box == nullptr ||
            !box->text().startsWith("Existem Etiquetas Aguardando a Pesagem"))
            return false;
        vista = true;
        pai = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        transiente = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        no_topo = box->windowFlags() & Qt::WindowStaysOnTopHint;
        return false;
    }
    bool vista = false;
    QPointer<QWidget> pai;
    QPointer<QWindow> transiente;
    bool no_topo = false;
};

TEST_F(EstacaoJanelaTest, TheQuestionOfTheWaitingLabelsShowsOverEtiquetasLidas) {
    testing::ConfiguracaoEmpresa c;
    c.pesagem_automatica = false;
    na_lista_quatro_etiquetas(c);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        pesagem_de_quatro();
        op.le(testing::etiqueta_caixa("62000101", "012200"));
        auto& d = *F_ExpedicaoNovoDetalheLeituraEtiqueta;
        ASSERT_TRUE(d.visible());
        QWidget* lidas = &widget(d);
        ASSERT_TRUE(lidas->windowFlags() & Qt::WindowStaysOnTopHint);
        CaixaPergunta pergunta;
        op.responde_dialogo(ui::ModalResult::No, "Existem Etiquetas Aguardando a Pesagem");
        op.le_serial(kCaixaContrafile);
        EXPECT_TRUE(drv.verify()) << "the question was not asked";
        ASSERT_TRUE(pergunta.vista);
        EXPECT_TRUE(pergunta.pai == lidas || pergunta.transiente == lidas->windowHandle())
            << "the question is not over the waiting dialog";
        EXPECT_TRUE(pergunta.no_topo) << "the question is not on top with it";
        EXPECT_EQ(d.lblLidas->caption(), "001") << "the label keeps waiting";
        EXPECT_EQ(expedidas("00020011"), "");
    });
}

// Alt and a letter two toolbar captions share go to the first enabled button, as on the model:
// "I&mpressora" before "&Manual", "&Sair" before "E&stornar".
TEST_F(EstacaoJanelaTest, AltMOpensThePrinterAndAltSLeavesTheStation) {
    testing::ConfiguracaoEmpresa c;
    c.leitor = 'L';
    configura(c);
    na_lista(7401);
    bool saiu = false;
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        ASSERT_TRUE(e.B_Manual->enabled() || e.b_impressora->enabled());
        bool impressora = false;
        op.no_modal("TF_ExpedicaoNovoDetalheImpressora", [&](ui::Form& f) {
            impressora = true;
            op.esc();
            if (f.visible()) f.close();
        });
        QTest::keyClick(&janela(e), Qt::Key_M, Qt::AltModifier);
        op.ociosa();
        EXPECT_TRUE(impressora);
        QTest::keyClick(&janela(e), Qt::Key_S, Qt::AltModifier);
        op.ociosa();
        saiu = !e.visible();
    });
    EXPECT_TRUE(saiu) << "Alt+S is \"&Sair\"'s";
}

}  // namespace
}  // namespace korva::shipping
