#pragma once
// Enter that moves on like Tab, as the screens preview it.
namespace korva::ui {
class Form;
}

namespace korva::frame {

// Enter (13) in a DB grid selects its next column (wrapping to the first) and still reaches
// the grid; in a memo, when memos are exempt, it reaches the memo; anywhere else it is consumed
// and the focus moves to the next control. Other keys pass untouched.
void EnterComoTab(ui::Form& form, char32_t& key, bool memo_isento);

}  // namespace korva::frame
