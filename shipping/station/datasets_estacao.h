#pragma once
// The station's main datasets, each with its stored statement, and the barcode-layout lookup.
// The station holds them; its routines open them with their parameters.
#include <memory>
#include <optional>
#include <string>

#include "platform/core/date_time.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "shipping/station/estado_estacao.h"

namespace korva::db {
class Session;
}

namespace korva::shipping {

// Statements of the datasets that may be asked ahead, each as its dataset sends it.
namespace sql_estacao {
extern const char* const kItens;
extern const char* const kTotalizacaoRomaneio;
extern const char* const kLoteEntrada;
extern const char* const kProdutoCaixa;
}  // namespace sql_estacao

class DatasetsEstacao {
public:
    DatasetsEstacao(db::Session& session, EstadoEstacao& estado);
    DatasetsEstacao(const DatasetsEstacao&) = delete;
    DatasetsEstacao& operator=(const DatasetsEstacao&) = delete;

    // The barcode layout of the codes of length campo_chave: its field coluna_relacionada, or
    // every named field when that is empty. The caller reads Q_ParametoCodigoBarras. The lookup
    // the dataset holds already is not asked again: a read forgets them when it starts.
    void LocalizaParametros(double campo_chave, const std::string& coluna_relacionada);
    void EsqueceLayouts() { Q_ParametoCodigoBarras.close(); }
    // The warehouse address of the weighing: the warehouse's first address, or the one kept
    // when it has none.
    void LocalizaEnderecoAlmoxarifado(double codigo_almoxarifado);
    // The open stock entry (not cancelled) of the box in CodBarra, with its product; empty
    // when there is none. The caller frees it.
    std::unique_ptr<db::Query> LocalizaCodigoBarras();
    // Asked ahead (perguntas_antecipadas.h) as the reader's route asks them: that entry of the
    // box numero_caixa, and its stock entry in Q_LoteEntrada.
    void PerguntaProdutoCaixaAntes(const std::string& numero_caixa);
    void PerguntaLoteEntradaAntes(const std::string& numero_caixa, double codigo_empresa);
    // The slaughter date of the record a carcass label ("R" and 13 digits) names; nothing for
    // another label or a record that does not exist. Raises core::ConversionError when
    // characters 2 to 14 are not a number.
    std::optional<core::DateTime> DataAbateEtiqueta(const std::string& texto);

    db::Query Q_Pedidos;  // its ORDER BY is the marker "/*FILTRO*/"
    db::Query Q_Itens;
    db::Query Q_Composicao;
    // The parts of a composed product without label; closed until new boxes are made.
    db::Query Q_ComposicaoSemEtiqueta;
    db::Query Q_Parametros;
    db::Query Q_Parametro_Venda;
    db::Query Q_ParametroExportacao;
    db::Query Q_Totalizacao_Romaneio;
    db::Query Q_DadosVeiculo;
    db::Query Q_LinhaProducao;
    db::Query Q_LinhaPadrao;
    db::Query qryBalanca;
    db::Query Q_DetalhesProduto;
    db::Query Q_LoteEntrada;
    db::Query Q_CarneComOsso;
    db::Query Q_Localiza;
    db::Query Q_ParametoCodigoBarras;
    db::Query Q_enderecoAlmoxarifado;
    // Carcass-line pallet labels (in memory).
    db::Query cdsPalletTendal;

    db::DataSource DS_Pedidos;
    db::DataSource DS_Itens;
    db::DataSource DS_Composicao;
    db::DataSource DS_Totalizacao_Romaneio;
    db::DataSource DS_DadosVeiculo;
    db::DataSource DS_LinhaProducao;
    db::DataSource DS_Balanca;

    // Declares the fields of cdsPalletTendal, in order.
    void DefineCamposPalletTendal();

private:
    db::Session& session_;
    EstadoEstacao& estado_;
};

}  // namespace korva::shipping
