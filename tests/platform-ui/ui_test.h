/*
 * Gives each test its own application and turns what the headless driver reports into failures of
 * that test. The constructor connects driver, clock and failure hook before the derived fixture
 * builds its forms. TearDown then runs the driver's final check while the application still
 * exists.
 */
#pragma once
// An application on the headless backend whose driver reports to the running test, with
// every control kind at hand.
#include <gtest/gtest.h>

#include "platform/ui/application.h"
#include "platform/ui/bevel.h"
#include "platform/ui/bit_btn.h"
#include "platform/ui/builder.h"
#include "platform/ui/button.h"
#include "platform/ui/check_box.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/date_edit.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edit.h"
#include "platform/ui/form.h"
#include "platform/ui/group_box.h"
#include "platform/ui/headless.h"
#include "platform/ui/hour_glass.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/list_box.h"
#include "platform/ui/main_menu.h"
#include "platform/ui/mask_edit.h"
#include "platform/ui/memo.h"
#include "platform/ui/menu_item.h"
#include "platform/ui/page_control.h"
#include "platform/ui/panel.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/radio_button.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/speed_button.h"
#include "platform/ui/spin_edit.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tab_sheet.h"
#include "platform/ui/time_edit.h"
#include "platform/ui/toggle_switch.h"
#include "platform/ui/tool_bar.h"
#include "platform/ui/tool_button.h"

namespace korva::ui::testing {

class UiTest : public ::testing::Test {
protected:
    UiTest() : drv(test_driver(app)) {
        app.loop().use_manual_clock();
        // ADD_FAILURE does not leave the test, so the steps after a reported problem still run.
        drv.on_failure = [](const std::string& text) { ADD_FAILURE() << text; };
    }
    void TearDown() override { drv.verify(); }

    // Must stay declared before drv: members are initialised in declaration order, and drv is
    // bound from app.
    Application app;
    TestDriver& drv;
};

}  // namespace korva::ui::testing
