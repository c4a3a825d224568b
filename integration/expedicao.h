#pragma once
// The load announcement: one JSON document with a load's header, its orders and their items,
// sent as the resource "Expedicao" of the integration API "BrontaviWebhooks".
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/query.h"
#include "platform/net/http_client.h"
#include "platform/ui/component.h"

namespace korva::frame {
class TDataModule_Library;
}

namespace korva::integration {

class TExpedicao : public ui::Component {
public:
    // The queries run on "Data_Base" of the data module's session.
    explicit TExpedicao(frame::TDataModule_Library& dm, ui::Component* owner = nullptr);
    std::string class_name() const override { return "TExpedicao"; }

    // "OK" when the load was announced or the resource is not configured; otherwise the text
    // of the failure. Only a failure to connect the endpoint client's own connection raises.
    // AOperacao "I" or "D" goes inside the document; the request is always a POST.
    std::string Post_Expedicao(std::string_view ASequencial_Romaneio, std::string_view AOperacao,
                               std::string_view AJsonRetorno);

    db::Query TDadosExpedicao;
    db::Query TPedido;
    db::Query TItemPedido;

    // Time-outs and trusted authorities of the endpoint client's requests.
    net::ClientSettings ConfiguracaoHttp;
    // Failures of the integration log's own save during the last announcement (they do not
    // change its result).
    std::function<void(const std::string&)> OnErroLog;
    std::vector<std::string> ErrosLog;

    void TDadosExpedicaoAfterOpen(db::Query& q);
    void TItemPedidoAfterOpen(db::Query& q);

private:
    frame::TDataModule_Library& dm_;
};

// The announcement under way, created by its callers; cleared before its object is freed.
extern TExpedicao* Expedicao;

}  // namespace korva::integration
