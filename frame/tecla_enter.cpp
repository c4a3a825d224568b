/*
 * Turns Enter into a move to the next grid column or control.
 */
#include "frame/tecla_enter.h"

#include "platform/ui/db_grid.h"
#include "platform/ui/form.h"
#include "platform/ui/memo.h"

namespace korva::frame {

void EnterComoTab(ui::Form& form, char32_t& key, bool memo_isento) {
    if (key != U'\r') return;
    ui::Control* ativo = form.active_control();
    if (auto* grid = dynamic_cast<ui::DBGrid*>(ativo)) {
        const int i = grid->selected_index();
        // With 3 fields, index 1 moves to 2, and 2 wraps to 0.
        grid->set_selected_index(i < grid->field_count() - 1 ? i + 1 : 0);
        return;
    }
    if (memo_isento && dynamic_cast<ui::Memo*>(ativo)) return;
    // Clearing the key is what consumes Enter.
    key = 0;
    form.select_next(true);
}

}  // namespace korva::frame
