// The browse screen on a real table: rights on the buttons, the printed listing's source,
// ordering by a title, reloading a row; and the enquiry screens' line-by-line ordering rule.
#include <optional>
#include <string>
#include <vector>

#include "frame/consult_form5.h"
#include "frame/entry_grid2.h"
#include "frame/forms/clique_titulo_grid.h"
#include "frame/ordem_coluna.h"
#include "frame/preview.h"
#include "frame/search/filtro_global.h"
#include "frame/u_korva.h"
#include "frame/visualizador.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/builder.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edit.h"
#include "platform/ui/list_box.h"
#include "platform/ui/memo.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/table_view.h"
#include "platform/ui/tool_button.h"
#include "tests/frame/pdf_texto.h"
#include "tests/support/screen_test.h"

namespace korva::frame {
namespace {

// Runs a browse screen and an enquiry screen over one small table in a real database, checking
// both what the user sees and the SQL text left in the query. TF_Produtos gives the frame a query
// with a grid and a view on the same data source, and EntryGridTest builds the table and the
// screen afresh for each test. Checks on the open screen go through mostra(), which shows it
// modally, runs the script and leaves. The last test needs no screen or connection: it hands lists
// of SQL lines straight to the ordering routine.
class TF_Produtos : public TF_EntryGrid2 {
public:
    TF_Produtos(ui::Component* owner, db::Session& session)
        : TF_EntryGrid2(owner, session), Q(session, kDataBase), DS(&Q) {
        set_caption("Produtos");
        Q.sql().add("SELECT CODIGO, DESCRICAO FROM KORVA.PRODUTO_TESTE");
        // The frame gets a pointer to Q itself, so whatever it does to the statement or the cursor
        // shows in Q.sql() and descricoes().
        MainTable = &Q;
        G = ui::add<ui::DBGrid>(*this, "G", {0, 50, 400, 200});
        G->set_data_source(&DS);
        G->add_column("CODIGO", "Cód. grade").width = 80;
        // Grid and view give the same field different captions, so the text of a printed listing
        // tells which of the two it was built from.
        G->add_column("DESCRICAO", "Descrição grade").width = 200;
        TV = ui::make<ui::TableView>(this);
        TV->set_data_source(&DS);
        auto& c = TV->create_column("cDescricao");
        c.field_name = "DESCRICAO";
        c.caption = "Descrição vista";
        B_Print->set_enabled(true);
    }
    // Walks the query from its first row to the end and returns the descriptions in row order, or
    // an empty list for no rows. It leaves the cursor on the first row, so a test that depends on
    // a current row has to locate it again.
    std::vector<std::string> descricoes() {
        std::vector<std::string> r;
        for (Q.first(); !Q.eof(); Q.next())
            r.push_back(Q.field_by_name("DESCRICAO").as_string());
        Q.first();
        return r;
    }
    // Q stands before DS because members are built in this order and DS takes Q's address; on
    // destruction DS goes first and never outlives its query.
    db::Query Q;
    db::DataSource DS;
    ui::DBGrid* G;
    ui::TableView* TV;
};

class EntryGridTest : public test::ScreenTest {
protected:
    EntryGridTest() {
        // The codes run against the alphabet: by code the rows are Costela, Acém, Picanha, by
        // description Acém, Costela, Picanha. A sort that did nothing would therefore be noticed.
        db.exec(
            "CREATE TABLE korva.produto_teste (codigo numeric PRIMARY KEY, descricao text);"
            "INSERT INTO korva.produto_teste VALUES (1, 'Costela'), (2, 'Acém'), (3, 'Picanha')");
        tela = ui::make_owned<TF_Produtos>(&app, session);
    }
    // Shows the screen, runs the script on it and leaves.
    void mostra(const std::function<void()>& script) {
        // The script has to be queued before show_modal(), which returns only after the screen is
        // closed. An ASSERT that fails inside the script leaves only the script's own lambda, so
        // the click on B_Sair still follows.
        drv.expect_modal("F_EntryGrid2", [&](ui::Form&) {
            script();
            drv.click(*tela->B_Sair);
        });
        tela->show_modal();
    }
    ui::Owned<TF_Produtos> tela;
};

TEST_F(EntryGridTest, TheRightsDecideTheButtonsAtEveryShowing) {
    // The three numbers are prohibitions: 1 takes the right away. The other fields are what the
    // buttons must then show.
    struct Caso {
        int ins, upd, del;
        bool novo;
        const char* altera;
        bool exclui;
    };
    // No prohibition, each one alone, then all three. The same screen object serves every case, so
    // rights read only once, when it was built, would fail from the second case on.
    for (const Caso& c :
         {Caso{0, 0, 0, true, "&Altera", true}, Caso{1, 0, 0, false, "&Altera", true},
          Caso{0, 1, 0, true, "&Visualiza", true}, Caso{0, 0, 1, true, "&Altera", false},
          Caso{1, 1, 1, false, "&Visualiza", false}}) {
        db.exec("UPDATE korva_rh.funcionario SET no_insert = " + std::to_string(c.ins) +
                ", no_update = " + std::to_string(c.upd) +
                ", no_delete = " + std::to_string(c.del) + " WHERE username = 'KORVA'");
        mostra([&] {
            // A failure is labelled with the three flags; for example 010 is the case where only
            // updating is forbidden and the button reads &Visualiza.
            SCOPED_TRACE(std::to_string(c.ins) + std::to_string(c.upd) + std::to_string(c.del));
            EXPECT_EQ(tela->B_Novo->enabled(), c.novo);
            EXPECT_EQ(tela->Novo1->enabled(), c.novo);
            EXPECT_EQ(tela->B_Altera->caption(), c.altera);
            EXPECT_TRUE(tela->B_Altera->enabled()) << "a user without the right still looks";
            EXPECT_TRUE(tela->Altera1->enabled());
            EXPECT_EQ(tela->B_Exclui->enabled(), c.exclui);
            EXPECT_EQ(tela->Exclui1->enabled(), c.exclui);
            EXPECT_TRUE(tela->Q.active());
        });
    }
}

TEST_F(EntryGridTest, ThePrintedListingComesFromTheGridBeforeTheViews) {
    struct Caso {
        bool grade, vista;
        const char* presente;
        const char* ausente;
    };
    // With both sources set the grid wins; with the grid null the view is used. The caption of the
    // losing source must be absent, so printing both would fail too.
    for (const Caso& c : {Caso{true, true, "Descrição grade", "Descrição vista"},
                          Caso{false, true, "Descrição vista", "Descrição grade"}}) {
        tela->Grid = c.grade ? tela->G : nullptr;
        tela->cxGridTV = c.vista ? tela->TV : nullptr;
        mostra([&] {
            // The preview opens from the click on B_Print while the browse screen is still modal,
            // so its script is queued inside the outer one and before the click.
            drv.expect_modal("TF_Preview", [&](ui::Form& f) {
                auto& p = static_cast<TF_Preview&>(f);
                const std::string texto = teste::texto_pdf(*p.ppViewer1->document());
                EXPECT_NE(texto.find("Listagem Produtos"), std::string::npos) << texto;
                EXPECT_NE(texto.find(c.presente), std::string::npos) << texto;
                EXPECT_EQ(texto.find(c.ausente), std::string::npos) << texto;
                EXPECT_NE(texto.find("Picanha"), std::string::npos) << texto;
                drv.click(*p.B_Sair);
            });
            drv.click(*tela->B_Print);
        });
    }
    tela->Grid = nullptr;
    tela->cxGridTV = nullptr;
    mostra([&] { drv.click(*tela->B_Print); });  // no source: nothing happens
}

TEST_F(EntryGridTest, ClickingATitleTogglesTheOrderAndTheFilterKeepsIt) {
    mostra([&] {
        ui::Column& desc = tela->G->column(1);
        tela->OnCliqueTitulo(desc);
        EXPECT_EQ(tela->descricoes(), (std::vector<std::string>{"Acém", "Costela", "Picanha"}));
        // The remembered order is the quoted column name alone. The direction is not part of it.
        EXPECT_EQ(tela->ULTIMO_ORDER_BY_Filtro, "\"DESCRICAO\"");
        tela->OnCliqueTitulo(tela->G->column(1));
        EXPECT_EQ(tela->descricoes(), (std::vector<std::string>{"Picanha", "Costela", "Acém"}));
        tela->OnCliqueTitulo(tela->G->column(1));
        EXPECT_EQ(tela->descricoes(), (std::vector<std::string>{"Acém", "Costela", "Picanha"}));
        const std::string sql = tela->Q.sql().text();
        // The first and last occurrence being the same place means the wrapper was not nested
        // again, although three clicks have rewritten the statement.
        EXPECT_EQ(sql.find("SELECT * FROM ("), sql.rfind("SELECT * FROM (")) << "wrapped once";
        // The current direction also stands in the SQL text as a comment after the ORDER BY. After
        // the third click it is ascending again.
        EXPECT_NE(sql.find("ORDER BY \"DESCRICAO\" ASC /* ORDER ASC */"), std::string::npos);

        // The shared routine on the screen's filtered query also keeps the order.
        CliqueTituloGrid(nullptr, tela->G->column(0));
        EXPECT_EQ(tela->ULTIMO_ORDER_BY_Filtro, "\"CODIGO\"");
        // Codes 1, 2 and 3 belong to Costela, Acém and Picanha, so this is ascending by CODIGO.
        EXPECT_EQ(tela->descricoes(), (std::vector<std::string>{"Costela", "Acém", "Picanha"}));
    });
}

TEST_F(EntryGridTest, TheFilterRoundTripKeepsCriterionAndOrderAndComparesExactly) {
    // Answers the filter dialog with a criterion (OK) or cancels it (no criterion).
    auto filtro = [&](std::optional<std::string> criterio, const std::string& esperado_antes) {
        // The dialog opens and closes within the click further down, so esperado_antes, held by
        // reference, is still alive when the script reads it.
        drv.expect_modal("TF_FiltroGlobal", [&, criterio](ui::Form&) {
            // The dialog must open with the criterion accepted last, which is the first half of
            // the round trip; before any filter that is an empty text.
            EXPECT_EQ(F_FiltroGlobal->MemoWhere->text(), esperado_antes);
            if (!criterio) {
                drv.click(*F_FiltroGlobal->B_Cancela);
                return;
            }
            F_FiltroGlobal->MemoWhere->set_text(*criterio);
            drv.click(*F_FiltroGlobal->B_OK);
        });
        drv.click(*tela->B_Filtro);
        EXPECT_EQ(F_FiltroGlobal, nullptr) << "the dialog is freed";
    };
    mostra([&] {
        tela->OnCliqueTitulo(tela->G->column(1));
        filtro("CODIGO >= 2", "");
        // CODIGO >= 2 leaves Acém (2) and Picanha (3).
        EXPECT_EQ(tela->descricoes(), (std::vector<std::string>{"Acém", "Picanha"}))
            << "filtered, and in the order of the title clicked before";
        EXPECT_EQ(tela->GetCriterioFiltro(), "CODIGO >= 2");
        // After a pass through the dialog the remembered order has no quotes, unlike the value a
        // title click leaves.
        EXPECT_EQ(tela->ULTIMO_ORDER_BY_Filtro, "DESCRICAO");
        const std::string filtrado = tela->Q.sql().text();

        filtro(std::nullopt, "CODIGO >= 2");
        EXPECT_EQ(tela->Q.sql().text(), filtrado) << "cancel changes nothing";

        filtro("DESCRICAO = 'Picanha'", "CODIGO >= 2");
        EXPECT_EQ(tela->descricoes(), (std::vector<std::string>{"Picanha"}));
        filtro("DESCRICAO = 'PICANHA'", "DESCRICAO = 'Picanha'");
        // The comparison is case-sensitive, so no row matches. If the new criterion were taken as
        // equal to the old one, Picanha would still be listed.
        EXPECT_EQ(tela->descricoes(), std::vector<std::string>{}) << "a change of case applies";

        tela->AplicaFiltro("CODIGO < 3");
        // A condition applied from code is kept apart from the one typed in the dialog and enters
        // the statement in its own parentheses.
        EXPECT_EQ(tela->ULTIMA_CONDICAO_EXTRA, "CODIGO < 3");
        EXPECT_NE(tela->Q.sql().text().find("(CODIGO < 3)"), std::string::npos);
        // However often the statement was wrapped, the screen can still give back the original
        // one, ending in the line break of its single line.
        EXPECT_EQ(tela->GetSQLPrincipal(), "SELECT CODIGO, DESCRICAO FROM KORVA.PRODUTO_TESTE\n");
    });
}

TEST_F(EntryGridTest, ReloadingARowShowsTheDatabasesValuesAndWritesNothing) {
    tela->Q.cached_updates = true;
    db::UpdateSql u;
    // This update statement is a trap: should the reload ever be sent to the database as a change,
    // the row would read 'escrito', and the count at the end looks for that.
    u.modify_sql.add(
        "UPDATE KORVA.PRODUTO_TESTE SET DESCRICAO = 'escrito' WHERE CODIGO = :OLD_CODIGO");
    tela->Q.update_object = &u;
    mostra([&] {
        tela->Q.locate("CODIGO", core::Value(int64_t{2}));
        // The change is made through db, not through the screen's query, which therefore still
        // holds the old text until the reload.
        db.exec("UPDATE korva.produto_teste SET descricao = 'Acém especial' WHERE codigo = 2");
        tela->AtualizaValueFields("CODIGO");
        EXPECT_EQ(tela->Q.field_by_name("DESCRICAO").as_string(), "Acém especial");
        EXPECT_EQ(tela->Q.state(), db::DataSetState::Browse);
        EXPECT_FALSE(tela->Q.updates_pending());
        // Whatever the reload does with the query meanwhile, the update object and the cached mode
        // must be back in place afterwards.
        EXPECT_EQ(tela->Q.update_object, &u);
        EXPECT_TRUE(tela->Q.cached_updates);

        db.exec("DELETE FROM korva.produto_teste WHERE codigo = 2");
        tela->AtualizaValueFields("CODIGO");
        // With the row gone from the database there is nothing to reload: the values shown stay
        // and no change is left pending.
        EXPECT_EQ(tela->Q.field_by_name("DESCRICAO").as_string(), "Acém especial");
        EXPECT_FALSE(tela->Q.updates_pending());
    });
    EXPECT_EQ(db.scalar("SELECT count(*) FROM korva.produto_teste WHERE descricao = 'escrito'"),
              "0");
}

// An enquiry over the same table: a search edit and a grid whose titles order it.
class TF_ConsultaProdutos : public TF_Consult_Form5 {
public:
    TF_ConsultaProdutos(ui::Component* owner, db::Session& session)
        : TF_Consult_Form5(owner), Q(session, kDataBase), DS(&Q) {
        Q.sql().add("SELECT CODIGO, DESCRICAO FROM KORVA.PRODUTO_TESTE");
        // The WHERE is added as a line of its own because the enquiry's ordering rule works on
        // whole lines.
        Q.sql().add("WHERE CODIGO > 0");
        E_Busca = ui::add<ui::Edit>(*this, "E_Busca", {0, 50, 100, 21});
        E_Busca->set_tab_stop(true);
        G = ui::add<ui::DBGrid>(*this, "G", {0, 80, 400, 200});
        G->set_data_source(&DS);
        G->on_title_click = [this](ui::Column& c) { CliqueTitulo(c); };
        // busca is filled only when the edit is left, so it shows whether typing has been
        // finished.
        E_Busca->on_exit = [this](ui::Component&) { busca = E_Busca->text(); };
    }
    void B_LocalizaClick(ui::Component& Sender) override {
        // The base method has to run first, since it finishes the edit in progress; copied before
        // that, localizado would miss the text just typed.
        TF_Consult_Form5::B_LocalizaClick(Sender);
        localizado = busca;
    }
    db::Query Q;
    db::DataSource DS;
    ui::Edit* E_Busca;
    ui::DBGrid* G;
    std::string busca, localizado;
};

TEST_F(EntryGridTest, TheEnquiryScreenOrdersByATitleAndItsSearchFinishesTheEditFirst) {
    auto c = ui::make_owned<TF_ConsultaProdutos>(&app, session);
    EXPECT_FALSE(c->b_grafico->visible());
    c->Q.open();
    drv.expect_modal("F_Consult_Form5", [&](ui::Form&) {
        c->G->click_title(1);
        c->G->click_title(1);  // always ascending
        std::vector<std::string> nomes;
        for (c->Q.first(); !c->Q.eof(); c->Q.next())
            nomes.push_back(c->Q.field_by_name("DESCRICAO").as_string());
        EXPECT_EQ(nomes, (std::vector<std::string>{"Acém", "Costela", "Picanha"}));
        // Two clicks leave one pair of markers and one ORDER BY: the second click replaced the
        // lines of the first.
        EXPECT_EQ(c->Q.sql().lines(),
                  (std::vector<std::string>{"SELECT CODIGO, DESCRICAO FROM KORVA.PRODUTO_TESTE",
                                            "WHERE CODIGO > 0", "/* Clausula WHERE */",
                                            "/* Clausula ORDER BY */", "ORDER BY \"DESCRICAO\""}));
        drv.type_into(*c->E_Busca, "pic");
        drv.click(*c->B_Localiza);
        EXPECT_EQ(c->localizado, "pic");
        drv.press(*c, ui::keys::escape);
    });
    c->show_modal();
}

TEST(OrdemPorLinhas, TheLineRuleCutsAtTheLastMarkerPastTheFirstLine) {
    struct Caso {
        std::vector<std::string> antes;
        std::vector<std::string> depois;
    };
    const std::string m = "/* Clausula ORDER BY */";
    const std::string w = "/* Clausula WHERE */";
    // Everything from the last marker line after the first line is replaced. In the third case the
    // cut falls at index 3, so the earlier marker and "x" survive and no WHERE marker is added.
    // Where no marker counts, both markers are appended with the ORDER BY.
    const std::vector<Caso> casos = {
        {{"SELECT * FROM T"}, {"SELECT * FROM T", w, m, "ORDER BY \"NO\"\"ME\""}},
        {{"SELECT * FROM T", w, m, "ORDER BY \"A\""},
         {"SELECT * FROM T", w, m, "ORDER BY \"NO\"\"ME\""}},
        {{"SELECT 1", m, "x", m, "ORDER BY \"B\""},
         {"SELECT 1", m, "x", m, "ORDER BY \"NO\"\"ME\""}},
        // A marker on the first line only cuts nothing.
        {{m + " SELECT 2"}, {m + " SELECT 2", w, m, "ORDER BY \"NO\"\"ME\""}},
    };
    for (const Caso& c : casos) {
        db::Query q;
        q.sql().assign(c.antes);
        // The column name holds a double quote, which has to be doubled inside a quoted
        // identifier: NO"ME becomes "NO""ME".
        OrdenaSQLPorLinhas(q, "NO\"ME");
        EXPECT_EQ(q.sql().lines(), c.depois);
    }
}

}  // namespace
}  // namespace korva::frame
