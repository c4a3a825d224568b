// Windowed start-up: the host program, a fresh process each time, on a copy of the demo
// database, offscreen, from its start to the first painted list of loads (the moment its
// picture, taken once the list is ready and painted, is written). Reports that time and the
// whole run's (the module's exit included) as counters; fails only when the host fails or
// writes no picture of the list. The goal is under 1 s; the time is only reported.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/modelos.h"
#include "tests/support/erp_database.h"

extern char** environ;

namespace {

double since_ms(const timespec& from, const timespec& to) {
    return static_cast<double>(to.tv_sec - from.tv_sec) * 1e3 +
           static_cast<double>(to.tv_nsec - from.tv_nsec) / 1e6;
}

void BM_HostJanela(benchmark::State& state) {
    korva::test::ErpDatabase db{"korva_tpl_demo"};
    std::string folder = std::filesystem::temp_directory_path() / ("bench-janela-" + db.name());
    std::string picture = folder + "/F_ExpedicaoNovo-1.png";
    std::string conninfo = db.conninfo_as("korva", "korva");
    std::vector<std::string> args = {KORVA_HOST_PATH, "--db",      conninfo,
                                     "--nao-modal",   "--captura", folder};
    std::vector<std::string> env = {"KORVA_UI=janela", "QT_QPA_PLATFORM=offscreen",
                                    "ClientName=DOCA01"};
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("KORVA_UI=", 0) && v.rfind("QT_QPA_PLATFORM=", 0) && v.rfind("ClientName=", 0))
            env.push_back(v);
    }
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    double painted = 0, whole = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        timespec start{}, end{};
        clock_gettime(CLOCK_REALTIME, &start);
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data()) != 0 ||
            waitpid(pid, &status, 0) != pid) {
            state.SkipWithError("the host could not be started");
            break;
        }
        clock_gettime(CLOCK_REALTIME, &end);
        struct stat st {};
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the host failed");
            break;
        }
        if (stat(picture.c_str(), &st) != 0) {
            state.SkipWithError("the host wrote no picture of the list of loads");
            break;
        }
        // The file's time comes from the kernel's coarse clock: a few ms either way.
        painted += since_ms(start, st.st_mtim);
        whole += since_ms(start, end);
    }
    posix_spawn_file_actions_destroy(&quiet);
    std::filesystem::remove_all(folder);
    double n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["primeira_lista_ms"] = painted / n;
        state.counters["processo_ms"] = whole / n;
    }
}

BENCHMARK(BM_HostJanela)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!korva::bench::modelos_prontos(argv[0])) return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
