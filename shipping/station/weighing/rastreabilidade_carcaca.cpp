/*
 * Takes a carcass label read at the weighing station through a chain of checks and fills the
 * station state with its slaughter record, side, piece and carcass, plus the movement types and
 * warehouse the box will need. lerEtiquetaRastreabilidade drives the chain and leaves at the first
 * check that fails, so what earlier steps wrote to the state stays there. Parametros runs after
 * the label checks, or alone when the weighing has no carcass label. The shipped weight is written
 * last, once nothing can refuse the label any more.
 */
#include "shipping/station/weighing/rastreabilidade_carcaca.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>

#include "frame/data_base.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/core/value.h"
#include "platform/db/one_line.h"
#include "shipping/station/dialogs/leitura_etiqueta_sql.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/campos_consulta.h"
#include "shipping/station/reading/layout_etiqueta.h"
#include "shipping/station/weighing/rastreabilidade_carcaca_sql.h"

namespace korva::shipping {

namespace {

namespace sql = sql_leitura_etiqueta;
namespace sqlr = sql_rastreabilidade_carcaca;

// 9 is a second P.A. code: the lookups take it as 2.
int32_t PecaConsulta(int32_t tipo_peca) {
    return tipo_peca == 9 ? 2 : tipo_peca;
}

// Sixteen characters, the side A, B, 1 or 2, and, unless it is a carcass-quarter label, the
// piece 1, 2 or 3.
bool EtiquetaBemFormada(const std::string& c) {
    // The length is tested first because the indexes 14 and 15 below depend on it.
    // "A0000000012345B2" passes: side B at 14, piece 2 at 15. Ending in 4 it would pass only if it
    // began with R.
    if (c.size() != 16) return false;
    if (c[0] != 'R' && (c[15] < '1' || c[15] > '3')) return false;
    const char lado = c[14];
    return lado == 'A' || lado == 'B' || lado == '1' || lado == '2';
}

// The slaughter record is read as a 32-bit integer, as the slaughter line keeps it.
EtiquetaQuarto CamposEtiqueta(const std::string& etiqueta) {
    const EtiquetaQuarto q = LeEtiquetaQuarto(etiqueta);
    // Thirteen digits can hold more than 32 bits: 0002147483648 is one above the limit and raises
    // the error, where a narrowing would silently point to another record. This is an exception
    // and not a refusal, so Recusa does not run for it.
    if (q.id_registro_abate > std::numeric_limits<int32_t>::max())
        throw core::ConversionError("'" + etiqueta.substr(1, 13) +
                                    "' não é um valor inteiro válido");
    return q;
}

// Compares the whole origin: "A" is free, while a longer origin starting with A is not and is told
// to the operator as already shipped.
bool Livre(const std::string& origem) {
    return origem == "P" || origem == "A" || origem == "H" || origem == "D";
}

}  // namespace

// Ends the weighing but not the caller, which must return by itself right after. An empty text
// skips the message and still runs the finisher.
void RastreabilidadeCarcaca::Recusa(const std::string& texto, int tamanho, bool multilinha,
                                    bool desliga) {
    e_.estado.etiqueta_lida = false;
    if (!texto.empty()) MensagemAviso(texto, tamanho, multilinha, false);
    if (desliga) e_.DesligaPesagemArquivo();
    e_.FinalizaGravacao(false);
}

void RastreabilidadeCarcaca::LimpaCarcaca(bool codigo) {
    if (codigo) e_.estado.CodBarra.clear();
    e_.Edit_Carcaca->set_text("");
    if (e_.Edit_Carcaca->can_focus()) e_.Edit_Carcaca->set_focus();
}

// The returns taken for a reception box, for traceability not in use or for product 0 are not
// refusals: they show no message and leave etiqueta_lida as it was.
void RastreabilidadeCarcaca::lerEtiquetaRastreabilidade() {
    EstadoEstacao& s = e_.estado;
    db::Session& sessao = e_.Sessao();
    std::string etiqueta = core::upper(core::trim(s.CodBarra));
    // 1, 2, 3. A box of a product reception is not a carcass piece.
    const double recepcao =
        db::query_value<double>(sessao, frame::kDataBase, sql::kRecepcao, etiqueta).value_or(0);
    e_.Edit_Carcaca->set_text(etiqueta);
    if (recepcao > 0) return;
    // Only with traceability labels.
    if (NumeroConsulta(e_.Q_Parametro_Venda, "UTILIZA_ETIQUETA_RAST") != 1 ||
        (!e_.panel_rastreabilidade->visible() && !e_.exigeExpedirTodasEtiquetas()))
        return;
    // 5, 20. A weighing without carcass label loads the parameters only.
    if ((!e_.CheckBox_LerEtiqueta->checked() && !e_.exigeExpedirTodasEtiquetas()) ||
        etiqueta == "RSE") {
        if (e_.NumEdit3->GetValue() == 0) return;
        // Zeroed so that a box weighed without a carcass label does not carry the record, side and
        // piece of the label read before it.
        s.historico_estoque.clear();
        s.id_registro_abate = 0;
        s.banda = 0;
        s.tipo_peca = 0;
        s.id_carcaca_pesagem = 0;
        // The answer is not needed: on false the refusal has already been made, and on true
        // nothing is left to do.
        Parametros();
        return;
    }
    // The carcass label is needed.
    if (core::trim(e_.Edit_Carcaca->text()).empty() && !e_.exigeExpedirTodasEtiquetas()) {
        Recusa("É necessário informar o Código de Barras da Carcaça!", 18, false, true);
        if (e_.Edit_Carcaca->can_focus()) e_.Edit_Carcaca->set_focus();
        return;
    }
    if (e_.NumEdit3->GetValue() == 0) return;
    // 8. A code typed by hand may leave out the record's leading zeros.
    e_.Edit_Carcaca->set_text(etiqueta);
    if (e_.CheckBoxManual->checked() && etiqueta.size() < 16) {
        // The zeros go in after the first character: "R12345B2" has 8, so 8 zeros make
        // "R0000000012345B2". The size test above keeps the unsigned subtraction from wrapping. An
        // empty code becomes sixteen zeros and is refused below, since its last character is no
        // piece.
        etiqueta = etiqueta.substr(0, 1) + std::string(16 - etiqueta.size(), '0') +
                   (etiqueta.empty() ? std::string() : etiqueta.substr(1));
        s.CodBarra = etiqueta;
        e_.Edit_Carcaca->set_text(etiqueta);
    }
    // The label must be well formed.
    if (!EtiquetaBemFormada(etiqueta)) {
        Recusa("Código de barra inválido !", 28, false, true);
        LimpaCarcaca(true);
        return;
    }
    s.historico_estoque.clear();
    const EtiquetaQuarto q = CamposEtiqueta(etiqueta);
    // Stored before the label is accepted: a refusal further down leaves these fields filled, so
    // they alone do not show that the label was taken.
    s.id_registro_abate = q.id_registro_abate;
    s.banda = q.banda;
    s.tipo_peca = q.tipo_peca;
    // The state keeps the piece as read, 9 included; the lookups by piece get this mapped code, so
    // 9 and 2 find the same quarters and family.
    const int32_t peca = PecaConsulta(q.tipo_peca);
    // Not read at deboning already.
    if (db::query_value<double>(sessao, frame::kDataBase, sql::kVerificaDesossa,
                                q.id_registro_abate, peca, q.banda)) {
        // Finding a value is what refuses; the value itself is not looked at, so even 0 counts as
        // read at deboning.
        Recusa("Etiqueta inválida !!!\r" + etiqueta + "\rEla já foi lida na \"Entrada da Desossa\"",
               25, true, true);
        return;
    }
    // The carcass of the slaughter record.
    const auto carcaca = db::rows<double, std::optional<core::DateTime>, std::string>(
        sessao, frame::kDataBase, sql::kCarcaca, q.id_registro_abate);
    if (carcaca.empty()) {
        s.historico_estoque = "( X )";
        Recusa("Não foi encontrada a pesagem da carcaça para essa etiqueta lida !", 18, false,
               true);
        LimpaCarcaca(true);
        return;
    }
    // These names refer into the first row of `carcaca`, which must stay alive and unchanged while
    // they are used, down to the storing of id_carcaca_pesagem.
    const auto& [id_carcaca_pesagem, data_abate, sexo_carcaca] = carcaca.front();
    s.v_dataAbateEtiqueta = data_abate ? data_abate->date() : core::DateTime{};
    const std::string produto = core::plain_number(static_cast<double>(e_.NumEdit3->GetValue()));
    s.v_sexo_produto =
        db::query_value<std::string>(sessao, frame::kDataBase, sql::kSexoProduto, produto)
            .value_or("");
    // With no sex found for the product v_sexo_produto is empty, so when the parameter is 1 only a
    // carcass with an empty sex gets through.
    if (NumeroConsulta(e_.Q_Parametro_Venda, "VALIDAR_SEXO_PRODUTO_EXPEDICAO") == 1 &&
        sexo_carcaca != s.v_sexo_produto) {
        // The one call of Recusa that leaves the scale-file switch as it is.
        Recusa("Operação não permitida!  Esta etiqueta de rastreabilidade esta com o sexo: " +
                   sexo_carcaca + "\r" +
                   " não confere com o sexo informado no cadastro do produto : " + s.v_sexo_produto,
               18, true, false);
        return;
    }
    // 14. The piece's quarters and returned boxes; free with none, or with a box still in stock.
    const std::string numero_peca =
        etiqueta.substr(1, 13) + std::to_string(q.banda) + etiqueta.substr(15, 1);
    // numero_peca drops the first letter and writes the side as the number in `banda`. Its last
    // character comes from the label and not from `peca`, so a label ending in 9 keeps the 9 there
    // while the piece parameter is 2.
    const auto pecas = db::rows<std::string, double, std::string, double>(
        sessao, frame::kDataBase, sql::kVerificaRastreabilidade, q.id_registro_abate, peca, q.banda,
        numero_peca);
    if (!pecas.empty()) {
        const auto& [origem, expedido, numero_caixa, id_lote_entrada] = pecas.front();
        // Only the first row decides. Origin "A" with `expedido` 0 goes on; "A" with 1 is refused
        // as shipped; an origin outside the free ones is refused whatever `expedido` says.
        if (!Livre(origem) || expedido != 0) {
            if (origem == "E" || origem.starts_with('A') || origem.starts_with('H'))
                Recusa("Esta Carcaça já foi expedida!!", 28, false, true);
            else
                Recusa("Esta Carcaça já foi entrada pela Pesagem do Quarteio!!", 20, false, true);
            LimpaCarcaca(true);
            return;
        }
    }
    // 15. The shipped weight of the piece's box waits for the label to be accepted.
    s.id_carcaca_pesagem = id_carcaca_pesagem;
    // Stays empty unless the piece has a row and v_confirma_peso_expedicao is 1; empty means that
    // no weight is written at the end.
    std::optional<double> lote_pesado;
    if (!pecas.empty()) {
        s.numero_caixa_rastreabilidade = std::get<2>(pecas.front());
        if (s.v_confirma_peso_expedicao == 1) lote_pesado = std::get<3>(pecas.front());
    }
    // 16, 17. The product is of the family of the piece.
    std::string codigo = produto;
    // The family is tested on the typed product unless a closer one is known: the composition's
    // when vComposicaoCapote is set, otherwise the product of the box numbered by this label in
    // the list's company.
    if (s.vComposicaoCapote) {
        codigo = TextoConsulta(e_.Q_Composicao, "CODIGO_PRODUTO");
    } else if (!e_.Edit_Carcaca->text().empty()) {
        if (auto composta =
                db::query_value<std::string>(sessao, frame::kDataBase, sqlr::kComposicaoComposta,
                                             e_.Edit_Carcaca->text(), EmpresaDaLista()))
            codigo = *composta;
    }
    const auto rendimento =
        db::rows<double>(sessao, frame::kDataBase, sqlr::kParametroRendimento, peca, codigo);
    // When every label must be shipped, a product outside the family is let through and goes on
    // with product number 0.
    if (!e_.exigeExpedirTodasEtiquetas() && rendimento.empty()) {
        const char* familia = q.tipo_peca == 1                       ? "Traseiro"
                              : q.tipo_peca == 2 || q.tipo_peca == 9 ? "PA"
                              : q.tipo_peca == 3                     ? "Dianteiro"
                                                                     : nullptr;
        // A piece type without a family name gives an empty text: the weighing ends with no
        // message.
        Recusa(familia == nullptr ? std::string()
                                  : std::string("Produto não pertence a família do ") + familia +
                                        "!. Verifique no Parâmetros de Rendimento!!",
               12, false, true);
        return;
    }
    // A hindquarter's yield.
    if (!validaQuartoTraseiro(s.id_registro_abate,
                              rendimento.empty() ? 0 : std::get<0>(rendimento.front()), s.tipo_peca,
                              s.banda)) {
        // validaQuartoTraseiro has already shown its message, so the refusal is finished by hand
        // here; going through Recusa would need a text and show a second one.
        s.etiqueta_lida = false;
        e_.FinalizaGravacao(false);
        return;
    }
    // 19. Accepted: the weight is written in the weighing's transaction, which the
    // confirmation keeps only when the box ships.
    if (!Parametros() || !lote_pesado) return;
    // Parametros has passed by now, so a missing parameter never leaves a weight behind. The
    // transaction is held before the write so that the write falls inside it.
    e_.Confirmacao.RetemTransacao();
    e_.Gravacao.setarPesoExpedidoLoteEntrada(static_cast<int32_t>(*lote_pesado),
                                             e_.Confirmacao.PesoLiquido());
}

// Stops at the first missing parameter, with the fields read before it already replaced. The
// warehouse is not configured directly: it is looked up from the address of the production line.
bool RastreabilidadeCarcaca::Parametros() {
    EstadoEstacao& s = e_.estado;
    auto recusa = [&](const char* texto, int tamanho) {
        Recusa(texto, tamanho, false, true);
        s.CodBarra.clear();
        return false;
    };
    // A movement type of the production parameters, into its field.
    auto tipo = [&](const char* campo, double& destino) {
        // A null leaves the destination untouched and answers false, which tells a missing type
        // from a type 0.
        const core::Value v = CampoConsulta(e_.Q_Parametros, campo);
        if (!v.is_null()) destino = v.as_float();
        return !v.is_null();
    };
    if (!tipo("TIPO_MOV_QUARTEIO_ENTRADA", s.tipo_movimento_entrada))
        return recusa(
            "Informe o Tipo de Movimento de Entrada do Quarteio no Cadastro de Parâmetros de "
            "Produção!! !",
            12);
    if (!tipo("TIPO_MOV_QUARTEIO_SAIDA", s.tipo_movimento_saida))
        return recusa(
            "Informe o Tipo de Movimento de Saída do Quarteio no Cadastro de Parâmetros de "
            "Produção!!",
            12);
    const core::Value endereco = CampoConsulta(e_.Q_LinhaProducao, "ID_ENDERECO_ALMOXARIFADO");
    if (endereco.is_null())
        return recusa("É necessário informar o Endereço do Almoxarifado na Linha de Produção!!",
                      12);
    s.id_endereco_almox = static_cast<int32_t>(endereco.as_float());
    const std::optional<double> almoxarifado =
        db::query_value<double>(e_.Sessao(), frame::kDataBase, sql::kEnderecoAlmoxarifado,
                                static_cast<double>(s.id_endereco_almox));
    if (!almoxarifado) return recusa("Endereço do Almoxarifado Inválido!!", 20);
    s.codigo_almox = static_cast<int32_t>(*almoxarifado);
    return true;
}

// Works in two directions. A P.A. label (2 or 9) is refused once the side has a hindquarter,
// whatever the product. For other pieces only a product with QUARTO_TRASEIRO 1 is checked, against
// a P.A. already taken from the side; with 0 or no row it passes without that lookup.
bool RastreabilidadeCarcaca::validaQuartoTraseiro(double idRegistroAbate, double sequencialProduto,
                                                  int32_t tipoPeca, int32_t banda) {
    db::Session& sessao = e_.Sessao();
    // A quarter of the record's side the statement names; the refusal's message.
    auto existe = [&](const char* sql) {
        return db::query_value<double>(sessao, frame::kDataBase, sql, idRegistroAbate, banda)
            .has_value();
    };
    // Always false, so `!existe(...) || recusa(...)` shows the message only when a quarter exists
    // and then gives the refusal as the result.
    auto recusa = [](const char* texto) {
        MensagemAviso(texto, 15, true, false);
        return false;
    };
    if (tipoPeca == 2 || tipoPeca == 9)
        return !existe(sqlr::kQuartoTraseiroProduzido) ||
               recusa(
                   "Operação não permitida! Etiqueta de P.A. já baixada, foi produzido o quarto "
                   "traseiro dessa carcaça.");
    if (db::query_value<double>(sessao, frame::kDataBase, sqlr::kProdutoQuartoTraseiro,
                                sequencialProduto)
            .value_or(0) != 1)
        return true;
    return !existe(sqlr::kPABaixada) ||
           recusa(
               "Operação não permitida! Não é possivel produzir quarto traseiro dessa carcaça pois "
               "a etiqueta de P.A já foi baixada");
}

}  // namespace korva::shipping
