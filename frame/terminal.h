#pragma once
// The station's name and the temporary folder.
#include <string>
#include <string_view>

namespace korva::frame {

// The station name from the terminal-services client name and the computer name: the client
// name unless, trimmed, it is empty, "Console", "MS Sans Serif" or shorter than 4 characters,
// or it holds "?" or "ÿ"; then the computer name. Upper case (a-z only); a client name keeps
// its surrounding blanks.
std::string EscolheNomeTerminal(std::string_view client_name, std::string_view computer_name);

// The station name of this process (environment variable ClientName, computer name).
std::string NomeTerminal();

// The user's temporary folder, with a trailing separator.
std::string PastaTemporaria();

}  // namespace korva::frame
