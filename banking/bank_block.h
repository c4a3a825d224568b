#pragma once
// The bank identification block that opens each stub of a slip: name or logo, the bank code
// with its digit, and the heading of the place-of-payment field. Computed as data; the slip
// form draws it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korva::banking {

class TgbTitulo;

enum class Canhoto { ComprovanteEntrega, ReciboPagador, FichaRegistro, FichaCompensacao };

// Left, top, width, height within the stub, in the form's units (96 per inch); a height of
// 0 is the label's natural height.
struct Retangulo {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const Retangulo&) const = default;
};

struct Rotulo {
    std::string Componente;  // e.g. "txtNomeBanco3"
    std::string Caption;
    Retangulo Posicao;
    int TamanhoFonte = 10;
    bool Negrito = false;
    bool NaFrente = false;     // brought in front of the stub's other controls
    bool FundoBranco = false;  // opaque white background
};

struct LogoBanco {
    std::string Componente;  // e.g. "imgNomeBancoItau3"
    Retangulo Posicao;
    bool Esticada = true;      // stretched into its rectangle, or sized to its picture
    bool NaFrente = false;     // in front of everything; otherwise beneath the name label
    std::vector<uint8_t> Png;  // the picture; a neutral placeholder where we hold no logo
};

struct BlocoBanco {
    Canhoto canhoto = Canhoto::ReciboPagador;
    Rotulo NomeBanco;
    std::optional<LogoBanco> Logo;  // at most one logo per stub holds a picture
    Rotulo CodigoBanco;
    Rotulo LocalPagamento;
};

// Raises the errors of TgbBanco::Nome and TgbBanco::Digito for a bank that is not registered.
BlocoBanco MontarBlocoBanco(const TgbTitulo& titulo, Canhoto canhoto);

// A neutral stand-in for a bank's logo: a framed white box with the text centred in bold.
std::vector<uint8_t> LogoProvisorioPng(int width, int height, const std::string& texto);

}  // namespace korva::banking
