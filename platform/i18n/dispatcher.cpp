/*
 * Keeps the active language and the list of translators that follow it, and passes each language
 * change on to them.
 */
#include "platform/i18n/dispatcher.h"

#include <algorithm>

#include "platform/i18n/translator.h"

namespace korva::i18n {

Dispatcher::Dispatcher() = default;

Dispatcher::~Dispatcher() {
    // Runs over a copy because set_dispatcher(nullptr) calls remove(), which erases from
    // translators_ during the loop.
    for (Translator* t : std::vector<Translator*>(translators_))
        t->set_dispatcher(nullptr);
}

void Dispatcher::set_active_language(int language) {
    if (language < 1 || language > language_count()) language = portuguese;
    // Stored before the loop, so a translator attached meanwhile starts in the new language.
    active_ = language;
    for (Translator* t : std::vector<Translator*>(translators_))
        t->set_language(language);
}

void Dispatcher::add(Translator* t) {
    if (std::find(translators_.begin(), translators_.end(), t) == translators_.end())
        translators_.push_back(t);
}

void Dispatcher::remove(Translator* t) {
    translators_.erase(std::remove(translators_.begin(), translators_.end(), t),
                       translators_.end());
}

}  // namespace korva::i18n
