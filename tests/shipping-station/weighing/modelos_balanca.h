#pragma once
// The scale models the station reads, each as the simulator writes it and as the station's
// device parameters describe it: one table the weighing tests share.
#include <string>

#include "peripherals/parametrizacao_periferico.h"
#include "tests/peers/scale_simulator.h"

namespace korva::shipping::testing {

struct ModeloBalanca {
    const char* nome;
    peers::ScaleFrameLayout layout;
    peripherals::TParametrizacaoPeriferico parametros;
};

inline peripherals::TParametrizacaoPeriferico Parametros(const char* rotina, const char* balanca,
                                                         int inicio, int fim) {
    peripherals::TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.TipoRotinaBalanca = rotina;
    p.Balanca = balanca;
    p.CaracterInicio = inicio;
    p.CaracterFim = fim;
    p.CaracterEstab = "E";
    p.CaracterOsc = "O";
    p.balancaComunicacao = "S";
    return p;
}

// LIDER: STX, the indicator at 2, the weight written out ("012,500") at 3, ETX.
inline ModeloBalanca Lider() {
    ModeloBalanca m{"LIDER", {}, Parametros("F", "LIDER", 2, 3)};
    m.layout.pattern = "\x02{stable}{weight}\x03";
    m.layout.weight_width = 7;
    m.layout.decimals = 3;
    m.layout.decimal_mark = ',';
    m.parametros.PosicoesInicioEstab = 2;
    m.parametros.PosicoesInicioPeso = 3;
    m.parametros.TamanhoString = 7;
    return m;
}

// TOLEDO: STX, a skipped character, the indicator, one character and six digits (two implied
// decimals), CR.
inline ModeloBalanca Toledo() {
    ModeloBalanca m{"TOLEDO", {}, Parametros("F", "TOLEDO", 2, 13)};
    m.layout.pattern =
        "\x02"
        "A{stable} {weight}\r";
    m.layout.weight_width = 6;
    m.layout.decimals = 2;
    m.parametros.NumeroDecimais = 2;
    return m;
}

// DIGITRON: STX, the indicator at 2, a seven-character field at 3 ("  12.34") read by its
// digits (two implied decimals), ETX.
inline ModeloBalanca Digitron() {
    ModeloBalanca m{"DIGITRON", {}, Parametros("F", "DIGITRON", 2, 3)};
    m.layout.pattern = "\x02{stable}{weight}\x03";
    m.layout.weight_width = 7;
    m.layout.decimals = 2;
    m.layout.decimal_mark = '.';
    m.layout.pad = ' ';
    m.parametros.PosicoesInicioEstab = 2;
    m.parametros.PosicoesInicioPeso = 3;
    m.parametros.TamanhoString = 7;
    m.parametros.NumeroDecimais = 2;
    return m;
}

// Generic over serial: the packet with STX and CR, positions counted from STX; stability by
// the character.
inline ModeloBalanca GenericoSerial() {
    ModeloBalanca m{"GENERICO", {}, Parametros("G", "GENERICO", 2, 13)};
    m.parametros.PosicoesInicioEstab = 2;
    m.parametros.PosicoesInicioPeso = 3;
    m.parametros.TamanhoString = 6;
    m.parametros.NumeroDecimais = 2;
    m.parametros.UtilizaEstabilizacaoBalanca = 1;
    return m;
}

// Generic over TCP: STX, then TamanhoBuffer characters counted after it.
inline ModeloBalanca GenericoRede() {
    ModeloBalanca m = GenericoSerial();
    m.parametros.balancaComunicacao = "I";
    m.parametros.TamanhoBuffer = 8;
    m.parametros.PosicoesInicioEstab = 1;
    m.parametros.PosicoesInicioPeso = 2;
    return m;
}

}  // namespace korva::shipping::testing
