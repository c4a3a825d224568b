// The forms' layouts: positions, sizes and fonts in form units, as the stubs are printed.
#include <array>
#include <string>

#include "banking/bank_block.h"
#include "banking/boleto/boletos.h"

namespace korva::banking {
namespace {

using report::Align;
using report::Band;
using report::BandKind;

// Each value is 1 shifted by the stub's number in MontagemCanhoto (0, 1, 2), which is how bit()
// finds it; the two must stay in step.
enum Canhotos : unsigned { R = 1, F = 2, C = 4 };

// A value field of the payer's receipt (R), registration stub (F) and compensation stub (C),
// at its place on the compensation stub.
struct Campo {
    // Base name; the stub's suffix is added when the label is made.
    const char* nome;
    double l, t, w, h, fonte;
    bool negrito;
    Align align;
    unsigned canhotos;
};

// Field edges stay just inside the frame lines drawn by montar(): txtDataDocumento ends at 8 + 117
// = 125, one unit before the vertical at 126. Moving a field usually means checking those lines
// too. The two txtSacadoAvalista fields are left off the registration stub.
constexpr Campo kCampos[] = {
    {"txtLocalPagamento", 8, 47, 502, 15, 8, false, Align::Left, R | F | C},
    {"txtDataVencimento", 510, 46, 179, 16, 9, true, Align::Right, R | F | C},
    {"txtNomeCedente", 48, 63, 457, 15, 8, false, Align::Left, R | F | C},
    {"txtAgenciaCodigoCedente", 510, 72, 179, 15, 8, false, Align::Right, R | F | C},
    {"txtDataDocumento", 8, 96, 117, 15, 8, false, Align::Center, R | F | C},
    {"txtNumeroDocumento", 128, 96, 103, 15, 8, false, Align::Center, R | F | C},
    {"txtEspecieDocumento", 230, 96, 79, 15, 8, false, Align::Center, R | F | C},
    {"txtAceite", 310, 96, 71, 15, 8, false, Align::Center, R | F | C},
    {"txtDataProcessamento", 381, 96, 128, 15, 8, false, Align::Center, R | F | C},
    {"txtNossoNumero", 510, 96, 179, 15, 8, false, Align::Right, R | F | C},
    {"txtUsoBanco", 2, 120, 91, 15, 8, false, Align::Center, R | F | C},
    {"txtCarteira", 128, 120, 53, 15, 8, false, Align::Center, R | F | C},
    {"txtEspecieMoeda", 179, 120, 52, 15, 8, false, Align::Center, R | F | C},
    {"txtQuantidadeMoeda", 230, 120, 153, 15, 8, false, Align::Center, R | F | C},
    {"txtValorMoeda", 381, 120, 128, 15, 8, false, Align::Center, R | F | C},
    {"txtValorDocumento", 510, 119, 179, 16, 9, true, Align::Right, R | F | C},
    {"txtValorDescontoAbatimento", 510, 144, 179, 15, 8, false, Align::Right, R | F | C},
    {"txtValorDescontoAbatimentoB", 510, 168, 179, 15, 8, false, Align::Right, R | F | C},
    {"txtValorMoraMulta", 510, 191, 179, 15, 8, false, Align::Right, R | F | C},
    {"txtValorMoraMultaB", 510, 216, 179, 15, 8, false, Align::Right, R | F | C},
    {"txtValorCobrado", 510, 240, 179, 15, 8, false, Align::Right, R | F | C},
    {"txtSacadoNome", 32, 256, 475, 15, 8, false, Align::Left, R | F | C},
    {"txtSacadoRuaNumeroComplemento", 32, 270, 475, 15, 8, false, Align::Left, R | F | C},
    {"txtSacadoCEPBairroCidadeEstado", 32, 284, 475, 15, 8, false, Align::Left, R | F | C},
    {"txtSacadoCPFCGC", 528, 264, 181, 25, 8, false, Align::Left, R | F | C},
    {"txtCodigoBaixa", 528, 294, 181, 16, 8, false, Align::Left, R | F | C},
    {"txtSacadoAvalistaNome", 70, 298, 306, 11, 6, true, Align::Left, R | C},
    {"txtSacadoAvalistaCPFCGC", 381, 298, 121, 11, 6, true, Align::Left, R | C},
};

// Headings above the fields; those the fill rewrites carry their own names.
struct Titulo {
    const char* nome;  // "" for a fixed heading nobody changes
    double l, t, w;
    const char* texto;
};

// These carry no stub mask, so they go on all three lower stubs, with the height and font size set
// in montar().
constexpr Titulo kTitulos[] = {
    {"lblVencimento", 512, 37, 175, "Vencimento"},
    {"lblAgenciaCodigoCedente", 512, 63, 175, "Agência/Código Beneficiário"},
    {"lblDataDocumento", 8, 87, 117, "Data do Documento"},
    {"lblNumeroDocumento", 128, 87, 100, "Número do Documento"},
    {"lblEspecieDocumento", 231, 87, 78, "Espécie Doc."},
    {"lblAceite", 311, 87, 69, "Aceite"},
    {"lblDataProcessamento", 382, 87, 126, "Data do Processamento"},
    {"lblNossoNumero", 512, 87, 175, "Nosso Número"},
    {"lblUsoBanco", 2, 111, 94, "Uso do Banco"},
    {"lblCarteira", 128, 111, 50, "Carteira"},
    {"lblEspecieMoeda", 180, 111, 48, "Espécie"},
    {"lblQuantidadeMoeda", 231, 111, 148, "Quantidade"},
    {"lblValorMoeda", 382, 111, 126, "Valor"},
    {"lblValorDocumento", 512, 111, 175, "(=) Valor do Documento"},
    {"lblDescontoAbatimento", 512, 136, 175, "(-) Desconto/Abatimento"},
    {"lblOutrasDeducoes", 512, 160, 175, "(-) Outras Deduções"},
    {"lblMoraMulta", 512, 183, 175, "(+) Mora/Multa"},
    {"lblOutrosAcrescimos", 512, 207, 175, "(+) Outros Acréscimos"},
    {"lblValorCobrado", 512, 231, 175, "(=) Valor Cobrado"},
    {"lblSacado", 2, 258, 29, "Pagador"},
    {"lblSacadoCPFCGC", 528, 255, 181, "CPF/CNPJ do Pagador"},
    {"lblCodigoBaixa", 528, 285, 181, "Código de Baixa"},
};

// Indexed by stub number. The delivery receipt is not built from these tables, so its suffix is
// written out in the constructor.
const char* const kSufixos[] = {"", "2", "3"};

// The middle name is spelt with a different case, and names are compared exactly, so the usual
// suffixing through n() would not produce it.
std::string nome_cip(int canhoto) {
    return canhoto == 0 ? "txtCIP" : canhoto == 1 ? "txtCip2" : "txtCIP3";
}

}  // namespace

bool TBoleto::bandDetalheBeforePrint(report::Band&) {
    return true;  // the band's own print flag is left as it is
}

namespace {

// One of the three lower stubs (0 payer's receipt, 1 registration stub, 2 compensation stub).
class MontagemCanhoto {
public:
    // Form, band and design are held by reference; the object is meant to live only for the one
    // montar() call.
    MontagemCanhoto(FormularioBoleto& f, Band& b, int canhoto, const DesenhoBoleto& d)
        : f_(f), b_(b), c_(canhoto), d_(d) {}

    void montar();

private:
    // The registration stub sits 4 units higher; the receipt of some forms has its rows
    // below the assignor moved down.
    double y(double t) const {
        // A field at 96 lands on 92 in the registration stub and, with a descent of 30, on 126 in
        // the receipt, while one at 72 stays put there. The limit is 86 because that line closes
        // the assignor's row: it moves to 116 and opens a gap for two address lines of 15 units.
        if (c_ == 1) return t - 4;
        if (c_ == 0 && t >= 86) return t + d_.descida_recibo;
        return t;
    }
    std::string n(const char* base) const { return std::string(base) + kSufixos[c_]; }
    unsigned bit() const { return 1u << c_; }
    void rotulo(Band& b, std::string nome, double l, double t, double w, double h,
                std::string texto, double fonte, bool negrito, Align a) {
        f_.NovoRotulo(b, std::move(nome), l, t, w, h, std::move(texto), fonte, negrito, a);
    }
    void linha(Band& b, double x1, double y1, double x2, double y2) { f_.Linha(b, x1, y1, x2, y2); }

    FormularioBoleto& f_;
    Band& b_;
    int c_;
    const DesenhoBoleto& d_;
};

// Draws one stub from the shared tables, passing the common rows through y() and names through
// n(). Items are appended in drawing order, so what is added later lies over what came before: the
// QR code, spanning 381 to 504, covers the right part of the instructions memo, which spans 8 to
// 510.
void MontagemCanhoto::montar() {
    // Frame lines.
    for (double t : {36.0, 61.0, 86.0, 110.0, 134.0, 254.0, 312.0})
        linha(b_, 0, y(t), 718, y(t));
    // Short rules for the column of amounts only; the left side stays open for the instructions.
    for (double t : {158.0, 182.0, 206.0, 230.0})
        linha(b_, 508, y(t), 718, y(t));
    // Both ends go through y(), so the divider grows with the form: with a descent of 30 it runs
    // from 36 to 284 on the receipt.
    linha(b_, 508, y(36), 508, y(254));
    linha(b_, 134, y(0), 134, y(36));
    linha(b_, 222, y(0), 222, y(36));
    for (double x : {126.0, 229.0, 309.0, 380.0})
        linha(b_, x, y(86), x, y(110));
    for (double x : {97.0, 126.0, 178.0, 229.0, 380.0})
        linha(b_, x, y(110), x, y(134));

    // Bank block: name label, code label, place-of-payment heading.
    static constexpr std::array<std::array<double, 4>, 3> kNome = {
        {{5, 6, 128, 31}, {0, 1, 136, 31}, {-1, 6, 136, 31}}};
    // The tops and lefts of the bank block are given for each stub and used as they are. Passing
    // them through y() as well would shift the registration stub twice.
    static constexpr std::array<double, 3> kCodigoTopo = {5, 1, 6};
    static constexpr std::array<double, 3> kLocalTopo = {37, 33, 37};
    static constexpr std::array<double, 3> kLocalEsq = {2, 3, 2};
    const auto& nm = kNome[static_cast<size_t>(c_)];
    // Without these labels the names do not exist on the form, and Rotulo or Texto on them throws;
    // Tem tells beforehand.
    if (d_.rotulos_nome) {
        rotulo(b_, n("txtNomeBanco"), nm[0], nm[1], nm[2], nm[3], "Banco", 10, true, Align::Center);
    }
    rotulo(b_, n("txtCodigoBanco"), 136, kCodigoTopo[static_cast<size_t>(c_)], 84, 30, "000-0", 18,
           true, Align::Center);
    rotulo(b_, n("lblLocalPagamento"), kLocalEsq[static_cast<size_t>(c_)],
           kLocalTopo[static_cast<size_t>(c_)], 510, 9, d_.local, 6, false, Align::Left);

    for (const Titulo& t : kTitulos) {
        double l = t.l, w = t.w;
        // Gives up the left part of the due date's cell to the instalment but keeps the right
        // edge: 512 + 175 and 602 + 85 both end at 687.
        if (d_.parcela && std::string(t.nome) == "lblVencimento") l = 602, w = 85;
        rotulo(b_, n(t.nome), l, y(t.t), w, 9, t.texto, 6, false, Align::Left);
    }
    rotulo(b_, n("lblNomeCedente"), 2, y(63), 45, 9, "Beneficiário", 6, false, Align::Left);
    rotulo(b_, n("lblInstrucoes"), 2, y(136), 504, 9, "Instruções", 6, false, Align::Left);

    for (const Campo& k : kCampos) {
        // The guarantor's fields have R | C = 5; on the registration stub bit() is 2, and 5 & 2 is
        // 0, so they are skipped.
        if (!(k.canhotos & bit())) continue;
        double l = k.l, w = k.w;
        // The value is narrowed like its heading, its right edge staying at 689. The instalment
        // ends at 519 + 78 = 597, short of the new left edge at 600.
        if (d_.parcela && std::string(k.nome) == "txtDataVencimento") l = 600, w = 89;
        rotulo(b_, n(k.nome), l, y(k.t), w, k.h, "", k.fonte, k.negrito, k.align);
    }
    // Small type in a strip from 76 to 84, between the assignor's name and the line at 86.
    if (d_.endereco_cedente)
        rotulo(b_, n("txtEnderecoCedente"), 2, y(76), 503, 8, "", 5, false, Align::Left);
    // The control sits between the verticals at 97 and 126. Those are drawn in any case, so a form
    // without it keeps an empty cell there.
    if (d_.cip) {
        rotulo(b_, n("lblCIP"), 100, y(111), 26, 9, "CIP", 6, false, Align::Left);
        rotulo(b_, nome_cip(c_), 99, y(120), 25, 15, "", 8, false, Align::Center);
    }
    if (d_.parcela) {
        // Absolute tops for each stub, close to the due date beside it; the heading goes 9 units
        // above, at 37, 34 and 38.
        static constexpr std::array<double, 3> kParcelaTopo = {46, 43, 47};
        const double t = kParcelaTopo[static_cast<size_t>(c_)];
        rotulo(b_, n("lblParcela"), 521, t - 9, 76, 9, "Parcela", 6, false, Align::Left);
        rotulo(b_, n("txtParcela"), 519, t, 78, 16, "", 9, false, Align::Left);
    }
    // The same stubs for which kCampos places the guarantor's fields. The heading ends at 68,
    // before the name at 70.
    if (c_ != 1) {
        rotulo(b_, n("lblSacadoAvalista"), 2, y(299), 66, 11, "Sacador / Avalista ", 6, true,
               Align::Left);
    }
    // Ends at 145 + 105 = 250, above the frame line at 254; the two move together where y() shifts
    // them.
    f_.NovoMemo(b_, n("txtInstrucoes"), 8, y(145), 502, 105, 7);
    if (d_.qr) {
        // Square modules: a code stretched out of shape does not scan.
        report::Image& qr = f_.NovaImagem(b_, n("ImgQRCode"), 381, y(140), 123, 97);
        qr.keep_aspect = true;
        // Starts hidden so that a slip without a code shows its instructions uncovered. Supplying
        // the picture is not enough: the fill has to show it with Visivel.
        qr.visible = false;
    }
    // Numbered 1 to 3, unlike the usual suffixes, so the receipt's name also ends in a digit. The
    // tops already include the registration stub's 4 units, and only the receipt adds the descent.
    // The strip lies over the foot of the instructions memo.
    if (d_.chave_asbace) {
        static constexpr std::array<double, 3> kChaveTopo = {240, 236, 239};
        rotulo(b_, "txtChaveASBACE" + std::to_string(c_ + 1), 5,
               kChaveTopo[static_cast<size_t>(c_)] + (c_ == 0 ? d_.descida_recibo : 0), 504, 12, "",
               7, false, Align::Left);
    }
}

}  // namespace

// Builds the four bands in printing order, filling each one before making the next, so no band
// reference is used after the report's list has grown. The design is read only here and is not
// kept. A derived form adds its logos after this has run, when the bands exist.
TBoleto::TBoleto(std::string classe, const DesenhoBoleto& d) : FormularioBoleto(std::move(classe)) {
    // Delivery receipt.
    Band& e = NovaBanda(BandKind::Title, "QRBandComprovanteEntrega", 187);
    // Off until the fill enables it, as is the registration stub. With the default heights the two
    // remaining stubs take 367 + 378 = 745 units, and either optional one still fits the 1104
    // below the top margin (932 or 1084), but all four would need 1271.
    e.enabled = false;
    for (double t : {42.0, 70.0, 98.0, 130.0, 160.0})
        Linha(e, 0, t, 718, t);
    Linha(e, 508, 42, 508, 130);
    Linha(e, 140, 0, 140, 42);
    Linha(e, 226, 0, 226, 42);
    Linha(e, 335, 42, 335, 98);
    for (double x : {126.0, 230.0, 282.0, 390.0})
        Linha(e, x, 98, x, 130);
    // Follows the same switch as the names on the lower stubs, so a form has the bank's name
    // labels on all four stubs or on none.
    if (d.rotulos_nome)
        NovoRotulo(e, "txtNomeBancoEntrega", 3, 10, 137, 31, "Banco", 10, true, Align::Center);
    NovoRotulo(e, "txtCodigoBancoEntrega", 141, 7, 84, 30, "000-0", 16, true, Align::Center);
    NovoRotulo(e, "lblComprovanteEntrega", 225, 12, 481, 18, "Comprovante de Entrega", 11, false,
               Align::Right);
    NovoRotulo(e, "lblNomeCedenteEntrega", 8, 43, 320, 9, "Beneficiário", 6);
    NovoRotulo(e, "txtNomeCedenteEntrega", 8, 52, 325, 15, "", 8);
    NovoRotulo(e, "lblAgenciaCodigoCedenteEntrega", 338, 43, 165, 9, "Agência/Código Beneficiário",
               6);
    NovoRotulo(e, "txtAgenciaCodigoCedenteEntrega", 338, 52, 167, 15, "", 8, false, Align::Right);
    NovoRotulo(e, "lblSacadoEntrega", 8, 71, 320, 9, "Pagador", 6);
    NovoRotulo(e, "txtSacadoNomeEntrega", 8, 80, 325, 15, "", 8);
    NovoRotulo(e, "lblNossoNumeroEntrega", 338, 71, 165, 9, "Nosso Número", 6);
    NovoRotulo(e, "txtNossoNumeroEntrega", 338, 80, 167, 15, "", 8, false, Align::Right);
    NovoRotulo(e, "lblNumeroDocumentoEntrega", 8, 100, 116, 9, "Número do Documento", 6);
    NovoRotulo(e, "txtNumeroDocumentoEntrega", 2, 112, 122, 15, "", 8, false, Align::Center);
    NovoRotulo(e, "lblDataProcessamentoEntrega", 128, 100, 100, 9, "Data do Processamento", 6);
    NovoRotulo(e, "txtDataProcessamentoEntrega", 128, 112, 100, 15, "", 8, false, Align::Center);
    NovoRotulo(e, "lblEspecieMoedaEntrega", 232, 100, 48, 9, "Espécie", 6);
    NovoRotulo(e, "txtEspecieMoedaEntrega", 232, 112, 48, 15, "", 8, false, Align::Center);
    NovoRotulo(e, "lblVencimentoEntrega", 284, 100, 104, 9, "Vencimento", 6);
    NovoRotulo(e, "txtDataVencimentoEntrega", 284, 112, 104, 15, "", 9, true, Align::Center);
    NovoRotulo(e, "lblValorDocumentoEntrega", 392, 100, 114, 9, "(=) Valor do Documento", 6);
    NovoRotulo(e, "txtValorDocumentoEntrega", 392, 112, 114, 15, "", 9, true, Align::Right);
    NovoRotulo(e, "lblMotivos", 512, 43, 204, 9,
               "Motivos de não entrega(para uso da empresa entregadora)", 5);
    const char* const motivos[] = {"(  ) Mudou-se",
                                   "(  ) Recusado",
                                   "(  ) Desconhecido",
                                   "(  ) Ausente",
                                   "(  ) Não Procurado",
                                   "(  ) Endereço insuficiente",
                                   "(  ) Não existe n. indicado",
                                   "(  ) Falecido",
                                   "(  ) Outros(anotar no verso)"};
    // Two columns: the first five at 512, the rest at 612, in steps of 15. For i = 6 this makes
    // lblMotivo7 at 612, 67. The bound is the length of `motivos` and has to change with it.
    for (int i = 0; i < 9; ++i) {
        NovoRotulo(e, "lblMotivo" + std::to_string(i + 1), i < 5 ? 512 : 612, 52 + (i % 5) * 15,
                   104, 9, motivos[i], 5.5);
    }
    // This heading has its own text in the design; changing `local` alone leaves the delivery
    // receipt as it was.
    NovoRotulo(e, "lblLocalPagamentoEntrega", 3, 137, 613, 9, d.local_entrega, 6);
    NovoRotulo(e, "txtLocalPagamentoEntrega", 8, 146, 600, 13, "", 8);
    NovoRotulo(e, "lblRecebi", 8, 164, 150, 9, "Recebi(emos) o bloqueto", 6);
    NovoRotulo(e, "lblData1", 170, 164, 60, 9, "Data", 6);
    NovoRotulo(e, "lblAssinatura", 250, 164, 120, 9, "Assinatura", 6);
    NovoRotulo(e, "lblData2", 400, 164, 60, 9, "Data", 6);
    NovoRotulo(e, "lblEntregador", 480, 164, 120, 9, "Entregador", 6);

    // Payer's receipt.
    Band& r = NovaBanda(BandKind::Detail, "QRSubDetail1", d.altura_recibo);
    // Stub 0 has an empty suffix, so the receipt's controls bear the plain base names.
    MontagemCanhoto(*this, r, 0, d).montar();
    if (d.linha_recibo) {
        NovoRotulo(r, "lblReciboSacado", 225, 12, 481, 18, d.recibo, 11, false, Align::Right);
        NovoRotulo(r, "lblReciboPagador", 226, -6, 481, 16, "", 10, false, Align::Right);
        NovoRotulo(r, "txtLinhaDigitavel", 224, 17, 481, 18, "", 11, false, Align::Right);
    } else {
        // Without that line the heading shrinks into the corner and ends at 15, which leaves the
        // strip from 16 down free for txtLinhaDigitavel4 on the form that has it.
        NovoRotulo(r, "lblReciboSacado", 581, 1, 125, 14, d.recibo, 11, false, Align::Right);
    }
    if (d.linha_recibo_4)
        NovoRotulo(r, "txtLinhaDigitavel4", 224, 16, 481, 19, "", 12, false, Align::Center);
    // These fill the gap opened by the descent, from 86 to 115, just above the line moved to 116,
    // so their tops do not pass through y(). A form with `parcela` needs a descent of about 30, or
    // they would print over the document row.
    if (d.parcela) {
        NovoRotulo(r, "txtCedenteRuaNumeroComplementoBairro", 8, 86, 475, 15, "", 8);
        NovoRotulo(r, "txtCedenteCEPEstado", 8, 100, 475, 15, "", 8);
    }
    // Starts 4 units below the frame's last line at 312 and moves with it. The last row ends at
    // fim + 30: 346 in a receipt of 367, or 376 with a descent of 30, which is why that form has a
    // taller receipt.
    const double fim = 316 + d.descida_recibo;
    NovoRotulo(r, "lblCheque1", 8, fim, 470, 10,
               "Recebimento através do cheque núm.                             do banco", 6);
    NovoRotulo(r, "lblCheque2", 8, fim + 10, 470, 10,
               "Esta quitação só terá validade após o pagamento do cheque pelo", 6);
    NovoRotulo(r, "lblCheque3", 8, fim + 20, 470, 10, "banco pagador.", 6);
    NovoRotulo(r, "lblAutenticacaoRecibo", 480, fim, 236, 10, "Autenticação mecânica", 6, false,
               Align::Right);

    // Registration stub.
    Band& f = NovaBanda(BandKind::Detail, "QRFichaRegistro", d.altura_registro);
    f.enabled = false;
    // On this stub y() lifts the rows by 4, so the bank block's verticals begin at -4, above the
    // band's edge.
    MontagemCanhoto(*this, f, 1, d).montar();
    NovoRotulo(f, "lblFichaRegistro", 225, 8, 481, 18, "Ficha de Registro", 11, false,
               Align::Right);

    // Compensation stub.
    Band& c = NovaBanda(BandKind::Summary, "bandDetalhe", d.altura_compensacao);
    // The tables' coordinates apply here unchanged.
    MontagemCanhoto(*this, c, 2, d).montar();
    NovoRotulo(c, "txtLinhaDigitavel3", 225, 16, 481, 19, "", 12, false, Align::Center);
    // Created without a picture. The box ends at 316 + 49 = 365, inside the default height of 378;
    // a lower band height or a taller code has to respect that.
    NovaImagem(c, "imgCodigoBarras3", 0, 316, 415, 49);
    NovoRotulo(c, "lblAutenticacao", 420, 316, 296, 10,
               "Autenticação mecânica - Ficha de Compensação", 7, false, Align::Right);
    // A static function, so the report keeps no pointer to the form. Derived forms get the same
    // hook, since they pass through this constructor.
    c.before_print = &TBoleto::bandDetalheBeforePrint;
}

namespace {

// The design logos of a form, one per stub: delivery receipt, payer's receipt, registration
// stub, compensation stub, each where the stub's name label stands.
void logos(FormularioBoleto& f, const std::array<const char*, 4>& nomes, const char* texto,
           bool esticada_399 = false) {
    // Repeats the places of the name labels set in the constructor and in montar(); moving a label
    // there means moving its logo here. The rows of both tables, `kBandas` and the names passed in
    // share one order.
    static constexpr std::array<std::array<double, 4>, 4> kNome = {
        {{3, 10, 137, 31}, {5, 6, 128, 31}, {0, 1, 136, 31}, {-1, 6, 136, 31}}};
    static constexpr std::array<std::array<double, 4>, 4> k399 = {
        {{17, 7, 108, 27}, {4, 4, 120, 27}, {17, 2, 108, 27}, {17, 6, 108, 27}}};
    static constexpr std::array<const char*, 4> kBandas = {
        "QRBandComprovanteEntrega", "QRSubDetail1", "QRFichaRegistro", "bandDetalhe"};
    for (size_t i = 0; i < 4; ++i) {
        // With `esticada_399` the logos take the second table's places and, as set below, are not
        // stretched to the box.
        const auto& p = esticada_399 ? k399[i] : kNome[i];
        report::Image img;
        img.name = nomes[i];
        img.box = {mm(p[0]), mm(p[1]), mm(p[2]), mm(p[3])};
        img.stretch = !esticada_399;
        img.png = std::string();
        // The picture is generated from the text at the box's own size in form units, for example
        // 137 by 31. The tables hold whole numbers, so the casts lose nothing.
        const auto bytes = LogoProvisorioPng(static_cast<int>(p[2]), static_cast<int>(p[3]), texto);
        img.png.assign(bytes.begin(), bytes.end());
        // Appended last, so the logo lies over a name label standing in the same place. Banda
        // throws if a band's name is changed in the constructor but not in this list.
        f.Banda(kBandas[i]).add(std::move(img));
    }
}

// The name labels are left out because the logos take their place, so txtNomeBanco and its
// variants cannot be looked up on this form. The new place-of-payment text reaches the three lower
// stubs only.
DesenhoBoleto desenho_021() {
    DesenhoBoleto d;
    d.rotulos_nome = false;
    d.qr = false;
    d.chave_asbace = true;
    d.local = "Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)";
    return d;
}

// Exchanges txtLinhaDigitavel and lblReciboPagador for txtLinhaDigitavel4, so a fill written for
// the generic form must check with Tem before using the first two. The name labels remain, beneath
// the logos.
DesenhoBoleto desenho_104() {
    DesenhoBoleto d;
    d.altura_recibo = 390;
    d.altura_compensacao = 380;
    d.cip = false;
    d.qr = false;
    d.linha_recibo = false;
    d.linha_recibo_4 = true;
    return d;
}

// The settings depend on one another: `parcela` adds two address lines, a descent of 30 makes room
// for them, the height of 388 holds the lowered cheque rows, and the single small address line is
// dropped because the two larger ones replace it on the receipt.
DesenhoBoleto desenho_sem_registro() {
    DesenhoBoleto d;
    d.altura_recibo = 388;
    d.cip = false;
    d.qr = false;
    d.endereco_cedente = false;
    d.linha_recibo = false;
    d.parcela = true;
    d.descida_recibo = 30;
    d.recibo = "Recibo do Sacado";
    d.local = "Local de Pagamento (Pagar preferencialmente em agência do HSBC)";
    // Copies the pointer just set, so this has to come after `local`; placed earlier, it would
    // take the default heading.
    d.local_entrega = d.local;
    return d;
}

}  // namespace

// The base constructor has already made the bands, which logos() needs to find by name.
TBoleto021::TBoleto021() : TBoleto("TBoleto021", desenho_021()) {
    logos(*this,
          {"imgNomeBancoEntregaBanestes", "imgNomeBancoBanestes1", "imgNomeBancoBanestes2",
           "imgNomeBancoBanestes3"},
          "BANESTES");
}

TBoleto104::TBoleto104() : TBoleto("TBoleto104", desenho_104()) {
    logos(*this, {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco3"},
          "CAIXA");
}

TBoletoSemRegistro::TBoletoSemRegistro() : TBoleto("TBoletoSemRegistro", desenho_sem_registro()) {
    // The last name ends in 03, unlike those of the other forms, and a lookup has to use it
    // exactly so.
    logos(*this, {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03"}, "HSBC",
          true);
    // A second set over nearly the same places, stretched to the name labels' boxes and drawn
    // above the first. The names differ, so the fill can show one set and hide the other with
    // Visivel.
    logos(*this,
          {"imgNomeBancoEntregaReal", "imgNomeBancoReal", "imgNomeBancoReal2", "imgNomeBancoReal3"},
          "Real");
}

}  // namespace korva::banking
