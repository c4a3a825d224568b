/*
 * Pins the tables that pair a key and a data set column with a field name and a JSON type of the
 * API. A newly made set of maps is flattened entry by entry into tuples and compared with a
 * literal list, so order, spelling and type all count. The last test turns to the one set the
 * module itself holds, which exists from IniciarMapasJSON until LiberarMapasJSON.
 */
#include "banking/mapas_json.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace korva::banking {
namespace {

using Entrada = std::tuple<std::string, std::string, std::string, TJSONTipoCampo>;

// Walks the map in index order. The tuples hold their own strings, so the result does not depend
// on the map staying alive.
std::vector<Entrada> entradas(const MapaJSON& m) {
    std::vector<Entrada> out;
    for (int i = 0; i < m.Count(); ++i) {
        const TDeDadosParaJSON& d = m.Dados(i);
        out.emplace_back(m.Chave(i), d.NomeColunaDataSet(), d.NomeColunaAPI(), d.TipoDoCampoJSON());
    }
    return out;
}

// Key and column the same text.
Entrada col(const char* c, const char* api, TJSONTipoCampo t = tpString) {
    return {c, c, api, t};
}
// An entry with neither key nor column. Many entries share the empty key, so a search by key
// reaches just the first of them.
Entrada api(const char* a) {
    return {"", "", a, tpString};
}
// The reverse case: the key is set, while the data set column and the API name stay empty.
Entrada nome(const char* n, TJSONTipoCampo t = tpString) {
    return {n, "", "", t};
}

// Vector equality compares index by index, so an entry that moves fails just like one that is
// missing. A change to the title map needs the same change at the same place in this list, and in
// the counts further down.
TEST(MapasJSON, TitleMapInOrder) {
    auto m = CriarMapasJSON();
    const std::vector<Entrada> esperado = {
        col("LOCAL_PAGAMENTO", "TituloLocalPagamento"),
        col("CONTA_CORRENTE_DEFAULT", "CedenteContaNumero"),
        col("DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV"),
        col("ID_ESPECIE_COBRANCA", "CedenteConvenioNumero"),
        col("CODIGO_BANCO", "CedenteContaCodigoBanco"),
        col("CNPJ_CLIENTE", "SacadoCPFCNPJ"),
        col("EMAIL_FINANCEIRO", "SacadoEmail"),
        col("ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero"),
        col("BAIRRO", "SacadoEnderecoBairro"),
        col("CEP", "SacadoEnderecoCep"),
        col("CIDADE", "SacadoEnderecoCidade"),
        col("COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento"),
        col("ENDERECO", "SacadoEnderecoLogradouro"),
        col("SacadoEnderecoPais", "SacadoEnderecoPais"),
        col("UF", "SacadoEnderecoUf"),
        col("NOME_CLIENTE", "SacadoNome"),
        col("SacadoTelefone", "SacadoTelefone"),
        col("SacadoCelular", "SacadoCelular"),
        col("DATA_EMISSAO", "TituloDataEmissao"),
        col("DATA_VENCIMENTO", "TituloDataVencimento"),
        col("NUMERO_TITULO_BANCO", "TituloNossoNumero"),
        col("NUMERO_TITULO", "TituloNumeroDocumento"),
        col("VALOR", "TituloValor", tpMoney),
        col("ACEITE_COBRANCA", "TituloAceite"),
        col("TituloDocEspecie", "TituloDocEspecie"),
        api("TituloCodDesconto"),
        col("DATA_DESCONTO", "TituloDataDesconto"),
        col("DESCONTO", "TituloValorDescontoTaxa"),
        api("TituloCodDesconto2"),
        api("TituloDataDesconto2"),
        api("TituloValorDescontoTaxa2"),
        api("TituloCodigoJuros"),
        api("TituloDataJuros"),
        api("TituloValorJuros"),
        col("TituloCodigoMulta", "TituloCodigoMulta"),
        col("TituloDataMulta", "TituloDataMulta"),
        col("MULTA", "TituloValorMultaTaxa"),
        col("CODIGO_PROTESTO", "titulocodprotesto"),
        col("DIAS_PROTESTO", "TituloPrazoProtesto"),
        api("TituloCodBaixaDevolucao"),
        api("TituloPrazoBaixa"),
        api("TituloSacadorAvalista"),
        api("TituloSacadorAvalistaEndereco"),
        api("TituloSacadorAvalistaCidade"),
        api("TituloSacadorAvalistaCEP"),
        api("TituloSacadorAvalistaUF"),
        api("TituloInscricaoSacadorAvalista"),
        api("TituloEmissaoBoleto"),
        api("TituloCategoria"),
        api("TituloPostagemBoleto"),
        api("TituloCodEmissaoBloqueto"),
        api("TituloOutrosAcrescimos"),
        api("TituloInformacoesAdicionais"),
        api("TituloInstrucoes"),
        api("TituloParcela"),
        api("TituloVariacaoCarteira"),
        api("TituloCodigoReferencia"),
        api("TituloTipoCobranca"),
        col("hibrido", "hibrido", tpBoolean),
    };
    // 59 is 33 entries with a key plus 26 without one. This guards the literal list; the
    // comparison with the map comes next.
    EXPECT_EQ(esperado.size(), 59u);
    EXPECT_EQ(entradas(m->MapaTitulo), esperado);

    // IndexOf gives -1 for an unknown key, so the result is asserted before it serves as an index.
    int valor = m->MapaTitulo.IndexOf("VALOR");
    ASSERT_GE(valor, 0);
    EXPECT_EQ(m->MapaTitulo.Dados(valor).NomeColunaAPI(), "TituloValor");
    EXPECT_EQ(m->MapaTitulo.Dados(valor).TipoDoCampoJSON(), tpMoney);
    // The search goes by key and not by API name: TituloCodDesconto was entered with an empty key,
    // so looking for that text finds nothing.
    EXPECT_EQ(m->MapaTitulo.IndexOf("TituloCodDesconto"), -1);
    // Among the 26 empty keys the search stops at the first, index 25, whose API name is
    // TituloCodDesconto. The map therefore has to accept repeated keys without overwriting earlier
    // entries.
    int vazia = m->MapaTitulo.IndexOf("");
    ASSERT_GE(vazia, 0);
    EXPECT_EQ(m->MapaTitulo.Dados(vazia).NomeColunaAPI(), "TituloCodDesconto");
    int sem_chave = 0;
    for (int i = 0; i < m->MapaTitulo.Count(); ++i)
        sem_chave += m->MapaTitulo.Chave(i).empty();
    EXPECT_EQ(sem_chave, 26);
}

// Only the printing map pairs a column with an API name here. The assignor, account and agreement
// entries carry a key and a type, and types other than tpString are written out, such as tpBoolean
// for ContaValidacaoAtiva.
TEST(MapasJSON, PrintingAndNameOnlyMapsInOrder) {
    auto m = CriarMapasJSON();
    EXPECT_EQ(entradas(m->MapaImpressao),
              (std::vector<Entrada>{col("TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger)}));
    EXPECT_EQ(entradas(m->MapaCedente),
              (std::vector<Entrada>{
                  nome("CedenteRazaoSocial"), nome("CedenteNomeFantasia"), nome("CedenteCPFCNPJ"),
                  nome("CedenteEnderecoLogradouro"), nome("CedenteEnderecoNumero"),
                  nome("CedenteEnderecoComplemento"), nome("CedenteEnderecoBairro"),
                  nome("CedenteEnderecoCEP"), nome("CedenteEnderecoCidadeIBGE"),
                  nome("CedenteTelefone"), nome("CedenteEmail")}));
    EXPECT_EQ(
        entradas(m->MapaConta),
        (std::vector<Entrada>{nome("ContaCodigoBanco"), nome("ContaAgencia"),
                              nome("ContaAgenciaDV"), nome("ContaNumero"), nome("ContaNumeroDV"),
                              nome("ContaTipo"), nome("ContaCodigoBeneficiario"),
                              nome("ContaCodigoEmpresa"), nome("ContaValidacaoAtiva", tpBoolean),
                              nome("ContaImpressaoAtualizada", tpBoolean)}));
    EXPECT_EQ(entradas(m->MapaConvenio),
              (std::vector<Entrada>{
                  nome("ConvenioNumero"), nome("ConvenioDescricao"), nome("ConvenioCarteira"),
                  nome("ConvenioEspecie"), nome("ConvenioPadraoCNAB"),
                  nome("ConvenioReiniciarDiariamente", tpBoolean), nome("ConvenioNumeroRemessa"),
                  nome("ConvenioUtilizaVan", tpBoolean), nome("Conta", tpInteger),
                  nome("ConvenioDensidaDeRemessa", tpInteger), nome("ConvenioApiId"),
                  nome("ConvenioApiKey"), nome("ConvenioApiSecret"), nome("ConvenioEstacao"),
                  nome("ConvenioNossoNumeroBanco", tpBoolean)}));
}

TEST(MapasJSON, BuiltOnceAndFreedByTheModule) {
    // Gives a known starting state: a set built earlier in the same process would make the null
    // check fail.
    LiberarMapasJSON();
    EXPECT_EQ(Mapas(), nullptr);
    IniciarMapasJSON();
    const MapasJSON* primeiro = Mapas();
    ASSERT_NE(primeiro, nullptr);
    EXPECT_EQ(primeiro->MapaTitulo.Count(), 59);
    // A second start must keep the existing set. Comparing addresses shows this, since a rebuilt
    // set with equal contents would pass a comparison by value.
    IniciarMapasJSON();
    EXPECT_EQ(Mapas(), primeiro);
    // After this call primeiro points to freed maps and must not be followed again.
    LiberarMapasJSON();
    EXPECT_EQ(Mapas(), nullptr);
    LiberarMapasJSON();  // twice is harmless
}

}  // namespace
}  // namespace korva::banking
