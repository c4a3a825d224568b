// The report frame: the guard of the report dialogs, default listings of grids drawn to PDF,
// and the preview over a real report, printed through a private CUPS.
#include <string>
#include <vector>

#include "frame/listagem.h"
#include "frame/preview.h"
#include "frame/print_form.h"
#include "frame/u_korva.h"
#include "frame/visualizador.h"
#include "platform/core/bitmap.h"
#include "platform/core/errors.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/io/printers.h"
#include "platform/report/print_dialog.h"
#include "platform/ui/application.h"
#include "platform/ui/banded_table_view.h"
#include "platform/ui/builder.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edit.h"
#include "platform/ui/label.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/table_view.h"
#include "tests/frame/pdf_texto.h"
#include "tests/support/private_cups.h"
#include "tests/support/screen_test.h"

namespace korva::frame {
namespace {

// A report dialog whose view handler works a while, letting the loop run as a long report
// does; its print handler fails.
class TF_RelatorioTeste : public TF_Print_Form {
public:
    using TF_Print_Form::TF_Print_Form;
    // Stands in for a long report. The hook runs first so that it can queue a click, and
    // process_messages then delivers that click while this handler is still on the stack, which is
    // the moment the guard of the dialog has to cover.
    void B_VisualizaClick(ui::Component&) override {
        ++visualizacoes;
        if (durante) durante();
        app().process_messages();
    }
    // Throws so that the test can check that the guard is released when a handler leaves by an
    // exception as well as by a normal return.
    void B_ImprimeClick(ui::Component&) override { throw core::Error("Impressora desligada"); }
    // Counts the times the handler was really entered; a refused click leaves it unchanged.
    int visualizacoes = 0;
    // Optional action to run in the middle of the report; an empty one is skipped.
    std::function<void()> durante;
};

using PrintFormTest = test::ScreenTest;

TEST_F(PrintFormTest, ASecondClickWhileTheFirstReportRunsIsRefusedSilently) {
    auto tela = ui::make_owned<TF_RelatorioTeste>(&app, session);
    // Trace of the first click: the handler raises the count to 1, this hook sees BotaoClicado set
    // and posts a second click, and the message loop delivers it before the handler ends. The
    // guard drops it, so the count is still 1 when the outer click returns.
    tela->durante = [&] {
        EXPECT_TRUE(tela->BotaoClicado);
        app.loop().post([&] { drv.click(*tela->B_Visualiza); });
    };
    drv.expect_modal("F_Print_Form", [&](ui::Form&) {
        EXPECT_TRUE(tela->B_Visualiza->enabled()) << "the user may print";
        drv.click(*tela->B_Visualiza);
        EXPECT_EQ(tela->visualizacoes, 1) << "the second click did nothing";
        EXPECT_FALSE(tela->BotaoClicado);
        // Cleared so that the next click doesn't queue another one of its own; the count then goes
        // from 1 to 2.
        tela->durante = nullptr;
        drv.click(*tela->B_Visualiza);
        EXPECT_EQ(tela->visualizacoes, 2) << "a click after the first one ended runs";
        // The error surfaces during the click, so it has to be expected first.
        expect_error("Impressora desligada");
        drv.click(*tela->B_Imprime);
        EXPECT_FALSE(tela->BotaoClicado) << "a failing handler frees the dialog";
        drv.click(*tela->B_Sair);
    });
    tela->show_modal();
}

TEST_F(PrintFormTest, OneHandlerBoundToBothButtonsIsReachedThroughBothWrappers) {
    class TF_UmHandler : public TF_Print_Form {
    public:
        TF_UmHandler(ui::Component* owner, db::Session& s) : TF_Print_Form(owner, s) {
            // Both buttons share one handler that stores its sender. The inner s is the clicked
            // component and hides the session parameter of the same name.
            B_Visualiza->on_click = [this](ui::Component& s) { quem.push_back(&s); };
            B_Imprime->on_click = B_Visualiza->on_click;
        }
        // Senders in click order. Comparing addresses shows that each button passes itself, even
        // though the second handler was copied from the first.
        std::vector<ui::Component*> quem;
    };
    auto tela = ui::make_owned<TF_UmHandler>(&app, session);
    tela->B_Visualiza->click();
    tela->B_Imprime->click();
    EXPECT_EQ(tela->quem, (std::vector<ui::Component*>{tela->B_Visualiza, tela->B_Imprime}));
}

// The print permission is read by the dialog's component name for the logged-in user.
class PrintFormOperadorTest : public test::ScreenTest {
protected:
    // Logs in as an ordinary operator on a different template database, where the print permission
    // depends on the report.
    PrintFormOperadorTest() : ScreenTest("korva_tpl_demo", "operador", "operador") {}
};

TEST_F(PrintFormOperadorTest, WithoutThePrintPermissionBothButtonsAreOff) {
    for (const auto& [nome, pode] :
         {std::pair{"F_RelatorioExpedicao", true}, std::pair{"F_OutroRelatorio", false}}) {
        auto tela = ui::make_owned<TF_Print_Form>(&app, session);
        // The name is the only difference between the two dialogs, so it alone decides whether the
        // buttons are on. It has to be set before show_modal, which reads the permission under it;
        // the script is matched by the same name.
        tela->set_name(nome);
        drv.expect_modal(nome, [&](ui::Form&) {
            EXPECT_EQ(tela->B_Visualiza->enabled(), pode) << nome;
            EXPECT_EQ(tela->B_Imprime->enabled(), pode) << nome;
            drv.click(*tela->B_Sair);
        });
        tela->show_modal();
    }
}

// A table of products and a screen with a DB grid, a table view and a banded view over it.
class ListagemTest : public test::ScreenTest {
protected:
    // The query is opened before the grid is attached, and the order by CODIGO keeps the printed
    // rows stable. The weights have decimals so that a test can look for the printed form: 2.25
    // comes out as "2,25".
    ListagemTest() {
        db.exec(
            "CREATE TABLE korva.listagem_teste (codigo numeric, descricao varchar(40), "
            "peso numeric(10,3), lote varchar(10), validade timestamp(0), obs varchar(20));"
            "INSERT INTO korva.listagem_teste VALUES "
            "(101, 'Picanha', 1.5, 'L1', '2026-12-20', 'Resfriada'), "
            "(102, 'Alcatra', 2.25, 'L2', '2026-12-21', 'Congelada')");
        Q.sql().add(
            "SELECT CODIGO, DESCRICAO, PESO, LOTE, VALIDADE, OBS FROM KORVA.LISTAGEM_TESTE "
            "ORDER BY CODIGO");
        Q.open();
        form = ui::make_owned<ui::Form>(&app);
        grid = ui::add<ui::DBGrid>(*form, "Grid", {0, 0, 400, 200});
        grid->set_data_source(&DS);
    }
    // Replaces the columns of the grid. Each caption is the field name with "T_" in front, so a
    // heading found in the PDF text cannot be mistaken for data. The widths are in pixels and
    // decide how the listing is laid out.
    void colunas(const std::vector<std::pair<std::string, int>>& c) {
        grid->clear_columns();
        for (const auto& [campo, largura] : c)
            grid->add_column(campo, "T_" + campo).width = largura;
    }
    // Builds a listing of class L from the source and returns the page orientation it settled on
    // with the text of its PDF. CriaRelatorio must come first, since it fills the report that
    // lay_out then turns into pages. Nothing is shown or printed.
    template <class L, class G>
    std::pair<report::Orientation, std::string> lista(G& fonte) {
        auto l = ui::make_owned<L>(&app, session);
        l->CriaRelatorio(fonte);
        report::Document doc = report::lay_out(l->QuickRep1);
        return {doc.page.orientation, teste::texto_pdf(doc)};
    }
    // Declared before the form, so the query and its data source outlive the grid that reads from
    // them: members are destroyed in reverse order.
    db::Query Q{session, kDataBase};
    db::DataSource DS{&Q};
    ui::Owned<ui::Form> form;
    ui::DBGrid* grid;
};

TEST_F(ListagemTest, TheColumnsOfAGridFitInPortraitOrTurnThePageOrAreLeftOut) {
    struct Caso {
        std::vector<std::pair<std::string, int>> colunas;
        report::Orientation orientacao;
        std::vector<std::string> presentes, ausentes;
    };
    using O = report::Orientation;
    // By the figures noted below, columns start at 10 pixels with 10 between them. In the first
    // case they run 10 to 110, 120 to 320 and 330 to 430, well within portrait. In the last case
    // OBS would end at 1540 and is dropped without using up its place, so PESO runs from 940 to
    // 1030 and fits within 1047.
    const std::vector<Caso> casos = {
        {{{"CODIGO", 100}, {"DESCRICAO", 200}, {"PESO", 100}},
         O::Portrait,
         {"T_CODIGO", "T_DESCRICAO", "T_PESO", "Picanha", "Alcatra"},
         {}},
        // The third column ends at 930 pixels: past portrait's 718, within landscape's 1047.
        {{{"CODIGO", 300}, {"DESCRICAO", 300}, {"LOTE", 300}},
         O::Landscape,
         {"T_CODIGO", "T_DESCRICAO", "T_LOTE", "L2"},
         {}},
        // 600 pixels from 940 fit nowhere; the narrower column after it still does.
        {{{"CODIGO", 300}, {"DESCRICAO", 300}, {"LOTE", 300}, {"OBS", 600}, {"PESO", 90}},
         O::Landscape,
         {"T_LOTE", "T_PESO", "2,25"},
         {"T_OBS", "Resfriada"}},
    };
    for (const Caso& c : casos) {
        colunas(c.colunas);
        // The older and the newer listing must make the same choice for the same columns.
        for (bool cinco : {false, true}) {
            auto [orientacao, texto] =
                cinco ? lista<TF_Listagem5>(*grid) : lista<TF_Listagem>(*grid);
            SCOPED_TRACE(texto);
            EXPECT_EQ(orientacao, c.orientacao);
            for (const auto& p : c.presentes)
                EXPECT_NE(texto.find(p), std::string::npos) << p;
            // For OBS both the heading and a cell value are looked for, so the whole column has to
            // be gone and not just its title.
            for (const auto& a : c.ausentes)
                EXPECT_EQ(texto.find(a), std::string::npos) << a;
        }
    }
}

// Whether a hidden column is printed depends on the listing class and on the kind of source.
// TF_Listagem leaves it out of a DB grid; TF_Listagem5 prints it from a DB grid and from a table
// view, but leaves it out of a banded view. Unifying these rules would change existing listings.
TEST_F(ListagemTest, HiddenColumnsFollowTheSourceAndTheFrameShowsTitleAndFooter) {
    colunas({{"CODIGO", 80}, {"LOTE", 80}});
    grid->column(1).visible = false;
    auto [o1, antiga] = lista<TF_Listagem>(*grid);
    EXPECT_EQ(antiga.find("T_LOTE"), std::string::npos) << "the older listing skips it";
    EXPECT_NE(antiga.find("KORVA - Sistemas Corporativos"), std::string::npos);
    EXPECT_NE(antiga.find("Emissão:"), std::string::npos);
    auto [o2, nova] = lista<TF_Listagem5>(*grid);
    EXPECT_NE(nova.find("T_LOTE"), std::string::npos) << "the newer one prints every column";

    ui::TableView tv(form.get());
    tv.set_data_source(&DS);
    auto& c1 = tv.create_column("cCodigo");
    c1.field_name = "CODIGO";
    c1.caption = "Código";
    auto& c2 = tv.create_column("cLote");
    c2.field_name = "LOTE";
    c2.caption = "Lote oculto";
    c2.visible = false;
    auto [o3, vista] = lista<TF_Listagem5>(tv);
    EXPECT_NE(vista.find("Lote oculto"), std::string::npos) << "a table view prints it";

    ui::BandedTableView bv(form.get());
    bv.set_data_source(&DS);
    bv.bands.push_back({"Banda", true, 300});
    auto& b1 = bv.create_column("bCodigo");
    b1.field_name = "CODIGO";
    b1.caption = "Código";
    auto& b2 = bv.create_column("bLote");
    b2.field_name = "LOTE";
    b2.caption = "Lote oculto";
    b2.visible = false;
    auto [o4, bandas] = lista<TF_Listagem5>(bv);
    // The visible column must be there, so that the missing one below isn't explained by an empty
    // listing.
    EXPECT_NE(bandas.find("Código"), std::string::npos);
    EXPECT_EQ(bandas.find("Lote oculto"), std::string::npos) << "a banded view does not";
}

using PreviewTest = ListagemTest;

TEST_F(PreviewTest, ThePreviewMovesByPagesAndScrollsAndPrintsThroughThePrinter) {
    // Enough rows for three pages.
    db.exec(
        "INSERT INTO korva.listagem_teste SELECT 200 + g, 'Item ' || g, g, 'L', NULL, NULL "
        "FROM generate_series(1, 120) g");
    // The fixture opened the query before these rows existed; reopening it reads them in. Their
    // codes run from 201 to 320 and so follow the first two products.
    Q.close();
    Q.open();
    colunas({{"CODIGO", 80}, {"DESCRICAO", 200}});
    auto l = ui::make_owned<TF_Listagem5>(&app, session);
    l->CriaRelatorio(*grid);
    // A print server of the test's own, with one queue that is also the default.
    test::PrivateCups cups({"laser"}, "laser");

    auto p = ui::make_owned<TF_Preview>(&app);
    const io::Printers impressoras(cups.socket());
    // Points the viewer's print dialog at the private server, so the job doesn't go to a printer
    // of the machine running the test.
    p->ppViewer1->print_dialog->printers = impressoras;
    drv.expect_modal("TF_Preview", [&](ui::Form& f) {
        TppViewer& v = *p->ppViewer1;
        // The steps below need a first page, a page 2 and a page before the last, and stop here if
        // the report is too short.
        ASSERT_GE(v.page_count(), 3);
        EXPECT_EQ(p->NumEdit1->text(), "1");
        EXPECT_EQ(p->AdrockComboBox1->text(), "Largura da Página");
        EXPECT_FALSE(p->Executed);
        // Entering the page box is what sets Executed; right after opening it is still false.
        drv.focus(*p->NumEdit1);
        EXPECT_TRUE(p->Executed);
        // With Ctrl, End goes to the last page; without it, further down, End scrolls to the
        // bottom of the current page. Home follows the same pattern for the first page.
        drv.press(f, ui::keys::end, ui::ss_ctrl);
        EXPECT_EQ(v.absolute_page_no(), v.page_count());
        EXPECT_EQ(p->NumEdit1->text(), std::to_string(v.page_count()));
        // In a window the page lies on a grey desk: its top edge shows at the top of the
        // page, its bottom edge once scrolled to the bottom.
        const uint32_t mesa = 0xFF808080u, papel = 0xFFFFFFFFu;
        const int x = v.width() - v.dead_space - 3;  // in the page's right margin
        core::Bitmap topo = v.face(v.width(), v.height());
        EXPECT_EQ(topo.pixel(x, 2), mesa);
        EXPECT_EQ(topo.pixel(x, v.height() - 2), papel);
        drv.press(f, ui::keys::end);
        EXPECT_EQ(v.vertical_position(), v.vertical_bottom());
        // Shows that the page is taller than the window. Otherwise top and bottom would be the
        // same position and the scrolling checks would prove nothing.
        EXPECT_GT(v.vertical_bottom(), 0);
        core::Bitmap fundo = v.face(v.width(), v.height());
        EXPECT_EQ(fundo.pixel(x, 2), papel);
        EXPECT_EQ(fundo.pixel(x, v.height() - 2), mesa);
        // At the bottom of the last page: the next page is asked for, shown at its top.
        drv.press(f, ui::keys::next);
        EXPECT_EQ(v.absolute_page_no(), v.page_count());
        EXPECT_EQ(v.vertical_position(), 0);
        // The view is at the top of the last page, so Page Up turns to the page before it and
        // lands at its bottom, letting the reader continue upwards. From there the next Page Up
        // stays on the page and scrolls by ten steps.
        drv.press(f, ui::keys::prior);
        EXPECT_EQ(v.absolute_page_no(), v.page_count() - 1) << "previous page, at its bottom";
        EXPECT_EQ(v.vertical_position(), v.vertical_bottom());
        drv.press(f, ui::keys::prior);
        EXPECT_EQ(v.vertical_position(), v.vertical_bottom() - 10 * v.step);
        drv.press(f, ui::keys::home, ui::ss_ctrl);
        EXPECT_EQ(v.absolute_page_no(), 1);
        drv.type_into(*p->NumEdit1, "");
        p->NumEdit1->set_text("2");
        drv.press(f, ui::keys::enter);
        EXPECT_EQ(v.absolute_page_no(), 2);
        p->AdrockComboBox1->select(5);  // "50%"
        EXPECT_EQ(v.preview()->percent(), 50);
        // Choosing a zoom hands the focus back to the page box, ready for a page number.
        EXPECT_TRUE(p->NumEdit1->focused());
        EXPECT_NE(p->L_Status->caption(), "...");
        // The report tool's printer dialog, page range offered; every page on the default.
        drv.expect_modal("TPrintDialog", [&](ui::Form& d) {
            auto& escolha = static_cast<report::PrintDialogForm&>(d);
            EXPECT_EQ(escolha.printer->text(), "laser");
            EXPECT_TRUE(escolha.page_range->enabled());
            // The range offered ends at the last page, so accepting the defaults prints the whole
            // report.
            EXPECT_EQ(escolha.to_page->text(), std::to_string(v.page_count()));
            drv.click(*escolha.ok);
        });
        // Opens the printer dialog inside the preview; its script had to be registered before this
        // click. Leaving through B_Sair then ends the preview.
        drv.click(*p->B_Imprime);
        drv.click(*p->B_Sair);
    });
    // Runs the script above against the report built earlier, so l has to stay alive until the
    // preview closes.
    p->Execute(l->QuickRep1);
    // The job passes through the print server, so the test waits for its output instead of reading
    // it at once.
    const std::string impresso = cups.wait_output("laser", 1000);
    // rfind with position 0 matches only at the start, which makes this a test that the printed
    // data begins with the PDF signature.
    EXPECT_EQ(impresso.rfind("%PDF", 0), 0u);
}

}  // namespace
}  // namespace korva::frame
