/*
 * Composes and prints two labels: a customer's label for a box and the label of a gancheira.
 * Outside the ZPL path, both open the layout's own query, let ComporEtiqueta build a second
 * statement into the station's TempSQL, and take the label lines from that statement's rows. The
 * customer label is held in memory and handed to AposConfirmar, so it is sent after the box is
 * kept, while the gancheira label goes through the label file and is sent at once. Q_SQL and
 * TempSQL are shared with the station's other labels, so TempSQL is cleared when a pass is done
 * with it.
 */
#include "shipping/station/labels/etiqueta_cliente.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "peripherals/etiqueta_zpl.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/db/one_line.h"
#include "platform/ui/dialogs.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/labels/arquivo_etiqueta.h"
#include "shipping/station/labels/etiquetas_sql.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/servicos_estacao.h"

namespace korva::shipping {

namespace {

// The cast drops the decimals that std::to_string gives a double: 12 reads "12" in the message,
// not "12.000000".
std::string texto_id(double id) {
    return std::to_string(static_cast<int64_t>(id));
}

// A customer label sent once its box was kept: the printer's failure is told, the box stays
// shipped. False when it failed.
template <class Fn>
bool EnviaCliente(Fn&& envia) {
    try {
        envia();
        return true;
    } catch (const std::exception& erro) {
        MensagemAviso(std::string(erro.what()) + "\r" + "Erro na impressão da Etiqueta Cliente.",
                      18, true, false);
        return false;
    }
}

// A list without a port gives an empty string, so callers need no null test.
std::string porta_lista() {
    const std::string* porta = PortaImpressoraLista();
    return porta != nullptr ? *porta : std::string();
}

}  // namespace

// Sets only the parameters the statement declares, since layouts differ in what they ask. It
// serves the layout's query, the statement composed from it and the ZPL data query alike.
void EtiquetasCliente::BindCliente(db::Query& q, const ParametrosCliente& p) {
    const auto texto = [&](const char* nome, const std::string& v) {
        if (ExisteParametro(q, nome)) q.param_by_name(nome).set_as_string(v);
    };
    const auto numero = [&](const char* nome, double v) {
        if (ExisteParametro(q, nome)) q.param_by_name(nome).set_as_float(v);
    };
    texto("CODIGO_CLIENTE", p.codigo_cliente);
    texto("NOME_FANTASIA", p.nome_fantasia);
    texto("QUANTIDADE_ETIQUETA", p.quantidade);
    numero("SEQUENCIAL_PEDIDO", p.sequencial_pedido);
    // An empty product code leaves the parameter as it was, while the other texts are bound even
    // when empty.
    if (!p.codigo_produto.empty()) texto("CODIGO_PRODUTO", p.codigo_produto);
    texto("NUMERO_CAIXA", p.numero_caixa);
    if (ExisteParametro(q, "DATA_PRODUCAO"))
        q.param_by_name("DATA_PRODUCAO").set_as_date_time(p.data_producao);
    numero("TARA", p.tara);
    numero("PESO", p.peso);
    numero("ID_LOTE_ENTRADA", p.id_lote_entrada);
    numero("QUANTIDADE_PECAS", p.pecas);
}

// Runs Q_SQL twice, first with the layout's statement and then with the composed one, and returns
// the lines joined, each ended by CR LF. The result stays empty when no line is written, which the
// caller takes as nothing to send.
std::string EtiquetasCliente::LinhasCliente(double id_layout, const std::string& sql,
                                            const ParametrosCliente& p) {
    ComposicaoEtiqueta& c = e_.Composicao;
    db::Query& q = c.Q_SQL;
    std::string& temp = e_.estado.TempSQL;
    try {
        q.close();
        q.sql().set_text(sql);
        BindCliente(q, p);
        q.open();
        // ComporEtiqueta leaves its statement here, so what an earlier label left must go first.
        temp.clear();
        c.ComporEtiqueta(id_layout, sql, "SELECT NULL LINHA FROM (");
        q.close();
        q.sql().set_text(temp);
        // The text was replaced, so the values are bound again to the parameters the composed
        // statement declares.
        BindCliente(q, p);
        q.open();

        // A line that holds exactly the entry's production date prints the station's date.
        const bool troca_data = p.id_lote_entrada != 0 &&
                                NumeroCampo(e_.Q_Parametro_Venda.field_as<core::Value>(
                                    "SOLICITA_DATA_ABATE", {})) == 1 &&
                                e_.AdrockDateTimeEdit1->enabled();
        // Filled at the first line that holds a slash, so the entry's date is asked at most once
        // per label and not at all when no line looks like a date. An entry without a date leaves
        // it empty, and no line with a slash can equal that.
        std::optional<std::string> data_lote;
        const auto coluna = [&](std::string& linha) {
            if (!troca_data || linha.find('/') == std::string::npos) return;
            if (!data_lote) {
                data_lote = std::string();
                DataProducaoLoteEntrada(*data_lote, p.id_lote_entrada);
            }
            // The whole line must match: a date with a caption before it on the same line is
            // printed as composed.
            if (*data_lote != linha) return;
            linha = e_.Estoque.DataProducaoTela(core::DateTime::parse(linha)).to_date_time_string();
        };
        std::string saida;
        EscreveLinhasEtiqueta(
            q, [&](const std::string& l) { saida += TextoAnsiEtiqueta(l) + "\r\n"; }, coluna);
        temp.clear();
        return saida;
    } catch (...) {
        // The shared statement is cleared on failure too, then the error goes on to the caller.
        temp.clear();
        throw;
    }
}

// Picks the layout, refuses a missing or inactive one, composes the label now and leaves the
// sending to AposConfirmar. Composition errors therefore reach the caller before the box is kept,
// while printer errors come after and are only told.
void EtiquetasCliente::ImprimirEtiquetaCliente(
    const std::string& pCodigoCliente, const std::string& pNomeFantasia,
    const std::string& pQuantidadeEtiqueta, double pSequencialPedido,
    const core::DateTime& pDataProducao, const std::string& pCodigoProduto,
    const std::string& pNumeroCaixa, double pTara, int32_t pIdLoteEntrada, double pQuantidadePecas,
    std::optional<double> pPeso) {
    if (e_.estado.EtiquetaClienteUnica) return;
    // The layout: the customer's, else the sales parameters'; bone-in products may have their
    // own (the product's class is asked only when the parameters have one).
    core::Value layout = e_.Q_Pedidos.field_as<core::Value>("LAYOUT_ETQ_CLIENTE_EXPEDICAO", {});
    if (layout.is_null())
        layout = e_.Q_Parametro_Venda.field_as<core::Value>("LAYOUT_ETQ_CLIENTE_EXPEDICAO", {});
    const core::Value carne_osso =
        e_.Q_Parametro_Venda.field_as<core::Value>("LAYOUT_CLIENTE_CARNE_OSSO", {});
    // The bone-in layout wins over both others. With 12 on the order, 15 in the parameters and 20
    // for bone-in, a product of class CCO prints with 20 and another with 12, or with 15 when the
    // order has none.
    if (NumeroCampo(
            e_.Q_Parametro_Venda.field_as<core::Value>("UTILIZA_LAYOUT_CARNE_OSSO_EXP", {})) == 1 &&
        !carne_osso.is_null() &&
        db::query_value<std::string>(e_.Sessao(), frame::kDataBase,
                                     sql_etiquetas::kClassificacaoProduto, pCodigoProduto)
                .value_or("") == "CCO")
        layout = carne_osso;
    const double id = static_cast<double>(static_cast<int64_t>(NumeroCampo(layout)));

    // Its flags, name and query in one question: a layout that does not exist reads as
    // inactive.
    db::Query q(e_.Sessao(), frame::kDataBase);
    q.sql().set_text(sql_etiquetas::kLayoutCliente);
    q.reopen({{"ID_LAYOUT_EXP", id}});
    // Does not come back: after the dialog the silent abort leaves the method, so the lines below
    // the test can count on an active layout row.
    auto recusa = [&](const std::string& texto) {
        e_.PassoModal(
            [&] { return ui::message_dlg(e_.app(), texto, ui::DialogType::Error, ui::mb_ok); });
        core::abort_silently();
    };
    if (q.is_empty() || q.field_by_name("ATIVO").as_float() != 1)
        recusa("O Layout de etiqueta (" + texto_id(id) +
               ") parametrizado nos Parâmetros de Venda, está \"Inativo\"!");
    const std::string sql = q.field_by_name("SQL").as_string();
    // Filled by position, so the order must follow the fields of ParametrosCliente. Without a
    // weight from the caller, the station's current weight is used.
    const ParametrosCliente p{pCodigoCliente,
                              pNomeFantasia,
                              pQuantidadeEtiqueta,
                              pCodigoProduto,
                              pNumeroCaixa,
                              pSequencialPedido,
                              pTara,
                              double(pIdLoteEntrada),
                              pQuantidadePecas,
                              pPeso.value_or(e_.estado.peso),
                              pDataProducao};
    // Read now and copied into the deferred send, so the label goes to the port in force when it
    // was composed. The printer output is held by reference and must still exist when that send
    // runs.
    const std::string porta = porta_lista();
    peripherals::SaidaImpressora& saida = *e_.Impressao.SaidaEtiqueta;

    if (q.field_by_name("NOVO_LAYOUT").as_float() == 1) {
        db::Query& dados = e_.Composicao.Q_SQL;
        dados.close();
        dados.sql().set_text(sql);
        BindCliente(dados, p);
        // The engine raises every failure of the filling: its answer adds nothing.
        std::vector<std::string> etiquetas;
        // The filled labels are collected in etiquetas here and sent by the step below.
        peripherals::ImprimirEtiquetaZPL(e_.Sessao(), dados, porta, "", id, saida, nullptr,
                                         &etiquetas);
        e_.AposConfirmar([etiquetas = std::move(etiquetas), porta, &saida] {
            for (const std::string& etiqueta : etiquetas)
                if (!EnviaCliente([&] { peripherals::EnviarImpressora(etiqueta, porta, saida); }))
                    return;
        });
        return;
    }
    const std::string linhas = LinhasCliente(id, sql, p);
    if (!linhas.empty())
        e_.AposConfirmar([linhas, porta, &saida] {
            EnviaCliente([&] { saida.escritor.write(porta, linhas, "Etiqueta Cliente"); });
        });
    frame::SetarDataUtilizacaoLayout(e_.Sessao(), frame::kDataBase, id);
}

// Leaves texto untouched when the entry has no date, so the caller must give it a starting value.
void EtiquetasCliente::DataProducaoLoteEntrada(std::string& texto, double idLoteEntrada) {
    const auto data = db::query_value<core::DateTime>(
        e_.Sessao(), frame::kDataBase, sql_etiquetas::kDataProducaoLoteEntrada, idLoteEntrada);
    if (data) texto = data->to_date_time_string();
}

// Failures end in different ways: an error of the data query is raised after the send, an error
// while composing removes the file and is raised at once, and a composed statement that does not
// open is told and ends the pass quietly, unless the session was lost.
void EtiquetasCliente::ImprimirEtiquetaGancheira(double idGancheira) {
    EstadoEstacao& s = e_.estado;
    ComposicaoEtiqueta& c = e_.Composicao;
    const core::Value layout = e_.Q_Parametros.field_as<core::Value>("LAYOUT_GANCHEIRA", {});
    if (NumeroCampo(layout) == 0) {
        MensagemAviso(
            "É necessário configurar o Layout de Etiqueta da Gancheira no Cadastro de Parâmetros "
            "de Produção!!!",
            12, true, false);
        return;
    }
    if (NumeroCampo(e_.Q_Parametros.field_as<core::Value>("LAYOUT_GANCHEIRA_ATIVO", {})) == 0) {
        MensagemAviso("O Layout (" + layout.as_text() +
                          ") parametrizado nos Parãmetros de Produção, encontrasse \"Inativo\", "
                          "alterar o Layout no cadastro de Parâmetros de Produção!",
                      20, true, false);
        return;
    }
    c.Q_Arquivos.reopen({{"ID_LAYOUT_EXP", layout}});
    if (c.Q_Arquivos.is_empty()) return;
    const double id = NumeroCampo(layout);
    const std::string arquivo = ArquivoEtiqueta();
    const std::string sql = c.Q_Arquivos.field_by_name("SQL").as_string();
    const std::string descricao = c.Q_Arquivos.field_by_name("DESCRICAO").as_string();
    // Emptied before anything can fail, because the file is sent even when no label was composed
    // and must not carry the previous one.
    GravaArquivoEtiqueta(arquivo, {});
    // Stays -1 until the data query's rows are counted, and only 0 removes the file at the end: a
    // pass without factory code keeps its file, a query without rows does not.
    int linhas = -1;
    bool silencio = false;
    std::exception_ptr falha;
    // A printer error is told and swallowed, so the weighing flag is cleared and the steps after
    // the send still run.
    const auto envia = [&] {
        try {
            // Printed whether or not the hook's boxes were kept.
            e_.Impressao.ImprimirArquivoEtiqueta(arquivo, porta_lista(), false);
        } catch (const std::exception&) {
            MensagemAviso("Não foi possível imprimir a Etiqueta da Gancheira:", 28, false, false);
        }
        s.ExpedicaoPesando = false;
    };
    // The code serves only as a gate here: when empty, composition is skipped but the send below
    // still happens.
    if (!c.CodigoFabrica().empty()) {
        db::Query& q = c.Q_SQL;
        db::Query& q2 = c.Q_SQL2;
        try {
            q.close();
            q.sql().set_text(sql);
            q.param_by_name("ID_GANCHEIRA").set_as_float(idGancheira);
            q.open();
        } catch (...) {
            // Kept rather than raised, so that the send and the clearing of the weighing flag come
            // first.
            falha = std::current_exception();
        }
        if (!falha) {
            try {
                s.TempSQL.clear();
                c.ComporEtiqueta(id, sql, nullptr);
            } catch (...) {
                // Nothing is sent: the file written goes.
                s.TempSQL.clear();
                std::error_code ec;
                std::filesystem::remove(arquivo, ec);
                throw;
            }
            try {
                q2.close();
                q2.sql().set_text(s.TempSQL);
                q2.param_by_name("ID_GANCHEIRA").set_as_float(idGancheira);
                q2.open();
            } catch (const std::exception&) {
                s.TempSQL.clear();
                // A lost session is raised before any dialog, for the caller to handle.
                if (e_.Conexao.Perdida()) throw;
                const std::string texto =
                    "Erro ao formatar campo do arquivo! Verifique Lay-Out de Exportação : " +
                    descricao + "'!'";
                e_.PassoModal([&] {
                    return ui::message_dlg(e_.app(), texto, ui::DialogType::Error, ui::mb_ok);
                });
                e_.DesligaPesagemArquivo();
                silencio = true;
            }
            if (!silencio) {
                std::vector<std::string> texto;
                EscreveLinhasEtiqueta(q2, [&](const std::string& l) { texto.push_back(l); });
                GravaArquivoEtiqueta(arquivo, texto);
                s.TempSQL.clear();
                // Counts the rows of the layout's data query, still open in q, and not the lines
                // written to the file.
                linhas = q.record_count();
            }
        }
    }
    envia();
    if (falha) std::rethrow_exception(falha);
    // The failure was already told; the pass stops before the scale is armed again and leaves the
    // file in place.
    if (silencio) return;
    if (!PesaPorArquivo()) s.ligou = 1;
    if (linhas == 0) {
        std::error_code ec;
        std::filesystem::remove(arquivo, ec);
    }
}

}  // namespace korva::shipping
