/*
 * Keeps the master end of a pseudo-terminal in non-blocking mode and records the slave's path for
 * the other side to open; writes go out in pieces, with a bounded wait when the terminal is full.
 */
#include "tools/demo/leitor_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <stdexcept>

namespace korva::tools {

LeitorPty::LeitorPty() {
    int escravo = -1;
    char nome[256];
    if (openpty(&mestre_, &escravo, nome, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty falhou");
    caminho_ = nome;
    // The station's port takes its own exclusive lock on the slave: no descriptor kept here.
    ::close(escravo);
    fcntl(mestre_, F_SETFL, fcntl(mestre_, F_GETFL) | O_NONBLOCK);
}

LeitorPty::~LeitorPty() {
    if (mestre_ >= 0) ::close(mestre_);
}

void LeitorPty::envia(const std::string& bytes) const {
    size_t feito = 0;
    while (feito < bytes.size()) {
        // A write may take only part: if 6 of 10 bytes go, feito becomes 6 and the next pass sends
        // the last 4.
        ssize_t n = ::write(mestre_, bytes.data() + feito, bytes.size() - feito);
        if (n > 0) {
            feito += static_cast<size_t>(n);
            continue;
        }
        pollfd p{mestre_, POLLOUT, 0};
        if (::poll(&p, 1, 2000) <= 0) throw std::runtime_error("o leitor não consegue escrever");
    }
}

}  // namespace korva::tools
