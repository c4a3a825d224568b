// The record-editing screens on a real table: rights, read-only mode, the save and delete
// transaction with its hook, the close question.
#include <string>

#include "frame/detail_grid2.h"
#include "frame/detail_grid5.h"
#include "frame/u_korva.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/builder.h"
#include "platform/ui/db_edit.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/panel.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/tool_button.h"
#include "tests/support/screen_test.h"

namespace korva::frame {
namespace {

// A record screen of either base over the name of a row, with a grid and a tool button (a
// subclass of the speed button, which the read-only mode leaves alone).
template <class Base>
class TF_Registro : public Base {
public:
    // The base constructor has to run first, since it provides the tool bar panel that B_Extra is
    // placed on.
    TF_Registro(ui::Component* owner, db::Session& session, db::DataSource& ds)
        : Base(owner, session) {
        E_Nome = ui::add<ui::DBEdit>(*this, "E_Nome", {10, 40, 150, 21});
        E_Nome->set_data_source(&ds);
        E_Nome->set_data_field("NOME");
        E_Nome->set_tab_stop(true);
        Grid = ui::add<ui::DBGrid>(*this, "Grid", {10, 70, 300, 150});
        Grid->set_data_source(&ds);
        B_Extra = ui::add<ui::ToolButton>(*this->Panel_ToolBar, "B_Extra", {220, 2, 70, 26});
        // Members of Base need this-> here: Base is a template parameter, and the compiler does
        // not look into it for a bare name.
        this->FirstTabField = E_Nome;
        this->set_active_control(E_Nome);
    }
    // Counts after the base handler is through. The tests read mostras to see whether the show
    // handler ran, once per opening and once more for each further record.
    void FormShow(ui::Component& Sender) override {
        Base::FormShow(Sender);
        ++mostras;
    }
    ui::DBEdit* E_Nome;
    ui::DBGrid* Grid;
    ui::ToolButton* B_Extra;
    int mostras = 0;
};

template <class Base>
class DetailGridTest : public test::ScreenTest {
protected:
    DetailGridTest() {
        // A small table made for these tests, so that the screens write real rows through a real
        // transaction.
        db.exec(
            "CREATE TABLE korva.registro_teste (id numeric PRIMARY KEY, nome varchar(40));"
            "INSERT INTO korva.registro_teste VALUES (1, 'alfa'), (2, 'beta')");
        Q.sql().add("SELECT ID, NOME FROM KORVA.REGISTRO_TESTE ORDER BY ID");
        // Posted changes stay in the dataset until they are applied through the statements of U. A
        // test can therefore see a row changed in Q while the table still has the old one.
        Q.cached_updates = true;
        Q.update_object = &U;
        U.insert_sql.add("INSERT INTO KORVA.REGISTRO_TESTE (ID, NOME) VALUES (:ID, :NOME)");
        U.modify_sql.add("UPDATE KORVA.REGISTRO_TESTE SET NOME = :NOME WHERE ID = :OLD_ID");
        U.delete_sql.add("DELETE FROM KORVA.REGISTRO_TESTE WHERE ID = :OLD_ID");
        // The key is given at the post, so that an untouched new record holds no value.
        Q.before_post = [this](db::Query& q) {
            // Only an insert gets a number; posting an edit keeps the key it has.
            if (q.state() == db::DataSetState::Insert)
                q.field_by_name("ID").set_value(core::Value(static_cast<int64_t>(++id)));
        };
        Q.open();
        tela = ui::make_owned<TF_Registro<Base>>(&app, session, DS);
    }
    // A 1 takes the right away, as the column names are negative: direitos(0, 1, 0) leaves
    // inserting and deleting but no updating. The screen already exists when a test calls this, so
    // the rights have to be read on opening and not on construction.
    void direitos(int ins, int upd, int del) {
        db.exec("UPDATE korva_rh.funcionario SET no_insert = " + std::to_string(ins) +
                ", no_update = " + std::to_string(upd) + ", no_delete = " + std::to_string(del) +
                " WHERE username = 'KORVA'");
    }
    // Asks the table and not the dataset, so it shows what was really written.
    std::string nomes() {
        return db.scalar(
            "SELECT string_agg(id || '=' || nome, ',' ORDER BY id) "
            "FROM korva.registro_teste");
    }
    // Deletes the current row through the screen's own entry point.
    void exclui(bool pergunta, ui::ModalResult retorno) {
        // The two bases take different arguments, and the branch not taken is never instantiated,
        // so each compiles with its own call. For TF_DetailGrid2 the arguments pergunta and
        // retorno have no effect.
        if constexpr (std::is_same_v<Base, TF_DetailGrid5>)
            tela->ExcluiRegistro(Q, pergunta, static_cast<int>(retorno));
        else
            tela->ExcluiRegistro(Q);
    }

    db::Query Q{session, kDataBase};
    db::UpdateSql U;
    db::DataSource DS{&Q};
    // Raised before use, so the first new record gets 11 and cannot meet the keys 1 and 2.
    int id = 10;
    // Declared last and so destroyed first: the controls of the screen point to DS, and DS to Q.
    ui::Owned<TF_Registro<Base>> tela;
};

using Bases = ::testing::Types<TF_DetailGrid2, TF_DetailGrid5>;
TYPED_TEST_SUITE(DetailGridTest, Bases);

// First the existing row is opened without the update right, then a new record on the same screen
// object. The second opening must give back the states the first one took away, or the user could
// not save what the insert right allows.
TYPED_TEST(DetailGridTest, WithoutTheUpdateRightTheRecordOpensReadOnlyAndANewRecordUndoesIt) {
    auto& t = *this->tela;
    this->direitos(0, 1, 1);
    // The expectation is placed before the call that opens the form, because that call returns
    // only when the form is closed. The checks inside run while it is open.
    this->drv.expect_modal(t.class_name(), [&](ui::Form&) {
        EXPECT_FALSE(t.B_Novo->enabled());
        EXPECT_FALSE(t.B_Grava->enabled());
        EXPECT_TRUE(t.B_Sair->enabled());
        EXPECT_TRUE(t.B_Extra->enabled()) << "a derived class is not a speed button";
        EXPECT_FALSE(t.Novo1->enabled());
        EXPECT_FALSE(t.Grava1->enabled());
        EXPECT_TRUE(t.Sair1->enabled());
        EXPECT_TRUE(t.Grid->read_only());
        // The two bases differ here: TF_DetailGrid5 sets the add item by the insert right,
        // TF_DetailGrid2 switches it off with the rest.
        if constexpr (std::is_same_v<TypeParam, TF_DetailGrid5>) {
            EXPECT_TRUE(t.Adiciona1->enabled()) << "the user may insert";
            EXPECT_FALSE(t.Modifica1->enabled());
            EXPECT_FALSE(t.Exclui1->enabled());
        } else {
            EXPECT_FALSE(t.Adiciona1->enabled());
        }
        // Nine entries for either base. The exit button, the exit item and B_Extra stay usable and
        // are not among them.
        EXPECT_EQ(t.SavedObjectsCount, 1 + 2 + 5 + 1) << "entry 0, two buttons, items, grid";
        this->drv.type_into(*t.E_Nome, "mudado");
        this->drv.click(*t.B_Sair);  // nothing to save without the right: no question
    });
    t.AlteraRegistro(this->Q);
    EXPECT_EQ(this->nomes(), "1=alfa,2=beta");
    EXPECT_EQ(t.mostras, 1);

    this->drv.expect_modal(t.class_name(), [&](ui::Form&) {
        EXPECT_TRUE(t.B_Novo->enabled());
        EXPECT_TRUE(t.B_Grava->enabled());
        EXPECT_TRUE(t.Novo1->enabled());
        EXPECT_TRUE(t.Adiciona1->enabled());
        EXPECT_TRUE(t.Exclui1->enabled());
        EXPECT_FALSE(t.Grid->read_only());
        EXPECT_EQ(this->Q.state(), db::DataSetState::Insert) << "inserted after the undo";
        this->drv.click(*t.B_Sair);  // an untouched new record closes without a question
    });
    t.NovoRegistro(this->Q);
    EXPECT_EQ(t.mostras, 2) << "the show handler is back";
    // Leaving an untouched new record cancels the insert, so the dataset is back to its two rows.
    EXPECT_EQ(this->Q.state(), db::DataSetState::Browse);
    EXPECT_EQ(this->Q.record_count(), 2);
}

TYPED_TEST(DetailGridTest, ANewRecordTypedWithoutTheUpdateRightIsAskedAboutAndSaved) {
    auto& t = *this->tela;
    this->direitos(0, 1, 0);
    this->drv.expect_modal(t.class_name(), [&](ui::Form&) {
        this->drv.type_into(*t.E_Nome, "gama");
        // The answer is set up before the click that brings the question. Yes saves although
        // updating is not allowed, as only the insert right counts for a new record.
        this->drv.expect_dialog(ui::ModalResult::Yes, "Dados alterados. Deseja gravar o registro?");
        this->drv.click(*t.B_Sair);
    });
    t.NovoRegistro(this->Q);
    EXPECT_EQ(this->nomes(), "1=alfa,2=beta,11=gama");
}

TYPED_TEST(DetailGridTest, AnErrorOfOnCommitRollsTheSaveBackAndLeavesTheRowInEditState) {
    auto& t = *this->tela;
    int chamadas = 0;
    // The hook gets false for a save and true for a deletion. It runs before the commit, so an
    // exception from it can still undo the write.
    t.OnCommit = [&](bool exclusao) {
        ++chamadas;
        EXPECT_FALSE(exclusao);
        throw core::Error("ORA-20001: Carga recusada pelo destino");
    };
    this->drv.expect_modal(t.class_name(), [&](ui::Form& f) {
        this->drv.type_into(*t.E_Nome, "omega");
        // The error is shown to the user and does not leave the click, so the lines below can look
        // at the screen as it stands.
        this->expect_error("ORA-20001: Carga recusada pelo destino");
        this->drv.click(*t.B_Grava);
        EXPECT_TRUE(f.visible()) << "the screen stays open";
        // After the rollback the row is open for editing again with the typed value, so the user
        // can correct it and save once more. The transaction must be closed, and the table must
        // still hold "alfa".
        EXPECT_EQ(this->Q.state(), db::DataSetState::Edit);
        EXPECT_EQ(this->Q.field_by_name("NOME").as_string(), "omega");
        EXPECT_FALSE(this->session.database(kDataBase).in_transaction());
        EXPECT_EQ(this->nomes(), "1=alfa,2=beta") << "nothing written";
        this->drv.expect_dialog(ui::ModalResult::No, "Dados alterados");
        this->drv.click(*t.B_Sair);
    });
    t.AlteraRegistro(this->Q);
    // Answering No discards the change without trying to save, so the hook is not called a second
    // time.
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(this->nomes(), "1=alfa,2=beta");
    EXPECT_EQ(this->Q.field_by_name("NOME").as_string(), "alfa") << "No discards the change";
}

TYPED_TEST(DetailGridTest, CancelOnTheSaveQuestionKeepsTheScreenAndItsDataThenSaveWrites) {
    auto& t = *this->tela;
    std::vector<bool> hook;
    t.OnCommit = [&](bool exclusao) { hook.push_back(exclusao); };
    this->drv.expect_modal(t.class_name(), [&](ui::Form& f) {
        this->drv.type_into(*t.E_Nome, "alfa 2");
        // Cancel takes back the closing only: the form stays, with the typed text unsaved in the
        // edit.
        this->drv.expect_dialog(ui::ModalResult::Cancel, "Dados alterados");
        this->drv.click(*t.B_Sair);
        EXPECT_TRUE(f.visible());
        EXPECT_EQ(t.E_Nome->text(), "alfa 2");
        EXPECT_EQ(this->nomes(), "1=alfa,2=beta");
        // A successful save closes the screen by itself, so no click on the exit button follows.
        this->drv.click(*t.B_Grava);
    });
    t.AlteraRegistro(this->Q);
    EXPECT_EQ(this->nomes(), "1=alfa 2,2=beta");
    // One entry only: the cancelled attempt to leave never reached the hook.
    EXPECT_EQ(hook, std::vector<bool>{false});
    EXPECT_FALSE(this->Q.updates_pending());
}

TYPED_TEST(DetailGridTest, SaveAndNewRunsTheEditsExitHandlerOnceAndStartsTheNextRecord) {
    auto& t = *this->tela;
    int saidas = 0;
    // The handler rewrites the field on leaving the edit, so it has to run before the record is
    // posted; otherwise "delta" would be stored in small letters. Running it twice would show in
    // the count.
    t.E_Nome->on_exit = [&](ui::Component&) {
        ++saidas;
        auto& f = this->Q.field_by_name("NOME");
        f.set_value(core::Value(core::upper(f.as_string())));
    };
    this->drv.expect_modal(t.class_name(), [&](ui::Form&) {
        this->drv.type_into(*t.E_Nome, "delta");
        this->drv.click(*t.B_Novo);
        EXPECT_EQ(saidas, 1);
        EXPECT_EQ(this->Q.state(), db::DataSetState::Insert);
        EXPECT_EQ(t.mostras, 2) << "the show handler ran again for the next record";
        EXPECT_TRUE(t.E_Nome->focused());
        this->drv.type_into(*t.E_Nome, "eco");
        // The menu item must run the exit handler as well: the count goes to 2 and ECO is stored
        // in capitals.
        this->drv.click(*t.Grava1);
    });
    t.NovoRegistro(this->Q);
    EXPECT_EQ(saidas, 2);
    EXPECT_EQ(this->nomes(), "1=alfa,2=beta,11=DELTA,12=ECO");
}

TYPED_TEST(DetailGridTest, DeletingAsksAndRunsTheHookInTheTransaction) {
    auto& t = *this->tela;
    std::vector<bool> hook;
    t.OnCommit = [&](bool exclusao) {
        hook.push_back(exclusao);
        EXPECT_TRUE(this->session.database(kDataBase).in_transaction());
    };
    // Answering No ends the deletion before the hook; the single true in the list further down
    // belongs to the second try.
    this->drv.expect_dialog(ui::ModalResult::No, "Deseja excluir registro?");
    this->exclui(true, ui::ModalResult::None);
    EXPECT_EQ(this->nomes(), "1=alfa,2=beta");
    this->drv.expect_dialog(ui::ModalResult::Yes, "Deseja excluir registro?");
    this->exclui(true, ui::ModalResult::None);
    EXPECT_EQ(this->nomes(), "2=beta");
    EXPECT_EQ(hook, std::vector<bool>{true});

    // From here the hook refuses the deletion. Unlike an error while saving from the open screen,
    // this one reaches the caller of ExcluiRegistro.
    t.OnCommit = [](bool) { throw core::Error("recusado"); };
    this->drv.expect_dialog(ui::ModalResult::Yes, "Deseja excluir registro?");
    EXPECT_THROW(this->exclui(true, ui::ModalResult::None), core::Error);
    EXPECT_EQ(this->nomes(), "2=beta");
    EXPECT_EQ(this->Q.record_count(), 1) << "the row is back in the dataset";
    // The cached deletion has to be withdrawn as well, or the next time changes are applied row 2
    // would be deleted after all.
    EXPECT_FALSE(this->Q.updates_pending());
}

using DetailGrid5Test = DetailGridTest<TF_DetailGrid5>;

// Adds 600 buttons to the nine entries of the plain screen, so 609 states have to be kept and
// given back.
TEST_F(DetailGrid5Test, ManyControlsAndRepeatedReadOnlyOpeningsAreAllGivenBack) {
    std::vector<ui::SpeedButton*> botoes;
    for (int i = 0; i < 600; ++i)
        botoes.push_back(ui::add<ui::SpeedButton>(*tela, "B_" + std::to_string(i)));
    botoes[7]->set_enabled(false);  // disabled by the screen itself: stays so
    direitos(0, 1, 0);
    // Opening twice in a row checks that the count starts again at 609 and does not grow. It also
    // checks that the second opening does not take the disabled state left by the first for the
    // original one, which would leave the buttons off for the new record below.
    for (int vez = 0; vez < 2; ++vez) {
        drv.expect_modal("TF_DetailGrid5", [&](ui::Form&) {
            EXPECT_FALSE(botoes[599]->enabled());
            drv.click(*tela->B_Sair);
        });
        tela->AlteraRegistro(Q);
        EXPECT_EQ(tela->SavedObjectsCount, 1 + 2 + 5 + 1 + 600);
    }
    drv.expect_modal("TF_DetailGrid5", [&](ui::Form&) {
        EXPECT_TRUE(tela->B_Novo->enabled());
        EXPECT_TRUE(botoes[0]->enabled());
        EXPECT_TRUE(botoes[599]->enabled());
        EXPECT_FALSE(botoes[7]->enabled());
        drv.click(*tela->B_Sair);
    });
    tela->NovoRegistro(Q);
}

// With pergunta false no dialog appears, and retorno is taken as the user's answer.
TEST_F(DetailGrid5Test, DeletingWithoutTheQuestionFollowsTheCallersAnswer) {
    struct Caso {
        ui::ModalResult retorno;
        const char* depois;
    };
    // Yes has to come last: the passes share one table, and after it the first row is gone.
    for (const Caso& c :
         {Caso{ui::ModalResult::No, "1=alfa,2=beta"},
          Caso{ui::ModalResult::Cancel, "1=alfa,2=beta"}, Caso{ui::ModalResult::Yes, "2=beta"}}) {
        tela->ExcluiRegistro(Q, false, static_cast<int>(c.retorno));
        EXPECT_EQ(nomes(), c.depois) << static_cast<int>(c.retorno);
    }
}

TEST_F(DetailGrid5Test, ALookKeepsSavingAndNewOffAndGivesTheirStatesBack) {
    // Set by hand before the call, so that giving the states back can be told apart from simply
    // enabling everything. No right is withdrawn in this test, so what is off inside the form is
    // off because of the look itself.
    tela->B_Novo->set_enabled(false);
    drv.expect_modal("TF_DetailGrid5", [&](ui::Form&) {
        EXPECT_FALSE(tela->B_Grava->enabled());
        EXPECT_FALSE(tela->Grava1->enabled());
        EXPECT_FALSE(tela->Novo1->enabled());
        drv.click(*tela->B_Sair);
    });
    tela->ConsultaRegistro(Q);
    EXPECT_FALSE(tela->B_Novo->enabled()) << "as before the call";
    EXPECT_TRUE(tela->B_Grava->enabled());
    EXPECT_TRUE(tela->Novo1->enabled());
}

TEST_F(DetailGrid5Test, TheQuestionsFollowTheModulesLanguage) {
    // The screen was built before the switch, so the text must be looked up when the question is
    // asked. Language 3 gives the English wording.
    data_module.siLangDispatcher_Main.set_active_language(3);
    drv.expect_dialog(ui::ModalResult::No, "Do you delete record?");
    tela->ExcluiRegistro(Q, true, 0);
    EXPECT_EQ(nomes(), "1=alfa,2=beta");
}

}  // namespace
}  // namespace korva::frame
