/*
 * Chooses the station's name from the client and computer names of the environment, and reads the
 * temporary folder.
 */
#include "frame/terminal.h"

#include "platform/core/text.h"
#include "platform/io/environment.h"

namespace korva::frame {
namespace {

bool usable_client_name(std::string_view name) {
    // The trimmed copy serves only the tests on content and length; the caller's text is left as
    // it is.
    std::string t = core::trim(name);
    if (t.empty() || t == "Console" || t == "MS Sans Serif") return false;
    // Counts characters, not bytes: "JOSÉ" has 4 characters in 5 bytes and passes.
    if (core::utf8_length(t) < 4) return false;
    if (name.find('?') != std::string_view::npos) return false;
    // "ÿ" in UTF-8, or as the single Latin-1 byte a non-UTF-8 environment would give.
    if (name.find("\xC3\xBF") != std::string_view::npos) return false;
    if (name.find('\xFF') != std::string_view::npos) return false;
    return true;
}

}  // namespace

std::string EscolheNomeTerminal(std::string_view client_name, std::string_view computer_name) {
    return core::ascii_upper(usable_client_name(client_name) ? client_name : computer_name);
}

std::string NomeTerminal() {
    io::Environment env;
    return EscolheNomeTerminal(env.client_name(), env.computer_name());
}

std::string PastaTemporaria() {
    return io::Environment().temp_folder();
}

}  // namespace korva::frame
