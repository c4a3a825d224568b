/*
 * Chooses by the type of the focused control whether Enter steps through grid columns, stays with
 * the control or moves the focus on.
 */
#include "frame/forms/enter_key.h"

#include "platform/ui/db_grid.h"
#include "platform/ui/grid_site.h"
#include "platform/ui/memo.h"
#include "platform/ui/test_driver.h"

namespace korva::frame {

void TrataEnter(ui::Form& form, char32_t& key, EnterRule rule) {
    if (key != 13) return;
    ui::Control* active = form.active_control();
    if (auto* grid = dynamic_cast<ui::DBGrid*>(active)) {
        // With 4 fields, index 1 goes to 2 and index 3 wraps to 0.
        int next =
            grid->selected_index() < grid->field_count() - 1 ? grid->selected_index() + 1 : 0;
        grid->set_selected_index(next);
        return;
    }
    if (rule == EnterRule::Single5 || rule == EnterRule::Filter)
        if (dynamic_cast<ui::Memo*>(active)) return;
    if (rule == EnterRule::Single5 && dynamic_cast<ui::GridSite*>(active)) return;
    if (rule == EnterRule::Filter5) {
        if (!active) return;
        key = 0;
        try {
            form.select_next(true);
        } catch (const ui::UnexpectedInteraction&) {
            // Has to be listed ahead of the catch-all, which would otherwise swallow it along with
            // the focus errors.
            throw;
        } catch (...) {
            // A control that refuses the focus leaves it where it was.
        }
        return;
    }
    key = 0;
    form.select_next(true);
}

}  // namespace korva::frame
