/*
 * Keeps port settings in small text files of two layouts: INI sections, and a first line holding
 * only the printer port. Serial settings move between a port object and its section, at a path
 * built by CaminhoArquivoPorta, while the printer-port functions take a finished path. Both
 * layouts can share one file, so the one-line writer carries the other lines over.
 */
#include "peripherals/arquivos_porta.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/core/errors.h"
#include "platform/core/ini_file.h"
#include "platform/core/replace_file.h"
#include "platform/core/text.h"
#include "platform/io/path_map.h"
#include "platform/io/serial_settings.h"

namespace korva::peripherals {

std::string CaminhoArquivoPorta(const std::string& pasta, const std::string& arquivo) {
    if (core::trim(pasta).empty()) return PastaTemporariaSistema() + arquivo;
    std::string caminho = pasta;
    // The join stays in Windows form because PathMap does the translation afterwards.
    if (caminho.back() != '\\' && caminho.back() != '/') caminho += '\\';
    return io::PathMap().map(caminho + arquivo);
}

void GravaConfiguracaoPorta(const PortaPeriferico& porta, const std::string& pasta,
                            const std::string& arquivo) {
    if (!porta.serial()) return;
    try {
        core::IniFile ini(CaminhoArquivoPorta(pasta, arquivo));
        io::store_settings(porta.serial()->settings(), ini, porta.secao());
    } catch (...) {
        // Settings that cannot be kept are not worth stopping the port for.
    }
}

void CarregaConfiguracaoPorta(const PortaPeriferico& porta, const std::string& pasta,
                              const std::string& arquivo) {
    if (!porta.serial()) return;
    core::IniFile ini(CaminhoArquivoPorta(pasta, arquivo));
    // Starting from the port's current settings is what lets a missing key keep its value.
    io::SerialSettings s = porta.serial()->settings();
    io::load_settings(s, ini, porta.secao());
    porta.serial()->set_settings(s);
}

std::string LerPortaImpressora(const std::string& caminho) {
    return core::IniFile(caminho).read_string(kSecaoPortaImpressora, kChavePortaImpressora, "");
}

void GravaPortaImpressora(const std::string& caminho, const std::string& porta) {
    core::IniFile(caminho).write_string(kSecaoPortaImpressora, kChavePortaImpressora, porta);
}

void GravaPortaImpressaoLinha(const std::string& caminho, const std::string& porta) {
    // The line goes first, where the readers of the one-line form look; the sections other
    // screens keep in the same file (reader and scale ports) stay below it.
    std::vector<std::string> resto;
    {
        // The inner block closes the file before it is replaced below.
        std::ifstream f(caminho, std::ios::binary);
        for (std::string linha; std::getline(f, linha);) {
            if (!linha.empty() && linha.back() == '\r') linha.pop_back();
            if (!core::istarts_with(core::trim_left(linha), "[PORTA]")) resto.push_back(linha);
        }
    }
    // Trailing blank lines are dropped so that repeated saves do not lengthen the file.
    while (!resto.empty() && core::trim(resto.back()).empty())
        resto.pop_back();
    // "LPT1" with nothing else kept gives "[PORTA] LPT1"; with other lines kept, each follows
    // after CR LF and the file ends with one.
    std::string texto = "[PORTA] " + porta;
    for (const std::string& linha : resto)
        texto += "\r\n" + linha;
    if (!resto.empty()) texto += "\r\n";

    try {
        core::replace_file(caminho, texto);
    } catch (const core::Error&) {
        throw core::Error("Não foi possível gravar o arquivo \"" + caminho + "\".");
    }
}

std::string LerPortaImpressaoLinha(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::string linha;
    if (!f || !std::getline(f, linha)) return {};
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    // "[PORTA]" takes seven characters, so "[PORTA] LPT1" leaves " LPT1" and then "LPT1". The
    // prefix itself is not checked.
    return linha.size() < 8 ? std::string() : core::trim(linha.substr(7));
}

}  // namespace korva::peripherals
