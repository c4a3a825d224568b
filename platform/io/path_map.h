#pragma once
// Windows paths ("c:\work\Erro.wav", "C:\TEMP\KORVA\", ".\PORT.INI", "PORT.INI") made real:
// drive letters map to folders by one setting, relative paths start at the current folder.
// A drive path never leaves its folder ("c:\..\x" stays inside it). A path that is already a
// POSIX absolute path is taken as it is, its backslashes read as separators (a real folder
// with a Windows tail, as the temporary folder and "BRONTAVI\").
#include <map>
#include <string>

namespace korva::io {

class PathMap {
public:
    // Default: C: -> $HOME/.korva/c (every other letter unmapped).
    PathMap();

    void set_drive(char letter, const std::string& folder);
    void remove_drive(char letter);
    // The folder of a drive letter, or empty text.
    std::string drive(char letter) const;

    // Raises PathError for an unmapped drive or a network (\\server\share) path.
    // A trailing separator is kept.
    std::string map(const std::string& windows_path) const;

private:
    std::map<char, std::string> drives_;  // upper-case letter -> folder
};

}  // namespace korva::io
