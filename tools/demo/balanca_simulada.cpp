/*
 * Runs the scale simulator as a child process and learns its port from the first line it prints on
 * a pipe. The constructor returns only once a port is known, and otherwise stops the child and
 * raises. The process id is the state that ties starting to stopping: while it is positive there
 * is a child to end and reap.
 */
#include "tools/demo/balanca_simulada.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace korva::tools {

namespace {

// The first line the child writes: "tcp 127.0.0.1:PORT".
std::string primeira_linha(int fd) {
    // Read byte by byte up to a newline, end of file, error or 256 characters; whatever came so
    // far is returned.
    std::string linha;
    char c = 0;
    while (linha.size() < 256) {
        const ssize_t n = ::read(fd, &c, 1);
        if (n <= 0 || c == '\n') break;
        linha += c;
    }
    return linha;
}

}  // namespace

BalancaSimulada::BalancaSimulada(const std::string& programa, double bruto) {
    char peso[32];
    // Two readings separated by a comma: a bruto of 21.3 gives "0,21.300".
    std::snprintf(peso, sizeof peso, "0,%.3f", bruto);
    // Once: an empty scale, then the box moving onto it and settling; the last reading stays.
    std::vector<std::string> args = {programa, "--tcp",    "0",  "--weights", peso,
                                     "--once", "--stable", "20", "--gap",     "100"};
    int tubo[2];
    if (::pipe(tubo) != 0) throw std::runtime_error("não foi possível criar o tubo do simulador");
    pid_ = ::fork();
    if (pid_ < 0) {
        ::close(tubo[0]);
        ::close(tubo[1]);
        throw std::runtime_error("não foi possível iniciar " + programa);
    }
    if (pid_ == 0) {
        ::dup2(tubo[1], STDOUT_FILENO);
        ::close(tubo[0]);
        ::close(tubo[1]);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(programa.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(tubo[1]);
    // Blocks until the child prints its line or exits; with the parent's write end closed, a
    // failed execv shows up as end of file and an empty line.
    const std::string linha = primeira_linha(tubo[0]);
    ::close(tubo[0]);
    const std::string prefixo = "tcp 127.0.0.1:";
    if (linha.rfind(prefixo, 0) == 0) porta_ = std::atoi(linha.c_str() + prefixo.size());
    if (porta_ <= 0) {
        // The destructor does not run when the constructor throws, so the child is stopped here.
        para();
        throw std::runtime_error("o simulador de balança " + programa + " não indicou a porta");
    }
}

BalancaSimulada::~BalancaSimulada() {
    para();
}

void BalancaSimulada::para() {
    // Also keeps kill from getting -1, which would signal every process the user may signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

}  // namespace korva::tools
