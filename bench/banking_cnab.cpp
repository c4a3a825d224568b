// Caixa's and Itaú's remittances of 10,000 titles written, and their returns of as many read
// back.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "banking/cobranca.h"

namespace {

using namespace korva::banking;
namespace fs = std::filesystem;

// Sizes both the titles and the sequence numbers: the largest detail number in the 240-column
// return is 2 * 10000 = 20000, which still fits its five-digit field, so a count of 50,000 or more
// would overflow it.
constexpr int kTitulos = 10000;

// The files' folder, removed when the run ends so repeated runs leave nothing behind.
struct PastaTemporaria {
    std::string caminho;
    PastaTemporaria() {
        // mkdtemp overwrites the six X characters in the string's own buffer, so caminho holds the
        // real folder name after the call.
        caminho = (fs::temp_directory_path() / "bench-cnab-XXXXXX").string();
        if (!mkdtemp(caminho.data())) throw std::runtime_error("mkdtemp");
    }
    ~PastaTemporaria() {
        // The error_code overload reports a failed removal instead of throwing, since an exception
        // leaving a destructor would end the process.
        std::error_code ec;
        fs::remove_all(caminho, ec);
    }
};

// The static is built on the first call and destroyed at normal exit, so all the benchmarks here
// share one folder that outlives each of them.
std::string pasta() {
    static PastaTemporaria p;
    return p.caminho;
}

// A title of the bank with the fields every remittance writes.
void preencher(TgbTitulo& t, const char* banco, int i) {
    t.Cedente.ContaBancaria.Banco.SetCodigo(banco);
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = "09018380000199";
    t.Cedente.Nome = "FRIGORIFICO";
    t.NumeroDocumento = "NF" + std::to_string(i);
    // The numbers run from 100000 to 109999 and stay at six digits, so each title has a distinct
    // one of equal width.
    t.NossoNumero = std::to_string(100000 + i);
    t.DataVencimento = korva::core::DateTime::from_date(2026, 4, 10);
    // Amounts go from 10.00 for title 0 to 109.99 for title 9999. The fixed fine of 2.00 has no
    // DataMulta, so it counts from the due date.
    t.ValorDocumento = Money::from_cents(1000 + i);
    t.ValorMulta = Money::from_cents(200);
    t.Sacado.Nome = "CLIENTE " + std::to_string(i);
}

void Remessa104(benchmark::State& state) {
    TgbCobranca c;
    c.NomeArquivo = pasta() + "/caixa.rem";
    c.NumeroArquivo = 1;
    // The titles are built before the timed loop, so the measurement covers the writing alone. Add
    // copies the title, which is why a local one is enough.
    for (int i = 0; i < kTitulos; ++i) {
        TgbTitulo t;
        preencher(t, "104", i);
        t.Cedente.ContaBancaria.CodigoAgencia = "1234";
        t.Cedente.CodigoCedente = "043210";
        c.Titulos.Add(t);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(c.GerarRemessa());
    state.counters["titulos"] = kTitulos;
}
BENCHMARK(Remessa104)->Unit(benchmark::kMillisecond);

// Writes v over the text starting at column de, counted from 1 as record layouts do: de = 18 with
// six characters fills indexes 17 to 22. The line keeps its length as long as v ends inside it. r
// is taken by value, so the blank line passed in can be reused. A de of 0 wraps around and makes
// replace throw.
std::string campo(std::string r, size_t de, const std::string& v) {
    r.replace(de - 1, v.size(), v);
    return r;
}

void Retorno104(benchmark::State& state) {
    std::string arquivo = pasta() + "/caixa.ret";
    {
        // Binary mode keeps the explicit CR LF endings as written. The stream lives in this inner
        // block so that it is flushed and closed before LerRetorno opens the file.
        std::ofstream out(arquivo, std::ios::binary);
        std::string branco(240, ' ');
        out << campo(campo(branco, 1, "10400000"), 143, "2060120140555110016220400000") << "\r\n";
        out << campo(branco, 1, "10400011T0100030") << "\r\n";
        char seq[6];
        for (int i = 0; i < kTitulos; ++i) {
            // Each title takes two consecutive numbers, 2i + 1 for its T record and 2i + 2 for its
            // U record: 00001 and 00002 for the first, 19999 and 20000 for the last.
            std::snprintf(seq, sizeof seq, "%05d", 2 * i + 1);
            std::string t = campo(branco, 1, std::string("10400013") + seq + "T 06");
            t = campo(t, 18, "000000043210000000   024000000011136997");
            t = campo(t, 74, "02012014000000000008000");
            t = campo(t, 199, "000000000000125020101");
            std::snprintf(seq, sizeof seq, "%05d", 2 * i + 2);
            std::string u = campo(branco, 1, std::string("10400013") + seq + "U 06");
            u = campo(u, 18, std::string(120, '0') + "0301201403012014");
            out << t << "\r\n" << u << "\r\n";
        }
        // The trailers count what the file holds: the batch's records, then one batch and
        // every record of the file.
        char lote[7], arquivo_total[7];
        // 20002 is the 20,000 detail records plus the batch's header and trailer; the file's total
        // of 20004 adds the file's own header and trailer.
        std::snprintf(lote, sizeof lote, "%06d", 2 * kTitulos + 2);
        std::snprintf(arquivo_total, sizeof arquivo_total, "%06d", 2 * kTitulos + 4);
        out << campo(campo(branco, 1, "10400015"), 18, lote) << "\r\n"
            << campo(campo(campo(branco, 1, "10499999"), 18, "000001"), 24, arquivo_total)
            << "\r\n";
    }
    TgbCobranca c;
    c.NomeArquivo = arquivo;
    for (auto _ : state) {
        c.LerRetorno();
        // The same object reads the file on each pass, so the count matches only if a read
        // replaces the earlier titles instead of adding to them. The details differ only in their
        // sequence number, so the check also needs equal titles to be kept apart.
        if (c.Titulos.Count() != kTitulos) state.SkipWithError("titles missing");
    }
    state.counters["titulos"] = kTitulos;
}
BENCHMARK(Retorno104)->Unit(benchmark::kMillisecond);

void Remessa341(benchmark::State& state) {
    TgbCobranca c;
    c.NomeArquivo = pasta() + "/itau.rem";
    for (int i = 0; i < kTitulos; ++i) {
        TgbTitulo t;
        preencher(t, "341", i);
        t.Cedente.ContaBancaria.CodigoAgencia = "0057";
        t.Cedente.ContaBancaria.NumeroConta = "12345";
        t.Carteira = "109";
        c.Titulos.Add(t);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(c.GerarRemessa());
    state.counters["titulos"] = kTitulos;
}
BENCHMARK(Remessa341)->Unit(benchmark::kMillisecond);

void Retorno341(benchmark::State& state) {
    std::string arquivo = pasta() + "/itau.ret";
    {
        std::ofstream out(arquivo, std::ios::binary);
        std::string branco(400, ' ');
        out << campo(campo(campo(branco, 1, "02RETORNO01COBRANCA       005700123457"), 77,
                           "341BANCO ITAU S.A.21051301600BPI00042210513"),
                     395, "000001")
            << "\r\n";
        char seq[7];
        for (int i = 0; i < kTitulos; ++i) {
            // The header is record 000001, so title i is record i + 2: 000002 for the first and
            // 010001 for the last. The trailer then gets 010002.
            std::snprintf(seq, sizeof seq, "%06d", i + 2);
            std::string d = campo(branco, 1, "10209018380000199005700123457");
            d = campo(d, 63, "00000011");
            d = campo(d, 83, "109000000110");
            d = campo(d, 108, "I06200513NF1001    00000011");
            d = campo(
                d, 147,
                std::string("100513") + "0000000004000" + "34107300" + "00" + "0000000000210");
            // The zeros cover columns 215 to 292 and must be written before the amount at 254,
            // which lies inside that range and would otherwise be wiped.
            d = campo(d, 215, std::string(78, '0'));
            d = campo(d, 254, "0000000003790");
            d = campo(d, 296, "210513");
            // Two letters and six digits fill columns 393 to 400, ending exactly at the record's
            // last column.
            d = campo(d, 393, std::string("BL") + seq);
            out << d << "\r\n";
        }
        std::snprintf(seq, sizeof seq, "%06d", kTitulos + 2);
        out << campo(campo(branco, 1, "9201341"), 395, seq) << "\r\n";
    }
    TgbCobranca c;
    c.NomeArquivo = arquivo;
    for (auto _ : state) {
        c.LerRetorno();
        if (c.Titulos.Count() != kTitulos) state.SkipWithError("titles missing");
    }
    state.counters["titulos"] = kTitulos;
}
BENCHMARK(Retorno341)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
