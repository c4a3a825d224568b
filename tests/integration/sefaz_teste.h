/*
 * Points a TF_SEFAZ form at a live loopback server. The constructor selects company 1 and writes
 * its parameter row with the fake manager's port, then creates the form and sets its timeouts to
 * three seconds. After a call to consulta(), a test can compare the result with the manager's
 * recorded requests, the log lines and the cached rows.
 */
#pragma once
// The taxpayer lookup on a screen fixture, with the company's parameters pointing at a fake
// document manager and the kit's configuration in a folder of the test's own.
#include <chrono>
#include <string>
#include <vector>

#include "integration/sefaz.h"
#include "platform/ui/builder.h"
#include "tests/peers/fake_cadastro.h"
#include "tests/support/screen_test.h"
#include "tests/support/temp_dir.h"

namespace korva::integration::teste {

using namespace std::chrono_literals;
using peers::ScriptedReply;
using peers::cadastro::Registro;

inline const std::string kCnpj = "11222333000181";
inline const std::string kSenhaManager = "S3nh@Edoc";
inline const std::string kSenhaCertificado = "c3rt!ficado";

inline std::string Um(const Registro& r = {}) {
    return peers::cadastro::retorno("111", "Consulta cadastro com uma ocorrência", {r});
}
inline ScriptedReply Xml(const std::string& corpo, int status = 200) {
    return ScriptedReply::with(status, corpo, "text/xml");
}

class SefazTest : public test::ScreenTest {
protected:
    SefazTest() {
        data_module.SetEmpresa(1);
        parametros("M");
        sefaz.reset(ui::make<TF_SEFAZ>(&app));
        sefaz->ConfiguracaoHttp.connect_timeout = 3000ms;
        sefaz->ConfiguracaoHttp.read_timeout = 3000ms;
        sefaz->ConfiguracaoHttp.log = [this](const std::string& l) { log.push_back(l); };
        sefaz->TempoLeituraManager = 3000ms;
        sefaz->PastaConfiguracaoNFe = pasta.path().string();
    }
    // Clears the table first, so a single row is left however often a test calls this to switch
    // mensageiro or grupo.
    void parametros(const std::string& mensageiro, const std::string& grupo = "grupo1") {
        db.exec("DELETE FROM korva_nfe.parametros");
        db.exec(
            "INSERT INTO korva_nfe.parametros (codigo_empresa, edoc_host, edoc_porta, "
            "edoc_grupo, edoc_usuario, edoc_senha, mensageiro, caminho_certificado, "
            "senha_certificado) VALUES (1, '127.0.0.1', '" +
            std::to_string(manager.port()) + "', '" + grupo + "', 'edoc', '" + kSenhaManager +
            "', '" + mensageiro + "', '" + (pasta / "empresa.pfx") + "', '" + kSenhaCertificado +
            "')");
    }
    int consulta(const std::string& cnpj = kCnpj, const std::string& uf = "SP") {
        return sefaz->ConsultaCNPJ(0, cnpj, uf);
    }
    // colunas is an SQL expression evaluated per row, so two cached replies might read
    // "SP|812,RJ|790". Aggregating an empty table yields null, which coalesce turns into an empty
    // string.
    std::string cache(const std::string& colunas = "uf || '|' || octet_length(xml)") const {
        return db.scalar("SELECT coalesce(string_agg(" + colunas +
                         ", ',' ORDER BY data, cnpj, uf), '') FROM korva.cache_cadastro");
    }

    peers::FakeManager manager;
    test::TempDir pasta;
    std::vector<std::string> log;
    // Declared last so that it is destroyed first, while the log its callback writes to still
    // exists.
    ui::Owned<TF_SEFAZ> sefaz;
};

}  // namespace korva::integration::teste
