#pragma once
// The per-bank rule classes and their registry, looked up by "TgbBanco" plus the bank's
// three-digit code. A rule class publishes some of six operations; the model asks whether an
// operation is published before calling it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korva::banking {

class TgbTitulo;
class TgbCobranca;  // the collection of remittance and return files

enum class Operacao {
    GetNomeBanco,
    CalcularDigitoNossoNumero,
    GetCampoLivreCodigoBarra,
    FormatarBoleto,
    GerarRemessa,
    LerRetorno,
};

// The slip texts FormatarBoleto may rewrite in the bank's notation.
struct TextosBoleto {
    std::string AgenciaCodigo;
    std::string NossoNumero;
    std::string Carteira;
    std::string Especie;
    std::string UsoBanco;
};

class RegraBanco {
public:
    virtual ~RegraBanco() = default;
    virtual bool Publica(Operacao op) const = 0;

    // Calling an operation that is not published is a programming error (std::logic_error).
    virtual std::string GetNomeBanco() const;
    virtual std::string CalcularDigitoNossoNumero(const TgbTitulo& titulo) const;
    virtual std::string GetCampoLivreCodigoBarra(const TgbTitulo& titulo) const;
    virtual void FormatarBoleto(const TgbTitulo& titulo, TextosBoleto& textos) const;
    virtual bool GerarRemessa(TgbCobranca& cobranca, std::vector<std::string>& linhas) const;
    virtual bool LerRetorno(TgbCobranca& cobranca, const std::vector<std::string>& linhas) const;
};

class RegistroBancos {
public:
    using Fabrica = std::function<std::unique_ptr<RegraBanco>()>;

    void Registrar(std::string nome_classe, Fabrica fabrica);
    // A new instance of the class registered under the name, or null.
    std::unique_ptr<RegraBanco> Criar(std::string_view nome_classe) const;
    std::vector<std::string> Classes() const;

private:
    std::map<std::string, Fabrica, std::less<>> classes_;
};

// The module's registry, filled with every supported bank on first use and read-only after.
const RegistroBancos& registro_bancos();

// The rule class for a three-digit bank code ("TgbBanco" + code), or null.
std::unique_ptr<RegraBanco> CriarRegraBanco(std::string_view codigo3);

// "%s" in the text replaced by the value.
std::string formatar_mensagem(std::string_view texto, std::string_view valor);

}  // namespace korva::banking
