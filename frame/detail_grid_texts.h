#pragma once
// The record screens' two prompts in the module's three languages.
#include "platform/i18n/translator.h"

namespace korva::frame {

inline const i18n::Texts kPerguntaExcluir = {"Deseja excluir registro?",
                                             "Desea borrar el registro?", "Do you delete record?"};
inline const i18n::Texts kPerguntaGravar = {"Dados alterados. Deseja gravar o registro?",
                                            "Desea gravar el registro?", "Do you save record?"};

// The screen's translator on the module's dispatcher, carrying IDS_0 and IDS_1.
i18n::Translator* TradutorRegistro(ui::Component& form, const char* name);

}  // namespace korva::frame
