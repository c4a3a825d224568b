// The fields of read codes cut by the barcode layouts of a fresh database, the label kinds and
// the box number of a read label with its layout-exists test.
#include "shipping/station/reading/layout_codigo_barras.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "frame/data_base.h"
#include "platform/core/errors.h"
#include "platform/core/value.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/ui/form.h"
#include "platform/ui/label.h"
#include "platform/ui/test_driver.h"
#include "shipping/station/datasets_estacao.h"
#include "shipping/station/mensagem_formulario.h"
#include "shipping/station/reading/layout_etiqueta.h"
#include "tests/support/screen_test.h"

namespace korva::shipping {
namespace {

class LayoutCodigoBarrasTest : public test::ScreenTest {
protected:
    LayoutCodigoBarrasTest() : test::ScreenTest("korva_tpl") {
        // Labels of 40: EAN, box, pieces, weight (2 decimals), date, factory. Labels of 20:
        // a box that runs past the end, no pieces, a weight of 3 decimals. Labels of 12: a
        // 6-digit box and a 3-digit factory. Box numbers of 8, 6 and 9 characters.
        db.exec(R"(
            INSERT INTO korva_pcp.parametro_codigo_barras (id_parametro_codigo_barras,
                                                           descricao, campo_chave) VALUES
                (1, 'Caixa', 40), (2, 'Curta', 20), (3, 'Fábrica', 12), (4, 'Número', 8),
                (5, 'Número curto', 6), (6, 'Número e fábrica', 9);
            INSERT INTO korva_pcp.item_parametro_codigo_barras VALUES
                (1, 1, 'EAN13', 1, 9), (2, 1, 'NUMERO_CAIXA', 10, 8), (3, 1, 'QUANTIDADE', 18, 3),
                (4, 1, 'PESO_LIQUIDO', 21, 6), (5, 1, 'DATA_PRODUCAO', 27, 6),
                (6, 1, 'CODIGO_FABRICA', 33, 3),
                (7, 2, 'NUMERO_CAIXA', 15, 10), (8, 2, 'QUANTIDADE', 0, 3),
                (9, 2, 'PESO_LIQUIDO', 1, 6), (10, 2, 'NUMERO_DECIMAIS', 7, 1),
                (11, 2, 'DATA_PRODUCAO', 8, 6),
                (12, 3, 'NUMERO_CAIXA', 1, 6), (13, 3, 'CODIGO_FABRICA', 7, 3),
                (14, 4, 'NUMERO_CAIXA', 1, 8), (15, 5, 'NUMERO_CAIXA', 1, 6),
                (16, 6, 'NUMERO_CAIXA', 1, 9);
            INSERT INTO korva_pcp.parametro_numero_etiqueta (codigo_empresa, imprime_empresa)
            VALUES (1, 0), (2, 1);)");
    }

    // The field as text, whatever its reader gives.
    std::string campo(const std::string& codigo, const std::string& nome, double empresa) {
        if (nome == "NUMERO_CAIXA") return NumeroCaixaCodigo(session, ds, codigo, empresa);
        if (nome == "QUANTIDADE") return core::plain_number(QuantidadeCodigo(ds, codigo));
        if (nome == "PESO_LIQUIDO") return core::plain_number(PesoLiquidoCodigo(ds, codigo));
        if (nome == "CODIGO_FABRICA") return std::to_string(FabricaCodigo(ds, codigo));
        if (nome == "EAN13") return Ean13Codigo(ds, codigo);
        if (nome == "DATA_PRODUCAO") {
            auto d = DataProducaoCodigo(ds, codigo);
            return d ? d->format("dd/mm/yyyy") : "none";
        }
        return CampoCodigo(ds, codigo, nome);
    }

    uint64_t idas() { return session.database(frame::kDataBase).connection().round_trips(); }

    EstadoEstacao estado;
    DatasetsEstacao ds{session, estado};
};

// 40 characters: EAN, box, pieces, weight, date, factory and five spare characters.
std::string caixa40(const std::string& pecas = "012", const std::string& peso = "001250",
                    const std::string& data = "240131", const std::string& fabrica = "007") {
    return "789100200" + std::string("00012345") + pecas + peso + data + fabrica + "1234X";
}
// 20 characters: weight 012345 with 3 decimals, date 9912x1 (the day pair is no number), the
// box from 15 past the end.
const std::string kCaixa20 = "01234539912x1ABCDEF1";

TEST_F(LayoutCodigoBarrasTest, FieldsAreCutByTheLayoutOfTheCodesLength) {
    ASSERT_EQ(caixa40().size(), 40u);
    struct Caso {
        std::string codigo;
        const char* campo;
        double empresa;
        const char* esperado;
    };
    const Caso casos[] = {
        {caixa40(), "NUMERO_CAIXA", 1, "00012345"},
        {"  " + caixa40() + " ", "NUMERO_CAIXA", 1, "00012345"},  // trimmed first
        {caixa40(), "NUMERO_CAIXA", 2, "00012345012"},            // lengthened by the factory's 3
        {caixa40(), "EAN13", 1, "789100200"},
        {caixa40(), "QUANTIDADE", 1, "12"},
        {caixa40(), "PESO_LIQUIDO", 1, "12.5"},  // no NUMERO_DECIMAIS: 2
        {caixa40(), "DATA_PRODUCAO", 1, "31/01/2024"},
        {caixa40(), "CODIGO_FABRICA", 1, "7"},
        {caixa40(), "NUMERO_DECIMAIS", 1, ""},    // no such field: empty text
        {kCaixa20, "NUMERO_CAIXA", 1, "BCDEF1"},  // past the end: what is there
        {kCaixa20, "QUANTIDADE", 1, "1"},         // no position
        {kCaixa20, "PESO_LIQUIDO", 1, "12.345"},
        {kCaixa20, "DATA_PRODUCAO", 1, "01/12/1999"},  // the day pair is no number: 1
        {kCaixa20, "CODIGO_FABRICA", 1, "0"},
        {"123456007ABC", "NUMERO_CAIXA", 2, "123456007"},  // 6-digit box, 3-digit factory
        {"123456007ABC", "NUMERO_CAIXA", 1, "123456"},
        {"123456007ABC", "NUMERO_CAIXA", 3, "123456"},  // no parameter row
        {"123456007ABC", "DATA_PRODUCAO", 1, "none"},
        {"123456007ABC", "QUANTIDADE", 1, "1"},
        {std::string(39, '1'), "NUMERO_CAIXA", 1, ""},  // no layout for the length
        {std::string(39, '1'), "QUANTIDADE", 1, "1"},
        {"", "NUMERO_CAIXA", 1, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE("[" + c.codigo + "] " + c.campo + " " + core::plain_number(c.empresa));
        EXPECT_EQ(campo(c.codigo, c.campo, c.empresa), c.esperado);
    }
}

// Several fields looked up in one request are placed as looked up one after another, and the
// station's lookup is left holding the last; a lookup held already is not asked again.
TEST_F(LayoutCodigoBarrasTest, FieldsLookedUpTogetherArePlacedAsOneByOne) {
    const std::vector<std::string> peso = {"NUMERO_DECIMAIS", "CODIGO_FABRICA", "PESO_LIQUIDO"};
    struct Caso {
        std::string codigo;
        std::vector<std::string> campos;
        std::string segura;  // the field the station's lookup holds before; empty: none
        uint64_t idas;
    };
    const Caso casos[] = {
        {caixa40(), peso, "", 1},
        {kCaixa20, peso, "", 1},
        {kCaixa20, {"PESO_LIQUIDO", "PESO_LIQUIDO", "DATA_PRODUCAO"}, "", 1},
        {caixa40(), {"EAN13", "PESO_LIQUIDO"}, "EAN13", 1},
        {caixa40(), {"EAN13"}, "EAN13", 0},
        {caixa40(), {"EAN13"}, "PESO_LIQUIDO", 1},
        {std::string(39, '1'), peso, "", 1},  // no layout for the length
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE("[" + c.codigo + "] " + c.campos.front() + " held: " + c.segura);
        auto prepara = [&] {
            ds.EsqueceLayouts();
            if (!c.segura.empty()) PosicaoCampoCodigo(ds, c.codigo, c.segura);
        };
        prepara();
        std::vector<PosicaoCampo> um_a_um;
        for (const std::string& campo : c.campos)
            um_a_um.push_back(PosicaoCampoCodigo(ds, c.codigo, campo));
        prepara();
        const uint64_t antes = idas();
        const std::vector<PosicaoCampo> juntos = PosicoesCamposCodigo(ds, c.codigo, c.campos);
        EXPECT_EQ(idas() - antes, c.idas);
        ASSERT_EQ(juntos.size(), um_a_um.size());
        for (size_t i = 0; i < juntos.size(); ++i) {
            EXPECT_EQ(juntos[i].posicao, um_a_um[i].posicao) << c.campos[i];
            EXPECT_EQ(juntos[i].qtd_digitos, um_a_um[i].qtd_digitos) << c.campos[i];
        }
        const uint64_t depois = idas();
        EXPECT_EQ(PosicaoCampoCodigo(ds, c.codigo, c.campos.back()).posicao, juntos.back().posicao);
        EXPECT_EQ(idas(), depois) << "the last field's lookup is held";
    }
}

TEST_F(LayoutCodigoBarrasTest, ABadNumberOrDateEndsTheReadOrFallsBack) {
    const std::string ruim = caixa40("0A0", "00X250", "241331", "ABC");
    EXPECT_EQ(QuantidadeCodigo(ds, ruim), 1);
    EXPECT_EQ(QuantidadeCodigo(ds, caixa40("000")), 1) << "0 pieces";
    EXPECT_EQ(FabricaCodigo(ds, ruim), 0);
    EXPECT_THROW(PesoLiquidoCodigo(ds, ruim), core::ConversionError);
    EXPECT_THROW(PesoLiquidoCodigo(ds, std::string(39, '1')), core::ConversionError) << "no layout";
    EXPECT_THROW(DataProducaoCodigo(ds, ruim), core::InvalidDate);
}

TEST_F(LayoutCodigoBarrasTest, LabelKindsGoByTheirFirstCharacter) {
    struct Caso {
        const char* codigo;
        TipoEtiqueta tipo;
    };
    const Caso casos[] = {
        {"P00000000000123", TipoEtiqueta::Pallet}, {"R0000000012345A1", TipoEtiqueta::Quarto},
        {"G000015", TipoEtiqueta::Gancheira},      {"789100200000123450", TipoEtiqueta::Caixa},
        {"p00000000000123", TipoEtiqueta::Caixa},  {"", TipoEtiqueta::Caixa},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TipoEtiquetaCodigo(c.codigo), c.tipo) << c.codigo;

    EXPECT_EQ(IdPalletEtiqueta("P00000000000123"), 123);
    EXPECT_EQ(IdPalletEtiqueta("P0000000000012399"), 123) << "characters 2 to 15";
    EXPECT_EQ(IdPalletTendalEtiqueta("P0000000000012399"), 12399) << "to the end";
    EXPECT_THROW(IdPalletEtiqueta("P0000000000X123"), core::ConversionError);
    EXPECT_THROW(IdPalletEtiqueta("P"), core::ConversionError);
}

TEST_F(LayoutCodigoBarrasTest, ACarcassQuarterLabelGivesRecordSideAndPiece) {
    struct Caso {
        const char* codigo;
        int banda;
    };
    const Caso casos[] = {
        {"R0000000012345A3", 1}, {"R0000000012345B3", 2}, {"R000000001234523", 2}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        EtiquetaQuarto e = LeEtiquetaQuarto(c.codigo);
        EXPECT_EQ(e.id_registro_abate, 12345);
        EXPECT_EQ(e.banda, c.banda);
        EXPECT_EQ(e.tipo_peca, 3);
    }
    for (const char* ruim :
         {"R0000000012345C3", "R000000001234XA3", "R0000000012345AX", "R0000000012345A", "R"}) {
        SCOPED_TRACE(ruim);
        EXPECT_THROW(LeEtiquetaQuarto(ruim), core::ConversionError);
    }
}

TEST_F(LayoutCodigoBarrasTest, AReadLabelStandsForItsBoxNumberWhenItsLengthHasALayout) {
    EXPECT_EQ(NumeroCaixaEtiquetaLida(session, ds, caixa40(), 1), "00012345");
    EXPECT_EQ(NumeroCaixaEtiquetaLida(session, ds, "123456007ABC", 2), "123456007");
    EXPECT_TRUE(ExisteLayoutCodigo(ds, "00012345"));
    EXPECT_FALSE(ExisteLayoutCodigo(ds, "0001234"));

    // The refusal shows in the message box's label area, at size 19.
    auto recusa = [&](const std::string& texto) {
        drv.expect_modal("TF_MensagemExpedicaoNovo", [texto, this](ui::Form& f) {
            auto& m = static_cast<TF_MensagemExpedicaoNovo&>(f);
            EXPECT_TRUE(m.Label14->visible());
            EXPECT_EQ(m.Label14->caption(), texto);
            EXPECT_EQ(m.Label14->font().size, 19);
            drv.press(f, ui::keys::enter);
        });
    };
    const std::string texto =
        "É necessário parametrizar o Código de Barras no Parâmetros de Código de Barra !\r"
        "Chave: ";

    // The company prints its code, but no layout holds box numbers of 11 characters.
    recusa(texto + "11\rCampo: ");
    EXPECT_EQ(NumeroCaixaEtiquetaLida(session, ds, caixa40(), 2), std::nullopt);
    EXPECT_EQ(TextoLayoutInexistente(ds), texto + "11\rCampo: ");

    // A length without layout gives an empty box number, whose test has key 0.
    recusa(texto + "0\rCampo: ");
    EXPECT_EQ(NumeroCaixaEtiquetaLida(session, ds, std::string(39, '1'), 1), std::nullopt);
}

}  // namespace
}  // namespace korva::shipping
