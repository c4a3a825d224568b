// The taxpayer lookup straight at the state authority through the electronic-document kit: the
// configuration file, the company's certificate, the register query as sent, and every failure
// of the kit reported as a communication failure.
#include <filesystem>
#include <functional>

#include "tests/integration/sefaz_teste.h"

namespace korva::integration::teste {
namespace {

class KitNFeTest : public SefazTest {
protected:
    KitNFeTest() {
        pasta.write("empresa.pfx", autoridade.client_pkcs12("EMPRESA MODELO", kSenhaCertificado));
        const std::string ac = pasta.write("ac.pem", autoridade.ca_pem());
        pasta.write("nfeConfig.ini", "[CONSULTA_CADASTRO]\nURL_SP=" + autoridade.url() +
                                         "\n\n[CONEXAO]\nAUTORIDADES=" + ac +
                                         "\nTEMPO_CONEXAO=3000\nTEMPO_LEITURA=500\n");
        parametros("N");
    }
    static ScriptedReply Soap(const std::string& ret, int status = 200) {
        return ScriptedReply::with(status, peers::cadastro::envelope(ret), "application/soap+xml");
    }
    peers::FakeAuthority autoridade;
    std::string uf = "SP";
};

TEST_F(KitNFeTest, TheAuthorityIsAskedWithTheCompanysCertificate) {
    autoridade.script({Soap(Um())});
    ASSERT_EQ(consulta(), 0) << sefaz->XMLCadastro.MotivoRetorno;
    auto pedidos = autoridade.requests();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].client, "EMPRESA MODELO");
    EXPECT_EQ(pedidos[0].content_type.rfind("application/soap+xml", 0), 0u);
    EXPECT_NE(pedidos[0].body.find("<infCons><xServ>CONS-CAD</xServ><UF>SP</UF><CNPJ>" + kCnpj +
                                   "</CNPJ></infCons>"),
              std::string::npos)
        << pedidos[0].body;
    const TXMLCadastro& c = sefaz->XMLCadastro;
    EXPECT_EQ(c.XML.rfind("<retConsCad", 0), 0u) << c.XML;
    EXPECT_EQ(c.Nome, "MERCADO CENTRAL SA");
    EXPECT_EQ(c.CEP, "01001-000");
    EXPECT_FALSE(c.FalhaComunicacao);
    EXPECT_TRUE(manager.requests().empty());

    // The register's answer is kept for the day like the manager's.
    ASSERT_EQ(consulta(), 0);
    EXPECT_EQ(autoridade.requests().size(), 1u);

    // A refusal of the authority is an answer, not a failure of the kit.
    db.exec("DELETE FROM korva.cache_cadastro");
    autoridade.script({Soap(peers::cadastro::retorno("656", "Rejeição: Consumo Indevido", {}))});
    EXPECT_EQ(consulta(), -1);
    EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "656");
    EXPECT_FALSE(sefaz->XMLCadastro.FalhaComunicacao);
}

TEST_F(KitNFeTest, EveryFailureOfTheKitIsACommunicationFailure) {
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        std::string motivo_contem;
    };
    ScriptedReply lenta = Soap(Um());
    lenta.delay = 3000ms;
    const std::vector<Caso> casos = {
        {"falha SOAP",
         [&] {
             autoridade.script(
                 {ScriptedReply::with(500, peers::cadastro::soap_fault("Erro no processamento"),
                                      "application/soap+xml")});
         },
         "Erro no processamento"},
        {"resposta sem retorno", [&] { autoridade.script({Soap("<outro/>")}); }, "inválida"},
        {"resposta lenta", [&] { autoridade.script({lenta}); }, "Socket Error"},
        {"senha do certificado errada",
         [&] { db.exec("UPDATE korva_nfe.parametros SET senha_certificado = 'errada'"); }, ""},
        {"sem certificado",
         [&] { db.exec("UPDATE korva_nfe.parametros SET caminho_certificado = NULL"); },
         "Certificado digital não configurado"},
        {"UF sem serviço", [&] { uf = "RJ"; }, "não configurado para a UF RJ"},
        {"sem configuração", [&] { std::filesystem::remove(pasta / "nfeConfig.ini"); },
         "não configurado para a UF SP"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        parametros("N");
        uf = "SP";
        c.prepara();
        EXPECT_EQ(consulta(kCnpj, uf), 9);
        const TXMLCadastro& r = sefaz->XMLCadastro;
        EXPECT_TRUE(r.FalhaComunicacao);
        EXPECT_EQ(r.MotivoRetorno.rfind("Falha ao Consultar Cliente ", 0), 0u) << r.MotivoRetorno;
        EXPECT_NE(r.MotivoRetorno.find(c.motivo_contem), std::string::npos) << r.MotivoRetorno;
        EXPECT_EQ(r.MotivoRetorno.find(kSenhaCertificado), std::string::npos);
        EXPECT_EQ(r.SituacaoRetorno, "");
        EXPECT_EQ(cache(), "");
    }
}

}  // namespace
}  // namespace korva::integration::teste
