#include "shipping/station/weighing/confirmacao_pesagem.h"

#include "frame/data_base.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/weighing/pesagem_confirmada.h"
#include "shipping/station/weighing/quadros_balanca.h"

namespace korva::shipping {

namespace {

constexpr const char* kLimpaQuarteioTmp =
    "DELETE /*PRG #7843*/ FROM KORVA_VEN.ITEM_PEDIDO_LOTE_QUARTEIO_TMP";

bool ComecaCom(const std::string& texto, char c) {
    const std::string t = core::trim(texto);
    return !t.empty() && t[0] == c;
}

// A weight caption as a number; nothing when it is not one.
std::optional<double> NumeroLegenda(const std::string& texto) {
    if (!TestaReal(texto)) return std::nullopt;
    return ValorReal(texto);
}

}  // namespace

ConfirmacaoPesagem::ConfirmacaoPesagem(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {
    e_.B_Confirma->on_click = [this](ui::Component& s) { B_ConfirmaClick(&s); };
}

RotaPesagem EscolheRotaPesagem(const EntradaRotaPesagem& r) {
    const bool rastreabilidade =
        (!r.estorno && r.embarque_balanca && r.utiliza_etiqueta_rast &&
         (r.painel_rastreabilidade || (r.exige_todas_etiquetas && r.exige_todas_etiquetas()))) ||
        (r.versao_estoque == 2 && r.confirma_peso_expedicao);
    if (!rastreabilidade)
        return r.estorno || !r.embarque_balanca ? RotaPesagem::CaixaLida : RotaPesagem::NovaCaixa;
    if (r.caixa_lida_com_peso) return RotaPesagem::EtiquetaComPeso;
    if (r.tem_numero_caixa) return RotaPesagem::CaixaRastreabilidade;
    return RotaPesagem::NovasCaixasRastreabilidade;
}

ResultadoPesagem ConfirmacaoPesagem::Recusada(const Recusa& recusa, bool refoco) {
    e_.Leitura.AplicaRecusa(recusa);
    // A pending weighing keeps its code for the corrected confirmation.
    e_.estado.CodBarra = e_.estado.pendente.codigo;
    if (refoco) RefocoManual();
    return ResultadoPesagem::Recusa();
}

double ConfirmacaoPesagem::PesoLiquido() const {
    return atual_ != nullptr ? atual_->peso_liquido : e_.estado.peso_liquido_estabilizado;
}

double ConfirmacaoPesagem::PesoBruto() const {
    return atual_ != nullptr ? atual_->peso_bruto : e_.estado.peso_bruto_estabilizado;
}

void ConfirmacaoPesagem::RefocoManual() {
    if (e_.panel_rastreabilidade->visible() && e_.CheckBoxManual->checked() &&
        !e_.pnlCheckBoxManual->visible() && TipoLeitorEstacao() == "L") {
        e_.Edit_Carcaca->set_text("");
        if (e_.Edit_Carcaca->can_focus()) e_.Edit_Carcaca->set_focus();
    }
}

void ConfirmacaoPesagem::B_ConfirmaClick(ui::Component*) {
    EstadoEstacao& s = e_.estado;
    FilaEntrada::Ocupacao ocupada(e_.Fila);
    // This confirmation's context, gone on every way out.
    ContextoConfirmacao contexto;
    contexto.peso_bruto = s.peso_bruto_estabilizado;
    contexto.peso_liquido = s.peso_liquido_estabilizado;
    struct Atual {
        ContextoConfirmacao*& atual;
        ~Atual() { atual = nullptr; }
    } atual{atual_};
    atual_ = &contexto;
    ultimo_ = ResultadoPesagem::Falha();
    const bool nova_pesagem = s.Nova_Pesagem;
    // A session the server dropped on the way is told as a read tells it, with its words.
    e_.Conexao.Executa([&] {
        s.v_expediu_quarteio = false;
        rastreabilidade_ = false;
        try {
            ultimo_ = Passos(contexto);
            // A tendal box that waited alone for its weight ends when it ships.
            if (ultimo_.Expediu() && !s.pendente.Aberta()) s.pendente.codigo.clear();
            // A refusal keeps "Confirma" enabled: the operator may correct and confirm again.
            // The weight still on the scale stays armed, or its next frame would turn it off.
            if (ultimo_.Terminou()) Conclui();
            if (ultimo_.desfecho == Desfecho::Recusada) s.Nova_Pesagem = nova_pesagem;
            // The scale routines read the outcome: a weighing that shipped no box recorded
            // nothing, whatever an earlier one left ("Peso Confirmado!" follows it). A press
            // of the disabled button keeps the last recording's.
            if (!ultimo_.Expediu() && !contexto.desarmada) s.gravou = false;
        } catch (...) {
            ultimo_ = ResultadoPesagem::Falha();
            s.gravou = false;
            // The error reaches the module's form after the station is back waiting.
            try {
                EncerraAberta();
            } catch (...) {
            }
            ReinicioFinal();
            throw;
        }
        EncerraAberta();
        ReinicioFinal();
    });
}

ResultadoPesagem ConfirmacaoPesagem::Passos(ContextoConfirmacao& c) {
    EstadoEstacao& s = e_.estado;
    // 1. A code typed but not confirmed is processed first.
    if (e_.EditCodBarra->focused()) e_.CodigoBarras.EditCodBarraExit();
    if (e_.Edit_Carcaca->focused() && e_.Edit_Carcaca->on_exit)
        e_.Edit_Carcaca->on_exit(*e_.Edit_Carcaca);

    const std::string leitor = TipoLeitorEstacao();
    const int versao = VersaoControleEstoque();
    // 2, 3. No code for a labelled weighing.
    if (e_.CheckBox_LerEtiqueta->checked() && core::trim(e_.Edit_Carcaca->text()).empty() &&
        core::trim(e_.EditCodBarra->text()).empty() && e_.NumEdit4->GetValue() == 1 &&
        !s.pendente.vLendoPalletTendal && e_.panel_rastreabilidade->visible() && leitor == "L")
        return Recusada(Recusa::Comum("Informe o Código de Barras!", 28), true);
    if (versao == 2 && s.CodBarra.empty() &&
        e_.Q_DetalhesProduto.field_as<double>("PRODUTO_SEM_ETIQUETA", 0) == 0)
        return Recusada(Recusa::Comum("Informe o Código de Barras!", 28), true);

    // 4. The weights as confirmed: by hand, the numbers shown.
    if (e_.Q_Parametro_Venda.field_as<double>("DESAB_ESTABILIZACAO_PESAGEM", 0) == 1 &&
        !e_.cbPesaAutomatico->checked()) {
        const auto l = NumeroLegenda(e_.Label24->caption());
        const auto b = NumeroLegenda(e_.Label22->caption());
        if (l && b) {
            c.peso_liquido = *l;
            s.peso_bruto_estabilizado = *b;
        } else if (b) {
            c.peso_liquido = *b;
        } else {
            throw core::ConversionError("'" + e_.Label22->caption() +
                                        "' não é um valor de ponto flutuante válido");
        }
    } else {
        c.peso_liquido = s.peso_bruto_estabilizado - s.valorTara;
    }
    c.peso_bruto = s.peso_bruto_estabilizado;

    // 5. A quarter cut from the held label, with the weighing as it stands now: before a typed
    // date is committed and the slaughter date set.
    if (!s.CodBarra.empty()) {
        c.quarteio =
            e_.Quarteios.GerarQuarteioExpedicao(QuarteioDaEstacao(e_, c.peso_liquido), s.CodBarra);
        if (c.quarteio == DesfechoQuarteio::Recusado) return ResultadoPesagem::Recusa();
    }

    // 6. The held box must be known.
    // An empty code has no box to look up; nor has a carcass label held for the traceability
    // weighing that made no quarter of it: step 21 checks it and finds the piece's own box.
    if (core::trim(s.CodBarra).empty() || EtiquetaCarcacaSemCaixa(c, versao)) {
        s.origemOp.clear();
    } else if (!ComecaCom(s.CodBarra, 'G')) {
        const std::unique_ptr<db::Query> caixa = e_.LocalizaCodigoBarras();
        const bool achou = caixa && caixa->active() && !caixa->is_empty();
        if (!achou) return Recusada(Recusa::Comum("Código de Barras inválido!", 28), true);
        s.origemOp = caixa->field_by_name("ORIGEM_OP").as_string();
    }

    // 7. The production movement type.
    if (!e_.Q_Parametros.active() || e_.Q_Parametros.is_empty() ||
        e_.Q_Parametros.field_by_name("PRODUCAO").is_null()) {
        s.etiqueta_lida = false;
        return Recusada(
            Recusa::Comum(
                "Informe o Tipo de Movimento de Produção no Cadastro de Parâmetros de Produção!! !",
                12),
            false);
    }
    s.tipo_movimento_entrada = e_.Q_Parametros.field_by_name("PRODUCAO").as_float();

    // 8, 9. Frames wait; a disabled button records nothing.
    s.pesagemAtiva = false;
    if (!e_.B_Confirma->enabled()) {
        c.desarmada = true;
        Desarma();
        return ResultadoPesagem::Recusa();
    }
    // 10. A hook weighing: this confirmation's, not the station's.
    c.codigoGancheira = ComecaCom(s.CodBarra, 'G');

    // 11. The order.
    if (e_.Q_Pedidos.field_by_name("SITUACAO_SEFAZ_EXPEDICAO").as_string() == "B")
        return Recusada(
            Recusa::Comum("Cliente com Restrição na Sefaz! Não é possível expedir este pedido!",
                          14),
            true);
    if (e_.Q_Pedidos.field_by_name("SITUACAO_SEFAZ_REMESSA").as_string() == "B")
        return Recusada(
            Recusa::Comum(
                "Cliente da Nota de Remessa com Restrição na Sefaz! Não é possível expedir este "
                "pedido!",
                12),
            true);
    if (NumeroCampo(e_.Q_Pedidos.field_by_name("FECHADO").value()) == 0)
        return Recusada(
            Recusa::Comum("Atenção o pedido não esta fechado, varifique o Cadastro do Pedido!", 14),
            true);

    // 12. A date being typed is committed.
    if (e_.AdrockDateTimeEdit1->focused() && e_.NumEdit3->can_focus()) {
        e_.NumEdit3->set_focus();
        e_.AdrockDateTimeEdit1->set_focus();
    }
    // 13, 14. The production date.
    if (s.gravarDataabateLoteEntrada && e_.panel_rastreabilidade->visible())
        e_.CarregaDataAbateEtiqueta(e_.Edit_Carcaca->text());
    if (e_.AdrockDateTimeEdit1->visible() && (!e_.AdrockDateTimeEdit1->has_date() ||
                                              e_.AdrockDateTimeEdit1->date() <= core::DateTime{})) {
        Recusada(Recusa::Comum("Informe a Data de Produção !", 28), true);
        e_.AdrockDateTimeEdit1->select_all();
        if (e_.AdrockDateTimeEdit1->can_focus()) e_.AdrockDateTimeEdit1->set_focus();
        return ResultadoPesagem::Recusa();
    }

    // 15. Preparation.
    s.imprimiuEtiqueta = false;
    s.xquantidade = static_cast<double>(e_.NumEdit4->GetValue());
    e_.Tara.CalculaValorTara();
    s.Nova_Pesagem = false;
    s.nPeso1 = s.nPeso2 = s.nPeso3 = 0;
    s.v_dataAbateEtiqueta = core::DateTime{};

    // 16. The entry.
    if (s.valorTara == 0) return Recusada(Recusa::Comum("Informe a Tara !", 28), true);
    if (s.tara_produto < 0)
        return Recusada(
            Recusa::Comum(
                "Valor da tara do produto não pode ser menor que zero! Verifique no cadastro do "
                "produto as embalagens cadastradas, embalagem individual e coletiva.",
                28),
            true);
    if (e_.NumEdit1->GetValue() == 0) return Recusada(Recusa::Comum("Informe o Lote !", 28), true);
    if (e_.NumEdit3->GetValue() == 0)
        return Recusada(Recusa::Comum("Informe o produto !", 28), true);
    if (e_.NumEdit4->GetValue() == 0)
        return Recusada(Recusa::Comum("Informe a quantidade !", 28), true);
    if (s.peso_bruto_estabilizado <= 0)
        return Recusada(Recusa::Comum("Informe o Peso da Balança !", 26), true);

    s.etiqueta_lida = true;
    s.gerou_quarteio = false;
    // A quarter made of the label keeps the number its box was given.
    if (e_.panel_rastreabilidade->visible() && !e_.Edit_Carcaca->text().empty() &&
        c.quarteio != DesfechoQuarteio::Gerado)
        s.CodBarra = core::upper(core::trim(e_.Edit_Carcaca->text()));
    return Rota(c);
}

bool ConfirmacaoPesagem::EtiquetaCarcacaSemCaixa(const ContextoConfirmacao& c, int versao) const {
    const EstadoEstacao& s = e_.estado;
    const bool gerado = c.quarteio == DesfechoQuarteio::Gerado;
    return ComecaCom(s.CodBarra, 'R') && !gerado && versao != 2 &&
           e_.panel_rastreabilidade->visible() && !s.LeuProdutoCompostoBalanca &&
           !s.pendente.multiplas_etiquetas && !s.pendente.vLendoPalletTendal;
}

ResultadoPesagem ConfirmacaoPesagem::Rota(ContextoConfirmacao& c) {
    EstadoEstacao& s = e_.estado;
    const double liquido = c.peso_liquido;
    const bool gerado = c.quarteio == DesfechoQuarteio::Gerado;
    const int versao = VersaoControleEstoque();
    const bool quebra_frio = s.UtilizaQuebraFrio(versao);
    const bool comeca_r = ComecaCom(s.CodBarra, 'R');
    EntradaRotaPesagem entrada;
    entrada.estorno = s.Estorno;
    entrada.embarque_balanca = e_.rbEmbarqueBalanca->checked();
    entrada.utiliza_etiqueta_rast =
        e_.Q_Parametro_Venda.field_as<double>("UTILIZA_ETIQUETA_RAST", 0) == 1;
    entrada.painel_rastreabilidade = e_.panel_rastreabilidade->visible();
    entrada.exige_todas_etiquetas = [this] { return e_.exigeExpedirTodasEtiquetas(); };
    entrada.versao_estoque = versao;
    entrada.confirma_peso_expedicao = s.v_confirma_peso_expedicao == 1;
    entrada.caixa_lida_com_peso =
        (quebra_frio && (!comeca_r || versao == 2) && s.origemOp == "T") || c.codigoGancheira ||
        s.pendente.multiplas_etiquetas || s.pendente.vLendoPalletTendal;
    entrada.tem_numero_caixa = !s.numero_caixa_rastreabilidade.empty();
    // A quarter made of the label ships as its one box with this weight, whatever the version;
    // a route that cannot take it refuses the weighing, and the quarter is rolled back.
    const bool uma_caixa =
        !s.pendente.multiplas_etiquetas && !s.pendente.vLendoPalletTendal && !c.codigoGancheira;
    if (gerado) entrada.caixa_lida_com_peso = true;
    RotaPesagem rota = EscolheRotaPesagem(entrada);
    if (gerado && (rota != RotaPesagem::EtiquetaComPeso || !uma_caixa))
        return Recusada(Recusa::Comum("O quarteio gerado (" + s.CodBarra +
                                          ") não pode ser expedido nesta pesagem!",
                                      20, true),
                        false);

    // The checks ended: the route takes the weighing as they left it.
    if (rota == RotaPesagem::CaixaLida)
        return e_.EtiquetaPesada.GerarEtiquetaCaixa(PesagemDaEstacao(e_, c), "");
    if (rota == RotaPesagem::NovaCaixa) return e_.Caixas.NovaCaixaPesagem(PesagemDaEstacao(e_, c));

    rastreabilidade_ = true;
    // 20. The traceability route weighs one box per label.
    if (e_.nedtFatorPesagem->GetValue() > 1) {
        Recusada(Recusa::Comum("Não é permitido gerar \r\"Etiqueta Rastreabilidade\"\rcom fatores "
                               "maiores do que 1 !",
                               25, true),
                 true);
        try {
            if (e_.nedtFatorPesagem->can_focus()) e_.nedtFatorPesagem->set_focus();
        } catch (const core::Error&) {
        }
        return ResultadoPesagem::Recusa();
    }
    // 21. The carcass lot.
    if (!s.LeuProdutoCompostoBalanca && !e_.exigeExpedirTodasEtiquetas() &&
        !s.pendente.multiplas_etiquetas && !s.pendente.vLendoPalletTendal && !c.codigoGancheira &&
        (s.configuracao.utiliza_quebra_frio == 0 || comeca_r) && versao != 2 && !gerado) {
        s.numero_caixa_rastreabilidade.clear();
        e_.Rastreabilidade.lerEtiquetaRastreabilidade();
        // The piece's own unshipped box, when it has one, ships instead of a new box.
        entrada.tem_numero_caixa = !s.numero_caixa_rastreabilidade.empty();
        rota = EscolheRotaPesagem(entrada);
    }
    // Nothing read and no labels asked for: nothing to ship.
    if (!s.etiqueta_lida && !s.LeuProdutoCompostoBalanca && !e_.exigeExpedirTodasEtiquetas())
        return ResultadoPesagem::Expedidas(0);
    if (versao == 2 && e_.Q_DetalhesProduto.field_as<double>("PERMITE_TENDAL", 0) == 0 &&
        e_.Q_DetalhesProduto.field_as<double>("PRODUTO_SEM_ETIQUETA", 0) == 0 &&
        core::trim(s.CodBarra).empty())
        return Recusada(Recusa::Comum("É Necessário Informar o Código de Barras!", 21), false);

    // The traceability steps ended: the route takes the weighing as they left it.
    const PesagemConfirmada v = PesagemDaEstacao(e_, c);
    switch (rota) {
        case RotaPesagem::EtiquetaComPeso:
            if (e_.Leitura.EtiquetaPertenceGancheira(s.CodBarra)) {
                s.etiqueta_lida = false;
                return Recusada(Recusa::Comum("Atenção! Esta etiqueta pertence a uma gancheira, "
                                              "desmonte a mesma ou informe "
                                              "a "
                                              "etiqueta da gancheira!",
                                              10),
                                false);
            }
            s.gerou_quarteio = true;
            if (s.pendente.vLendoPalletTendal) return e_.PalletTendal.lerEtiquetasPalletTendal(v);
            if (c.codigoGancheira)
                return e_.Gancheiras.lerEtiquetaGancheira(
                    {v.codigo, v.peso_liquido, v.texto_carcaca});
            if (s.pendente.multiplas_etiquetas) return e_.Caixas.lerMultiplasEtiquetas(v);
            s.numero_caixa_rastreabilidade = s.CodBarra;
            s.peso = liquido;
            return e_.EtiquetaPesada.GerarEtiquetaCaixa(v, "");
        case RotaPesagem::CaixaRastreabilidade:
            s.gerou_quarteio = true;
            return e_.EtiquetaPesada.GerarEtiquetaCaixa(v, "");
        default:
            return e_.Caixas.NovasCaixasRastreabilidade(v);
    }
}

void ConfirmacaoPesagem::Conclui() {
    // 29, 30. The station waits for the next weight.
    RefocoManual();
    if (VersaoControleEstoque() == 2 && e_.EditCodBarra->enabled()) e_.EditCodBarra->set_text("");
    if (e_.estado.configuracao.metodo != "METODO_C" && TipoLeitorEstacao() != "L" &&
        e_.NumEdit3->can_focus())
        e_.NumEdit3->set_focus();
    Desarma();
}

void ConfirmacaoPesagem::Desarma() {
    EstadoEstacao& s = e_.estado;
    e_.B_Confirma->set_enabled(false);
    e_.LedConfirma->set_on(false);
    if (e_.Q_Parametro_Venda.field_as<double>("DESAB_ESTABILIZACAO_PESAGEM", 0) == 1 &&
        !e_.cbPesaAutomatico->checked()) {
        s.peso_liquido_estabilizado = 0;
        s.peso_bruto_estabilizado = 0;
    }
}

void ConfirmacaoPesagem::RetemTransacao() {
    if (atual_ == nullptr) {
        e_.IniciaTransacaoRetida();
        return;
    }
    if (!atual_->retencao) atual_->retencao.emplace(e_);
}

void ConfirmacaoPesagem::DesfazRetida() {
    if (atual_ == nullptr) {
        e_.EncerraTransacaoRetida(false);
        return;
    }
    if (!atual_->retencao) return;
    atual_->retencao->Encerra(false);
    atual_->retencao.reset();
}

void ConfirmacaoPesagem::EncerraAberta() {
    // What this confirmation held is kept only when the weighing shipped a box.
    if (atual_ != nullptr && atual_->retencao) {
        atual_->retencao->Encerra(ultimo_.Expediu());
        atual_->retencao.reset();
    }
    // Last resort: nothing the weighing left open outlives it, but what labels still waiting
    // for a weighing hold.
    if (e_.estado.MarcadorMultiCaixa()) return;
    if (e_.TransacaoRetida()) e_.EncerraTransacaoRetida(false);
    db::Database* db = e_.Sessao().find_database(frame::kDataBase);
    if (db != nullptr && db->connected() && db->in_transaction()) e_.DesfazAberta();
}

void ConfirmacaoPesagem::ReinicioFinal() {
    // 31. Back to waiting, whatever happened.
    EstadoEstacao& s = e_.estado;
    s.pesagemAtiva = true;
    s.numero_caixa_rastreabilidade.clear();
    s.CodBarra = s.pendente.codigo;
    e_.EditCodBarra->set_text("");
    LimparListaEtiquetaRastreabilidade(s, s.ListaEtiquetaRastreabilidade);
    // The carcass labels outlive commits on this connection: none is left for the next weighing.
    if (rastreabilidade_ && e_.BancoEstacao().connected())
        e_.BancoEstacao().connection().execute(kLimpaQuarteioTmp);
    rastreabilidade_ = false;
    s.LeuTag = false;
    // Without a session the product and the items wait for the reopening after the next one.
    const bool sessao = !e_.Conexao.Perdida();
    if (sessao && e_.GB_Composicao->visible()) {
        e_.Entrada.ExibeProdutoComposicao();
    } else if (sessao) {
        if (e_.Q_Itens.active() && !e_.Q_Itens.is_empty())
            e_.NumEdit3->set_text(e_.Q_Itens.field_by_name("CODIGO_PRODUTO").as_string());
        e_.Entrada.NumEdit3Exit(e_.NumEdit3);
    }
    if (e_.EditCodBarra->can_focus())
        e_.EditCodBarra->set_focus();
    else if (e_.Edit_Carcaca->can_focus())
        e_.Edit_Carcaca->set_focus();
    if (sessao && e_.Q_ComposicaoSemEtiqueta.active() && !e_.Q_ComposicaoSemEtiqueta.is_empty()) {
        const core::Value item = e_.Q_Itens.field_by_name("SEQUENCIAL_ITEM_PEDIDO").value();
        e_.Q_Itens.close();
        e_.Q_Itens.open();
        e_.Q_Itens.locate("SEQUENCIAL_ITEM_PEDIDO", item);
    }
}

}  // namespace korva::shipping
