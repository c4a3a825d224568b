// The taxpayer lookup through the document manager: result codes for every kind of reply, the
// parsed register, the request as sent, refusals before asking, the one-day cache and the walk
// over several registers.
#include "tests/integration/sefaz_teste.h"

namespace korva::integration::teste {
namespace {

TEST_F(SefazTest, ResultCodesForEveryKindOfReply) {
    Registro inativo;
    inativo.cSit = "0";
    struct Caso {
        const char* nome;
        ScriptedReply resposta;
        int resultado;
        std::string situacao;
        std::string motivo_contem;
    };
    const std::vector<Caso> casos = {
        {"habilitado", Xml(Um()), 0, "111", "uma ocorrência"},
        {"não habilitado", Xml(Um(inativo)), 1, "111", "uma ocorrência"},
        {"não cadastrado",
         Xml(peers::cadastro::retorno(
             "259", "Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF", {})),
         -1, "259", "não cadastrado"},
        {"outro status", Xml(peers::cadastro::retorno("656", "Rejeição: Consumo Indevido", {})), -1,
         "656", "Consumo Indevido"},
        {"exceção", Xml("EspdManNFeException|Falha na comunicação; tente de novo|EXCEPTION"), -1,
         "", "Falha na comunicação tente de novo"},
        {"erro HTTP", Xml("Internal error", 500), -1, "", "500"},
        {"não é XML", Xml("<html><body>Bad gateway"), -1, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec("DELETE FROM korva.cache_cadastro");
        manager.script({c.resposta});
        EXPECT_EQ(consulta(), c.resultado);
        EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, c.situacao);
        EXPECT_NE(sefaz->XMLCadastro.MotivoRetorno.find(c.motivo_contem), std::string::npos)
            << sefaz->XMLCadastro.MotivoRetorno;
        EXPECT_FALSE(sefaz->XMLCadastro.FalhaComunicacao);
    }
    // Once the reply is an exception, its words go whatever their case, with the separators.
    manager.script({Xml("Erro: EXCEPTION espdmannfeexception|x;y")});
    EXPECT_EQ(consulta(), -1);
    EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, "Erro:  xy");
}

TEST_F(SefazTest, TheRegisterIsReadWithEntitiesDecoded) {
    Registro r;
    r.xNome = "A&amp;B COM&Eacute;RCIO DE CARNES &amp;amp; CIA";
    r.xFant = "A&amp;Ccedil;OUGUE BOA CARNE";
    r.xLgr = "AV. S&#195;O JO&#xC3;O";
    r.xCpl = "LOJA 2";
    r.xBairro = "CONCEI&Ccedil;&Atilde;O";
    r.xMun = "S&Atilde;O PAULO";
    r.nro = "1500";
    r.CEP = "01.001-000";
    manager.script({Xml(Um(r))});
    ASSERT_EQ(consulta(), 0);
    const TXMLCadastro& c = sefaz->XMLCadastro;
    EXPECT_EQ(c.Nome, "A&B COMÉRCIO DE CARNES & CIA");
    EXPECT_EQ(c.Fantasia, "AÇOUGUE BOA CARNE");
    EXPECT_EQ(c.Endereco, "AV. SÃO JOÃO, LOJA 2");
    EXPECT_EQ(c.Numero, "1500");
    EXPECT_EQ(c.Bairro, "CONCEIÇÃO");
    EXPECT_EQ(c.Cidade, "SÃO PAULO");
    EXPECT_EQ(c.CEP, "01001-000");
    EXPECT_EQ(c.UF, "SP");
    EXPECT_EQ(c.IE, "111222333444");
    EXPECT_EQ(c.CNPJ, kCnpj);
    EXPECT_EQ(c.SituacaoCadastro, "1");
    EXPECT_EQ(c.CNAE, "4711302");
    EXPECT_EQ(c.RegimeApuracao, "NORMAL - REGIME PERIÓDICO DE APURAÇÃO");
    EXPECT_EQ(c.XML, Um(r));
    EXPECT_EQ(sefaz->L_nome->caption(), c.Nome);
    EXPECT_EQ(sefaz->R_endereco1->caption(), "AV. SÃO JOÃO, LOJA 2 1500 CONCEIÇÃO SÃO PAULO-SP");
    EXPECT_EQ(sefaz->L_cep->caption(), "01001-000");
    EXPECT_EQ(sefaz->LProgresso->caption(), "Retorno: 111 - Consulta cadastro com uma ocorrência");
}

TEST_F(SefazTest, ARegisterWithoutCityNameTakesItFromTheErpCities) {
    db.exec(
        "INSERT INTO korva_fin.cidade (id_cidade, codigo, descricao, uf, codigo_municipio_ibge) "
        "VALUES (1, 1, 'SAO PAULO (ERP)', 'SP', 3550308), (2, 2, 'OUTRA', 'RJ', 3550308)");
    for (const bool com_traco : {false, true}) {
        SCOPED_TRACE(com_traco);
        Registro r;
        r.com_xMun = com_traco;
        r.xMun = "-";
        manager.script({Xml(Um(r))});
        db.exec("DELETE FROM korva.cache_cadastro");
        ASSERT_EQ(consulta(), 0);
        EXPECT_EQ(sefaz->XMLCadastro.Cidade, "SAO PAULO (ERP)");
    }
}

TEST_F(SefazTest, TheManagerIsAskedWithEncodedValuesHeadersAndLogin) {
    parametros("M", "grupo 1&x=y");
    manager.script({Xml(Um())});
    ASSERT_EQ(consulta("11.222.333/0001-81"), 0);
    auto pedidos = manager.requests();
    ASSERT_EQ(pedidos.size(), 1u);
    const auto& p = pedidos[0];
    EXPECT_EQ(p.path, "/ManagerAPIWeb/nfe/conscad");
    EXPECT_EQ(p.query.size(), 4u);
    EXPECT_EQ(p.query.at("grupo"), "grupo 1&x=y");
    EXPECT_EQ(p.query.at("cnpj"), "12.345.678/0001-90");
    EXPECT_EQ(p.query.at("CNPJConsCad"), "11.222.333/0001-81");
    EXPECT_EQ(p.query.at("UF"), "SP");
    EXPECT_NE(p.target.find("grupo=grupo%201%26x%3Dy&"), std::string::npos) << p.target;
    EXPECT_EQ(p.encode, "true");
    EXPECT_EQ(p.cnpj, "12.345.678/0001-90");
    EXPECT_EQ(p.grupo, "grupo 1&x=y");
    EXPECT_EQ(p.authorization, "Basic ZWRvYzpTM25oQEVkb2M=");  // edoc:S3nh@Edoc

    // Another channel asks the same address without headers or login.
    parametros("E");
    db.exec("DELETE FROM korva.cache_cadastro");
    ASSERT_EQ(consulta(), 0);
    pedidos = manager.requests();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[1].path, "/ManagerAPIWeb/nfe/conscad");
    EXPECT_EQ(pedidos[1].encode, "");
    EXPECT_EQ(pedidos[1].authorization, "");

    for (const auto& linha : log)
        EXPECT_EQ(linha.find(kSenhaManager), std::string::npos) << linha;
}

TEST_F(SefazTest, BadValuesAreRefusedBeforeAnythingIsAsked) {
    struct Caso {
        std::string cnpj, uf, motivo;
    };
    const std::vector<Caso> casos = {
        {"11222333000182", "SP", "CNPJ inválido: 11222333000182"},
        {"1122233300018", "SP", "CNPJ inválido: 1122233300018"},
        {"00000000000000", "SP", "CNPJ inválido: 00000000000000"},
        {"11222333000181&UF=RJ", "SP", "CNPJ inválido: 11222333000181&UF=RJ"},
        {kCnpj, "XX", "UF inválida: XX"},
        {kCnpj, "", "UF inválida: "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cnpj + " " + c.uf);
        EXPECT_EQ(consulta(c.cnpj, c.uf), -1);
        EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, c.motivo);
        EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "");
    }
    // A header value with a line break is refused by the client; nothing goes out.
    parametros("M", "grupo\r\nX-Injetado: 1");
    EXPECT_EQ(consulta(), -1);
    EXPECT_TRUE(manager.requests().empty());
}

// An alphanumeric tax number and a state in small letters are asked as the register writes
// them.
TEST_F(SefazTest, AnAlphanumericNumberAndASmallLetterStateAreLookedUp) {
    Registro r;
    r.CNPJ = "12ABC34501DE35";
    manager.script({Xml(Um(r))});
    EXPECT_EQ(consulta("12ABC34501DE35", "sp"), 0);
    auto pedidos = manager.requests();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].query.at("CNPJConsCad"), "12ABC34501DE35");
    EXPECT_EQ(pedidos[0].query.at("UF"), "SP");
    EXPECT_EQ(sefaz->XMLCadastro.CNPJ, "12ABC34501DE35");
    EXPECT_EQ(cache("cnpj || '|' || uf"), "12ABC34501DE35|SP");

    EXPECT_EQ(consulta("12ABC34501DE36", "SP"), -1);
    EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, "CNPJ inválido: 12ABC34501DE36");
    EXPECT_EQ(manager.requests().size(), 1u);
}

TEST_F(SefazTest, MissingParametersAnOutageAndASlowManagerGiveMinusOne) {
    db.exec("DELETE FROM korva_nfe.parametros");
    EXPECT_EQ(consulta(), -1);
    EXPECT_EQ(sefaz->XMLCadastro.MotivoRetorno, "Parametros NFE não configurado para a empresa");

    parametros("M");
    sefaz->TempoLeituraManager = 300ms;
    ScriptedReply lenta = Xml(Um());
    lenta.delay = 3000ms;
    manager.script({lenta});
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_EQ(consulta(), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, 2500ms);
    EXPECT_FALSE(sefaz->XMLCadastro.MotivoRetorno.empty());
    EXPECT_EQ(cache(), "");

    db.exec("UPDATE korva_nfe.parametros SET edoc_porta = '" +
            std::to_string(peers::unused_port()) + "'");
    EXPECT_EQ(consulta(), -1);
    EXPECT_NE(sefaz->XMLCadastro.MotivoRetorno.find("Socket Error # 10061"), std::string::npos)
        << sefaz->XMLCadastro.MotivoRetorno;
    EXPECT_FALSE(sefaz->XMLCadastro.FalhaComunicacao);
    EXPECT_EQ(cache(), "");
}

TEST_F(SefazTest, ADefiniteAnswerIsReusedForADayAndOldRowsArePurged) {
    db.exec(
        "INSERT INTO korva.cache_cadastro (cnpj, uf, xml, data) VALUES "
        "('99', 'SP', '<cStat>111</cStat>', date_trunc('day', localtimestamp) - interval '2 "
        "days'), "
        "('98', 'SP', '<cStat>111</cStat>', localtimestamp - interval '36 hours')");
    manager.script({Xml(Um())});
    ASSERT_EQ(consulta(), 0);
    ASSERT_EQ(consulta(), 0);
    EXPECT_EQ(manager.requests().size(), 1u) << "the second lookup is answered from the cache";
    EXPECT_EQ(sefaz->XMLCadastro.Nome, "MERCADO CENTRAL SA");
    // The row two days old went at the write; the younger one stays.
    EXPECT_EQ(cache("cnpj"), "98," + kCnpj);
    // The same number in another state is another question.
    ASSERT_EQ(consulta(kCnpj, "RJ"), 0);
    EXPECT_EQ(manager.requests().size(), 2u);

    // A day later the reply is asked again and replaces the old row.
    db.exec(
        "UPDATE korva.cache_cadastro SET data = localtimestamp - interval '25 hours' "
        "WHERE cnpj = '" +
        kCnpj + "' AND uf = 'SP'");
    Registro inativo;
    inativo.cSit = "0";
    manager.script({Xml(Um(inativo))});
    EXPECT_EQ(consulta(), 1);
    EXPECT_EQ(manager.requests().size(), 3u);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM korva.cache_cadastro WHERE cnpj = '" + kCnpj +
                        "' AND uf = 'SP' AND data > localtimestamp - interval '1 hour'"),
              "1");
    EXPECT_EQ(cache("cnpj || uf"), "98SP," + kCnpj + "RJ," + kCnpj + "SP");
}

TEST_F(SefazTest, OnlyDefiniteShortRepliesEnterTheCache) {
    Registro longo;
    longo.xFant = std::string(4000, 'X');
    struct Caso {
        const char* nome;
        ScriptedReply resposta;
        int resultado;
        bool guardada;
    };
    const std::vector<Caso> casos = {
        {"um cadastro", Xml(Um()), 0, true},
        {"vários", Xml(peers::cadastro::retorno("112", "Várias ocorrências", {{}, {}})), 0, true},
        {"não cadastrado", Xml(peers::cadastro::retorno("259", "Rejeição: não cadastrado", {})), -1,
         true},
        {"mais de 4000", Xml(Um(longo)), 0, false},
        {"outro status", Xml(peers::cadastro::retorno("656", "Consumo indevido", {})), -1, false},
        {"exceção com cStat", Xml("EXCEPTION <cStat>111</cStat>"), -1, false},
        {"sem cStat", Xml("<retConsCad/>"), -1, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec("DELETE FROM korva.cache_cadastro");
        manager.script({c.resposta});
        EXPECT_EQ(consulta(), c.resultado);
        EXPECT_EQ(cache() != "", c.guardada) << cache();
    }
    // Exactly 4000 characters still fit.
    Registro justo;
    justo.xFant = std::string(4000 - Um().size() - std::string("<xFant></xFant>").size(), 'X');
    ASSERT_EQ(Um(justo).size(), 4000u);
    db.exec("DELETE FROM korva.cache_cadastro");
    manager.script({Xml(Um(justo))});
    EXPECT_EQ(consulta(), 0);
    EXPECT_EQ(cache(), "SP|4000");
}

TEST_F(SefazTest, ACachedReplyWithoutStatusIsAskedAgain) {
    db.exec("INSERT INTO korva.cache_cadastro (cnpj, uf, xml) VALUES ('" + kCnpj +
            "', 'SP', '<retConsCad><infCons/></retConsCad>')");
    manager.script({Xml(Um())});
    EXPECT_EQ(consulta(), 0);
    EXPECT_EQ(manager.requests().size(), 1u);
    EXPECT_EQ(cache("octet_length(xml)::text"), std::to_string(Um().size()));
}

class VariosCadastrosTest : public SefazTest {
protected:
    VariosCadastrosTest() {
        db.exec(
            "INSERT INTO korva_fin.cliente (codigo_cliente, cgc, inscricao_estadual) VALUES "
            "(200, '11.222.333/0001-81', '222.333.444.555')");
    }
    static Registro registro(const std::string& ie, const std::string& c_sit,
                             const std::string& nome, bool ender = true) {
        Registro r;
        r.IE = ie;
        r.cSit = c_sit;
        r.xNome = nome;
        r.xLgr = "RUA " + nome;
        r.CEP = "0100100" + ie.substr(0, 1);
        r.ender = ender;
        return r;
    }
};

TEST_F(VariosCadastrosTest, TheWalkStopsAtTheCustomersRegistrationOrTheFirstEnabled) {
    struct Caso {
        const char* nome;
        std::vector<Registro> registros;
        int resultado;
        std::string escolhido;
        std::string cep;
    };
    const std::vector<Caso> casos = {
        {"o primeiro inativo de outra IE, o segundo ativo",
         {registro("999888777666", "0", "PRIMEIRO"), registro("888777666555", "1", "SEGUNDO"),
          registro("777666555444", "1", "TERCEIRO")},
         0,
         "SEGUNDO",
         "01001-008"},
        {"todos inativos, nenhum do cliente: o último",
         {registro("999888777666", "0", "PRIMEIRO"), registro("888777666555", "0", "SEGUNDO")},
         1,
         "SEGUNDO",
         "01001-008"},
        {"o do cliente, inativo, antes de um ativo",
         {registro("222333444555", "0", "DO CLIENTE"), registro("888777666555", "1", "ATIVO")},
         1,
         "DO CLIENTE",
         "01001-002"},
        {"o escolhido sem endereço guarda o do anterior",
         {registro("999888777666", "0", "PRIMEIRO"),
          registro("888777666555", "1", "SEM ENDERECO", false)},
         0,
         "SEM ENDERECO",
         "01001-009"},
        {"nenhum cadastro", {}, -1, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db.exec("DELETE FROM korva.cache_cadastro");
        manager.script({Xml(peers::cadastro::retorno("112", "Várias ocorrências", c.registros))});
        EXPECT_EQ(consulta(), c.resultado);
        EXPECT_EQ(sefaz->XMLCadastro.Nome, c.escolhido);
        EXPECT_EQ(sefaz->XMLCadastro.CEP, c.cep);
        EXPECT_EQ(sefaz->XMLCadastro.SituacaoRetorno, "112");
    }
}

// Two customers whose alphanumeric tax numbers share their digits (their letters keep the same
// check digits): each is found by its own number whole, and the walk stops at its own state
// registration.
TEST_F(VariosCadastrosTest, LetteredTaxNumbersWithTheSameDigitsFindEachTheirOwnRegistration) {
    db.exec(
        "INSERT INTO korva_fin.cliente (codigo_cliente, cgc, inscricao_estadual) VALUES "
        "(201, '12.ABC.345/01DE-35', '333.444.555.666'), "
        "(202, '12.XYZ.345/01XW-35', '444.555.666.777')");
    const std::vector<Registro> registros = {registro("333444555666", "0", "DO ABC"),
                                             registro("444555666777", "0", "DO XYZ"),
                                             registro("555666777888", "1", "ATIVO")};
    struct Caso {
        const char* cnpj;
        const char* escolhido;
    };
    for (const Caso& c : {Caso{"12ABC34501DE35", "DO ABC"}, Caso{"12XYZ34501XW35", "DO XYZ"}}) {
        SCOPED_TRACE(c.cnpj);
        manager.script({Xml(peers::cadastro::retorno("112", "Várias ocorrências", registros))});
        EXPECT_EQ(consulta(c.cnpj), 1) << "its own registration, disabled, ends the walk";
        EXPECT_EQ(sefaz->XMLCadastro.Nome, c.escolhido);
    }
}

TEST_F(VariosCadastrosTest, EachRegisterOfTheWalkHasItsOwnCity) {
    db.exec(
        "INSERT INTO korva_fin.cidade (id_cidade, codigo, descricao, uf, codigo_municipio_ibge) "
        "VALUES (1, 1, 'SAO PAULO (ERP)', 'SP', 3550308)");
    Registro primeiro = registro("999888777666", "0", "PRIMEIRO");
    primeiro.xMun = "CAMPINAS";
    Registro segundo = registro("888777666555", "1", "SEGUNDO");
    segundo.com_xMun = false;
    manager.script(
        {Xml(peers::cadastro::retorno("112", "Várias ocorrências", {primeiro, segundo}))});
    EXPECT_EQ(consulta(), 0);
    EXPECT_EQ(sefaz->XMLCadastro.Cidade, "SAO PAULO (ERP)");
    EXPECT_EQ(sefaz->R_endereco1->caption(), "RUA SEGUNDO 100 CENTRO SAO PAULO (ERP)-SP");
}

}  // namespace
}  // namespace korva::integration::teste
