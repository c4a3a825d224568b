#pragma once
// What the station learns from the operating system: the terminal-services client name, the
// computer name, the user's temporary folder and the program's and current folders.
#include <string>

namespace korva::io {

class Environment {
public:
    // temp_root: where the user's temporary folder is made; empty for $TMPDIR, else /tmp.
    explicit Environment(std::string temp_root = "");

    // The variable ClientName (empty on a local console).
    std::string client_name() const;
    // The host name as a NetBIOS computer name: up to the first dot, at most 15 characters,
    // upper case.
    std::string computer_name() const;
    // The user's own temporary folder, with a trailing separator: created with mode 0700 when
    // missing; raises PathError when it is not a folder owned by the user and closed to others.
    std::string temp_folder() const;
    // Folder of the running program, with a trailing separator.
    std::string program_folder() const;
    // The process's current folder.
    std::string current_folder() const;

private:
    std::string temp_root_;
};

}  // namespace korva::io
