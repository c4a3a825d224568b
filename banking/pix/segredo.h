#pragma once
// Credentials held in memory: scrambled while kept, wiped when replaced or freed.
#include <cstdint>
#include <string>
#include <string_view>

namespace korva::banking::pix {

// Overwrites the text's bytes before it is emptied.
void Apagar(std::string& texto);

class Segredo {
public:
    Segredo() = default;
    ~Segredo();
    Segredo(const Segredo&) = delete;
    Segredo& operator=(const Segredo&) = delete;

    // Each value gets its own key, taken from the time of day at which it is set.
    void Definir(std::string_view valor);
    // The clear text; the caller wipes its copy (Apagar) when done.
    std::string Ler() const;
    bool Vazio() const { return dados_.empty(); }
    void Limpar();

private:
    std::string dados_;
    std::uint64_t chave_ = 0;
};

}  // namespace korva::banking::pix
