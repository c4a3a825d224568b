#pragma once
// A one-page report laid out on a fixed day, for the printing tests.
#include "platform/report/document.h"

namespace korva::test {

inline report::Document one_page() {
    report::Report r;
    r.title = "Romaneio";
    report::Band& title = r.add_band(report::BandKind::Title, 10, "title");
    title.add_label({0, 0, 100, 8}, "Relação de cargas");
    return report::lay_out(r, report::LayoutOptions{core::DateTime::from_date(2026, 12, 15)});
}

}  // namespace korva::test
