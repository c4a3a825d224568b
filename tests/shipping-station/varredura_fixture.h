#pragma once
// The sweep's fixture: the demo's dock at workstation DOCA01 with the company's configuration
// applied, the operator's reader, scales, printer and sounds attached, the list of loads shown
// and a load chosen by a click, the station opened with "Contar" as the dock opens it; and what
// the dock checks after a road, read from the database and the operator's screen.
#include <functional>
#include <optional>
#include <string>

#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping-station/operador.h"
#include "tests/support/shared_cups.h"
#include "tests/support/temp_dir.h"

namespace korva::db {
class Query;
}

namespace korva::shipping::testing {

// A load released for dispatch, of one order (customer 100) with one item: its SQL.
std::string Carga(int romaneio, int pedido, int item, int produto, int quantidade);

// A new box's barcode (box, factory, the product's five-digit code, net grams, "3",
// production day, "00"): a layout of 32 characters.
inline constexpr const char* kCodigoBarrasCaixa = R"(
    INSERT INTO korva_pcp.parametro_codigo_barras (id_parametro_codigo_barras, descricao,
                                                   campo_chave)
    VALUES (7632, 'Caixa pesada', 32);
    INSERT INTO korva_pcp.item_parametro_codigo_barras (id_item_parametro_codigo_barras,
                                                        id_parametro_codigo_barras,
                                                        coluna_relacionada, posicao, qtd_digitos)
    VALUES (76321, 7632, 'NUMERO_CAIXA', 1, 8), (76322, 7632, 'CODIGO_FABRICA', 9, 3),
           (76323, 7632, 'EAN13', 12, 5), (76324, 7632, 'PESO_LIQUIDO', 17, 7),
           (76325, 7632, 'NUMERO_DECIMAIS', 24, 1), (76326, 7632, 'DATA_PRODUCAO', 25, 6);)";

// Load 7601 of the demo's weighed labelled product 6401 (item 760111), on the tendal line of cuts
// in the demo's box, whose new boxes' barcode (box, factory, the product's "78910", net grams,
// "3", production day, "00") has its layout of 32 characters; new boxes from 76000001.
std::string CargaPesadaEtiqueta();

class VarreduraFixture : public test::WithSharedCups<EstacaoTest> {
protected:
    static void SetUpTestSuite() { start_cups({"Zebra_Doca"}, "Zebra_Doca"); }

    VarreduraFixture();
    ~VarreduraFixture() override;

    // The configuration written as the company and the workstation set it.
    void configura(const ConfiguracaoEmpresa& c);
    // The list shown (weighed shipping chosen when `pesada`), the load clicked in its grid.
    void na_lista(double romaneio, bool pesada = false);
    // The grid row (1-based) of the record of `q` whose `campo` is `valor`, 0 when none, read
    // as the operator's eye reads down the grid (the dataset does not move).
    static int linha_de(db::Query& q, const std::string& campo, double valor);
    // The station opened on the chosen load; `fn` runs while it is on screen.
    void na_estacao(const std::function<void(TF_ExpedicaoNovoDetalhe&)>& fn);
    // Reversal mode for `quantas` labels, as the supervisor enters it (the question, the
    // password, the count, the reason when `motivo` is given), then "Processo" clicked.
    void entra_em_estorno(const std::string& quantas, std::optional<double> motivo = {});
    // The animal's six traceability labels (`animal`: "R" and the 13 digits of its slaughter
    // record, then each side and piece) read where the dialog that asks for them takes them,
    // once it shows; `lidas` counts the labels read.
    void le_etiquetas_animal(const std::string& animal, int& lidas);

    // "&Encerra Item" on the item `item` (its grid row clicked), released by the supervisor's
    // password; the station idle afterwards.
    void encerra_item(TF_ExpedicaoNovoDetalhe& e, double item);

    // What another connection sees.
    std::string sql(const std::string& consulta) const { return db.scalar(consulta); }
    // The shipping rows of the boxes whose number matches `padrao` (LIKE): "box item weight"
    // in box order, joined by ",".
    std::string registros_caixas(const std::string& padrao) const;
    // The stock entries of those boxes: "box shipped" in box order.
    std::string estoque_caixas(const std::string& padrao) const;
    // The stock entries of a product: "box net" in box order, each with its shipping row's
    // weight ("-" when it has none), joined by ",".
    std::string novas(int produto) const;
    // The item's shipped rows: "count weight", and the load's the same way.
    std::string total_item(double item) const;
    std::string total_carga(double romaneio) const;
    // The file name of the last sound played, empty when none.
    std::string ultimo_som() const;

    ConfiguracaoEmpresa config;
    test::TempDir temporaria;
    test::TempDir sons;
    Operador op{app, drv};
};

}  // namespace korva::shipping::testing
