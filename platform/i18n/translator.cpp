/*
 * Puts texts in one of three languages on a form's components and serves a table of strings by id.
 * Captions and hints are kept as entries and written again whenever the language is set, directly
 * or by the dispatcher. Strings are looked up on request, so a language change shows in them at
 * the next get_text().
 */
#include "platform/i18n/translator.h"

#include "platform/core/text.h"
#include "platform/i18n/dispatcher.h"
#include "platform/ui/control.h"
#include "platform/ui/menu_item.h"

namespace korva::i18n {

Translator::Translator(ui::Component* owner, Dispatcher* dispatcher) : ui::Component(owner) {
    set_dispatcher(dispatcher);
}

Translator::~Translator() {
    // The dispatcher holds a plain pointer to this object, so it has to leave the list before it
    // is destroyed.
    if (dispatcher_) dispatcher_->remove(this);
}

void Translator::set_dispatcher(Dispatcher* d) {
    if (d == dispatcher_) return;
    if (dispatcher_) dispatcher_->remove(this);
    // With null the translator is only detached: its language and the texts already shown stay as
    // they are.
    dispatcher_ = d;
    if (dispatcher_) {
        dispatcher_->add(this);
        set_language(dispatcher_->active_language());
    }
}

void Translator::set_language(int language) {
    if (language < 1 || language > 3) language = 1;
    language_ = language;
    apply();
}

const std::string& Translator::pick(const Texts& t, int language) {
    // The language has to be 1 to 3 here: 3 reads t[2], and if that is empty t[0] is used.
    const std::string& s = t[static_cast<size_t>(language - 1)];
    return s.empty() ? t[0] : s;
}

void Translator::add_caption(std::string component, Texts texts) {
    entries_.push_back({std::move(component), false, std::move(texts)});
    apply(entries_.back());
}

void Translator::add_hint(std::string component, Texts texts) {
    entries_.push_back({std::move(component), true, std::move(texts)});
    apply(entries_.back());
}

void Translator::add_string(std::string id, Texts texts) {
    // An id already in the table, in whatever case, has its texts replaced, so ids stay unique.
    for (auto& s : strings_)
        if (core::iequals(s.id, id)) {
            s.texts = std::move(texts);
            return;
        }
    strings_.push_back({std::move(id), std::move(texts)});
}

std::string Translator::get_text(std::string_view id) const {
    return get_text(id, language_);
}

std::string Translator::get_text(std::string_view id, int language) const {
    if (language < 1 || language > 3) language = 1;
    for (auto& s : strings_)
        if (core::iequals(s.id, id)) return pick(s.texts, language);
    return "";
}

ui::Component* Translator::target(const std::string& name) const {
    ui::Component* form = owner();
    if (!form) return nullptr;
    if (name.empty() || core::iequals(form->name(), name)) return form;
    return form->find_component(name);
}

void Translator::apply(const Entry& e) {
    ui::Component* c = target(e.name);
    // An entry whose component is not found is skipped but kept, and the next apply() tries it
    // again.
    if (!c) return;
    const std::string& text = pick(e.texts, language_);
    if (auto* ctl = dynamic_cast<ui::Control*>(c)) {
        e.hint ? ctl->set_hint(text) : ctl->set_caption(text);
    } else if (auto* item = dynamic_cast<ui::MenuItem*>(c)) {
        e.hint ? item->set_hint(text) : item->set_caption(text);
    }
}

void Translator::apply() {
    for (const Entry& e : entries_)
        apply(e);
}

}  // namespace korva::i18n
