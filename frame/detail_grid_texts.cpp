/*
 * Builds a translator owned by the form and loads the delete and save prompts; without the data
 * module it gets a null dispatcher.
 */
#include "frame/detail_grid_texts.h"

#include "frame/data_module.h"
#include "frame/library.h"

namespace korva::frame {

i18n::Translator* TradutorRegistro(ui::Component& form, const char* name) {
    i18n::Dispatcher* d = DataModule_Library ? &DataModule_Library->siLangDispatcher_Main : nullptr;
    auto* t = ui::make<i18n::Translator>(&form, d);
    t->set_name(name);
    t->add_string("IDS_0", kPerguntaExcluir);
    t->add_string("IDS_1", kPerguntaGravar);
    return t;
}

}  // namespace korva::frame
