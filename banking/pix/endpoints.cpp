/*
 * Runs requests to the PIX API through a PSP and turns the answers into objects. A call clears the
 * previous results, prepares the HTTP client, adds path and body, and sends; the one expected
 * status loads the answer, and any other fills the problem object and yields false. Results
 * therefore belong to the latest request, and callers should read them before the next one.
 */
#include "banking/pix/endpoints.h"

#include "banking/pix/pix_cd_loc.h"
#include "banking/pix/psp.h"
#include "platform/core/text.h"

namespace korva::banking::pix {

TACBrPixEndPoint::TACBrPixEndPoint(TPixCDPSP* psp, std::string endpoint)
    : psp_(psp), endpoint_(std::move(endpoint)) {
    // The later calls use the pointer without testing it, so a missing PSP has to stop
    // construction.
    if (!psp_) throw EACBrPixException("Componente ACBrPSP não atribuido");
}

bool TACBrPixEndPoint::Acessar(const std::string& metodo, int esperado, std::string& resposta) {
    int codigo = 0;
    psp_->AcessarEndPoint(metodo, endpoint_, codigo, resposta);
    // Exactly one status counts as success: with 201 expected, even a 200 takes the error path.
    if (codigo == esperado) return true;
    psp_->TratarRetornoComErro(codigo, resposta, Problema);
    return false;
}

bool TACBrPixEndPoint::EnviarDocumento(const std::string& metodo, const std::string& id,
                                       const std::string& corpo, int esperado,
                                       std::string& resposta) {
    // The call is virtual, so it also empties the answer objects of the derived endpoint. The body
    // was composed by the caller beforehand and is not affected.
    Clear();
    psp_->PrepararHTTP();
    psp_->URLPathParams.push_back(id);
    psp_->Http.Document = corpo;
    psp_->Http.MimeType = "application/json";
    return Acessar(metodo, esperado, resposta);
}

TACBrPixEndPointLoc::TACBrPixEndPointLoc(TPixCDPSP* psp) : TACBrPixEndPoint(psp, "/loc") {}

void TACBrPixEndPointLoc::Clear() {
    TACBrPixEndPoint::Clear();
    LocCompleta.Clear();
    CopiaECola.clear();
}

bool TACBrPixEndPointLoc::CriarLocation(const std::string& txid) {
    PSP().Log("CriarLocation( " + txid + " )", 1);
    std::string corpo = core::trim(LocSolicitada.AsJSON());
    // A request with nothing filled in serialises to bare braces; once they are stripped nothing
    // remains, and a default body is sent instead.
    if (core::trim(core::replace_all(core::replace_all(corpo, "{", ""), "}", "")).empty())
        corpo = "{\"tipoCob\" : \"cob\"}";
    PSP().PrepararHTTP();
    PSP().PrepararCorpo(corpo);
    PSP().Http.Document = corpo;
    PSP().Http.MimeType = "application/json";
    // Drops the old answer but keeps LocSolicitada, so the same request can be sent again.
    Clear();
    std::string resposta;
    if (!Acessar("POST", 201, resposta)) return false;
    LocCompleta.LoadFromJSON(resposta);
    TPixCDLoc* componente = PSP().ACBrPixCD();
    // The copy-and-paste text is an extra: it needs a linked component whose receiver has a name
    // and a city, since GerarQRCodeDinamico refuses to work without them.
    if (CopiaECola.empty() && componente && !LocCompleta.location.empty() &&
        !componente->Recebedor.Nome().empty() && !componente->Recebedor.Cidade().empty()) {
        try {
            CopiaECola = componente->GerarQRCodeDinamico(LocCompleta.location);
        } catch (const core::Error&) {
            // The location already exists at the bank, so a failure to build the text leaves it
            // empty and the call still returns true.
            CopiaECola.clear();
        }
    }
    return true;
}

bool TACBrPixEndPointLoc::ConsultarLocation(const std::string& id) {
    // Returns before Clear, so the results and the problem of an earlier call stay in place.
    if (id.empty()) return false;
    PSP().Log("ConsultarLocation( " + id + " )", 1);
    Clear();
    PSP().PrepararHTTP();
    PSP().URLPathParams.push_back(id);
    std::string resposta;
    if (!Acessar("GET", 200, resposta)) return false;
    LocCompleta.LoadFromJSON(resposta);
    return true;
}

}  // namespace korva::banking::pix
