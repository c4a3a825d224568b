#pragma once
// The screens' tests on the Qt backend: the module's application is made windowed, offscreen
// unless a platform is named. A fixture lists it as its first base, so that it comes before
// the module is loaded.
#include <cstdlib>

namespace korva::ui::qt::testing {

struct Windowed {
    Windowed() {
        setenv("KORVA_UI", "janela", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
};

}  // namespace korva::ui::qt::testing
