#pragma once
// What the two plain bases share: the leave button, the form's popup menu whose item answers
// Esc, and the binding of the bases' events to their virtual handlers (so that a derived
// screen's override runs, and the screen may still rebind or clear an event).
#include <string>

#include "frame/forms/toolbar_strip.h"
#include "platform/ui/form.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/speed_button.h"

namespace korva::frame {

struct LeaveControls {
    ui::SpeedButton* B_Sair = nullptr;
    ui::PopupMenu* PopupMenu3 = nullptr;
    ui::MenuItem* Sair1 = nullptr;
};

// Builds the leave button in the strip's tool bar and the popup menu with its Esc item.
void MontaLeaveControls(ui::Form& form, ToolbarStrip& strip, LeaveControls& leave,
                        const std::string& button_hint, const std::string& item_caption);

// Binds the events of a plain base to the screen's handlers.
template <class Screen>
void LigaEventosSingle(Screen& s) {
    s.on_create = [&s](ui::Component& sender) { s.FormCreate(sender); };
    s.on_destroy = [&s](ui::Component& sender) { s.FormDestroy(sender); };
    s.on_key_press = [&s](ui::Component& sender, char32_t& key) { s.FormKeyPress(sender, key); };
    s.on_show = [&s](ui::Component& sender) { s.FormShow(sender); };
    s.B_Sair->on_click = [&s](ui::Component& sender) { s.B_SairClick(sender); };
    s.Sair1->on_click = [&s](ui::Component& sender) { s.Sair1Click(sender); };
}

}  // namespace korva::frame
