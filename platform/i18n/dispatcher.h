#pragma once
// The translation dispatcher: the module's languages (1 Portuguese, 2 Spanish, 3 English) and
// the one active language. Setting it switches every translator that names this dispatcher.
#include <string>
#include <vector>

namespace korva::i18n {

class Translator;

inline constexpr int portuguese = 1, spanish = 2, english = 3;

class Dispatcher {
public:
    Dispatcher();
    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    const std::vector<std::string>& languages() const { return languages_; }
    int language_count() const { return static_cast<int>(languages_.size()); }
    int active_language() const { return active_; }
    // A number outside the languages selects Portuguese.
    void set_active_language(int language);

    void add(Translator* t);
    void remove(Translator* t);

private:
    std::vector<std::string> languages_{"Portuguese", "Spanish", "English"};
    int active_ = portuguese;
    std::vector<Translator*> translators_;
};

}  // namespace korva::i18n
