/*
 * Loads a translation file's sections and keys into memory and looks texts up by language index
 * and id, ignoring the id's case.
 */
#include "platform/i18n/grid_localizer.h"

#include <filesystem>

#include "platform/core/ini_file.h"
#include "platform/core/text.h"

namespace korva::i18n {

bool GridLocalizer::load_from_file(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    path_ = path;
    core::IniFile ini(path);
    languages_ = ini.sections();
    // Refilled in step with languages_, so one index selects both a section name and its texts.
    texts_.clear();
    for (const std::string& section : languages_) {
        auto& m = texts_.emplace_back();
        for (const std::string& key : ini.keys(section))
            m[core::upper(key)] = ini.read_string(section, key, "");
    }
    return true;
}

std::string GridLocalizer::text(const std::string& id, const std::string& def) const {
    // The index setter checks nothing, so an index out of range is caught here and gives def.
    if (!active_ || path_.empty() || index_ < 0 || index_ >= static_cast<int>(languages_.size()))
        return def;
    const auto& m = texts_[static_cast<size_t>(index_)];
    auto it = m.find(core::upper(id));
    return it == m.end() ? def : it->second;
}

}  // namespace korva::i18n
