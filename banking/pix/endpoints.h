#pragma once
// Endpoints of the PIX API on a PSP's pipeline: the base, and the payload locations ("/loc").
#include <string>

#include "banking/pix/schemas.h"

namespace korva::banking::pix {

class TPixCDPSP;

class TACBrPixEndPoint {
public:
    // Raises "Componente ACBrPSP não atribuido" without a PSP.
    TACBrPixEndPoint(TPixCDPSP* psp, std::string endpoint);
    virtual ~TACBrPixEndPoint() = default;
    TACBrPixEndPoint(const TACBrPixEndPoint&) = delete;
    TACBrPixEndPoint& operator=(const TACBrPixEndPoint&) = delete;

    TPixCDPSP& PSP() const { return *psp_; }
    const std::string& EndPoint() const { return endpoint_; }
    TACBrPIXProblema Problema;
    virtual void Clear() { Problema.Clear(); }

protected:
    // Sends the request through the PSP; on an answer other than `esperado` the problem
    // object is filled and false is returned.
    bool Acessar(const std::string& metodo, int esperado, std::string& resposta);
    // The same for a request on the endpoint's resource `id` with a JSON body.
    bool EnviarDocumento(const std::string& metodo, const std::string& id, const std::string& corpo,
                         int esperado, std::string& resposta);

private:
    TPixCDPSP* psp_;
    std::string endpoint_;
};

class TACBrPixEndPointLoc : public TACBrPixEndPoint {
public:
    explicit TACBrPixEndPointLoc(TPixCDPSP* psp);

    TPixLocSolicitada LocSolicitada;
    TPixLocCompleta LocCompleta;
    std::string CopiaECola;

    void Clear() override;
    // True when the bank answered 201; the TXID only goes to the log.
    bool CriarLocation(const std::string& txid);
    // True when the bank answered 200.
    bool ConsultarLocation(const std::string& id);
};

}  // namespace korva::banking::pix
