// Stock checks of a box, its box-level half: the load's stoppage, the laboratory, the quantity,
// a box already shipped, its warehouse, remittance imports, its stock entry and products
// without labels.
#include "shipping/station/reading/verificacao_caixa.h"

#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/param.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/reading/grava_item_lote.h"
#include "shipping/station/reading/layout_codigo_barras.h"
#include "shipping/station/reading/processa_datasets.h"
#include "shipping/station/reading/regras_caixa.h"
#include "shipping/station/reading/regras_estoque.h"
#include "shipping/station/reading/verificacao_caixa_sql.h"

namespace korva::shipping {

namespace {

// The answers in the order ConsultasCaixa asks.
enum Consulta : size_t {
    kParalisacao,
    kNumeroCaixa,
    kAlmoxarifado,
    kImportadas,
    kBloqueio,
    kPrateleira,
    kContainer,
    kConsultas
};

std::string texto(const db::Result& r, int c) {
    return CelulaResultado(r, 0, c).as_text();
}

double numero(const db::Result& r, int c) {
    const core::Value v = CelulaResultado(r, 0, c);
    return v.is_null() ? 0.0 : v.as_float();
}

}  // namespace

VerificacaoCaixa::VerificacaoCaixa(const PartesCurso& partes, RegrasCaixa& regras,
                                   RegrasEstoque& estoque, LeituraGancheira& gancheiras,
                                   GravacaoItemLote& gravacao, ConfirmacaoPesagem& confirmacao)
    : p_(partes),
      regras_(regras),
      estoque_(estoque),
      gancheiras_(gancheiras),
      gravacao_(gravacao),
      confirmacao_(confirmacao) {}

std::vector<std::string_view> VerificacaoCaixa::ConsultasCaixa() {
    namespace s = sql_verificacao;
    return {s::kVerificaParalisacao, s::kNumeroCaixa,         s::kAlmoxarifadoCaixa,
            s::kCaixasImportadas,    s::kLoteEntradaBloqueio, s::kVerificaPrateleira,
            s::kContainerPedido};
}

void VerificacaoCaixa::ParametrosConsultas(db::Params& ps) const {
    // The list's load: the one the station's orders were opened for.
    db::Param* carga = p_.dados.Q_Pedidos.params().find_param("SEQUENCIAL_ROMANEIO");
    ps.add("ROMANEIO")
        .set_value(carga != nullptr && !carga->value().is_null()
                       ? carga->value()
                       : CampoRomaneio("SEQUENCIAL_ROMANEIO"));
    ps.add("UTILIZAARQUIVOARMAZEM").set_as_integer(p_.estado.RemessaArmazenagem);
}

void VerificacaoCaixa::RecebeConsultas(ContextoLeitura& contexto, const std::vector<db::Result>& r,
                                       size_t primeiro, const std::string& numero_caixa) const {
    CaixaConsultada c;
    c.caixa = numero_caixa;
    const db::Result& paralisacao = r[primeiro + kParalisacao];
    if (paralisacao.rows() > 0) c.paralisacao = numero(paralisacao, 0);
    const db::Result& registro = r[primeiro + kNumeroCaixa];
    if (registro.rows() > 0) {
        CaixaConsultada::Registro reg;
        reg.sequencial_pedido = texto(registro, 0);
        reg.sequencial_romaneio = texto(registro, 1);
        const core::Value data = CelulaResultado(registro, 0, 2);
        if (!data.is_null())
            reg.data_movimentacao = data.as_date_time().format("dd/mm/yyyy hh:nn:ss");
        reg.requisicao = texto(registro, 3);
        // Another station's record is told however recent: this one read the label twice.
        reg.exibir = numero(registro, 4) == 1 || texto(registro, 5) != p_.configuracao.nomeTerminal;
        c.registro = reg;
    }
    const db::Result& almox = r[primeiro + kAlmoxarifado];
    if (almox.rows() > 0) {
        CaixaConsultada::Almoxarifado a;
        a.codigo_empresa_caixa = numero(almox, 0);
        a.codigo_almoxarifado = numero(almox, 1);
        a.almoxarifado = texto(almox, 2);
        a.terceiro = numero(almox, 3) == 1;
        a.cod_terceiro = texto(almox, 4);
        a.nome_terceiro = texto(almox, 5);
        c.almoxarifado = a;
    }
    c.caixas_importadas = numero(r[primeiro + kImportadas], 0);
    const db::Result& bloqueio = r[primeiro + kBloqueio];
    if (bloqueio.rows() > 0) c.bloqueio = texto(bloqueio, 1);
    const db::Result& prateleira = r[primeiro + kPrateleira];
    if (prateleira.rows() > 0) {
        CaixaConsultada::Prateleira p;
        const core::Value validade = CelulaResultado(prateleira, 0, 0);
        const core::Value menor = CelulaResultado(prateleira, 0, 1);
        p.tem_menor = !validade.is_null() && !menor.is_null();
        if (p.tem_menor) {
            p.data_validade = validade.as_date_time();
            p.menor_data_validade = menor.as_date_time();
        }
        p.caixa = texto(prateleira, 2);
        p.lugar = texto(prateleira, 3);
        c.prateleira = p;
    }
    c.exportacao = numero(r[primeiro + kContainer], 0) > 0;
    contexto.consultada = std::move(c);
}

Recusa VerificacaoCaixa::Recusada(std::string texto, int tamanho, bool multilinha, bool desliga,
                                  bool finaliza) {
    Recusa r = Recusa::Comum(std::move(texto), tamanho, multilinha);
    r.desliga_arquivo = desliga;
    // Without the finisher, the read's answer still clears gravou.
    r.finaliza = finaliza;
    return r;
}

Passo VerificacaoCaixa::Recusado(std::string texto, int tamanho, bool multilinha, bool desliga,
                                 bool finaliza) {
    return Passo::Recusado(Recusada(std::move(texto), tamanho, multilinha, desliga, finaliza));
}

Passo VerificacaoCaixa::VerificaCaixaExpedicao(const LeituraAtual& leitura) {
    EstadoEstacao& e = p_.estado;
    DatasetsEstacao& d = p_.dados;
    ContextoLeitura& c = leitura.contexto;
    const std::string caixa = core::trim(c.numero_caixa);
    const core::Value pedido = d.Q_Pedidos.field_by_name("SEQUENCIAL_PEDIDO").value();

    // Asked with the entry's hook check; else here, with "shipped in this order".
    if (!c.consultada || c.consultada->caixa != caixa) {
        std::vector<std::string_view> consultas = ConsultasCaixa();
        // The view must not outlive the text.
        const std::string expedida = leitura.dados.Q_CaixaExpedidaPedido.sql().text();
        consultas.push_back(expedida);
        db::Params ps;
        ps.add("NUMERO_CAIXA").set_as_string(caixa);
        ps.add("CODIGO_EMPRESA").set_value(EmpresaDaLista());
        ps.add("SEQUENCIAL_PEDIDO").set_value(pedido);
        ParametrosConsultas(ps);
        std::vector<db::Result> r = p_.banco.connection().execute_each(consultas, ps);
        RecebeConsultas(c, r, 0, caixa);
        c.expedida_caixa = caixa;
        c.expedida_no_pedido = numero(r.back(), 0) >= 1;
    }
    const CaixaConsultada& q = *c.consultada;

    // 1. A label read ends the load's open stoppage.
    if (q.paralisacao) {
        db::Params ps;
        ps.add("DATA_FINAL").set_as_date_time(core::DateTime::now());
        ps.add("ID_PARALISACAO").set_as_float(*q.paralisacao);
        p_.banco.connection().execute(sql_verificacao::kLiberaParalisacao, ps);
    }

    // 2. The laboratory, only for an order in an export container (the check says why).
    if (q.exportacao && regras_.CaixaBloqueadaAnaliseLaboratorial(caixa, pedido.as_float()))
        return Recusado("", 0, false, true, true);

    // 3. The pieces of the box.
    if (!e.ExpedicaoManual && !e.ExpedicaoPesando) {
        e.xquantidade = 1;
        // From the layout's every field the entry looked up already.
        d.LocalizaParametros(static_cast<double>(core::utf8_length(core::trim(e.CodBarra))), "");
        const PosicaoCampo quantidade = CampoDoLayout(d, "QUANTIDADE");
        if (quantidade.posicao > 0 && quantidade.qtd_digitos > 0) {
            try {
                e.xquantidade = core::Value(RecortaCampo(e.CodBarra, quantidade)).as_float();
            } catch (const core::ConversionError&) {
            }
        }
        if (e.xquantidade <= 0) e.xquantidade = 1;
    }

    // 4. Shipped already: this station's second read within 10 seconds without a word.
    if (q.registro) {
        std::string texto;
        if (!q.registro->requisicao.empty())
            texto = "Esta Etiqueta foi consumida na Recepção de Produto Documento : " +
                    q.registro->requisicao + "!";
        else if (q.registro->exibir)
            texto = "Este produto já foi expedido no Pedido: " + q.registro->sequencial_pedido +
                    ", Romaneio: " + q.registro->sequencial_romaneio +
                    " em: " + q.registro->data_movimentacao + "!";
        Recusa r = Recusada(texto, 12, false, true, true);
        r.erro = true;
        return Passo::Recusado(r);
    }
    if (c.expedida_no_pedido.value_or(false)) {
        Recusa r = Recusada("Este produto já foi expedido no Pedido: " + pedido.as_text() + " !",
                            12, false, true, true);
        r.erro = true;
        return Passo::Recusado(r);
    }

    // 5. The warehouses: an outside party's only for its own returns; another company's not.
    if (const auto& a = q.almoxarifado) {
        const bool retorno =
            NumeroCampo(d.Q_Pedidos.field_by_name("RETORNO_BENEF_TERCEIRO").value()) == 1;
        const core::Value terceiro_pedido =
            d.Q_Pedidos.field_by_name("CODIGO_ALMOXARIFADO_TERCEIRO").value();
        std::string texto;
        if (a->terceiro && !retorno)
            texto = "\r\rAtenção! Etiqueta pertence ao Almoxarifado de Terceiro " +
                    a->almoxarifado +
                    " Utilize Categoria de Pedido configurada como \"Retorno Beneficiamento para "
                    "Terceiros\"";
        else if (retorno && NumeroCampo(terceiro_pedido) != a->codigo_almoxarifado)
            texto =
                "\r\rNão é possível expedir esta etiqueta, pois a mesma não pertence ao "
                "\ralmoxarifado " +
                terceiro_pedido.as_text() + " do terceiro " + a->cod_terceiro + " - " +
                a->nome_terceiro;
        if (!texto.empty()) {
            Recusa r = Recusada(texto, 16, true, true, false);
            r.esquece_almoxarifado = true;
            return Passo::Recusado(r);
        }
        // The box is not the station's to ship: the caller's work is undone.
        if (a->codigo_empresa_caixa != EmpresaDaLista()) {
            Recusa r = Recusada("A caixa não pode ser expedida! Pertence ao Almoxarifado " +
                                    a->almoxarifado + " da empresa " +
                                    core::Value(a->codigo_empresa_caixa).as_text() + " !",
                                10, false, true, true);
            r.erro = false;
            r.aborta = true;
            return Passo::Recusado(r);
        }
    }

    // 6. Boxes of a warehouse remittance are read from its file once the order has some.
    if (NumeroCampo(CampoParametrosLista("UTILIZA_REMESSA_ARMAZENAGEM")) == 1 &&
        !e.ArquivoImportacao && q.caixas_importadas > 0)
        return Recusado("Não foi possivel expedir a caixa: " + c.numero_caixa +
                            ". Pois existem caixas expedidas pelo arquivo de remessa armazenagem. "
                            "Utilize a opção importação de caixas !",
                        18, true, false, true);

    // 7. The box's stock entry; the reader's route opened it for this box already.
    db::Query& le = d.Q_LoteEntrada;
    const bool aberto = le.active() &&
                        le.param_by_name("NUMERO_CAIXA").value().as_text() == c.numero_caixa &&
                        le.param_by_name("CODIGO_EMPRESA").value().as_float() == EmpresaDaLista();
    if (!aberto)
        le.reopen({{"NUMERO_CAIXA", c.numero_caixa}, {"CODIGO_EMPRESA", EmpresaDaLista()}});

    // 8. Products that move without labels.
    // The rule that refused told the operator and ended the read itself.
    if (!estoque_.ValidaProdutoSemEtiqueta()) return Passo::RecusadoEncerrado();
    return Passo::Segue();
}

}  // namespace korva::shipping
