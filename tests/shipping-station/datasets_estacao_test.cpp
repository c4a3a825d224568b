// The station's lookups on a fresh database: boxes, slaughter dates, warehouse addresses and
// barcode layouts.
#include "shipping/station/datasets_estacao.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/errors.h"
#include "tests/support/screen_test.h"

namespace korva::shipping {
namespace {

class DatasetsEstacaoTest : public test::ScreenTest {
protected:
    DatasetsEstacaoTest() : test::ScreenTest("korva_tpl") {}

    EstadoEstacao estado;
    // Works on the estado above, which must be declared first: the tests put input there before a
    // lookup and read results from it afterwards.
    DatasetsEstacao ds{session, estado};
};

TEST_F(DatasetsEstacaoTest, ABoxIsFoundOnlyByAStockEntryThatIsNotCancelled) {
    // Box 00000003 has two entries, one cancelled and one valid, both already shipped. It must
    // still be found, so the lookup filters on cancellation and not on shipment.
    db.exec(R"(
        INSERT INTO korva_pcp.tabela_pcp VALUES (1, 'Desossa', 'D');
        INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao,
                                       tipo_classificacao)
        VALUES (10, '100', 'Picanha', 'CRT'), (11, '110', 'Carcaça', 'CCO');
        INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, codigo_empresa,
                                            sequencial_produto, id_tabela_pcp, expedido,
                                            cancelado)
        VALUES (1, '00000001', 1, 10, 1, 0, 0),
               (2, '00000002', 1, 10, 1, 0, 1),
               (3, '00000003', 1, 11, 1, 1, 1),
               (4, '00000003', 1, 11, 1, 1, 0);)");
    struct Caso {
        const char* codigo;
        bool achada;
        const char* produto;
        const char* origem;
    };
    // The first code is padded with blanks, which the lookup has to ignore. Both boxes found point
    // to table 1, whose letter is D, yet product 110 of class CCO gives T, so the origin is not
    // simply the table's letter.
    const Caso casos[] = {
        {" 00000001 ", true, "100", "D"},
        {"00000002", false, "", ""},  // only a cancelled entry
        {"00000003", true, "110", "T"},
        {"99999999", false, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        estado.CodBarra = c.codigo;
        auto q = ds.LocalizaCodigoBarras();
        ASSERT_EQ(!q->is_empty(), c.achada);
        if (!c.achada) continue;
        // For 00000003 this proves that the cancelled twin does not come along as a second row.
        EXPECT_EQ(q->record_count(), 1);
        EXPECT_EQ(q->field_by_name("CODIGO_PRODUTO").as_string(), c.produto);
        EXPECT_EQ(q->field_by_name("ORIGEM_OP").as_string(), c.origem);
    }
}

TEST_F(DatasetsEstacaoTest, ACarcassLabelGivesItsSlaughterRecordsDate) {
    db.exec("INSERT INTO korva_pec.registro_abate VALUES (12345, '2024-01-31 00:00', 'M')");
    // The label is R, thirteen digits holding the slaughter record's number padded with zeros, and
    // two closing characters; here the digits read 12345.
    auto data = ds.DataAbateEtiqueta("R" + std::string(8, '0') + "12345" + "A1");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->format("dd/mm/yyyy"), "31/01/2024");
    EXPECT_FALSE(ds.DataAbateEtiqueta("R0000000099999A1").has_value()) << "no such record";
    EXPECT_FALSE(ds.DataAbateEtiqueta("00000000012345A1").has_value()) << "not a carcass label";
    EXPECT_FALSE(ds.DataAbateEtiqueta("").has_value());
    // The leading R makes it pass as a carcass label, but letters stand where the thirteen digits
    // belong, so the conversion throws instead of returning no date.
    EXPECT_THROW(ds.DataAbateEtiqueta("RABCDEFGHIJKLMA1"), core::ConversionError);
}

TEST_F(DatasetsEstacaoTest, AWarehouseWithoutAddressesKeepsTheAddressHeld) {
    db.exec(R"(
        INSERT INTO korva_mat.endereco_almoxarifado VALUES (71, 7, 'A1'), (70, 7, 'A0');)");
    // A value that no seeded address has, so keeping it can be told apart from finding one.
    // Warehouse 8 is tried first, while the 5 is still held.
    estado.id_endereco_almox = 5;
    ds.LocalizaEnderecoAlmoxarifado(8);
    EXPECT_EQ(estado.id_endereco_almox, 5);
    ds.LocalizaEnderecoAlmoxarifado(7);
    // Address 70 was inserted after 71 and is still the one taken, so the choice does not follow
    // the order of insertion.
    EXPECT_EQ(estado.id_endereco_almox, 70);
    // The query is closed again after the lookup; only the id in estado remains.
    EXPECT_FALSE(ds.Q_enderecoAlmoxarifado.active());
}

TEST_F(DatasetsEstacaoTest, ALayoutIsFoundByTheCodesLengthAndItsFieldName) {
    // Layout 1 is for codes of 40 characters and layout 2 for codes of 8. Item 3 has a NULL field
    // name and must never be returned, which is why the third case below expects two rows out of
    // three.
    db.exec(R"(
        INSERT INTO korva_pcp.parametro_codigo_barras VALUES (1, 'Caixa', 40), (2, 'Número', 8);
        INSERT INTO korva_pcp.item_parametro_codigo_barras VALUES
            (1, 1, 'NUMERO_CAIXA', 10, 8), (2, 1, 'QUANTIDADE', 18, 3), (3, 1, NULL, 0, 0),
            (4, 2, 'NUMERO_CAIXA', 1, 8);)");
    struct Caso {
        double chave;
        const char* campo;
        int linhas;
        int posicao;
    };
    // With two rows the position checked is that of the current one, 10, so the field at 10 must
    // come before the one at 18. Length 39 finds nothing: the length has to match exactly.
    const Caso casos[] = {
        {40, "NUMERO_CAIXA", 1, 10},
        {40, "QUANTIDADE", 1, 18},
        {40, "", 2, 10},  // every named field
        {8, "", 1, 1},
        {39, "NUMERO_CAIXA", 0, 0},
        {40, "EAN13", 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.chave) + " " + c.campo);
        // The same dataset serves every case, so each call must replace the rows of the one
        // before.
        ds.LocalizaParametros(c.chave, c.campo);
        ASSERT_EQ(ds.Q_ParametoCodigoBarras.record_count(), c.linhas);
        if (c.linhas == 0) continue;
        EXPECT_EQ(ds.Q_ParametoCodigoBarras.field_by_name("POSICAO").as_integer(), c.posicao);
    }
}

}  // namespace
}  // namespace korva::shipping
