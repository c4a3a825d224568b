/*
 * Builds a sink that asks for the default queue at each job, not when the sink is made, if no
 * printer was named, and submits the whole document once per copy.
 */
#include "platform/report/printer_sink.h"

#include "platform/io/errors.h"

namespace korva::report {

PrintSink printer_sink(const io::Printers& printers, std::string printer) {
    return [&printers, printer = std::move(printer)](const PrintJob& job) {
        std::string queue = printer.empty() ? printers.default_printer() : printer;
        if (queue.empty()) throw io::PrinterError("Nenhuma impressora padrão está definida.");
        for (int i = 0; i < std::max(job.copies, 1); ++i)
            printers.print_document(queue, job.title, job.document, job.mime_type);
    };
}

}  // namespace korva::report
