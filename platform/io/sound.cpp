/*
 * Plays sounds by starting a separate player process per file, so the caller does not wait for the
 * sound to end. Sound maps the path and chooses between file and beep; SystemSound starts the
 * player and keeps its process id until reap() collects it.
 */
#include "platform/io/sound.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

extern char** environ;

namespace korva::io {

SystemSound::~SystemSound() {
    // Players still sounding are left to finish; only the finished ones are collected.
    reap();
}

void SystemSound::reap() {
    // waitpid gives 0 while a player runs; a finished one (or an error) gives another value and
    // leaves the list. Uncollected, finished players would stay as zombies.
    players_.erase(std::remove_if(players_.begin(), players_.end(),
                                  [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                   players_.end());
}

void SystemSound::play_file(const std::string& path) {
    reap();
    // The path goes to the player as one argument: no shell sees it.
    const char* argv[] = {"aplay", "-q", "--", path.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int rc =
        posix_spawnp(&pid, "aplay", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc == 0)
        players_.push_back(pid);
    else
        beep();
}

void SystemSound::beep() {
    // Without a controlling terminal the open fails and the beep is silent.
    int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    [[maybe_unused]] ssize_t n = ::write(fd, "\a", 1);
    ::close(fd);
}

bool Sound::exists(const std::string& path) const {
    try {
        // A directory or device does not count as a sound file.
        struct stat st {};
        return stat(paths_.map(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    } catch (...) {
        return false;
    }
}

void Sound::play(const std::string& path) {
    try {
        if (exists(path)) {
            backend_.play_file(paths_.map(path));
            return;
        }
        backend_.beep();
    } catch (...) {
    }
}

void Sound::beep() {
    try {
        backend_.beep();
    } catch (...) {
    }
}

}  // namespace korva::io
