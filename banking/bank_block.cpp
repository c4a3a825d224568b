/*
 * Builds the bank block of one stub from two constant tables, one giving the logo component per
 * bank and stub, the other the component names and positions per stub. MontarBlocoBanco reads the
 * bank account of the title's beneficiary, fills the name label, and then lets a logo or a bank's
 * own exception change it. The place-of-payment heading comes after that step because it quotes
 * the name caption as it then stands. LogoProvisorioPng draws the picture for the logo in memory
 * with cairo and returns it as PNG bytes.
 */
#include "banking/bank_block.h"

#include <map>
#include <memory>

#include "banking/cairo_drawing.h"
#include "banking/titulo.h"
#include "platform/core/errors.h"

namespace korva::banking {
namespace {

// The enumerator's value is the column in LinhaLogo::componentes and the row in kGeometria, from 0
// for ComprovanteEntrega to 3 for FichaCompensacao. Reordering Canhoto means reordering both
// tables.
size_t indice(Canhoto c) {
    return static_cast<size_t>(c);
}

// Logo components per bank, in stub order: delivery receipt, payer's receipt, registration
// stub, compensation stub. Empty where the stub has no image for the bank.
struct LinhaLogo {
    const char* codigo;
    const char* componentes[4];
};

// The component names follow no single pattern (imgNomeBanco03 for 399, imgNomeBancoBTG1 for 208),
// so each is written out whole and none can be derived from the bank. A bank without a row, such
// as 001 or 237, shows its name as text.
constexpr LinhaLogo kLogos[] = {
    {"399", {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03"}},
    {"356",
     {"imgNomeBancoEntregaReal", "imgNomeBancoReal", "imgNomeBancoReal2", "imgNomeBancoReal3"}},
    {"748",
     {"imgNomeBancoEntregaSicredi", "imgNomeBancoSicredi", "imgNomeBancoSicredi2",
      "imgNomeBancoSicredi3"}},
    {"341",
     {"imgNomeBancoEntregaItau", "imgNomeBancoItau", "imgNomeBancoItau2", "imgNomeBancoItau3"}},
    {"653",
     {"imgNomeBancoEntregaVoiter", "imgNomeBancoVoiter", "imgNomeBancoVoiter2",
      "imgNomeBancoVoiter3"}},
    {"033",
     {"imgNomeBancoEntregaSantander", "imgNomeBancoSantander", "imgNomeBancoSantander2",
      "imgNomeBancoSantander3"}},
    {"246", {"imgNomeBancoEntregaABC", "imgNomeBancoABC", "imgNomeBancoABC2", "imgNomeBancoABC3"}},
    {"756",
     {"imgNomeBancoEntregaSicoob", "imgNomeBancoSicoob", "imgNomeBancoSicoob2",
      "imgNomeBancoSicoob3"}},
    {"707", {"", "imgNomeBancoDaycoval1", "imgNomeBancoDaycoval2", "imgNomeBancoDaycoval3"}},
    {"224", {"", "imgNomeBancoFibra1", "imgNomebancoFibra2", "imgNomeBancoFibra3"}},
    {"212",
     {"imgNomeBancoEntregaOriginal", "imgNomeBancoOriginal", "imgNomeBancoOriginal2",
      "imgNomeBancoOriginal3"}},
    {"643",
     {"imgNomeBancoEntregaPine", "imgNomeBancoPine1", "imgNomeBancoPine2", "imgNomeBancoPine3"}},
    {"329", {"imgNomeBancoEntregaQI", "imgNomeBancoQI", "imgNomeBancoQI2", "imgNomeBancoQI3"}},
    {"604",
     {"imgNomeBancoEntregaIndustrial", "imgNomeBancoIndustrial", "imgNomeBancoIndustrial2",
      "imgNomeBancoIndustrial3"}},
    {"457", {"imgNomeBancoEntregaUY3", "imgNomeBancoUY3", "imgNomeBancoUY32", "imgNomeBancoUY33"}},
    {"094",
     {"imgNomeBancoEntregaFinaxis", "imgNomeBancoFinaxis", "imgNomeBancoFinaxis2",
      "imgNomeBancoFinaxis3"}},
    {"274", {"imgNomeBancoEntregaBMP", "imgNomeBancoBMP", "imgNomeBancoBMP2", "imgNomeBancoBMP3"}},
    {"133",
     {"imgNomeBancoEntregaCresol", "imgNomeBancoCresol", "imgNomeBancoCresol2",
      "imgNomeBancoCresol3"}},
    {"336",
     {"imgNomeBancoEntregaC6Bank", "imgNomeBancoC6Bank", "imgNomeBancoC6Bank2",
      "imgNomeBancoC6Bank3"}},
    {"208", {"imgNomeBancoEntregaBTG", "imgNomeBancoBTG1", "imgNomeBancoBTG2", "imgNomeBancoBTG3"}},
    {"637",
     {"imgNomeBancoEntregaSofisa", "imgNomeBancoSofisa1", "imgNomeBancoSofisa2",
      "imgNomeBancoSofisa3"}},
};

// Null means that the bank has no row at all, which the caller treats differently from a row with
// an empty cell. The pointer refers to the static table, so it stays valid.
const LinhaLogo* linha_logo(const std::string& codigo) {
    for (const LinhaLogo& l : kLogos) {
        if (codigo == l.codigo) return &l;
    }
    return nullptr;
}

// One stub's layout: component names and rectangles for the name, code and heading labels. The
// name rectangle also serves as the logo's, except for bank 399.
struct Geometria {
    const char* nome;
    Retangulo nome_pos;
    Retangulo logo_399;  // the first logo image is sized to its picture
    const char* codigo;
    Retangulo codigo_pos;
    int codigo_fonte;
    const char* local;
    Retangulo local_pos;
    // Replaces only the Top of nome_pos for bank 594, whose name is set in a larger font.
    int topo_asa;
};

// Rows stand in Canhoto order, since they are picked by indice().
constexpr Geometria kGeometria[4] = {
    {"txtNomeBancoEntrega",
     {3, 10, 137, 31},
     {17, 7, 108, 27},
     "txtCodigoBancoEntrega",
     {141, 7, 84, 30},
     16,
     "lblLocalPagamentoEntrega",
     {3, 137, 613, 0},
     5},
    {"txtNomeBanco",
     {5, 6, 128, 31},
     {4, 4, 120, 27},
     "txtCodigoBanco",
     {136, 5, 84, 30},
     18,
     "lblLocalPagamento",
     {2, 37, 510, 0},
     4},
    {"txtNomeBanco2",
     {0, 1, 136, 31},
     {17, 2, 108, 27},
     "txtCodigoBanco2",
     {136, 1, 84, 30},
     18,
     "lblLocalPagamento2",
     {3, 33, 510, 0},
     1},
    {"txtNomeBanco3",
     {-1, 6, 136, 31},
     {17, 6, 108, 27},
     "txtCodigoBanco3",
     {136, 6, 84, 30},
     18,
     "lblLocalPagamento3",
     {2, 37, 510, 0},
     5},
};

std::string cabecalho_local(const std::string& codigo, const std::string& correspondente,
                            const std::string& caption) {
    if (codigo == "341") {
        return "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)";
    }
    if (codigo == "399") return "Local de Pagamento (Pagar preferencialmente em agência do HSBC)";
    if (codigo == "409") {
        return "Local de Pagamento:   Até o vencimento pagável em qualquer Banco.";
    }
    if (codigo == "001" || codigo == "329") return "Local de Pagamento";
    // For 237 the correspondent bank decides: with 229 or 707 the heading stays bare, with another
    // value it falls through to the general wording below.
    if (codigo == "237" && (correspondente == "229" || correspondente == "707")) {
        return "Local de Pagamento";
    }
    return "Local de Pagamento (Pagável preferencialmente em qualquer Agência " + caption + ")";
}

// The fixed texts are returned before Banco.Digito() is called, so the registered digit plays no
// part for them. For 237 the correspondent bank picks the text: 229 gives 237-2, 707 gives 237-4,
// and otherwise the registered digit is used.
std::string texto_codigo(const TgbTitulo& t, Canhoto canhoto) {
    const auto& conta = t.Cedente.ContaBancaria;
    const std::string& codigo = conta.Banco.Codigo();
    if (codigo == "237" && conta.BancoCorrespondente == "229") return "237-2";
    // The one code here whose digit depends on the stub.
    if (codigo == "094") return canhoto == Canhoto::ComprovanteEntrega ? "094-9" : "094-1";
    if (codigo == "237" && conta.BancoCorrespondente == "707") return "237-4";
    if (codigo == "748") return "748-X";
    if (codigo == "329") return "329-8";
    if (codigo == "208") return "208-1";
    return codigo + "-" + conta.Banco.Digito();
}

}  // namespace

std::vector<uint8_t> LogoProvisorioPng(int width, int height, const std::string& texto) {
    // Keeps the bitmap at least one pixel each way when a rectangle has a zero or negative side.
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    core::Bitmap image(width, height);
    Surface surface = surface_on(image);
    Context cr(cairo_create(surface.get()), &cairo_destroy);
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    cairo_set_source_rgb(cr.get(), 0.6, 0.6, 0.6);
    cairo_set_line_width(cr.get(), 1);
    // A line of width 1 centred on half coordinates covers whole pixels, so the frame stays sharp
    // and inside the bitmap, from 0.5 to width - 0.5.
    cairo_rectangle(cr.get(), 0.5, 0.5, width - 1, height - 1);
    cairo_stroke(cr.get());
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    cairo_select_font_face(cr.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    double size = height * 0.45;
    cairo_set_font_size(cr.get(), size);
    cairo_text_extents_t te;
    cairo_text_extents(cr.get(), texto.c_str(), &te);
    // Text wider than the box less 4 pixels is scaled down in proportion: in a 137-pixel box, text
    // measuring 200 is multiplied by 133 / 200. The check for a positive width prevents a division
    // by zero on empty text. The text is measured again because the centring below needs the new
    // extents.
    if (te.width > width - 4 && te.width > 0) {
        size *= (width - 4) / te.width;
        cairo_set_font_size(cr.get(), size);
        cairo_text_extents(cr.get(), texto.c_str(), &te);
    }
    // The bearings are the offset from the pen origin to the inked box, so subtracting them
    // centres the visible letters and not the origin on the baseline.
    cairo_move_to(cr.get(), (width - te.width) / 2 - te.x_bearing,
                  (height - te.height) / 2 - te.y_bearing);
    cairo_show_text(cr.get(), texto.c_str());
    // The context is released and pending drawing flushed before png_bytes reads the pixels of the
    // bitmap.
    cr.reset();
    cairo_surface_flush(surface.get());
    return png_bytes(image, "Falha ao gerar a imagem do logotipo do banco.");
}

BlocoBanco MontarBlocoBanco(const TgbTitulo& titulo, Canhoto canhoto) {
    const auto& conta = titulo.Cedente.ContaBancaria;
    const std::string& codigo = conta.Banco.Codigo();
    const Geometria& g = kGeometria[indice(canhoto)];

    BlocoBanco bloco;
    bloco.canhoto = canhoto;
    // A reference into the block, so the later changes to the caption, font and position reach the
    // returned value.
    Rotulo& nome = bloco.NomeBanco;
    nome.Componente = g.nome;
    nome.Caption = conta.Banco.Nome();
    nome.Posicao = g.nome_pos;
    nome.Negrito = true;
    nome.FundoBranco = true;

    const LinhaLogo* linha = linha_logo(codigo);
    // A missing row and an empty cell both give an empty name here; the branches below tell them
    // apart through linha.
    const char* componente = linha ? linha->componentes[indice(canhoto)] : "";
    if (*componente != '\0') {
        // 399 and 356 keep their name, whose label lies over their logo; for the other banks
        // the logo comes to the front in place of the name.
        bool sob_o_nome = codigo == "399" || codigo == "356";
        LogoBanco logo;
        logo.Componente = componente;
        // Only 399 is sized to its picture, in its own rectangle; the other logos are stretched
        // over the name's rectangle.
        logo.Esticada = codigo != "399";
        logo.Posicao = codigo == "399" ? g.logo_399 : g.nome_pos;
        logo.NaFrente = !sob_o_nome;
        // The picture is drawn from the bank's name, so this has to run before the caption is
        // cleared below.
        logo.Png = LogoProvisorioPng(logo.Posicao.Width, logo.Posicao.Height, nome.Caption);
        bloco.Logo = std::move(logo);
        if (!sob_o_nome) nome.Caption.clear();
    } else if (linha) {
        // A bank of the table without an image on this stub (707 and 224 on the delivery
        // receipt): the name stays, so that the block is not left blank.
    } else if (codigo == "594") {
        // 594 and 004 reach these branches only because they have no row in kLogos; a row added
        // there would take precedence. On the delivery receipt the Top of 594 moves from 10 to 5.
        nome.Caption = "ASA";
        nome.NaFrente = true;
        nome.TamanhoFonte = 19;
        nome.Posicao.Top = g.topo_asa;
    } else if (codigo == "004") {
        nome.TamanhoFonte = 8;
    }

    Rotulo& local = bloco.LocalPagamento;
    local.Componente = g.local;
    // Uses the caption as changed above: for 594 the heading ends in "qualquer Agência ASA)", not
    // in the registered name.
    local.Caption = cabecalho_local(codigo, conta.BancoCorrespondente, nome.Caption);
    local.Posicao = g.local_pos;
    local.TamanhoFonte = 6;

    Rotulo& cod = bloco.CodigoBanco;
    cod.Componente = g.codigo;
    cod.Caption = texto_codigo(titulo, canhoto);
    cod.Posicao = g.codigo_pos;
    cod.TamanhoFonte = g.codigo_fonte;
    cod.Negrito = true;
    return bloco;
}

}  // namespace korva::banking
