/*
 * Runs a shell command line through popen under the timeout program and gathers everything it
 * prints before taking the exit status.
 */
#include "tests/support/comando.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace korva::test {

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        // Nothing can be escaped inside single quotes, so a quote closes, escapes and reopens
        // them: a'b becomes 'a'\''b'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

Execucao run_command(const std::string& command_line, int timeout_seconds) {
    std::string cmd = "timeout " + std::to_string(timeout_seconds) + " " + command_line + " 2>&1";
    Execucao r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.output.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace korva::test
