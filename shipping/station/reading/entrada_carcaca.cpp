/*
 * Takes the label in Edit_Carcaca to the station's reading route. Leaving the edit starts a read
 * only for text that is neither blank nor the one last handled, which carcaca_lida_ remembers.
 * LeCarcaca trims and uppercases the code, holds back codes starting with R that fail the reversal
 * or side check, and hands the others on.
 */
#include <exception>

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/db/one_line.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/entrada_codigo_barras.h"
#include "shipping/station/reading/entrada_produto.h"

namespace korva::shipping {

namespace {

// A box of the company already shipped: what a reversal can take back.
constexpr const char* kCaixaExpedida = R"(SELECT /*PRG #7843*/ LE.ID_LOTE_ENTRADA
  FROM KORVA_PCP.LOTE_ENTRADA LE
  JOIN KORVA_MAT.V_ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = LE.CODIGO_ALMOXARIFADO
 WHERE LE.NUMERO_CAIXA = :NUMERO_CAIXA
   AND LE.EXPEDIDO = 1
   AND A.CODIGO_EMPRESA = :CODIGO_EMPRESA)";

bool lado_valido(const std::string& codigo) {
    // The side is the 15th character, so the length is checked before index 14 is read.
    if (codigo.size() < 15) return false;
    const char lado = codigo[14];
    return lado == 'A' || lado == 'B' || lado == '1' || lado == '2';
}

}  // namespace

void EntradaProduto::Edit_CarcacaExit() {
    const std::string texto = e_.Edit_Carcaca->text();
    if (core::trim(texto).empty() || texto == carcaca_lida_) return;
    FilaEntrada::Ocupacao ocupada(e_.Fila);
    try {
        if (LogLeituraAtivo(e_))
            e_.AnotaLeituraEtiqueta(e_.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").as_string(),
                                    texto, e_.estado.configuracao.nomeTerminal,
                                    frame::TLogEtiquetaProcesso::EXPEDICAO);
        e_.Conexao.Executa([&] { LeCarcaca(texto); });
    } catch (const std::exception&) {
        // The read told the operator what it had to; the edit takes the next label.
        if (e_.Edit_Carcaca->can_focus()) e_.Edit_Carcaca->set_focus();
    }
    // Read from the edit again because the read may have changed it: a refusal empties it, so the
    // same label can be entered once more.
    carcaca_lida_ = e_.Edit_Carcaca->text();
}

// Recording the code along with the text keeps the next exit from reading it again.
void EntradaProduto::MostraCarcacaLida(const std::string& codigo) {
    e_.Edit_Carcaca->set_text(codigo);
    carcaca_lida_ = codigo;
}

void EntradaProduto::LeCarcaca(const std::string& texto) {
    const std::string codigo = core::upper(core::trim(texto));
    const bool quarto = codigo[0] == 'R';
    // A reversal of an R code, outside control version 2, goes on only when the company has that
    // box as shipped; no row means refusal.
    if (quarto && e_.estado.Estorno && VersaoControleEstoque() != 2 &&
        !db::query_value<double>(e_.Sessao(), frame::kDataBase, kCaixaExpedida, core::Value(codigo),
                                 core::Value(EmpresaDaLista()))) {
        RecusaCarcaca(
            "Para efetuar o Estorno é necessário informar o codigo de barras da etiqueta "
            "impressa na expedição !",
            12);
        return;
    }
    // The side matters only when shipping under control version 1; reversals and other versions
    // skip it.
    if (quarto && !e_.estado.Estorno && VersaoControleEstoque() == 1 && !lado_valido(codigo)) {
        RecusaCarcaca("Código de barra inválido !", 28);
        return;
    }
    e_.Rota.LeCodigo(codigo, EntradaLeitura::Carcaca);
}

// Clears the barcode before the finisher runs, then empties the edit and returns the focus for the
// next label.
void EntradaProduto::RecusaCarcaca(const std::string& texto, int tamanho) {
    MensagemAviso(texto, tamanho, false, false);
    e_.DesligaPesagemArquivo();
    e_.estado.CodBarra.clear();
    e_.FinalizaGravacao(false);
    e_.Edit_Carcaca->set_text("");
    if (e_.Edit_Carcaca->can_focus()) e_.Edit_Carcaca->set_focus();
}

}  // namespace korva::shipping
