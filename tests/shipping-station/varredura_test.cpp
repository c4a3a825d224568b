// The dock's roads swept at the company's configurations: each road at stock-control versions 1
// and 2 and readers "S" and "L", with the settings it depends on taken pairwise; each
// combination opens the demo's station at DOCA01 as the dock does and drives it only through
// the operator's hands, then checks what the dock checks: the stock entry, the shipping rows,
// the item's and the load's totals, the labels printed, the message and the sound.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/text.h"
#include "platform/ui/test_driver.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "tests/shipping-station/varredura_fixture.h"

namespace korva::shipping {
namespace {

using testing::Carga;
using testing::ConfiguracaoEmpresa;

enum class Estrada {
    CaixaLida,
    CaixaRecusada,
    PesadaSemEtiqueta,
    Pallet,
    Estorno,
    Gancheira,
    PalletTendal,
    EntradaManual,
    PesadaComEtiqueta,
    VariasEtiquetas,
    SeisEtiquetas,
    ComposicaoPesada,
    PartesProduto,
};

using Ajuste = bool ConfiguracaoEmpresa::*;

struct DefinicaoEstrada {
    Estrada estrada;
    const char* nome;
    std::vector<Ajuste> ajustes;  // the settings the road depends on, taken pairwise
};

const std::vector<DefinicaoEstrada>& Estradas() {
    // A weighing's own settings: confirmed by itself or by hand, stabilised by the scale or by
    // hand, quarters made at shipping.
    const std::vector<Ajuste> pesagem = {&ConfiguracaoEmpresa::pesagem_automatica,
                                         &ConfiguracaoEmpresa::estabilizacao_manual,
                                         &ConfiguracaoEmpresa::quarteio};
    static const std::vector<DefinicaoEstrada> estradas = {
        {Estrada::CaixaLida,
         "CaixaLida",
         {&ConfiguracaoEmpresa::balanca, &ConfiguracaoEmpresa::pallets,
          &ConfiguracaoEmpresa::rastreabilidade, &ConfiguracaoEmpresa::quarteio}},
        {Estrada::CaixaRecusada,
         "CaixaRecusada",
         {&ConfiguracaoEmpresa::balanca, &ConfiguracaoEmpresa::pallets}},
        {Estrada::PesadaSemEtiqueta,
         "PesadaSemEtiqueta",
         {&ConfiguracaoEmpresa::pesagem_automatica, &ConfiguracaoEmpresa::estabilizacao_manual,
          &ConfiguracaoEmpresa::rastreabilidade, &ConfiguracaoEmpresa::quarteio}},
        {Estrada::Pallet, "Pallet", {&ConfiguracaoEmpresa::balanca, &ConfiguracaoEmpresa::pallets}},
        {Estrada::Estorno,
         "Estorno",
         {&ConfiguracaoEmpresa::balanca, &ConfiguracaoEmpresa::rastreabilidade}},
        {Estrada::Gancheira,
         "Gancheira",
         {&ConfiguracaoEmpresa::pesagem_automatica, &ConfiguracaoEmpresa::quarteio}},
        {Estrada::PalletTendal, "PalletTendal", pesagem},
        {Estrada::EntradaManual,
         "EntradaManual",
         {&ConfiguracaoEmpresa::balanca, &ConfiguracaoEmpresa::rastreabilidade}},
        // With carcass traceability a weighed product with label is a carcass piece whose
        // label the weighing reads: another road.
        {Estrada::PesadaComEtiqueta, "PesadaComEtiqueta", pesagem},
        {Estrada::VariasEtiquetas, "VariasEtiquetas", pesagem},
        {Estrada::SeisEtiquetas, "SeisEtiquetas", pesagem},
        // With quarters made at shipping a carcass label read at the scale is quartered:
        // another road.
        {Estrada::ComposicaoPesada,
         "ComposicaoPesada",
         {&ConfiguracaoEmpresa::pesagem_automatica, &ConfiguracaoEmpresa::estabilizacao_manual}},
        {Estrada::PartesProduto, "PartesProduto", pesagem},
    };
    return estradas;
}

// An orthogonal array of eight runs: any two of its columns hold every pair of values. The
// first two columns are the stock version and the reader, so every road runs at all four.
constexpr std::array<std::array<int, 7>, 8> kPares = {{{0, 0, 0, 0, 0, 0, 0},
                                                       {0, 0, 0, 1, 1, 1, 1},
                                                       {0, 1, 1, 0, 0, 1, 1},
                                                       {0, 1, 1, 1, 1, 0, 0},
                                                       {1, 0, 1, 0, 1, 0, 1},
                                                       {1, 0, 1, 1, 0, 1, 0},
                                                       {1, 1, 0, 0, 1, 1, 0},
                                                       {1, 1, 0, 1, 0, 0, 1}}};

struct Combinacao {
    Estrada estrada;
    std::string nome;
    ConfiguracaoEmpresa config;
};

// A combination prints as its name (in test output and CTest's listing).
void PrintTo(const Combinacao& c, std::ostream* os) {
    *os << c.nome;
}

// Combinations left out, each because of a fault another issue names; that issue puts them back.
struct Fora {
    Estrada estrada;
    std::function<bool(const ConfiguracaoEmpresa&)> quando;
    const char* motivo;
};

const std::vector<Fora>& ForaDaVarredura() {
    static const std::vector<Fora> fora = {
        // Not a road there: at stock version 2 the station offers reader mode only.
        {Estrada::PesadaSemEtiqueta,
         [](const ConfiguracaoEmpresa& c) { return c.versao_estoque == 2; },
         "version 2 has no scale mode"},
        {Estrada::Gancheira, [](const ConfiguracaoEmpresa& c) { return c.versao_estoque == 2; },
         "version 2 has no scale mode"},
        {Estrada::PesadaComEtiqueta,
         [](const ConfiguracaoEmpresa& c) { return c.versao_estoque == 2; },
         "version 2 has no scale mode"},
        // A labelled weighing at version 2 needs its label read first; a composition shipped
        // whole has none.
        {Estrada::ComposicaoPesada,
         [](const ConfiguracaoEmpresa& c) { return c.versao_estoque == 2; },
         "version 2 weighs a labelled product only on its label"},
    };
    return fora;
}

// KORVA_VARREDURA_FALHAS=1 puts back the combinations left out for another issue's fault, to see
// them fail (or pass, once that issue is mended).
bool Fora_(Estrada estrada, const ConfiguracaoEmpresa& c) {
    const char* falhas = std::getenv("KORVA_VARREDURA_FALHAS");
    const bool devolve = falhas != nullptr && std::string_view(falhas) == "1";
    for (const Fora& f : ForaDaVarredura())
        if (f.estrada == estrada && f.quando(c) &&
            !(devolve && std::string_view(f.motivo).starts_with("issue")))
            return true;
    return false;
}

std::vector<Combinacao> Combinacoes() {
    std::vector<Combinacao> todas;
    for (const DefinicaoEstrada& d : Estradas()) {
        std::set<std::string> vistas;
        for (const auto& linha : kPares) {
            ConfiguracaoEmpresa c;
            c.versao_estoque = linha[0] == 0 ? 1 : 2;
            c.leitor = linha[1] == 0 ? 'S' : 'L';
            for (size_t i = 0; i < d.ajustes.size(); ++i)
                c.*(d.ajustes[i]) = linha[2 + i] == 1 ? !(ConfiguracaoEmpresa{}.*(d.ajustes[i]))
                                                      : ConfiguracaoEmpresa{}.*(d.ajustes[i]);
            if (Fora_(d.estrada, c)) continue;
            const std::string nome = c.nome();
            if (!vistas.insert(nome).second) continue;
            todas.push_back({d.estrada, std::string(d.nome) + " " + nome, c});
        }
    }
    return todas;
}

// The demo's labels: box 00020011 of contrafilé (9.45 kg), which load 7401's item 74012 takes;
// box 00020001 of picanha, valid beyond item 74011's criterion; shelf box 00020041 shipped on
// load 6041.
constexpr const char* kCaixaContrafile = "0000020400002001100100094526121000100000";
constexpr const char* kCaixaForaDoCriterio = "0000010100002000100100123526121000100000";
constexpr const char* kCaixaEstorno = "0000010100002004100100124026121000100000";

// Load 7501 of the hung cut 6503 (item 750111, twenty boxes), so that the demo's pallet 6510 of
// ten boxes (65000011 to 65000020, 138.75 kg) ships from the dock.
const std::string kCargaPallet = Carga(7501, 75011, 750111, 6503, 20);

class VarreduraTest : public testing::VarreduraFixture,
                      public ::testing::WithParamInterface<Combinacao> {
public:
    // The roads, each on its own data, driven only through the operator.
    void caixa_lida();
    void caixa_recusada();
    void pesada_sem_etiqueta();
    void pallet();
    void estorno();
    void gancheira();
    void pallet_tendal();
    void entrada_manual();
    void pesada_com_etiqueta();
    void varias_etiquetas();
    void seis_etiquetas();
    void composicao_pesada();
    void partes_produto();

protected:
    std::string rotulo(const std::string& descricao, const std::string& peso,
                       const std::string& caixa) const;
    // The new boxes matching `padrao` (LIKE): "box days" of validity from their production
    // date, in box order, joined by ",".
    std::string validade(const std::string& padrao) const {
        return sql(
            "SELECT string_agg(numero_caixa || ' ' || (data_validade - data_impressa::date), ',' "
            "ORDER BY numero_caixa) FROM korva_pcp.lote_entrada WHERE numero_caixa LIKE '" +
            padrao + "'");
    }
    // No message box showed, and the last sound is the one of a box that shipped.
    void expediu_em_silencio() {
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(ultimo_som(), "ok.wav");
    }
    // A weighing of carcass cuts whose tendal weight this company confirms at shipping: the load
    // shown and the station opened on its one item, in scale mode at version 1 (with
    // traceability labels), in reader mode at version 2, which has no scale mode; `fn` runs then.
    void na_pesagem_tendal(double romaneio, const std::function<void()>& fn) {
        const bool balanca = config.versao_estoque == 1;
        na_lista(romaneio, balanca);
        na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
            if (balanca) op.clica("rbEmbarqueBalanca");
            op.clica_celula("DBGrid1", 1, 0);
            fn();
        });
    }
    // The boxes matching `padrao` shipped: their shipping rows ("box item weight" in box order),
    // their stock entries marked shipped, and the item's and the load's totals `total` ("count
    // weight").
    void expediram(const std::string& padrao, const std::string& registros, double item,
                   double romaneio, const std::string& total) {
        EXPECT_EQ(registros_caixas(padrao), registros);
        std::string estoque;
        std::istringstream linhas(registros);
        for (std::string linha; std::getline(linhas, linha, ',');)
            estoque += (estoque.empty() ? "" : ",") + linha.substr(0, linha.find(' ')) + " 1";
        EXPECT_EQ(estoque_caixas(padrao), estoque);
        EXPECT_EQ(total_item(item), total);
        EXPECT_EQ(total_carga(romaneio), total);
    }
    // "Imprimir Etiqueta" ticked at the scale (reader mode has none).
    void imprime_etiqueta_pesagem() {
        if (config.versao_estoque == 1 && !op.marcado("cbImprimeEtqAut"))
            op.clica("cbImprimeEtqAut");
    }
    // At the scale the weighing's own label printed, once: the product, the station's batch and
    // the weighing's net (then its dates); reader mode prints none.
    void etiqueta_pesagem(const std::string& descricao, const std::string& liquido) {
        if (config.versao_estoque != 1) {
            EXPECT_EQ(op.impresso(), "") << "reader mode prints no label of the weighing";
            return;
        }
        ASSERT_TRUE(op.espera_etiquetas(1, "PRODUTO:")) << "[" << op.impresso() << "]";
        // The label file is in the workstation's code page.
        const std::string inicio =
            core::utf8_to_latin1("PRODUTO: " + descricao + "LOTE: 000610 " + liquido);
        EXPECT_EQ(op.impresso().substr(0, inicio.size()), inicio) << op.impresso();
        EXPECT_EQ(op.etiquetas_impressas("PRODUTO:"), 1);
    }
    // Back waiting for the next weight, "Confirma" off; by hand the lamp and the button follow
    // every frame of the box left on the scale.
    void espera_proximo_peso() {
        if (config.estabilizacao_manual && !config.pesagem_automatica) return;
        EXPECT_FALSE(op.habilitado("B_Confirma")) << "back waiting for the next weight";
    }
};

void VarreduraTest::caixa_lida() {
    na_lista(7401);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.le(kCaixaContrafile);
        expediram("00020011", "00020011 74012 9.450", 74012, 7401, "1 9.450");
        EXPECT_EQ(op.legenda("txtContador"), "000001");
        EXPECT_TRUE(op.visivel("pnlEtiquetaExpedida"));
        expediu_em_silencio();
        EXPECT_EQ(op.etiquetas_impressas(), 0);
    });
}

void VarreduraTest::caixa_recusada() {
    na_lista(7401);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.responde_mensagem();
        op.le(kCaixaForaDoCriterio);
        ASSERT_EQ(op.mensagens.size(), 1u);
        EXPECT_EQ(op.ultima_mensagem().texto,
                  "Produto com Data de Validade fora da especificação dos critérios do pedido!");
        EXPECT_EQ(op.ultima_mensagem().tamanho, 15);
        EXPECT_EQ(ultimo_som(), "Erro.wav");
        EXPECT_EQ(registros_caixas("00020001"), "");
        EXPECT_EQ(estoque_caixas("00020001"), "00020001 0");
        EXPECT_EQ(total_carga(7401), "0 0.000");
        EXPECT_FALSE(op.visivel("pnlEtiquetaExpedida"));
        EXPECT_EQ(op.etiquetas_impressas(), 0);
    });
}

void VarreduraTest::pesada_sem_etiqueta() {
    db.exec(
        "UPDATE korva_ven.romaneio SET expedido = 1 WHERE sequencial_romaneio = 6801;"
        "SELECT setval('korva_pcp.sq_numero_caixa', 68000000)");
    na_lista(6801, true);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.clica("rbEmbarqueBalanca");
        op.clica_celula("DBGrid1", 1, 0);
        ASSERT_TRUE(op.pesa(21.3, config.pesagem_automatica));
        // Net 21.3 less the box's tare 0.92 (box 0.85, one piece 0.02, the set 0.05).
        expediram("680%", "68000001 680111 20.380", 680111, 6801, "1 20.380");
        EXPECT_EQ(sql("SELECT peso_liquido::numeric(12,3) || ' ' || tara_total::numeric(12,3) "
                      "FROM korva_pcp.lote_entrada WHERE numero_caixa = '68000001'"),
                  "20.380 0.920");
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        espera_proximo_peso();
    });
}

void VarreduraTest::pallet() {
    db.exec(kCargaPallet);
    na_lista(7501);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.le("P6510");
        EXPECT_EQ(sql("SELECT count(*) || ' ' || sum(peso)::numeric(12,3) FROM "
                      "korva_ven.item_pedido_lote WHERE numero_caixa LIKE '650000%'"),
                  "10 138.750");
        EXPECT_EQ(sql("SELECT string_agg(DISTINCT expedido::text, ',') FROM "
                      "korva_pcp.lote_entrada WHERE id_pallet = 6510 OR numero_caixa BETWEEN "
                      "'65000011' AND '65000020'"),
                  "1");
        EXPECT_EQ(total_item(750111), "10 138.750");
        EXPECT_EQ(total_carga(7501), "10 138.750");
        expediu_em_silencio();
    });
}

void VarreduraTest::estorno() {
    db.exec("UPDATE korva_ven.romaneio SET expedido = 1 WHERE sequencial_romaneio = 6041");
    na_lista(6041);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        const std::string antes = total_carga(6041);
        // Into reversal mode for one label.
        entra_em_estorno("1");
        EXPECT_EQ(op.legenda("B_Processo"), "E&xpedir");
        op.le(kCaixaEstorno);
        EXPECT_EQ(registros_caixas("00020041"), "");
        EXPECT_EQ(sql("SELECT usuario || ' ' || quantidade || ' ' || peso FROM "
                      "korva_ven.item_pedido_lote_estorno"),
                  "KORVA 1 12.4");
        EXPECT_EQ(estoque_caixas("00020041"), "00020041 0") << "the box is in stock again";
        EXPECT_EQ(total_item(88411), "0 0.000");
        EXPECT_NE(total_carga(6041), antes);
        EXPECT_EQ(op.legenda("B_Processo"), "E&stornar") << "back in shipping mode";
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
    });
}

void VarreduraTest::gancheira() {
    // The hook's label goes to the carcass edit of a weighing with traceability labels; the cut
    // is weighed on the demo's tendal line of cuts, in the demo's box.
    db.exec(kCargaPallet +
            "UPDATE korva_ven.parametros SET utiliza_etiqueta_rast = 1;"
            "UPDATE korva_ven.produto SET percentual_limite_peso = 15, id_linha_produto = 6801, "
            "id_embalagem = 1, embalagem_individual = 0.020, embalagem_coletiva = 0.050 "
            "WHERE sequencial_produto = 6503");
    na_lista(7501, true);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.clica("rbEmbarqueBalanca");
        op.clica_celula("DBGrid1", 1, 0);
        op.le("G6501");
        EXPECT_EQ(op.legenda("Edit_Carcaca"), "G6501");
        EXPECT_EQ(registros_caixas("6500000%"), "") << "nothing ships before the weighing";
        ASSERT_TRUE(op.pesa(43.7, config.pesagem_automatica));
        // Four rows, the hook's weight in equal shares, none at 0 kg.
        EXPECT_EQ(sql("SELECT count(*) || ' ' || count(DISTINCT peso) || ' ' || (min(peso) > 0) "
                      "FROM korva_ven.item_pedido_lote WHERE numero_caixa BETWEEN '65000001' AND "
                      "'65000004'"),
                  "4 1 true");
        EXPECT_EQ(estoque_caixas("6500000%"), "65000001 1,65000002 1,65000003 1,65000004 1");
        EXPECT_EQ(total_item(750111), total_carga(7501));
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
    });
}

// The company confirms the tendal weight of its carcass cuts at shipping, with traceability labels.
constexpr const char* kConfirmaTendal =
    "UPDATE korva_ven.parametros SET confirma_peso_expedicao_tendal = 1, "
    "utiliza_etiqueta_rast = 1;";

// Load 7502 of the tendal quarter 6502 (item 750211), a carcass whose tendal weight this company
// confirms at shipping, so that the demo's pallet 6520 (boxes 65000031 to 65000033 of 111, 112 and
// 113 kg) is weighed as one and shipped by shares.
// Its material prints by the demo's weighed-box layout.
const std::string kCargaTendal = Carga(7502, 75021, 750211, 6502, 10) + kConfirmaTendal + R"(
    INSERT INTO korva_mat.material (codigo_material, descricao, tipo_material, id_layout_exp)
    VALUES (6502, 'Quarto de tendal', 'P', 6401);
    UPDATE korva_ven.produto SET tipo_classificacao = 'CCO', percentual_limite_peso = 15,
           id_embalagem = 1, embalagem_individual = 0.020, embalagem_coletiva = 0.050,
           codigo_material = 6502, dias_validade = 30
     WHERE sequencial_produto = 6502;)";

void VarreduraTest::pallet_tendal() {
    db.exec(kCargaTendal);
    na_pesagem_tendal(7502, [&] {
        imprime_etiqueta_pesagem();
        op.le("P6520");
        EXPECT_EQ(registros_caixas("6500003%"), "") << "nothing ships before the weighing";
        EXPECT_EQ(op.legenda("NumEdit4").substr(0, 1), "3") << "the pallet's three boxes";
        ASSERT_TRUE(op.pesa(340.0, config.pesagem_automatica));
        // Net 337.58 (the gross less the tare shown) in shares of the boxes' stock weights.
        expediram("6500003%",
                  "65000031 750211 111.522,65000032 750211 112.527,65000033 750211 113.531", 750211,
                  7502, "3 337.580");
        EXPECT_EQ(op.legenda("txtContador"), "000003");
        EXPECT_EQ(op.legenda("NumEdit4").substr(0, 1), "1") << "back to one piece";
        expediu_em_silencio();
        etiqueta_pesagem("Quarto traseiro de tendal", "337,580");
    });
}

void VarreduraTest::entrada_manual() {
    // The company types box numbers by hand; the dock's users may type labels. The demo's box
    // 75000002 of contrafilé (10.15 kg) is in stock for load 7401's item 74012.
    db.exec(
        "UPDATE korva.config_korva SET numero_caixa_expedicao_manual = 1;"
        "UPDATE korva_rh.funcionario SET codbar_manual_expedicao = 1");
    na_lista(7401);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        // The box number typed and Enter fill in its product, weight and date; Enter on the
        // date ships it.
        op.no_modal("TF_ExpedicaoNovoManual", [&](ui::Form&) {
            op.digita_em("edNumeroCaixa", "75000002");
            op.enter();
            EXPECT_EQ(op.legenda("edCodigoProduto"), "00002040");
            EXPECT_EQ(op.em_foco(), "edDataProducao");
            op.enter();
            EXPECT_EQ(op.legenda("edNumeroCaixa"), "") << "ready for the next box";
            op.esc();
        });
        op.clica("B_Manual");
        op.ociosa();
        expediram("75000002", "75000002 74012 10.150", 74012, 7401, "1 10.150");
        expediu_em_silencio();
    });
}

void VarreduraTest::pesada_com_etiqueta() {
    db.exec(testing::CargaPesadaEtiqueta());
    na_lista(7601, true);
    na_estacao([&](TF_ExpedicaoNovoDetalhe&) {
        op.clica("rbEmbarqueBalanca");
        op.clica_celula("DBGrid1", 1, 0);
        if (!op.marcado("cbImprimeEtqAut")) op.clica("cbImprimeEtqAut");
        ASSERT_TRUE(op.pesa(18.6, config.pesagem_automatica));
        // Net 18.6 less the box's tare 0.92; the label's barcode found the new box.
        expediram("7600%", "76000001 760111 17.680", 760111, 7601, "1 17.680");
        expediu_em_silencio();
        // The layout's three lines joined: product, the station's batch and the net weight, the
        // box's production and validity dates.
        ASSERT_TRUE(op.espera_etiquetas(1, "PRODUTO:"));
        EXPECT_EQ(op.impresso(),
                  "PRODUTO: Dianteiro bovino pesadoLOTE: 000610 17,680" +
                      sql("SELECT to_char(data_impressa, 'DD/MM/YYYY ') || "
                          "to_char(data_validade, 'DD/MM/YYYY') FROM korva_pcp.lote_entrada "
                          "WHERE numero_caixa = '76000001'") +
                      "\r\n");
        espera_proximo_peso();
    });
}

// Load 7602 of the demo's ribs 6201 (item 760211), a carcass cut of the tendal line of cuts in the
// demo's box, weighed two pieces at a time on the rail's trolley (1.5 kg), each piece's label read
// for the weighing: the demo's boxes 62000101 (12.2 kg) and 62000102 (12.45 kg). The company
// confirms the tendal weight of its carcass cuts at shipping, so that version 2 weighs them in
// reader mode. Its material prints by the demo's weighed-box layout.
const std::string kCargaVariasEtiquetas =
    Carga(7602, 76021, 760211, 6201, 20) + kConfirmaTendal + R"(
    INSERT INTO korva_mat.material (codigo_material, descricao, tipo_material, id_layout_exp)
    VALUES (6201, 'Costela em peças', 'P', 6401);
    UPDATE korva_ven.produto SET tipo_classificacao = 'CCO', id_linha_produto = 6801,
           peso_bruto = 12, percentual_limite_peso = 15, dias_validade = 30, id_embalagem = 1,
           embalagem_individual = 0.020, embalagem_coletiva = 0.050, codigo_material = 6201
     WHERE sequencial_produto = 6201;)";

void VarreduraTest::varias_etiquetas() {
    db.exec(kCargaVariasEtiquetas);
    na_pesagem_tendal(7602, [&] {
        imprime_etiqueta_pesagem();
        op.digita_em("NumEdit4", "2");
        op.tab();
        // The first label opens "Etiquetas Lidas", the second completes the weighing's list.
        op.le(testing::etiqueta_caixa("62000101", "012200"));
        EXPECT_EQ(op.tela().class_name(), "TF_ExpedicaoNovoDetalheLeituraEtiqueta");
        op.le(testing::etiqueta_caixa("62000102", "012450"));
        EXPECT_EQ(registros_caixas("620001%"), "") << "nothing ships before the weighing";
        ASSERT_TRUE(op.pesa(25.6, config.pesagem_automatica));
        // Net 25.6 less the tare of two pieces (0.94) and the trolley, in equal shares.
        expediram("620001%", "62000101 760211 11.580,62000102 760211 11.580", 760211, 7602,
                  "2 23.160");
        EXPECT_EQ(op.legenda("txtContador"), "000002");
        expediu_em_silencio();
        // Each piece has its label; the weighing prints its own.
        etiqueta_pesagem("Costela bovina em peças", "23,160");
    });
}

// Load 7603 of the cut without label 6301 (item 760311), a carcass cut of the tendal line of cuts
// weighed on the rail's trolley, which ships only once the six traceability labels of its animal
// were read: the demo's carcass of slaughter record 6200100, labels R0000006200100A1 to
// R0000006200100B3. Its tendal weight is confirmed at shipping, so that version 2 weighs it in
// reader mode.
const std::string kCargaSeisEtiquetas = Carga(7603, 76031, 760311, 6301, 10) + kConfirmaTendal + R"(
    UPDATE korva_ven.produto SET exige_expedir_todas_etiquetas = 1, tipo_classificacao = 'CCO',
           id_linha_produto = 6801, peso_bruto = 250, percentual_limite_peso = 15,
           id_embalagem = 1, embalagem_individual = 0.020, embalagem_coletiva = 0.050
     WHERE sequencial_produto = 6301;
    SELECT setval('korva_pcp.sq_numero_caixa', 76030000);)";

void VarreduraTest::seis_etiquetas() {
    db.exec(kCargaSeisEtiquetas);
    na_pesagem_tendal(7603, [&] {
        // The weighing asks for the animal's labels: three pieces on each side.
        int lidas = 0;
        le_etiquetas_animal("R0000006200100", lidas);
        ASSERT_TRUE(op.pesa(251.0, config.pesagem_automatica));
        EXPECT_EQ(lidas, 6);
        // Net 251 less the tare 0.92 and the trolley; the box names its carcass.
        expediram("7603%", "76030001 760311 248.580", 760311, 7603, "1 248.580");
        EXPECT_EQ(sql("SELECT id_registro_abate_capote FROM korva_ven.item_pedido_lote WHERE "
                      "numero_caixa = '76030001'"),
                  "6200100");
        EXPECT_TRUE(op.mensagens.empty()) << op.ultima_mensagem().texto;
        EXPECT_EQ(op.impresso(), "") << "a cut without label prints nothing";
    });
}

// Two weighed cuts of the tendal line of cuts in the demo's box, labelled with the demo's box
// layout (product, the station's batch and net weight, dates), each with its barcode code: 6951
// and 6952, or 6961 and 6962; each valid for 20 days, where the product they make keeps 30.
std::string CortesRotulados(int primeiro, int segundo, const std::string& peso_primeiro,
                            const std::string& peso_segundo) {
    const auto corte = [](int produto, const std::string& descricao, const std::string& peso) {
        const std::string n = std::to_string(produto);
        return "(" + n + ", '" + n + "', '" + descricao + "', 6401, '7" + n + "', 20, 6801, " +
               peso + ", 15, 1, 0.020, 0.050)";
    };
    return "INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao, "
           "codigo_material, codigo_barra, dias_validade, id_linha_produto, peso_bruto, "
           "percentual_limite_peso, id_embalagem, embalagem_individual, embalagem_coletiva) "
           "VALUES " +
           corte(primeiro, "Alcatra pesada", peso_primeiro) + ", " +
           corte(segundo, "Patinho pesado", peso_segundo) + ";";
}

// At version 2, which has no scale mode, these weighings are those of the tendal whose weight
// this company confirms at shipping.
std::string ConfirmaTendalV2(const ConfiguracaoEmpresa& c, const std::string& produtos) {
    if (c.versao_estoque != 2) return "";
    return "UPDATE korva_ven.parametros SET confirma_peso_expedicao_tendal = 1;"
           "UPDATE korva_ven.produto SET tipo_classificacao = 'CCO' WHERE sequencial_produto IN (" +
           produtos + ");";
}

// Load 7702 of the kit 6950 (item 770211), shipped whole at the scale with traceability labels:
// half of its weight in a box of 6951, half in one of 6952. The children are of the demo's
// hindquarter family, so that the hindquarter's label is theirs.
std::string CargaComposicao() {
    return Carga(7702, 77021, 770211, 6950, 10) + CortesRotulados(6951, 6952, "10", "10") +
           testing::kCodigoBarrasCaixa + R"(
    INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao,
                                   codigo_material, codigo_barra, dias_validade,
                                   id_linha_produto, peso_bruto, percentual_limite_peso,
                                   id_embalagem, embalagem_individual, embalagem_coletiva)
    VALUES (6950, '6950', 'Kit traseiro pesado', 6401, '76950', 30, 6801, 20, 15, 1, 0.020,
            0.050);
    INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho,
                                      percentual_peso, quantidade)
    VALUES (6950, 6951, 50, 1), (6950, 6952, 50, 1);
    UPDATE korva_ven.parametros SET utiliza_etiqueta_rast = 1;
    INSERT INTO korva_pcp.familia_materia_prima (id_familia_materia_prima, id_familia,
                                                 codigo_material, percentual_rendimento)
    VALUES (7299, 7201, 6401, 48);
    SELECT setval('korva_pcp.sq_numero_caixa', 77020000);)";
}

// Load 7701 of the product without label 6960 (item 770111), whose weighing makes its parts'
// boxes: 70 % of its weight in a box of 6961, 30 % in one of 6962, both into its item.
std::string CargaPartes(const ConfiguracaoEmpresa& c) {
    return Carga(7701, 77011, 770111, 6960, 10) + CortesRotulados(6961, 6962, "14", "6") +
           testing::kCodigoBarrasCaixa + R"(
    INSERT INTO korva_ven.produto (sequencial_produto, codigo_produto, descricao,
                                   produto_sem_etiqueta, forma_movimentacao,
                                   movimentacao_producao, dias_validade, id_linha_produto,
                                   peso_bruto, percentual_limite_peso, id_embalagem,
                                   embalagem_individual, embalagem_coletiva)
    VALUES (6960, '6960', 'Traseiro sem etiqueta', 1, 'S', 'A', 30, 6801, 20, 15, 1, 0.020,
            0.050);
    INSERT INTO korva_ven.composicao (sequencial_produto, sequencial_produto_filho,
                                      percentual_peso, quantidade)
    VALUES (6960, 6961, 70, NULL), (6960, 6962, 30, NULL);
    UPDATE korva_ven.parametros SET imprime_etq_cliente_expedicao = 'U';
    SELECT setval('korva_pcp.sq_numero_caixa', 77010000);)" +
           ConfirmaTendalV2(c, "6960, 6961, 6962");
}

// A box's label from the demo's layout: product, the station's batch and the net weight, the
// box's production and validity dates.
std::string VarreduraTest::rotulo(const std::string& descricao, const std::string& peso,
                                  const std::string& caixa) const {
    return "PRODUTO: " + descricao + "LOTE: 000610 " + peso +
           sql("SELECT to_char(data_impressa, 'DD/MM/YYYY ') || to_char(data_validade, "
               "'DD/MM/YYYY') FROM korva_pcp.lote_entrada WHERE numero_caixa = '" +
               caixa + "'") +
           "\r\n";
}

void VarreduraTest::composicao_pesada() {
    db.exec(CargaComposicao());
    na_pesagem_tendal(7702, [&] {
        if (!op.marcado("cbImprimeEtqAut")) op.clica("cbImprimeEtqAut");
        // The demo's male carcass 7201, its hindquarter's label on side A.
        op.le("R0000000007201A1");
        ASSERT_TRUE(op.pesa(20.92, config.pesagem_automatica));
        // Net 20.92 less the box's tare 0.92, half to each child, each box its child's own.
        expediram("7702%", "77020001 770211 10.000,77020002 770211 10.000", 770211, 7702,
                  "2 20.000");
        EXPECT_EQ(sql("SELECT string_agg(numero_caixa || ' ' || sequencial_produto, ',' ORDER BY "
                      "numero_caixa) FROM korva_pcp.lote_entrada WHERE numero_caixa LIKE "
                      "'7702%'"),
                  "77020001 6951,77020002 6952");
        expediu_em_silencio();
        // The kit's validity on each child's box, and on its label.
        EXPECT_EQ(validade("7702%"), "77020001 30,77020002 30");
        // Each child's label names it with its share, the last child's box made first.
        ASSERT_TRUE(op.espera_impressos(2, "PRODUTO:")) << "[" << op.impressos() << "]";
        EXPECT_EQ(op.impressos(), rotulo("Patinho pesado", "10,000", "77020002") +
                                      rotulo("Alcatra pesada", "10,000", "77020001"));
        espera_proximo_peso();
    });
}

void VarreduraTest::partes_produto() {
    db.exec(CargaPartes(config));
    const bool balanca = config.versao_estoque == 1;
    na_pesagem_tendal(7701, [&] {
        // At the scale the company prints the labels of its products without label.
        if (balanca) {
            EXPECT_TRUE(op.marcado("cbImprimeEtqAut"));
        }
        // Net 20.0: the box's tare 0.92, and at version 2 the rail's trolley (1.5 kg).
        ASSERT_TRUE(op.pesa(balanca ? 20.92 : 22.42, config.pesagem_automatica));
        // The parts' shares, each part's box of its own product, made in the parts' order,
        // into the item.
        const auto caixa = [&](int produto) {
            return sql(
                "SELECT coalesce(min(numero_caixa), '-') FROM korva_pcp.lote_entrada "
                "WHERE numero_caixa LIKE '7701%' AND sequencial_produto = " +
                std::to_string(produto));
        };
        const std::string alcatra = caixa(6961);
        const std::string patinho = caixa(6962);
        EXPECT_LT(alcatra, patinho);
        expediram("7701%", alcatra + " 770111 14.000," + patinho + " 770111 6.000", 770111, 7701,
                  "2 20.000");
        // Each part's box keeps its own product's validity, and so does the label printed.
        EXPECT_EQ(validade("7701%"), alcatra + " 20," + patinho + " 20");
        expediu_em_silencio();
        if (balanca) {
            // The parts of one weighing print one label: the first part's.
            ASSERT_TRUE(op.espera_impressos(1, "PRODUTO:")) << "[" << op.impressos() << "]";
            EXPECT_EQ(op.impressos(), rotulo("Alcatra pesada", "14,000", alcatra));
        } else {
            EXPECT_EQ(op.impressos(), "") << "reader mode prints no box label";
        }
        espera_proximo_peso();
    });
}

TEST_P(VarreduraTest, TheRoadEndsAsTheDockExpects) {
    configura(GetParam().config);
    using Percurso = void (VarreduraTest::*)();
    static const std::map<Estrada, Percurso> percursos = {
        {Estrada::CaixaLida, &VarreduraTest::caixa_lida},
        {Estrada::CaixaRecusada, &VarreduraTest::caixa_recusada},
        {Estrada::PesadaSemEtiqueta, &VarreduraTest::pesada_sem_etiqueta},
        {Estrada::Pallet, &VarreduraTest::pallet},
        {Estrada::Estorno, &VarreduraTest::estorno},
        {Estrada::Gancheira, &VarreduraTest::gancheira},
        {Estrada::PalletTendal, &VarreduraTest::pallet_tendal},
        {Estrada::EntradaManual, &VarreduraTest::entrada_manual},
        {Estrada::PesadaComEtiqueta, &VarreduraTest::pesada_com_etiqueta},
        {Estrada::VariasEtiquetas, &VarreduraTest::varias_etiquetas},
        {Estrada::SeisEtiquetas, &VarreduraTest::seis_etiquetas},
        {Estrada::ComposicaoPesada, &VarreduraTest::composicao_pesada},
        {Estrada::PartesProduto, &VarreduraTest::partes_produto},
    };
    (this->*percursos.at(GetParam().estrada))();
}

std::string NomeTeste(const ::testing::TestParamInfo<Combinacao>& i) {
    std::string n;
    for (char ch : i.param.nome)
        n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Doca, VarreduraTest, ::testing::ValuesIn(Combinacoes()), NomeTeste);

}  // namespace
}  // namespace korva::shipping
