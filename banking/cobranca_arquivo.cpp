/*
 * Converts collection files between bytes on disk and UTF-8 lines in memory. Reading loads the
 * whole file, decodes it according to its mark and then splits it. Writing encodes the whole text
 * first, so an unsupported character is refused before the disk is touched, and then swaps the
 * finished file in. Counting, cutting and checking characters step through the same decoder,
 * proximo, so their positions agree even on malformed text.
 */
#include "banking/cobranca_arquivo.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/errors.h"
#include "platform/core/text.h"

namespace korva::banking {
namespace {

// 0x80..0x9F of Windows-1252; the five bytes it leaves undefined keep their C1 code points, as
// Windows itself converts them.
constexpr std::array<char32_t, 32> kAlto = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Outside 0x80..0x9F the byte equals its code point; inside, the table decides, as 0x80 gives
// U+20AC.
char32_t de_cp1252(unsigned char b) {
    if (b >= 0x80 && b <= 0x9F) return kAlto[b - 0x80];
    return b;
}

// One code point from UTF-8 at `i`, advancing it; a malformed byte gives U+FFFD.
char32_t proximo(std::string_view s, size_t& i) {
    // The caller must ensure `i` is inside the text. At least one byte is consumed, so loops over
    // this function end.
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes. For C3 A7 it leaves 3, and 3 << 6 | 0x27 is U+00E7.
    char32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks the sequence is not consumed, so decoding resumes on it and a line
        // break after a cut sequence survives.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

std::string de_utf16(std::string_view bytes, bool big_endian) {
    std::string out;
    // Stops before an odd last byte, which is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto b0 = static_cast<unsigned char>(bytes[i]);
        auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        char32_t u = big_endian ? (char32_t(b0) << 8 | b1) : (char32_t(b1) << 8 | b0);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            auto c0 = static_cast<unsigned char>(bytes[i + 2]);
            auto c1 = static_cast<unsigned char>(bytes[i + 3]);
            char32_t lo = big_endian ? (char32_t(c0) << 8 | c1) : (char32_t(c1) << 8 | c0);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. The extra
                // step of two skips the low half.
                u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                i += 2;
            }
        }
        // A surrogate still here had no partner and cannot be written as UTF-8.
        if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD;
        core::append_utf8(out, u);
    }
    return out;
}

std::string texto_do_arquivo(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE")) return de_utf16(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return de_utf16(bytes.substr(2), true);
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes)
        core::append_utf8(out, de_cp1252(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

std::optional<unsigned char> cp1252_byte(char32_t cp) {
    // These ranges have the same value in Unicode and Windows-1252. The rest is searched in the
    // table, which lacks U+FFFD, so malformed UTF-8 is refused as well.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
    for (size_t k = 0; k < kAlto.size(); ++k) {
        if (kAlto[k] == cp) return static_cast<unsigned char>(0x80 + k);
    }
    return std::nullopt;
}

std::optional<CaractereForaCp1252> fora_cp1252(std::string_view utf8) {
    size_t i = 0, n = 0;
    while (i < utf8.size()) {
        size_t inicio = i;
        char32_t cp = proximo(utf8, i);
        // Counted before the test, which makes the position 1-based: in "aλ" the result is byte
        // offset 1, character 2.
        ++n;
        if (!cp1252_byte(cp)) {
            return CaractereForaCp1252{inicio, n, std::string(utf8.substr(inicio, i - inicio))};
        }
    }
    return std::nullopt;
}

size_t contar_caracteres(std::string_view utf8) {
    size_t i = 0, n = 0;
    while (i < utf8.size()) {
        proximo(utf8, i);
        ++n;
    }
    return n;
}

std::string caracteres(std::string_view utf8, size_t first, size_t count) {
    // Characters 2 and 3 of "ação" are "çã". A start past the end gives an empty text, and a count
    // past the end gives what is left.
    size_t i = 0, n = 1;
    while (i < utf8.size() && n < first) {
        proximo(utf8, i);
        ++n;
    }
    size_t inicio = i;
    for (size_t k = 0; k < count && i < utf8.size(); ++k)
        proximo(utf8, i);
    return std::string(utf8.substr(inicio, i - inicio));
}

std::vector<std::string> ler_linhas(const std::string& caminho) {
    std::ifstream in(caminho, std::ios::binary);
    if (!in) {
        throw core::Error("O arquivo " + caminho + " não pôde ser lido: " + std::strerror(errno));
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw core::Error("O arquivo " + caminho + " não pôde ser lido");
    std::string texto = texto_do_arquivo(bytes);

    std::vector<std::string> linhas;
    size_t inicio = 0;
    for (size_t i = 0; i < texto.size(); ++i) {
        // Comparing single bytes is enough, since the bytes of a multi-byte UTF-8 character are
        // 0x80 or above. Blank lines are kept as empty strings.
        if (texto[i] != '\r' && texto[i] != '\n') continue;
        linhas.emplace_back(texto.substr(inicio, i - inicio));
        if (texto[i] == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
        inicio = i + 1;
    }
    // A last line without an ending still counts, while a file that ends in a line break gains no
    // empty line.
    if (inicio < texto.size()) linhas.emplace_back(texto.substr(inicio));
    return linhas;
}

void gravar_linhas(const std::string& caminho, const std::vector<std::string>& linhas) {
    std::string bytes;
    for (size_t n = 0; n < linhas.size(); ++n) {
        const std::string& linha = linhas[n];
        size_t i = 0;
        while (i < linha.size()) {
            size_t inicio = i;
            auto b = cp1252_byte(proximo(linha, i));
            if (!b) {
                throw core::Error("A linha " + std::to_string(n + 1) + " do arquivo " + caminho +
                                  " tem o caractere \"" + linha.substr(inicio, i - inicio) +
                                  "\", que a página de código Windows-1252 não representa");
            }
            bytes += static_cast<char>(*b);
        }
        bytes += "\r\n";
    }

    // The new file is created exclusively beside the target (O_EXCL never follows a planted
    // link), written whole and synced, then renamed over the old one.
    std::filesystem::path alvo(caminho);
    std::filesystem::path pasta = alvo.has_parent_path() ? alvo.parent_path() : ".";
    // The same folder keeps the rename within one file system. mkstemp fills in the X's in place,
    // so this string then holds the real name used by the cleanup and the rename.
    std::string temporario = (pasta / ("." + alvo.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temporario.data());
    if (fd < 0) {
        throw core::Error("Não foi possível gravar o arquivo " + caminho + ": " +
                          std::strerror(errno));
    }
    // Takes the error number by value because unlink, or the close before it, may change errno.
    // The descriptor is the caller's to close first.
    auto falha = [&](int erro) {
        ::unlink(temporario.c_str());
        throw core::Error("Não foi possível gravar o arquivo " + caminho + ": " +
                          std::strerror(erro));
    };
    size_t feito = 0;
    while (feito < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + feito, bytes.size() - feito);
        // An interrupted write is tried again, and a partial one goes on from `feito`. A write of
        // zero bytes is treated as an I/O error, which avoids an endless loop.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int erro = n < 0 ? errno : EIO;
            ::close(fd);
            falha(erro);
        }
        feito += static_cast<size_t>(n);
    }
    // Synced before the rename, so the final name does not come to point at data that has not
    // reached the disk.
    if (::fsync(fd) != 0) {
        int erro = errno;
        ::close(fd);
        falha(erro);
    }
    // mkstemp gives 0600; a replaced file keeps its permissions, a new one is 0644.
    struct stat antigo {};
    // The mask removes the file-type bits from st_mode. Setting the mode with fchmod also keeps
    // the process's umask from narrowing it.
    mode_t modo = ::stat(caminho.c_str(), &antigo) == 0 ? (antigo.st_mode & 07777) : 0644;
    if (::fchmod(fd, modo) != 0) {
        int erro = errno;
        ::close(fd);
        falha(erro);
    }
    if (::close(fd) != 0) falha(errno);
    if (std::rename(temporario.c_str(), caminho.c_str()) != 0) falha(errno);
}

}  // namespace korva::banking
