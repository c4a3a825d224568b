#pragma once
// The grid pack's localizer: its texts come from a translation file in INI form, one section
// per language in file order and one key per text; the module selects language index 1 (the
// file's second language) and activates it. Without the file the built-in texts stay.
#include <map>
#include <string>
#include <vector>

namespace korva::i18n {

class GridLocalizer {
public:
    // False when the file does not exist (nothing changes).
    bool load_from_file(const std::string& path);
    const std::vector<std::string>& languages() const { return languages_; }
    int language_index() const { return index_; }
    void set_language_index(int index) { index_ = index; }
    bool active() const { return active_; }
    void set_active(bool v) { active_ = v; }
    const std::string& file_name() const { return path_; }

    // The text for id in the selected language while active, else def.
    std::string text(const std::string& id, const std::string& def) const;

private:
    std::string path_;
    std::vector<std::string> languages_;
    std::vector<std::map<std::string, std::string>> texts_;  // per language, keys upper case
    int index_ = 0;
    bool active_ = false;
};

}  // namespace korva::i18n
