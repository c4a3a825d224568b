/*
 * Carries a label from UTF-8 lines to a file of Windows-1252 bytes, and from that file to the
 * printer port without converting it again. Writing replaces the whole file and raises core::Error
 * on failure, while the printing side reports printer trouble to the user as messages. Printing
 * reads the file back with its line ends dropped, then sends the text at once or hands it to the
 * station to send after confirmation.
 */
#include "shipping/station/labels/arquivo_etiqueta.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "frame/terminal.h"
#include "peripherals/saida_impressora.h"
#include "platform/core/errors.h"
#include "platform/core/replace_file.h"
#include "platform/core/text.h"
#include "platform/io/errors.h"
#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/labels/impressao_etiqueta.h"
#include "shipping/station/mensagem_expedicao_novo.h"

namespace korva::shipping {

namespace {

// Windows-1252 bytes 0x80 to 0x9F; 0 where the code page has no character.
constexpr char32_t kCp1252Alto[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Below 0x80 and from 0xA0 to 0xFF the code point is the byte itself. The rest are searched in the
// table, so U+2122, at index 25, becomes 0x99. NUL leaves by the first test and so cannot match
// the table's 0 entries.
char byte_cp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kCp1252Alto[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

std::string entre_aspas(const std::string& s) {
    return "\"" + s + "\"";
}

// The file's lines joined without separators. Open and read failures are kept apart.
enum class Leitura { Ok, NaoAbriu, FalhouLeitura };

// Appends to `texto` as it reads, so after FalhouLeitura the string may hold part of a label; the
// result must be checked before the text is used.
Leitura le_linhas_juntas(const std::string& arquivo, std::string& texto) {
    int fd = ::open(arquivo.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Leitura::NaoAbriu;
    char buf[4096];
    Leitura r = Leitura::Ok;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal interrupted the read before any byte came; it is tried again and not taken as a
        // failure.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r = Leitura::FalhouLeitura;
            break;
        }
        if (n == 0) break;
        // Each byte is judged alone, so a CR LF pair split between two reads is dropped just the
        // same.
        for (ssize_t i = 0; i < n; ++i)
            if (buf[i] != '\r' && buf[i] != '\n') texto.push_back(buf[i]);
    }
    ::close(fd);
    return r;
}

}  // namespace

// The name is appended as it is, so the folder has to come with its trailing separator.
std::string ArquivoEtiqueta() {
    return frame::PastaTemporaria() + "etiqueta.txt";
}

std::string TextoDeAnsi(std::string_view texto) {
    std::string out;
    out.reserve(texto.size());
    for (char ch : texto) {
        // Through unsigned char, because a plain char may be signed and a byte such as 0xE9 would
        // widen to a huge code point instead of U+00E9.
        const auto b = static_cast<unsigned char>(ch);
        char32_t c = b;
        if (b >= 0x80 && b < 0xA0) c = kCp1252Alto[b - 0x80] != 0 ? kCp1252Alto[b - 0x80] : U'?';
        out += core::utf8_encode(c);
    }
    return out;
}

std::string TextoAnsiEtiqueta(std::string_view texto) {
    std::string out;
    out.reserve(texto.size());
    // The loop has no step of its own: utf8_decode moves `i` past the character it read.
    for (size_t i = 0; i < texto.size();)
        out.push_back(byte_cp1252(core::utf8_decode(texto, i)));
    return out;
}

// An empty list leaves an empty file, which ImprimirArquivoEtiqueta passes over; the box labels
// use this to blank the file before composing.
void GravaArquivoEtiqueta(const std::string& arquivo, const std::vector<std::string>& linhas) {
    std::string dados;
    for (const std::string& linha : linhas)
        dados += TextoAnsiEtiqueta(linha) + "\r\n";
    try {
        core::replace_file(arquivo, dados);
    } catch (const core::Error&) {
        throw core::Error("Não foi possível gravar o arquivo de etiqueta " + entre_aspas(arquivo) +
                          ".");
    }
}

void ImpressaoEtiqueta::ImprimirArquivoEtiqueta(const std::string& arquivo,
                                                const std::string& porta, bool apos_confirmar) {
    if (e_.estado.vNaoImprimirEtiqueta) return;
    struct stat st {};
    // No file, or a directory in its place, means there is nothing to print, and no message is
    // shown.
    if (::stat(arquivo.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return;

    std::string texto;
    switch (le_linhas_juntas(arquivo, texto)) {
        case Leitura::Ok:
            break;
        case Leitura::NaoAbriu:
            MensagemAviso(
                "Problemas ao acessar o arquivo de impressão " + entre_aspas(arquivo) + "!", 18,
                false, false);
            return;
        case Leitura::FalhouLeitura:
            // A label cut short must not reach the printer.
            MensagemAviso("Problemas ao ler o arquivo de impressão " + entre_aspas(arquivo) + "!",
                          18, false, false);
            return;
    }
    // A file of line ends alone counts as empty too, since the reader has dropped them.
    if (texto.empty()) return;
    // The label is the box's as the file holds it now; it goes once the box is kept.
    if (apos_confirmar)
        e_.AposConfirmar([this, texto, porta] { EnviaEtiqueta(texto, porta); });
    else
        EnviaEtiqueta(texto, porta);
}

void ImpressaoEtiqueta::EnviaEtiqueta(const std::string& texto, const std::string& porta) {
    const std::string abrir = "Problemas ao abrir a porta " + porta + " da impressora !";
    const peripherals::SaidaImpressora& saida = *SaidaEtiqueta;
    // The port is resolved first, so an unknown port and a spooler port are refused with their
    // messages before anything is written.
    auto alvo = saida.portas.resolve(porta);
    if (!alvo) {
        MensagemAviso("Problemas ao abrir conexão com a porta " + porta + " da impressora !", 18,
                      false, false);
        return;
    }
    // The label file has no spooler route: such a port is one that cannot be opened here.
    if (alvo->kind == io::PortTarget::Kind::Spooler) {
        MensagemAviso(abrir, 18, false, false);
        return;
    }
    try {
        // One CR LF closes the joined text: a file of "A" CR LF "B" CR LF goes out as "AB" CR LF.
        saida.escritor.write(porta, texto + "\r\n", "Etiqueta");
    } catch (const io::PrinterError& e) {
        using Stage = io::PrinterError::Stage;
        // The stage tells the user where it broke. A Setup failure reads the same as a port that
        // did not resolve, and an Unknown one is told as a failure to open.
        switch (e.stage()) {
            case Stage::Setup:
                MensagemAviso(
                    "Problemas ao abrir conexão com a porta " + porta + " da impressora !", 18,
                    false, false);
                break;
            case Stage::Write:
                MensagemAviso("Problemas ao enviar dados para a impressora !", 18, false, false);
                break;
            case Stage::Close:
                MensagemAviso("Problemas ao fechar a conexão com a impressora !", 18, false, false);
                break;
            case Stage::Unknown:
            case Stage::Open:
                MensagemAviso(abrir, 18, false, false);
                break;
        }
    }
}

}  // namespace korva::shipping
