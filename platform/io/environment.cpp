/*
 * Asks the operating system for names and folders. Each call asks again and nothing is cached;
 * only the temporary root is fixed at construction. A name that cannot be read comes back empty,
 * while a temporary or current folder that cannot be had raises PathError.
 */
#include "platform/io/environment.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/text.h"
#include "platform/io/errors.h"

namespace korva::io {

Environment::Environment(std::string temp_root) : temp_root_(std::move(temp_root)) {}

std::string Environment::client_name() const {
    // Windows variable names ignore case; terminal services set it as CLIENTNAME.
    for (const char* name : {"ClientName", "CLIENTNAME"})
        if (const char* v = std::getenv(name)) return v;
    return {};
}

std::string Environment::computer_name() const {
    char host[HOST_NAME_MAX + 1] = {};
    // The last byte of the zeroed array is held back, so the name ends in a null even when it is
    // cut.
    if (gethostname(host, sizeof host - 1) != 0) return {};
    std::string name(host);
    // Without a dot find() gives npos and the whole name is kept; "caixa-01.loja.local" ends as
    // "CAIXA-01".
    name = name.substr(0, name.find('.'));
    if (name.size() > 15) name.resize(15);
    return core::ascii_upper(name);
}

std::string Environment::temp_folder() const {
    std::string root = temp_root_;
    if (root.empty()) {
        const char* t = std::getenv("TMPDIR");
        root = t && *t ? t : "/tmp";
    }
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    std::string folder = root + "/korva-" + std::to_string(geteuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw PathError("Não foi possível criar a pasta temporária \"" + folder +
                        "\": " + std::strerror(errno) + ".");
    // Someone else may have made it first, or put a link in its place: take it only when it is
    // our own folder that no one else may enter.
    struct stat st {};
    // lstat does not follow a link, so a link fails S_ISDIR even when it leads to a folder. The
    // mask 077 refuses any permission for group or others: 0750 raises, 0700 passes.
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & 077) != 0)
        throw PathError("A pasta temporária \"" + folder +
                        "\" não pertence ao usuário ou não é privada.");
    return folder + "/";
}

std::string Environment::program_folder() const {
    std::vector<char> buf(PATH_MAX + 1);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return current_folder() + "/";
    // readlink writes no terminating null, so the length has to come from n.
    std::string path(buf.data(), static_cast<size_t>(n));
    return path.substr(0, path.rfind('/') + 1);
}

std::string Environment::current_folder() const {
    std::vector<char> buf(PATH_MAX + 1);
    if (!getcwd(buf.data(), buf.size())) throw PathError("A pasta atual não pode ser lida.");
    return buf.data();
}

}  // namespace korva::io
