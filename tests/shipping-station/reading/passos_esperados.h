#pragma once
// What a course step's table test expects of its answer: the refusals as the test writes them
// and the comparison of an answer with the one expected.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "shipping/station/expedicao_novo_detalhe.h"
#include "shipping/station/passo.h"
#include "tests/shipping-station/estacao_fixture.h"

namespace korva::shipping::testing {

// A refusal as a test expects it: what is told, where, and how the read ends.
inline Recusa recusa(std::string texto, Recusa::Forma forma, bool desliga, bool finaliza,
                     bool limpa = false) {
    Recusa r = Recusa::Comum(std::move(texto), 12);
    r.forma = forma;
    r.desliga_arquivo = desliga;
    r.finaliza = finaliza;
    r.limpa_codigo = limpa;
    return r;
}

// The station's message at that size, the scale file off, the finisher.
inline Passo recusada(std::string texto, int tamanho, bool multilinha = false) {
    Recusa r = recusa(std::move(texto), Recusa::Forma::Aviso, true, true);
    r.tamanho = tamanho;
    r.multilinha = multilinha;
    return Passo::Recusado(r);
}

// The read ends with the finisher and nothing told.
inline Passo calada() {
    return Passo::Recusado(recusa("", Recusa::Forma::Aviso, false, true));
}

inline Passo de_novo(Passo p) {
    p.finaliza_de_novo = true;
    return p;
}

inline void confere(const Passo& p, const Passo& esperado) {
    ASSERT_EQ(p.fim, esperado.fim);
    if (p.fim == Passo::Fim::Decidido) {
        EXPECT_EQ(p.finaliza, esperado.finaliza);
        if (p.finaliza) {
            EXPECT_EQ(p.gravou, esperado.gravou);
        }
        EXPECT_EQ(p.finaliza_de_novo, esperado.finaliza_de_novo);
    }
    ASSERT_EQ(p.recusa.has_value(), esperado.recusa.has_value());
    if (!p.recusa) return;
    const Recusa& r = *p.recusa;
    const Recusa& e = *esperado.recusa;
    EXPECT_EQ(r.texto, e.texto);
    if (!e.texto.empty()) {
        EXPECT_EQ(r.tamanho, e.tamanho);
    }
    EXPECT_EQ(r.multilinha, e.multilinha);
    EXPECT_EQ(r.forma, e.forma);
    EXPECT_EQ(r.desliga_arquivo, e.desliga_arquivo);
    EXPECT_EQ(r.finaliza, e.finaliza);
    EXPECT_EQ(r.limpa_codigo, e.limpa_codigo);
    EXPECT_FALSE(r.finaliza_antes);
    EXPECT_FALSE(r.esquece_almoxarifado);
    EXPECT_FALSE(r.aborta);
}

// The case's entry into the step, the read standing where the course leaves it for the step:
// imported or not, the box's label and its weight.
inline void entrada(TF_ExpedicaoNovoDetalhe& e, bool importa, const std::string& numero,
                    double peso) {
    e.estado.ArquivoImportacao = importa;
    e.estado.CodBarra = etiqueta_caixa(numero);
    e.estado.peso = peso;
}

// After the step: the import's flag down and the read's transaction ended, nothing kept.
inline void encerra(TF_ExpedicaoNovoDetalhe& e) {
    e.estado.ArquivoImportacao = false;
    e.FinalizaGravacao(false);
}

}  // namespace korva::shipping::testing
