/*
 * Shows a modal form that asks a state's taxpayer register about a tax number and lets the user
 * confirm an address. ConsultaNovoCNPJ stores the number and opens the form; the first button runs
 * ConsultaCNPJ, then looks up the CEP found, and the second button settles which address stays in
 * XMLCadastro. That member and _Resultado carry the outcome between the handlers. A lone register
 * is shown directly, while several go through EscolheCadastro. FormCreate has to run before
 * FormShow, which relies on the height measured there.
 */
#include "integration/sefaz.h"

#include "frame/data_base.h"
#include "frame/data_module.h"
#include "frame/library.h"
#include "integration/cep.h"
#include "platform/core/errors.h"
#include "platform/db/one_line.h"
#include "platform/net/xml.h"
#include "platform/ui/application.h"
#include "platform/ui/builder.h"
#include "platform/ui/dialogs.h"

namespace korva::integration {

TF_SEFAZ* F_SEFAZ = nullptr;

TF_SEFAZ::TF_SEFAZ(ui::Component* owner) : frame::TF_Single_Form5(owner) {
    set_name("F_SEFAZ");
    set_caption("Consulta Cadastro");
    set_position(ui::FormPosition::ScreenCenter);
    set_border_style(ui::BorderStyle::Single);
    set_bounds(0, 0, 520, 290);

    LTipoDocumento = ui::add<ui::Label>(*this, "LTipoDocumento", {10, 54, 60, 13});
    edDocumento = ui::add<ui::Edit>(*this, "edDocumento", {75, 50, 160, 21});
    edDocumento->set_read_only(true);
    ui::add<ui::Label>(*this, "LUF", {250, 54, 20, 13}, "UF");
    cmbUF = ui::add<ui::ComboBox>(*this, "cmbUF", {275, 50, 60, 21});
    cmbUF->style = ui::ComboStyle::DropDownList;
    for (const auto& uf : UFsCadastro())
        cmbUF->items.add(uf);
    cmbUF->on_key_press = [this](ui::Component& s, char32_t& k) { cmbUFKeyPress(s, k); };
    cxButton1 = ui::add<ui::Button>(*this, "cxButton1", {350, 48, 100, 25}, "&Prosseguir");
    cxButton1->on_click = [this](ui::Component& s) { cxButton1Click(s); };
    LProgresso = ui::add<ui::Label>(
        *this, "LProgresso", {10, 85, 500, 13},
        "Selecione a UF do cadastro que deseja consultar e clique em \"Prosseguir\".");
    ui::Font azul = LProgresso->font();
    azul.color = ui::colors::blue;
    LProgresso->set_font(azul);

    Panel1 = ui::add<ui::Panel>(*this, "Panel1", {0, 110, 520, 150});
    Panel1->set_visible(false);
    L_nome = ui::add<ui::Label>(*Panel1, "L_nome", {10, 8, 500, 13});
    R_endereco1 = ui::add<ui::RadioButton>(*Panel1, "R_endereco1", {10, 30, 500, 17});
    R_endereco1->set_checked(true);
    L_cep = ui::add<ui::Label>(*Panel1, "L_cep", {10, 52, 100, 13}, "00000-000");
    R_endereco2 = ui::add<ui::RadioButton>(*Panel1, "R_endereco2", {10, 74, 500, 17});
    b_confirmar = ui::add<ui::Button>(*Panel1, "b_confirmar", {410, 110, 100, 25}, "C&onfirmar");
    b_confirmar->on_click = [this](ui::Component& s) { b_confirmarClick(s); };
}

db::Session& TF_SEFAZ::sessao() const {
    if (!frame::DataModule_Library) throw core::Error("Database Data_Base is not connected");
    return frame::DataModule_Library->Session;
}

// Pending messages are handled so that the caption repaints between the blocking calls; other
// handlers may run at this point too.
void TF_SEFAZ::Progresso(const std::string& texto) {
    LProgresso->set_caption(texto);
    if (ui::Application* a = application()) a->process_messages();
}

void TF_SEFAZ::Inicializa(double) {
    const bool falha = XMLCadastro.FalhaComunicacao;
    XMLCadastro = TXMLCadastro{};
    XMLCadastro.FalhaComunicacao = falha;
    _Resultado = -1;
}

// Answers 0 for a register whose SituacaoCadastro is "1", 1 for another one, -1 when none was read
// and 9 when FalhaComunicacao is set, whatever else came back.
int TF_SEFAZ::ConsultaCNPJ(double CodigoEmpresa, const std::string& CNPJ, const std::string& UF) {
    Progresso("Incializando variáveis de ambiente");
    Inicializa(CodigoEmpresa);
    _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    _Documento = CNPJ;
    Progresso("Manager eDoc Consultando Sefaz");

    // The query fills a local record, and XMLCadastro takes it whole only for "111"; for "112"
    // EscolheCadastro reads the registers from the XML.
    TXMLCadastro local;
    try {
        ConsultaCadastro(_Documento, UF, local);
        XMLCadastro.XML = local.XML;
        Progresso("Analisando retorno");
        XMLCadastro.SituacaoRetorno = local.SituacaoRetorno;
        XMLCadastro.MotivoRetorno = local.MotivoRetorno;
        Progresso("Retorno: " + XMLCadastro.SituacaoRetorno + " - " + XMLCadastro.MotivoRetorno);
    } catch (const std::exception& e) {
        // An empty SituacaoRetorno matches neither code below, so the result stays -1 unless
        // FalhaComunicacao turns it into 9.
        XMLCadastro.SituacaoRetorno.clear();
        XMLCadastro.MotivoRetorno = e.what();
        Progresso("Conexão com eDoc falhou");
    }
    // Copied outside the try so that a flag set before an exception is kept.
    XMLCadastro.FalhaComunicacao = local.FalhaComunicacao;

    int resultado = -1;
    if (XMLCadastro.SituacaoRetorno == "111") {
        XMLCadastro = local;
        resultado = XMLCadastro.SituacaoCadastro == "1" ? 0 : 1;
        MostraCadastro();
    } else if (XMLCadastro.SituacaoRetorno == "112") {
        resultado = EscolheCadastro();
    }
    if (local.FalhaComunicacao) resultado = 9;
    return resultado;
}

// Several registers under one tax number: the one of the customer's state registration, or
// the first enabled one, or else the last.
int TF_SEFAZ::EscolheCadastro() {
    std::string ie_cliente;
    try {
        // TRANSLATE drops the separators from both sides, so "12.345.678/0001-90" matches
        // "12345678000190"; the # maps to itself because Oracle treats an empty replacement list
        // as null.
        ie_cliente = db::query_value<std::string>(
                         sessao(), frame::kDataBase,
                         // The number whole but for its separators: an alphanumeric one
                         // has letters that count.
                         "SELECT KORVA.SO_NUMERO(C.INSCRICAO_ESTADUAL) FROM KORVA_FIN.CLIENTE C "
                         "WHERE UPPER(TRANSLATE(C.CGC, '#./- ', '#')) = "
                         "UPPER(TRANSLATE(:CNPJ, '#./- ', '#'))",
                         _Documento)
                         .value_or("");
    } catch (const std::exception&) {
        // Without the customer's registration the walk stops at the first enabled register.
    }
    int resultado = -1;
    try {
        const net::XmlDocument doc = net::XmlDocument::parse(XMLCadastro.XML);
        // The walk covers the siblings of the first infCad and stops at the customer's
        // registration or at an enabled register, whichever comes first. With two disabled
        // registers and no match, the last one stays in XMLCadastro and the result is 1.
        for (pugi::xml_node n = net::find_first(doc.root(), "infCad"); n; n = n.next_sibling()) {
            if (net::local_name(n) != "infCad") continue;
            LeIdentificacao(n, XMLCadastro);
            if (net::find_first(n, "ender")) {
                LeEndereco(n, XMLCadastro);
                CidadePorCodigo(n, XMLCadastro);
                XMLCadastro.CEP = TextoTag(n, "CEP");
                MostraCadastro();
            }
            resultado = XMLCadastro.SituacaoCadastro == "1" ? 0 : 1;
            if ((!ie_cliente.empty() && XMLCadastro.IE == ie_cliente) ||
                XMLCadastro.SituacaoCadastro == "1")
                break;
        }
    } catch (const std::exception& e) {
        XMLCadastro.MotivoRetorno = e.what();
    }
    return resultado;
}

// Formats the CEP in XMLCadastro itself, so the later lookup in cxButton1Click receives the
// formatted text too.
void TF_SEFAZ::MostraCadastro() {
    XMLCadastro.CEP = FormataCEP(XMLCadastro.CEP);
    L_nome->set_caption(XMLCadastro.Nome);
    R_endereco1->set_caption(XMLCadastro.Endereco + " " + XMLCadastro.Numero + " " +
                             XMLCadastro.Bairro + " " + XMLCadastro.Cidade + "-" + XMLCadastro.UF);
    L_cep->set_caption(XMLCadastro.CEP);
}

// The fields are set before show_modal because FormShow reads _Documento. The answer is
// _Resultado, not the modal result, so a cancelled form still gives a code.
int TF_SEFAZ::ConsultaNovoCNPJ(double CodigoEmpresa, const std::string& CNPJ) {
    _CodigoEmpresa = CodigoEmpresa;
    _Documento = CNPJ;
    _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    show_modal();
    return _Resultado;
}

void TF_SEFAZ::FormCreate(ui::Component& sender) {
    TF_Single_Form5::FormCreate(sender);
    v_Height = height();
    _F_CEP = ui::make<TF_CEP>(application());
    cep_vivo_ = _F_CEP->alive();
}

void TF_SEFAZ::FormDestroy(ui::Component& sender) {
    TF_Single_Form5::FormDestroy(sender);
    // The CEP form is made with the application and may have been freed already; the expired token
    // shows that, and the member is cleared before the free.
    TF_CEP* cep = _F_CEP;
    _F_CEP = nullptr;
    if (cep && !cep_vivo_.expired()) ui::Component::free(cep);
}

void TF_SEFAZ::FormShow(ui::Component& sender) {
    TF_Single_Form5::FormShow(sender);
    LTipoDocumento->set_caption(NomeDocumento());
    edDocumento->set_text(_Documento);
    // Computed from v_Height, not the current height, so showing the form again does not shrink it
    // further: a height of 290 and a panel of 150 give 140.
    set_height(v_Height - Panel1->height());
    Panel1->set_visible(false);
}

void TF_SEFAZ::cmbUFKeyPress(ui::Component&, char32_t& key) {
    // Zeroing the key discards typed characters, so the state is picked from the list.
    key = 0;
}

void TF_SEFAZ::cxButton1Click(ui::Component&) {
    _Resultado = ConsultaCNPJ(_CodigoEmpresa, _Documento, cmbUF->text());
    // Codes below 2 come from a query without communication failure. The CEP lookup then sets 3
    // when the CEP is not found, 0 when it is found and 9 when its service cannot be reached;
    // other answers leave the code as it was.
    if (_Resultado < 2) {
        Progresso("Validando CEP...");
        if (!XMLCadastro.CEP.empty() && _F_CEP && !cep_vivo_.expired()) {
            const int cep = _F_CEP->Consulta(XMLCadastro.CEP);
            if (cep == -1) {
                Progresso("CEP não encontrado!");
                R_endereco2->set_caption("CEP não encontrado!");
                R_endereco2->set_enabled(false);
                _Resultado = 3;
            } else if (cep == 0) {
                Progresso("Escolha o endereço e clique em \"Confirmar\".");
                const TDadosCEP& d = _F_CEP->Dados;
                R_endereco2->set_caption(d.Endereco + " " + d.Bairro + " " + d.Municipio + "-" +
                                         d.UF);
                R_endereco2->set_enabled(true);
                _Resultado = 0;
            } else if (cep == 9) {
                Progresso(
                    "Problema de comunicação com WebService CEP. Verifique sua conexão com a "
                    "Internet e tente consultar novamente.");
                _Resultado = 9;
            }
        }
    }
    // 0, 1 and 3 open the panel for confirmation; -1 and 9 lead to the question about a new query,
    // where any answer but Yes closes the form with Cancel.
    if (_Resultado == 0 || _Resultado == 1 || _Resultado == 3) {
        set_height(v_Height);
        Panel1->set_visible(true);
        b_confirmar->set_enabled(true);
    } else if (ui::message_dlg(app(), "Deseja efetuar nova consulta?", ui::DialogType::Confirmation,
                               ui::mb_yes_no) == ui::ModalResult::Yes) {
        cmbUF->set_focus();
    } else {
        set_modal_result(ui::ModalResult::Cancel);
    }
}

void TF_SEFAZ::b_confirmarClick(ui::Component&) {
    // XMLCadastro.CEP stays, as it was the key of the lookup; the house number belonged to the
    // replaced address and is cleared.
    if (R_endereco2->checked() && _F_CEP && !cep_vivo_.expired()) {
        const TDadosCEP& d = _F_CEP->Dados;
        XMLCadastro.Endereco = d.Endereco;
        XMLCadastro.Bairro = d.Bairro;
        XMLCadastro.Cidade = d.Municipio;
        XMLCadastro.UF = d.UF;
        XMLCadastro.Numero.clear();
    }
    set_modal_result(ui::ModalResult::Ok);
}

}  // namespace korva::integration
