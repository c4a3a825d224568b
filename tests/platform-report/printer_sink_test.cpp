/*
 * Prints a one-page report through the printer sink to a private CUPS server and reads the queue's
 * output back as a PDF, then expects PrinterError where the sink has no usable queue.
 */
#include "platform/report/printer_sink.h"

#include <gtest/gtest.h>

#include "platform/io/errors.h"
#include "platform/report/document.h"
#include "tests/platform-report/one_page.h"
#include "tests/support/private_cups.h"

using namespace korva::report;

using korva::test::one_page;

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
    // No queue is set up, so an omitted name finds no default and "nenhuma" matches nothing.
    korva::test::PrivateCups cups;
    korva::io::Printers printers(cups.socket());
    Document doc = one_page();
    EXPECT_THROW(print(doc, printer_sink(printers)), korva::io::PrinterError);
    EXPECT_THROW(print(doc, printer_sink(printers, "nenhuma")), korva::io::PrinterError);
}
