#pragma once
// An application on the headless backend whose driver reports to the running test.
#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "platform/ui/headless.h"
#include "platform/ui/menus.h"

namespace korva::ui::testing {

class UiTest : public ::testing::Test {
protected:
    UiTest() : drv(test_driver(app)) {
        app.loop().use_manual_clock();
        drv.on_failure = [](const std::string& text) { ADD_FAILURE() << text; };
    }
    void TearDown() override { drv.verify(); }

    // A control of kind T on parent, owned by the parent's form.
    template <class T>
    T* add(Control* parent, const std::string& name) {
        Component* owner = parent->form() ? static_cast<Component*>(parent->form()) : parent;
        T* c = make<T>(owner);
        c->set_name(name);
        c->set_parent(parent);
        return c;
    }

    Application app;
    TestDriver& drv;
};

}  // namespace korva::ui::testing
