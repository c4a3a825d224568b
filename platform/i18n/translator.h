#pragma once
// A form's translator: the captions and hints of the form's components and a table of strings
// (IDS_n), each in the three languages. It takes its language from its dispatcher; a text
// left empty in a language falls back to the Portuguese one.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/component.h"

namespace korva::i18n {

class Dispatcher;

// Portuguese, Spanish, English.
using Texts = std::array<std::string, 3>;

class Translator : public ui::Component {
public:
    // owner: the form whose components it translates.
    explicit Translator(ui::Component* owner, Dispatcher* dispatcher = nullptr);
    ~Translator() override;
    std::string class_name() const override { return "TsiLang"; }

    Dispatcher* dispatcher() const { return dispatcher_; }
    // Takes the dispatcher's language at once.
    void set_dispatcher(Dispatcher* d);
    int language() const { return language_; }
    // Without a dispatcher the translator keeps its own language.
    void set_language(int language);

    // Texts of a component's caption and hint; the name is the component's (or the form's own
    // name for its caption). Applied at once in the current language.
    void add_caption(std::string component, Texts texts);
    void add_hint(std::string component, Texts texts);
    void add_string(std::string id, Texts texts);

    // A string of the table in the current language; Portuguese when that one is empty; empty
    // for an unknown id.
    std::string get_text(std::string_view id) const;
    std::string get_text(std::string_view id, int language) const;
    // Rewrites every caption and hint in the current language.
    void apply();

private:
    struct Entry {
        std::string name;
        bool hint;
        Texts texts;
    };
    struct Str {
        std::string id;
        Texts texts;
    };
    static const std::string& pick(const Texts& t, int language);
    void apply(const Entry& e);
    ui::Component* target(const std::string& name) const;

    Dispatcher* dispatcher_ = nullptr;
    int language_ = 1;
    std::vector<Entry> entries_;
    std::vector<Str> strings_;
};

}  // namespace korva::i18n
