/*
 * Talks to the CUPS scheduler to list queues and submit jobs. Each operation opens its own
 * connection through connect_to() and closes it on return, so no connection is shared between
 * calls. The raw, text and typed variants all end in print(), which creates a job, opens its one
 * document, streams the data and finishes it in that order. CUPS keeps only the latest error, so
 * its text is read before another request can replace it.
 */
#include "platform/io/printers.h"

#include <cups/cups.h>

#include <cstdlib>
#include <memory>

#include "platform/core/text.h"
#include "platform/io/errors.h"

namespace korva::io {

namespace {

struct HttpClose {
    void operator()(http_t* h) const { httpClose(h); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Must be called right after the request that failed, because the next CUPS call may overwrite the
// text.
std::string last_error() {
    const char* e = cupsLastErrorString();
    return e && *e ? e : "erro desconhecido";
}

// Frees the list on every way out, exceptions included. The count must be the one returned with
// the list, and names needed later must be copied first.
struct Dests {
    int count = 0;
    cups_dest_t* dests = nullptr;
    ~Dests() { cupsFreeDests(count, dests); }
};

Http connect_to(const std::string& server) {
    std::string host = server.empty() ? cupsServer() : server;
    int port = ippPort();
    // "host:port"; a socket path has no port.
    if (!host.empty() && host.front() != '/') {
        auto colon = host.rfind(':');
        // First and last colon being the same means there is exactly one: "host:8631" splits into
        // "host" and 8631. An IPv6 address with several colons stays whole and uses the default
        // port.
        if (colon != std::string::npos && host.find(':') == colon) {
            port = std::atoi(host.c_str() + colon + 1);
            host.resize(colon);
        }
    }
    // Asks for a blocking connection and gives up after 30000 milliseconds.
    http_t* h =
        httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!h)
        throw PrinterError(
            "Não foi possível conectar ao servidor de impressão " + quoted(host) + ".",
            PrinterError::Stage::Open);
    return Http(h);
}

}  // namespace

Printers::Printers(std::string server) : server_(std::move(server)) {}

std::vector<std::string> Printers::installed() const {
    Http http = connect_to(server_);
    Dests d;
    d.count = cupsGetDests2(http.get(), &d.dests);
    // An empty list is not an error by itself: "not found" is how the scheduler says that it has
    // no queues.
    if (d.count == 0 && cupsLastError() > IPP_STATUS_OK_CONFLICTING &&
        cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)
        throw PrinterError("Não foi possível listar as impressoras: " + last_error() + ".",
                           PrinterError::Stage::Open);
    std::vector<std::string> names;
    // An instance is a saved set of options for a queue that has its own entry, so listing it
    // would repeat the name.
    for (int i = 0; i < d.count; ++i)
        if (!d.dests[i].instance) names.emplace_back(d.dests[i].name);
    return names;
}

std::string Printers::default_printer() const {
    Http http = connect_to(server_);
    Dests d;
    d.count = cupsGetDests2(http.get(), &d.dests);
    for (int i = 0; i < d.count; ++i)
        if (d.dests[i].is_default) return d.dests[i].name;
    return {};
}

std::string Printers::find(const std::string& fragment) const {
    std::string wanted = core::upper(fragment);
    // An empty fragment is found in every name and so gives the first queue. Without a match,
    // default_printer() asks the scheduler again over a new connection.
    for (const auto& name : installed())
        if (core::upper(name).find(wanted) != std::string::npos) return name;
    return default_printer();
}

int Printers::print(const std::string& printer, const std::string& document_name,
                    std::string_view data, const char* format) const {
    if (printer.empty())
        throw PrinterError("Nenhuma impressora foi indicada.", PrinterError::Stage::Open);
    Http http = connect_to(server_);
    using Stage = PrinterError::Stage;
    // Only builds the exception; the caller throws it, so the stage is chosen where the failure
    // happened.
    auto refused = [&](const std::string& why, Stage stage) {
        return PrinterError("A impressora " + quoted(printer) + " recusou o documento " +
                                quoted(document_name) + ": " + why + ".",
                            stage);
    };
    int job = cupsCreateJob(http.get(), printer.c_str(), document_name.c_str(), 0, nullptr);
    // Job number 0 means that nothing was created, so there is nothing to cancel yet.
    if (job == 0) throw refused(last_error(), Stage::Open);
    // From here on a failure cancels the job so that no partial document is printed.
    auto cancel = [&](const std::string& why, Stage stage) {
        std::string message = why;
        // The reason arrives as a string already copied, since this request replaces the last CUPS
        // error.
        cupsCancelJob2(http.get(), printer.c_str(), job, 0);
        return refused(message, stage);
    };
    // The final 1 marks this as the job's last document, so the scheduler waits for no other.
    if (cupsStartDocument(http.get(), printer.c_str(), job, document_name.c_str(), format, 1) !=
        HTTP_STATUS_CONTINUE)
        throw cancel(last_error(), Stage::Open);
    // Empty data skips the write, but the document is still opened and finished, giving a job
    // without content.
    if (!data.empty() &&
        cupsWriteRequestData(http.get(), data.data(), data.size()) != HTTP_STATUS_CONTINUE) {
        // Saved before the request is finished, which would put its own status in place of the
        // reason.
        std::string why = last_error();
        cupsFinishDocument(http.get(), printer.c_str());
        throw cancel(why, Stage::Write);
    }
    // Statuses up to this one are successes with or without remarks, such as ignored attributes;
    // only higher ones are failures.
    if (cupsFinishDocument(http.get(), printer.c_str()) > IPP_STATUS_OK_CONFLICTING)
        throw cancel(last_error(), Stage::Close);
    return job;
}

int Printers::print_raw(const std::string& printer, const std::string& document_name,
                        std::string_view data) const {
    // The raw format tells CUPS to pass the bytes on without its filters, as printer command
    // languages need.
    return print(printer, document_name, data, CUPS_FORMAT_RAW);
}

int Printers::print_document(const std::string& printer, const std::string& document_name,
                             std::string_view data, const std::string& mime_type) const {
    return print(printer, document_name, data, mime_type.c_str());
}

int Printers::print_text(const std::string& printer, const std::string& document_name,
                         std::string_view text) const {
    // The scheduler's filters lay the text out for the printer, unlike a raw job.
    return print(printer, document_name, text, CUPS_FORMAT_TEXT);
}

int Printers::print_text_default(const std::string& document_name, std::string_view text) const {
    // Looked up for each job, so a changed default takes effect at the next call.
    std::string printer = default_printer();
    if (printer.empty())
        throw PrinterError("Nenhuma impressora padrão está definida.", PrinterError::Stage::Open);
    return print_text(printer, document_name, text);
}

}  // namespace korva::io
