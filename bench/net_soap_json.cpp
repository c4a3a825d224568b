// Building and reading SOAP envelopes and JSON documents of the sizes the module exchanges.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "platform/net/json.h"
#include "platform/net/soap.h"
#include "platform/net/xml.h"

namespace {

using namespace korva::net;

// A reply with the given number of address items; 0 gives an empty array. Each item holds &#243;,
// so the reader meets a character reference per item, and i % 100 keeps the text from being
// identical throughout.
std::string reply(int items) {
    std::string body;
    for (int i = 0; i < items; ++i)
        body += "<item><cod_munic>4205407</cod_munic><cep>880104" + std::to_string(i % 100) +
                "</cep><endereco>Rua Felipe Schmidt</endereco><uf>SC</uf>"
                "<nome_munic>Florian&#243;polis</nome_munic><bairro>Centro</bairro></item>";
    return "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
           "<n:ConsultaEnderecoResponse xmlns:n=\"urn:U_SDM-ISDMCep\">"
           "<return xmlns:s=\"http://schemas.xmlsoap.org/soap/encoding/\" s:arrayType=\"x[]\">" +
           body + "</return></n:ConsultaEnderecoResponse></e:Body></e:Envelope>";
}

void SoapEnvelope(benchmark::State& state) {
    // Text and integer arguments are mixed, and built before the loop so that only the envelope is
    // timed.
    const std::vector<SoapArgument> args = {{"pHashAut", std::string(64, 'a')},
                                            {"endereco", std::string("RUA FELIPE SCHMIDT")},
                                            {"limit", int64_t{30}},
                                            {"pInfo", std::string(120, 'i')}};
    for (auto _ : state)
        benchmark::DoNotOptimize(build_soap_envelope("urn:x", "Op", args));
}
BENCHMARK(SoapEnvelope);

void SoapReplyRead(benchmark::State& state) {
    const std::string xml = reply(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(read_soap_reply(xml));
    // Lets 1, 30 and 500 items be compared by throughput, since the text grows with the item
    // count.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(SoapReplyRead)->Arg(1)->Arg(30)->Arg(500);

void JsonLoadDocument(benchmark::State& state) {
    Json doc;
    doc["documento"] = "Expedicao";
    Json pedidos = Json::array();
    // 40 orders of 25 items make 1000 items; building them stays outside the timed loop.
    for (int p = 0; p < 40; ++p) {
        Json itens = Json::array();
        for (int i = 0; i < 25; ++i)
            itens.push_back({{"codigo_produto", 1000 + i}, {"quantidade", i}, {"peso", i * 1.25}});
        pedidos.push_back({{"numero_pedido", p}, {"cnpj", "12345678000190"}, {"itens", itens}});
    }
    doc["dados"]["pedidos"] = pedidos;
    for (auto _ : state) {
        // One iteration is a round trip: writing the document as text and parsing that text back.
        const std::string text = to_text(doc);
        benchmark::DoNotOptimize(parse_json_object(text));
    }
}
BENCHMARK(JsonLoadDocument);

void EntityDecoding(benchmark::State& state) {
    // Four entities per repetition, two named letters, the ampersand and a numeric reference: 200
    // repetitions make 800 to decode.
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "S&atilde;o Jos&eacute; &amp; Filhos &#231; ";
    for (auto _ : state)
        benchmark::DoNotOptimize(decode_entities(text));
}
BENCHMARK(EntityDecoding);

}  // namespace

BENCHMARK_MAIN();
