/*
 * Turns Windows-style paths into POSIX ones by working on the text alone; the file system is asked
 * only for the home and current folders. map() sorts a path by its first characters, then hands
 * drive paths and relative ones to join(), which resolves "." and "..". Both kinds share that
 * routine and differ only in the starting folder and in whether ".." may climb above it.
 */
#include "platform/io/path_map.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/core/text.h"
#include "platform/io/errors.h"

namespace korva::io {

namespace {

// An empty HOME counts as unset; the account's entry comes next, then /tmp, so the result is never
// null.
std::string home_folder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

std::string current_folder() {
    std::vector<char> buf(4096);
    if (!getcwd(buf.data(), buf.size())) throw PathError("A pasta atual não pode ser lida.");
    return buf.data();
}

// Joins the parts of `rest` onto `base`; with `clamp`, ".." never goes above base.
std::string join(std::string base, const std::string& rest, bool clamp) {
    // Stops at one character so that the root folder "/" survives.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::vector<std::string> parts;
    for (const auto& p : core::split(core::replace_all(rest, "\\", "/"), '/')) {
        if (p.empty() || p == ".") continue;
        if (p == "..") {
            if (!parts.empty())
                parts.pop_back();
            else if (!clamp) {
                // With no part left to drop, the base itself loses its last folder: "/home/ana"
                // becomes "/home", then "/", where it stays.
                auto slash = base.rfind('/');
                base = slash == 0 || slash == std::string::npos ? "/" : base.substr(0, slash);
            }
            continue;
        }
        parts.push_back(p);
    }
    std::string out = base;
    for (const auto& p : parts)
        out += (out.back() == '/' ? "" : "/") + p;
    // The split dropped empty parts, so a closing separator has to be put back from the original
    // text.
    bool trailing = !rest.empty() && (rest.back() == '\\' || rest.back() == '/');
    if (trailing && out.back() != '/') out += '/';
    return out;
}

}  // namespace

PathMap::PathMap() {
    drives_['C'] = home_folder() + "/.korva/c";
}

void PathMap::set_drive(char letter, const std::string& folder) {
    drives_[static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))] = folder;
}

void PathMap::remove_drive(char letter) {
    drives_.erase(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
}

std::string PathMap::drive(char letter) const {
    auto it = drives_.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
    return it == drives_.end() ? std::string() : it->second;
}

std::string PathMap::map(const std::string& windows_path) const {
    const std::string& p = windows_path;
    // Must come before the test for a leading "/", which would otherwise accept "//server/x" as a
    // POSIX path.
    if (p.size() >= 2 && (p.compare(0, 2, "\\\\") == 0 || p.compare(0, 2, "//") == 0))
        throw PathError("Caminho de rede não suportado: \"" + p + "\".");
    // A real folder with a Windows tail ("/tmp/x/BRONTAVI\PORT.INI") is still one path.
    if (!p.empty() && p.front() == '/') return core::replace_all(p, "\\", "/");
    bool has_drive = p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]));
    if (has_drive || (!p.empty() && p.front() == '\\')) {
        // A path such as "\TEMP" names no drive and is taken from C.
        char letter = has_drive ? p[0] : 'C';
        std::string folder = drive(letter);
        if (folder.empty())
            throw PathError("A unidade " +
                            std::string(1, static_cast<char>(
                                               std::toupper(static_cast<unsigned char>(letter)))) +
                            ": não está mapeada para nenhuma pasta.");
        // "C:x" (no separator) is relative to the drive's current folder: its root here.
        return join(folder, p.substr(has_drive ? 2 : 0), true);
    }
    // Unclamped: "..\PORT.INI" read in /home/ana/app gives /home/ana/PORT.INI.
    return join(current_folder(), p, false);
}

}  // namespace korva::io
