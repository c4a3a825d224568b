// The translation dispatcher, per-form translators and the grid pack's localizer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/i18n/dispatcher.h"
#include "platform/i18n/grid_localizer.h"
#include "platform/i18n/translator.h"
#include "ui_test.h"

namespace korva::ui::testing {
namespace {

// Each test starts from one form holding a button and a menu item, with a single translator
// feeding both from the fixture's dispatcher. The text triples run Portuguese, Spanish, English.
// Components are named before their texts are added, because the translator finds its targets by
// name.
class TranslationTest : public UiTest {
protected:
    TranslationTest() {
        form = make<Form>(&app);
        form->set_name("F_DetailGrid5");
        novo = add<SpeedButton>(*form, "B_Novo");
        menu = make<MenuItem>(form);
        menu->set_name("Novo1");
        lang = make<i18n::Translator>(form, &dispatcher);
        lang->set_name("siLang_F_DetailGrid5");
        lang->add_caption("B_Novo", {"&Novo", "&Nuevo", "&New"});
        // The Spanish slot is left empty on purpose, so the switch test can see the Portuguese
        // hint come back.
        lang->add_hint("B_Novo", {"Gravar e inserir um registro", "", "Save and insert a record"});
        lang->add_caption("Novo1", {"&Novo", "&Nuevo", "&New"});
        lang->add_caption("F_DetailGrid5", {"Registro", "Registro", "Record"});
        // These texts belong to no component; callers fetch them by key through get_text.
        lang->add_string("IDS_0", {"Deseja excluir registro?", "Desea borrar el registro?",
                                   "Do you delete record?"});
        lang->add_string("IDS_1",
                         {"Dados alterados. Deseja gravar o registro?", "", "Do you save record?"});
    }
    i18n::Dispatcher dispatcher;
    Form* form;
    SpeedButton* novo;
    MenuItem* menu;
    i18n::Translator* lang;
};

TEST_F(TranslationTest, SwitchingTheLanguageChangesCaptionsAndHints) {
    // Nothing in the fixture sets this caption directly: add_caption already applied the text of
    // the active language, Portuguese at the start.
    EXPECT_EQ(novo->caption(), "&Novo");
    dispatcher.set_active_language(i18n::english);
    EXPECT_EQ(novo->caption(), "&New");
    EXPECT_EQ(novo->hint(), "Save and insert a record");
    EXPECT_EQ(menu->caption(), "&New");
    EXPECT_EQ(form->caption(), "Record");
    EXPECT_EQ(lang->get_text("IDS_0"), "Do you delete record?");
    dispatcher.set_active_language(i18n::spanish);
    EXPECT_EQ(novo->caption(), "&Nuevo");
    EXPECT_EQ(novo->hint(), "Gravar e inserir um registro");  // empty: Portuguese
    EXPECT_EQ(lang->get_text("IDS_0"), "Desea borrar el registro?");
    EXPECT_EQ(lang->get_text("IDS_1"), "Dados alterados. Deseja gravar o registro?");
    // A key that was never added yields an empty string, not the key itself.
    EXPECT_EQ(lang->get_text("IDS_9"), "");
    dispatcher.set_active_language(7);  // unknown: Portuguese
    // The fallback is stored as well: after asking for 7, the dispatcher reports Portuguese.
    EXPECT_EQ(dispatcher.active_language(), i18n::portuguese);
    EXPECT_EQ(novo->caption(), "&Novo");
}

TEST_F(TranslationTest, ATranslatorTakesTheLanguageSetBeforeItAndGoesWithItsForm) {
    dispatcher.set_active_language(i18n::english);
    auto* other = make<Form>(&app);
    auto* sair = add<SpeedButton>(*other, "B_Sair");
    auto* t = make<i18n::Translator>(other, &dispatcher);
    t->add_caption("B_Sair", {"&Sair", "&Salir", "&Exit"});
    // English was chosen before this translator existed, so the text is taken on adding, with no
    // further switch.
    EXPECT_EQ(sair->caption(), "&Exit");
    Component::free(other);  // the dispatcher forgets its translator
    dispatcher.set_active_language(i18n::spanish);
    // The switch reaches the surviving form's translator; one still registered for the freed form
    // would be a dangling pointer here.
    EXPECT_EQ(novo->caption(), "&Nuevo");
}

TEST(GridLocalizerTest, LoadsTheTranslationFileAndSelectsLanguageOne) {
    // The process id keeps test processes running at the same time out of each other's directory.
    auto dir =
        std::filesystem::temp_directory_path() / ("korva-ui-loc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = (dir / "traducaodevexpress.ini").string();
    {
        std::ofstream f(path);
        f << "[1033]\nsdxGridFooterCount=Count\n[1046]\nsdxGridFooterCount=Quantidade\n";
    }
    i18n::GridLocalizer loc;
    EXPECT_FALSE(loc.load_from_file((dir / "missing.ini").string()));
    // After a failed load the lookup hands back the caller's default.
    EXPECT_EQ(loc.text("sdxGridFooterCount", "Count"), "Count");
    ASSERT_TRUE(loc.load_from_file(path));
    loc.set_language_index(1);
    EXPECT_EQ(loc.text("sdxGridFooterCount", "Count"), "Count");  // not active yet
    loc.set_active(true);
    EXPECT_EQ(loc.languages(), (std::vector<std::string>{"1033", "1046"}));
    // The index counts sections from zero in file order: 0 is 1033, 1 is 1046, hence Quantidade.
    EXPECT_EQ(loc.text("sdxGridFooterCount", "Count"), "Quantidade");
    EXPECT_EQ(loc.text("sdxOther", "Other"), "Other");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace korva::ui::testing
