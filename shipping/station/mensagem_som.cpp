/*
 * Keeps one path map and one output choice for the whole module; each sound is built from what
 * they hold.
 */
#include "shipping/station/mensagem_som.h"

namespace korva::shipping {

namespace {
io::PathMap caminhos;
io::SystemSound sistema;
io::SoundBackend* saida = nullptr;
}  // namespace

io::PathMap& CaminhosModulo() {
    return caminhos;
}

void DefineSaidaSom(io::SoundBackend* nova) {
    saida = nova;
}

io::Sound SomModulo() {
    return io::Sound(saida ? *saida : sistema, caminhos);
}

}  // namespace korva::shipping
