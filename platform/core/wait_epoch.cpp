/*
 * One process-wide atomic counter; its relaxed order promises nothing about other memory.
 */
#include "platform/core/wait_epoch.h"

#include <atomic>

namespace korva::core {

namespace {
std::atomic<uint64_t> epoch{0};
}

uint64_t wait_epoch() {
    return epoch.load(std::memory_order_relaxed);
}

void advance_wait_epoch() {
    epoch.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace korva::core
