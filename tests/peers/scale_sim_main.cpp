// korva-scale-sim: a simulated scale on a pseudo-terminal or a loopback TCP port.
//   korva-scale-sim [--tcp PORT] [--pattern TEXT] [--width N] [--decimals N] [--mark C]
//                   [--weights W1,W2,...] [--moving N] [--stable N] [--noise N] [--silence MS]
//                   [--chunk N] [--gap MS] [--seed N] [--once] [--file PATH]
// Prints where to connect ("pty /dev/pts/N" or "tcp 127.0.0.1:PORT"), then plays the weights
// in turn (each moving, then settling, then noise and a silence) until stopped.
// With --file it rewrites the scale file's first line per reading instead.
// In --pattern, \xHH, \r and \n stand for those characters.
#include <charconv>
#include <cmath>
#include <csignal>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/peers/scale_simulator.h"

namespace {

// Set by the signal handlers and polled by the loops below, which then return normally so that
// destructors run.
std::atomic<bool> stopping{false};

// A command line the simulator refuses; main prints it and exits with 2.
struct BadOption : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Turns the escapes of --pattern into bytes: the four characters \x02 become the single byte 2.
// Another escaped character stands for itself, so a doubled backslash gives one, and a lone
// backslash at the end is kept.
std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        // Both digits must be consumed for the escape to count. In \x0G only the 0 parses, so the
        // end pointer falls short and the text comes out as x0G.
        int hex = 0;
        if (c == 'r')
            out += '\r';
        else if (c == 'n')
            out += '\n';
        else if (c == 'x' && i + 2 < s.size() &&
                 std::from_chars(s.data() + i + 1, s.data() + i + 3, hex, 16).ptr ==
                     s.data() + i + 3) {
            out += static_cast<char>(hex);
            i += 2;
        } else
            out += c;
    }
    return out;
}

// The ranges and defaults in this text are written by hand; a change in Options or parse() has to
// be repeated here.
void usage(std::ostream& out) {
    out << "uso: korva-scale-sim [--tcp PORTA] [--pattern TEXTO] [--width N] [--decimals N]"
           " [--mark C]\n"
           "                       [--weights P1,P2,...] [--moving N] [--stable N] [--noise N]"
           " [--silence MS]\n"
           "                       [--chunk N] [--gap MS] [--seed N] [--once] [--file CAMINHO]\n"
           "Uma balança simulada: num pseudo-terminal (impresso como \"pty CAMINHO\", a porta\n"
           "serial a abrir) ou, com --tcp, em 127.0.0.1:PORTA (0: qualquer porta livre).\n"
           "  --pattern   o quadro, padrão \\x02{stable}{weight}\\r; \\xHH, \\r e \\n são esses\n"
           "              caracteres; {weight} é o peso em --width caracteres (1 a 30), com\n"
           "              --decimals casas implícitas (0 a 9) ou escritas com a marca --mark;\n"
           "              {stable} é E (estável) ou O (em movimento); {seq} o número da pesagem\n"
           "  --weights   os pesos, em kg, separados por vírgulas (padrão 12.5,0,8.75,0)\n"
           "  --moving    quadros em movimento antes de cada peso (padrão 5)\n"
           "  --stable    quadros estáveis de cada peso (padrão 10, pelo menos 1)\n"
           "  --noise     bytes de ruído depois de cada peso (padrão 0)\n"
           "  --silence   ms de silêncio depois de cada peso (padrão 0)\n"
           "  --chunk     escreve em pedaços de até N bytes (padrão 4)\n"
           "  --gap       ms entre quadros (padrão 100)\n"
           "  --seed      semente do ruído (padrão 1)\n"
           "  --once      toca os pesos uma vez e termina (senão, repete até ser parado)\n"
           "  --file      grava cada leitura na primeira linha do arquivo de balança CAMINHO\n"
           "              (\"PB 001250\" é 125,0), em vez de uma porta\n"
           "  -h, --help  mostra este texto\n";
}

// A whole number in [low, high], or the option is refused naming the range.
long whole(const std::string& option, const std::string& text, long low, long high) {
    // from_chars takes no leading space or plus sign, and the end check refuses trailing text:
    // "12kg" stops at the k. Empty text and values too large for a long are reported through ec.
    long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < low || v > high)
        throw BadOption(option + " pede um número inteiro de " + std::to_string(low) + " a " +
                        std::to_string(high) + ": \"" + text + "\"");
    return v;
}

// Reads a list such as "12.5,0,8.75,0" into four values. from_chars ignores the locale, so the
// decimal mark is a point, and the comma is free to separate the weights.
std::vector<double> weight_list(const std::string& text) {
    std::vector<double> out;
    std::stringstream list(text);
    for (std::string w; std::getline(list, w, ',');) {
        double v = 0;
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        // from_chars also accepts "inf" and "nan", which isfinite() turns away. An empty item, as
        // in "1,,2", is refused too.
        if (w.empty() || ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v) ||
            v < 0)
            throw BadOption(
                "--weights pede pesos em kg (números não negativos, com ponto) "
                "separados por vírgulas: \"" +
                w + "\"");
        out.push_back(v);
    }
    // getline yields no item after a final comma, so "1," would otherwise pass as one weight.
    // Testing for an empty list first keeps back() from being called on empty text.
    if (out.empty() || text.back() == ',') throw BadOption("--weights pede pelo menos um peso");
    return out;
}

struct Options {
    korva::peers::ScaleFrameLayout layout;
    korva::peers::PlayOptions play;
    std::vector<double> weights{12.5, 0, 8.75, 0};
    // For tcp, -1 means no TCP port was asked for, while 0 asks for any free one.
    long tcp = -1, moving = 5, stable = 10, seed = 1, noise = 0, silence = 0;
    bool help = false;
    std::string file;
};

// Options are read from left to right and a repeated one replaces the earlier value. Errors win
// over help: an unknown option is refused even when -h is also present.
Options parse(int argc, char** argv) {
    Options o;
    // These two replace the defaults of PlayOptions before the arguments are read, so that --gap
    // and --once can still change them.
    o.play.gap = std::chrono::milliseconds(100);
    o.play.repeat = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Captures i by reference: taking the value also moves the loop past it, so it is not read
        // as an option. Each branch calls it at most once.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) throw BadOption(a + " pede um valor");
            return argv[++i];
        };
        if (a == "-h" || a == "--help")
            o.help = true;
        else if (a == "--tcp")
            o.tcp = whole(a, next(), 0, 65535);
        else if (a == "--pattern") {
            o.layout.pattern = unescape(next());
            // Checked after unescaping, on the pattern that will really be played. Without the
            // field the frames would carry no weight.
            if (o.layout.pattern.find("{weight}") == std::string::npos)
                throw BadOption("--pattern precisa ter o campo {weight}");
        } else if (a == "--width")
            o.layout.weight_width = static_cast<int>(whole(a, next(), 1, 30));
        else if (a == "--decimals")
            o.layout.decimals = static_cast<int>(whole(a, next(), 0, 9));
        else if (a == "--mark") {
            std::string m = next();
            // Counts bytes, not letters: "," passes, but an accented letter in UTF-8 takes two
            // bytes and is refused, since the mark is a single char.
            if (m.size() != 1) throw BadOption("--mark pede um só caractere: \"" + m + "\"");
            o.layout.decimal_mark = m[0];
        } else if (a == "--weights")
            o.weights = weight_list(next());
        else if (a == "--moving")
            o.moving = whole(a, next(), 0, 100000);
        else if (a == "--stable")
            o.stable = whole(a, next(), 1, 100000);
        else if (a == "--noise")
            o.noise = whole(a, next(), 0, 1000000);
        else if (a == "--silence")
            o.silence = whole(a, next(), 0, 3600000);
        else if (a == "--chunk")
            o.play.max_chunk = static_cast<size_t>(whole(a, next(), 1, 65536));
        else if (a == "--gap")
            o.play.gap = std::chrono::milliseconds(whole(a, next(), 0, 3600000));
        else if (a == "--seed")
            o.seed = whole(a, next(), 0, 4294967295L);
        else if (a == "--file")
            o.file = next();
        else if (a == "--once")
            o.play.repeat = false;
        else
            throw BadOption("opção desconhecida: " + a);
    }
    return o;
}

// The weights as scale-file readings: each moving towards its weight, then settled.
int play_file(const Options& o) {
    // The weight the previous step ended on, from which the next one moves. It is kept across
    // rounds, so a repeated list continues from its last weight rather than from zero.
    double atual = 0;
    bool anunciado = false;  // the file is named once it could be written
    try {
        do {
            for (double w : o.weights) {
                // stopping is tested once per reading, so a signal takes effect after the current
                // gap at the latest; the weights still to come then run no iterations.
                for (long i = 1; i <= o.moving + o.stable && !stopping; ++i) {
                    // Moves in equal steps that stop short of the target. From 0 to 12.5 with 5
                    // moving readings the step is 12.5/6, so they run from about 2.08 to 10.42,
                    // and the sixth and later readings are exactly 12.5. Dividing by moving + 1
                    // keeps the last moving reading from equalling the settled one.
                    const double leitura =
                        i > o.moving ? w : atual + (w - atual) * double(i) / double(o.moving + 1);
                    korva::peers::write_scale_file(o.file, leitura);
                    // Printed after the first successful write, so a program waiting for this line
                    // finds the file in place. endl flushes it, which matters when the output is a
                    // pipe.
                    if (!anunciado) std::cout << "file " << o.file << std::endl;
                    anunciado = true;
                    std::this_thread::sleep_for(o.play.gap);
                }
                atual = w;
            }
        } while (o.play.repeat && !stopping);
    } catch (const std::exception& e) {
        std::cerr << "korva-scale-sim: não foi possível gravar " << o.file << ": " << e.what()
                  << "\n";
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace korva::peers;
    Options o;
    try {
        // Nothing is opened until the whole command line has been accepted, so a bad option leaves
        // no port or file behind.
        o = parse(argc, argv);
    } catch (const BadOption& e) {
        std::cerr << "korva-scale-sim: " << e.what() << " (korva-scale-sim --help)\n";
        return 2;
    }
    if (o.help) {
        // Help that was asked for goes to standard output with status 0; refused options go to
        // standard error with status 2.
        usage(std::cout);
        return 0;
    }

    ScaleScript script(o.layout, static_cast<uint32_t>(o.seed));
    // Builds one round of the script: for each weight, its moving and stable frames, the step to
    // the next weighing number, then the optional noise and silence. Repeating is left to the play
    // options.
    for (double w : o.weights) {
        script.settle(w, static_cast<int>(o.moving), static_cast<int>(o.stable)).next_weighing();
        if (o.noise) script.noise(static_cast<size_t>(o.noise));
        if (o.silence) script.silence(std::chrono::milliseconds(o.silence));
    }

    // Installed before anything is announced, so a parent process that reads the line and sends
    // SIGTERM at once still gets an orderly end. The handlers only set a flag, since little else
    // is allowed in a signal handler.
    std::signal(SIGINT, [](int) { stopping = true; });
    std::signal(SIGTERM, [](int) { stopping = true; });
    // --file takes precedence over --tcp. This mode uses the weights, the frame counts, the gap
    // and --once; the script built above is not played.
    if (!o.file.empty()) return play_file(o);
    try {
        if (o.tcp >= 0) {
            TcpScale scale(static_cast<int>(o.tcp));
            // Prints the port the scale reports rather than the option, because --tcp 0 leaves the
            // choice open. It is flushed before playing starts.
            std::cout << "tcp 127.0.0.1:" << scale.port() << std::endl;
            scale.start(script, o.play);
            // This thread only waits here. Leaving the block destroys the scale, so it must stay
            // alive until a signal arrives.
            while (!stopping)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            return 0;
        }
        PtyScale scale;
        std::cout << "pty " << scale.path() << std::endl;
        scale.start(script, o.play);
        // With --once the program ends when wait() returns; otherwise it runs on until a signal
        // sets stopping.
        if (!o.play.repeat) {
            scale.wait();
            return 0;
        }
        while (!stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } catch (const std::exception& e) {
        // Both kinds of scale share this handler, so the option decides which advice is printed.
        // The status is 2, as for a refused command line.
        if (o.tcp >= 0)
            std::cerr << "korva-scale-sim: não foi possível escutar em 127.0.0.1:" << o.tcp
                      << " (a porta está em uso? escolha outra com --tcp, ou 0): " << e.what()
                      << "\n";
        else
            std::cerr << "korva-scale-sim: não foi possível criar o pseudo-terminal: " << e.what()
                      << "\n";
        return 2;
    }
    return 0;
}
