#include "frame/terminal.h"

#include "platform/core/text.h"
#include "platform/io/environment.h"

namespace korva::frame {
namespace {

std::string upper_ascii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool usable_client_name(std::string_view name) {
    std::string t = core::trim(name);
    if (t.empty() || t == "Console" || t == "MS Sans Serif") return false;
    size_t chars = 0;
    for (char c : t)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
    if (chars < 4) return false;
    if (name.find('?') != std::string_view::npos) return false;
    // "ÿ" in UTF-8, or as the single Latin-1 byte a non-UTF-8 environment would give.
    if (name.find("\xC3\xBF") != std::string_view::npos) return false;
    if (name.find('\xFF') != std::string_view::npos) return false;
    return true;
}

}  // namespace

std::string EscolheNomeTerminal(std::string_view client_name, std::string_view computer_name) {
    return upper_ascii(usable_client_name(client_name) ? client_name : computer_name);
}

std::string NomeTerminal() {
    io::Environment env;
    return EscolheNomeTerminal(env.client_name(), env.computer_name());
}

std::string PastaTemporaria() {
    return io::Environment().temp_folder();
}

}  // namespace korva::frame
