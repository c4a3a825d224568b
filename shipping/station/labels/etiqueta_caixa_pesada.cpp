#include "shipping/station/labels/etiqueta_caixa_pesada.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/ahead.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/one_line.h"
#include "platform/db/oracle/errors.h"
#include "platform/db/together.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/conexao_estacao.h"
#include "shipping/station/labels/arquivo_etiqueta.h"
#include "shipping/station/labels/composicao_etiqueta.h"
#include "shipping/station/labels/etiquetas_sql.h"
#include "shipping/station/labels/impressao_etiqueta.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/reading/layout_codigo_barras.h"
#include "shipping/station/reading/leitura_caixa.h"
#include "shipping/station/servicos_estacao.h"

namespace korva::shipping {

namespace {

std::string digitos(double valor, int largura) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%0*.0f", largura, valor);
    return buf;
}

double numero(const std::string& texto) {
    try {
        return std::stod(core::trim(texto));
    } catch (const std::exception&) {
        throw core::Error("'" + texto + "' is not a valid floating point value");
    }
}

// The sales parameters' UTILIZA_ETIQUETA_RAST is 1.
bool UsaEtiquetaRastreabilidade(db::Query& venda) {
    return NumeroCampo(venda.active() && !venda.is_empty()
                           ? venda.field_by_name("UTILIZA_ETIQUETA_RAST").value()
                           : core::Value()) == 1;
}

}  // namespace

EtiquetaCaixaPesada::EtiquetaCaixaPesada(const PartesPesagem& partes,
                                         ComposicaoEtiqueta& composicao,
                                         ImpressaoEtiqueta& impressao, LeituraCaixa& leitura)
    : p_(partes), composicao_(composicao), impressao_(impressao), leitura_(leitura) {}

std::string EtiquetaCaixaPesada::NumeroEtiqueta(const PesagemConfirmada& v,
                                                const std::string& numeroCaixa,
                                                const std::string& fabrica) {
    EstadoEstacao& s = p_.estado;
    const bool rast = UsaEtiquetaRastreabilidade(p_.dados.Q_Parametro_Venda);
    // The label of a several-labels or pallet weighing stands for the weighing, not for one of
    // its boxes: it has a number of its own, as it has without traceability.
    const bool da_pesagem = s.pendente.LendoMultiplasEtiquetas || s.pendente.vLendoPalletTendal;
    if (v.embarque_balanca && (rast || p_.tela.PainelVisivel() || VersaoControleEstoque() == 2) &&
        s.gerou_quarteio && !da_pesagem)
        return s.numero_caixa_rastreabilidade;

    // A box keeps the number it was given (a recorded box carries the factory code already);
    // only its own digits must fit the label's 8.
    std::string proprio;
    std::string numero_etiqueta;
    const std::string fabrica3 = digitos(numero(fabrica), 3);
    if (!numeroCaixa.empty()) {
        numero_etiqueta = core::trim(numeroCaixa);
        proprio = numero_etiqueta;
        if (proprio.size() > 8 && proprio.ends_with(fabrica3))
            proprio.resize(proprio.size() - fabrica3.size());
    } else {
        proprio = digitos(frame::ProximoSequencial(p_.sessao, "KORVA_PCP.SQ_NUMERO_CAIXA"), 8);
        numero_etiqueta = proprio + fabrica3;
        numero_novo_ = true;
    }
    if (proprio.size() <= 8) return numero_etiqueta;
    p_.avisos.Avisa("Número da caixa (" + proprio + ") excede os 8 dígitos da etiqueta!", 20, true,
                    false);
    p_.avisos.DesligaArquivo();
    p_.avisos.Finaliza(false);
    return "";
}

bool EtiquetaCaixaPesada::ComporEtiquetaCaixa(const PesagemConfirmada& v,
                                              const std::string& arquivo,
                                              const std::string& fabrica, int similar,
                                              const ProdutoEtiqueta& produto, int& linhas) {
    EstadoEstacao& s = p_.estado;
    ComposicaoEtiqueta& c = composicao_;
    const std::string& codigo_produto = produto.codigo_produto;
    const double id_layout = c.Q_Arquivos.field_by_name("ID_LAYOUT_EXP").as_float();
    const bool rast = UsaEtiquetaRastreabilidade(p_.dados.Q_Parametro_Venda);
    const auto pedido = [&](const char* campo) {
        return NumeroCampo(p_.dados.Q_Pedidos.field_by_name(campo).value());
    };
    try {
        s.numero_etiqueta = NumeroEtiqueta(v, numero_caixa_, fabrica);
        if (s.numero_etiqueta.empty()) {
            refusou_ = true;
            return false;
        }

        // Dates: the slaughter date to print, else the production date typed when it is not
        // today, else the server's clock; the validity counts from the first two.
        const bool abate = s.v_dataAbateEtiqueta.value() != 0 &&
                           NumeroCampo(CampoParametrosLista("IMPRIMIR_DATA_ABATE_ETIQUETA")) == 1;
        const core::DateTime tela = p_.tela.DataProducaoMostrada();
        const core::DateTime producao =
            abate ? s.v_dataAbateEtiqueta
                  : (tela.date() != core::DateTime::today() ? tela
                                                            : frame::DataHoraServidor(p_.sessao));
        const core::Value dias =
            db::query_value(p_.sessao, frame::kDataBase, sql_etiquetas::kDiasValidade,
                            frame::TextoParametro(core::Value(produto.codigo_validade)))
                .value_or(core::Value());
        if (dias.is_null())
            throw core::Error("O produto " + produto.codigo_validade +
                              " não tem dias de validade.");
        DadosEtiqueta d;
        d.numero_caixa = s.numero_etiqueta;
        d.data_producao = core::Value(producao);
        d.data_validade =
            core::Value(((abate ? s.v_dataAbateEtiqueta : tela) + dias.as_float()).date());
        d.data_impressa = tela;
        d.peso = produto.peso_liquido;
        d.numero_lote = v.lote;
        d.quantidade = produto.quantidade;
        d.codigo_produto = numero(codigo_produto);
        d.tara_embalagem = produto.tara_embalagem;
        d.tara_caixa = produto.tara_caixa;
        d.peso_bruto = produto.peso_bruto;
        d.peso_liquido = produto.peso_liquido;
        // The product's key, as frame::ConsultaValorCampo asks it, and the company asked with
        // the layout.
        d.sequencial_produto =
            NumeroCampo(db::query_value(p_.sessao, frame::kDataBase, sql_etiquetas::kChaveProduto,
                                        frame::TextoParametro(core::Value(codigo_produto)))
                            .value_or(core::Value()));
        if (empresa_) d.empresa = empresa_->codigo_empresa;
        d.cliente = p_.dados.Q_Pedidos.field_by_name("CODIGO_CLIENTE").as_string();
        d.codigo_fabrica = fabrica;
        d.produto_similar = similar;
        const double item = p_.dados.Q_Itens.active() && !p_.dados.Q_Itens.is_empty()
                                ? p_.dados.Q_Itens.field_by_name("SEQUENCIAL_PRODUTO").as_float()
                                : 0;
        d.sequencial_produto_similar = rast && !proprio_ ? item : d.sequencial_produto;
        d.sequencial_pedido = pedido("SEQUENCIAL_PEDIDO");
        d.ordem_carregamento = pedido("ORDEM_CARREGAMENTO");
        c.AbreDados(d);
        linhas = c.Q_SQL.record_count();
        GravaArquivoEtiqueta(arquivo, {});
        s.codigo_barra = c.Q_SQL.field_by_name("CODIGO_BARRA").as_string();
        // The box's layout asked afresh below, and the core's lookups of a box without an
        // entry, ride on the composed statement.
        if (!s.pendente.LendoMultiplasEtiquetas && !s.pendente.vLendoPalletTendal)
            p_.perguntas_caixa.layout_codigo(
                s.gerou_quarteio ? s.numero_caixa_rastreabilidade : core::trim(s.codigo_barra),
                SemEntrada());

        c.ComporDados(id_layout, "SELECT /*PRG #7843*/ ' ' LINHA FROM (");
        // The composed statement takes the selected item's product, unless the box is labelled
        // as its own product (a part, a child of a composition shipped whole).
        d.sequencial_produto_similar = proprio_ ? d.sequencial_produto : item;
        GravaArquivoEtiqueta(arquivo, c.LinhasDados(d));
        s.imprimiuEtiqueta = true;
        return true;
    } catch (const core::SilentAbort&) {
        s.TempSQL.clear();
        throw;
    } catch (const std::exception& erro) {
        s.TempSQL.clear();
        if (p_.conexao.Perdida()) throw;
        p_.avisos.DesligaArquivo();
        p_.avisos.Avisa("Erro ao formatar Etiqueta! Verifique Lay-Out de Exportação : " +
                            c.Q_Arquivos.field_by_name("ID_LAYOUT_EXP").as_string() + " - " +
                            c.Q_Arquivos.field_by_name("DESCRICAO").as_string() + "!",
                        19, true, false);
        p_.avisos.Caixa(std::string("Erro original : ") + erro.what(), ".::Advertência::.",
                        ui::mbx::ok | ui::mbx::icon_error);
        return false;
    }
}

void EtiquetaCaixaPesada::EnviaEtiqueta(const std::string& arquivo, double id_layout) {
    const std::string* porta = PortaImpressoraLista();
    impressao_.ImprimirArquivoEtiqueta(arquivo, porta != nullptr ? *porta : std::string());
    frame::SetarDataUtilizacaoLayout(p_.sessao, frame::kDataBase, id_layout);
}

bool EtiquetaCaixaPesada::SemEntrada() const {
    // A reversal reads no label field.
    const EstadoEstacao& s = p_.estado;
    return numero_novo_ && !s.gerou_quarteio && !s.Estorno && p_.tela.ConfirmaHabilitado();
}

// A lost session is raised: the entry (the confirmation's ConexaoEstacao) tells it once, with
// the server's words.
ResultadoPesagem EtiquetaCaixaPesada::ProcessaCaixaPesada() {
    EstadoEstacao& s = p_.estado;
    try {
        return leitura_.ProcessaLeituraEtiqueta();
    } catch (const core::SilentAbort&) {
        // Told already.
    } catch (const db::DatabaseError& erro) {
        // The entry tells a lost session with the server's words, and asks it nothing.
        if (p_.conexao.Perdida()) throw;
        const auto texto = db::query_value<std::string>(
            p_.sessao, frame::kDataBase, sql_etiquetas::kMensagemErro, std::string(erro.what()));
        p_.avisos.Avisa(texto.value_or(""), 18, true, false);
    } catch (const std::exception& erro) {
        if (p_.conexao.Perdida()) throw;
        p_.avisos.Avisa("Não foi possível ler o código de barras: " + s.CodBarra, 28, true, false);
        p_.avisos.Dialogo(std::string("Mensagem Técnica: ") + erro.what(), ui::DialogType::Error);
    }
    return ResultadoPesagem::Falha();
}

ResultadoPesagem EtiquetaCaixaPesada::GerarEtiquetaCaixa(
    const PesagemConfirmada& v, const std::string& numeroCaixa,
    const std::optional<ProdutoEtiqueta>& dado) {
    EstadoEstacao& s = p_.estado;
    ComposicaoEtiqueta& c = composicao_;
    // The product of several labels, and a new label pass.
    if (s.pendente.LendoMultiplasEtiquetas)
        p_.tela.MostraProduto(numero(s.pendente.vProdutoGancheira));
    s.imprimiuEtiqueta = false;
    // The product shown and the tares as the label finds them: a box of the same weighing
    // before it may have moved them.
    const std::string mostrado = digitos(p_.tela.ProdutoMostrado(), 1);
    const ProdutoEtiqueta produto =
        dado ? *dado : ProdutoEtiqueta{mostrado, v.peso_liquido, v.peso_bruto, v.pecas,
                                       mostrado, s.valorTara,    s.taraCaixa};
    const std::string& codigo_produto = produto.codigo_produto;
    proprio_ = dado.has_value();
    numero_novo_ = false;
    empresa_.reset();
    // What the pass asked ahead and did not take is forgotten when it ends.
    struct Esquece {
        db::Database& banco;
        ~Esquece() { db::forget_ahead(banco); }
    } esquece{p_.banco};
    p_.perguntas_caixa.produto(produto);
    const int similar = proprio_ ? 0 : c.ProdutoSimilar(codigo_produto);
    // The company, as the core asks it at its start, with whether it prints its code in box
    // numbers: the data query binds it and the core takes it from here.
    PerguntaEmpresaEtiqueta empresa(p_.sessao);
    if (!c.LayoutAtivo(codigo_produto, "encontra-se ", &empresa)) return ResultadoPesagem::Recusa();
    empresa_ = empresa.empresa();
    p_.perguntas_caixa.campos(c.Q_Layout.field_by_name("ID_LAYOUT_EXP").as_float());
    // 4. A layout neither active nor inactive: nothing to do, and nothing told.
    c.Q_Arquivos.reopen({{"ID_LAYOUT_EXP", c.Q_Layout.field_by_name("ID_LAYOUT_EXP").value()}});
    if (c.Q_Arquivos.is_empty()) return ResultadoPesagem::Expedidas(0);
    const double id_layout = c.Q_Layout.field_by_name("ID_LAYOUT_EXP").as_float();
    const std::string arquivo = ArquivoEtiqueta();
    const bool imprime = p_.tela.ImprimeEtiqueta();
    // 5, 6. The label is composed ticked or not: its barcode is the box the core ships.
    const std::string fabrica = c.CodigoFabrica();
    if (fabrica.empty()) return ResultadoPesagem::Recusa();
    int linhas = 0;
    numero_caixa_ = numeroCaixa;
    refusou_ = false;
    const bool composta = ComporEtiquetaCaixa(v, arquivo, fabrica, similar, produto, linhas);
    if (refusou_) return ResultadoPesagem::Recusa();
    ResultadoPesagem resultado =
        composta ? ResultadoPesagem::Expedidas(0) : ResultadoPesagem::Falha();

    // 13. Cleared on every way out, a lost session's too.
    struct Pesando {
        EstadoEstacao& s;
        ~Pesando() { s.ExpedicaoPesando = false; }
    } pesando{s};
    if (s.imprimiuEtiqueta) {
        if (s.pendente.LendoMultiplasEtiquetas || s.pendente.vLendoPalletTendal) {
            if (imprime) EnviaEtiqueta(arquivo, id_layout);
        } else {
            if (s.gerou_quarteio) {
                s.CodBarra = s.numero_caixa_rastreabilidade;
                p_.tela.EsvaziaCarcaca();
            } else {
                s.CodBarra = core::trim(s.codigo_barra);
            }
            // Asked afresh: the core reads the box's layout from this lookup.
            p_.dados.EsqueceLayouts();
            p_.dados.LocalizaParametros(static_cast<double>(s.CodBarra.size()), "");
            if (p_.dados.Q_ParametoCodigoBarras.is_empty()) {
                p_.avisos.Avisa(TextoLayoutInexistente(p_.dados), 19, true, false);
                resultado = ResultadoPesagem::Recusa();
            } else if (p_.tela.ConfirmaHabilitado()) {
                s.ExpedicaoPesando = true;
                // The core takes the company the label asked; its questions of the box ride
                // with its first request (a reversal asks none).
                if (empresa_) {
                    if (!s.Estorno)
                        p_.perguntas_caixa.nucleo(s.CodBarra, empresa_->imprime_empresa,
                                                  codigo_produto, SemEntrada());
                    leitura_.EntregaEmpresa(*empresa_);
                }
                // What the core did with the box: a failure or a refusal ships nothing and
                // prints nothing.
                resultado = ProcessaCaixaPesada();
                if (resultado.Terminou() && !resultado.Expediu())
                    resultado = ResultadoPesagem::Recusa();
                db::Query& detalhes = p_.dados.Q_DetalhesProduto;
                if (resultado.Expediu() && p_.tela.PainelVisivel() && detalhes.active() &&
                    !detalhes.is_empty() &&
                    detalhes.field_by_name("PERMITE_TENDAL").as_float() == 0)
                    p_.tela.MarcaLeEtiqueta();
                if (resultado.Expediu() && imprime) EnviaEtiqueta(arquivo, id_layout);
            }
            s.numero_caixa_rastreabilidade.clear();
            s.CodBarra.clear();
        }
    }
    // The scale arms again unless it is read by file.
    if (!PesaPorArquivo()) s.ligou = 1;
    if (linhas == 0) {
        std::error_code ec;
        std::filesystem::remove(arquivo, ec);
    }
    return resultado;
}

}  // namespace korva::shipping
