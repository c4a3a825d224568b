#pragma once
// A write to a pipe, FIFO or socket whose reader has gone raises SIGPIPE, whose default ends
// the process. The module lives in its host's process and does not choose its signal
// dispositions, so a write that may meet a gone reader holds the signal back on its own
// thread while the guard lives: the write fails with EPIPE instead, and the signal it raised
// is taken before the thread's mask is put back. A SIGPIPE that was pending before is left.
#include <csignal>

namespace korva::io {

class BrokenPipeGuard {
public:
    BrokenPipeGuard();
    ~BrokenPipeGuard();
    BrokenPipeGuard(const BrokenPipeGuard&) = delete;
    BrokenPipeGuard& operator=(const BrokenPipeGuard&) = delete;

private:
    sigset_t before_;
    bool was_pending_ = false;
};

}  // namespace korva::io
