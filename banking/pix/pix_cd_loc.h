#pragma once
// The PIX client's component: receiver, environment, proxy, time-out and log settings, the
// attached PSP, and the BR Codes that point to the bank's locations.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/errors.h"

namespace korva::banking::pix {

class TPixCDPSP;

// Raised by the client for its own rule failures (receiver data, keys).
class EACBrPixException : public core::Error {
public:
    using core::Error::Error;
};

enum TACBrPixCDAmbienteLoc { ambTeste, ambProducao, ambPreProducao };

class TACBrPixRecebedor {
public:
    const std::string& Nome() const { return nome_; }
    const std::string& Cidade() const { return cidade_; }
    const std::string& UF() const { return uf_; }
    const std::string& CEP() const { return cep_; }
    int CodCategoriaComerciante() const { return mcc_; }

    void Nome(std::string_view v);        // trimmed, first 25 characters, without accents
    void Cidade(std::string_view v);      // trimmed, first 15 characters, without accents
    void UF(std::string_view v);          // a state abbreviation or empty
    void CEP(std::string_view v);         // digits only
    void CodCategoriaComerciante(int v);  // 0 or 100..9999
    void Clear() { *this = {}; }

private:
    std::string nome_, cidade_, uf_, cep_;
    int mcc_ = 0;
};

struct TACBrPixDadosAutomacao {
    std::string NomeSoftwareHouse, CNPJSoftwareHouse, NomeAplicacao, VersaoAplicacao;
};

struct TACBrHttpProxy {
    std::string Host, Port, User, Pass;
};

class TPixCDLoc {
public:
    TPixCDLoc();
    virtual ~TPixCDLoc();
    TPixCDLoc(const TPixCDLoc&) = delete;
    TPixCDLoc& operator=(const TPixCDLoc&) = delete;

    std::string Name = "PixCDLoc";
    TACBrPixRecebedor Recebedor;
    TACBrPixDadosAutomacao DadosAutomacao;
    TACBrHttpProxy Proxy;
    int TimeOut = 90000;
    TACBrPixCDAmbienteLoc Ambiente = ambTeste;
    std::string ArqLOG;
    int NivelLog = 1;
    std::function<void(const std::string& linha, bool& tratado)> QuandoGravarLog;
    // Authorities the bank's certificate is checked against; the system's when empty. A
    // deployment setting (KORVA_PIX_CA_FILE).
    std::string ArquivoCA;

    TPixCDPSP* PSP() const { return psp_; }
    // Attaches both sides; detaches the previous partners.
    void PSP(TPixCDPSP* psp);

    std::string GerarQRCodeDinamico(const std::string& location, const std::string& txid = "",
                                    double valor = 0);
    std::string GerarQRCodeEstatico(double valor, const std::string& infoAdicional = "",
                                    const std::string& txid = "");
    std::string GerarQRCodeEstatico(const std::string& chave, double valor,
                                    const std::string& infoAdicional, const std::string& txid);

    void RegistrarLog(const std::string& linha, int nivel = 1);
    // A line of the client's own, written when NivelLog is above `limiar`.
    void Log(const std::string& linha, int limiar) {
        if (NivelLog > limiar) RegistrarLog(linha, 1);
    }
    // Logs the error as "class: message" and raises it.
    [[noreturn]] void Falhar(const std::string& mensagem);

private:
    friend class TPixCDPSP;
    void ligar(TPixCDPSP* psp);  // this side only
    TPixCDPSP* psp_ = nullptr;
};

}  // namespace korva::banking::pix
