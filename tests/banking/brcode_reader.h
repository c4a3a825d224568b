#pragma once
// Reads a BR Code back into its fields, checking its CRC on its own: what the tests compare
// the builder's output with.
#include <cstdint>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>

namespace korva::test {

inline std::string crc16_ccitt(const std::string& s) {
    std::uint32_t crc = 0xFFFF;
    for (unsigned char c : s) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = (crc >> 15) & 1;
            const bool in = (c >> bit) & 1;
            crc = (crc << 1) & 0xFFFF;
            if (top != in) crc ^= 0x1021;
        }
    }
    char buf[5];
    std::snprintf(buf, sizeof buf, "%04X", crc);
    return buf;
}

// Top-level fields by id; "26.25" and the like for the nested templates 26 and 62. Raises
// std::runtime_error for a malformed code or a wrong CRC.
inline std::map<std::string, std::string> ler_brcode(const std::string& code) {
    if (code.size() < 8 || code.substr(code.size() - 8, 4) != "6304")
        throw std::runtime_error("sem CRC");
    if (crc16_ccitt(code.substr(0, code.size() - 4)) != code.substr(code.size() - 4))
        throw std::runtime_error("CRC inválido");
    std::map<std::string, std::string> out;
    const auto ler = [&](const std::string& s, const std::string& prefixo, auto& self) -> void {
        size_t i = 0;
        while (i < s.size()) {
            if (i + 4 > s.size()) throw std::runtime_error("campo truncado");
            const std::string id = s.substr(i, 2);
            const size_t n = std::stoul(s.substr(i + 2, 2));
            if (i + 4 + n > s.size()) throw std::runtime_error("campo truncado: " + id);
            const std::string valor = s.substr(i + 4, n);
            out[prefixo + id] = valor;
            if (prefixo.empty() && (id == "26" || id == "62")) self(valor, id + ".", self);
            i += 4 + n;
        }
    };
    ler(code, "", ler);
    return out;
}

}  // namespace korva::test
