/*
 * Builds five ordered tables that tie source columns to API field names and value types, and keeps
 * one set of them for the module. IniciarMapasJSON stores the set that CriarMapasJSON fills
 * through the helpers below, Mapas lends it out, and LiberarMapasJSON destroys it. Mapas therefore
 * gives null before the first call and after the last. The tables do not share one key convention:
 * title and print entries are mostly keyed by column, while the other three are keyed by API
 * field.
 */
#include "banking/mapas_json.h"

#include <initializer_list>

namespace korva::banking {
namespace {

// A plain pointer: nothing of it runs at exit, whatever order the unload takes.
MapasJSON* mapas_do_modulo = nullptr;

// Column and API field; the column is the key.
void coluna(MapaJSON& m, const char* col, const char* api, TJSONTipoCampo tipo = tpString) {
    // The column text is stored twice, as the key that IndexOf searches and inside the entry
    // itself.
    m.Add(col, std::make_unique<TDeDadosParaJSON>(col, api, tipo));
}

// Key, column and field are the same text.
void mesmo(MapaJSON& m, const char* nome, TJSONTipoCampo tipo = tpString) {
    coluna(m, nome, nome, tipo);
}

// An API field with no source column: empty key and column.
void so_api(MapaJSON& m, std::initializer_list<const char*> campos) {
    // All these entries share the empty key, so IndexOf("") finds just the first one; the others
    // can be reached only by walking the indexes.
    for (const char* api : campos)
        m.Add("", std::make_unique<TDeDadosParaJSON>("", api, tpString));
}

// A list that only names the API fields: the key is the field, column and field are empty.
void nome(MapaJSON& m, const char* api, TJSONTipoCampo tipo = tpString) {
    // The field name exists solely in the key, so a reader must take it from Chave, because the
    // texts in Dados are empty.
    m.Add(api, std::make_unique<TDeDadosParaJSON>("", "", tipo));
}

// Entries keep the order of these calls, so moving a line changes the indexes that Chave and Dados
// answer to.
void preencher_titulo(MapaJSON& m) {
    coluna(m, "LOCAL_PAGAMENTO", "TituloLocalPagamento");
    coluna(m, "CONTA_CORRENTE_DEFAULT", "CedenteContaNumero");
    coluna(m, "DIGITO_CONTA_CORRENTE_DEFAULT", "CedenteContaNumeroDV");
    coluna(m, "ID_ESPECIE_COBRANCA", "CedenteConvenioNumero");
    coluna(m, "CODIGO_BANCO", "CedenteContaCodigoBanco");
    coluna(m, "CNPJ_CLIENTE", "SacadoCPFCNPJ");
    coluna(m, "EMAIL_FINANCEIRO", "SacadoEmail");
    coluna(m, "ENDERECO_NUMERO_PLUGBOLETO", "SacadoEnderecoNumero");
    coluna(m, "BAIRRO", "SacadoEnderecoBairro");
    coluna(m, "CEP", "SacadoEnderecoCep");
    coluna(m, "CIDADE", "SacadoEnderecoCidade");
    coluna(m, "COMPLEMENTO_CEDENTE", "SacadoEnderecoComplemento");
    coluna(m, "ENDERECO", "SacadoEnderecoLogradouro");
    // Key and API field coincide here, so a lookup uses the API name although most of this table
    // is looked up by column.
    mesmo(m, "SacadoEnderecoPais");
    coluna(m, "UF", "SacadoEnderecoUf");
    coluna(m, "NOME_CLIENTE", "SacadoNome");
    mesmo(m, "SacadoTelefone");
    mesmo(m, "SacadoCelular");
    coluna(m, "DATA_EMISSAO", "TituloDataEmissao");
    coluna(m, "DATA_VENCIMENTO", "TituloDataVencimento");
    coluna(m, "NUMERO_TITULO_BANCO", "TituloNossoNumero");
    coluna(m, "NUMERO_TITULO", "TituloNumeroDocumento");
    // The one money entry of this table; the discount and penalty amounts below keep the default
    // string type.
    coluna(m, "VALOR", "TituloValor", tpMoney);
    coluna(m, "ACEITE_COBRANCA", "TituloAceite");
    mesmo(m, "TituloDocEspecie");
    // Added at this point, not with the later groups, so that the discount code stays ahead of the
    // discount date and amount.
    so_api(m, {"TituloCodDesconto"});
    coluna(m, "DATA_DESCONTO", "TituloDataDesconto");
    coluna(m, "DESCONTO", "TituloValorDescontoTaxa");
    so_api(m, {"TituloCodDesconto2", "TituloDataDesconto2", "TituloValorDescontoTaxa2",
               "TituloCodigoJuros", "TituloDataJuros", "TituloValorJuros"});
    mesmo(m, "TituloCodigoMulta");
    mesmo(m, "TituloDataMulta");
    coluna(m, "MULTA", "TituloValorMultaTaxa");
    coluna(m, "CODIGO_PROTESTO", "titulocodprotesto");
    coluna(m, "DIAS_PROTESTO", "TituloPrazoProtesto");
    so_api(m, {"TituloCodBaixaDevolucao", "TituloPrazoBaixa", "TituloSacadorAvalista",
               "TituloSacadorAvalistaEndereco", "TituloSacadorAvalistaCidade",
               "TituloSacadorAvalistaCEP", "TituloSacadorAvalistaUF",
               "TituloInscricaoSacadorAvalista", "TituloEmissaoBoleto", "TituloCategoria",
               "TituloPostagemBoleto", "TituloCodEmissaoBloqueto", "TituloOutrosAcrescimos",
               "TituloInformacoesAdicionais", "TituloInstrucoes", "TituloParcela",
               "TituloVariacaoCarteira", "TituloCodigoReferencia", "TituloTipoCobranca"});
    // Typed as boolean, unlike the string entries before it.
    mesmo(m, "hibrido", tpBoolean);
}

void preencher_cedente(MapaJSON& m) {
    // The pointers are needed only during the loop, since Add keeps its own copy of the key.
    for (const char* api :
         {"CedenteRazaoSocial", "CedenteNomeFantasia", "CedenteCPFCNPJ",
          "CedenteEnderecoLogradouro", "CedenteEnderecoNumero", "CedenteEnderecoComplemento",
          "CedenteEnderecoBairro", "CedenteEnderecoCEP", "CedenteEnderecoCidadeIBGE",
          "CedenteTelefone", "CedenteEmail"})
        nome(m, api);
}

void preencher_conta(MapaJSON& m) {
    for (const char* api :
         {"ContaCodigoBanco", "ContaAgencia", "ContaAgenciaDV", "ContaNumero", "ContaNumeroDV",
          "ContaTipo", "ContaCodigoBeneficiario", "ContaCodigoEmpresa"})
        nome(m, api);
    // Kept out of the loop above because that loop passes no type and would make them strings.
    nome(m, "ContaValidacaoAtiva", tpBoolean);
    nome(m, "ContaImpressaoAtualizada", tpBoolean);
}

void preencher_convenio(MapaJSON& m) {
    for (const char* api : {"ConvenioNumero", "ConvenioDescricao", "ConvenioCarteira",
                            "ConvenioEspecie", "ConvenioPadraoCNAB"})
        nome(m, api);
    // From here on types alternate, so entries are added singly where a loop would break the
    // order.
    nome(m, "ConvenioReiniciarDiariamente", tpBoolean);
    nome(m, "ConvenioNumeroRemessa");
    nome(m, "ConvenioUtilizaVan", tpBoolean);
    // Keyed simply "Conta", without the prefix the other keys of this table have.
    nome(m, "Conta", tpInteger);
    nome(m, "ConvenioDensidaDeRemessa", tpInteger);
    for (const char* api :
         {"ConvenioApiId", "ConvenioApiKey", "ConvenioApiSecret", "ConvenioEstacao"})
        nome(m, api);
    nome(m, "ConvenioNossoNumeroBanco", tpBoolean);
}

}  // namespace

// Takes ownership and appends without looking for the key, so duplicates are kept side by side.
// The entry must not be null, because Dados dereferences it unchecked.
void MapaJSON::Add(std::string chave, std::unique_ptr<TDeDadosParaJSON> dados) {
    itens_.emplace_back(std::move(chave), std::move(dados));
}

const std::string& MapaJSON::Chave(int index) const {
    // A bad index throws std::out_of_range; a negative one turns into a huge size and is caught
    // the same way.
    return itens_.at(static_cast<size_t>(index)).first;
}

const TDeDadosParaJSON& MapaJSON::Dados(int index) const {
    // The reference points at the entry itself, not at its place in the list, so it survives a
    // later Add but not Clear.
    return *itens_.at(static_cast<size_t>(index)).second;
}

// A linear search with exact, case-sensitive comparison. The first match wins when a key repeats,
// and -1 must be ruled out before the result is used as an index.
int MapaJSON::IndexOf(std::string_view chave) const {
    for (size_t i = 0; i < itens_.size(); ++i) {
        if (itens_[i].first == chave) return static_cast<int>(i);
    }
    return -1;
}

void MapaJSON::Clear() {
    // Frees the entries from first to last before the list itself is emptied.
    for (auto& item : itens_)
        item.second.reset();
    itens_.clear();
}

// The caller owns the result. If filling throws, the partial set is freed here and
// IniciarMapasJSON leaves the module pointer null.
std::unique_ptr<MapasJSON> CriarMapasJSON() {
    auto m = std::make_unique<MapasJSON>();
    preencher_titulo(m->MapaTitulo);
    coluna(m->MapaImpressao, "TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", tpInteger);
    preencher_cedente(m->MapaCedente);
    preencher_conta(m->MapaConta);
    preencher_convenio(m->MapaConvenio);
    return m;
}

// The pointer is only lent: callers must not delete it or keep it past LiberarMapasJSON.
const MapasJSON* Mapas() {
    return mapas_do_modulo;
}

void IniciarMapasJSON() {
    // Repeated calls keep the existing set, so pointers already lent stay valid. After a release,
    // a new call builds a fresh one.
    if (!mapas_do_modulo) mapas_do_modulo = CriarMapasJSON().release();
}

void LiberarMapasJSON() noexcept {
    std::unique_ptr<MapasJSON> mapas(mapas_do_modulo);
    // Cleared before the entries are freed, so Mapas no longer hands out a set being destroyed,
    // and a second release finds null and returns.
    mapas_do_modulo = nullptr;
    if (!mapas) return;
    // Empties the tables in this fixed order; the set itself goes when the local owner leaves
    // scope.
    for (MapaJSON* m : {&mapas->MapaTitulo, &mapas->MapaImpressao, &mapas->MapaCedente,
                        &mapas->MapaConta, &mapas->MapaConvenio})
        m->Clear();
}

}  // namespace korva::banking
