// The preview's page moves and zoom modes over a real laid-out document.
#include "platform/report/preview.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace korva::report;

// A band of 270 mm fills most of a page 297 mm high, so two never fit together and n bands give n
// pages.
Document pages(int n) {
    Report r;
    for (int i = 0; i < n; ++i) {
        Band& b = r.add_band(BandKind::Title, 270);
        b.add_label({0, 0, 50, 5}, "Página própria " + std::to_string(i + 1));
    }
    return lay_out(r);
}

TEST(Preview, PageMovesStayWithinTheDocument) {
    const Document doc = pages(3);
    ASSERT_EQ(doc.page_count(), 3);
    Preview p(doc);
    int changes = 0;
    p.on_page_change = [&] { ++changes; };
    EXPECT_EQ(p.page(), 1);
    p.prior();
    EXPECT_EQ(p.page(), 1);
    EXPECT_EQ(changes, 0);
    // Each move is paired with the page it must end on. Targets outside the document are clamped:
    // 99 goes to page 3 and -4 to page 1.
    const std::vector<std::pair<std::function<void()>, int>> moves = {
        {[&] { p.next(); }, 2},   {[&] { p.last(); }, 3},    {[&] { p.next(); }, 3},
        {[&] { p.first(); }, 1},  {[&] { p.go_to(99); }, 3}, {[&] { p.go_to(-4); }, 1},
        {[&] { p.go_to(2); }, 2}, {[&] { p.prior(); }, 1}};
    for (const auto& [move, expected] : moves) {
        move();
        EXPECT_EQ(p.page(), expected);
    }
    // Eight moves make seven changes: next() on the last page stays at 3 and must not call the
    // handler.
    EXPECT_EQ(changes, 7);
    EXPECT_EQ(p.status(), "Página 1 de 3");
}

TEST(Preview, ZoomModesScaleTheRenderedPage) {
    const Document doc = pages(2);
    Preview p(doc);
    p.set_viewport(1270, 900);
    EXPECT_EQ(p.zoom_mode(), ZoomMode::PageWidth);  // the preview opens at page width
    // Of the viewport, 60 pixels are kept free of the page: 1270 - 60 = 1210 pixels across 210 mm.
    EXPECT_DOUBLE_EQ(p.pixels_per_mm(), (1270 - 60) / 210.0);
    EXPECT_EQ(p.render().width(), 1210);

    p.zoom_whole_page();
    // The height rules here: 900 - 60 = 840 pixels for 297 mm.
    EXPECT_DOUBLE_EQ(p.pixels_per_mm(), (900 - 60) / 297.0);
    EXPECT_EQ(p.render().height(), 840);

    p.zoom_percent(50);
    EXPECT_EQ(p.percent(), 50);
    const korva::core::Bitmap half = p.render();
    // Full size is 96 pixels to the inch: 210 / 25.4 * 96 = 793.7, rounded to 794. Half of the
    // unrounded value is 396.85, hence 397.
    EXPECT_EQ(half.width(), 397);
    EXPECT_EQ(half.height(), static_cast<int>(std::lround(1122.52 / 2)));
    p.zoom_percent(100);
    EXPECT_EQ(p.render().width(), 794);
    EXPECT_THROW(p.zoom_percent(0), korva::core::Error);
}

TEST(Preview, DocumentWithoutPages) {
    const Document doc;
    Preview p(doc);
    // Pages count from 1, so 0 means there is none. Moves leave it at 0, and rendering gives an
    // empty bitmap instead of an error.
    EXPECT_EQ(p.page(), 0);
    p.next();
    p.last();
    EXPECT_EQ(p.page(), 0);
    EXPECT_EQ(p.render().width(), 0);
}

}  // namespace
