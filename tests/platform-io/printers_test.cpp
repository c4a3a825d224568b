#include "platform/io/printers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/io/errors.h"
#include "platform/io/printer_ports.h"
#include "tests/support/shared_cups.h"
#include "tests/support/temp_dir.h"

namespace korva::io {
namespace {

namespace fs = std::filesystem;

class PrintersTest : public test::CupsTest {
protected:
    static void SetUpTestSuite() {
        // Added out of order: the system lists them by name.
        start_cups({"Zebra_Label", "Argox", "Generic_Text_Only"}, "Zebra_Label");
    }

    Printers printers{cups().socket()};
};

TEST_F(PrintersTest, ListsInstalledPrintersAndTheDefault) {
    EXPECT_EQ(printers.installed(),
              (std::vector<std::string>{"Argox", "Generic_Text_Only", "Zebra_Label"}));
    EXPECT_EQ(printers.default_printer(), "Zebra_Label");
    EXPECT_EQ(printers.find("generic"), "Generic_Text_Only");
    EXPECT_EQ(printers.find("nothing like it"), "Zebra_Label");
}

TEST_F(PrintersTest, RawJobArrivesByteForByte) {
    std::string zpl = "^XA^FO50,50^A0N,40,40^FDCarne bovina \xc3\xa7\xc3\xa3o^FS^XZ\r\n";
    zpl += std::string("\0\x01\xff\x1b", 4);
    int job = printers.print_raw("Argox", "Spooler Document Name", zpl);
    EXPECT_GT(job, 0);
    EXPECT_EQ(cups().wait_output("Argox", zpl.size()), zpl);
}

TEST_F(PrintersTest, TextJobOnTheDefaultPrinter) {
    std::string text = "^XA^FDEtiqueta 1^FS^XZ\r\n";
    EXPECT_GT(printers.print_text_default("Etiqueta", text), 0);
    EXPECT_EQ(cups().wait_output("Zebra_Label", text.size()), text);
}

TEST_F(PrintersTest, FailuresAreReportedNeverSuccess) {
    EXPECT_THROW(printers.print_raw("No_Such_Queue", "doc", "x"), PrinterError);
    EXPECT_THROW(printers.print_raw("", "doc", "x"), PrinterError);
    cups().run("cupsreject", {"Argox"});
    try {
        printers.print_raw("Argox", "doc", "x");
        ADD_FAILURE() << "a queue that rejects jobs took one";
    } catch (const PrinterError& e) {
        EXPECT_NE(std::string(e.what()).find("Argox"), std::string::npos) << e.what();
    }
    cups().run("cupsaccept", {"Argox"});

    Printers nowhere((fs::temp_directory_path() / "korva-no-such-cups.sock").string());
    EXPECT_THROW(nowhere.installed(), PrinterError);
    EXPECT_THROW(nowhere.print_raw("Argox", "doc", "x"), PrinterError);
}

TEST_F(PrintersTest, PortWriterReachesQueuesAndTheDefaultPrinter) {
    SerialNames serial;
    PrinterPorts ports(serial);
    PortWriter writer(ports, printers);

    writer.write("GENERIC", "generic label", "Spooler Document Name");
    EXPECT_EQ(cups().wait_output("Generic_Text_Only", 13), "generic label");
    fs::remove(cups().output_of("Generic_Text_Only"));
    writer.write("generic", "second", "Spooler Document Name");
    EXPECT_EQ(cups().wait_output("Generic_Text_Only", 6), "second");

    writer.write("TSPRN", "default label", "Etiqueta");
    EXPECT_EQ(cups().wait_output("Zebra_Label", 13), "default label");

    writer.write("\\\\expedicao01\\Argox", "shared", "Etiqueta");
    EXPECT_EQ(cups().wait_output("Argox", 6), "shared");

    ports.set("ZEBRA2", {PortTarget::Kind::Queue, "Argox"});
    fs::remove(cups().output_of("Argox"));
    writer.write("zebra2", "configured", "Etiqueta");
    EXPECT_EQ(cups().wait_output("Argox", 10), "configured");
}

}  // namespace
}  // namespace korva::io
