/*
 * Runs a warehouse import in three passes over one list: LeArquivo fills caixas_ from the file,
 * VerificaCaixas tests each entry and notes its order item, and ExpedeCaixas sends the entries
 * through the station's label reading. Refusals from the second and third pass gather in
 * recusadas_, which feeds the report. The passes must run in this order, because shipping uses the
 * item key that checking stored. The station's datasets and its estado are shared with normal
 * reading, so the row the grids stand on and flags such as ArquivoImportacao and gravou are part
 * of the flow.
 */
#include "shipping/station/reading/importacao_armazem.h"

#include <fstream>
#include <memory>

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "frame/preview.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/labels/arquivo_etiqueta.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/mensagem_som.h"
#include "shipping/station/reading/importacao_armazem_sql.h"
#include "shipping/station/reading/layout_codigo_barras.h"

namespace korva::shipping {

namespace {

// Counted in characters, since Recusa cuts the reason with utf8_substr.
constexpr std::size_t kMotivoMaximo = 500;

// Order keys travel as doubles; std::to_string would show 123 as 123.000000 in the refusal texts.
std::string pedido_texto(double pedido) {
    return core::Value(pedido).as_text();
}

// The file's lines as read, in UTF-8, without their line ends.
std::vector<std::string> linhas_arquivo(const std::string& caminho) {
    // Binary mode leaves line ends untouched on every platform, so the loop below removes the "\r"
    // itself.
    std::ifstream in(caminho, std::ios::binary);
    if (!in) throw core::Error("Não foi possível abrir o arquivo " + caminho);
    std::vector<std::string> linhas;
    std::string linha;
    // A last line without a line end is still read, and a line end at the very end adds no extra
    // line. A blank line in between is kept as an empty text, which LeArquivo then rejects.
    while (std::getline(in, linha)) {
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        linhas.push_back(TextoDeAnsi(linha));
    }
    return linhas;
}

}  // namespace

ImportacaoArmazem::ImportacaoArmazem(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {
    // The handler captures this, so the import object has to stay alive, at the same address, for
    // as long as the button can be clicked.
    e_.SpnArquivoArmazem->on_click = [this](ui::Component& s) { SpnArquivoArmazemClick(s); };
}

void ImportacaoArmazem::SpnArquivoArmazemClick(ui::Component&) {
    EstadoEstacao& e = e_.estado;
    // The file's boxes are read on their own: asked once, before the file is chosen.
    if (!e_.Portao.Passa(false)) return;
    // Only Fim swaps the two panels back, so after an invalid file or a refused check the import
    // panel stays up with its error caption.
    e_.pnlImportacao->set_visible(true);
    e_.pnlContador->set_visible(false);
    const std::string pasta = CampoParametrosLista("DIRETORIO_ARQUIVO_ARMAZENAGEM").as_text();
    const std::optional<std::string> escolhido = e_.PassoModal(
        [&] { return ui::open_file_dialog(e_.app(), "Importação de Arquivo Armazem", pasta); });
    // A cancelled choice leaves the lists of the previous import as they were; they are cleared
    // only further down.
    if (!escolhido) {
        e.ArquivoImportacao = false;
        return;
    }
    e.ArquivoImportacao = true;
    caixas_.clear();
    recusadas_.clear();
    // Clears the import flag on every way out from here, also when an exception passes, such as
    // the one for a file that cannot be opened.
    struct Desliga {
        EstadoEstacao& e;
        ~Desliga() { e.ArquivoImportacao = false; }
    } desliga{e};

    if (!LeArquivo(CaminhosModulo().map(*escolhido))) {
        e_.GaugeImportacao->set_position(0);
        e_.LbImportacao->set_caption("Erro na importação do Arquivo!");
        return;
    }
    // One refusal holds back the whole file: with 50 boxes and 1 refused, none is shipped.
    if (VerificaCaixas() > 0) {
        OfereceRelatorio();
        e_.GaugeImportacao->set_position(0);
        e_.LbImportacao->set_caption("Erro na importação do Arquivo!");
        return;
    }
    // recusadas_ is empty at this point, so whatever it holds afterwards was refused during
    // shipping.
    const int importadas = ExpedeCaixas();

    // Shipping changed orders and items in the database, so the orders are read again and both
    // after-scroll handlers are called directly to refresh what hangs on the current rows.
    e_.Q_Pedidos.close();
    e_.Q_Pedidos.open();
    e_.Pedidos.Q_ItensAfterScroll(e_.Q_Itens);
    e_.Pedidos.Q_PedidosAfterScroll(e_.Q_Pedidos);
    // Each entry ends either counted or in recusadas_: 10 lines with 2 refusals are told as 10
    // read and 8 imported.
    const int m = linhas_;
    std::string aviso;
    if (!recusadas_.empty())
        // Boxes the core refused: the count is told as it is, without a success.
        aviso = " Registros lidos " + std::to_string(m) + "\r" +
                " Registros Importados: " + std::to_string(importadas);
    else if (importadas == 0)
        aviso = " Estas caixas já foram importadas pelo arquivo!";
    else if (importadas == m)
        aviso =
            "Arquivo importado com sucesso!\rForam importados: " + std::to_string(m) + " registros";
    else
        aviso = "Arquivo importado com sucesso!\r Registros lidos " + std::to_string(m) + "\r" +
                " Registros Importados: " + std::to_string(importadas);
    e_.PassoModal(
        [&] { return ui::message_dlg(e_.app(), aviso, ui::DialogType::Information, ui::mb_ok); });
    if (!recusadas_.empty()) OfereceRelatorio();
    Fim();
}

// Accepts a line only when its first ";" has exactly 40 bytes before it. A 40-digit label followed
// by ";12345" gives that label and order 12345; an empty line has no ";" and makes the file
// invalid.
bool ImportacaoArmazem::LeArquivo(const std::string& caminho) {
    EstadoEstacao& e = e_.estado;
    const std::vector<std::string> linhas = linhas_arquivo(caminho);
    linhas_ = static_cast<int>(linhas.size());
    e_.GaugeImportacao->set_range(0, linhas_);
    e_.GaugeImportacao->set_position(0);
    e_.LbImportacao->set_caption("Importando caixas do arquivo......");
    // Asked once for the whole file; each line needs only its imprime_empresa.
    const EmpresaEtiqueta empresa = EmpresaAtualEtiqueta(e_.Sessao());
    for (const std::string& linha : linhas) {
        if (linha.find(';') != 40) {
            // A file known to be invalid ships nothing.
            MensagemAviso("Arquivo inválido! ", 18, false, false);
            e.ArquivoImportacao = false;
            e_.FinalizaGravacao(false);
            caixas_.clear();
            return false;
        }
        const std::string aparada = core::trim(linha);
        CaixaArquivo caixa;
        caixa.codigo_barras = aparada.substr(0, 40);
        // The layout is chosen by the label's length; without one for that length the box number
        // comes out empty.
        caixa.numero_caixa =
            RecortaCampo(caixa.codigo_barras,
                         PosicaoNumeroCaixa(e_, caixa.codigo_barras, empresa.imprime_empresa));
        caixa.sequencial_pedido = core::Value(core::trim(aparada.substr(41))).as_float();
        caixas_.push_back(caixa);
        e_.GaugeImportacao->set_position(e_.GaugeImportacao->position() + 1);
    }
    return true;
}

// Goes through the whole list even after a refusal, so that one run reports every box that fails.
// Only the first row of the check is read, which is the newest stock entry because the statement
// sorts by ID_LOTE_ENTRADA descending.
int ImportacaoArmazem::VerificaCaixas() {
    EstadoEstacao& e = e_.estado;
    e_.GaugeImportacao->set_range(0, static_cast<int>(caixas_.size()));
    e_.GaugeImportacao->set_position(0);
    e_.LbImportacao->set_caption("Importando caixas e fazendo validações......");
    const double romaneio = NumeroCampo(CampoRomaneio("SEQUENCIAL_ROMANEIO"));
    db::Query verifica(e_.Sessao(), frame::kDataBase);
    verifica.name = "Q_VerificaCaixasImportadas";
    verifica.sql().set_text(sql_importacao::kVerificaCaixasImportadas);
    for (CaixaArquivo& caixa : caixas_) {
        // Without an order there is nothing to check against. Such a box is not counted here and
        // so does not stop the file; ExpedeCaixas refuses it alone.
        if (caixa.sequencial_pedido == 0) continue;
        // Has to come before the locate in Q_Itens below, which searches the items of the order
        // the grid stands on.
        PosicionaPedido(caixa.sequencial_pedido);
        verifica.close();
        verifica.param_by_name("NUMERO_CAIXA").set_as_string(caixa.numero_caixa);
        verifica.param_by_name("SEQUENCIAL_PEDIDO").set_value(caixa.sequencial_pedido);
        verifica.open();
        const std::string pedido = pedido_texto(caixa.sequencial_pedido);
        std::string motivo;
        int falha = 0;
        // The first test that matches gives the reason, so a shipped box of an invoiced order is
        // reported as shipped. With Estorno on, the first two tests do not apply, since that run
        // takes shipped marks back.
        if (verifica.field_as<double>("CONTEM_LOTE_ENTRADA", 0) != 0 && !e.Estorno) {
            falha = 1;
            motivo = "A Caixa já foi importada!";
        } else if (verifica.field_as<double>("EXPEDIDO", 0) == 1 && !e.Estorno) {
            falha = 2;
            motivo = "A Caixa já está expedida!";
        } else if (verifica.field_as<std::string>("SITUACAO", "") == "F") {
            falha = 3;
            motivo = "Para este arquivo existe uma caixa expedida para o pedido: " + pedido +
                     " que já foi faturado ";
        } else if (verifica.field_as<double>("SEQUENCIAL_ROMANEIO", 0) != romaneio) {
            falha = 4;
            motivo = "No Arquivo importado existe o pedido: " + pedido +
                     " , que não se encontra no romaneio.";
        } else if (verifica.field_as<double>("CONTEM_PRODUTO_ITEM_PEDIDO", 0) == 0) {
            falha = 5;
            motivo = "Foi expedido o produto: " + verifica.field_as<std::string>("DESCRICAO", "") +
                     ", para o pedido: " + pedido +
                     " . Este produto não existe neste pedido, verifique! ";
        } else if (verifica.field_as<std::string>("SITUACAO_SEFAZ", "") == "B" ||
                   verifica.field_as<std::string>("SITUACAO_SEFAZ_REMESSA", "") == "B") {
            falha = 6;
            motivo = "Para este arquivo existe uma caixa expedida para o pedido: " + pedido +
                     " que com Restrição! ";
        }
        if (falha == 0) {
            // The order's item that takes the box, else the item the grid stands on.
            e_.Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO",
                              core::Value(verifica.field_as<double>("SEQUENCIAL_ITEM_PEDIDO", 0)));
            caixa.sequencial_item_pedido = e_.Q_Itens.field_as<double>("SEQUENCIAL_ITEM_PEDIDO", 0);
        } else {
            Recusa(caixa.numero_caixa, motivo);
            e.ArquivoImportacao = false;
            // The first three reasons only mark the read as not recorded; the others also go
            // through FinalizaGravacao.
            if (falha <= 3)
                e.gravou = false;
            else
                e_.FinalizaGravacao(false);
        }
        e_.GaugeImportacao->set_position(e_.GaugeImportacao->position() + 1);
    }
    return static_cast<int>(recusadas_.size());
}

// Ships box by box; a refused one is noted and the loop goes on, leaving those before it counted.
int ImportacaoArmazem::ExpedeCaixas() {
    EstadoEstacao& e = e_.estado;
    e_.GaugeImportacao->set_range(0, static_cast<int>(caixas_.size()));
    e_.GaugeImportacao->set_position(0);
    e_.LbImportacao->set_caption("Encerrando o pedido ......");
    // The closing statement changes only rows in state DE: 0 to 1 when shipping, 1 to 0 with
    // Estorno. A second box of the same order therefore finds its items already changed and leaves
    // them alone.
    const double de = e.Estorno ? 1 : 0;
    const double para = e.Estorno ? 0 : 1;
    int importadas = 0;
    for (const CaixaArquivo& caixa : caixas_) {
        if (caixa.sequencial_pedido == 0) {
            Recusa(caixa.numero_caixa, "Caixa sem pedido no arquivo!");
            continue;
        }
        // Every box into its own order, on the item that takes it.
        PosicionaPedido(caixa.sequencial_pedido);
        // Flags and last message are reset for each box, so that the outcome and the reason noted
        // below belong to this box and not to the one before.
        e.vErro = false;
        e.gravou = false;
        e.CodBarra = core::trim(caixa.numero_caixa);
        EsqueceUltimoAviso();
        bool expedida = false;
        // The core's refusal goes to the report, not to a box the file would wait on.
        const AvisosAnotados anotados;
        try {
            e_.Localizacao.SetaItemPedido(e.CodBarra);
            // The box's stock entry, as the reader's route leaves it for the core.
            e_.Q_LoteEntrada.reopen(
                {{"NUMERO_CAIXA", e.CodBarra}, {"CODIGO_EMPRESA", EmpresaDaLista()}});
            e.origemOp = e_.Q_LoteEntrada.field_by_name("ORIGEM_OP").as_string();
            expedida = e_.Leitura.ProcessaLeituraEtiqueta().Expediu();
        } catch (const core::SilentAbort&) {
            // expedida is still false here, so the abort ends as a refusal of this box. Other
            // exceptions leave the loop and end the import.
            e.gravou = false;
        }
        if (!expedida) {
            Recusa(caixa.numero_caixa,
                   UltimoAviso().empty() ? "A caixa não foi expedida!" : UltimoAviso());
            continue;
        }
        ++importadas;
        // Runs only after the core has recorded the box. The item key bound here is the one
        // VerificaCaixas stored.
        e_.ExecutaUnidade([&] {
            db::Query encerra(e_.Sessao(), frame::kDataBase);
            encerra.name = "Q_EncerraPedidoImportado";
            encerra.sql().set_text(sql_importacao::kEncerraPedido);
            encerra.param_by_name("SEQUENCIAL_PEDIDO").set_value(caixa.sequencial_pedido);
            encerra.param_by_name("SEQUENCIAL_ITEM_PEDIDO").set_value(caixa.sequencial_item_pedido);
            encerra.param_by_name("DE").set_value(de);
            encerra.param_by_name("PARA").set_value(para);
            encerra.execute();
        });
        e_.GaugeImportacao->set_position(e_.GaugeImportacao->position() + 1);
    }
    return importadas;
}

void ImportacaoArmazem::Recusa(const std::string& numero_caixa, const std::string& motivo) {
    recusadas_.push_back({numero_caixa, core::utf8_substr(motivo, 0, kMotivoMaximo),
                          frame::UsuarioBanco(e_.Sessao()), 0});
}

void ImportacaoArmazem::OfereceRelatorio() {
    // back() needs at least one refusal, which both callers make sure of. With 3 refusals the
    // third row carries the 3.
    recusadas_.back().QTDE_CAIXA = static_cast<double>(recusadas_.size());
    if (e_.PassoModal([] { return MensagemImportaArquivo(); }) != 3) return;
    // Declared before the preview and so destroyed after it, which keeps ppRelatorio valid while
    // it is shown.
    RelatorioCaixasRejeitadas relatorio(recusadas_);
    auto preview = ui::make_owned<frame::TF_Preview>(&e_);
    e_.PassoModal([&] {
        preview->Execute(relatorio.ppRelatorio);
        return 0;
    });
}

void ImportacaoArmazem::PosicionaPedido(double sequencial_pedido) {
    // Consecutive boxes of one order skip the move, and with it the reload of the items.
    if (e_.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").as_float() == sequencial_pedido) return;
    e_.Q_Pedidos.disable_controls();
    // Turns the controls on again even when locate raises.
    struct Libera {
        db::Query& q;
        ~Libera() { q.enable_controls(); }
    } libera{e_.Q_Pedidos};
    e_.Q_Pedidos.locate("SEQUENCIAL_PEDIDO", core::Value(sequencial_pedido));
}

// Reached only when the shipping pass has run to its end; puts the screen back to the counter.
void ImportacaoArmazem::Fim() {
    e_.LbImportacao->set_caption("...");
    e_.GaugeImportacao->set_position(0);
    e_.pnlImportacao->set_visible(false);
    e_.pnlContador->set_visible(true);
}

}  // namespace korva::shipping
