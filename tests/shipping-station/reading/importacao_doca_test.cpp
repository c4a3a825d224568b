// The warehouse file's import at the demo's dock, chosen by the operator with "Arquivo Armazém":
// a file runs to its end without asking, its boxes into their items (a kit's children also once
// the kit is marked shipped), and what the core refused is told in the count and the report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/preview.h"
#include "frame/visualizador.h"
#include "platform/core/value.h"
#include "platform/ui/button.h"
#include "platform/ui/headless.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/mensagem_formulario.h"
#include "tests/frame/pdf_texto.h"
#include "tests/shipping-station/configuracao_empresa.h"
#include "tests/shipping-station/estacao_fixture.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

using testing::ConfiguracaoEmpresa;

// A box the warehouse keeps: sent to it on load 7890 five days ago.
struct CaixaArmazem {
    const char* numero;
    int produto;
    double peso;
};

// The remittance's order 78090 (load 7890, shipped) with the boxes' records, and each box's
// warehouse entry naming its record; no line ships its oldest stock first.
std::string Armazem(const std::vector<CaixaArmazem>& caixas) {
    std::string sql = R"(
        UPDATE korva_ven.linha_produto SET habilita_peps = 0;
        INSERT INTO korva_ven.romaneio (sequencial_romaneio, codigo_empresa, situacao_romaneio,
                                        data)
        VALUES (7890, 1, 'F', current_date - 5);
        INSERT INTO korva_ven.pedido (sequencial_pedido, sequencial_romaneio, numero_pedido,
                                      codigo_cliente, codigo_empresa, situacao, expedido, fechado,
                                      ordem_carregamento)
        VALUES (78090, 7890, '78090', 100, 1, 'F', 1, 1, 1);
        INSERT INTO korva_ven.item_pedido (sequencial_item_pedido, sequencial_pedido,
                                           sequencial_produto, quantidade, expedido)
        VALUES (780901, 78090, 9001, 4, 1);)";
    int id = 78900;
    for (const CaixaArmazem& c : caixas) {
        const std::string chave = std::to_string(++id);
        const std::string peso = std::to_string(c.peso);
        sql +=
            "INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, "
            "sequencial_item_pedido, numero_caixa, peso, data_movimentacao) VALUES (" +
            chave + ", 780901, '" + c.numero + "', " + peso +
            ", current_date - 5);"
            "INSERT INTO korva_pcp.lote_entrada (id_lote_entrada, numero_caixa, "
            "codigo_empresa, sequencial_produto, codigo_almoxarifado, quantidade, "
            "peso_liquido, tara_total, data_producao, data_validade, expedido, cancelado, "
            "item_pedido_lote_armazenagem) VALUES (" +
            chave + ", '" + c.numero + "', 1, " + std::to_string(c.produto) + ", 1, 1, " + peso +
            ", 0.8, current_date - 1, current_date + 40, 0, 0, " + chave + ");";
    }
    return sql;
}

// A line of the file: the box's label, ";" and the order.
std::string Linha(const std::string& caixa, const std::string& pedido) {
    return testing::etiqueta_caixa(caixa) + ";" + pedido + "\r\n";
}

struct Caso {
    const char* nome;
    std::string carga;  // load 7801, order 78011, item 780111, and the warehouse's boxes
    std::string arquivo;
    const char* aviso;                      // the import's last box, whole
    std::vector<const char*> no_relatorio;  // in the refusals' report; none: no report
    const char* registros;                  // the shipping records of the file's boxes
    const char* item_expedido;              // the item's EXPEDIDO afterwards
    double romaneio = 7801;
    double item = 780111;
};

void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

// Ordered 30 kg of picanha within a band of 25 kg (the product's gross weight), whose box
// maximum is 27.5 kg and limit 30 kg.
const std::string kPicanha30 = testing::Carga(7801, 78011, 780111, 9001, 30) + R"(
    UPDATE korva_ven.item_pedido SET tipo_quantidade = 'P' WHERE sequencial_item_pedido = 780111;
    UPDATE korva_ven.produto SET peso_bruto = 25 WHERE sequencial_produto = 9001;
    UPDATE korva_ven.parametros SET peso_maximo_expedicao = 10, peso_limite_expedicao = 20,
                                    peso_minimo_expedicao = 0
     WHERE codigo_empresa = 1;)";

const std::vector<Caso>& Casos() {
    static const std::vector<Caso> casos = {
        // 20 kg falls within the band ("Deseja Encerrar ?" at the reader), 28 kg is over the
        // box maximum (the three weight options at the reader).
        {"a box within the band and a box over the maximum",
         kPicanha30 + Armazem({{"78000001", 9001, 20}, {"78000002", 9001, 28}}),
         Linha("78000001", "78011") + Linha("78000002", "78011"),
         " Registros lidos 2\r Registros Importados: 1",
         {"78000002", "Peso menor que o mínimo ou maior que o máximo permitido!"},
         "78000001 780111 20.000",
         "1"},
        // The same item with 40 kg read at the dock before: a box of 20 kg takes it past its
        // band (the three options at the reader), and the file's box ships and closes it.
        {"a box past the item's band",
         kPicanha30 + R"(
             INSERT INTO korva_ven.item_pedido_lote (id_item_pedido_lote, sequencial_item_pedido,
                                                     numero_caixa, peso, data_movimentacao)
             VALUES (78999, 780111, '78000009', 40, current_date);)" +
             Armazem({{"78000001", 9001, 20}}),
         Linha("78000001", "78011"),
         "Arquivo importado com sucesso!\rForam importados: 1 registros",
         {},
         "78000001 780111 20.000,78000009 780111 40.000",
         "1"},
        // A blocked box passes the import's checks and the core refuses it, with no box to
        // wait on.
        {"a one-line file whose box is blocked",
         testing::Carga(7801, 78011, 780111, 9001, 5) + Armazem({{"78000001", 9001, 20}}) +
             "UPDATE korva_pcp.lote_entrada SET bloqueado = 1 WHERE numero_caixa = '78000001';",
         Linha("78000001", "78011"),
         " Registros lidos 1\r Registros Importados: 0",
         {"78000001", "Bloqueio Produção"},
         "",
         "0"},
        {"a row without an order",
         testing::Carga(7801, 78011, 780111, 9001, 5) +
             Armazem({{"78000001", 9001, 20}, {"78000002", 9001, 20}}),
         Linha("78000001", "78011") + Linha("78000002", "0"),
         " Registros lidos 2\r Registros Importados: 1",
         {"78000002", "Caixa sem pedido no arquivo!"},
         "78000001 780111 20.000",
         "1"},
        // Two barbecue kits (a picanha and a rump steak each), closed as soon as their first
        // child, the picanha, is complete: the rump steaks after them still ship.
        {"the boxes of a kit marked shipped",
         testing::Carga(7801, 78011, 780111, 9013, 2) + R"(
             UPDATE korva_ven.item_pedido SET tipo_quantidade = 'U'
              WHERE sequencial_item_pedido = 780111;)" +
             Armazem({{"78000001", 9001, 6},
                      {"78000002", 9001, 6},
                      {"78000003", 9011, 6},
                      {"78000004", 9011, 6}}),
         Linha("78000001", "78011") + Linha("78000002", "78011") + Linha("78000003", "78011") +
             Linha("78000004", "78011"),
         "Arquivo importado com sucesso!\rForam importados: 4 registros",
         {},
         "78000001 780111 6.000,78000002 780111 6.000,78000003 780111 6.000,"
         "78000004 780111 6.000",
         "1"},
        // The demo's truck near its capacity, here of 10 kg: a box of 20 kg needs the load's
        // release.
        {"a box past the truck's capacity",
         Armazem({{"78000001", 9001, 20}}) + R"(
             UPDATE korva.config_korva SET utiliza_validacao_carga_exped = 1;
             UPDATE korva_ven.romaneio SET expedido = 1 WHERE sequencial_romaneio = 6051;
             UPDATE korva_fro.equipamento SET capacidade_carga = 10
              WHERE codigo_equipamento = 41;)",
         Linha("78000001", "8941"),
         " Registros lidos 1\r Registros Importados: 0",
         {"78000001", "Peso da carga atingiu a Capacidade do veículo"},
         "",
         "0",
         6051,
         89411},
    };
    return casos;
}

class ImportacaoDocaTest : public testing::VarreduraFixture,
                           public ::testing::WithParamInterface<Caso> {
protected:
    test::TempDir pasta;
};

TEST_P(ImportacaoDocaTest, TheFileRunsToItsEndAndTellsWhatTheCoreRefused) {
    const Caso& c = GetParam();
    ConfiguracaoEmpresa config_leitor;
    config_leitor.leitor = 'L';
    config_leitor.balanca = false;
    configura(config_leitor);
    db.exec(c.carga);
    na_lista(c.romaneio);
    std::string relatorio;
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        ASSERT_TRUE(op.visivel("SpnArquivoArmazem"));
        drv.expect_file(pasta.write("armazem.txt", c.arquivo), "Importação de Arquivo Armazem");
        op.responde_dialogo(ui::ModalResult::Ok);
        if (!c.no_relatorio.empty()) {
            op.no_modal("TF_MensagemExpedicaoNovo", [&](ui::Form& f) {
                op.clica(*static_cast<TF_MensagemExpedicaoNovo&>(f).btnExibirRelatorio);
            });
            op.no_modal("TF_Preview", [&](ui::Form& f) {
                auto& p = static_cast<frame::TF_Preview&>(f);
                relatorio = frame::teste::texto_pdf(*p.ppViewer1->document());
                op.clica(*p.B_Sair);
            });
        }
        op.clica("SpnArquivoArmazem");
        EXPECT_TRUE(drv.verify());
    });
    EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
    ASSERT_FALSE(drv.dialogs().empty());
    EXPECT_EQ(drv.dialogs().back().request.text, c.aviso);
    for (const char* parte : c.no_relatorio)
        EXPECT_NE(relatorio.find(parte), std::string::npos) << relatorio;
    EXPECT_EQ(sql("SELECT coalesce(string_agg(numero_caixa || ' ' || sequencial_item_pedido || ' ' "
                  "|| peso::numeric(12,3), ',' ORDER BY numero_caixa), '') FROM "
                  "korva_ven.item_pedido_lote WHERE numero_caixa LIKE '780000%' AND "
                  "sequencial_item_pedido <> 780901"),
              c.registros);
    EXPECT_EQ(sql("SELECT expedido FROM korva_ven.item_pedido WHERE sequencial_item_pedido = " +
                  core::plain_number(c.item)),
              c.item_expedido);
}

INSTANTIATE_TEST_SUITE_P(Arquivos, ImportacaoDocaTest, ::testing::ValuesIn(Casos()));

// After a file whose blocked box went to the report, the dock's reads tell their refusals
// again, and a box read ships at its stock weight, committed.
TEST_F(ImportacaoDocaTest, AfterTheFileTheDocksReadsTellTheirRefusalsAgain) {
    ConfiguracaoEmpresa config_leitor;
    config_leitor.leitor = 'L';
    config_leitor.balanca = false;
    configura(config_leitor);
    db.exec(testing::Carga(7801, 78011, 780111, 9001, 5) + Armazem({{"78000001", 9001, 20}}) +
            "UPDATE korva_pcp.lote_entrada SET bloqueado = 1 "
            "WHERE numero_caixa IN ('78000001', '00020002');");
    na_lista(7801);
    na_estacao([&](TF_ExpedicaoNovoDetalhe& e) {
        drv.expect_file(pasta.write("armazem.txt", Linha("78000001", "78011")),
                        "Importação de Arquivo Armazem");
        op.responde_dialogo(ui::ModalResult::Ok, " Registros Importados: 0");
        op.no_modal("TF_MensagemExpedicaoNovo",
                    [&](ui::Form&) { op.clica("btnCancelarOperacao"); });
        op.clica("SpnArquivoArmazem");
        EXPECT_TRUE(drv.verify());
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;

        op.responde_mensagem();
        op.le("0000010100002000200100118026121000100000");
        ASSERT_EQ(op.mensagens.size(), 1u);
        EXPECT_NE(op.ultima_mensagem().texto.find("Bloqueio Produção"), std::string::npos)
            << op.ultima_mensagem().texto;

        op.le("0000010100002000100100123526121000100000");
        EXPECT_EQ(op.mensagens.size(), 1u) << op.ultima_mensagem().texto;
        EXPECT_EQ(registros_caixas("00020001"), "00020001 780111 12.350");
        EXPECT_EQ(estoque_caixas("00020001"), "00020001 1");
        EXPECT_FALSE(e.BancoEstacao().in_transaction());
    });
}

}  // namespace
}  // namespace korva::shipping
