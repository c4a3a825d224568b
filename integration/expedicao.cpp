/*
 * Builds the JSON document of one load from three queries and sends it through a TConexao that
 * lives for a single call. Post_Expedicao opens TDadosExpedicao for the header, TPedido for the
 * orders and TItemPedido once per order, nests the rows as dados, pedidos and itens, and passes
 * the result to RequestJson. The constructor prepares the SQL, whose column aliases become the
 * JSON names. A load without a header row, without orders or with an order lacking items is
 * refused before the request. The module-wide Conexao points to the client during the call.
 */
#include "integration/expedicao.h"
#include <nlohmann/json.hpp>

#include <memory>

#include "frame/data_base.h"
#include "frame/data_module.h"
#include "integration/conexao.h"
#include "integration/dataset_json.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/field.h"

namespace korva::integration {

TExpedicao* Expedicao = nullptr;

namespace {

const char* const kApi = "BrontaviWebhooks";
const char* const kRecurso = "Expedicao";

// The load number as the document's JSON number; refused unless the text is one.
net::Json numero_romaneio(std::string_view texto) {
    const std::string t = core::trim(texto);
    net::Json numero;
    // A parse failure leaves numero null, so broken text and valid JSON of another type, such as a
    // quoted "15", meet the same refusal below, while " 15 " is trimmed and gives 15.
    try {
        numero = net::parse_json(t);
    } catch (const core::Error&) {
    }
    if (t.empty() || !numero.is_number())
        throw core::Error("Número de romaneio inválido: \"" + std::string(texto) +
                          "\". O número do romaneio deve ser numérico.");
    return numero;
}

// Clears the module-wide reference before the client goes, on every path.
class ClienteDoAnuncio {
public:
    explicit ClienteDoAnuncio(std::unique_ptr<TConexao> c) : c_(std::move(c)) {
        Conexao = c_.get();
    }
    ~ClienteDoAnuncio() {
        Conexao = nullptr;
        c_.reset();
    }
    // Deleting the copies also keeps moves from being generated, so one guard alone clears the
    // reference.
    ClienteDoAnuncio(const ClienteDoAnuncio&) = delete;
    ClienteDoAnuncio& operator=(const ClienteDoAnuncio&) = delete;
    TConexao& operator*() const { return *c_; }
    TConexao* operator->() const { return c_.get(); }

private:
    std::unique_ptr<TConexao> c_;
};

}  // namespace

TExpedicao::TExpedicao(frame::TDataModule_Library& dm, ui::Component* owner)
    : ui::Component(owner), dm_(dm) {
    set_name("Expedicao");
    for (db::Query* q : {&TDadosExpedicao, &TPedido, &TItemPedido})
        q->set_database(&dm_.Database1);

    TDadosExpedicao.name = "TDadosExpedicao";
    // LinhaJson turns these aliases into the document's keys, so renaming one changes what the
    // receiver gets.
    TDadosExpedicao.sql().add(" SELECT R.CODIGO_EMPRESA AS codigo_empresa, ");
    TDadosExpedicao.sql().add("        R.SEQUENCIAL_ROMANEIO AS numero_romaneio, ");
    TDadosExpedicao.sql().add("        R.DATA AS data_emissao, ");
    TDadosExpedicao.sql().add("        R.DATA_SAIDA AS data_encerramento, ");
    TDadosExpedicao.sql().add("        R.NUMERO_LACRE AS numero_lacre, ");
    TDadosExpedicao.sql().add("        NVL(P.PESO_LIQUIDO, 0) AS peso_liquido, ");
    TDadosExpedicao.sql().add("        NVL(P.PESO_BRUTO, 0) AS peso_bruto, ");
    TDadosExpedicao.sql().add("        R.PLACA_VEICULO AS placa, ");
    TDadosExpedicao.sql().add("        R.VALOR_FRETE AS valor_frete, ");
    TDadosExpedicao.sql().add("        T.SEQUENCIAL_TRANSPORTADORA AS codigo_transportadora, ");
    TDadosExpedicao.sql().add("        R.SEQUENCIAL_ROMANEIO AS id_documento ");
    TDadosExpedicao.sql().add("   FROM KORVA_VEN.ROMANEIO R ");
    // The outer joins keep a load that has no carrier or weighing; NVL then gives its weights as
    // 0.
    TDadosExpedicao.sql().add("   LEFT JOIN KORVA_VEN.TRANSPORTADORA T ");
    TDadosExpedicao.sql().add("     ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA ");
    TDadosExpedicao.sql().add("   LEFT JOIN KORVA_PEC.PESAGEM P ON P.ID_PESAGEM = R.ID_PESAGEM ");
    TDadosExpedicao.sql().add("  WHERE R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio ");
    // A load without a seal number gives no row, and Post_Expedicao reports it as incomplete.
    TDadosExpedicao.sql().add("    AND R.NUMERO_LACRE IS NOT NULL ");
    TDadosExpedicao.after_open = [this](db::Query& q) { TDadosExpedicaoAfterOpen(q); };

    TPedido.name = "TPedido";
    // This key binds the item query and is erased before the order enters the document.
    TPedido.sql().add(" SELECT PED.SEQUENCIAL_PEDIDO AS sequencial_pedido, ");
    TPedido.sql().add("        TO_NUMBER(PED.NUMERO_PEDIDO) AS numero_pedido, ");
    TPedido.sql().add("        C.CGC AS cnpj ");
    TPedido.sql().add("   FROM KORVA_VEN.ROMANEIO R, KORVA_VEN.PEDIDO PED, KORVA_FIN.CLIENTE C ");
    TPedido.sql().add("  WHERE R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio ");
    TPedido.sql().add("    AND PED.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO ");
    TPedido.sql().add("    AND C.CODIGO_CLIENTE = PED.CODIGO_CLIENTE ");
    TPedido.sql().add("  ORDER BY PED.SEQUENCIAL_PEDIDO ");

    TItemPedido.name = "TItemPedido";
    TItemPedido.sql().add(" SELECT TO_NUMBER(P.CODIGO_PRODUTO) AS codigo_produto, ");
    TItemPedido.sql().add("        ITP.QUANTIDADE_EXPEDIDO AS quantidade, ");
    TItemPedido.sql().add("        ITP.QUANTIDADE_PESO AS peso ");
    TItemPedido.sql().add("   FROM KORVA_VEN.ITEM_PEDIDO ITP ");
    TItemPedido.sql().add(
        "   JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = ITP.SEQUENCIAL_PRODUTO ");
    TItemPedido.sql().add("  WHERE ITP.SEQUENCIAL_PEDIDO = :sequencial_pedido ");
    TItemPedido.sql().add("  ORDER BY ITP.SEQUENCIAL_ITEM_PEDIDO ");
    TItemPedido.after_open = [this](db::Query& q) { TItemPedidoAfterOpen(q); };
}

void TExpedicao::TDadosExpedicaoAfterOpen(db::Query& q) {
    for (const char* nome : {"peso_liquido", "peso_bruto", "valor_frete"})
        q.field_by_name(nome).display_format = "##,##0";
}

void TExpedicao::TItemPedidoAfterOpen(db::Query& q) {
    q.field_by_name("peso").display_format = "##,##0";
}

// Reading and sending run in separate try blocks that both turn an exception into the returned
// text. The client is built outside them, which is why its failure to connect raises instead.
std::string TExpedicao::Post_Expedicao(std::string_view ASequencial_Romaneio,
                                       std::string_view AOperacao, std::string_view AJsonRetorno) {
    ErrosLog.clear();
    ClienteDoAnuncio cliente(std::make_unique<TConexao>(dm_, ConfiguracaoHttp));
    // The lambda may hold this because the client that keeps it is destroyed when the call ends.
    cliente->OnErroLog = [this](const std::string& texto) {
        ErrosLog.push_back(texto);
        if (OnErroLog) OnErroLog(texto);
    };
    // This test comes before the load number is checked, so without a configured resource even an
    // invalid number answers "OK".
    if (!cliente->RecursoHabilitado(kApi, kRecurso)) return "OK";

    const std::string numero_texto(ASequencial_Romaneio);
    net::Json documento = net::Json::object();
    std::string servico;
    try {
        const net::Json numero = numero_romaneio(ASequencial_Romaneio);
        // The double binds the queries, while numero keeps its JSON type for id_integracao.
        const double romaneio = numero.get<double>();
        TDadosExpedicao.close();
        TDadosExpedicao.param_by_name("sequencial_romaneio").set_as_float(romaneio);
        TDadosExpedicao.open();
        if (TDadosExpedicao.eof())
            throw core::Error("Romaneio " + numero_texto +
                              " está incompleto, verifique o número do lacre no Encerramento!");
        servico = cliente->RetornaNomeServico(kApi, kRecurso);

        documento["documento"] = "Expedicao";
        documento["operacao"] = TConexao::RetornaOperacao(AOperacao);
        documento["id_integracao"] = numero;
        net::Json dados = LinhaJson(TDadosExpedicao);

        TPedido.close();
        TPedido.param_by_name("sequencial_romaneio").set_as_float(romaneio);
        TPedido.open();
        if (TPedido.eof()) throw core::Error("Romaneio " + numero_texto + " não existe pedidos.");
        net::Json pedidos = net::Json::array();
        for (TPedido.first(); !TPedido.eof(); TPedido.next()) {
            net::Json pedido = LinhaJson(TPedido);
            // The erase touches the JSON copy; the query's field stays readable for the parameter
            // below.
            pedido.erase("sequencial_pedido");
            // The item query is closed and reopened for each order, since its parameter changes
            // with the order.
            TItemPedido.close();
            TItemPedido.param_by_name("sequencial_pedido")
                .set_as_float(TPedido.field_by_name("sequencial_pedido").as_float());
            TItemPedido.open();
            // One order without items abandons the load: the exception leaves the loop before the
            // request, so no partial document goes out.
            if (TItemPedido.eof())
                throw core::Error("O Pedido Número " +
                                  TPedido.field_by_name("numero_pedido").value().as_text() +
                                  " não existe Itens, Processo parou.");
            pedido["itens"] = LinhasJson(TItemPedido);
            pedidos.push_back(std::move(pedido));
        }
        dados["pedidos"] = std::move(pedidos);
        documento["dados"] = std::move(dados);
    } catch (const std::exception& e) {
        return e.what();
    }

    try {
        int status = 0;
        // With AOperacao "D" the deletion shows in operacao and in the log's word, since the verb
        // letter stays "I". The status is not handed on to the caller.
        return cliente->RequestJson(kApi, "I", servico, numero_texto, documento, status, AOperacao,
                                    AJsonRetorno);
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace korva::integration
