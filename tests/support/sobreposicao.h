#pragma once
// A screen's layout as its component tree has it: no two visible controls of one parent cover
// each other (aligned ones aside, and a page control's pages, which their parent places).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/control.h"
#include "platform/ui/page_control.h"
#include "platform/ui/tab_sheet.h"

namespace korva::test {

inline void expect_no_overlaps(ui::Control& root) {
    auto placed_by_parent = [&](const ui::Control& c) {
        return c.align() != ui::Align::None || (dynamic_cast<const ui::TabSheet*>(&c) &&
                                                dynamic_cast<const ui::PageControl*>(c.parent()));
    };
    auto covers = [](const ui::Control& a, const ui::Control& b) {
        return a.left() < b.left() + b.width() && b.left() < a.left() + a.width() &&
               a.top() < b.top() + b.height() && b.top() < a.top() + a.height();
    };
    std::vector<ui::Control*> shown;
    for (ui::Control* c : root.controls())
        if (c->visible() && !placed_by_parent(*c)) shown.push_back(c);
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t k = i + 1; k < shown.size(); ++k)
            EXPECT_FALSE(covers(*shown[i], *shown[k]))
                << root.name() << ": " << shown[i]->name() << " and " << shown[k]->name();
    for (ui::Control* c : root.controls())
        if (c->visible()) expect_no_overlaps(*c);
}

}  // namespace korva::test
