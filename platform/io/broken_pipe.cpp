/*
 * Blocks SIGPIPE on the calling thread for the guard's lifetime and discards one raised meanwhile.
 */
#include "platform/io/broken_pipe.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace korva::io {

namespace {

sigset_t only_sigpipe() {
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGPIPE);
    return s;
}

bool sigpipe_pending() {
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

}  // namespace

BrokenPipeGuard::BrokenPipeGuard() {
    was_pending_ = sigpipe_pending();
    const sigset_t pipe = only_sigpipe();
    pthread_sigmask(SIG_BLOCK, &pipe, &before_);
}

BrokenPipeGuard::~BrokenPipeGuard() {
    // The caller may still need the errno of its failed write, which the calls below can
    // overwrite.
    const int saved_errno = errno;
    // The signal is taken while still blocked, as restoring the mask first could deliver it. The
    // zero timeout keeps the wait from blocking.
    if (!was_pending_ && sigpipe_pending()) {
        const sigset_t pipe = only_sigpipe();
        const timespec now{0, 0};
        while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    errno = saved_errno;
}

}  // namespace korva::io
