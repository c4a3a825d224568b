/*
 * Makes the traceability label of a box read at the scale station, and reprints the user's last
 * one. Both paths check the layout, blank the label file, compose the box's data into it, print it
 * and then conclude. A read also ships the box, after composing and before printing, so some
 * composing failures are only noted and take effect at the end. PreparaArquivo has to run first,
 * since it resets the flags the later steps share.
 */
#include "shipping/station/labels/etiqueta_caixa_lida.h"

#include <cstdio>
#include <filesystem>

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/labels/arquivo_etiqueta.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/layout_codigo_barras.h"

namespace korva::shipping {

namespace {

constexpr const char* kVerbo = "encontrasse ";
// Leaves its parenthesis open: ComporEtiqueta adds the data query and closes it. A layout with no
// usable column thus gives one null column, hence one empty line for each row.
constexpr const char* kVazio = "SELECT /*PRG #7843*/ NULL LINHA FROM (";

double numero_de(db::Query& q, const char* campo) {
    return NumeroCampo(q.field_by_name(campo).value());
}

double valor_edit(const TNumEdit* edit) {
    return static_cast<double>(edit->GetValue());
}

// 0 when the item list is closed or empty.
double sequencial_item(TF_ExpedicaoNovoDetalhe& e) {
    return e.Q_Itens.active() && !e.Q_Itens.is_empty()
               ? e.Q_Itens.field_by_name("SEQUENCIAL_PRODUTO").as_float()
               : 0;
}

// The label's values of a box's stock row (the read box's entry, or the user's last box), the
// batch typed and the order's.
DadosEtiqueta DadosCaixa(TF_ExpedicaoNovoDetalhe& e, db::Query& q, const std::string& numero,
                         const std::string& fabrica) {
    DadosEtiqueta d;
    d.numero_caixa = numero;
    d.data_producao = q.field_by_name("DATA_PRODUCAO").value();
    d.data_validade = q.field_by_name("DATA_VALIDADE").value();
    d.peso = numero_de(q, "PESO");
    d.quantidade = numero_de(q, "QUANTIDADE");
    d.sequencial_produto = numero_de(q, "SEQUENCIAL_PRODUTO");
    // The batch is the one typed at the station, not one from the stock row.
    d.numero_lote = valor_edit(e.NumEdit1);
    d.codigo_produto = numero_de(q, "CODIGO_PRODUTO");
    d.tara_embalagem = numero_de(q, "TARA_EMBALAGEM");
    d.tara_caixa = numero_de(q, "TARA_CAIXA");
    // Gross is the box's weight plus its total tare: 25.0 and 1.5 give 26.5, while the net weight
    // stays 25.0.
    d.peso_bruto = d.peso + numero_de(q, "TARA_TOTAL");
    d.peso_liquido = d.peso;
    d.cliente = e.Q_Pedidos.field_by_name("CODIGO_CLIENTE").as_string();
    d.codigo_fabrica = fabrica;
    d.ordem_carregamento = numero_de(e.Q_Pedidos, "ORDEM_CARREGAMENTO");
    return d;
}

void remove_arquivo(const std::string& arquivo) {
    // With the error code a file that is missing or cannot be removed raises nothing.
    std::error_code ec;
    std::filesystem::remove(arquivo, ec);
}

}  // namespace

EtiquetaCaixaLida::EtiquetaCaixaLida(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {
    // The handler keeps `this`, so this object must live as long as the button can be clicked.
    e_.B_UltimaEtiqueta->on_click = [this](ui::Component& sender) {
        B_UltimaEtiquetaClick(&sender);
    };
}

void EtiquetaCaixaLida::DescartaLeitura() {
    e_.DesligaPesagemArquivo();
    e_.estado.CodBarra.clear();
    e_.FinalizaGravacao(false);
}

// False means there is no layout to print with, and the caller stops. A missing factory code still
// returns true with `fabrica` empty, so a read goes on to ship the box without a label.
bool EtiquetaCaixaLida::PreparaArquivo(const std::string& codigo_produto, bool reimpressao,
                                       ArquivoPasso& a) {
    ComposicaoEtiqueta& c = e_.Composicao;
    if (!c.LayoutAtivo(codigo_produto, kVerbo)) return false;
    c.Q_Arquivos.reopen({{"ID_LAYOUT_EXP", c.Q_Layout.field_by_name("ID_LAYOUT_EXP").value()}});
    if (c.Q_Arquivos.is_empty()) return false;
    a.id_layout = c.Q_Layout.field_by_name("ID_LAYOUT_EXP").as_float();
    a.arquivo = ArquivoEtiqueta();
    // Blanked before anything can fail: if composing then stops, the previous box's label is no
    // longer there to be printed, and printing ignores an empty file.
    GravaArquivoEtiqueta(a.arquivo, {});
    reimpressao_ = reimpressao;
    silencio_ = false;
    a.fabrica = c.CodigoFabrica();
    return true;
}

// Raises the failure that ComporArquivo put aside, then tells whether the label went through. A
// false result covers a stopped read, a formatting error already shown and a missing factory code.
bool EtiquetaCaixaLida::ConcluiArquivo(const ArquivoPasso& a, bool parou) {
    if (a.falha) std::rethrow_exception(a.falha);
    if (parou || silencio_ || a.fabrica.empty()) return false;
    // The data query found no row, so the empty file is taken away.
    if (a.linhas == 0) remove_arquivo(a.arquivo);
    return true;
}

// Failures are handled by stage. If the data query does not open, the error is kept for
// ConcluiArquivo; if the statement cannot be composed, the file goes and the error is raised at
// once; if the lines cannot be produced, the user is told here and the read goes on.
bool EtiquetaCaixaLida::ComporArquivo(ArquivoPasso& a, const DadosEtiqueta& d) {
    ComposicaoEtiqueta& c = e_.Composicao;
    try {
        c.AbreDados(d);
        a.linhas = c.Q_SQL.record_count();
    } catch (const std::exception&) {
        // A lost connection is not kept for later, because the shipping that follows needs the
        // database.
        if (e_.Conexao.Perdida()) throw;
        a.falha = std::current_exception();
        return false;
    }
    try {
        c.ComporDados(a.id_layout, kVazio);
    } catch (...) {
        // Nothing of this label is sent.
        e_.estado.TempSQL.clear();
        remove_arquivo(a.arquivo);
        throw;
    }
    DadosEtiqueta composta = d;
    try {
        // A reprint takes the packaging tare from the data query, when it has that column, instead
        // of the value in the stock row.
        if (db::Field* f = c.Q_SQL.find_field("PESO_EMBALAGEM"); f != nullptr && reimpressao_)
            composta.tara_embalagem = NumeroCampo(f->value());
        GravaArquivoEtiqueta(a.arquivo, c.LinhasDados(composta));
        return true;
    } catch (const std::exception&) {
        // LinhasDados did not reach its own clearing, and leftover text would spoil the next
        // label.
        e_.estado.TempSQL.clear();
        if (e_.Conexao.Perdida()) throw;
        const std::string texto =
            "Erro ao formatar campo do arquivo! Verifique Lay-Out de Exportação : " +
            c.Q_Arquivos.field_by_name("DESCRICAO").as_string() + "'!'";
        e_.PassoModal(
            [&] { return ui::message_dlg(e_.app(), texto, ui::DialogType::Error, ui::mb_ok); });
        e_.DesligaPesagemArquivo();
        // The user has seen the error, so ConcluiArquivo only returns false and does not raise it
        // again.
        silencio_ = true;
        return false;
    }
}

void EtiquetaCaixaLida::GerarEtiquetaCaixaLida() {
    EstadoEstacao& s = e_.estado;
    ComposicaoEtiqueta& c = e_.Composicao;
    // Only a scale station with traceability labels composes it.
    if (!e_.rbEmbarqueBalanca->checked() ||
        NumeroCampo(e_.Q_Parametro_Venda.active() && !e_.Q_Parametro_Venda.is_empty()
                        ? e_.Q_Parametro_Venda.field_by_name("UTILIZA_ETIQUETA_RAST").value()
                        : core::Value()) != 1) {
        e_.Edit_Carcaca->set_text("");
        return;
    }
    // 2. The box number by the code's layout, with the factory code when the load's company
    // prints it.
    const std::string codigo = core::trim(s.CodBarra);
    e_.EsqueceLayouts();
    // The layout is looked up by the code's length, which is why the blanks around it were trimmed
    // first.
    e_.LocalizaParametros(static_cast<double>(codigo.size()), "NUMERO_CAIXA");
    if (e_.Q_ParametoCodigoBarras.is_empty()) {
        MensagemAviso(TextoLayoutInexistente(e_), 19, true, false);
        return DescartaLeitura();
    }
    const bool imprime_empresa =
        ImprimeEmpresa(e_.Sessao(), NumeroCampo(CampoRomaneio("CODIGO_EMPRESA")));
    const PosicaoCampo lugar = PosicaoNumeroCaixa(e_, codigo, imprime_empresa);
    const std::string caixa = RecortaCampo(codigo, lugar);
    // A code that ends before the field does gives fewer digits than the layout asks for and is
    // refused, so no box is looked up by a partial number.
    if (caixa.empty() || static_cast<int>(caixa.size()) < lugar.qtd_digitos) {
        MensagemAviso("Código de barra inválido !", 28, false, false);
        return DescartaLeitura();
    }
    // The box's stock entry.
    db::Query& le = e_.Q_LoteEntrada;
    le.reopen({{"NUMERO_CAIXA", caixa}, {"CODIGO_EMPRESA", CampoEmpresaLista("CODIGO_EMPRESA")}});
    if (le.is_empty()) {
        MensagemAviso("Carcaça expedida, ou não foi passada pela Pesagem de Quarteio !", 18, false,
                      false);
        DescartaLeitura();
        if (e_.Edit_Carcaca->can_focus()) e_.Edit_Carcaca->set_focus();
        return;
    }
    s.origemOp = le.field_by_name("ORIGEM_OP").as_string();
    s.LeuProdutoCompostoBalanca = numero_de(le, "PRODUTO_COMPOSTO") == 1;
    // The product, or its similar one, and the label's file.
    const std::string codigo_produto = le.field_by_name("CODIGO_PRODUTO").as_string();
    // Asked before PreparaArquivo, and only carried into the label: the layout is still that of
    // the box's own product.
    const int similar = c.ProdutoSimilar(codigo_produto);
    ArquivoPasso a;
    if (!PreparaArquivo(codigo_produto, false, a)) return;

    // 7 to 9.
    if (!a.fabrica.empty()) {
        // Composed before the box is shipped, while the stock entry just read is still at hand.
        DadosEtiqueta d =
            DadosCaixa(e_, le, le.field_by_name("NUMERO_CAIXA").as_string(), a.fabrica);
        d.produto_similar = similar;
        d.sequencial_produto_similar = sequencial_item(e_);
        s.numero_etiqueta = d.numero_caixa;
        s.codigo_barra = codigo;
        ComporArquivo(a, d);
    }

    // Shipped as a weighing.
    s.ExpedicaoPesando = true;
    // Set when the shipping fails, so that ConcluiArquivo returns false and the scale is not armed
    // again.
    bool falhou = false;
    try {
        e_.Leitura.ProcessaLeituraEtiqueta();
        // Printed only if the read was recorded and automatic printing is ticked. Without a port
        // in the list an empty name is passed on.
        if (s.gravou && e_.cbImprimeEtqAut->checked()) {
            const std::string* porta = PortaImpressoraLista();
            e_.Impressao.ImprimirArquivoEtiqueta(a.arquivo, porta != nullptr ? *porta : "");
            frame::SetarDataUtilizacaoLayout(e_.Sessao(), frame::kDataBase, a.id_layout);
        }
    } catch (const core::SilentAbort&) {
        // Stopped without a message of its own, so none is added here.
        falhou = true;
    } catch (const std::exception& erro) {
        // The flag is cleared here because raising skips the clearing below.
        if (e_.Conexao.Perdida()) {
            s.ExpedicaoPesando = false;
            throw;
        }
        MensagemAviso("Não foi possível ler o código de barras: " + s.CodBarra, 28, true, false);
        const std::string texto = std::string("Mensagem Técnica: ") + erro.what();
        e_.PassoModal(
            [&] { return ui::message_dlg(e_.app(), texto, ui::DialogType::Error, ui::mb_ok); });
        falhou = true;
    }
    // Cleared after success and failure alike, and before ConcluiArquivo, which may raise a kept
    // error and would otherwise leave the station marked as weighing.
    s.CodBarra.clear();
    s.ExpedicaoPesando = false;
    // The scale arms again unless it is read by file.
    if (ConcluiArquivo(a, falhou) && !PesaPorArquivo()) s.ligou = 1;
}

void EtiquetaCaixaLida::B_UltimaEtiquetaClick(ui::Component*) {
    if (!e_.B_UltimaEtiqueta->enabled()) return;
    ComposicaoEtiqueta& c = e_.Composicao;
    // Tare first, then batch; the last label is looked up only when both are filled in. The first
    // reason found is the one shown.
    const char* recusa = nullptr;
    if (valor_edit(e_.NumEdit2) == 0) {
        recusa = "Informe a Tara !";
    } else if (valor_edit(e_.NumEdit1) == 0) {
        recusa = "Informe o Lote !";
    } else {
        c.Q_UltimaEtiqueta.reopen({{"CODIGO_EMPRESA", ChaveEmpresaLista()},
                                   {"USERNAME", frame::UsuarioBanco(e_.Sessao())}});
        if (c.Q_UltimaEtiqueta.is_empty()) recusa = "Etiqueta Inexistente !";
    }
    if (recusa != nullptr) {
        MensagemAviso(recusa, 28, false, false);
        // A refusal also ends the file weighing and drops the code read.
        e_.DesligaPesagemArquivo();
        e_.estado.CodBarra.clear();
        return;
    }
    ReimprimirUltimaEtiqueta();
}

// Prints again without shipping: the box comes from the user's last label, and the similar-product
// values keep their zero defaults.
void EtiquetaCaixaLida::ReimprimirUltimaEtiqueta() {
    EstadoEstacao& s = e_.estado;
    ComposicaoEtiqueta& c = e_.Composicao;
    db::Query& u = c.Q_UltimaEtiqueta;
    ArquivoPasso a;
    if (!PreparaArquivo(u.field_by_name("CODIGO_PRODUTO").as_string(), true, a)) return;
    if (!a.fabrica.empty()) {
        // A number that carries its factory code already keeps it.
        std::string numero = u.field_by_name("NUMERO_CAIXA").as_string();
        // Numbers of up to 8 characters get the factory code: "12345" with factory "7" becomes
        // "00012345007". A longer number, or stock control version 2, leaves it as stored.
        if (VersaoControleEstoque() != 2 && numero.size() <= 8) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%08.0f%03.0f", NumeroCampo(core::Value(numero)),
                          NumeroCampo(core::Value(a.fabrica)));
            numero = buf;
        }
        s.numero_etiqueta = numero;
        ComporArquivo(a, DadosCaixa(e_, u, numero, a.fabrica));
    }
    // 7. Sent whatever "Imprimir Etiqueta" says; the layout is not marked.
    const std::string* porta = PortaImpressoraLista();
    // Without a factory code the file is still blank, so this sends nothing.
    e_.Impressao.ImprimirArquivoEtiqueta(a.arquivo, porta != nullptr ? *porta : "");
    // The result is not needed, but the call still raises a kept query error and removes the file
    // of a label without rows.
    ConcluiArquivo(a, false);
}

}  // namespace korva::shipping
