#include "platform/report/printer_sink.h"

#include <gtest/gtest.h>

#include "platform/io/errors.h"
#include "platform/report/document.h"
#include "tests/support/private_cups.h"

using namespace korva::report;

namespace {

Document one_page() {
    Report r;
    r.title = "Romaneio";
    Band& title = r.add_band(BandKind::Title, 10, "title");
    title.add_label({0, 0, 100, 8}, "Relação de cargas");
    return lay_out(r, LayoutOptions{korva::core::DateTime::from_date(2026, 12, 15)});
}

}  // namespace

TEST(PrinterSink, ReportReachesTheDefaultQueueAsPdf) {
    korva::test::PrivateCups cups({"laser"}, "laser");
    korva::io::Printers printers(cups.socket());
    print(one_page(), printer_sink(printers));
    std::string out = cups.wait_output("laser", 100);
    ASSERT_GE(out.size(), 100u);
    EXPECT_EQ(out.substr(0, 5), "%PDF-");
    EXPECT_NE(out.find("%%EOF"), std::string::npos);
}

TEST(PrinterSink, NoDefaultPrinterOrUnknownQueueRaises) {
    korva::test::PrivateCups cups;
    korva::io::Printers printers(cups.socket());
    Document doc = one_page();
    EXPECT_THROW(print(doc, printer_sink(printers)), korva::io::PrinterError);
    EXPECT_THROW(print(doc, printer_sink(printers, "nenhuma")), korva::io::PrinterError);
}
