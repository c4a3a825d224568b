#pragma once
// How the ERP's slip data maps onto the JSON fields of the outside boleto registration API:
// which dataset column feeds which API field, and as which JSON type. Built when the module is
// loaded and freed when it is unloaded.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korva::banking {

enum TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

class TDeDadosParaJSON {
public:
    TDeDadosParaJSON(std::string coluna, std::string campo_api, TJSONTipoCampo tipo)
        : coluna_(std::move(coluna)), campo_api_(std::move(campo_api)), tipo_(tipo) {}

    const std::string& NomeColunaDataSet() const { return coluna_; }
    const std::string& NomeColunaAPI() const { return campo_api_; }
    TJSONTipoCampo TipoDoCampoJSON() const { return tipo_; }
    void SetNomeColunaDataSet(std::string v) { coluna_ = std::move(v); }
    void SetNomeColunaAPI(std::string v) { campo_api_ = std::move(v); }
    void SetTipoDoCampoJSON(TJSONTipoCampo v) { tipo_ = v; }

private:
    std::string coluna_;
    std::string campo_api_;
    TJSONTipoCampo tipo_;
};

// Entries keyed by a text, kept in insertion order (duplicates allowed); each owns its map.
class MapaJSON {
public:
    void Add(std::string chave, std::unique_ptr<TDeDadosParaJSON> dados);
    int Count() const { return static_cast<int>(itens_.size()); }
    const std::string& Chave(int index) const;
    const TDeDadosParaJSON& Dados(int index) const;
    // The first entry with the key, or -1.
    int IndexOf(std::string_view chave) const;
    // Frees the entries one by one.
    void Clear();

private:
    std::vector<std::pair<std::string, std::unique_ptr<TDeDadosParaJSON>>> itens_;
};

struct MapasJSON {
    MapaJSON MapaTitulo;
    MapaJSON MapaImpressao;
    MapaJSON MapaCedente;
    MapaJSON MapaConta;
    MapaJSON MapaConvenio;
};

// The five maps, filled in their order.
std::unique_ptr<MapasJSON> CriarMapasJSON();

// The module's maps: built by IniciarMapasJSON when the module is loaded, freed by
// LiberarMapasJSON when it is unloaded; null outside that time.
const MapasJSON* Mapas();
void IniciarMapasJSON();
void LiberarMapasJSON() noexcept;

}  // namespace korva::banking
