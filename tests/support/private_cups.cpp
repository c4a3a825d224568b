/*
 * Runs a CUPS scheduler in a folder of its own, so that tests can print and then read back the
 * bytes that reached the printer. The constructor writes the configuration and a file-writing
 * backend, starts cupsd and waits for its socket. Queues are then set up by running the
 * administration programs against that socket. A printed job ends in the file that output_of names
 * for its queue, where wait_output polls for it, and the destructor stops the scheduler.
 */
#include "tests/support/private_cups.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "tests/support/files.h"

extern char** environ;

namespace korva::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

void write_text(const fs::path& path, const std::string& text, fs::perms perms) {
    // The stream is a temporary, so the file is written and closed before its permissions change.
    std::ofstream(path) << text;
    fs::permissions(path, perms);
}

// The administration commands (lpadmin ...) live in /usr/sbin, which an ordinary account's
// PATH often leaves out.
std::string program_path(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    for (const char* dir : {"/usr/sbin/", "/usr/bin/"})
        if (access((dir + program).c_str(), X_OK) == 0) return dir + program;
    // A program found in neither folder keeps its bare name, and posix_spawnp searches PATH for
    // it.
    return program;
}

// Returns the child's process id without waiting, so the caller has to reap it with waitpid. The
// argument array only borrows the strings' buffers, which stay alive until posix_spawnp returns.
int spawn(const std::string& name, const std::vector<std::string>& args) {
    const std::string program = program_path(name);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + program);
    return pid;
}

}  // namespace

PrivateCups::PrivateCups() {
    const fs::path d = dir_.path();
    socket_ = (d / "cups.sock").string();
    for (const char* sub : {"spool", "cache", "state", "log", "bin", "bin/backend"})
        fs::create_directories(d / sub);
    // The stock programs, and a backend of our own in place of the stock ones.
    for (const auto& e : fs::directory_iterator("/usr/lib/cups"))
        if (e.path().filename() != "backend")
            fs::create_symlink(e.path(), d / "bin" / e.path().filename());
    // Mode 0700 makes the scheduler run it as root, which may write into the test's folder.
    write_text(d / "bin/backend/korvafile",
               "#!/bin/sh\n"
               "if [ $# -eq 0 ]; then echo 'direct korvafile \"Unknown\" \"Korva test file\"'; "
               "exit 0; fi\n"
               "out=\"${DEVICE_URI#korvafile:}\"\n"
               "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
               "cat \"$out.part\" >> \"$out.all\"\n"
               "mv \"$out.part\" \"$out\"\n",
               fs::perms::owner_all);
    // The socket is the only place the scheduler listens, and the policy asks for no
    // authentication, so lpadmin runs without a password prompt.
    write_text(d / "cupsd.conf",
               "Listen " + socket_ +
                   "\nLogLevel warn\nWebInterface No\nBrowsing Off\n"
                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                   "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n",
               fs::perms::owner_read | fs::perms::owner_write);
    // Spool, cache, state and logs are all moved into the test's folder, apart from those of a
    // system scheduler; only the data files are shared with it.
    write_text(d / "cups-files.conf",
               "ServerRoot " + d.string() + "\nRequestRoot " + (d / "spool").string() +
                   "\nCacheDir " + (d / "cache").string() + "\nStateDir " + (d / "state").string() +
                   "\nServerBin " + (d / "bin").string() + "\nDataDir /usr/share/cups\nAccessLog " +
                   (d / "log/access_log").string() + "\nErrorLog " +
                   (d / "log/error_log").string() + "\nPageLog " + (d / "log/page_log").string() +
                   "\n",
               fs::perms::owner_read | fs::perms::owner_write);
    // With -f cupsd stays in the foreground, so pid_ is the scheduler itself. Otherwise it would
    // fork and the id would belong to a process that has already gone.
    pid_ = spawn("/usr/sbin/cupsd",
                 {"-c", (d / "cupsd.conf").string(), "-s", (d / "cups-files.conf").string(), "-f"});
    auto end = std::chrono::steady_clock::now() + 15s;
    while (!fs::exists(socket_)) {
        int status;
        // A scheduler that exits during startup is noticed here at once, with its error log,
        // instead of after the full 15 seconds.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("cupsd stopped: " + read_file(d / "log/error_log"));
        }
        if (std::chrono::steady_clock::now() > end)
            throw std::runtime_error("cupsd did not start: " + read_file(d / "log/error_log"));
        std::this_thread::sleep_for(20ms);
    }
}

// Once the delegated constructor has returned, the object counts as constructed, so an exception
// from adding a queue still runs the destructor and stops cupsd.
PrivateCups::PrivateCups(const std::vector<std::string>& queues, const std::string& default_queue)
    : PrivateCups() {
    for (const auto& q : queues)
        add_queue(q);
    set_default(default_queue);
}

PrivateCups::~PrivateCups() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    auto end = std::chrono::steady_clock::now() + 10s;
    // Polling allows a limit of 10 seconds for an orderly stop; after that SIGKILL, which cannot
    // be ignored, makes the blocking wait end.
    while (waitpid(pid_, nullptr, WNOHANG) != pid_) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
}

void PrivateCups::run(const std::string& program, std::vector<std::string> args) {
    // The socket goes in front so that it is set before the options that act on the server.
    args.insert(args.begin(), {"-h", socket_});
    int pid = spawn(program, args);
    int status = 0;
    auto end = std::chrono::steady_clock::now() + 30s;
    while (waitpid(pid, &status, WNOHANG) != pid) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            throw std::runtime_error(program + " did not finish");
        }
        std::this_thread::sleep_for(10ms);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(program + " failed");
}

std::string PrivateCups::add_queue(const std::string& name) {
    std::string out = output_of(name);
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, while before
    // it lpadmin takes it as a request for encryption.
    run("lpadmin", {"-p", name, "-E", "-v", "korvafile:" + out});
    queues_.push_back(name);
    return out;
}

// Removing a file that does not exist is no error, so this also works before anything was printed.
void PrivateCups::clear_outputs() const {
    for (const auto& q : queues_) {
        fs::remove(output_of(q));
        fs::remove(journal_of(q));
    }
}

void PrivateCups::set_default(const std::string& name) {
    run("lpadmin", {"-d", name});
}

// An output left by an earlier job satisfies the wait at once if it is large enough, so
// clear_outputs comes before printing again. After 20 seconds whatever is there is returned,
// possibly nothing, and no exception is raised.
std::string PrivateCups::wait_output(const std::string& queue, size_t size) const {
    fs::path path = output_of(queue);
    auto end = std::chrono::steady_clock::now() + 20s;
    for (;;) {
        std::error_code ec;
        if (fs::exists(path, ec) && fs::file_size(path, ec) >= size) return read_file(path);
        if (std::chrono::steady_clock::now() > end) return read_file(path);
        std::this_thread::sleep_for(20ms);
    }
}

}  // namespace korva::test
