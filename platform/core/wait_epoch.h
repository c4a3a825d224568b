#pragma once
// Counts the program's waits: each call the event loop runs (a timer, a posted call, a
// descriptor's event) and each modal window shown or closed. What was read from outside before
// a wait may be stale after it: the database's answers asked ahead are kept only within one
// epoch.
#include <cstdint>

namespace korva::core {

uint64_t wait_epoch();
void advance_wait_epoch();

}  // namespace korva::core
