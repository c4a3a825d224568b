/*
 * Creates, queries and revises PIX charges, each addressed by its txid. Every operation checks the
 * id, writes a log line, sends the request through the base endpoint and loads the answer only on
 * the expected status. The caller fills the request object beforehand and reads the result object
 * after a true return.
 */
#include "banking/pix/pix_cd.h"

#include "platform/core/text.h"

namespace korva::banking::pix {

namespace {

// A charge is never made or sought under an empty id.
void exigir_txid(TPixCDPSP& psp, const std::string& txid) {
    // An id made only of spaces counts as empty. The check runs before the earlier results are
    // cleared.
    if (core::trim(txid).empty()) psp.Falhar("TxId não informado");
}

}  // namespace

void TACBrPixEndPointCob::Clear() {
    TACBrPixEndPoint::Clear();
    // Only answers are emptied; CobSolicitada keeps its content, as the base class calls this
    // while sending it.
    CobGerada.Clear();
    CobCompleta.Clear();
}

bool TACBrPixEndPointCob::CriarCobrancaImediata(const std::string& txid) {
    exigir_txid(PSP(), txid);
    PSP().Log("CriarCobrancaImediata( " + txid + " )", 1);
    std::string resposta;
    if (!EnviarDocumento("PUT", txid, CobSolicitada.AsJSON(), 201, resposta)) return false;
    CobGerada.LoadFromJSON(resposta);
    return true;
}

bool TACBrPixEndPointCob::ConsultarCobrancaImediata(const std::string& txid, int revisao) {
    exigir_txid(PSP(), txid);
    PSP().Log("ConsultarCobrancaImediata( " + txid + ", " + std::to_string(revisao) + " )", 1);
    Clear();
    PSP().PrepararHTTP();
    PSP().URLPathParams.push_back(txid);
    // Revision 0, the default, sends no parameter; 2 adds revisao=2 to the query.
    if (revisao > 0) PSP().URLQueryParams.emplace_back("revisao", std::to_string(revisao));
    std::string resposta;
    if (!Acessar("GET", 200, resposta)) return false;
    CobCompleta.LoadFromJSON(resposta);
    return true;
}

void TACBrPixEndPointCobV::Clear() {
    TACBrPixEndPoint::Clear();
    // Both request objects, for creation and for revision, are left alone.
    CobVGerada.Clear();
}

bool TACBrPixEndPointCobV::CriarCobranca(const std::string& txid) {
    exigir_txid(PSP(), txid);
    PSP().Log("CriarCobranca( " + txid + " )", 1);
    std::string resposta;
    if (!EnviarDocumento("PUT", txid, CobVSolicitada.AsJSON(), 201, resposta)) return false;
    CobVGerada.LoadFromJSON(resposta);
    return true;
}

bool TACBrPixEndPointCobV::RevisarCobranca(const std::string& txid) {
    exigir_txid(PSP(), txid);
    PSP().Log("RevisarCobranca( " + txid + " )", 1);
    std::string resposta;
    // Sends CobVRevisada, not the object used for creation, and expects 200 instead of 201. The
    // answer then replaces the one in CobVGerada.
    if (!EnviarDocumento("PATCH", txid, CobVRevisada.AsJSON(), 200, resposta)) return false;
    CobVGerada.LoadFromJSON(resposta);
    return true;
}

// The endpoints keep a pointer to this PSP and are owned by it, so they cannot outlive it. Their
// constructors only test and store the pointer, which is fine while this object is still being
// built.
TACBrPSPItau::TACBrPSPItau()
    : ep_cob_(std::make_unique<TACBrPixEndPointCob>(this)),
      ep_cobv_(std::make_unique<TACBrPixEndPointCobV>(this)) {}

}  // namespace korva::banking::pix
