/*
 * Fills one slip form from one title, for the four form variants, through a single filling class.
 * The run first works out the texts that several stubs share, then the instruction lines, and only
 * then writes the delivery stub and the lower stubs, because these read the shared results. The
 * typeable line and the bar code image of the compensation stub come last. What differs between
 * slips is decided by the form variant, the bank code and the correspondent bank's code. The
 * public functions at the end each start one run with their own variant.
 */
#include "banking/boleto/preencher.h"

#include <cstdlib>
#include <memory>

#include "banking/bank_block.h"
#include "banking/bank_rules.h"
#include "banking/cod_bar.h"
#include "banking/fields.h"
#include "banking/qr_code.h"
#include "banking/titulo.h"
#include "platform/core/errors.h"
#include "platform/core/format_settings.h"
#include "platform/core/text.h"

namespace korva::banking {
namespace {

// The variant steers branches all through the filler. Generico is the one whose bank name and logo
// are placed from the computed bank block; the others return early from that step.
enum class Forma { Generico, B021, B104, SemRegistro };

constexpr const char* kMascaraCPF = "!000\\.000\\.000\\-00;0; ";
constexpr const char* kMascaraCNPJ = "!00\\.000\\.000\\/0000\\-00;0; ";
constexpr const char* kMascaraCEP = "00000-000;0; ";

// A date not set prints as nothing, not as the calendar's day zero.
std::string data(core::DateTime d) {
    return d.value() == 0 ? std::string() : d.format("dd/mm/yyyy");
}

// Moves a minus sign in front of the currency mark: a formatted "-12,50" becomes "-R$ 12,50",
// while "12,50" becomes "R$ 12,50".
std::string moeda(Money v) {
    std::string s = FormatarValor(v);
    return s[0] == '-' ? "-R$ " + s.substr(1) : "R$ " + s;
}

// The nosso número read as a number: refused when empty or zero; a text that is no number
// fails as any conversion does.
void conferir_nosso_numero(const std::string& nosso) {
    const std::string texto = core::trim(nosso);
    if (!texto.empty()) {
        // The character test comes before strtod because strtod alone would also accept words such
        // as "inf" and "nan", hexadecimal and exponents.
        const bool numero = texto.find_first_not_of("0123456789+-.,") == std::string::npos;
        std::string plain = texto;
        // The text uses the configured decimal separator, while strtod in the C locale reads a
        // point. With a comma as separator, "12,5" is turned into "12.5".
        for (char& c : plain)
            if (c == core::format_settings().decimal_separator) c = '.';
        char* fim = nullptr;
        const double v = numero ? std::strtod(plain.c_str(), &fim) : 0;
        // The whole text must be consumed. "12-3" passes the character test, but strtod stops at
        // the minus, so it is refused as a conversion error. When the character test fails, fim
        // stays null and is not compared.
        if (!numero || fim != plain.c_str() + plain.size()) {
            throw core::ConversionError("'" + nosso + "' não é um número válido");
        }
        // Only being nonzero matters, so the rounding of a long number in a double does no harm.
        // "000" reads as 0 and falls through to the same error as a blank text.
        if (v != 0) return;
    }
    throw core::Error("Nosso Número em branco ou Inválido (" + nosso + ")!");
}

// Natural persons and companies get a label and their own mask. The remaining kind leaves the
// switch and gets its number as stored, with neither.
std::string documento(const TgbPessoa& p) {
    switch (p.TipoInscricao) {
        case tiPessoaFisica:
            return "CPF: " + AplicarMascara(kMascaraCPF, p.NumeroCPFCGC);
        case tiPessoaJuridica:
            return "CNPJ: " + AplicarMascara(kMascaraCNPJ, p.NumeroCPFCGC);
        case tiOutro:
            break;
    }
    return p.NumeroCPFCGC;
}

// Each pixel made a square of `k`, so that the page's smoothing keeps the modules' edges sharp.
core::Bitmap ampliado(const core::Bitmap& src, int k) {
    core::Bitmap out(src.width() * k, src.height() * k);
    // Integer division picks the source pixel: with k = 4, output columns 0 to 3 read source
    // column 0 and columns 4 to 7 read column 1. The output is written row by row, width() pixels
    // to a row.
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.data()[static_cast<size_t>(y) * out.width() + x] = src.pixel(x / k, y / k);
    return out;
}

// Indexed by stub number, in step with kCanhotos below and with kBandas in inferior(); the three
// tables must keep the same order.
const char* const kSufixo[] = {"", "2", "3"};
constexpr Canhoto kCanhotos[] = {Canhoto::ReciboPagador, Canhoto::FichaRegistro,
                                 Canhoto::FichaCompensacao};

// Keeps references to the title and the form, so both must outlive it. It serves one run: the
// texts, lines and QR image it gathers belong to that title.
class Preenchimento {
public:
    Preenchimento(TgbTitulo& t, TBoleto& f, Forma forma)
        : t_(t),
          f_(f),
          forma_(forma),
          conta_(t.Cedente.ContaBancaria),
          codigo_(conta_.Banco.Codigo()) {}

    // Order matters here: the working texts and linhas_ must exist before any stub is written. The
    // nosso número is also checked in that first step, so a refused one leaves the form's fields
    // untouched.
    void executar() {
        textos_de_trabalho();
        // The form without registration has its own wording, and the B021 form leaves out the
        // lines of correspondent 320.
        linhas_ = LinhasInstrucao(t_, forma_ == Forma::SemRegistro, forma_ == Forma::B021);
        if (forma_ == Forma::SemRegistro) {
            f_.Relatorio().title = "Cobrança - " + t_.NumeroDocumento + " - " +
                                   conta_.Banco.Nome() + " - Sacado: " + t_.Sacado.Nome;
        } else {
            f_.Relatorio().title = " Cobrança - " + t_.NumeroDocumento + "  " +
                                   conta_.Banco.Nome() + " - Sacado: " + t_.Sacado.Nome;
        }
        entrega();
        inferior(0);
        report::Band& registro = f_.Banda("QRFichaRegistro");
        // A registration stub that is not wanted is disabled and skipped, so its fields keep their
        // design contents.
        registro.enabled = t_.ImprimeFichaRegistro != tNao;
        if (registro.enabled) inferior(1);
        inferior(2);

        // One bar code object supplies both the typeable line and the image, so the two on the
        // compensation stub come from the same source.
        auto barra = t_.CodigoBarra();
        f_.Texto("txtLinhaDigitavel3", barra->LinhaDigitavel());
        if (forma_ == Forma::B104) f_.Texto("txtLinhaDigitavel4", barra->LinhaDigitavel());
        const std::vector<uint8_t> png = barra->Imagem().Png();
        f_.Imagem("imgCodigoBarras3").png.assign(png.begin(), png.end());
    }

private:
    // Works in layers: defaults from the title and account, then the bank's rule, which receives
    // those defaults in x_, then the values that the form without registration insists on.
    void textos_de_trabalho() {
        // Agency "1234" and assignor code "56789" print as "1234/56789"; for bank 399 the assignor
        // code stands alone.
        x_.AgenciaCodigo = codigo_ == "399" ? t_.Cedente.CodigoCedente
                                            : conta_.CodigoAgencia + "/" + t_.Cedente.CodigoCedente;
        // Must come before the check digit is calculated, so that the calculation does not meet a
        // blank or zero number.
        conferir_nosso_numero(t_.NossoNumero);
        x_.NossoNumero = conta_.ImprimirDigitoBoleto == 1 && forma_ != Forma::SemRegistro
                             ? t_.NossoNumero + "-" + t_.CalcularDigitoNossoNumero()
                             : t_.NossoNumero;
        x_.Carteira = t_.Carteira;
        cip_ = conta_.CIP;
        // A bank without a rule, or whose rule does not publish this operation, keeps the defaults
        // set above.
        if (auto regra = CriarRegraBanco(AjustarCampo(codigo_, 3, false, '0'));
            regra && regra->Publica(Operacao::FormatarBoleto)) {
            regra->FormatarBoleto(t_, x_);
        }
        // Set after the rule on purpose of order: whatever the rule put in these two texts is
        // replaced, while its other texts stay.
        if (forma_ == Forma::SemRegistro) {
            x_.NossoNumero = t_.NossoNumero;
            x_.AgenciaCodigo = t_.Cedente.CodigoCedente;
        }
    }

    // Builds a component name for a stub: "txtInstrucoes" gives "txtInstrucoes" for 0,
    // "txtInstrucoes2" for 1 and "txtInstrucoes3" for 2. The index must be 0 to 2, as it is not
    // checked.
    std::string n(const char* base, int c) const { return std::string(base) + kSufixo[c]; }

    // Bank 409 keeps the payment place in the letter case of the title; for other banks it is put
    // in capitals.
    std::string local_pagamento() const {
        return codigo_ == "409" ? t_.LocalPagamento : core::upper(t_.LocalPagamento);
    }

    // The bank identification block of a stub.
    void bloco(Canhoto canhoto, const char* banda, const std::string& sufixo) {
        const BlocoBanco b = MontarBlocoBanco(t_, canhoto);
        f_.Texto(b.CodigoBanco.Componente, b.CodigoBanco.Caption);
        // The bank code has been written for every variant by now. Only Generico continues past
        // the switch, to the computed name, logo and positions.
        switch (forma_) {
            case Forma::Generico:
                break;
            case Forma::B021:
                return;  // its logos as designed, its design headings
            case Forma::B104:
                if (canhoto != Canhoto::ComprovanteEntrega) {
                    f_.Rotulo(b.NomeBanco.Componente).font.size = 15;
                }
                f_.Texto(b.NomeBanco.Componente, "");
                f_.FundoBranco(b.NomeBanco.Componente);
                f_.Texto(b.LocalPagamento.Componente, "Local de Pagamento");
                return;
            case Forma::SemRegistro: {
                f_.Texto(b.NomeBanco.Componente, conta_.Banco.Nome());
                f_.FundoBranco(b.NomeBanco.Componente);
                // The delivery stub's image is "imgNomeBancoEntregaReal"; the lower stubs use
                // "imgNomeBancoReal", "imgNomeBancoReal2" and "imgNomeBancoReal3". The picture is
                // emptied because this form shows the bank's name as text.
                const std::string real =
                    "imgNomeBanco" + std::string(canhoto == Canhoto::ComprovanteEntrega
                                                     ? "EntregaReal"
                                                     : "Real" + sufixo);
                f_.Imagem(real).png.clear();
                f_.Texto(b.LocalPagamento.Componente, b.LocalPagamento.Caption);
                return;
            }
        }
        report::Label& nome = f_.Rotulo(b.NomeBanco.Componente);
        nome.text = b.NomeBanco.Caption;
        nome.font.size = b.NomeBanco.TamanhoFonte;
        f_.Posicionar(b.NomeBanco.Componente, b.NomeBanco.Posicao.Left, b.NomeBanco.Posicao.Top);
        if (b.NomeBanco.NaFrente) f_.TrazerFrente(b.NomeBanco.Componente);
        f_.FundoBranco(b.NomeBanco.Componente);
        // The block may carry no logo, and then the name label stands alone. A logo is added to
        // the stub's band as a new image, so `banda` must name the band of the stub being filled.
        if (b.Logo) {
            report::Image img;
            img.name = b.Logo->Componente;
            const Retangulo& p = b.Logo->Posicao;
            img.box = {mm(p.Left), mm(p.Top), mm(p.Width), mm(p.Height)};
            img.stretch = b.Logo->Esticada;
            img.png.assign(b.Logo->Png.begin(), b.Logo->Png.end());
            // img is moved from here, which is why the next step takes the component name from the
            // block instead.
            f_.Banda(banda).add(std::move(img));
            // A logo in front covers the name; otherwise it lies beneath the name label.
            if (!b.Logo->NaFrente) f_.EnviarTras(b.Logo->Componente);
        }
        f_.Texto(b.LocalPagamento.Componente, b.LocalPagamento.Caption);
    }

    // The tests run from the most particular to the plain name. The form without registration
    // settles every correspondent except 707 in its own branch, so the 637 wording is reached only
    // by the other forms. Where a registration number is appended, an empty one leaves the name
    // alone and a present one goes in unmasked.
    std::string nome_cedente(bool so_nome) const {
        const std::string nome = core::upper(t_.Cedente.Nome);
        if (so_nome) return nome;
        const std::string& corr = conta_.BancoCorrespondente;
        if (forma_ == Forma::SemRegistro && corr != "707") {
            return t_.Cedente.NumeroCPFCGC.empty() ? nome
                                                   : nome + "CNPJ: " + t_.Cedente.NumeroCPFCGC;
        }
        if (corr == "707") return nome + " / BANCO DAYCOVAL S.A";
        if (corr == "637") {
            return t_.Cedente.NumeroCPFCGC.empty()
                       ? nome
                       : nome + "      CNPJ: " + t_.Cedente.NumeroCPFCGC;
        }
        return nome;
    }

    // Does nothing beyond disabling the band when the title asks for no delivery stub. Otherwise
    // it fills a smaller set of fields than inferior(), from the same working texts.
    void entrega() {
        report::Band& banda = f_.Banda("QRBandComprovanteEntrega");
        banda.enabled = t_.ImprimeComprovanteEntrega != aNao;
        if (!banda.enabled) return;
        bloco(Canhoto::ComprovanteEntrega, "QRBandComprovanteEntrega", "Entrega");
        f_.Texto("txtLocalPagamentoEntrega", local_pagamento());
        f_.Texto("txtDataVencimentoEntrega", data(t_.DataVencimento));
        std::string nome = core::upper(t_.Cedente.Nome);
        // This stub does not go through nome_cedente(): it adds the 707 wording except on the B021
        // form, and no registration number for other correspondents.
        if (forma_ != Forma::B021 && conta_.BancoCorrespondente == "707") {
            nome += " / BANCO DAYCOVAL S.A";
        }
        f_.Texto("txtNomeCedenteEntrega", nome);
        f_.Texto("txtAgenciaCodigoCedenteEntrega", x_.AgenciaCodigo);
        f_.Texto("txtNumeroDocumentoEntrega", t_.NumeroDocumento);
        // The processing date is the day of filling, not a date of the title, so the same title
        // filled on another day prints another date.
        f_.Texto("txtDataProcessamentoEntrega", data(core::DateTime::today()));
        f_.Texto("txtNossoNumeroEntrega", x_.NossoNumero);
        f_.Texto("txtEspecieMoedaEntrega", codigo_ == "399" ? "REAL" : "R$");
        f_.Texto("txtValorDocumentoEntrega", FormatarValor(t_.ValorDocumento));
        f_.Texto("txtSacadoNomeEntrega", core::upper(t_.Sacado.Nome));
    }

    // Payer's receipt (0), registration stub (1), compensation stub (2).
    void inferior(int c) {
        static constexpr const char* kBandas[] = {"QRSubDetail1", "QRFichaRegistro", "bandDetalhe"};
        bloco(kCanhotos[c], kBandas[c], kSufixo[c]);

        const std::string memo = n("txtInstrucoes", c);
        // Forms without a QR image on this stub skip the whole step, and their instruction memo
        // keeps its design width and font size.
        if (f_.Tem(n("ImgQRCode", c))) {
            report::Image& qr = f_.Imagem(n("ImgQRCode", c));
            report::Memo& m = f_.Memo(memo);
            // Both the flag and the code text are needed; either one missing clears and hides the
            // image, and the memo takes the full width.
            if (t_.EmissaoQrCode.Gerar == 1 && !t_.QRCodePix.QrCode.empty()) {
                // The empty string doubles as "not drawn yet", so the first stub with a QR image
                // draws it and the later ones reuse the bytes.
                if (qr_png_.empty()) {
                    core::Bitmap bitmap;
                    DrawQRCodeBitmap(t_.QRCodePix.QrCode, bitmap, qrUTF8NoBOM);
                    // At a factor of 4, a bitmap of 29 by 29 pixels becomes one of 116 by 116.
                    qr_png_ = ampliado(bitmap, 4).png();
                }
                qr.png = qr_png_;
                qr.visible = true;
                // The memo narrows from 502 to 368, which gives up 134 units of width to the QR
                // code, and its font drops from 7 to 6 so that the lines still have room.
                m.box.width = mm(368);
                m.font.size = 6;
            } else {
                qr.png.clear();
                qr.visible = false;
                m.box.width = mm(502);
                m.font.size = 7;
            }
        }

        report::Label& local = f_.Rotulo(n("txtLocalPagamento", c));
        local.font.size = codigo_ == "001" ? 7 : 8;
        f_.Texto(n("txtLocalPagamento", c), local_pagamento());
        f_.Texto(n("txtDataVencimento", c), data(t_.DataVencimento));
        // On the B021 form the payer's receipt and the compensation stub show the bare name; its
        // registration stub still gets the wording for the correspondent bank.
        f_.Texto(n("txtNomeCedente", c), nome_cedente(forma_ == Forma::B021 && c != 1));
        endereco_cedente(c);
        f_.Texto(n("txtAgenciaCodigoCedente", c), x_.AgenciaCodigo);
        if (c == 0 && f_.Tem("txtLinhaDigitavel")) linha_recibo();
        if (forma_ == Forma::B021) {
            // These labels are numbered 1 to 3, the first included, so the names cannot come from
            // n().
            f_.Texto("txtChaveASBACE" + std::to_string(c + 1), "CHAVE ASBACE: " + t_.ChaveASBACE);
        }
        f_.Texto(n("lblInstrucoes", c), cabecalho_instrucoes(c));
        f_.Texto(n("txtDataDocumento", c), data(t_.DataDocumento));
        f_.Texto(n("txtNumeroDocumento", c), t_.NumeroDocumento);
        // Listed in full because the second name differs in letter case and so does not follow the
        // pattern of n().
        const char* const cips[] = {"txtCIP", "txtCip2", "txtCIP3"};
        if (f_.Tem(cips[c])) f_.Texto(cips[c], cip_);
        const bool sem_registro = forma_ == Forma::SemRegistro;
        // x_.Especie and x_.UsoBanco get no default in textos_de_trabalho(), so they hold what the
        // bank's rule put there or else their initial value.
        f_.Texto(n("txtEspecieDocumento", c), sem_registro       ? ""
                                              : codigo_ == "399" ? "PD"
                                                                 : x_.Especie);
        f_.Texto(n("txtAceite", c), sem_registro ? "" : t_.AceiteDocumento == adSim ? "S" : "N");
        f_.Texto(n("txtDataProcessamento", c), sem_registro ? "" : data(core::DateTime::today()));
        f_.Texto(n("txtNossoNumero", c), x_.NossoNumero);
        f_.Texto(n("txtUsoBanco", c), x_.UsoBanco);
        f_.Texto(n("txtEspecieMoeda", c), codigo_ == "399" ? "REAL" : "R$");
        f_.Texto(n("txtQuantidadeMoeda", c), "");
        f_.Texto(n("txtValorMoeda", c), "");
        f_.Texto(n("txtValorDocumento", c), FormatarValor(t_.ValorDocumento));
        std::string texto;
        // The break goes between lines, with none at the end: "A" and "B" give "A", a line break,
        // "B". GerarPDF splits the first stub's memo at these breaks to return the instructions.
        for (const std::string& l : linhas_) {
            if (!texto.empty()) texto += '\n';
            texto += l;
        }
        f_.Memo(memo).text = texto;

        valores(c);
        f_.Texto(n("txtValorDescontoAbatimentoB", c), "");
        f_.Texto(n("txtValorMoraMulta", c), "");

        const TgbPessoa& s = t_.Sacado;
        f_.Texto(n("txtSacadoNome", c), core::upper(s.Nome));
        f_.Texto(n("txtSacadoCPFCGC", c), documento(s));
        f_.Texto(n("txtSacadoRuaNumeroComplemento", c),
                 core::upper(s.Endereco.Rua + ", " + s.Endereco.Numero + "   " +
                             s.Endereco.Complemento));
        f_.Texto(n("txtSacadoCEPBairroCidadeEstado", c),
                 core::upper(AplicarMascara(kMascaraCEP, s.Endereco.CEP.str()) + "    " +
                             s.Endereco.Bairro + "    " + s.Endereco.Cidade + "    " +
                             s.Endereco.Estado.str()));
        // The write-off code repeats the nosso número, but stays blank on the form without
        // registration and for bank 399 when the title is not registered.
        const bool baixa = !sem_registro && (codigo_ != "399" || t_.CobrancaRegistrada != 0);
        f_.Texto(n("txtCodigoBaixa", c), baixa ? x_.NossoNumero : "");
        // The registration stub is passed over: its guarantor fields are not written.
        if (c != 1) avalista(c);
        if (sem_registro) {
            // These fields are written for the form without registration alone, the two address
            // fields on the payer's receipt only.
            f_.Texto(n("txtParcela", c), t_.Parcela);
            if (c == 0) {
                f_.Texto("txtCedenteRuaNumeroComplementoBairro", t_.Cedente.Endereco.Rua);
                f_.Texto("txtCedenteCEPEstado", t_.Cedente.Endereco.Complemento);
            }
        }
    }

    // Makes room for an address line, or closes the gap when there is none. On stub 1 with an
    // address, the name goes to left 48, top 59, its heading to top 61 and the address to top 72;
    // without one, the name goes to left 8, top 68 and the heading to top 59.
    void endereco_cedente(int c) {
        const std::string endereco = n("txtEnderecoCedente", c);
        if (!f_.Tem(endereco)) return;
        const std::string nome = n("txtNomeCedente", c), rotulo = n("lblNomeCedente", c);
        // Tops of the name and its heading with an address, then without; the address's top.
        struct Topos {
            double nome_com, rotulo_com, nome_sem, rotulo_sem, endereco;
        };
        static constexpr Topos kTopos[] = {
            {61, 63, 71, 61, 74}, {59, 61, 68, 59, 72}, {63, 65, 72, 61, 76}};
        const Topos& p = kTopos[c];
        // The compensation stub of the B021 form is laid out as having no address even when the
        // title has one.
        const bool mostra =
            !t_.Cedente.EnderecoCedente.empty() && !(forma_ == Forma::B021 && c == 2);
        if (mostra) {
            f_.Texto(endereco, t_.Cedente.EnderecoCedente);
            f_.Posicionar(endereco, 2, p.endereco);
            f_.Posicionar(nome, 48, p.nome_com);
            f_.Posicionar(rotulo, 2, p.rotulo_com);
        } else {
            f_.Texto(endereco, "");
            f_.Visivel(endereco, false);
            f_.Posicionar(endereco, 2, p.endereco);
            f_.EnviarTras(endereco);
            f_.Posicionar(nome, 8, p.nome_sem);
            f_.Posicionar(rotulo, 2, p.rotulo_sem);
        }
    }

    // Two headings share the receipt's top: the typeable line with "Recibo Pagador", or the
    // designed lblReciboSacado. Each branch shows one and hides the other; any setting but exactly
    // "1" chooses the second.
    void linha_recibo() {
        if (t_.Cedente.LinhaDigitavelRecibPagador == "1") {
            auto barra = t_.CodigoBarra();
            f_.Texto("txtLinhaDigitavel", barra->LinhaDigitavel());
            f_.TrazerFrente("txtLinhaDigitavel");
            f_.Visivel("lblReciboSacado", false);
            f_.EnviarTras("lblReciboSacado");
            f_.Texto("lblReciboPagador", "Recibo Pagador");
        } else {
            f_.Texto("txtLinhaDigitavel", "");
            f_.Visivel("txtLinhaDigitavel", false);
            f_.EnviarTras("txtLinhaDigitavel");
            f_.Visivel("lblReciboSacado", true);
            f_.TrazerFrente("lblReciboSacado");
            f_.Texto("lblReciboPagador", "");
            f_.Visivel("lblReciboPagador", false);
        }
    }

    // Only an exact "S" names the guarantor as the one responsible; any other value names the
    // beneficiary. The B104 form has its own shorter wording.
    std::string cabecalho_instrucoes(int c) const {
        const bool avalista = conta_.BoletoResponsabilidade == "S";
        if (forma_ == Forma::B104) {
            if (!avalista) return "Instruções (Texto de Responsabilidade do Beneficiário)";
            // The registration stub's design text ends in a period.
            return c == 1 ? "Instruções (Texto de Responsabilidade do Sacador/Avalista.)"
                          : "Instruções (Texto de Responsabilidade do Sacador/Avalista)";
        }
        return avalista ? "Instruções (Todas as informações deste bloqueto são de exclusiva "
                          "responsabilidade do Sacador/Avalista.)"
                        : "Instruções (Todas as informações deste bloqueto são de exclusiva "
                          "responsabilidade do beneficiário.)";
    }

    void valores(int c) {
        // An unregistered title of bank 341 has these amounts, the portfolio and two of the
        // headings blanked, and the early return keeps the code below from filling them again.
        if (codigo_ == "341" && t_.CobrancaRegistrada == 0) {
            for (const char* base :
                 {"txtCarteira", "txtValorDescontoAbatimento", "txtValorCobrado",
                  "txtValorMoraMultaB", "lblOutrasDeducoes", "lblOutrosAcrescimos"}) {
                f_.Texto(n(base, c), "");
            }
            return;
        }
        // Compares the working text, so a portfolio changed by the bank's rule is what counts
        // here.
        f_.Texto(n("txtCarteira", c),
                 codigo_ == "033" && x_.Carteira == "101" ? "RCR" : x_.Carteira);
        // Zero and negative amounts print as nothing rather than as a figure.
        auto positivo = [](Money v) { return v > Money() ? FormatarValor(v) : std::string(); };
        f_.Texto(n("txtValorDescontoAbatimento", c), positivo(t_.DescontoAbatimento));
        f_.Texto(n("txtValorCobrado", c), positivo(t_.ValorCobrado));
        f_.Texto(n("txtValorMoraMultaB", c), positivo(t_.ValorOutrosCreditos));
    }

    void avalista(int c) {
        const TgbPessoa& a = t_.SacadoAvalista;
        // The name decides: without it the heading is blanked too, and a registration number
        // stored alone is not printed.
        if (!a.Nome.empty()) {
            f_.Texto(n("txtSacadoAvalistaNome", c), core::upper(a.Nome));
            // Masked by its own kind of registration, as the payer's number is.
            f_.Texto(n("txtSacadoAvalistaCPFCGC", c), documento(a));
        } else {
            f_.Texto(n("lblSacadoAvalista", c), "");
            f_.Texto(n("txtSacadoAvalistaNome", c), "");
            f_.Texto(n("txtSacadoAvalistaCPFCGC", c), "");
        }
    }

    TgbTitulo& t_;
    TBoleto& f_;
    Forma forma_;
    // Refers into the title. It is declared after t_ and before codigo_ because members are
    // initialised in this order and each is built from the one before.
    const TgbContaBancaria& conta_;
    // Compared as text, so leading zeros count: "001" and "1" would be different banks.
    std::string codigo_;
    TextosBoleto x_;
    std::string cip_;
    std::vector<std::string> linhas_;
    std::string qr_png_;  // drawn once for the stubs that show it
};

}  // namespace

// Gathers the free instructions of the title, the standard lines built from its dates and amounts,
// and the closing lines for correspondent 320. The standard lines appear only when the title's
// flag is 1, and each only if its date or amount is set.
std::vector<std::string> LinhasInstrucao(const TgbTitulo& t, bool sem_registro, bool sem_320) {
    std::vector<std::string> linhas;
    const std::string& codigo = t.Cedente.ContaBancaria.Banco.Codigo();
    // Bank 329 prints the free instructions ahead of the standard lines and the others after them;
    // the opposite test further down ensures they go in once.
    if (codigo == "329") linhas.insert(linhas.end(), t.Instrucoes.begin(), t.Instrucoes.end());
    if (t.GeraObsevacaoPadraoVariaveis == 1) {
        if (t.DataProtesto.value() != 0) linhas.push_back("Protestar em " + data(t.DataProtesto));
        // The rebate line needs a limit date, so the due date stands in when no rebate date is
        // set. The discount and interest lines instead drop their date phrase.
        if (!t.ValorAbatimento.is_zero()) {
            const core::DateTime ate =
                t.DataAbatimento.value() != 0 ? t.DataAbatimento : t.DataVencimento;
            linhas.push_back("Conceder abatimento de " + moeda(t.ValorAbatimento) +
                             " para pagamento até " + data(ate));
        }
        if (!t.ValorDesconto.is_zero()) {
            std::string l = "Conceder desconto de " + moeda(t.ValorDesconto);
            if (t.DataDesconto.value() != 0) {
                l += (sem_registro ? "para pagamento até " : " para pagamento até ") +
                     data(t.DataDesconto);
            }
            linhas.push_back(l);
        }
        if (!t.ValorMoraJuros.is_zero()) {
            std::string l = "Cobrar juros de " + moeda(t.ValorMoraJuros) + " por dia de atraso";
            if (t.DataMoraJuros.value() != 0) {
                l += " para pagamento a partir de " + data(t.DataMoraJuros);
            }
            linhas.push_back(l);
        }
    }
    if (codigo != "329") linhas.insert(linhas.end(), t.Instrucoes.begin(), t.Instrucoes.end());
    if (!sem_320 && t.Cedente.ContaBancaria.BancoCorrespondente == "320") {
        const TgbCedente& c = t.Cedente;
        // The registered wording takes two lines and the other takes one; the assignor's address
        // follows in both cases.
        if (!sem_registro) {
            linhas.push_back("Titulo cedido fiduciariamente, não pagar diretamente a " +
                             c.RazaoSocial);
            linhas.push_back(c.RazaoSocial + " CNPJ: " + c.NumeroCPFCGC);
        } else {
            linhas.push_back(c.RazaoSocial + "CNPJ: " + c.NumeroCPFCGC);
        }
        const TgbEndereco& e = c.Endereco;
        linhas.push_back(e.Rua + ", " + e.Numero + " - " + e.CEP.str() + " " + e.Bairro + " " +
                         e.Cidade + " " + e.Estado.str());
    }
    return linhas;
}

// The filler is a temporary, so its working texts and QR image end with the call and only the form
// keeps the result.
void PreencherBoleto(TgbTitulo& titulo, TBoleto& form) {
    Preenchimento(titulo, form, Forma::Generico).executar();
}

void PreencherBoleto021(TgbTitulo& titulo, TBoleto021& form) {
    Preenchimento(titulo, form, Forma::B021).executar();
}

void PreencherBoleto104(TgbTitulo& titulo, TBoleto104& form) {
    Preenchimento(titulo, form, Forma::B104).executar();
}

void PreencherBoletoSemRegistro(TgbTitulo& titulo, TBoletoSemRegistro& form) {
    Preenchimento(titulo, form, Forma::SemRegistro).executar();
}

}  // namespace korva::banking
