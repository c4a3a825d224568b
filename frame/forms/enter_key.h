#pragma once
// Enter moving on like Tab, as each base screen does it.
#include "platform/ui/form.h"

namespace korva::frame {

enum class EnterRule {
    Single,   // a DB grid moves to its next column; anything else moves on
    Single5,  // as Single, but a memo or a grid-pack grid keeps its own Enter
    Filter,   // as Single, but a memo keeps its own Enter
    Filter5,  // as Single; with no focused control nothing happens; focus errors are swallowed
};

// Handles Enter (13) for `form` by `rule`; every other key passes untouched. Enter that moves
// the focus is consumed (key set to 0); in a DB grid it still reaches the grid.
void TrataEnter(ui::Form& form, char32_t& key, EnterRule rule);

}  // namespace korva::frame
