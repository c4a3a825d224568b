// korva-scale-sim: a simulated scale on a pseudo-terminal or a loopback TCP port.
//   korva-scale-sim [--tcp PORT] [--pattern TEXT] [--width N] [--decimals N] [--mark C]
//                   [--weights W1,W2,...] [--moving N] [--stable N] [--noise N] [--silence MS]
//                   [--chunk N] [--gap MS] [--seed N] [--once]
// Prints where to connect ("pty /dev/pts/N" or "tcp 127.0.0.1:PORT"), then plays the weights
// in turn (each moving, then settling, then noise and a silence) until stopped.
// In --pattern, \xHH, \r and \n stand for those characters.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "tests/peers/scale_simulator.h"

namespace {

std::atomic<bool> stopping{false};

std::string unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        if (c == 'r')
            out += '\r';
        else if (c == 'n')
            out += '\n';
        else if (c == 'x' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            out += c;
    }
    return out;
}

int usage(std::ostream& out = std::cerr) {
    out << "usage: korva-scale-sim [--tcp PORT] [--pattern TEXT] [--width N] [--decimals N]"
           " [--mark C] [--weights W1,W2,...] [--moving N] [--stable N] [--noise N]"
           " [--silence MS] [--chunk N] [--gap MS] [--seed N] [--once]\n"
           "  A pseudo-terminal (printed as \"pty PATH\"), or 127.0.0.1:PORT with --tcp (0: any).\n"
           "  --pattern: the frame, default \\x02{stable}{weight}\\r; {weight} is --width\n"
           "    characters with --decimals implied decimals (or written with --mark),\n"
           "    {stable} is E (stable) or O (moving), {seq} the weighing number.\n"
           "  Each weight moves for --moving frames, then holds for --stable frames;\n"
           "  --noise bytes and --silence ms follow each; --gap ms between frames,\n"
           "  written in chunks of up to --chunk bytes; again and again unless --once.\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace korva::peers;
    ScaleFrameLayout layout;
    std::string weights = "12.5,0,8.75,0";
    int tcp = -1, moving = 5, stable = 10, seed = 1;
    size_t noise = 0;
    PlayOptions options;
    options.gap = std::chrono::milliseconds(100);
    options.repeat = true;
    long silence = 0;
    try {
        for (int i = 1; i < argc; ++i) {
            std::string a = argv[i];
            auto next = [&]() -> std::string {
                if (i + 1 >= argc) throw std::invalid_argument(a);
                return argv[++i];
            };
            if (a == "--tcp")
                tcp = std::stoi(next());
            else if (a == "--pattern")
                layout.pattern = unescape(next());
            else if (a == "--width")
                layout.weight_width = std::stoi(next());
            else if (a == "--decimals")
                layout.decimals = std::stoi(next());
            else if (a == "--mark")
                layout.decimal_mark = next().at(0);
            else if (a == "--weights")
                weights = next();
            else if (a == "--moving")
                moving = std::stoi(next());
            else if (a == "--stable")
                stable = std::stoi(next());
            else if (a == "--noise")
                noise = std::stoul(next());
            else if (a == "--silence")
                silence = std::stol(next());
            else if (a == "--chunk")
                options.max_chunk = std::stoul(next());
            else if (a == "--gap")
                options.gap = std::chrono::milliseconds(std::stol(next()));
            else if (a == "--seed")
                seed = std::stoi(next());
            else if (a == "--once")
                options.repeat = false;
            else
                return usage();
        }
    } catch (const std::exception&) {
        return usage();
    }

    ScaleScript script(layout, static_cast<uint32_t>(seed));
    std::stringstream list(weights);
    for (std::string w; std::getline(list, w, ',');) {
        script.settle(std::stod(w), moving, stable).next_weighing();
        if (noise) script.noise(noise);
        if (silence) script.silence(std::chrono::milliseconds(silence));
    }

    std::signal(SIGINT, [](int) { stopping = true; });
    std::signal(SIGTERM, [](int) { stopping = true; });
    if (tcp >= 0) {
        TcpScale scale(tcp);
        std::cout << "tcp 127.0.0.1:" << scale.port() << std::endl;
        scale.start(script, options);
        while (!stopping)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return 0;
    }
    PtyScale scale;
    std::cout << "pty " << scale.path() << std::endl;
    scale.start(script, options);
    if (!options.repeat) {
        scale.wait();
        return 0;
    }
    while (!stopping)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return 0;
}
