/*
 * Takes a code read at the station, by serial reader, keyboard or carcass edit, to the route that
 * ships it. LeCodigo works out the label type, sends pallets to RotaPallet, turns a box label into
 * its box number, settles any pending weighing, moves the station to the item that takes the box
 * and opens its stock entry; the traceability route or LeCaixa then finishes. The steps share
 * estado.CodBarra, which is rewritten on the way, and Q_LoteEntrada, so their order matters. Most
 * ways out pass through EncerraLeitura, which empties the code and readies the edit for the next
 * one.
 */
#include "shipping/station/reading/rota_leitor.h"

#include <exception>
#include <optional>

#include "frame/data_base.h"
#include "frame/lookups.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/db/field.h"
#include "platform/db/one_line.h"
#include "platform/ui/date_edit.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/lista_estacao.h"
#include "shipping/station/mensagem_expedicao_novo.h"
#include "shipping/station/reading/layout_codigo_barras.h"
#include "shipping/station/reading/layout_etiqueta.h"
#include "shipping/station/reading/perguntas_leitura.h"
#include "shipping/station/weighing/pesagem_confirmada.h"

namespace korva::shipping {

namespace {

constexpr const char* kBloqueioCamara =
    "Esta etiqueta não pode ser expedida, pois está endereçada em uma câmara marcada como "
    "\"Não disponível para venda\". Verifique Cadastro de Camara!";
constexpr const char* kBloqueioLiberacao =
    "Esta etiqueta não pode ser expedida, pois não atingiu o tempo de liberação para venda "
    "(Bloqueio Produção). Verifique o cadastro de produtos, aba Informações "
    "Complementares/Produção!";
constexpr const char* kCompostoLeitor =
    "Esta etiqueta não é permitida para o Modo de Embarque leitor , é necessário informar "
    "Leitor/Balança , pois foi feita uma recepção de terceiro com produto composto.";
constexpr const char* kNaoLocalizada = "Etiqueta não localizada ou já Expedida!";
constexpr const char* kHabilitaPallets = "É necessário habilitar a opção \"Leitura de Pallets\" !";

constexpr const char* kPesagemPallet =
    "SELECT /*PRG #7843*/ ID_PALLET FROM KORVA_PCP.PALLET_PESAGEM WHERE ID_PALLET = :ID_PALLET";

// Reversed quarterings are left out by the DATA_ESTORNO test, so a quarter whose quartering was
// undone has no box of its own.
constexpr const char* kQuarteio = R"(SELECT /*PRG #7843*/ LE.NUMERO_CAIXA
  FROM KORVA_PCP.QUARTEIO Q
  JOIN KORVA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = Q.ID_LOTE_ENTRADA
 WHERE Q.ID_REGISTRO_ABATE = :ID_REGISTRO_ABATE
   AND Q.TIPO_PECA = :TIPO_PECA
   AND Q.BANDA = :BANDA
   AND Q.DATA_ESTORNO IS NULL)";

}  // namespace

// The handlers keep this object's address, so it must stay where it is for as long as the station
// can fire them.
RotaLeitor::RotaLeitor(TF_ExpedicaoNovoDetalhe& estacao) : e_(estacao) {
    e_.Fila.on_leitor = [this](const std::string& pacote) { ComDataPacket1Packet(pacote); };
    e_.on_key_down = [this](ui::Component&, int& key, ui::ShiftState shift) {
        FormKeyDown(key, shift);
    };
    // Both checkboxes share one handler, so either click leads to the same CheckBoxManualClick.
    auto manual = [this](ui::Component&) { CheckBoxManualClick(); };
    e_.CheckBoxManual->on_click = manual;
    e_.CheckBox_LerEtiqueta->on_click = manual;
    e_.cbLeituraDePallets->on_click = [this](ui::Component&) { cbLeituraDePalletsClick(); };
    e_.EditCodBarra->on_change = [this](ui::Component&) { EditCodBarraChange(); };
}

void RotaLeitor::ComDataPacket1Packet(const std::string& Str) {
    e_.Conexao.Executa([&] { LeCodigo(Str, EntradaLeitura::Leitor); });
}

// Does nothing when the box already stands as asked. Otherwise the code just read is put aside and
// restored, so that whatever the checkbox's click handler does to it cannot lose the read.
void RotaLeitor::ChaveiaPallets(bool ligado) {
    if (e_.cbLeituraDePallets->checked() == ligado) return;
    std::string codigo = e_.estado.CodBarra;
    e_.cbLeituraDePallets->set_checked(ligado);
    e_.estado.CodBarra = codigo;
}

// tipo describes the label as it was read and stays fixed, while CodBarra may become a box number
// on the way. Later steps that need the type of the current code ask TipoEtiquetaCodigo again
// instead of using tipo.
void RotaLeitor::LeCodigo(const std::string& texto, EntradaLeitura entrada) {
    EstadoEstacao& e = e_.estado;
    // However the read ends, the station holds the pending weighing's code afterwards.
    PortaoPesagem::Leitura leitura(e_.Portao);
    // Cleared before anything can fail, because the handler around SetaItemPedido uses it to tell
    // the station's own refusal from any other error.
    e.vErro = false;
    e.CodBarra = core::upper(core::trim(texto));
    if (e.CodBarra.empty()) return;
    const TipoEtiqueta tipo = TipoEtiquetaCodigo(e.CodBarra);
    e.origemOp.clear();
    e_.EsqueceLayouts();
    if (tipo == TipoEtiqueta::Pallet) {
        // A pallet never joins a pending weighing.
        if (!e_.Portao.Passa(false)) {
            FicaPendente(entrada);
            return;
        }
        ChaveiaPallets(true);
        RotaPallet(entrada);
        return;
    }
    ChaveiaPallets(false);

    // A box label stands for its box number; the company is asked once, for the core too.
    std::optional<EmpresaEtiqueta> empresa;
    if (tipo == TipoEtiqueta::Caixa) {
        empresa = EmpresaAtualEtiqueta(e_, e_.Sessao(), e.CodBarra);
        // The box's entry rides with the box number's layout: asked ahead by its number.
        const std::optional<std::string> numero = NumeroCaixaEtiquetaLida(
            e_, e.CodBarra, empresa->imprime_empresa,
            [this](const std::string& caixa) { PerguntasCaixaLida(e_, caixa); });
        if (!numero) {
            e_.DesligaPesagemArquivo();
            EncerraLeitura(entrada);
            return;
        }
        e.CodBarra = *numero;
        // Only a typed box is checked for the production block at this point; reads from the
        // serial reader or the carcass edit go on without it.
        if (entrada == EntradaLeitura::Teclado && !BloqueioProducao()) {
            e.CodBarra.clear();
            return;
        }
    }

    // The pending weighing first: a label it lists joins it, any other read may drop it.
    const bool da_pesagem = EtiquetaDaPesagem(tipo);
    if (!e_.Portao.Passa(da_pesagem)) {
        FicaPendente(entrada);
        return;
    }

    // The station on the item that takes the box. Its own refusal ends the read; any other
    // error is the operator's to see at the barcode edit, and the serial reader goes on.
    try {
        e_.Localizacao.SetaItemPedido(e.CodBarra);
    } catch (const std::exception&) {
        // There are three ways on. A refusal already told ends the read quietly; a typed read
        // empties the code and lets the error rise; a reader or carcass read carries on with its
        // code as it was.
        if (e.vErro) {
            EncerraLeitura(entrada);
            return;
        }
        if (entrada == EntradaLeitura::Teclado) {
            e.CodBarra.clear();
            throw;
        }
    }
    // When the quarter has a box of its own, CodBarra becomes that box's number here, before the
    // stock entry is opened by it.
    if (tipo == TipoEtiqueta::Quarto && !e.configuracao.ProcessoEtiqueta) QuarteioEtiqueta();

    // Opened again even if EtiquetaDaPesagem already did so, since the code may have changed from
    // a quarter to its box and the station may now stand on another item.
    e_.Q_LoteEntrada.reopen(
        {{"NUMERO_CAIXA", core::trim(e.CodBarra)}, {"CODIGO_EMPRESA", EmpresaDaLista()}});
    e.origemOp = e_.Q_LoteEntrada.field_by_name("ORIGEM_OP").as_string();
    // Must come before CompostoPermitido, which decides by the flag this sets.
    ProdutoComposto();
    if (!CompostoPermitido(entrada)) return;
    if (empresa) e_.Leitura.EntregaEmpresa(*empresa);
    // The item that takes the box may read it otherwise: then it is no label of the weighing.
    if (da_pesagem &&
        !(RotaRastreabilidade() && MultiplasEtiquetas(TipoEtiquetaCodigo(e.CodBarra))) &&
        !e_.Portao.Passa(false)) {
        FicaPendente(entrada);
        return;
    }
    if (RotaRastreabilidade())
        LeRastreabilidade(entrada);
    else
        LeCaixa(entrada);
}

// Only 1 and 2 block the box, each with its own message; any other result lets it go on.
bool RotaLeitor::BloqueioProducao() {
    switch (e_.Localizacao.ValidaBloqueioProducao(e_.estado.CodBarra)) {
        case 1:
            MensagemAviso(kBloqueioCamara, 18, true, false);
            return false;
        case 2:
            MensagemAviso(kBloqueioLiberacao, 18, true, false);
            return false;
        default:
            return true;
    }
}

// With the parameter off every pallet passes. With it on, a weighing row must exist for the
// pallet; its content does not matter.
bool RotaLeitor::PalletPesado() {
    if (e_.Q_Parametro_Venda.field_as<double>("ATIVAR_PESO_PALLET_EXPEDICAO", 0) != 1) return true;
    // The message shows the code without its first character. LeCodigo has already turned away
    // empty codes, which substr(1) could not take.
    const std::string numero = e_.estado.CodBarra.substr(1);
    std::optional<double> pesagem;
    try {
        pesagem = db::query_value<double>(e_.Sessao(), frame::kDataBase, kPesagemPallet,
                                          core::Value(IdPalletTendalEtiqueta(e_.estado.CodBarra)));
    } catch (const core::ConversionError&) {
    }
    if (pesagem) return true;
    MensagemAviso(
        "Atenção! Está ativo o processo Pesagem de Pallet´s antes da Expedição. O "
        "Pallet " +
            numero + " não possui pesagem, verifique!",
        19, true, false);
    return false;
}

void RotaLeitor::RotaPallet(EntradaLeitura entrada) {
    EstadoEstacao& e = e_.estado;
    // A tendal pallet waits for its weighing holding its first box's number, which the
    // confirmation needs at stock version 2.
    std::string primeira;
    // A pallet refused for lack of weighing skips the reading but still reaches the steps below
    // that empty the edits.
    if (PalletPesado())
        ComLeitorSuspenso([&] {
            e.pendente.vLendoPalletTendal = e_.Pallets.LerPalletTendal();
            // Copied out here because ComLeitorSuspenso empties CodBarra as soon as this function
            // returns.
            if (e.pendente.vLendoPalletTendal)
                primeira = e.CodBarra;
            else if (entrada == EntradaLeitura::Carcaca && !e.CodBarra.empty())
                // The carcass edit weighs a tendal pallet; it ships no other (a pallet not
                // found was told and its code emptied).
                RecusaPalletCarcaca();
            else
                e_.Pallets.LerEtiquetaPallet();
        });
    // Gives back the first box's number for a tendal pallet; for any other pallet primeira is
    // empty and so the code ends empty.
    e.CodBarra = primeira;
    if (e.pendente.vLendoPalletTendal) e.pendente.codigo = primeira;
    if (entrada == EntradaLeitura::Teclado) {
        e_.EditCodBarra->set_text("");
        if (e_.EditCodBarra->can_focus()) e_.EditCodBarra->set_focus();
    }
    if (entrada == EntradaLeitura::Carcaca) {
        e_.Edit_Carcaca->set_text("");
        if (e_.Edit_Carcaca->enabled() && e_.Edit_Carcaca->can_focus())
            e_.Edit_Carcaca->set_focus();
    }
}

void RotaLeitor::RecusaPalletCarcaca() {
    MensagemAviso(kHabilitaPallets, 20, false, false);
}

// The pending weighing was kept, so this read is dropped. EncerraLeitura empties only the barcode
// edit, which is why the carcass edit is emptied here.
void RotaLeitor::FicaPendente(EntradaLeitura entrada) {
    EncerraLeitura(entrada);
    if (entrada == EntradaLeitura::Carcaca) e_.Edit_Carcaca->set_text("");
}

// The product must allow several labels and NumEdit4 must ask for more than one: 1 gives false, 2
// gives true. A quarter is judged by the product being weighed, anything else by the stock entry,
// so Q_LoteEntrada must already be open on the box.
bool RotaLeitor::MultiplasEtiquetas(TipoEtiqueta tipo) {
    db::Query& fonte = tipo == TipoEtiqueta::Quarto ? e_.Q_DetalhesProduto : e_.Q_LoteEntrada;
    return fonte.field_as<double>("MULTIPLAS_ETQ_EXPEDICAO", 0) == 1 &&
           ValorNumEdit(*e_.NumEdit4) > 1;
}

// Tells whether the label can join the pending list. The tests on state come first, so a station
// with no such weighing, or one doing a reversal, runs no query. For a box, or a quarter that has
// one, it leaves Q_LoteEntrada open on that box.
bool RotaLeitor::EtiquetaDaPesagem(TipoEtiqueta tipo) {
    EstadoEstacao& e = e_.estado;
    if (!e.pendente.LendoMultiplasEtiquetas || e.Estorno) return false;
    if (tipo != TipoEtiqueta::Caixa && tipo != TipoEtiqueta::Quarto) return false;
    if (!RotaRastreabilidade()) return false;
    // Its product, as the traceability route will read it: the box's stock entry, a quarter's
    // own box when it has one, else the product weighed. Only the weighing's own product joins
    // its list.
    std::string caixa = core::trim(e.CodBarra);
    if (tipo == TipoEtiqueta::Quarto) {
        std::optional<std::string> propria;
        if (!e.configuracao.ProcessoEtiqueta)
            propria = CaixaDoQuarteio(LeEtiquetaQuarto(e.CodBarra));
        if (!propria) return MultiplasEtiquetas(tipo) && DaPesagem(ProdutoLido(tipo));
        caixa = *propria;
    }
    e_.Q_LoteEntrada.reopen({{"NUMERO_CAIXA", caixa}, {"CODIGO_EMPRESA", EmpresaDaLista()}});
    return MultiplasEtiquetas(TipoEtiqueta::Caixa) && DaPesagem(ProdutoLido(TipoEtiqueta::Caixa));
}

// Empty when the source query is closed or has no row, so a missing product is compared as an
// empty code instead of failing on the field.
std::string RotaLeitor::ProdutoLido(TipoEtiqueta tipo) {
    db::Query& fonte = tipo == TipoEtiqueta::Quarto ? e_.Q_DetalhesProduto : e_.Q_LoteEntrada;
    if (!fonte.active() || fonte.is_empty()) return {};
    return core::trim(fonte.field_by_name("CODIGO_PRODUTO").as_string());
}

// A weighing that has no product noted yet takes any product.
bool RotaLeitor::DaPesagem(const std::string& produto) const {
    const std::string& pesagem = e_.estado.pendente.produto;
    return pesagem.empty() || MesmoProduto(pesagem, produto);
}

void RotaLeitor::QuarteioEtiqueta() {
    EstadoEstacao& e = e_.estado;
    const EtiquetaQuarto quarto = LeEtiquetaQuarto(e.CodBarra);
    // Kept before CodBarra is replaced, because the box number no longer tells the carcass, side
    // and piece. If no box is found, the quarter label stays as the code and LeCaixa deals with
    // it.
    e.id_registro_abate = quarto.id_registro_abate;
    e.banda = quarto.banda;
    e.tipo_peca = quarto.tipo_peca;
    if (std::optional<std::string> caixa = CaixaDoQuarteio(quarto)) e.CodBarra = *caixa;
}

std::optional<std::string> RotaLeitor::CaixaDoQuarteio(const EtiquetaQuarto& quarto) {
    // The values follow the order of the parameters in the SQL. Piece and side are both passed as
    // doubles, so swapping them would compile and look for the wrong quarter.
    return db::query_value<std::string>(e_.Sessao(), frame::kDataBase, kQuarteio,
                                        core::Value(quarto.id_registro_abate),
                                        core::Value(static_cast<double>(quarto.tipo_peca)),
                                        core::Value(static_cast<double>(quarto.banda)));
}

// Notes the stock entry of a box that came from a product received from another. The flag is reset
// first, but the other fields keep an earlier box's values when this one does not qualify, so read
// them only while the flag is true.
void RotaLeitor::ProdutoComposto() {
    EstadoEstacao& e = e_.estado;
    db::Query& le = e_.Q_LoteEntrada;
    e.LeuProdutoCompostoBalanca = false;
    // A quarter label, a reversal, a box without stock entry, one with no source product and a
    // cancelled one all leave the flag false.
    if (TipoEtiquetaCodigo(e.CodBarra) == TipoEtiqueta::Quarto || e.Estorno || le.is_empty() ||
        le.field_by_name("PRODUTO_ORIGEM_RECEPCAO").is_null() ||
        le.field_as<double>("CANCELADO", 0) != 0)
        return;
    e.LeuProdutoCompostoBalanca = true;
    e.codigo_almox = static_cast<int32_t>(le.field_as<double>("CODIGO_ALMOXARIFADO", 0));
    e.V_CODIGO_ALMOXARIFADO_COMPOSICAO = e.codigo_almox;
    e.id_endereco_almox = static_cast<int32_t>(le.field_as<double>("ID_ENDERECO_ALMOXARIFADO", 0));
    e.V_ID_LOTE_ENTRADA_COMPOSTO = le.field_as<double>("ID_LOTE_ENTRADA", 0);
    e.V_PESO_COMPOSICAO = le.field_as<double>("PESO", 0);
    e.V_TIPO_MOVIMENTO_COMPOSTO = le.field_by_name("TIPO_MOVIMENTO").as_string();
    e.V_NUMERO_CAIXA_COMPOSICAO = le.field_by_name("NUMERO_CAIXA").as_string();
    e.V_ID_PARAMETRO_LOTE_COMPOSICAO = le.field_as<double>("ID_PARAMETRO_LOTE", 0);
    e.V_QUANTIDADE_COMPOSICAO = le.field_as<double>("QUANTIDADE", 0);
    e.V_ESPECIE_MOVIMENRO_COMPOSICAO = le.field_by_name("ESPECIE_MOVIMENTO").as_string();
    db::Field* entrada = e_.Q_Parametros.active() && !e_.Q_Parametros.is_empty()
                             ? e_.Q_Parametros.find_field("TIPO_MOV_QUARTEIO_ENTRADA")
                             : nullptr;
    // Replaced only when the parameter has a value; otherwise the movement type already in the
    // state stands.
    if (entrada != nullptr && !entrada->is_null()) e.tipo_movimento_entrada = entrada->as_float();
}

bool RotaLeitor::CompostoPermitido(EntradaLeitura entrada) {
    // Typed into the reader's edit, a composed product received from another cannot be told
    // from its source: it needs the scale.
    const TipoEtiqueta tipo = TipoEtiquetaCodigo(e_.estado.CodBarra);
    // All four conditions must meet for a refusal: typed, composed, a box label and stock version
    // 1. Reads by the reader or the carcass edit pass.
    if (entrada != EntradaLeitura::Teclado || !e_.estado.LeuProdutoCompostoBalanca ||
        tipo != TipoEtiqueta::Caixa || VersaoControleEstoque() != 1)
        return true;
    MensagemAviso(kCompostoLeitor, 19, true, false);
    EncerraLeitura(entrada);
    return false;
}

// The parameter opens the route. Scale mode then suffices; without it the station must confirm
// weights and the current item's product be classed "CCO". Since that depends on the item, the
// answer can change once SetaItemPedido moves the station, and LeCodigo asks again afterwards.
bool RotaLeitor::RotaRastreabilidade() const {
    if (e_.Q_Parametro_Venda.field_as<double>("UTILIZA_ETIQUETA_RAST", 0) != 1) return false;
    if (e_.rbEmbarqueBalanca->checked()) return true;
    return e_.estado.v_confirma_peso_expedicao == 1 && e_.Q_DetalhesProduto.active() &&
           !e_.Q_DetalhesProduto.is_empty() &&
           e_.Q_DetalhesProduto.field_by_name("TIPO_CLASSIFICACAO").as_string() == "CCO";
}

// Releases the reader and empties CodBarra whether fn returns or throws, so an error cannot leave
// the reader suspended. A caller that wants the code afterwards has to copy it inside fn.
void RotaLeitor::ComLeitorSuspenso(const std::function<void()>& fn) {
    e_.SuspendeLeitorSerial();
    try {
        fn();
    } catch (...) {
        e_.LiberaLeitorSerial();
        e_.estado.CodBarra.clear();
        throw;
    }
    e_.LiberaLeitorSerial();
    e_.estado.CodBarra.clear();
}

void RotaLeitor::PerguntasItem() {
    // The box's product is its stock entry's; the core's questions by it ride with its first.
    // A reversal asks none of them.
    db::Query& le = e_.Q_LoteEntrada;
    if (!e_.estado.Estorno && le.active() && !le.is_empty())
        PerguntasItemCaixa(e_, le.field_by_name("CODIGO_PRODUTO").as_string());
}

void RotaLeitor::ExpedeNoNucleo() {
    ComLeitorSuspenso([this] { e_.Leitura.ProcessaLeituraEtiqueta(); });
}

// The code is emptied for every kind of read, but the barcode edit and the focus are touched only
// for a typed one, so a serial read does not move the operator's cursor.
void RotaLeitor::EncerraLeitura(EntradaLeitura entrada) {
    e_.estado.CodBarra.clear();
    if (entrada != EntradaLeitura::Teclado) return;
    e_.EditCodBarra->set_text("");
    // A read refused for its production date leaves the operator in the date.
    if (e_.AdrockDateTimeEdit1->focused()) return;
    if (e_.EditCodBarra->enabled() && e_.EditCodBarra->can_focus()) e_.EditCodBarra->set_focus();
}

// Stock versions other than 2 go straight to the core. Version 2 first sets apart boxes that must
// wait for a weight and quarters that are only validated, and sends the rest to the core. The type
// is worked out afresh because a quarter label may have become its box number by now.
void RotaLeitor::LeCaixa(EntradaLeitura entrada) {
    EstadoEstacao& e = e_.estado;
    const TipoEtiqueta tipo = TipoEtiquetaCodigo(e.CodBarra);
    if (tipo == TipoEtiqueta::Gancheira) {
        MensagemAviso("Para ler Etiqueta de Gancheira é Necessário informar a Opção Balança!", 19,
                      true, false);
        e_.DesligaPesagemArquivo();
        EncerraLeitura(entrada);
        return;
    }
    // A quarter label that stayed one: the layout of its length decides.
    if (tipo == TipoEtiqueta::Quarto && !ExisteLayoutCodigo(e_, e.CodBarra)) {
        MensagemAviso(TextoLayoutInexistente(e_), 19, true, false);
        e_.DesligaPesagemArquivo();
        EncerraLeitura(entrada);
        return;
    }
    if (VersaoControleEstoque() != 2) {
        PerguntasItem();
        ExpedeNoNucleo();
        EncerraLeitura(entrada);
        return;
    }
    // The box is held at the gate instead of shipped. EncerraLeitura is left out on this way, as
    // it would empty the code the weighing still needs.
    if (e.origemOp == "T" && e.v_confirma_peso_expedicao == 1) {
        PreparaPesagemItem();
        e_.Portao.RetemCaixa(e.CodBarra);
        return;
    }
    if (tipo == TipoEtiqueta::Quarto &&
        e_.Q_Parametros.field_as<double>("UTILIZA_QUARTEIO_EXPEDICAO", 0) == 1) {
        // Checked as read: no weight or date, and any product of the order that fits the piece.
        QuarteioPesagem quarteio;
        quarteio.produto_item = "0";
        quarteio.composicao_visivel = e_.GB_Composicao->visible();
        std::string produto;
        e_.Quarteios.GerarQuarteioExpedicaoValidar(quarteio, e.CodBarra, produto);
        return;
    }
    // Told only when the core told nothing: the box is not in stock (as it was before).
    const bool estornando = e.Estorno;
    // This and the two values beside it are taken before the core runs, since its work may change
    // the stock query, the reversal mode and the message count. A count of 4 before and after
    // means that nothing was told; 5 means the operator already has a message.
    const bool sem_estoque = e_.Q_LoteEntrada.is_empty();
    const int32_t mensagens = e.mensagens_exibidas;
    PerguntasItem();
    ExpedeNoNucleo();
    EncerraLeitura(entrada);
    if (sem_estoque && !e.Estorno && !e.vErro && !estornando && !e_.Leitura.Contexto.sucesso &&
        e.mensagens_exibidas == mensagens) {
        MensagemAviso(kNaoLocalizada, 20, false, false);
        e.CodBarra.clear();
        e_.EditCodBarra->set_text("");
        e_.Edit_Carcaca->set_text("");
        // Leaves the flag down after this notice, so the box not found does not stand as an error
        // of the read.
        e.vErro = false;
    }
}

}  // namespace korva::shipping
