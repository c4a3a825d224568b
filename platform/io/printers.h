#pragma once
// The system's printers through the CUPS scheduler: the installed queues, the default one,
// raw jobs (bytes passed to the printer untouched) and plain text for the default printer.
// Every failure raises PrinterError; a job begun and then failed is cancelled.
#include <string>
#include <string_view>
#include <vector>

namespace korva::io {

class Printers {
public:
    // server: the scheduler's address ("/path/cups.sock", "host" or "host:port"); empty for
    // the system's own (CUPS_SERVER, the client settings, or the local scheduler).
    explicit Printers(std::string server = "");

    const std::string& server() const { return server_; }
    // Installed queues in the order the system lists them.
    std::vector<std::string> installed() const;
    // The default queue, or empty text when none is set.
    std::string default_printer() const;
    // The first queue whose name contains the fragment (letter case ignored), else the
    // default queue; empty when there is neither.
    std::string find(const std::string& fragment) const;

    // Sends bytes as one raw job; returns the job's number.
    int print_raw(const std::string& printer, const std::string& document_name,
                  std::string_view data) const;
    // Sends plain text as one job; returns the job's number.
    int print_text(const std::string& printer, const std::string& document_name,
                   std::string_view text) const;
    // Sends a document of the given type (e.g. "application/pdf") as one job; returns the
    // job's number.
    int print_document(const std::string& printer, const std::string& document_name,
                       std::string_view data, const std::string& mime_type) const;
    // Plain text on the default printer.
    int print_text_default(const std::string& document_name, std::string_view text) const;

private:
    int print(const std::string& printer, const std::string& document_name, std::string_view data,
              const char* format) const;

    std::string server_;
};

}  // namespace korva::io
