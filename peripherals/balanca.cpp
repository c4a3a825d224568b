/*
 * Turns the characters a scale sends into a weight and a stability flag. geraStringLeitura
 * collects pieces in FStringSerial until it can cut one frame; processarString checks such a
 * frame, reads its weight by the bracket protocol or from a fixed position, and updates FPeso,
 * FPesoEstavel and StringProcessada. The counters of equal readings live between calls, so frames
 * must be passed in the order they arrive. A rejected frame leaves FPeso alone but breaks the run.
 * The free functions are the text and number helpers behind this.
 */
#include "peripherals/balanca.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/core/format_settings.h"

namespace korva::peripherals {
namespace {

// Used for cutting frames when TamanhoBuffer is zero or negative; processarString makes no length
// check in that case.
constexpr size_t kTamanhoQuadroPadrao = 25;
// Limits what waits in the buffer when a start character is set but does not come.
constexpr size_t kMaximoPendente = 200;

// The cast keeps bytes above 127 from turning negative and passing as blanks where char is signed.
bool branco(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

bool digito(char c) {
    return c >= '0' && c <= '9';
}

std::string sem_cr_lf(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

// count characters from a 1-based index, as the original's Copy: an index below 1 starts at 1,
// and what lies past the end is not there.
std::string copia(const std::string& s, int index, int count) {
    if (index < 1) index = 1;
    if (count <= 0 || static_cast<size_t>(index) > s.size()) return {};
    return s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

// Takes out one occurrence only; callers rely on a second one staying behind to refuse the text.
void remove_primeiro(std::string& s, char c) {
    size_t p = s.find(c);
    if (p != std::string::npos) s.erase(p, 1);
}

// The piece is a number without sign or letters: its digits are all of it once one more "."
// and every blank are taken out.
bool so_numero(const std::string& peca) {
    std::string resto = peca;
    remove_primeiro(resto, '.');
    std::string sem_brancos;
    for (char c : resto)
        if (c != ' ') sem_brancos += c;
    // "12 5" passes and "-125" does not, as the sign is missing among the digits. An empty piece
    // passes too, so callers still need TextoParaNumero, which refuses it along with inner blanks.
    return SomenteNumeros(peca) == sem_brancos;
}

// Counts a run of equal readings: one more when the weight repeats, a new run otherwise.
void conta_repeticao(double peso, double anterior, int32_t& contador) {
    // The counter is 0 on the first frame of a weight, so a value of n means n + 1 equal frames:
    // 5, 5, 5 after another weight gives 0, 1, 2.
    contador = peso == anterior ? contador + 1 : 0;
}

}  // namespace

// The whole text must be one number, blanks around it aside, written with the configured decimal
// separator; valor is left untouched on failure. With "," as separator, "12,5" gives 12.5 and
// "12.5" is refused.
bool TextoParaNumero(const std::string& texto, double& valor) {
    size_t i = 0, fim = texto.size();
    while (i < fim && branco(texto[i]))
        ++i;
    while (fim > i && branco(texto[fim - 1]))
        --fim;
    if (i == fim) return false;
    const char separador = core::format_settings().decimal_separator;
    std::string numero;
    size_t p = i;
    if (texto[p] == '+' || texto[p] == '-') numero += texto[p++];
    size_t digitos = 0;
    while (p < fim && digito(texto[p])) {
        numero += texto[p++];
        ++digitos;
    }
    if (p < fim && texto[p] == separador) {
        numero += '.';
        ++p;
        while (p < fim && digito(texto[p])) {
            numero += texto[p++];
            ++digitos;
        }
    }
    // Digits on both sides of the separator count together, so "5," and ",5" are numbers and a
    // lone "," is not.
    if (digitos == 0) return false;
    if (p < fim && (texto[p] == 'e' || texto[p] == 'E')) {
        numero += 'e';
        ++p;
        if (p < fim && (texto[p] == '+' || texto[p] == '-')) numero += texto[p++];
        size_t expoente = 0;
        while (p < fim && digito(texto[p])) {
            numero += texto[p++];
            ++expoente;
        }
        if (expoente == 0) return false;
    }
    if (p != fim) return false;
    // strtod sets errno on a range error but does not clear it, so an old value would refuse a
    // good number.
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(numero.c_str(), &end);
    if (errno != 0 || !std::isfinite(v)) return false;
    valor = v;
    return true;
}

// Signs and separators vanish as well: "-1,5" gives "15".
std::string SomenteNumeros(const std::string& texto) {
    std::string out;
    for (char c : texto)
        if (digito(c)) out += c;
    return out;
}

std::string SubstituiCaracter(const std::string& texto, char de, char para) {
    std::string out = texto;
    for (char& c : out)
        if (c == de) c = para;
    return out;
}

// Null equals only Null. Two texts compare as texts, so "1" and "1.0" differ, while a number
// against a text compares by value. Where no comparison is possible the result is an empty Value,
// not se_diferente.
core::Value SeIgual(const core::Value& a, const core::Value& b, const core::Value& se_igual,
                    const core::Value& se_diferente) {
    using core::ValueKind;
    auto numero = [](ValueKind k) {
        return k == ValueKind::Integer || k == ValueKind::Float || k == ValueKind::DateTime;
    };
    bool igual = false;
    try {
        ValueKind ka = a.kind(), kb = b.kind();
        if (ka == ValueKind::Null || kb == ValueKind::Null)
            igual = ka == kb;
        else if (ka == ValueKind::Blob || kb == ValueKind::Blob) {
            if (ka != kb) return {};
            igual = a.as_blob() == b.as_blob();
        } else if (ka == ValueKind::Text && kb == ValueKind::Text)
            igual = a.as_text() == b.as_text();
        else if (numero(ka) && numero(kb))
            igual = a.as_float() == b.as_float();
        else {
            // A number against a text: the text must read as a number.
            const core::Value& texto = ka == ValueKind::Text ? a : b;
            const core::Value& outro = ka == ValueKind::Text ? b : a;
            double v = 0;
            if (!TextoParaNumero(texto.as_text(), v)) return {};
            igual = v == outro.as_float();
        }
    } catch (...) {
        return {};
    }
    return igual ? se_igual : se_diferente;
}

// Gives at most one frame per call and an empty text while there is too little; the remainder
// waits for the next call.
std::string TBalanca::geraStringLeitura(const std::string& str) {
    try {
        const size_t tamanho =
            TamanhoBuffer > 0 ? static_cast<size_t>(TamanhoBuffer) : kTamanhoQuadroPadrao;
        FStringSerial += str;
        if (FStringSerial.size() < tamanho) return {};
        std::string quadro;
        if (CaracterInicioString == 0) {
            // No start character: a frame begins with what came first.
            quadro = FStringSerial.substr(0, tamanho);
            FStringSerial.erase(0, tamanho);
        } else {
            size_t p = std::string::npos;
            for (size_t i = 0; i < FStringSerial.size(); ++i)
                if (static_cast<unsigned char>(FStringSerial[i]) == CaracterInicioString) {
                    p = i;
                    break;
                }
            if (p != std::string::npos) {
                // With a size of 5 and "S" as start character, "xxS12345S1" yields "12345" and
                // keeps "S1". If fewer than 5 characters follow the start, only the part before it
                // is dropped and the start stays for the next call.
                if (FStringSerial.size() - p - 1 < tamanho)
                    FStringSerial.erase(0, p);
                else {
                    quadro = FStringSerial.substr(p + 1, tamanho);
                    FStringSerial.erase(0, p + 1 + tamanho);
                }
            }
        }
        if (FStringSerial.size() > kMaximoPendente)
            FStringSerial.erase(0, FStringSerial.size() - kMaximoPendente);
        return quadro;
    } catch (...) {
        FStringSerial.clear();
        return {};
    }
}

// Counters go to -1 because conta_repeticao adds one for an equal weight: the same weight after a
// bad frame then counts 0, as a first reading, instead of 1. FPeso keeps the last weight.
void TBalanca::RejeitaQuadro() {
    FPesoEstavel = false;
    FPesoEstavelAnterior = false;
    StringProcessada = false;
    // The next good frame starts a new run of equal readings.
    QuantidadeVezesPesoVerificado = -1;
    QuantidadeChecagemPeso = -1;
}

// The same restart as RejeitaQuadro, but StringProcessada is left as it is.
void TBalanca::ReiniciaSequencia() {
    FPesoEstavel = false;
    FPesoEstavelAnterior = false;
    QuantidadeVezesPesoVerificado = -1;
    QuantidadeChecagemPeso = -1;
}

double TBalanca::FatorCasasDecimais() const {
    return std::pow(10.0, CasasDecimaisPeso);
}

bool TBalanca::PesoPosicaoFixa(const std::string& s, double& peso) const {
    // Positions count without CR and LF. Separators are removed and the decimals come from
    // CasasDecimaisPeso alone: "012,50" with 2 places becomes 1250 / 100 = 12.5.
    std::string peca = copia(sem_cr_lf(s), PosicaoInicioPeso, TamanhoPeso);
    remove_primeiro(peca, ',');
    remove_primeiro(peca, '.');
    if (!so_numero(peca)) return false;
    double v = 0;
    if (!TextoParaNumero(peca, v)) return false;
    peso = v / FatorCasasDecimais();
    return true;
}

std::string TBalanca::CaracterEstabilizacao(const std::string& s) const {
    // Counts on the frame with its CR and LF still in it, unlike the position of the weight.
    return copia(s, PosicaoCaracterEstabilizacao, 1);
}

// The indicator runs to the first blank, and the weight is taken to start right after it. For "12
// 00350" with the indicator at 1, the size becomes 3, PosicaoInicioPeso 4 and the result 12. An
// unreadable indicator returns the previous number, which the caller takes as no new weighing.
double TBalanca::SequenciaPesagem(const std::string& s) {
    std::string t = sem_cr_lf(s);
    std::string resto = copia(t, PosicaoInicioIndicadorPesagem, static_cast<int>(t.size()));
    size_t branco_em = resto.find(' ');
    TamanhoIndicadorPesagem =
        branco_em == std::string::npos ? 0 : static_cast<int16_t>(branco_em + 1);
    PosicaoInicioPeso =
        static_cast<int16_t>(PosicaoInicioIndicadorPesagem + TamanhoIndicadorPesagem);
    std::string peca = copia(t, PosicaoInicioIndicadorPesagem, TamanhoIndicadorPesagem);
    remove_primeiro(peca, ',');
    remove_primeiro(peca, '.');
    if (!so_numero(peca)) return vSeqPesagemAnterior;
    double v = 0;
    if (!TextoParaNumero(peca, v)) return vSeqPesagemAnterior;
    return v;
}

// Lets through at most one of each bracket, one point and one "U", and the "U" only in front:
// "[U12.5]" passes, "[12U5]" does not.
bool TBalanca::GateColchetes(const std::string& s) const {
    std::string t = s;
    remove_primeiro(t, '[');
    remove_primeiro(t, ']');
    if (t.find_first_of("[]") != std::string::npos) return false;
    remove_primeiro(t, '.');
    if (t.find('.') != std::string::npos) return false;
    size_t u = t.find('U');
    if (u != std::string::npos && u > 0) return false;
    remove_primeiro(t, 'U');
    return t.find('U') == std::string::npos;
}

bool TBalanca::PesoProtocoloColchetes(const std::string& s, double& peso) {
    std::string t = sem_cr_lf(s);
    remove_primeiro(t, '[');
    remove_primeiro(t, ']');
    // TextoParaNumero accepts only the configured separator, while this protocol's frames use a
    // point.
    t = SubstituiCaracter(t, '.', core::format_settings().decimal_separator);
    // A leading "U" makes the reading unstable; a digit or minus sign makes it stable, subject to
    // the repetition tests below.
    FPesoEstavel = !t.empty() && (t[0] == '-' || digito(t[0]));
    if (!t.empty() && t[0] == 'U') t.erase(0, 1);
    double v = 0;
    if (!TextoParaNumero(t, v)) return false;
    conta_repeticao(v, FPesoAnterior, QuantidadeVezesPesoVerificado);
    if (UtilizaEstabilizacaoBalanca == 0 &&
        QuantidadeVezesPesoVerificado < QuantidadeVerificacoesPeso)
        FPesoEstavel = false;
    if (QuantidadeVerificacoesPeso == 0 && UtilizaEstabilizacaoBalanca == 0) FPesoEstavel = false;
    // Holds the weight in force before this frame, so it must be saved before processarString
    // overwrites FPeso; it is put back while the new weight is unconfirmed.
    FPesoAnterior = FPeso;
    peso = v;
    return true;
}

void TBalanca::processarString(const core::Value& stringBalanca) {
    std::string s;
    try {
        s = stringBalanca.as_text();
    } catch (...) {
        RejeitaQuadro();
        return;
    }
    // An empty text changes nothing: weight, flags and counters stay.
    if (s.empty()) return;
    StringProcessada = false;

    // A frame that is too long is cut to size; one that is too short is rejected.
    if (TamanhoBuffer >= 1 && s.size() > static_cast<size_t>(TamanhoBuffer))
        s.resize(static_cast<size_t>(TamanhoBuffer));
    if (TamanhoBuffer > 0 && s.size() < static_cast<size_t>(TamanhoBuffer)) {
        RejeitaQuadro();
        return;
    }

    if (FormaEnvioPeso == 1) {
        // Needed even when the number has not changed, because it also sets PosicaoInicioPeso for
        // the weight read further down. A changed number ends the call with zero; the weight comes
        // with the next frame of the same number.
        double n = SequenciaPesagem(s);
        if (n != vSeqPesagemAnterior) {
            // A new weighing starts with a stable zero.
            FPesoAnterior = FPeso;
            FPesoEstavel = true;
            FPeso = 0;
            QuantidadeVezesPesoVerificado = 0;
            StringProcessada = true;
            vSeqPesagemAnterior = n;
            return;
        }
    }

    if (ProtocoloCapturaPeso == 2) {
        if (!GateColchetes(s)) {
            RejeitaQuadro();
            return;
        }
        StringProcessada = true;
        double peso = 0;
        if (!PesoProtocoloColchetes(s, peso)) {
            RejeitaQuadro();
            return;
        }
        FPeso = peso;
        // From 0, three frames of 5 count 0, 1, 2: the first two put FPeso back to 0 with
        // StringProcessada false, and the third lets 5 stand.
        conta_repeticao(FPeso, FPesoAnteriorChecagem, QuantidadeChecagemPeso);
        FPesoAnteriorChecagem = FPeso;
        // A new weight counts only on its third frame in a row.
        if (QuantidadeChecagemPeso >= 2)
            StringProcessada = true;
        else {
            FPeso = FPesoAnterior;
            FPesoEstavelAnterior = FPesoEstavel;
            StringProcessada = false;
        }
        return;
    }

    double peso = 0;
    // Read into a local first, so a bad frame does not disturb the last weight.
    if (!PesoPosicaoFixa(s, peso)) {
        RejeitaQuadro();
        return;
    }
    FPeso = peso;
    conta_repeticao(FPeso, FPesoAnterior, QuantidadeVezesPesoVerificado);

    bool estavel = false;
    if (FormaEnvioPeso == 1)
        estavel = true;
    else if (UtilizaEstabilizacaoBalanca == 1) {
        // A frame without a character at that place shows no stability.
        std::string c = CaracterEstabilizacao(s);
        estavel = !c.empty() && c == CaracterPesoEstavel;
    } else if (UtilizaEstabilizacaoBalanca == 0)
        estavel = QuantidadeVezesPesoVerificado >= QuantidadeVerificacoesPeso;
    // With no repetitions required and no stability character in use, the count test would pass on
    // every good frame, so stability is denied here; UtilizaProtocoloPrt1 comes last and overrides
    // every rule above.
    if (QuantidadeVerificacoesPeso == 0 && UtilizaEstabilizacaoBalanca == 0) estavel = false;
    if (UtilizaProtocoloPrt1) estavel = true;
    FPesoEstavel = estavel;
    // Updated only after the comparison above, or each weight would be compared with itself.
    FPesoAnterior = FPeso;
    FPesoEstavelAnterior = FPesoEstavel;
    StringProcessada = true;
}

}  // namespace korva::peripherals
