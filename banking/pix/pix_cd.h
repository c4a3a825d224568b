#pragma once
// Immediate (cob) and due-date (cobv) charges at bank 341, on the PIX client's pipeline: the
// component and the PSP the charge routines configure.
#include <memory>
#include <string>

#include "banking/pix/endpoints.h"
#include "banking/pix/pix_cd_loc.h"
#include "banking/pix/psp_itau.h"

namespace korva::banking::pix {

class TACBrPixCD : public TPixCDLoc {
public:
    TACBrPixCD() { Name = "ACBrPixCD"; }
};

class TACBrPixEndPointCob : public TACBrPixEndPoint {
public:
    explicit TACBrPixEndPointCob(TPixCDPSP* psp) : TACBrPixEndPoint(psp, "/cob") {}
    TPixCobSolicitada CobSolicitada;
    TACBrPIXCobCompleta CobGerada, CobCompleta;
    void Clear() override;
    // PUT /cob/{txid}: true on 201.
    bool CriarCobrancaImediata(const std::string& txid);
    // GET /cob/{txid}[?revisao=n]: true on 200.
    bool ConsultarCobrancaImediata(const std::string& txid, int revisao = 0);
};

class TACBrPixEndPointCobV : public TACBrPixEndPoint {
public:
    explicit TACBrPixEndPointCobV(TPixCDPSP* psp) : TACBrPixEndPoint(psp, "/cobv") {}
    TPixCobVSolicitada CobVSolicitada;
    TPixCobVRevisada CobVRevisada;
    TACBrPIXCobCompleta CobVGerada;
    void Clear() override;
    // PUT /cobv/{txid}: true on 201.
    bool CriarCobranca(const std::string& txid);
    // PATCH /cobv/{txid}: true on 200.
    bool RevisarCobranca(const std::string& txid);
};

class TACBrPSPItau : public TPixCDPSPItau {
public:
    TACBrPSPItau();
    std::string ClassName() const override { return "TACBrPSPItau"; }
    TACBrPixEndPointCob& epCob() { return *ep_cob_; }
    TACBrPixEndPointCobV& epCobV() { return *ep_cobv_; }

private:
    std::unique_ptr<TACBrPixEndPointCob> ep_cob_;
    std::unique_ptr<TACBrPixEndPointCobV> ep_cobv_;
};

}  // namespace korva::banking::pix
