#pragma once
// Event handlers: plain assignable callables that a screen may replace, wrap, clear and restore
// (keep the old one, assign another, assign the kept one back).
#include <functional>

#include "platform/ui/types.h"

namespace korva::ui {

class Component;

using NotifyEvent = std::function<void(Component& sender)>;
using KeyEvent = std::function<void(Component& sender, int& key, ShiftState shift)>;
using KeyPressEvent = std::function<void(Component& sender, char32_t& key)>;
enum class MouseButton { Left, Right, Middle };
using MouseEvent =
    std::function<void(Component& sender, MouseButton button, ShiftState shift, int x, int y)>;

// Runs a handler when one is assigned.
template <class F, class... A>
void fire(const F& handler, A&&... args) {
    if (handler) handler(std::forward<A>(args)...);
}

}  // namespace korva::ui
