/*
 * Takes a title to its outputs: preview, printer, PDF file or bitmap. One function picks and fills
 * the form that suits the bank, and the form then prepares the report document that the outputs
 * share. PDF generation writes the file before any printing or preview. The bitmap path goes its
 * own way: it fills the generic form whatever the bank, renders the page in black and white, and
 * can cut out the compensation stub.
 */
#include "banking/boleto/saida.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "banking/boleto/preencher.h"
#include "banking/titulo.h"
#include "platform/core/errors.h"
#include "platform/core/text.h"
#include "platform/report/print.h"
#include "platform/report/printer_sink.h"

namespace korva::banking {
namespace {

// Compares ranges directly so that the result does not depend on the locale and accented bytes are
// dropped. A number such as "12/34-5" becomes "12345", which leaves no slash to split a file name.
std::string letras_e_digitos(std::string_view s) {
    std::string out;
    for (char c : s) {
        const bool ascii_alnum =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (ascii_alnum) out += c;
    }
    return out;
}

std::string digitos(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

// Writes the bytes as `nome` in the folder: into a new file of our own first, then put in
// place, so that a link planted under that name is replaced, never followed. An existing
// file that is not a plain file of ours is left alone and refused.
void gravar(const std::string& pasta, const std::string& nome, const std::string& bytes) {
    const std::string caminho = pasta + nome;
    struct stat st {};
    // lstat describes a link itself rather than its target, so a link under this name is refused
    // as not being a regular file.
    if (lstat(caminho.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_uid != geteuid())) {
        throw core::Error("O arquivo " + caminho + " já existe e não pertence ao usuário.");
    }
    // The temporary file lies in the same folder so that rename() stays within one file system and
    // replaces the target in one step. mkstemp writes the final name into this string, which the
    // later rename and unlink rely on.
    std::string temporario = pasta + "." + nome + ".XXXXXX";
    const int fd = mkstemp(temporario.data());
    if (fd < 0) {
        throw core::Error("Não foi possível criar o arquivo " + caminho + ": " +
                          std::strerror(errno));
    }
    size_t escrito = 0;
    bool ok = true;
    // write() may take only part of the bytes, so the loop goes on from where it stopped and
    // retries after a signal. A return of 0 counts as failure, which keeps the loop from running
    // forever.
    while (escrito < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + escrito, bytes.size() - escrito);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        escrito += static_cast<size_t>(n);
    }
    // Saved before close(), which may overwrite errno. When writing went well, the message uses
    // the errno left by close or rename.
    const int erro = ok ? 0 : errno;
    if (close(fd) != 0 && ok) ok = false;
    if (ok && rename(temporario.c_str(), caminho.c_str()) != 0) ok = false;
    if (!ok) {
        const int e = erro != 0 ? erro : errno;
        unlink(temporario.c_str());
        throw core::Error("Não foi possível gravar o arquivo " + caminho + ": " + std::strerror(e));
    }
}

std::vector<std::string> linhas(const std::string& texto) {
    std::vector<std::string> out;
    // An empty memo means no instructions, so the list is empty.
    if (texto.empty()) return out;
    return core::split(texto, '\n');
}

// The caller's `sistema` owns a list created here, so the returned reference holds only as long as
// that pointer does.
const io::Printers& impressoras(const SaidaBoleto& saida, std::unique_ptr<io::Printers>& sistema) {
    if (saida.impressoras) return *saida.impressoras;
    sistema = std::make_unique<io::Printers>();
    return *sistema;
}

void imprimir(const report::Document& doc, const SaidaBoleto& saida, const std::string& fila) {
    std::unique_ptr<io::Printers> sistema;
    report::print(doc, report::printer_sink(impressoras(saida, sistema), fila));
}

void visualizar(const report::Document& doc, const SaidaBoleto& saida) {
    if (!saida.visualizar) throw core::Error("Não há visualização de relatórios disponível.");
    saida.visualizar(doc);
}

}  // namespace

// Bank 399 gets the special form only for unregistered titles; its registered ones fall through to
// the generic form. If filling throws, the unique_ptr frees the form.
std::unique_ptr<TBoleto> FormularioPreenchido(TgbTitulo& t) {
    const std::string& codigo = t.Cedente.ContaBancaria.Banco.Codigo();
    if (codigo == "399" && t.CobrancaRegistrada == 0) {
        auto f = std::make_unique<TBoletoSemRegistro>();
        PreencherBoletoSemRegistro(t, *f);
        return f;
    }
    if (codigo == "104") {
        auto f = std::make_unique<TBoleto104>();
        PreencherBoleto104(t, *f);
        return f;
    }
    if (codigo == "021") {
        auto f = std::make_unique<TBoleto021>();
        PreencherBoleto021(t, *f);
        return f;
    }
    auto f = std::make_unique<TBoleto>();
    PreencherBoleto(t, *f);
    return f;
}

report::Document DocumentoBoleto(TgbTitulo& titulo) {
    return FormularioPreenchido(titulo)->Preparar();
}

void Visualizar(TgbTitulo& titulo, const SaidaBoleto& saida) {
    visualizar(DocumentoBoleto(titulo), saida);
}

void Imprimir(TgbTitulo& titulo, const SaidaBoleto& saida) {
    imprimir(DocumentoBoleto(titulo), saida, saida.impressora);
}

// "123-4" and "AB/5" give "Tit1234AB5", followed by the digits of the date and time and ".pdf".
std::string NomeArquivoPDF(const TgbTitulo& titulo, core::DateTime agora) {
    return "Tit" + letras_e_digitos(titulo.NossoNumero) + letras_e_digitos(titulo.NumeroDocumento) +
           digitos(agora.to_date_string() + agora.to_time_string()) + ".pdf";
}

std::string PastaTemporariaUsuario() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    // Stops at one character so that a base of "/" is not emptied.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const std::string pasta = base + "/korva-" + std::to_string(geteuid());
    // An existing entry is accepted at this point because the checks below decide whether it is a
    // directory owned by this user.
    if (mkdir(pasta.c_str(), 0700) != 0 && errno != EEXIST) {
        throw core::Error("Não foi possível criar a pasta temporária " + pasta + ": " +
                          std::strerror(errno));
    }
    struct stat st {};
    if (lstat(pasta.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
        throw core::Error("A pasta temporária " + pasta + " não pertence ao usuário.");
    }
    // The mask picks out the group and other permissions: 0755 leaves 055, so the folder is
    // narrowed to 0700.
    if ((st.st_mode & 077) != 0 && chmod(pasta.c_str(), 0700) != 0) {
        throw core::Error("A pasta temporária " + pasta + " não pôde ser protegida.");
    }
    return pasta + "/";
}

std::string GerarPDF(TgbTitulo& titulo, std::string_view Operacao, std::string_view OrigemGeracao,
                     std::vector<std::string>& MensagemInstrucao, const SaidaBoleto& saida) {
    std::string pasta = saida.pasta.empty() ? PastaTemporariaUsuario() : saida.pasta;
    if (pasta.back() != '/') pasta += '/';
    const std::string nome = NomeArquivoPDF(titulo, core::DateTime::now());

    auto form = FormularioPreenchido(titulo);
    // Assigned only after the form is filled, so a refused title leaves the caller's list as it
    // was.
    MensagemInstrucao = linhas(form->Memo("txtInstrucoes").text);

    std::string fila = saida.impressora;
    std::unique_ptr<io::Printers> sistema;
    // Looks for the first installed queue with "PDF" in its name, in any letter case, and keeps
    // the configured printer if none matches. Origin "A" skips the search. The queue found matters
    // only for an operation starting with 'I'.
    if (OrigemGeracao != "A" && (Operacao.starts_with('I') || saida.impressoras)) {
        for (const std::string& q : impressoras(saida, sistema).installed()) {
            if (core::upper(q).find("PDF") != std::string::npos) {
                fila = q;
                break;
            }
        }
    }
    const report::Document doc = form->Preparar();
    // The file comes first, so it remains if printing or preview then fails. An operation starting
    // with neither 'I' nor 'V' ends with the file alone.
    gravar(pasta, nome, report::render_pdf(doc));

    if (Operacao.starts_with('I')) {
        imprimir(doc, saida, fila);
    } else if (Operacao.starts_with('V')) {
        visualizar(doc, saida);
    }
    return pasta + nome;
}

core::Bitmap ImagemBoleto(TgbTitulo& titulo) {
    TBoleto form;
    PreencherBoleto(titulo, form);
    core::Bitmap img = report::render_page(form.Preparar(), 0, 96);
    // Black and white: each pixel by its brightness.
    uint32_t* p = img.data();
    const size_t n = static_cast<size_t>(img.width()) * static_cast<size_t>(img.height());
    for (size_t i = 0; i < n; ++i) {
        const uint32_t v = p[i];
        const unsigned r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
        const unsigned a = v >> 24;
        // Premultiplied: what is not covered shows the white paper.
        const unsigned luz = (r * 299 + g * 587 + b * 114) / 1000 + (255 - a);
        // The weights add up to 1000, so opaque white gives 255. A fully transparent pixel also
        // gives 255 and turns white; black at alpha 128 gives 127 and turns black.
        p[i] = luz < 128 ? 0xFF000000u : 0xFFFFFFFFu;
    }
    return img;
}

core::Bitmap ImagemFichaCompensacao(TgbTitulo& titulo) {
    return RecortarFichaCompensacao(ImagemBoleto(titulo));
}

core::Bitmap RecortarFichaCompensacao(const core::Bitmap& src) {
    constexpr int kEsq = 35, kTopo = 720, kDir = 762;
    const int w = src.width(), h = src.height();
    // The crop reads columns 35 to 761 and rows from 720 down, so the image must be at least 762
    // wide and 721 high.
    if (w < kDir || h <= kTopo) {
        throw core::Error("A imagem do boleto (" + std::to_string(w) + " x " + std::to_string(h) +
                          ") não contém a ficha de compensação.");
    }
    // One row more than the source has from kTopo down. At a height of 1123 there are 404 output
    // rows for 403 source rows, and the scaling reads row 720 twice.
    const int alt = h - (kTopo - 1);
    core::Bitmap out(w, alt);
    for (int y = 0; y < alt; ++y) {
        const int sy =
            std::min(h - 1, kTopo + static_cast<int>(static_cast<int64_t>(y) * (h - kTopo) / alt));
        for (int x = 0; x < w; ++x) {
            // Stretches the 727 source columns over the full width: at a width of 794, x = 0 reads
            // column 35 and x = 793 reads column 761. The product is taken in 64 bits so that it
            // cannot overflow an int.
            const int sx = kEsq + static_cast<int>(static_cast<int64_t>(x) * (kDir - kEsq) / w);
            out.data()[static_cast<size_t>(y) * w + x] = src.pixel(sx, sy);
        }
    }
    return out;
}

}  // namespace korva::banking
