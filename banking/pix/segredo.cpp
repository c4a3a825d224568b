/*
 * Keeps a credential XORed with a keystream while it rests in memory, and overwrites its buffer
 * when the value is replaced or dropped. Definir wipes the old value, derives a fresh key and
 * scrambles the new bytes. Ler applies the same keystream to a copy, so chave_ must not change
 * while dados_ holds a value.
 */
#include "banking/pix/segredo.h"

#include <string.h>

#include <chrono>

namespace korva::banking::pix {

namespace {

// A keystream from the key (splitmix64); the same call scrambles and unscrambles.
void embaralhar(std::string& s, std::uint64_t chave) {
    std::uint64_t x = chave;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i % 8 == 0) {
            x += 0x9E3779B97F4A7C15ull;
        }
        // Bytes 0 to 7 share one z; byte 9 takes bits 8 to 15 of the second.
        std::uint64_t z = x + i / 8;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        s[i] = static_cast<char>(static_cast<unsigned char>(s[i]) ^
                                 static_cast<unsigned char>(z >> ((i % 8) * 8)));
    }
}

}  // namespace

void Apagar(std::string& texto) {
    // Must come before clear(), which sets the size to 0 and would leave nothing to overwrite.
    if (!texto.empty()) explicit_bzero(texto.data(), texto.size());
    texto.clear();
    texto.shrink_to_fit();
}

Segredo::~Segredo() {
    Limpar();
}

void Segredo::Definir(std::string_view valor) {
    Limpar();
    const auto agora = std::chrono::system_clock::now().time_since_epoch();
    const auto dia = std::chrono::duration_cast<std::chrono::nanoseconds>(agora).count() %
                     (86'400'000'000'000LL);
    chave_ = static_cast<std::uint64_t>(dia) * 0x2545F4914F6CDD1Dull + 0x632BE59BD9B4E019ull;
    dados_.assign(valor);
    embaralhar(dados_, chave_);
}

std::string Segredo::Ler() const {
    std::string s = dados_;
    embaralhar(s, chave_);
    return s;
}

void Segredo::Limpar() {
    Apagar(dados_);
    chave_ = 0;
}

}  // namespace korva::banking::pix
